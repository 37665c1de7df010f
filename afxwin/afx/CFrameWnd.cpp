#include "afx/CFrameWnd.h"

#include "afx/AfxRes.h"
#include "afx/CCeCommandBar.h"
#include "afx/CCeDocList.h"
#include "afx/CDocument.h"
#include "afx/CMenuPopup.h"
#include "afx/CView.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDResource = nIDResource;
    if (const AFX_ACCEL_TABLE* table = AfxFindAccelerators(nIDResource)) m_accelerators = table->entries;
    CRect rect;
    if (CWinApp* app = AfxGetApp()) {
        int height = 0, width = 0;
        app->GetScreenSize(height, width);
        rect = CRect(0, 0, width, height);
    }
    return Create(nullptr, nullptr, dwDefaultStyle, rect, pParentWnd, 0, pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_VISIBLE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }
void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

void CFrameWnd::OnDocListNotify(NMHDR* pNotifyStruct, LRESULT*) {
    if (pNotifyStruct && pNotifyStruct->hwndFrom) pNotifyStruct->hwndFrom->MoveWindow(GetLayout().rcBody);
    RecalcLayout();
}

void CFrameWnd::SetActiveView(CView* pView) {
    // The pointer must change before the layout runs, since RecalcLayout reads it to choose
    // between the view and the document list. Null means that no document is open.
    m_pActiveView = pView;
    RecalcLayout();
}

CWindowSystem::CFrameLayout CFrameWnd::GetLayout() const {
    const CWinApp* app = AfxGetApp();
    return app ? app->LayoutFrame(m_rect) : CWindowSystem::WholeFrame(m_rect);
}

CRect CFrameWnd::GetClientRect() const { return GetLayout().rcClient; }

CCeCommandBar* CFrameWnd::GetVisibleCommandBar() const {
    for (CWnd* child : m_children) {
        if (auto* docList = dynamic_cast<CCeDocList*>(child); docList && docList->IsWindowVisible())
            return docList->GetCommandBar();
    }
    return dynamic_cast<CCeCommandBar*>(GetDlgItem(AFX_IDW_TOOLBAR));
}

void CFrameWnd::RecalcLayout() {
    const CWindowSystem::CFrameLayout layout = GetLayout();
    CCeDocList* docList = nullptr;
    for (CWnd* child : m_children) {
        if (child == m_pActiveView) child->MoveWindow(layout.rcClient);
        if (auto* d = dynamic_cast<CCeDocList*>(child)) docList = d;
    }
    const bool listShown = docList && (docList->GetStyle() & WS_VISIBLE) && !m_pActiveView;
    if (docList) {
        docList->ShowWindow(listShown);
        docList->MoveWindow(layout.rcBody);
    }
    if (CWnd* bar = GetDlgItem(AFX_IDW_TOOLBAR)) {
        bar->ShowWindow(!listShown);
        bar->MoveWindow(layout.rcBar);
    }
}

// The route of a command: the active view (which passes it to its document), the frame, the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode);
}

BOOL CFrameWnd::TranslateAccelerator(const CEvent& e) {
    if (e.type != CEvent::key || !(e.nMods & MOD_CONTROL) || e.nKey >= AfxKey::Base) return FALSE;
    int key = e.nKey;
    // Letters match in either case: 'a' (97) becomes 'A' (65), so the table's letters have to be
    // capitals.
    if (key >= 'a' && key <= 'z') key -= 32;
    for (const ACCEL& a : m_accelerators) {
        const bool wantsShift = (a.fVirt & FSHIFT) != 0, wantsAlt = (a.fVirt & FALT) != 0;
        // Shift and Alt must match exactly: Ctrl+Shift+S does not set off an entry for Ctrl+S.
        if ((a.fVirt & FCONTROL) && a.key == key && wantsShift == ((e.nMods & MOD_SHIFT) != 0) &&
            wantsAlt == ((e.nMods & MOD_ALT) != 0)) {
            SendMessage(WM_COMMAND, a.cmd);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CFrameWnd::TranslateTerminalKey(const CEvent& e) {
    // Climbs from the focused window towards the frame, so a binding for an inner window wins over
    // one for its parent. Classes are compared by pointer, so a binding for a base class does not
    // reach a derived class with a runtime class of its own.
    for (CWnd* w = GetFocus(); w && w != this; w = w->GetParent()) {
        const CRuntimeClass* pClass = w->GetRuntimeClass();
        for (const AFX_KEY_BINDING& k : AfxGetResources().keys) {
            if (k.nKey == e.nKey && k.nMods == e.nMods && pClass == k.pWindowClass) {
                SendMessage(WM_COMMAND, k.nCmd);
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CFrameWnd::SetMessageText(const CString& strMessage) {
    if (CCeCommandBar* bar = GetVisibleCommandBar()) bar->SetMessageText(strMessage);
}

void CFrameWnd::DispatchEvent(const CEvent& e) {
    if (e.type == CEvent::key) {
        for (CWnd* child : m_children) {
            if (auto* docList = dynamic_cast<CCeDocList*>(child)) docList->GetCommandBar()->ClearMessage();
            if (auto* bar = dynamic_cast<CCeCommandBar*>(child)) bar->ClearMessage();
        }
        if (TranslateAccelerator(e) || TranslateTerminalKey(e)) return;
        CCeCommandBar* bar = GetVisibleCommandBar();
        if (bar && CCeCommandBar::IsMenuKey(e)) {
            bar->OpenFirstMenu();
            return;
        }
        if (bar && (e.nMods & MOD_ALT) && e.nKey < AfxKey::Base && bar->PressButtonByLetter(static_cast<char32_t>(e.nKey)))
            return;
    }
    CWnd::DispatchEvent(e);
}

BOOL CFrameWnd::OnKey(const CEvent& e) {
    const CWinApp* app = AfxGetApp();
    const CWindowSystem* system = app ? app->GetWindowSystem() : nullptr;
    if (e.nKey == AfxKey::Escape && e.nMods == 0 && m_pActiveView && (!system || system->EscapeClosesDocument())) {
        CloseActiveDocument();
        return TRUE;
    }
    // On the document list no document is open, so nothing can be lost: q quits at once.
    if (e.nKey == 'q' && e.nMods == 0 && !m_pActiveView) {
        SendMessage(WM_COMMAND, ID_APP_EXIT);
        return TRUE;
    }
    return FALSE;
}

// Ctrl+C ends many terminal programs. Where nothing takes it as Copy, it says how this one ends.
void CFrameWnd::OnEditCopy() {
    const CString strKey = CMenuPopup::GetItemKey(ID_APP_EXIT);
    if (!strKey.IsEmpty()) SetMessageText(u"Press " + strKey + u" to quit");
}

void CFrameWnd::CloseActiveDocument() {
    CWinApp* app = AfxGetApp();
    if (app) app->OnFileOpen();
}

CString CFrameWnd::GetTitleText() const {
    if (m_pActiveView && m_pActiveView->GetDocument()) return m_pActiveView->GetDocument()->GetTitle();
    return m_strText;
}

BOOL CFrameWnd::IsDocumentChanged() const { return m_pActiveView && m_pActiveView->HasUnsavedChanges(); }

void AfxSetMessageText(const CString& strMessage) {
    CWinApp* app = AfxGetApp();
    // The cast gives null both for a missing main window and for one that is no frame; the message
    // is then dropped.
    if (auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr) frame->SetMessageText(strMessage);
}

std::unique_ptr<CWndPeer> CFrameWnd::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
