/*
 * Paints a one-row edit field, differently with and without the focus. Without it, the text shows
 * from its beginning; with it, m_nScroll is adjusted so the caret stays visible, and that offset
 * is kept in the CEdit for the next paint.
 */
#include "afx/CTerminalEditPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CEdit.h"

void CTerminalEditPeer::Paint(CScreen& screen) {
    CEdit& self = m_wnd;
    const bool focused = CWnd::GetFocus() == &self;
    const CAttr attr = focused ? CAttr::fieldFocus : CAttr::field;
    const int width = self.m_rect.Width();
    screen.Fill(self.m_rect.top, self.m_rect.left, width, 1, attr);
    if (!focused) {
        // The beginning, and a mark in the last column when more follows.
        const bool more = AfxTextWidth(self.m_strText) > width;
        screen.DrawText(self.m_rect.top, self.m_rect.left, self.m_strText.View(), attr, more ? width - 1 : width);
        if (more && width > 0) screen.DrawText(self.m_rect.top, self.m_rect.right - 1, u"\u2026", attr, 1);
        return;
    }
    // m_nCaret counts code units, so the text before it is measured to get columns.
    const int caretCol = AfxTextWidth(self.m_strText.View().substr(0, static_cast<size_t>(self.m_nCaret)));
    if (caretCol < self.m_nScroll) self.m_nScroll = caretCol;
    // With width 10, scroll 0 and caret column 12, the scroll becomes 3 and the caret lands in the
    // last column, 9.
    if (caretCol >= self.m_nScroll + width) self.m_nScroll = caretCol - width + 1;
    if (focused && self.HasSelection()) {
        // A selection highlights the whole text, not a part.
        screen.DrawText(self.m_rect.top, self.m_rect.left, self.m_strText.View(), CAttr::listSelected, width, self.m_nScroll);
    } else {
        screen.DrawText(self.m_rect.top, self.m_rect.left, self.m_strText.View(), attr, width, self.m_nScroll);
    }
    if (focused) screen.SetCursor(self.m_rect.top, self.m_rect.left + caretCol - self.m_nScroll, true);
}
