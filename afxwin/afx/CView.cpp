#include "afx/CView.h"

#include "afx/CDocument.h"
#include "afx/CWindowSystem.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::HasUnsavedChanges() const { return m_pDocument && m_pDocument->IsModified(); }

BOOL CView::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode);
}

// A view joins the document that its creation context names.
int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base handler goes first, so a creation it refuses with -1 does not reach AddView.
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() { CWnd::OnDestroy(); }

std::unique_ptr<CWndPeer> CView::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
