/*
 * Draws the key help window in layers: background, frame, title over the top border, the visible
 * slice of lines, then the footer. Later draws cover earlier ones, so their order matters. The
 * scroll position m_nTop and the row count from BodyRows decide which lines show.
 */
#include "afx/CTerminalKeyHelpPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CKeyHelpWnd.h"

void CTerminalKeyHelpPeer::Paint(CScreen& screen) {
    CKeyHelpWnd& self = m_wnd;
    const int w = self.m_rect.Width(), h = self.m_rect.Height();
    screen.Fill(self.m_rect.top, self.m_rect.left, w, h, CAttr::dialog);
    // The clamp keeps a width below 2 from turning into a huge unsigned count.
    const std::u16string bar(static_cast<size_t>(std::max(0, w - 2)), u'─');
    screen.DrawText(self.m_rect.top, self.m_rect.left, u"┌" + bar + u"┐", CAttr::dialog, w);
    for (int r = 1; r < h - 1; ++r) {
        screen.DrawText(self.m_rect.top + r, self.m_rect.left, u"│", CAttr::dialog, 1);
        screen.DrawText(self.m_rect.top + r, self.m_rect.right - 1, u"│", CAttr::dialog, 1);
    }
    screen.DrawText(self.m_rect.bottom - 1, self.m_rect.left, u"└" + bar + u"┘", CAttr::dialog, w);
    const std::u16string title = u" Keys: " + self.m_strScreen.Str() + u" ";
    screen.DrawText(self.m_rect.top, self.m_rect.left + 2, title, CAttr::dialogTitle, w - 4);
    const int body = self.BodyRows();
    for (int i = 0; i < body && self.m_nTop + i < static_cast<int>(self.m_lines.size()); ++i)
        screen.DrawText(self.m_rect.top + 1 + i, self.m_rect.left + 2, self.m_lines[static_cast<size_t>(self.m_nTop + i)].View(), CAttr::dialog, w - 4);
    std::u16string foot = u"Esc close";
    if (static_cast<int>(self.m_lines.size()) > body) foot = u"Up, Down, PgUp, PgDn scroll  " + foot;
    screen.DrawText(self.m_rect.bottom - 2, self.m_rect.left + 2, foot, CAttr::label, w - 4);
}
