// The framework's document: a path, a title, a modified flag, its views, and the base new, open
// and save steps.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "afx/CCmdTarget.h"
#include "afx/CException.h"
#include "afx/CFileIdentity.h"
#include "afx/CRuntimeClass.h"
#include "afx/CString.h"

class CDocTemplate;
class CView;

struct AFX_POSITION_TAG;
using POSITION = AFX_POSITION_TAG*;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override;

    // The base steps: a new document is cleared and clean; an open reads the file through Serialize
    // and reports any failure to the user itself; a save writes the file through Serialize.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const CString& strPathName);
    virtual BOOL OnSaveDocument(const CString& strPathName);
    virtual void DeleteContents() {}
    // Tells the user that a file could not be read or written, naming the file and the problem.
    virtual void ReportSaveLoadException(const CString& strPathName, const CException* e, BOOL bSaving);
    // Tells the user that the save step failed; bOutOfMemory when memory ran out, e then saying
    // so. The base reports it through ReportSaveLoadException.
    virtual void ReportSaveFailure(const CString& strPathName, const CException& e, BOOL bOutOfMemory);
    // Saves to the path, or asks for a name first when there is none; with bReplace the document
    // takes the new path and title.
    virtual BOOL DoSave(const CString* pszPathName, BOOL bReplace = TRUE);

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const CString& strPathName);
    const CString& GetTitle() const { return m_strTitle; }
    // The title a document takes with that path: the file's name without its extension.
    static CString GetTitleOf(const CString& strPathName);
    virtual void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }

    // Writes the document to a new file, never over an existing one, and notes its path for the
    // next start (AfxTakeRecoveryNotes): in the documents folder, else in the document's own folder,
    // else in the private folder (AfxGetStateFolder). Says nothing; FALSE when no folder took it.
    // *pWhere gets the copy's path, *pTried the folders in the order they were tried.
    BOOL SaveRecoveryCopy(CString* pWhere = nullptr, std::vector<CString>* pTried = nullptr);

    // The files this document has read or written, each as it was then, so that a save can tell
    // when another program has changed one since.
    void NoteFileIdentity(const CString& strPathName, const CFileIdentity& identity);
    // Before a save writes over the path: FALSE when it is a file this document read or wrote, another
    // program has changed it since, and the user would not have it replaced.
    BOOL ConfirmReplaceChanged(const CString& strPathName) const;

    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void OnFileSave();
    // The framework's Save: to the document's own file (a document without one asks for a name,
    // and the file chosen becomes its own); TRUE once saved, and the command bar says so.
    BOOL SaveToOwnFile();
    void OnFileSaveAs();

    CDocTemplate* m_pDocTemplate = nullptr;

    DECLARE_MESSAGE_MAP()

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
    std::vector<std::pair<std::string, CFileIdentity>> m_knownFiles;

private:
    // One try of SaveRecoveryCopy: a new file in the folder; path is its name.
    BOOL SaveRecoveryCopyIn(const CString& folder, CString& path);
};
