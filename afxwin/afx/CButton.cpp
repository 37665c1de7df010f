/*
 * Turns an unmodified Enter or space, or a mouse press, into a WM_COMMAND sent to the parent.
 */
#include "afx/CButton.h"

#include "afx/CWindowSystem.h"

BOOL CButton::Create(const char16_t* lpszCaption, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::Click() {
    // The notification code sits above the ID's low 16 bits; without a parent the click is
    // dropped.
    if (m_pParent) m_pParent->SendMessage(WM_COMMAND, (static_cast<WPARAM>(BN_CLICKED) << 16) | (m_nID & 0xFFFF));
}

BOOL CButton::OnKey(const CEvent& e) {
    if (e.nMods == 0 && (e.nKey == AfxKey::Enter || e.nKey == U' ')) {
        Click();
        return TRUE;
    }
    return FALSE;
}

BOOL CButton::OnMouse(const CEvent& e) {
    if (IsGroupBox() || e.action != CEvent::press) return FALSE;
    // Focus moves first, so a command handler that moves it elsewhere has the last word.
    SetFocus();
    Click();
    return TRUE;
}

std::unique_ptr<CWndPeer> CButton::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
