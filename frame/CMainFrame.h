// The main window: its command bar with the Tools, List and Profile menus, and the tooltip texts
// it hands to that bar, to the document list's and to the title bar's [ok].
#pragma once

#include "afx/CCeCommandBar.h"
#include "afx/CFrameWnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDocListNotify(NMHDR* pNotifyStruct, LRESULT* result);
    void OnDestroy();
    static char16_t* LoadToolTipString(UINT nID);

    CCeCommandBar m_wndCommandBar;
    BOOL m_bCommandBarFlag;
    char16_t* m_pszToolTips[8];

    DECLARE_MESSAGE_MAP()
};
