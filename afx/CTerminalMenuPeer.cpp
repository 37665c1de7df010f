/*
 * Draws an open menu popup as a framed box in which item i takes row top + 1 + i. Within a row the
 * order counts: side borders, then the fill in the row's colours, the text, and last the item's
 * key, if it has one.
 */
#include "afx/CTerminalMenuPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CMenuPopup.h"

void CTerminalMenuPeer::Paint(CScreen& screen) {
    CMenuPopup& self = m_wnd;
    const int w = self.m_rect.Width();
    screen.Fill(self.m_rect.top, self.m_rect.left, w, self.m_rect.Height(), CAttr::menu);
    screen.DrawText(self.m_rect.top, self.m_rect.left, std::u16string(1, u'┌') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┐", CAttr::menu, w);
    for (size_t i = 0; i < self.m_popup.items.size(); ++i) {
        const int row = self.m_rect.top + 1 + static_cast<int>(i);
        const AFX_MENU_ITEM& item = self.m_popup.items[i];
        screen.DrawText(row, self.m_rect.left, u"│", CAttr::menu, 1);
        screen.DrawText(row, self.m_rect.right - 1, u"│", CAttr::menu, 1);
        // The separator's line covers the two borders just drawn and joins the frame; it is never
        // highlighted, even if m_nSelected points at it.
        if (!item.nID) {
            screen.DrawText(row, self.m_rect.left, std::u16string(1, u'├') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┤", CAttr::menu, w);
            continue;
        }
        const CAttr attr = static_cast<int>(i) == self.m_nSelected ? CAttr::menuSelected : CAttr::menu;
        screen.Fill(row, self.m_rect.left + 1, w - 2, 1, attr);
        screen.DrawText(row, self.m_rect.left + 2, std::u16string_view(item.lpszText), attr, w - 4);
        const CString key = self.GetItemKey(item.nID);
        const int keyWidth = AfxTextWidth(key);
        // One blank column stays before the border: with right at 30, a key 6 wide takes columns
        // 22 to 27. A key too wide for the row is left out, not cut.
        if (keyWidth > 0 && keyWidth < w - 4) screen.DrawText(row, self.m_rect.right - 2 - keyWidth, key.View(), attr, keyWidth);
    }
    screen.DrawText(self.m_rect.bottom - 1, self.m_rect.left, std::u16string(1, u'└') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┘", CAttr::menu, w);
}
