/*
 * Lays out the About box as a static template and centres the box when it opens; with no fields to
 * exchange, the data step only forwards to the base class.
 */
#include "dialogs/CAboutDlg.h"

#include "res/Resource.h"

namespace {
constexpr AFX_DLGITEM kItems[] = {
    {u"STATIC", u"", AFX_IDC_STATIC, 11, 17, 20, 20, SS_ICON},
    {u"STATIC", u"Tallivex Version 1.2", AFX_IDC_STATIC, 40, 10, 70, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP},
    {u"STATIC", u"Estimating tool", AFX_IDC_STATIC, 42, 20, 65, 8, SS_LEFT | WS_GROUP},
    {u"STATIC", u"for material lists", AFX_IDC_STATIC, 48, 30, 65, 8, SS_LEFT | WS_GROUP},
    {u"STATIC", u"Your lists and your profile are kept in your documents folder.",
     AFX_IDC_STATIC, 11, 45, 117, 29, SS_CENTER | WS_BORDER | WS_GROUP},
    {u"STATIC", u"", AFX_IDC_STATIC, 11, 78, 117, 29, SS_CENTER | WS_BORDER | WS_GROUP},
};
}  // namespace

const AFX_DLGTEMPLATE& CAboutDlg::GetTemplate() {
    // WS_EX_CAPTIONOKBTN puts an OK button in the caption, which is why the item table holds no
    // button. The template is static because callers get a reference to it.
    static const AFX_DLGTEMPLATE t = {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | DS_SETFONT, WS_EX_CAPTIONOKBTN,
                                      140, 122, u"About Tallivex", u"System", 8, kItems};
    return t;
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}
