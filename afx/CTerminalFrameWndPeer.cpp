/*
 * Paints the frame's title bar on the screen's top row, with an [ok] button only while there is an
 * active view.
 */
#include "afx/CTerminalFrameWndPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CFrameWnd.h"

void CTerminalFrameWndPeer::Paint(CScreen& screen) {
    CFrameWnd& w = m_wnd;
    const int width = w.m_rect.Width();
    screen.Fill(0, 0, width, 1, CAttr::titleBar);
    // The title starts at column 1; with a button it gives up five more columns.
    const int titleRoom = w.m_pActiveView ? width - 7 : width - 2;
    screen.DrawText(0, 1, w.GetTitleText().View(), CAttr::titleBar, titleRoom > 0 ? titleRoom : 0);
    if (w.m_pActiveView) {
        const CRect ok = w.GetOkButtonRect();
        screen.DrawText(0, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
}
