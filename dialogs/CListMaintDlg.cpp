#include "dialogs/CListMaintDlg.h"

#include <cmath>

#include "afx/AfxWin.h"
#include "model/CLineItem.h"
#include "res/Resource.h"
#include "sheet/CCostingSheet.h"

namespace {
constexpr DWORD kLabel = SS_RIGHT | WS_GROUP;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

constexpr AFX_DLGITEM kItems[] = {
    {u"STATIC", u"Item:", AFX_IDC_STATIC, 7, 8, 31, 9, kLabel},
    {u"EDIT", u"", IDC_ITEM, 41, 7, 88, 13, kField},
    {u"STATIC", u"Price:", AFX_IDC_STATIC, 8, 23, 31, 9, kLabel},
    {u"EDIT", u"", IDC_PRICE, 41, 21, 42, 13, kField},
    {u"STATIC", u"Qty:", AFX_IDC_STATIC, 8, 37, 31, 9, kLabel},
    {u"EDIT", u"", IDC_QTY, 41, 35, 42, 13, kField},
    {u"STATIC", u"Width:", AFX_IDC_STATIC, 11, 60, 25, 10, kLabel},
    {u"EDIT", u"", IDC_WIDTH, 39, 59, 23, 12, kField},
    {u"STATIC", u"Height:", AFX_IDC_STATIC, 70, 60, 25, 10, kLabel},
    {u"EDIT", u"", IDC_HEIGHT, 98, 60, 23, 12, kField},
    {u"BUTTON", u"Calc", IDC_CALC, 41, 75, 55, 11, kButton},
    {u"BUTTON", u"Square Calc", AFX_IDC_STATIC, 7, 48, 121, 43, BS_GROUPBOX},
    {u"BUTTON", u"Ok", IDOK, 7, 92, 29, 11, kButton},
    {u"BUTTON", u"Cancel", IDCANCEL, 99, 92, 29, 11, kButton},
};
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

const AFX_DLGTEMPLATE& CListMaintDlg::GetTemplate() {
    static const AFX_DLGTEMPLATE t = {IDD_LIST_MAINT, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                      135, 110, u"List Maint", u"System", 8, kItems};
    return t;
}

BEGIN_MESSAGE_MAP(CListMaintDlg, CDialog)
    ON_BN_CLICKED(IDC_CALC, OnCalc)
END_MESSAGE_MAP()

CListMaintDlg::CListMaintDlg(CWnd* pParent) : CDialog(IDD_LIST_MAINT, pParent) {
    m_strItem = u"";
    // The header gives the doubles no initial value, so without these lines the first exchange
    // could show indeterminate numbers.
    m_dPrice = 0.0;
    m_dQty = 0.0;
    m_dWidth = 0.0;
    m_dHeight = 0.0;
}

void CListMaintDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ITEM, m_strItem);
    DDX_Text(pDX, IDC_PRICE, m_dPrice);
    DDX_Text(pDX, IDC_QTY, m_dQty);
    DDX_Text(pDX, IDC_WIDTH, m_dWidth);
    DDX_Text(pDX, IDC_HEIGHT, m_dHeight);
}

BOOL CListMaintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_dCalcWidth = m_dWidth;
    m_dCalcHeight = m_dHeight;
    return TRUE;
}

void CListMaintDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const double area = CLineItem::AreaQty(m_dWidth, m_dHeight);
    const bool sizesTyped = !SameValue(m_dWidth, m_dCalcWidth) || !SameValue(m_dHeight, m_dCalcHeight);
    if (sizesTyped && area != 0.0 && !std::isnan(area) && !SameValue(area, m_dQty)) {
        const CString areaText = CCostingSheet::AmountText(area);
        const CString question = u"Width × Height is " + areaText + u", but Qty is " +
                                 CCostingSheet::AmountText(m_dQty) + u".\r\nUse " + areaText + u" as the quantity?";
        const int answer = AfxMessageBox(question, MB_YESNO | MB_ESCAPECANCELS);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) m_dQty = area;
    }
    EndDialog(IDOK);
}

// A field that holds no number has been reported by the exchange; Calc then changes nothing.
void CListMaintDlg::OnCalc() {
    if (!UpdateData(TRUE)) return;
    m_dQty = CLineItem::AreaQty(m_dWidth, m_dHeight);
    m_dCalcWidth = m_dWidth;
    m_dCalcHeight = m_dHeight;
    UpdateData(FALSE);
}
