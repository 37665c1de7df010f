/*
 * Draws the frame's title bar across row 0 of the screen, whatever the top of the frame's
 * rectangle is. An active view both adds the button and shortens the title.
 */
#include "afx/CTerminalFrameWndPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CFrameWnd.h"

void CTerminalFrameWndPeer::Paint(CScreen& screen) {
    const CFrameWnd& self = m_wnd;
    const int width = self.GetWindowRect().Width();
    screen.Fill(0, 0, width, 1, CAttr::titleBar);
    // The title starts in column 1. At width 50 with a view it gets 43 cells, which leaves columns
    // 44 to 49 for the button.
    const int titleRoom = self.GetActiveView() ? width - 7 : width - 2;
    screen.DrawText(0, 1, self.GetTitleText().View(), CAttr::titleBar, titleRoom > 0 ? titleRoom : 0);
    if (self.GetActiveView()) {
        const CRect ok = self.GetOkButtonRect();
        screen.DrawText(0, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
}
