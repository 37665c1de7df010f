// A pop-up menu opened above a command bar button, run modally until an item is chosen or it is closed.
#pragma once

#include "afx/AfxResources.h"
#include "afx/CWnd.h"

class CMenuPopup : public CWnd {
public:
    static constexpr int kPrevious = -1;  // Left: the menu to the left is wanted instead
    static constexpr int kNext = -2;      // Right: the menu to the right

    // The menu's bottom edge stands just above row nButtonRow, its left edge at nLeft.
    CMenuPopup(const AFX_MENU_POPUP& popup, int nLeft, int nButtonRow);
    // The command of the chosen item, 0 when closed without a choice, or kPrevious / kNext.
    int Track();

    // Above its button still, which stays on the bottom row.
    void OnScreenResized() override;
    BOOL OnKey(const CEvent& e) override;
    void DispatchEvent(const CEvent& e) override;
    int GetSelection() const { return m_nSelected; }
    const AFX_MENU_POPUP& GetPopup() const { return m_popup; }
    // The key that sends the command without the menu, as the menu shows it ("Ins"), or empty.
    static CString GetItemKey(UINT nID);
    const char16_t* GetKeyScreen() const override { return u"Menus"; }
    // What a click on item nIndex does: the item is selected and, unless it is a separator, chosen
    // (the menu ends with its command).
    void Choose(int nIndex);
    // Closed without a choice, as by a click elsewhere.
    void Close() { EndModalLoop(0); }

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    void Move(int nStep);

    // Where it stands: its left edge left of nLeft only as far as the screen needs, its bottom
    // edge on the row above the button.
    CRect Placed(int nLeft, int nButtonRow) const;

    const AFX_MENU_POPUP& m_popup;
    int m_nSelected = 0;
    int m_nWidth = 8;
    int m_nLeft = 0;
    int m_nRowsBelow = 1;  // the button's row, counted from the bottom of the screen
};
