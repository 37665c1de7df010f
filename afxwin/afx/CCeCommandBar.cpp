#include "afx/CCeCommandBar.h"

#include "afx/CMenuPopup.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"

namespace {
// Little-endian: the bytes 34 12 (hex) give 0x1234. There is no range check, so the caller must
// know that offset + 1 lies inside the data.
WORD Word(std::span<const BYTE> data, size_t offset) {
    return static_cast<WORD>(data[offset] | (data[offset + 1] << 8));
}
}  // namespace

BOOL CCeCommandBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    CRect rect;
    if (pParentWnd) {
        const CWinApp* app = AfxGetApp();
        const CRect& parent = pParentWnd->GetWindowRect();
        rect = app ? app->LayoutFrame(parent).rcBar : CWindowSystem::WholeFrame(parent).rcBar;
    }
    if (!CWnd::Create(u"CommandBar", nullptr, dwStyle, rect, pParentWnd, nID)) return FALSE;
    m_dwBarStyle = dwStyle & 0xFFFF;
    return TRUE;
}

BOOL CCeCommandBar::InsertMenuBar(UINT nMenuBarID, WORD iButton) {
    return SendMessage(CBM_INSERTMENUBAR, iButton, static_cast<LPARAM>(nMenuBarID)) != 0;
}

BOOL CCeCommandBar::AddAdornments(DWORD dwFlags) { return SendMessage(CBM_ADDADORNMENTS, dwFlags) != 0; }

BOOL CCeCommandBar::DoInsertMenuBar(UINT nMenuBarID) {
    const AFX_RCDATA* resource = AfxFindRcData(nMenuBarID);
    if (!resource || resource->data.size() < 4) return FALSE;
    const std::span<const BYTE> data = resource->data;
    const WORD menuID = Word(data, 0), count = Word(data, 2);
    // A header of 4 bytes, then 14 for each button: three buttons take exactly 46. This check
    // keeps every later Word call inside the data.
    if (data.size() != 4 + 14u * count) return FALSE;
    const AFX_MENU* menu = AfxFindMenu(menuID);
    if (!menu) return FALSE;
    // The buttons are gathered apart from m_buttons, so a bad record halfway through leaves the
    // old menu bar whole.
    std::vector<Button> menuButtons;
    for (WORD i = 0; i < count; ++i) {
        const size_t at = 4 + 14u * i;
        Button b;
        b.nID = Word(data, at + 2);
        const char16_t* label = AfxFindString(Word(data, at + 8));
        b.strLabel = label ? label : u"";
        b.nPopup = Word(data, at + 12);
        // RunMenu indexes popups with this number unchecked, so it must be refused here. A WORD is
        // never negative, so every button of a menu bar counts as a pop-up button.
        if (b.nPopup >= static_cast<int>(menu->popups.size())) return FALSE;
        menuButtons.push_back(b);
    }
    // The tail, its count and m_pMenu must change together: the count says where the tail starts,
    // and each nPopup is an index into m_pMenu.
    m_buttons.erase(m_buttons.end() - m_nMenuButtons, m_buttons.end());
    m_buttons.insert(m_buttons.end(), menuButtons.begin(), menuButtons.end());
    m_nMenuButtons = count;
    m_pMenu = menu;
    return TRUE;
}

void CCeCommandBar::AddCommandButton(UINT nCmdID, const char16_t* lpszLabel) {
    Button b;
    b.nID = nCmdID;
    b.strLabel = lpszLabel ? lpszLabel : u"";
    // Goes in ahead of the menu bar's buttons to keep them last. With two command buttons and
    // three menu buttons the new one gets index 2.
    m_buttons.insert(m_buttons.end() - m_nMenuButtons, b);
}

LRESULT CCeCommandBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CBM_INSERTMENUBAR) return DoInsertMenuBar(static_cast<UINT>(lParam));
    if (message == CBM_ADDADORNMENTS) return IsWindow();
    if (message == TB_SETTOOLTIPS) {
        m_nToolTips = static_cast<int>(wParam);
        // Only the pointer is kept, and GetToolTip reads through it later, so the caller's array
        // and strings must outlive their use here.
        m_ppszToolTips = reinterpret_cast<char16_t* const*>(lParam);
        return m_ppszToolTips != nullptr || m_nToolTips == 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CCeCommandBar::IsMenuButton(int nIndex) const {
    return nIndex >= 0 && nIndex < GetButtonCount() && m_buttons[static_cast<size_t>(nIndex)].nPopup >= 0;
}

CString CCeCommandBar::GetToolTip(int nIndex) const {
    // Command buttons come first, so a command button's index is its place among them; a menu or
    // a place past the last button has none.
    if (nIndex >= GetButtonCount() || IsMenuButton(nIndex)) return CString();
    if (nIndex < 0 || nIndex >= m_nToolTips || !m_ppszToolTips || !m_ppszToolTips[nIndex]) return CString();
    return CString(m_ppszToolTips[nIndex]);
}

// The index must be valid. The text is never empty: the label, else the tooltip, else "?", so each
// button has a width and a first letter.
CString CCeCommandBar::GetButtonLabel(int nIndex) const {
    const Button& b = m_buttons[static_cast<size_t>(nIndex)];
    if (!b.strLabel.IsEmpty()) return b.strLabel;
    const CString tip = GetToolTip(nIndex);
    return tip.IsEmpty() ? CString(u"?") : tip;
}

CWnd* CCeCommandBar::GetCommandTarget() const {
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd : m_pParent;
}

void CCeCommandBar::PressButton(int nIndex) {
    if (nIndex < 0 || nIndex >= GetButtonCount()) return;
    const Button& b = m_buttons[static_cast<size_t>(nIndex)];
    if (b.nPopup >= 0) {
        RunMenu(nIndex);
    } else if (CWnd* target = GetCommandTarget()) {
        target->SendMessage(WM_COMMAND, b.nID);
    }
}

// Left and Right move to the neighbouring menu; a chosen item sends its command.
void CCeCommandBar::RunMenu(int nIndex) {
    while (nIndex >= 0 && nIndex < GetButtonCount() && m_buttons[static_cast<size_t>(nIndex)].nPopup >= 0) {
        const Button& b = m_buttons[static_cast<size_t>(nIndex)];
        CMenuPopup popup(m_pMenu->popups[static_cast<size_t>(b.nPopup)], *this, nIndex);
        const int result = popup.Track();
        if (result == CMenuPopup::kPrevious || result == CMenuPopup::kNext) {
            const int first = GetButtonCount() - m_nMenuButtons;
            int next = nIndex + (result == CMenuPopup::kNext ? 1 : -1);
            if (next < first) next = GetButtonCount() - 1;
            if (next >= GetButtonCount()) next = first;
            nIndex = next;
            continue;
        }
        if (result > 0)
            if (CWnd* target = GetCommandTarget()) target->SendMessage(WM_COMMAND, static_cast<WPARAM>(result));
        return;
    }
}

void CCeCommandBar::OpenFirstMenu() {
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].nPopup >= 0) {
            RunMenu(i);
            return;
        }
}

BOOL CCeCommandBar::PressButtonByLetter(char32_t ch) {
    if (ch >= 'A' && ch <= 'Z') ch += 32;
    for (int i = 0; i < GetButtonCount(); ++i) {
        const CString label = GetButtonLabel(i);
        if (label.IsEmpty()) continue;
        char32_t first = label[0];
        if (first >= 'A' && first <= 'Z') first += 32;
        if (first == ch) {
            PressButton(i);
            return TRUE;
        }
    }
    return FALSE;
}

std::vector<std::u16string_view> CCeCommandBar::SplitHints() const {
    std::vector<std::u16string_view> hints;
    const std::u16string_view all = m_strKeyHints.View();
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(u"  ", at), all.size());
        if (end > at && all.substr(at, end - at) != u"|") hints.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return hints;
}

void CCeCommandBar::SetKeyHints(std::span<const AFX_KEY_HINT> hints) {
    CString line;
    m_hintIcons.clear();
    for (const AFX_KEY_HINT& hint : hints) {
        CString text(u"|");
        if (hint.lpszLabel) {
            CString key = hint.nCmdID ? CMenuPopup::GetItemKey(hint.nCmdID) : CMenuPopup::GetKeyName(hint.nKey, hint.nMods);
            if (key.IsEmpty()) continue;
            if (key.GetLength() == 6 && key.Left(5) == CString(u"Ctrl+")) key = CString(u"^") + key.Mid(5);
            text = key + CString(u" ") + CString(hint.lpszLabel);
            m_hintIcons.emplace_back(hint.lpszIcon ? CString(hint.lpszIcon) : CString());
        }
        if (!line.IsEmpty()) line += u"  ";
        line += text;
    }
    m_strKeyHints = line;
}

int CCeCommandBar::GetFirstKeptHint() const {
    const std::u16string_view all = m_strKeyHints.View();
    int index = 0;
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(u"  ", at), all.size());
        if (all.substr(at, end - at) == u"|") return index;
        if (end > at) ++index;
        at = end + 2;
    }
    return index;
}

int CCeCommandBar::GetHintCount() const { return static_cast<int>(SplitHints().size()); }

CString CCeCommandBar::GetHintText(int nIndex) const {
    const std::vector<std::u16string_view> hints = SplitHints();
    if (nIndex < 0 || nIndex >= static_cast<int>(hints.size())) return CString();
    return CString(std::u16string(hints[static_cast<size_t>(nIndex)]));
}

CString CCeCommandBar::GetHintKey(int nIndex) const {
    const CString text = GetHintText(nIndex);
    const int space = text.Find(u' ');
    return space < 0 ? text : text.Left(space);
}

CString CCeCommandBar::GetHintLabel(int nIndex) const {
    const CString text = GetHintText(nIndex);
    const int space = text.Find(u' ');
    return space < 0 ? CString() : text.Mid(space + 1);
}

CString CCeCommandBar::GetHintToolTip(int nIndex) const {
    CString key = GetHintKey(nIndex);
    if (key.GetLength() == 2 && key[0] == u'^') key = CString(u"Ctrl+") + key.Mid(1);
    const CString label = GetHintLabel(nIndex);
    return label.IsEmpty() ? key : label + CString(u" (") + key + CString(u")");
}

CString CCeCommandBar::GetHintIcon(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_hintIcons.size())) return CString();
    return m_hintIcons[static_cast<size_t>(nIndex)];
}

CEvent CCeCommandBar::HintKeyEvent(std::u16string_view key) {
    static constexpr std::pair<std::u16string_view, int> kNamed[] = {
        {u"Ins", AfxKey::Insert}, {u"Del", AfxKey::Delete}, {u"Enter", AfxKey::Enter}, {u"Esc", AfxKey::Escape},
        {u"Tab", AfxKey::Tab},
    };
    for (const auto& [name, code] : kNamed)
        if (key == name) return CEvent::Key(code);
    if (key.size() >= 2 && key.size() <= 3 && key[0] == u'F') {
        int n = 0;
        for (char16_t u : key.substr(1)) n = (u >= u'0' && u <= u'9') ? n * 10 + (u - u'0') : -1000;
        if (n >= 1 && n <= 12) return CEvent::Key(AfxKey::F1 + n - 1);
    }
    if (key.size() == 2 && key[0] == u'^' && key[1] >= u'A' && key[1] <= u'Z') return CEvent::Key(key[1] - u'A' + 'a', MOD_CONTROL);
    if (key.size() == 1 && key[0] > 0x20 && key[0] < 0x7F) return CEvent::Key(key[0]);
    return CEvent();
}

BOOL CCeCommandBar::IsMenuKey(const CEvent& e) { return e.type == CEvent::key && e.nKey == AfxKey::F10 && e.nMods == 0; }

BOOL CCeCommandBar::IsMenuHint(int nIndex) const { return IsMenuKey(HintKeyEvent(GetHintKey(nIndex).View())); }

void CCeCommandBar::PressHint(int nIndex) {
    const CEvent e = HintKeyEvent(GetHintKey(nIndex).View());
    if (e.type != CEvent::key) return;
    if (CWinApp* app = AfxGetApp()) app->PutBackEvent(e);
}

std::unique_ptr<CWndPeer> CCeCommandBar::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
