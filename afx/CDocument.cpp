/*
 * Carries out the base new, open and save steps of a document. Opening and saving both run the
 * virtual Serialize over a CArchive on a CFile, report a failure through ReportSaveLoadException
 * and return FALSE, and clear the modified flag only on success. Neither stores the path;
 * SetPathName does that and derives the title from it.
 */
#include "afx/CDocument.h"

#include "afx/AfxWin.h"
#include "afx/CArchive.h"

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& strPathName) {
    CFile file;
    CFileException error;
    if (!file.Open(strPathName, CFile::modeRead, &error)) {
        ReportSaveLoadException(strPathName, &error, FALSE);
        return FALSE;
    }
    // Done only after the file has opened, so a failed open leaves the current contents alone.
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const CString& strPathName) {
    CFile file;
    CFileException error;
    if (!file.Open(strPathName, CFile::modeCreate | CFile::modeWrite, &error)) {
        ReportSaveLoadException(strPathName, &error, TRUE);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // Closed inside the try, so a CException raised while closing also counts as a failed
        // save.
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        file.Abort();
        ReportSaveLoadException(strPathName, &e, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(const CString&, const CException* e, BOOL bSaving) {
    CString text = bSaving ? CString(u"Unable to save ") : CString(u"Unable to open ");
    text += e ? e->GetErrorMessage() : CString(u"the file");
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CDocument::SetPathName(const CString& strPathName) {
    m_strPathName = strPathName;
    CString name = strPathName.Mid(strPathName.ReverseFind(u'/') + 1);
    const int dot = name.ReverseFind(u'.');
    // a.tar.gz becomes a.tar; a name such as .profile, with its only dot first, stays whole.
    if (dot > 0) name = name.Left(dot);
    SetTitle(name);
}
