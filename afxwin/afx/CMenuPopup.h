// A pop-up menu that belongs to a command bar button, run modally until an item is chosen or it
// is closed. Its peer places it by its button.
#pragma once

#include "afx/AfxResources.h"
#include "afx/CWnd.h"

class CCeCommandBar;

class CMenuPopup : public CWnd {
public:
    static constexpr int kPrevious = -1;  // Left: the menu to the left is wanted instead
    static constexpr int kNext = -2;      // Right: the menu to the right

    // The menu of button nButton of bar.
    CMenuPopup(const AFX_MENU_POPUP& popup, CCeCommandBar& bar, int nButton);
    // The command of the chosen item, 0 when closed without a choice, or kPrevious / kNext.
    int Track();

    // By its button still, where the bar stands now.
    void OnScreenResized() override;
    BOOL OnKey(const CEvent& e) override;
    void DispatchEvent(const CEvent& e) override;
    int GetSelection() const { return m_nSelected; }
    const AFX_MENU_POPUP& GetPopup() const { return m_popup; }
    CCeCommandBar& GetCommandBar() const { return m_bar; }
    int GetButton() const { return m_nButton; }
    // The key that sends the command without the menu, as the menu shows it ("Ins"), or empty.
    static CString GetItemKey(UINT nID);
    // A key as the menus name it: "Ins", "F2", "/", "Ctrl+S" (modifiers first); empty for a key without a name.
    static CString GetKeyName(int nKey, UINT nMods);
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
    // Where the peer places it; where none does, it keeps its rectangle.
    void Place();

    const AFX_MENU_POPUP& m_popup;
    CCeCommandBar& m_bar;
    int m_nButton = 0;
    int m_nSelected = 0;
};
