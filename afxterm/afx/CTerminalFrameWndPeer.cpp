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
    const int titleRoom = self.GetActiveView() ? width - 7 : width - 2;
    // A list with unsaved changes shows a * after its title, which a long title never hides.
    const bool changed = self.IsDocumentChanged();
    const int room = std::max(0, titleRoom - (changed ? 1 : 0));
    const int drawn = screen.DrawText(0, 1, self.GetTitleText().View(), CAttr::titleBar, room);
    if (changed && titleRoom > 0) screen.DrawText(0, 1 + drawn, u"*", CAttr::titleBar, 1);
    if (self.GetActiveView()) {
        const CRect ok = self.GetOkButtonRect();
        screen.DrawText(0, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
}
