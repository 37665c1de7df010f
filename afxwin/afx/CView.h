// The framework's view: a window that shows a document and passes the document the commands it
// does not take itself.
#pragma once

#include "afx/CCreateContext.h"
#include "afx/CDC.h"
#include "afx/CWnd.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate() {}
    // Whether closing the view now would lose changes; the framework keeps a recovery copy of
    // such a document when the program is ended from outside (a signal, a lost terminal).
    virtual BOOL HasUnsavedChanges() const;
    // Asked before the view's document is closed, while both still exist: TRUE lets the close go
    // on; FALSE calls it off and the document stays open as it is. A view may ask the user first.
    virtual BOOL SaveModified() { return TRUE; }
    virtual void OnDraw(CDC* pDC) = 0;

    // The view's own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
};
