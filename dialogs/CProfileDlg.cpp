/*
 * Edits the two profile percentages: the template places one edit field for each, and
 * DoDataExchange moves both between the fields and the public members.
 */
#include "dialogs/CProfileDlg.h"

#include "res/Resource.h"

namespace {
constexpr DWORD kLabel = SS_RIGHT | WS_GROUP;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

constexpr AFX_DLGITEM kItems[] = {
    {u"STATIC", u"Sales Tax %:", AFX_IDC_STATIC, 7, 8, 55, 12, kLabel},
    {u"EDIT", u"", IDC_SALES_TAX, 67, 7, 60, 12, kField},
    {u"STATIC", u"Profit Margin %:", AFX_IDC_STATIC, 7, 24, 55, 12, kLabel},
    {u"EDIT", u"", IDC_PROFIT_MARGIN, 67, 22, 60, 12, kField},
    {u"BUTTON", u"OK", IDOK, 7, 96, 36, 11, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"BUTTON", u"Cancel", IDCANCEL, 95, 96, 36, 11, BS_PUSHBUTTON | WS_TABSTOP},
};
}  // namespace

const AFX_DLGTEMPLATE& CProfileDlg::GetTemplate() {
    static const AFX_DLGTEMPLATE t = {IDD_MY_PROFILE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                      138, 114, u"My Profile", u"System", 8, kItems};
    return t;
}

BEGIN_MESSAGE_MAP(CProfileDlg, CDialog)
END_MESSAGE_MAP()

CProfileDlg::CProfileDlg(CWnd* pParent) : CDialog(IDD_MY_PROFILE, pParent) {
    // Neither double has an initializer in the header; zero gives the first exchange a defined
    // value when the caller sets none.
    m_dSalesTax = 0.0;
    m_dProfitMargin = 0.0;
}

void CProfileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The members hold percent figures, not fractions: for a tax of 8.25 % both the field and
    // m_dSalesTax hold 8.25.
    DDX_Text(pDX, IDC_SALES_TAX, m_dSalesTax);
    DDX_Text(pDX, IDC_PROFIT_MARGIN, m_dProfitMargin);
}

BOOL CProfileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}
