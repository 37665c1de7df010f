// The "My Profile" dialog: the sales tax and profit margin percentages.
#pragma once

#include "afx/CDialog.h"

class CProfileDlg : public CDialog {
public:
    explicit CProfileDlg(CWnd* pParent = nullptr);
    ~CProfileDlg() override = default;

    static const AFX_DLGTEMPLATE& GetTemplate();

    double m_dSalesTax;
    double m_dProfitMargin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
