/*
 * Stands in for a terminal with a grid of cells in memory and a queue of scripted input. Drawing
 * calls overwrite the grid, and the getters read it back as text, roles or a cursor position.
 * NextEvent works through the queue from the front and runs queued calls itself, so such a call
 * sees the grid as it was last drawn.
 */
#include "afx/CHeadlessFrontEnd.h"

#include <algorithm>

#include "afx/AfxUtf.h"

CHeadlessFrontEnd::CHeadlessFrontEnd(int nRows, int nCols) {
    m_nRows = std::clamp(nRows, 0, CScreen::MAX_ROWS);
    m_nCols = std::clamp(nCols, 0, CScreen::MAX_COLS);
    m_cells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), CCell{});
}

void CHeadlessFrontEnd::PushText(std::u16string_view text) {
    // The loop has no step of its own: AfxNextCodePoint moves i past what it reads. CR and LF
    // count separately, so "\r\n" queues Enter twice.
    for (size_t i = 0; i < text.size();) {
        int key = static_cast<int>(AfxNextCodePoint(text, i));
        switch (key) {
        case u'\r':
        case u'\n': key = AfxKey::Enter; break;
        case u'\t': key = AfxKey::Tab; break;
        case 0x1B: key = AfxKey::Escape; break;
        case 0x08:
        case 0x7F: key = AfxKey::Backspace; break;
        default: break;
        }
        PushKey(key);
    }
}

void CHeadlessFrontEnd::Resize(int nRows, int nCols) {
    SetSize(nRows, nCols);
    m_events.push_back({CEvent::Resize(), {}});
}

void CHeadlessFrontEnd::SetSize(int nRows, int nCols) {
    m_nRows = std::clamp(nRows, 0, CScreen::MAX_ROWS);
    m_nCols = std::clamp(nCols, 0, CScreen::MAX_COLS);
    m_cells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), CCell{});
}

const CCell& CHeadlessFrontEnd::GetCell(int row, int col) const {
    // Static, because a reference to it is returned and must outlive the call.
    static const CCell blank;
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return blank;
    return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) + static_cast<size_t>(col)];
}

std::string CHeadlessFrontEnd::GetLine(int row) const {
    if (row < 0 || row >= m_nRows) return {};
    return CScreen::CellText(&GetCell(row, 0), m_nCols);
}

std::string CHeadlessFrontEnd::GetText() const {
    std::string out;
    for (int r = 0; r < m_nRows; ++r) {
        out += GetLine(r);
        out += '\n';
    }
    return out;
}

CAttr CHeadlessFrontEnd::GetAttr(int row, int col) const { return GetCell(row, col).attr; }

void CHeadlessFrontEnd::GetCursor(int& row, int& col, bool& visible) const {
    row = m_nCursorRow;
    col = m_nCursorCol;
    visible = m_bCursorVisible;
}

void CHeadlessFrontEnd::GetSize(int& nRows, int& nCols) {
    nRows = m_nRows;
    nCols = m_nCols;
}

void CHeadlessFrontEnd::DrawRun(int row, int col, const CCell* cells, int count) {
    if (row < 0 || row >= m_nRows) return;
    for (int i = 0; i < count; ++i) {
        // Each cell is clipped by itself, in a wider type so that the sum cannot overflow: five
        // cells sent to column -2 leave cells[2] to cells[4] in columns 0 to 2.
        const long long c = static_cast<long long>(col) + i;
        if (c < 0 || c >= m_nCols) continue;
        m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) + static_cast<size_t>(c)] = cells[i];
    }
}

void CHeadlessFrontEnd::PlaceCursor(int row, int col, bool visible) {
    m_nCursorRow = row;
    m_nCursorCol = col;
    m_bCursorVisible = visible;
}

CEvent CHeadlessFrontEnd::NextEvent() {
    while (!m_events.empty()) {
        // The entry leaves the queue before its call runs, so the call may queue more input; what
        // it puts in front is taken next by this same loop.
        Entry entry = std::move(m_events.front());
        m_events.pop_front();
        // The size changes before the event is returned, so GetSize already gives the new one when
        // the program handles the resize.
        if (entry.nRows >= 0) SetSize(entry.nRows, entry.nCols);
        if (!entry.call) return entry.event;
        entry.call();
    }
    return CEvent::Close();
}
