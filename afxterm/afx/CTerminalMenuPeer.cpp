#include "afx/CTerminalMenuPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CCeCommandBar.h"
#include "afx/CMenuPopup.h"
#include "afx/CTerminalCommandBarPeer.h"
#include "afx/CTerminalWindowSystem.h"

void CTerminalMenuPeer::Paint(CScreen& screen) {
    const CMenuPopup& self = m_wnd;
    const int w = self.GetWindowRect().Width();
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, w, self.GetWindowRect().Height(), CAttr::menu);
    screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left, std::u16string(1, u'┌') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┐", CAttr::menu, w);
    for (size_t i = 0; i < self.GetPopup().items.size(); ++i) {
        const int row = self.GetWindowRect().top + 1 + static_cast<int>(i);
        const AFX_MENU_ITEM& item = self.GetPopup().items[i];
        screen.DrawText(row, self.GetWindowRect().left, u"│", CAttr::menu, 1);
        screen.DrawText(row, self.GetWindowRect().right - 1, u"│", CAttr::menu, 1);
        // An item with ID 0 is a separator: its rule replaces the side borders just drawn, and its
        // text and key are not looked up.
        if (!item.nID) {
            screen.DrawText(row, self.GetWindowRect().left, std::u16string(1, u'├') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┤", CAttr::menu, w);
            continue;
        }
        const CAttr attr = static_cast<int>(i) == self.GetSelection() ? CAttr::menuSelected : CAttr::menu;
        // Fills the row between the borders first, so that the selected item is lit over its full
        // width and not just behind its text.
        screen.Fill(row, self.GetWindowRect().left + 1, w - 2, 1, attr);
        screen.DrawText(row, self.GetWindowRect().left + 2, std::u16string_view(item.lpszText), attr, w - 4);
        const CString key = self.GetItemKey(item.nID);
        const int keyWidth = AfxTextWidth(key);
        // Right-aligned with one blank cell before the border: in a menu 20 wide at column 0, a
        // 6-cell key takes columns 12 to 17. A key that would fill the text's room is left out.
        if (keyWidth > 0 && keyWidth < w - 4) screen.DrawText(row, self.GetWindowRect().right - 2 - keyWidth, key.View(), attr, keyWidth);
    }
    screen.DrawText(self.GetWindowRect().bottom - 1, self.GetWindowRect().left, std::u16string(1, u'└') + std::u16string(static_cast<size_t>(w - 2), u'─') + u"┘", CAttr::menu, w);
}

BOOL CTerminalMenuPeer::OnMouse(const CEvent& e) {
    if (e.action != CEvent::press) return TRUE;
    const CRect& r = m_wnd.GetWindowRect();
    if (!r.PtInRect(e.nRow, e.nCol)) m_wnd.Close();
    else m_wnd.Choose(e.nRow - r.top - 1);
    return TRUE;
}

BOOL CTerminalMenuPeer::PlaceWindow(CRect& rect) {
    const AFX_MENU_POPUP& popup = m_wnd.GetPopup();
    int width = 8;
    for (const AFX_MENU_ITEM& item : popup.items) {
        if (!item.nID) continue;
        const int key = AfxTextWidth(CMenuPopup::GetItemKey(item.nID));
        width = std::max(width, AfxTextWidth(std::u16string_view(item.lpszText)) + 4 + (key ? key + 2 : 0));
    }
    const int height = static_cast<int>(popup.items.size()) + 2;
    int rows = 0, cols = 0;
    m_system.GetSize(rows, cols);
    CRect button(0, rows - 1, 0, rows);
    if (const auto* bar = dynamic_cast<const CTerminalCommandBarPeer*>(m_wnd.GetCommandBar().GetPeer()))
        button = bar->GetButtonRect(m_wnd.GetButton());
    const int left = std::max(0, std::min(button.left, cols - width));
    const int top = std::max(0, button.top - height);
    rect = CRect(left, top, left + width, top + height);
    return TRUE;
}
