/*
 * Creates static controls and paints them as an icon, a bordered box of wrapped text or a single
 * line. OnPaint tests these cases in that order. Only the box goes through WrapText, which splits
 * the text at newlines, fills lines word by word and uses FittingPrefix to cut words that are too
 * wide. Widths are counted in terminal columns, while positions in the text are UTF-16 code units.
 */
#include "afx/CStatic.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/AfxUtf.h"

BOOL CStatic::Create(const char16_t* lpszText, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

namespace {
// How many code units of the text make the longest start of it that fits in nWidth columns; at
// least one character, so that a word longer than any line is still cut into lines of its own.
size_t FittingPrefix(std::u16string_view text, int nWidth) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        // A surrogate pair is taken whole, so a cut never leaves half a character.
        if (AfxIsHighSurrogate(text[end]) && next < text.size()) ++next;
        if (end > 0 && AfxTextWidth(text.substr(0, next)) > nWidth) break;
        end = next;
    }
    return end;
}
}  // namespace

std::vector<std::u16string> CStatic::WrapText(std::u16string_view text, int nWidth) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    // The test includes start == size, so empty text gives one empty line and a final newline
    // gives an empty last line.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == u'\r') para.remove_suffix(1);
        std::u16string line;
        size_t pos = 0;
        while (pos < para.size()) {
            size_t space = para.find(u' ', pos);
            if (space == std::u16string_view::npos) space = para.size();
            const std::u16string_view word = para.substr(pos, space - pos);
            const std::u16string candidate = line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
            // At width 7, "one two three" gives "one two" and then "three".
            if (!line.empty() && AfxTextWidth(candidate) > nWidth) {
                lines.push_back(line);
                line = std::u16string(word);
            } else {
                line = candidate;
            }
            // A word wider than a line (a long path) is cut where the line ends.
            while (nWidth > 0 && AfxTextWidth(line) > nWidth) {
                // At width 3, abcdefgh gives abc and def, and gh stays in line for the next word
                // to join. The loop's test for a positive width matters: with a negative one, even
                // an empty line would count as too wide and the loop would not end.
                const size_t cut = FittingPrefix(line, nWidth);
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
            pos = space + 1;
        }
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

void CStatic::OnPaint(CScreen& screen) {
    const int width = m_rect.Width(), height = m_rect.Height();
    const DWORD align = m_dwStyle & 0x0F;
    if (align == SS_ICON) {
        static const std::u16string_view kIcon[] = {u"┏━━━┓", u"┃ T ┃", u"┃ = ┃", u"┗━━━┛"};
        for (int r = 0; r < height && r < 4; ++r) screen.DrawText(m_rect.top + r, m_rect.left, kIcon[r], CAttr::dialogTitle, width);
        return;
    }
    if (m_dwStyle & WS_BORDER) {
        // Clamped before the cast, since a negative number would become a huge size_t.
        const auto w = static_cast<size_t>(std::max(width - 2, 0));
        screen.DrawText(m_rect.top, m_rect.left, u"┌" + std::u16string(w, u'─') + u"┐", CAttr::dialog, width);
        for (int r = 1; r < height - 1; ++r) {
            screen.DrawText(m_rect.top + r, m_rect.left, u"│", CAttr::dialog, 1);
            screen.DrawText(m_rect.top + r, m_rect.right - 1, u"│", CAttr::dialog, 1);
        }
        if (height > 1) screen.DrawText(m_rect.bottom - 1, m_rect.left, u"└" + std::u16string(w, u'─') + u"┘", CAttr::dialog, width);
        const std::vector<std::u16string> lines = WrapText(m_strText.View(), width - 2);
        // Lines beyond the box's inner height are not drawn.
        for (int i = 0; i < static_cast<int>(lines.size()) && i < height - 2; ++i) {
            const int lineWidth = std::min(AfxTextWidth(lines[static_cast<size_t>(i)]), width - 2);
            // Inside a box 20 wide, a centred line of 6 columns starts (18 - 6) / 2 = 6 columns
            // in.
            const int left = align == SS_CENTER ? (width - 2 - lineWidth) / 2 : 0;
            screen.DrawText(m_rect.top + 1 + i, m_rect.left + 1 + left, lines[static_cast<size_t>(i)], CAttr::label, width - 2);
        }
        return;
    }
    // Capped at the width, so left can't go negative. With width 10, a text of 4 starts at 6 when
    // right-aligned and at 3 when centred.
    const int textWidth = std::min(AfxTextWidth(m_strText), width);
    int left = 0;
    if (align == SS_RIGHT) left = width - textWidth;
    else if (align == SS_CENTER) left = (width - textWidth) / 2;
    screen.DrawText(m_rect.top, m_rect.left + left, m_strText.View(), CAttr::label, width);
}
