// The "Find" dialog of the list screen: the text that an item's name is to contain.
#pragma once

#include "afx/CDialog.h"

class CFindDlg : public CDialog {
public:
    explicit CFindDlg(CWnd* pParent = nullptr);
    ~CFindDlg() override = default;

    static const AFX_DLGTEMPLATE& GetTemplate();

    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
