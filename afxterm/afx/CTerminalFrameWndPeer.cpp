#include "afx/CTerminalFrameWndPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CFrameWnd.h"

namespace {
// Where the title bar's [ok] stands while a document is open.
CRect OkButtonRect(const CFrameWnd& frame) {
    const int width = frame.GetWindowRect().Width();
    return CRect(width - 5 > 0 ? width - 5 : 0, 0, width, 1);
}
}  // namespace

void CTerminalFrameWndPeer::Paint(CScreen& screen) {
    const CFrameWnd& self = m_wnd;
    const int width = self.GetWindowRect().Width();
    screen.Fill(0, 0, width, 1, CAttr::titleBar);
    const int titleRoom = self.GetActiveView() ? width - 7 : width - 2;
    // A document with unsaved changes shows a * after its title, which a long title never hides.
    const bool changed = self.IsDocumentChanged();
    const int room = std::max(0, titleRoom - (changed ? 1 : 0));
    const int drawn = screen.DrawText(0, 1, self.GetTitleText().View(), CAttr::titleBar, room);
    if (changed && titleRoom > 0) screen.DrawText(0, 1 + drawn, u"*", CAttr::titleBar, 1);
    if (self.GetActiveView()) {
        const CRect ok = OkButtonRect(self);
        screen.DrawText(0, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
}

BOOL CTerminalFrameWndPeer::OnMouse(const CEvent& e) {
    if (e.action != CEvent::press || !m_wnd.GetActiveView() || !OkButtonRect(m_wnd).PtInRect(e.nRow, e.nCol)) return FALSE;
    m_wnd.CloseActiveDocument();
    return TRUE;
}
