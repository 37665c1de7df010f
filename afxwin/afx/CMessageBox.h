// The box that AfxMessageBox shows: the text, an icon for information, and OK or Yes and No. Esc
// (and the window's close button) on a question is No, the answer that changes nothing, unless
// it backs out of what asked (MB_ESCAPECANCELS); MB_DEFBUTTON2 makes No the default button.
#pragma once

#include "afx/CDialog.h"

class CMessageBox : public CDialog {
public:
    CMessageBox(const CString& strText, UINT nType, const CString& strCaption);

    BOOL OnInitDialog() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    BOOL CreateDialogWindow() override;

private:
    CString m_strMessage;
    UINT m_nType;
    CWnd* m_pDefault = nullptr;
};
