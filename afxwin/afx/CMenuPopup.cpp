#include "afx/CMenuPopup.h"

#include <string>

#include "afx/CWindowSystem.h"

CString CMenuPopup::GetKeyName(int nKey, UINT nMods) {
    CString name;
    if (nMods & MOD_CONTROL) name += u"Ctrl+";
    if (nMods & MOD_ALT) name += u"Alt+";
    if (nMods & MOD_SHIFT) name += u"Shift+";
    switch (nKey) {
    case AfxKey::Insert: return name + CString(u"Ins");
    case AfxKey::Delete: return name + CString(u"Del");
    case AfxKey::Enter: return name + CString(u"Enter");
    case AfxKey::Escape: return name + CString(u"Esc");
    default: break;
    }
    if (nKey >= AfxKey::F1 && nKey < AfxKey::F1 + 12) return name + CString::FromUtf8("F" + std::to_string(nKey - AfxKey::F1 + 1));
    if (nKey > 0x20 && nKey < 0x7F) {
        char16_t ch = static_cast<char16_t>(nKey);
        if ((nMods & MOD_CONTROL) && ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
        return name + CString(std::u16string(1, ch));
    }
    return CString();
}

CString CMenuPopup::GetItemKey(UINT nID) {
    if (nID == 0) return CString();
    for (const AFX_KEY_BINDING& k : AfxGetResources().keys)
        if (k.nCmd == nID) return GetKeyName(k.nKey, k.nMods);
    for (const AFX_ACCEL_TABLE& table : AfxGetResources().accelerators)
        for (const ACCEL& a : table.entries)
            if (a.cmd == nID && (a.fVirt & FCONTROL) && !(a.fVirt & (FALT | FSHIFT)) && a.key >= 'A' && a.key <= 'Z')
                return GetKeyName(a.key, MOD_CONTROL);
    return CString();
}

CMenuPopup::CMenuPopup(const AFX_MENU_POPUP& popup, CCeCommandBar& bar, int nButton)
    : m_popup(popup), m_bar(bar), m_nButton(nButton) {
    Create(u"Menu", nullptr, WS_POPUP | WS_VISIBLE, CRect(), nullptr, 0);
    while (m_nSelected < static_cast<int>(popup.items.size()) && popup.items[static_cast<size_t>(m_nSelected)].nID == 0)
        ++m_nSelected;
    Place();
}

void CMenuPopup::Place() {
    CRect rect;
    if (CWndPeer* peer = GetPeer(); peer && peer->PlaceWindow(rect)) MoveWindow(rect);
}

void CMenuPopup::OnScreenResized() { Place(); }

int CMenuPopup::Track() {
    CWnd* previousFocus = GetFocus();
    SetFocus();
    const int result = RunModalLoop();
    DestroyWindow();
    RestoreFocus(previousFocus);
    return result;
}

void CMenuPopup::Move(int nStep) {
    const int count = static_cast<int>(m_popup.items.size());
    if (count == 0) return;
    int i = m_nSelected;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the index from going negative: from 0 of 5 items, a step of -1 gives
        // 4. Trying at most count steps ends the search when no item has a command.
        i = (i + nStep + count) % count;
        if (m_popup.items[static_cast<size_t>(i)].nID != 0) {
            m_nSelected = i;
            return;
        }
    }
}

void CMenuPopup::Choose(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_popup.items.size())) return;
    const UINT id = m_popup.items[static_cast<size_t>(nIndex)].nID;
    if (!id) return;
    m_nSelected = nIndex;
    EndModalLoop(static_cast<int>(id));
}

BOOL CMenuPopup::OnKey(const CEvent& e) {
    switch (e.nKey) {
    case AfxKey::Up: Move(-1); return TRUE;
    case AfxKey::Down:
    case AfxKey::Tab: Move(1); return TRUE;
    case AfxKey::Left: EndModalLoop(kPrevious); return TRUE;
    case AfxKey::Right: EndModalLoop(kNext); return TRUE;
    case AfxKey::Enter:
    case U' ': Choose(m_nSelected); return TRUE;
    case AfxKey::Escape:
    case AfxKey::F10: EndModalLoop(0); return TRUE;
    default: break;
    }
    // A plain character chooses the first item with a command whose text starts with it, ignoring
    // the case of A to Z.
    if (e.nKey < AfxKey::Base && !(e.nMods & MOD_CONTROL)) {
        char32_t ch = static_cast<char32_t>(e.nKey);
        if (ch >= 'A' && ch <= 'Z') ch += 32;
        for (size_t i = 0; i < m_popup.items.size(); ++i) {
            const AFX_MENU_ITEM& item = m_popup.items[i];
            if (!item.nID || !item.lpszText[0]) continue;
            char32_t first = item.lpszText[0];
            if (first >= 'A' && first <= 'Z') first += 32;
            if (first == ch) {
                Choose(static_cast<int>(i));
                return TRUE;
            }
        }
    }
    // Keys that match nothing are reported as handled too, so they go no further while the menu is
    // open.
    return TRUE;
}

// Every pointer event goes to the menu's peer, a press outside the menu included (which closes it).
void CMenuPopup::DispatchEvent(const CEvent& e) {
    if (e.type == CEvent::mouse) {
        OnMouse(e);
        return;
    }
    CWnd::DispatchEvent(e);
}

std::unique_ptr<CWndPeer> CMenuPopup::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
