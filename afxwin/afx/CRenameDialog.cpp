#include "afx/CRenameDialog.h"

#include <sys/stat.h>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxWin.h"
#include "afx/CButton.h"
#include "afx/CEdit.h"
#include "afx/CFile.h"
#include "afx/CFileDialog.h"
#include "afx/CStatic.h"

namespace {
constexpr UINT IDC_RENAME_NAME = 0x4101;
constexpr int kWidth = 46, kHeight = 7;
}  // namespace

CRenameDialog::CRenameDialog(const CString& strPath, const CString& strShownName, const CString& strExt, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_strPath(strPath), m_strShownName(strShownName), m_strExt(strExt) {
    m_strText = u"Rename";
}

BOOL CRenameDialog::CreateDialogWindow() {
    if (!CWnd::Create(u"DIALOG", m_strText.GetString(), WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                      m_pParentWnd, 0))
        return FALSE;
    CenterWindow();
    const int l = m_rect.left, t = m_rect.top;
    auto label = std::make_unique<CStatic>();
    label->Create(u"New name:", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(l + 2, t + 2, l + 12, t + 3), this);
    AddControl(std::move(label));
    auto name = std::make_unique<CEdit>();
    name->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(l + 13, t + 2, l + kWidth - 2, t + 3), this,
                 IDC_RENAME_NAME);
    m_pName = name.get();
    AddControl(std::move(name));
    auto ok = std::make_unique<CButton>();
    ok->Create(u"Rename", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(l + 8, t + 4, l + 20, t + 5), this, IDOK);
    AddControl(std::move(ok));
    auto cancel = std::make_unique<CButton>();
    cancel->Create(u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(l + 26, t + 4, l + 38, t + 5), this, IDCANCEL);
    AddControl(std::move(cancel));
    return TRUE;
}

BOOL CRenameDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pName->SetWindowText(m_strShownName);
    return TRUE;  // the focus goes to the first tab stop: the name
}

CString CRenameDialog::PathForName(const CString& strTyped, CString& strWhyNot) const {
    CString name = CEdit::CleanInput(strTyped);
    while (!name.IsEmpty() && name[0] == u' ') name = name.Mid(1);
    while (!name.IsEmpty() && name[name.GetLength() - 1] == u' ') name = name.Left(name.GetLength() - 1);
    if (name.IsEmpty()) {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_EMPTY, u"Please type the new name.");
        return CString();
    }
    if (name.Find(u'/') >= 0) {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_SLASH, u"A name cannot hold \"/\".");
        return CString();
    }
    // A name that starts with a point is hidden: the list would no longer show.
    if (name[0] == u'.') {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_DOT, u"A name cannot start with \".\".");
        return CString();
    }
    if (!CFileDialog::EndsWithNoCase(name, m_strExt)) name += m_strExt;
    const int slash = m_strPath.ReverseFind(u'/');
    return slash < 0 ? name : m_strPath.Left(slash + 1) + name;
}

// A name that cannot be taken: the reason, then the name selected again, so that typing replaces it.
void CRenameDialog::RefuseName(const CString& strWhy) {
    AfxMessageBox(strWhy, MB_ICONINFORMATION);
    m_pName->SetFocus();
    m_pName->SetSelAll();
}

void CRenameDialog::OnOK() {
    CString why;
    const CString path = PathForName(m_pName->GetWindowText(), why);
    if (path.IsEmpty()) {
        RefuseName(why);
        return;
    }
    if (path == m_strPath) {
        EndDialog(IDCANCEL);
        return;
    }
    const CString shown = path.Mid(path.ReverseFind(u'/') + 1);
    struct stat st {};
    if (lstat(path.ToPathBytes().c_str(), &st) == 0) {
        RefuseName(shown + u" already exists.\r\nPlease choose another name.");
        return;
    }
    CFileException error;
    if (!CFile::Rename(m_strPath, path, &error)) {
        RefuseName(error.m_lOsError == EEXIST ? shown + u" already exists.\r\nPlease choose another name."
                                              : CString(AfxFindString(AFX_IDS_RENAME_FAILED, u"Unable to rename the document!")) +
                                                    u"\r\n" + error.GetErrorMessage());
        return;
    }
    m_strNewPath = path;
    EndDialog(IDOK);
}
