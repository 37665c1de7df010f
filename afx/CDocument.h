// The framework's document: a path, a title, a modified flag, and the base new, open and save steps.
#pragma once

#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"

class CDocument : public CObject {
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override = default;

    // The base steps: a new document is cleared and clean; an open reads the file through Serialize
    // and reports any failure to the user itself; a save writes the file through Serialize.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const CString& strPathName);
    virtual BOOL OnSaveDocument(const CString& strPathName);
    virtual void DeleteContents() {}
    // Tells the user that a file could not be read or written, naming the file and the problem.
    virtual void ReportSaveLoadException(const CString& strPathName, const CException* e, BOOL bSaving);

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const CString& strPathName);
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};
