/*
 * Draws a push button or a group box frame, and turns input into a command for the parent window.
 * Plain Enter, plain Space and a mouse press all end in Click; no pressed state is kept, so the
 * command goes out on the press and the release does nothing.
 */
#include "afx/CButton.h"

#include <algorithm>

#include "afx/AfxText.h"

BOOL CButton::Create(const char16_t* lpszCaption, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::Click() {
    // The low 16 bits carry the control's id and the bits above them the notification code, so the
    // id must fit in 16 bits.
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
    // Focus moves first, so the parent's handler already finds it on this button.
    SetFocus();
    Click();
    return TRUE;
}

void CButton::OnPaint(CScreen& screen) {
    const int width = m_rect.Width();
    if (IsGroupBox()) {
        const int height = m_rect.Height();
        const auto w = static_cast<size_t>(std::max(width - 2, 0));
        screen.DrawText(m_rect.top, m_rect.left, u"┌" + std::u16string(w, u'─') + u"┐", CAttr::dialog, width);
        for (int r = 1; r < height - 1; ++r) {
            screen.DrawText(m_rect.top + r, m_rect.left, u"│", CAttr::dialog, 1);
            screen.DrawText(m_rect.top + r, m_rect.right - 1, u"│", CAttr::dialog, 1);
        }
        if (height > 1) screen.DrawText(m_rect.bottom - 1, m_rect.left, u"└" + std::u16string(w, u'─') + u"┘", CAttr::dialog, width);
        // Drawn after the top edge, since the caption overwrites part of it; the limit of width -
        // 4 spares the corners.
        screen.DrawText(m_rect.top, m_rect.left + 2, (u" " + m_strText.Str() + u" "), CAttr::dialog, std::max(width - 4, 0));
        return;
    }
    const bool focused = GetFocus() == this;
    const std::u16string open = IsDefault() ? u"<" : u"[", close = IsDefault() ? u">" : u"]";
    const std::u16string face = open + u" " + m_strText.Str() + u" " + close;
    // Caption "OK" gives "[ OK ]", 6 columns; in a width of 10 it starts 2 columns in, and the
    // cursor lands on the "O".
    const int faceWidth = std::min(AfxTextWidth(face), width);
    const int left = m_rect.left + std::max(0, (width - faceWidth) / 2);
    screen.DrawText(m_rect.top, left, face, focused ? CAttr::buttonFocus : CAttr::button, width);
    if (focused) screen.SetCursor(m_rect.top, left + 2, false);
}
