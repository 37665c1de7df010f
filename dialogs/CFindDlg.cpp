/*
 * Describes the Find dialog as a static template and ties its one edit field to m_strText, so text
 * set before the dialog is shown appears in the field.
 */
#include "dialogs/CFindDlg.h"

#include "afx/CDataExchange.h"
#include "res/Resource.h"

namespace {
constexpr AFX_DLGITEM kItems[] = {
    {u"STATIC", u"Name contains:", AFX_IDC_STATIC, 7, 8, 48, 12, SS_RIGHT | WS_GROUP},
    {u"EDIT", u"", IDC_FIND_TEXT, 58, 7, 72, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {u"BUTTON", u"Find", IDOK, 7, 30, 36, 11, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"BUTTON", u"Cancel", IDCANCEL, 95, 30, 36, 11, BS_PUSHBUTTON | WS_TABSTOP},
};
}  // namespace

const AFX_DLGTEMPLATE& CFindDlg::GetTemplate() {
    static const AFX_DLGTEMPLATE t = {IDD_FIND, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                      138, 48, u"Find", u"System", 8, kItems};
    return t;
}

BEGIN_MESSAGE_MAP(CFindDlg, CDialog)
END_MESSAGE_MAP()

CFindDlg::CFindDlg(CWnd* pParent) : CDialog(IDD_FIND, pParent) {}

void CFindDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // One call serves both directions: pDX tells whether the field is filled from m_strText or
    // read into it.
    DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
}
