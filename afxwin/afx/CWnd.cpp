#include "afx/CWnd.h"

#include <algorithm>
#include <new>

#include "afx/AfxWin.h"
#include "afx/CException.h"
#include "afx/CWinApp.h"
#include "afx/CWindowManager.h"
#include "afx/CWindowSystem.h"
#include "afx/CWndPeer.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() { Detach(); }

void CWnd::Detach() {
    if (m_pParent) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children are not deleted here; they lose their parent pointer, so their own later Detach
    // does not reach into this window.
    for (CWnd* child : m_children) child->m_pParent = nullptr;
    m_children.clear();
    m_pParent = nullptr;
    if (CWindowManager* windows = AfxGetWindowManager()) windows->OnWindowGone(this);
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(const char16_t* lpszClassName, const char16_t* lpszWindowName, DWORD dwStyle, const CRect& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    CREATESTRUCT cs;
    cs.style = dwStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd;
    cs.hMenu = nID;
    cs.lpCreateParams = pContext;
    // PreCreateWindow may change cs, so the fields below are read back from it; the rectangle
    // comes straight from the argument.
    if (!PreCreateWindow(cs)) return FALSE;
    m_hWnd = this;
    if (CWindowManager* windows = AfxGetWindowManager()) windows->OnWindowCreated(this);
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;
    m_strText = cs.lpszName ? CString(cs.lpszName) : CString();
    m_nID = cs.hMenu;
    m_pParent = cs.hwndParent;
    if (m_pParent) m_pParent->m_children.push_back(this);
    m_rect = rect;
    // The window is already linked and registered, so the handler can create children under it. An
    // answer of -1 takes it all down again, and WM_DESTROY is sent then too.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    OnPostCreate();
    RecalcLayout();
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    SendMessage(WM_DESTROY);
    // A copy, because each child's Detach erases it from m_children during the walk.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) child->DestroyWindow();
    // Makes a running RunModalLoop return IDCANCEL. That loop still reads members afterwards, so
    // the object must outlive it.
    if (m_bInModal) EndModalLoop(IDCANCEL);
    Detach();
    m_hWnd = nullptr;
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CWinApp* app = AfxGetApp(); app && app->PreSendMessage(this, message, wParam, lParam, &result)) return result;
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT savedMessage = m_nCurrentMessage;
    const WPARAM savedW = m_wCurrentParam;
    const LPARAM savedL = m_lCurrentParam;
    m_nCurrentMessage = message;
    m_wCurrentParam = wParam;
    m_lCurrentParam = lParam;
    // Handlers can send further messages to the same window. The destructor puts the outer message
    // back on every way out, exceptions included, so that Default still passes on the right one.
    struct Restore {
        CWnd* w;
        UINT m;
        WPARAM wp;
        LPARAM lp;
        ~Restore() {
            w->m_nCurrentMessage = m;
            w->m_wCurrentParam = wp;
            w->m_lCurrentParam = lp;
        }
    } restore{this, savedMessage, savedW, savedL};

    if (message == WM_COMMAND) {
        // The low 16 bits are the command ID and the next 16 the code: 0x00010064 gives ID 100,
        // code 1.
        if (OnCmdMsg(static_cast<UINT>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF))) return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, static_cast<UINT>(pNMHDR->code), pNMHDR->idFrom)) {
            LRESULT result = 0;
            (this->*e->pfn.vNMHDRpl)(pNMHDR, &result);
            return result;
        }
        return DefWindowProc(message, wParam, lParam);
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0)) {
        // The signature tells which form of pfn to call and how to unpack the parameters.
        switch (e->nSig) {
        case AfxSig_is:
            return (this->*e->pfn.is)(reinterpret_cast<LPCREATESTRUCT>(lParam));
        case AfxSig_vW:
            (this->*e->pfn.vW)(reinterpret_cast<CWnd*>(wParam));
            return 0;
        case AfxSig_vv:
            (this->*e->pfn.vv)();
            return 0;
        default:
            break;
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

LRESULT CWnd::Default() { return DefWindowProc(m_nCurrentMessage, m_wCurrentParam, m_lCurrentParam); }

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }

std::unique_ptr<CWndPeer> CWnd::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }

CWndPeer* CWnd::GetPeer() {
    // A null answer is remembered too, so CreatePeer is not asked again. Without a window system
    // nothing is recorded, and a later call tries anew.
    if (!m_bPeerAsked) {
        CWindowManager* windows = AfxGetWindowManager();
        CWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
        if (!system) return nullptr;
        m_bPeerAsked = true;
        m_pPeer = CreatePeer(*system);
    }
    return m_pPeer.get();
}

BOOL CWnd::OnKey(const CEvent&) { return FALSE; }
BOOL CWnd::OnMouse(const CEvent& e) {
    CWndPeer* peer = GetPeer();
    return peer && peer->OnMouse(e);
}
BOOL CWnd::OnPaste(const CString&) { return FALSE; }

CWnd* CWnd::ChildFromPoint(int row, int col) {
    // Later children lie on top, so the search runs backwards and descends into the first match.
    // This window's own rectangle is not tested; DispatchEvent does that beforehand.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CWnd* child = *it;
        if (child->m_hWnd && (child->m_dwStyle & WS_VISIBLE) && !child->IsMouseTransparent() &&
            child->m_rect.PtInRect(row, col))
            return child->ChildFromPoint(row, col);
    }
    return this;
}

void CWnd::MoveWindow(const CRect& rect) {
    const int dx = rect.left - m_rect.left, dy = rect.top - m_rect.top;
    m_rect = rect;
    // Children hold screen positions, so a move from left 2 to left 5 adds 3 to every descendant.
    // A change of size is left to RecalcLayout.
    if (dx || dy) ShiftChildren(dx, dy);
    RecalcLayout();
}

void CWnd::ShiftChildren(int dx, int dy) {
    for (CWnd* child : m_children) {
        child->m_rect = CRect(child->m_rect.left + dx, child->m_rect.top + dy, child->m_rect.right + dx, child->m_rect.bottom + dy);
        child->ShiftChildren(dx, dy);
    }
}

// Looks at direct children only; with duplicate IDs the earliest in the list wins.
CWnd* CWnd::GetDlgItem(UINT nID) const {
    for (CWnd* child : m_children)
        if (child->m_nID == nID) return child;
    return nullptr;
}

BOOL CWnd::ShowWindow(BOOL bShow) {
    const BOOL was = (m_dwStyle & WS_VISIBLE) != 0;
    ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    for (const CWnd* w = this; w; w = w->m_pParent)
        if (!w->m_hWnd || !(w->m_dwStyle & WS_VISIBLE)) return FALSE;
    return TRUE;
}

void CWnd::CenterWindow(CWnd*) {
    CWindowManager* windows = AfxGetWindowManager();
    if (!windows) return;
    int rows = 0, cols = 0;
    windows->GetSize(rows, cols);
    const int w = m_rect.Width(), h = m_rect.Height();
    // With 80 columns and a width of 30, left is 25; a window wider than the screen starts at 0.
    const int left = std::max(0, (cols - w) / 2);
    const int top = std::max(0, (rows - h) / 2);
    MoveWindow(CRect(left, top, left + w, top + h));
}

CWnd* CWnd::SetFocus() {
    CWindowManager* windows = AfxGetWindowManager();
    if (!windows) return nullptr;
    CWnd* old = windows->GetFocus();
    // Recorded before the message goes out, so a WM_SETFOCUS handler already sees the new focus.
    windows->SetFocus(this);
    if (old != this) SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
    return old;
}

CWnd* CWnd::GetFocus() {
    CWindowManager* windows = AfxGetWindowManager();
    return windows ? windows->GetFocus() : nullptr;
}

// A window counts as its own child, so events aimed at the top window itself pass this test.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    for (const CWnd* w = pWnd; w; w = w->m_pParent)
        if (w == this) return TRUE;
    return FALSE;
}

int CWnd::RunModalLoop() {
    CWinApp* app = AfxGetApp();
    if (!app || !app->GetWindowSystem()) return IDCANCEL;
    CWindowManager& windows = app->GetWindowManager();
    m_bInModal = TRUE;
    m_nModalResult = IDCANCEL;
    windows.PushModal(this);
    while (m_bInModal) {
        // Tested on every turn, so once the program quits, nested modal loops end one after
        // another with IDCANCEL.
        if (app->IsQuitting()) {
            EndModalLoop(IDCANCEL);
            break;
        }
        // The inner try reports a failed step and the loop goes on. The outer one also covers
        // drawing, fetching the event and the message box itself.
        try {
            app->UpdateScreen();
            const CEvent e = app->NextEvent();
            if (e.type != CEvent::key && e.type != CEvent::mouse && e.type != CEvent::paste && e.type != CEvent::work)
                continue;
            try {
                if (app->RunAction(this, e) || app->ShowKeyHelp(this, e)) continue;
                DispatchEvent(e);
            } catch (const CException& ex) {
                AfxMessageBox(ex.GetErrorMessage(), MB_ICONEXCLAMATION);
            }
        } catch (const std::bad_alloc&) {
            app->OnOutOfMemory();
        }
    }
    windows.PopModal(this);
    return m_nModalResult;
}

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_bInModal = FALSE;
}

void CWnd::DispatchEvent(const CEvent& e) {
    if (e.type == CEvent::mouse) {
        // A click outside is dropped, so a modal window keeps it from the windows beneath.
        if (!m_rect.PtInRect(e.nRow, e.nCol)) return;
        for (CWnd* w = ChildFromPoint(e.nRow, e.nCol); w; w = (w == this ? nullptr : w->m_pParent))
            if (w->OnMouse(e)) return;
        return;
    }
    CWnd* target = GetFocus();
    // Focus may still lie in a window outside this one; keys and pastes then start here.
    if (!target || !IsChild(target)) target = this;
    for (CWnd* w = target; w; w = (w == this ? nullptr : w->m_pParent)) {
        if (e.type == CEvent::key ? w->OnKey(e) : w->OnPaste(e.text)) return;
    }
}

void CWnd::RestoreFocus(CWnd* pWnd) {
    CWindowManager* windows = AfxGetWindowManager();
    // The saved pointer may outlast its window, so it is looked up among the live ones before use.
    if (pWnd && windows && windows->IsLiveWindow(pWnd)) pWnd->SetFocus();
}
