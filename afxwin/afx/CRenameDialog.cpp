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
constexpr int kWidth = 132, kHeight = 40;  // dialog units
}  // namespace

CRenameDialog::CRenameDialog(const CString& strPath, const CString& strShownName, const CString& strExt, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_strPath(strPath), m_strShownName(strShownName), m_strExt(strExt) {
    m_strText = u"Rename";
}

BOOL CRenameDialog::CreateDialogWindow() {
    if (!CreateBox(m_strText.GetString(), WS_POPUP | WS_CAPTION, kWidth, kHeight, m_pParentWnd)) return FALSE;
    auto add = [&](std::unique_ptr<CWnd> control, const CRect& units) {
        CWnd* p = control.get();
        AddControl(std::move(control), units);
        return p;
    };
    auto place = [&](const CRect& units) { return MapDialogRect(units.left, units.top, units.Width(), units.Height()); };
    const CRect labelUnits(3, 4, 33, 12), nameUnits(36, 2, 129, 14), okUnits(21, 18, 57, 30), cancelUnits(75, 18, 111, 30);
    auto label = std::make_unique<CStatic>();
    label->Create(u"New name:", WS_CHILD | WS_VISIBLE | SS_RIGHT, place(labelUnits), this);
    add(std::move(label), labelUnits);
    auto name = std::make_unique<CEdit>();
    name->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, place(nameUnits), this, IDC_RENAME_NAME);
    m_pName = static_cast<CEdit*>(add(std::move(name), nameUnits));
    auto ok = std::make_unique<CButton>();
    ok->Create(u"Rename", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, place(okUnits), this, IDOK);
    add(std::move(ok), okUnits);
    auto cancel = std::make_unique<CButton>();
    cancel->Create(u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place(cancelUnits), this, IDCANCEL);
    add(std::move(cancel), cancelUnits);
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
    // Leading and trailing spaces are gone by now, so a name of spaces alone is refused as empty.
    if (name.IsEmpty()) {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_EMPTY, u"Please type the new name.");
        return CString();
    }
    if (name.Find(u'/') >= 0) {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_SLASH, u"A name cannot hold \"/\".");
        return CString();
    }
    // A name that starts with a point is hidden: the document list would no longer show it.
    if (name[0] == u'.') {
        strWhyNot = AfxFindString(AFX_IDS_RENAME_DOT, u"A name cannot start with \".\".");
        return CString();
    }
    // With the extension ".abc", "shop" becomes "shop.abc", while "shop.abc" stays as typed.
    if (!CFileDialog::EndsWithNoCase(name, m_strExt)) name += m_strExt;
    const int slash = m_strPath.ReverseFind(u'/');
    // The folder is kept: for "/docs/old.abc" the last slash is at 5, so Left(6) gives "/docs/". A
    // path without a slash gives the bare name.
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
