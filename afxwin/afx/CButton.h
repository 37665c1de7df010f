// A push button (the default one drawn in angle brackets) or a group box framing other controls.
#pragma once

#include "afx/CWnd.h"

class CButton : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char16_t* lpszCaption, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID);

    BOOL IsGroupBox() const { return (m_dwStyle & 0x0F) == BS_GROUPBOX; }
    BOOL IsDefault() const { return (m_dwStyle & 0x0F) == BS_DEFPUSHBUTTON; }
    // Tells the parent that the button was clicked (WM_COMMAND with BN_CLICKED).
    void Click();

    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return !IsGroupBox(); }
    BOOL IsMouseTransparent() const override { return IsGroupBox(); }

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
};
