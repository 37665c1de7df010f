#include "afx/CScreen.h"

#include <algorithm>

#include "afx/CDisplayText.h"
#include "afx/CFrontEnd.h"

namespace {

// A base character's zero-width marks are looked at up to this many; a longer run ends what shows
// of the text, so that drawing looks at no more of a text than its columns can show.
constexpr int kMarksLooked = 32;
constexpr char32_t kEllipsis = 0x2026;

// The text as it shows, one clean code point at a time with its width, read only as far as asked.
class ShownText {
public:
    explicit ShownText(std::u16string_view text) : m_text(text) {}

    // FALSE at the end of the text, or where a run of marks ends what shows of it.
    bool Next(char32_t& cp, int& width) {
        if (m_nPos >= m_text.size()) return false;
        cp = CDisplayText::NextClean(m_text, m_nPos);
        width = CDisplayText::Width(cp);
        m_nMarks = width == 0 ? m_nMarks + 1 : 0;
        if (m_nMarks > kMarksLooked) {
            m_bTooManyMarks = true;
            m_nPos = m_text.size();
            return false;
        }
        return true;
    }
    bool StoppedByMarks() const { return m_bTooManyMarks; }

private:
    std::u16string_view m_text;
    size_t m_nPos = 0;
    int m_nMarks = 0;
    bool m_bTooManyMarks = false;
};

// Whether all that shows of the text, less its first skipCols columns, fits in maxCols columns.
bool FitsIn(std::u16string_view text, int maxCols, int skipCols) {
    const long long room = static_cast<long long>(skipCols) + maxCols;
    ShownText shown(text);
    long long pos = 0;
    char32_t cp;
    int w;
    while (shown.Next(cp, w))
        if ((pos += w) > room) return false;
    return !shown.StoppedByMarks();
}

void AddCombining(CCell& cell, char32_t mark) {
    for (char32_t& slot : cell.combining) {
        if (slot == 0) {
            slot = mark;
            return;
        }
    }
}

}  // namespace

void CScreen::Resize(int nRows, int nCols) {
    m_nRows = std::clamp(nRows, 0, MAX_ROWS);
    m_nCols = std::clamp(nCols, 0, MAX_COLS);
    m_cells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), CCell{});
    m_presented.clear();
    m_nCursorRow = std::min(m_nCursorRow, std::max(m_nRows - 1, 0));
    m_nCursorCol = std::min(m_nCursorCol, std::max(m_nCols - 1, 0));
}

void CScreen::Clear(CAttr attr) {
    CCell blank;
    blank.attr = attr;
    std::fill(m_cells.begin(), m_cells.end(), blank);
}

void CScreen::Detach(int row, int col) {
    const CCell& cell = CellAt(row, col);
    CCell* pOther = nullptr;
    if (cell.ch == 0 && col > 0) pOther = &CellAt(row, col - 1);
    else if (cell.ch != 0 && col + 1 < m_nCols && CellAt(row, col + 1).ch == 0) pOther = &CellAt(row, col + 1);
    if (pOther) {
        const CAttr attr = pOther->attr;
        *pOther = CCell{};
        pOther->attr = attr;
    }
}

int CScreen::Put(int row, long long col, char32_t ch, int width, CAttr attr) {
    if (row < 0 || row >= m_nRows) return -1;
    const long long last = col + width - 1;
    const bool whole = col >= 0 && last < m_nCols;
    for (long long c = std::max(col, 0LL); c <= std::min(last, static_cast<long long>(m_nCols) - 1); ++c)
        Detach(row, static_cast<int>(c));
    if (!whole) {
        // Only one half of a wide character is on the screen.
        if (width == 2) {
            const long long visible = col >= 0 ? col : last;
            if (visible >= 0 && visible < m_nCols) {
                CCell& cell = CellAt(row, static_cast<int>(visible));
                cell = CCell{};
                cell.attr = attr;
            }
        }
        return -1;
    }
    const int c = static_cast<int>(col);
    CCell& cell = CellAt(row, c);
    cell = CCell{};
    cell.ch = ch;
    cell.attr = attr;
    if (width == 2) {
        CCell& right = CellAt(row, c + 1);
        right = CCell{};
        right.ch = 0;
        right.attr = attr;
    }
    return c;
}

void CScreen::Fill(int row, int col, int width, int height, CAttr attr, char32_t ch) {
    if (width <= 0 || height <= 0) return;
    ch = CDisplayText::CleanChar(ch);
    int w = CDisplayText::Width(ch);
    if (w == 0) {
        ch = U' ';
        w = 1;
    }
    const long long left = col;
    const long long right = left + width;  // just outside
    const long long firstRow = std::max(static_cast<long long>(row), 0LL);
    const long long endRow = std::min(static_cast<long long>(row) + height, static_cast<long long>(m_nRows));
    const long long firstCol = std::max(left, 0LL);
    const long long endCol = std::min(right, static_cast<long long>(m_nCols));
    if (firstCol >= endCol) return;
    for (long long r = firstRow; r < endRow; ++r) {
        const int nRow = static_cast<int>(r);
        if (w == 1) {
            for (long long c = firstCol; c < endCol; ++c) Put(nRow, c, ch, 1, attr);
            continue;
        }
        // Wide characters stand in pairs of columns counted from the rectangle's left edge; a pair
        // that the rectangle or the screen cuts leaves a space.
        for (long long c = left + (firstCol - left) / 2 * 2; c < endCol; c += 2) {
            if (c + 1 >= right) Put(nRow, c, U' ', 1, attr);
            else Put(nRow, c, ch, 2, attr);
        }
    }
}

int CScreen::DrawText(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols) {
    return DrawShown(row, col, text, attr, maxCols, skipCols, false);
}

int CScreen::DrawTextEllipsis(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols) {
    return DrawShown(row, col, text, attr, maxCols, skipCols, true);
}

int CScreen::DrawShown(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols, bool bEllipsis) {
    if (maxCols <= 0) return 0;
    skipCols = std::max(skipCols, 0);
    const bool cut = bEllipsis && !FitsIn(text, maxCols, skipCols);
    const int room = cut ? maxCols - 1 : maxCols;
    ShownText shown(text);
    long long pos = 0;  // column in the text's own layout, before skipping
    int drawn = 0;      // columns written into the field
    int baseCol = -1;   // screen column of the cell that the last character went to, if it is on the screen
    char32_t cp;
    int w;
    while (shown.Next(cp, w)) {
        if (w == 0) {
            if (baseCol >= 0) AddCombining(CellAt(row, baseCol), cp);
            continue;
        }
        const long long start = pos;
        pos += w;
        if (pos <= skipCols) {
            baseCol = -1;
            continue;
        }
        const long long screenCol = static_cast<long long>(col) + drawn;
        if (start < skipCols || static_cast<long long>(drawn) + w > room) {
            // Cut by the scroll position or the field's end: the visible column becomes a space,
            // unless the ellipsis follows at once.
            if (drawn >= room || (cut && start >= skipCols)) break;
            Put(row, screenCol, U' ', 1, attr);
            ++drawn;
            baseCol = -1;
            if (start >= skipCols) break;
            continue;
        }
        baseCol = Put(row, screenCol, cp, w, attr);
        drawn += w;
    }
    if (cut) {
        Put(row, static_cast<long long>(col) + drawn, kEllipsis, 1, attr);
        ++drawn;
    }
    return drawn;
}

void CScreen::SetCursor(int row, int col, bool visible) {
    m_nCursorRow = row;
    m_nCursorCol = col;
    m_bCursorVisible = visible;
}

const CCell& CScreen::At(int row, int col) const {
    static const CCell blank;
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return blank;
    return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) + static_cast<size_t>(col)];
}

std::string CScreen::CellText(const CCell* cells, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const CCell& cell = cells[i];
        if (cell.ch == 0) continue;
        AfxAppendUtf8(out, cell.ch);
        for (char32_t mark : cell.combining)
            if (mark != 0) AfxAppendUtf8(out, mark);
    }
    return out;
}

std::string CScreen::GetLine(int row) const {
    if (row < 0 || row >= m_nRows) return {};
    return CellText(&At(row, 0), m_nCols);
}

std::string CScreen::GetText() const {
    std::string out;
    for (int r = 0; r < m_nRows; ++r) {
        out += GetLine(r);
        out += '\n';
    }
    return out;
}

void CScreen::Present(CFrontEnd& frontEnd) {
    const bool all = m_presented.size() != m_cells.size();
    for (int r = 0; r < (m_nCols > 0 ? m_nRows : 0); ++r) {
        const CCell* row = &m_cells[static_cast<size_t>(r) * static_cast<size_t>(m_nCols)];
        const CCell* old = all ? nullptr : &m_presented[static_cast<size_t>(r) * static_cast<size_t>(m_nCols)];
        int c = 0;
        while (c < m_nCols) {
            if (old && row[c] == old[c]) {
                ++c;
                continue;
            }
            // A run starts on the left half of a wide character and takes its right half along.
            const int start = row[c].ch == 0 && c > 0 ? c - 1 : c;
            int end = c + 1;
            while (end < m_nCols && (!old || row[end] != old[end] || row[end].ch == 0)) ++end;
            frontEnd.DrawRun(r, start, row + start, end - start);
            c = end;
        }
    }
    m_presented = m_cells;
    const bool onScreen = m_nCursorRow >= 0 && m_nCursorRow < m_nRows && m_nCursorCol >= 0 && m_nCursorCol < m_nCols;
    frontEnd.PlaceCursor(m_nCursorRow, m_nCursorCol, m_bCursorVisible && onScreen);
    frontEnd.Flush();
}

void CScreen::Invalidate() { m_presented.clear(); }
