// The command bar at the frame's bottom edge: the buttons of a menu bar resource, each opening a pop-up
// menu above it, plain command buttons, and the screen's key hints, each a command too.
#pragma once

#include <span>
#include <vector>

#include "afx/AfxResources.h"
#include "afx/CWnd.h"

// One key hint of a screen: the command whose key it shows, named as the menus name it (the key
// binding or accelerator that sends it), or, for a key that sends no command (nCmdID 0), that key.
// The entry without a label is the "|" mark.
struct AFX_KEY_HINT {
    UINT nCmdID;
    int nKey;
    UINT nMods;
    const char16_t* lpszLabel;
    const char16_t* lpszIcon;  // as the desktop's icon themes name it ("document-save"), or nullptr
};

class CCeCommandBar : public CWnd {
public:
    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // Puts the buttons of menu bar nMenuBarID in the bar, in place of any menu bar it had; 0 when the
    // resource is missing or malformed (the bar is then left as it was). Like the adornments, this
    // is a message to the bar's window (CBM_INSERTMENUBAR, CBM_ADDADORNMENTS).
    BOOL InsertMenuBar(UINT nMenuBarID, WORD iButton = 0xFFFF);
    BOOL AddAdornments(DWORD dwFlags = 0);
    // A button that sends nCmdID; without a label it shows its tooltip.
    void AddCommandButton(UINT nCmdID, const char16_t* lpszLabel = nullptr);
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OpenFirstMenu();
    BOOL PressButtonByLetter(char32_t ch);
    // What a click on button nIndex does: a menu opens (and runs), a command button sends its command.
    void PressButton(int nIndex);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CString GetButtonLabel(int nIndex) const;
    // A button of the menu bar, which opens a menu, rather than a command button.
    BOOL IsMenuButton(int nIndex) const;
    // The tooltip of button nIndex: entry i of the table the bar was given (TB_SETTOOLTIPS) belongs
    // to its i-th command button; the menu bar's menus have none.
    CString GetToolTip(int nIndex) const;

    // The keys of the screen the bar stands on, two spaces between keys ("Ins Add  Del Delete"). A
    // "|" among them marks the keys after it as the ones that always show (the way to help and the
    // way out); the others fill the room left, from the first on, and all show in their order.
    void SetKeyHints(const CString& strHints) {
        m_strKeyHints = strHints;
        m_hintIcons.clear();
    }
    // The keys from a table, each named as its hint shows it ("^S" for Ctrl+S); a command without
    // a key shows no hint.
    void SetKeyHints(std::span<const AFX_KEY_HINT> hints);
    const CString& GetKeyHints() const { return m_strKeyHints; }
    // The hints one by one: "Ins Add" is hint 0 of "Ins Add  Del Delete", its key "Ins", its label
    // "Add", its tooltip "Add (Ins)", with Ctrl spelled out ("Save (Ctrl+S)").
    int GetHintCount() const;
    CString GetHintText(int nIndex) const;
    CString GetHintKey(int nIndex) const;
    CString GetHintLabel(int nIndex) const;
    CString GetHintToolTip(int nIndex) const;
    // The icon name its table gave hint nIndex; empty without one.
    CString GetHintIcon(int nIndex) const;
    // What a click on hint nIndex does: its key, taken by the loop as the next key, so that it does
    // what the key does (the key screen for F1, a command, a menu, the focused window's key).
    void PressHint(int nIndex);
    // The key event that a hint's key name stands for ("Ins", "Enter", "F10", "^S", "/"); none for
    // a name that is no key.
    static CEvent HintKeyEvent(std::u16string_view key);
    // The key that opens the bar's first menu (F10), which the frame takes before any window.
    static BOOL IsMenuKey(const CEvent& e);
    // Hint nIndex names that key: a window system whose menus always show as buttons may leave it out.
    BOOL IsMenuHint(int nIndex) const;
    // A message shown in place of the key hints until ClearMessage (the frame clears it at the next key).
    void SetMessageText(const CString& strMessage) { m_strMessage = strMessage; }
    void ClearMessage() { m_strMessage.Empty(); }
    const CString& GetMessageText() const { return m_strMessage; }
    // The index of the first hint after the "|" mark: the hints that always show; the count without one.
    int GetFirstKeptHint() const;

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    struct Button {
        UINT nID = 0;
        CString strLabel;
        int nPopup = -1;  // index of the pop-up in m_pMenu, or -1 for a command button
    };
    BOOL DoInsertMenuBar(UINT nMenuBarID);
    void RunMenu(int nIndex);
    CWnd* GetCommandTarget() const;
    std::vector<std::u16string_view> SplitHints() const;

    std::vector<Button> m_buttons;  // command buttons first, then the menu bar's
    const AFX_MENU* m_pMenu = nullptr;
    int m_nMenuButtons = 0;
    DWORD m_dwBarStyle = CBRS_TOP;
    CString m_strKeyHints;
    std::vector<CString> m_hintIcons;  // hint i's icon name, for hints set from a table
    CString m_strMessage;
    int m_nToolTips = 0;
    char16_t* const* m_ppszToolTips = nullptr;
};
