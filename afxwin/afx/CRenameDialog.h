// The document list's Rename box: the new name of a list file, in its own folder. The name is
// given without extension (the file's is added); Rename never replaces an existing file.
#pragma once

#include "afx/CDialog.h"

class CEdit;

class CRenameDialog : public CDialog {
public:
    // strPath: the document's file; strShownName: its name as the document list shows it; strExt: the extension added.
    CRenameDialog(const CString& strPath, const CString& strShownName, const CString& strExt, CWnd* pParentWnd = nullptr);

    // After IDOK: the file's new path.
    CString GetPathName() const { return m_strNewPath; }
    // The path the typed name gives, or an empty string and the reason in strWhyNot.
    CString PathForName(const CString& strTyped, CString& strWhyNot) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL CreateDialogWindow() override;

private:
    void RefuseName(const CString& strWhy);

    CString m_strPath;
    CString m_strShownName;
    CString m_strExt;
    CString m_strNewPath;
    CEdit* m_pName = nullptr;
};
