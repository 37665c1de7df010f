#include "frame/CMainFrame.h"

#include "afx/AfxResources.h"
#include "afx/CCeDocList.h"
#include "res/Resource.h"
#include "res/Resources.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_NOTIFY(NM_DOCLIST_SHOWN, AFX_IDW_DOCLIST, OnDocListNotify)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_bCommandBarFlag(FALSE) {
    // Null marks an empty slot, so OnDestroy can walk the whole array although OnCreate leaves
    // slots 6 and 7 unfilled.
    for (char16_t*& slot : m_pszToolTips) slot = nullptr;
}

// The tooltip strings were freed when the window went.
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_bCommandBarFlag = FALSE;
    m_pszToolTips[0] = LoadToolTipString(IDS_TIP_NEW);
    m_pszToolTips[1] = LoadToolTipString(IDS_TIP_FILE);
    m_pszToolTips[2] = LoadToolTipString(IDS_TIP_HELP);
    m_pszToolTips[3] = LoadToolTipString(IDS_TIP_CUT);
    m_pszToolTips[4] = LoadToolTipString(IDS_TIP_COPY);
    m_pszToolTips[5] = LoadToolTipString(IDS_TIP_PASTE);
    if (!m_wndCommandBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR)) return -1;
    if (!m_wndCommandBar.InsertMenuBar(IDR_MAINFRAME, 0xFFFF)) return -1;
    if (!m_wndCommandBar.AddAdornments(0)) return -1;
    if (!m_wndCommandBar.SendMessage(TB_SETTOOLTIPS, 7, reinterpret_cast<LPARAM>(m_pszToolTips))) return -1;
    m_wndCommandBar.SetBarStyle(m_wndCommandBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
    m_wndCommandBar.SetKeyHints(ListScreenKeyHints());
    SetOkToolTip(AfxFindString(IDS_TIP_OK, u""));
    return 0;
}

void CMainFrame::OnDocListNotify(NMHDR* pNotifyStruct, LRESULT* result) {
    auto* pDocList = static_cast<CCeDocList*>(CWnd::FromHandle(pNotifyStruct->hwndFrom));
    CCeCommandBar* pCommandBar = pDocList->GetCommandBar();
    pCommandBar->InsertMenuBar(IDM_DOCLIST, 0xFFFF);
    pCommandBar->SendMessage(TB_SETTOOLTIPS, 1, reinterpret_cast<LPARAM>(m_pszToolTips));
    pCommandBar->SetKeyHints(DocListKeyHints());
    CFrameWnd::OnDocListNotify(pNotifyStruct, result);
}

void CMainFrame::OnDestroy() {
    for (char16_t*& slot : m_pszToolTips) {
        if (slot) {
            delete[] slot;
            slot = nullptr;
        }
    }
    CFrameWnd::OnDestroy();
}

char16_t* CMainFrame::LoadToolTipString(UINT nID) {
    char16_t buffer[256];
    LoadString(AfxGetInstanceHandle(), nID, buffer, 255);
    size_t n = 0;
    while (buffer[n]) ++n;
    // Room for the terminator too: a text of 3 units takes an array of 4. The caller owns it and
    // frees it with delete[], as OnDestroy does.
    auto* text = new char16_t[n + 1];
    for (size_t i = 0; i <= n; ++i) text[i] = buffer[i];
    return text;
}
