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
    // OK as the platform's, but for a width and height typed since the last Calc whose area the
    // quantity does not hold: the user is asked which to take, and Esc goes back to the dialog.
    void OnOK() override;
    void OnCalc();

private:
    // The width and height when the dialog opened or Calc last ran.
    double m_dCalcWidth = 0.0;
    double m_dCalcHeight = 0.0;

    DECLARE_MESSAGE_MAP()
};
