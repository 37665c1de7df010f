#include "afx/CCeDocListDocTemplate.h"

#include <new>

#include "afx/AfxWin.h"
#include "afx/CCeDocList.h"
#include "afx/CDocument.h"
#include "afx/CFrameWnd.h"
#include "afx/CView.h"
#include "afx/CWinApp.h"

CCeDocListDocTemplate::CCeDocListDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                             const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass,
                                             const CString& strFilter, const CString& strFolder)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_strFilter(strFilter), m_strFolder(strFolder) {}

CCeDocListDocTemplate::~CCeDocListDocTemplate() {
    // Windows inside the frame go before the frame they were created in, and the view goes before
    // the document it was joined to.
    m_pView.reset();
    m_pDocument.reset();
    m_pOwnedDocList.reset();
    m_pFrame.reset();
}

BOOL AfxIsWindowShown(const CWnd* pWnd) { return pWnd && pWnd->IsWindowVisible(); }

BOOL CCeDocListDocTemplate::EnsureFrame() {
    // A frame object whose window is gone counts as no frame and is replaced.
    if (m_pFrame && m_pFrame->IsWindow()) return TRUE;
    m_pFrame.reset(dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()));
    if (!m_pFrame || !m_pFrame->LoadFrame(m_nIDResource)) {
        m_pFrame.reset();
        return FALSE;
    }
    CString title;
    GetDocString(title, windowTitle);
    m_pFrame->SetWindowText(title);
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = m_pFrame.get();
    return TRUE;
}

CDocument* CCeDocListDocTemplate::OpenDocumentFile(const CString* pszPathName) {
    // Asked before anything is closed, so a refusal leaves the open document as it was. Past this
    // point the old document is gone, even if the new one fails to open.
    if (!SaveAllModified()) return nullptr;
    CloseAllDocuments();
    if (!EnsureFrame()) return nullptr;
    // Local owners until the view's window exists: an early return frees both, and m_pDocument
    // stays null, so the ShowDocList call below really shows the list.
    std::unique_ptr<CDocument> pDocument(dynamic_cast<CDocument*>(m_pDocClass->CreateObject()));
    std::unique_ptr<CView> pView(dynamic_cast<CView*>(m_pViewClass->CreateObject()));
    if (!pDocument || !pView) return nullptr;
    pDocument->m_pDocTemplate = this;

    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDocument.get();
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = m_pFrame.get();
    if (m_pDocList) m_pDocList->ShowWindow(FALSE);
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, m_pFrame->GetClientRect(), m_pFrame.get(),
                       AFX_IDW_PANE_FIRST, &context)) {
        ShowDocList();
        return nullptr;
    }
    m_pFrame->SetActiveView(pView.get());
    // The members take over before loading starts, because DiscardDocument and OnInputEnded reach
    // the pair only through them.
    m_pDocument = std::move(pDocument);
    m_pView = std::move(pView);

    try {
        // A null path starts a new document; otherwise the file is read.
        const BOOL opened = pszPathName ? m_pDocument->OnOpenDocument(*pszPathName) : m_pDocument->OnNewDocument();
        if (!opened) {
            // Must come before ShowDocList, which returns at once while m_pDocument is set.
            DiscardDocument();
            ShowDocList();
            return nullptr;
        }
        if (pszPathName) {
            m_pDocument->SetPathName(*pszPathName);
        } else {
            CString title;
            GetDocString(title, fileNewName);
            m_pDocument->SetTitle(title);
        }
        // Runs after loading and titling, so the view starts from a complete document. It stays
        // inside the try because running out of memory here also has to discard the pair.
        m_pView->OnInitialUpdate();
    } catch (const std::bad_alloc&) {
        // A document too large for the memory there is: it goes first, so that the user can be told.
        DiscardDocument();
        CString text = u"There is not enough memory to finish that.";
        if (pszPathName) text = u"Unable to open " + CFileException::OutOfMemory(*pszPathName).GetErrorMessage();
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        ShowDocList();
        return nullptr;
    }
    m_pView->SetFocus();
    m_pFrame->RecalcLayout();
    return m_pDocument.get();
}

// Nothing of a document that failed to open stays on the screen.
void CCeDocListDocTemplate::DiscardDocument() {
    // The frame lets go of the view first, or it would be left with an active view that has been
    // deleted.
    m_pFrame->SetActiveView(nullptr);
    if (m_pView) m_pView->DestroyWindow();
    m_pView.reset();
    m_pDocument.reset();
}

BOOL CCeDocListDocTemplate::SaveAllModified() { return !m_pView || m_pView->SaveModified(); }

void CCeDocListDocTemplate::CloseAllDocuments() {
    if (!m_pView && !m_pDocument) return;
    CWinApp* app = AfxGetApp();
    if (app) {
        app->UpdateScreen();
        // Paired with ThawBackdrop at the end; a return added in between would have to thaw as
        // well.
        app->FreezeBackdrop();
    }
    if (m_pFrame) m_pFrame->SetActiveView(nullptr);
    if (m_pView) {
        m_pView->DestroyWindow();
        // The destructor asks the close prompt; input may end while it shows.
        m_pClosingView = m_pView.release();
        // m_pView is already null while this destructor runs, so OnInputEnded finds the view
        // through m_pClosingView.
        delete m_pClosingView;
        m_pClosingView = nullptr;
    }
    // The document outlives the view, since a recovery copy may still be needed during the close
    // prompt. Clearing the flag afterwards gives the next document its own chance of one.
    m_pDocument.reset();
    m_bRecovered = FALSE;
    if (app) app->ThawBackdrop();
}

void CCeDocListDocTemplate::OnInputEnded() {
    CView* pView = m_pView ? m_pView.get() : m_pClosingView;
    if (m_bRecovered || !pView || !m_pDocument || !pView->HasUnsavedChanges()) return;
    CString where;
    std::vector<CString> tried;
    try {
        m_bRecovered = m_pDocument->SaveRecoveryCopy(&where, &tried);
    } catch (const std::bad_alloc&) {
        m_bRecovered = FALSE;
    }
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const CString title = u"\"" + m_pDocument->GetTitle() + u"\"";
    if (m_bRecovered) {
        app->AddExitReport(u"the unsaved changes to " + title + u" were kept in " + where);
        return;
    }
    CString folders;
    for (size_t i = 0; i < tried.size(); ++i)
        folders += (i == 0 ? u"" : i + 1 == tried.size() ? u" or " : u", ") + tried[i];
    app->AddExitReport(u"the unsaved changes to " + title + u" are lost: no recovery copy could be written in " + folders,
                       TRUE);
}

BOOL CCeDocListDocTemplate::ShowDocList() {
    if (m_pDocument) return TRUE;
    if (!EnsureFrame()) return FALSE;
    // The list window is reused between documents and made anew only when its window is gone.
    // m_pOwnedDocList owns it; m_pDocList is a plain pointer to the same object and must be
    // cleared along with it.
    if (!m_pDocList || !m_pDocList->IsWindow()) {
        m_pOwnedDocList = std::make_unique<CCeDocList>(m_strFilter, m_strFolder);
        if (!m_pOwnedDocList->Create(m_pFrame.get(), m_pFrame->GetClientRect())) {
            m_pOwnedDocList.reset();
            m_pDocList = nullptr;
            return FALSE;
        }
        m_pDocList = m_pOwnedDocList.get();
    }
    // Shown before it is read, so that a long read can show how far it has come.
    m_pDocList->ShowWindow(TRUE);
    m_pFrame->RecalcLayout();
    m_pDocList->Refresh();
    m_pDocList->SetFocus();
    m_pFrame->RecalcLayout();
    // Sent last, when the list is visible, filled and focused. The early return for an open
    // document sends nothing.
    NMHDR nm;
    nm.hwndFrom = m_pDocList;
    nm.idFrom = AFX_IDW_DOCLIST;
    nm.code = NM_DOCLIST_SHOWN;
    m_pFrame->SendMessage(WM_NOTIFY, AFX_IDW_DOCLIST, reinterpret_cast<LPARAM>(&nm));
    return TRUE;
}

void CCeDocListDocTemplate::DestroyFrame() {
    CloseAllDocuments();
    if (m_pOwnedDocList) m_pOwnedDocList->DestroyWindow();
    m_pOwnedDocList.reset();
    m_pDocList = nullptr;
    if (m_pFrame) m_pFrame->DestroyWindow();
    m_pFrame.reset();
}
