// The box that AfxMessageBox shows: the text, an icon for information, and OK or Yes and No.
#pragma once

#include "afx/CDialog.h"

class CMessageBox : public CDialog {
public:
    CMessageBox(const CString& strText, UINT nType, const CString& strCaption);

    BOOL OnKey(const CEvent& e) override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    BOOL CreateDialogWindow() override;

private:
    CString m_strMessage;
    UINT m_nType;
};
