// The "List Maint" dialog: one line item's name, price and quantity, with the "Square Calc" group
// that sets the quantity to width × height.
#pragma once

#include "afx/CDialog.h"

class CListMaintDlg : public CDialog {
public:
    explicit CListMaintDlg(CWnd* pParent = nullptr);
    ~CListMaintDlg() override = default;

    static const AFX_DLGTEMPLATE& GetTemplate();

    CString m_strItem;
    double m_dPrice;
    double m_dQty;
    double m_dWidth;
    double m_dHeight;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCalc();

    DECLARE_MESSAGE_MAP()
};
