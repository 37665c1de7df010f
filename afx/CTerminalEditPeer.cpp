#include "afx/CTerminalEditPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CEdit.h"

void CTerminalEditPeer::Paint(CScreen& screen) {
    CEdit& w = m_wnd;
    const bool focused = CWnd::GetFocus() == &w;
    const CAttr attr = focused ? CAttr::fieldFocus : CAttr::field;
    const int width = w.m_rect.Width();
    screen.Fill(w.m_rect.top, w.m_rect.left, width, 1, attr);
    if (!focused) {
        // The beginning, and a mark in the last column when more follows.
        const bool more = AfxTextWidth(w.m_strText) > width;
        screen.DrawText(w.m_rect.top, w.m_rect.left, w.m_strText.View(), attr, more ? width - 1 : width);
        if (more && width > 0) screen.DrawText(w.m_rect.top, w.m_rect.right - 1, u"\u2026", attr, 1);
        return;
    }
    const int caretCol = AfxTextWidth(w.m_strText.View().substr(0, static_cast<size_t>(w.m_nCaret)));
    if (caretCol < w.m_nScroll) w.m_nScroll = caretCol;
    if (caretCol >= w.m_nScroll + width) w.m_nScroll = caretCol - width + 1;
    if (focused && w.HasSelection()) {
        screen.DrawText(w.m_rect.top, w.m_rect.left, w.m_strText.View(), CAttr::listSelected, width, w.m_nScroll);
    } else {
        screen.DrawText(w.m_rect.top, w.m_rect.left, w.m_strText.View(), attr, width, w.m_nScroll);
    }
    if (focused) screen.SetCursor(w.m_rect.top, w.m_rect.left + caretCol - w.m_nScroll, true);
}
