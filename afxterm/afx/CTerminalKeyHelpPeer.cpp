#include "afx/CTerminalKeyHelpPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CKeyHelpWnd.h"
#include "afx/CTerminalWindowSystem.h"

BOOL CTerminalKeyHelpPeer::PlaceWindow(CRect& rect) {
    int rows = 0, cols = 0;
    m_system.GetSize(rows, cols);
    const int width = std::min(cols, CKeyHelpWnd::kWidestLine), height = std::max(4, rows - 2);
    const int left = (cols - width) / 2, top = (rows - height) / 2;
    rect = CRect(left, top, left + width, top + height);
    return TRUE;
}

void CTerminalKeyHelpPeer::Paint(CScreen& screen) {
    const CKeyHelpWnd& self = m_wnd;
    const int w = self.GetWindowRect().Width(), h = self.GetWindowRect().Height();
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, w, h, CAttr::dialog);
    // Shared by the top and bottom borders, and empty when the window is narrower than 2.
    const std::u16string bar(static_cast<size_t>(std::max(0, w - 2)), u'─');
    screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left, u"┌" + bar + u"┐", CAttr::dialog, w);
    for (int r = 1; r < h - 1; ++r) {
        screen.DrawText(self.GetWindowRect().top + r, self.GetWindowRect().left, u"│", CAttr::dialog, 1);
        screen.DrawText(self.GetWindowRect().top + r, self.GetWindowRect().right - 1, u"│", CAttr::dialog, 1);
    }
    screen.DrawText(self.GetWindowRect().bottom - 1, self.GetWindowRect().left, u"└" + bar + u"┘", CAttr::dialog, w);
    const std::u16string title = u" Keys: " + self.GetScreenName().Str() + u" ";
    // Written over the top border, so it has to come after it.
    screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left + 2, title, CAttr::dialogTitle, w - 4);
    const int body = self.BodyRows();
    for (int i = 0; i < body && self.GetTopLine() + i < static_cast<int>(self.GetLines().size()); ++i)
        screen.DrawText(self.GetWindowRect().top + 1 + i, self.GetWindowRect().left + 2, self.GetLines()[static_cast<size_t>(self.GetTopLine() + i)].View(), CAttr::dialog, w - 4);
    std::u16string foot = u"Esc close";
    // The scroll keys are offered only when the lines do not all fit in the body.
    if (static_cast<int>(self.GetLines().size()) > body) foot = u"Up, Down, PgUp, PgDn scroll  " + foot;
    screen.DrawText(self.GetWindowRect().bottom - 2, self.GetWindowRect().left + 2, foot, CAttr::label, w - 4);
}
