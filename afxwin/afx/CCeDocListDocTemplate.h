// The document-list template: one main frame for the whole run, the document list of the files
// that match its filter while no document is open, and for each one started or opened a new
// document and a new view in that frame.
#pragma once

#include <memory>

#include "afx/CDocTemplate.h"

class CCeDocList;
class CDocument;
class CFrameWnd;
class CView;

class CCeDocListDocTemplate : public CDocTemplate {
public:
    CCeDocListDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                          const CRuntimeClass* pViewClass, const CString& strFilter, const CString& strFolder);
    ~CCeDocListDocTemplate() override;

    CDocument* OpenDocumentFile(const CString* pszPathName) override;
    // Shows the document list (making the frame first if there is none); FALSE when it cannot be shown.
    BOOL ShowDocList() override;
    // The open document's view is asked whether it may close; FALSE keeps it open.
    BOOL SaveAllModified() override;
    // Closes the open document without asking: the view first, then the document.
    void CloseAllDocuments() override;
    // A document with unsaved changes, open or closing (its close prompt showing), is written to a recovery copy.
    void OnInputEnded() override;
    void DestroyFrame() override;
    CString GetFilter() const override { return m_strFilter; }

    CDocument* GetDocument() const { return m_pDocument.get(); }
    CView* GetView() const { return m_pView.get(); }
    CFrameWnd* GetFrame() const { return m_pFrame.get(); }

    CCeDocList* m_pDocList = nullptr;  // the document list window, while the frame has one

private:
    BOOL EnsureFrame();
    void DiscardDocument();

    CString m_strFilter;
    CString m_strFolder;
    std::unique_ptr<CFrameWnd> m_pFrame;
    std::unique_ptr<CCeDocList> m_pOwnedDocList;
    std::unique_ptr<CDocument> m_pDocument;
    std::unique_ptr<CView> m_pView;
    CView* m_pClosingView = nullptr;  // the view being destroyed, while its destructor runs
    BOOL m_bRecovered = FALSE;
};

// TRUE for a window that exists and shows.
BOOL AfxIsWindowShown(const CWnd* pWnd);
