/*
 * Draws a one-row edit field in one of two ways. Without the focus it shows the start of the text;
 * with it, the part around the caret. Painting also writes the scroll offset back to the control,
 * so the next paint starts from the same place.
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
    const int width = self.GetWindowRect().Width();
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, width, 1, attr);
    if (!focused) {
        // The beginning, and a mark in the last column when more follows.
        const bool more = AfxTextWidth(self.GetWindowText()) > width;
        screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left, self.GetWindowText().View(), attr, more ? width - 1 : width);
        if (more && width > 0) screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().right - 1, u"\u2026", attr, 1);
        return;
    }
    // Caret and scroll are compared in screen cells, so the text before the caret is measured, not
    // counted in characters.
    const int caretCol = AfxTextWidth(self.GetWindowText().View().substr(0, static_cast<size_t>(self.GetCaret())));
    // Scrolls just far enough to keep the caret in view. With width 10, scroll 0 and the caret at
    // column 12, the scroll becomes 3 and the caret lands in the last column, 9.
    if (caretCol < self.GetScroll()) self.SetScroll(caretCol);
    if (caretCol >= self.GetScroll() + width) self.SetScroll(caretCol - width + 1);
    // A selection lights the whole visible text, not a part of it.
    if (focused && self.HasSelection()) {
        screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left, self.GetWindowText().View(), CAttr::listSelected, width, self.GetScroll());
    } else {
        screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left, self.GetWindowText().View(), attr, width, self.GetScroll());
    }
    if (focused) screen.SetCursor(self.GetWindowRect().top, self.GetWindowRect().left + caretCol - self.GetScroll(), true);
}
