#include "afx/CTerminalListCtrlPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CListCtrl.h"

void CTerminalListCtrlPeer::Paint(CScreen& screen) {
    CListCtrl& self = m_wnd;
    const bool focused = CWnd::GetFocus() == &self;
    const int width = self.m_rect.Width();
    screen.Fill(self.m_rect.top, self.m_rect.left, width, self.m_rect.Height(), CAttr::listRow);
    screen.Fill(self.m_rect.top, self.m_rect.left, width, 1, CAttr::listHeader);
    auto drawCells = [&](int screenRow, auto cellText, CAttr attr) {
        for (int c = 0; c < self.GetColumnCount(); ++c) {
            const int left = self.GetColumnLeft(c) - self.m_nScrollCells;
            const int cells = self.GetColumnCells(c);
            const int skip = left < 0 ? -left : 0;
            if (left + cells <= 0 || left >= width) continue;
            const int room = std::min(cells - skip, width - std::max(left, 0));
            const std::u16string_view text = cellText(c);
            // A right or centred column moves a text that fits to its place; a longer one starts at the left.
            int indent = 0;
            if (const int fmt = self.GetColumnFormat(c); fmt != LVCFMT_LEFT && skip == 0) {
                const int spare = room - AfxTextWidth(text);
                if (spare > 0) indent = fmt == LVCFMT_RIGHT ? spare : spare / 2;
            }
            screen.DrawTextEllipsis(screenRow, self.m_rect.left + std::max(left, 0) + indent, text, attr, room - indent, skip);
        }
    };
    drawCells(self.m_rect.top, [&](int c) { return self.m_columns[static_cast<size_t>(c)].strText.View(); }, CAttr::listHeader);
    const int visible = self.VisibleRows();
    for (int i = 0; i < visible && self.m_nTopIndex + i < self.GetItemCount(); ++i) {
        const int item = self.m_nTopIndex + i;
        const CListCtrl::Row& row = self.m_rows[static_cast<size_t>(item)];
        CAttr attr = CAttr::listRow;
        if (focused && (row.nState & LVIS_SELECTED)) attr = CAttr::listSelected;
        else if (focused && item == self.m_nFocusItem) attr = CAttr::listMark;
        const int screenRow = self.m_rect.top + 1 + i;
        const int spanLeft = (self.m_dwExStyleList & LVS_EX_FULLROWSELECT) ? 0 : std::max(0, self.GetColumnLeft(0) - self.m_nScrollCells);
        const int spanWidth = (self.m_dwExStyleList & LVS_EX_FULLROWSELECT) ? width : std::min(width, self.GetColumnCells(0));
        if (attr != CAttr::listRow) screen.Fill(screenRow, self.m_rect.left + spanLeft, spanWidth, 1, attr);
        else if (row.nState & LVIS_EMPHASIZED) attr = CAttr::listEmphasis;
        drawCells(screenRow, [&](int c) { return c < 4 ? self.CellText(row.cells[static_cast<size_t>(c)]) : std::u16string_view(); }, attr);
    }
    if (!self.m_strEmptyText.IsEmpty()) {
        int row = self.m_rect.top + 2 + std::max(0, std::min(visible, self.GetItemCount() - self.m_nTopIndex));
        const std::u16string_view text = self.m_strEmptyText.View();
        for (size_t at = 0; at <= text.size() && row < self.m_rect.bottom; ++row) {
            const size_t end = std::min(text.find(u'\n', at), text.size());
            screen.DrawText(row, self.m_rect.left + 2, text.substr(at, end - at), CAttr::listRow, width - 4);
            at = end + 1;
        }
    }
    if (focused && self.m_nFocusItem >= self.m_nTopIndex && self.m_nFocusItem < self.m_nTopIndex + visible)
        screen.SetCursor(self.m_rect.top + 1 + self.m_nFocusItem - self.m_nTopIndex, self.m_rect.left, false);
}

BOOL CTerminalListCtrlPeer::OnMouse(const CEvent& e) {
    CListCtrl& self = m_wnd;
    if (e.action == CEvent::wheelUp || e.action == CEvent::wheelDown) {
        self.ScrollRows(e.action == CEvent::wheelUp ? -3 : 3);
        return TRUE;
    }
    if (e.action != CEvent::press) return FALSE;
    const int row = e.nRow - self.m_rect.top - 1;
    if (row == -1) {
        const int cell = e.nCol - self.m_rect.left + self.m_nScrollCells;
        int column = -1;
        for (int c = 0; c < self.GetColumnCount() && column < 0; ++c)
            if (cell >= self.GetColumnLeft(c) && cell < self.GetColumnLeft(c) + self.GetColumnCells(c)) column = c;
        if (column >= 0) self.ClickColumn(column);
        else self.SetFocus();
        return TRUE;
    }
    const int item = self.m_nTopIndex + row;
    self.ClickItem(row >= 0 && item < self.GetItemCount() ? item : -1, e.nClicks, e.nMods);
    return TRUE;
}
