// The framework's frame window: a title, the active view (or the document list) in the client
// area, and a command bar at the bottom edge, placed where the window system lays them out. Commands from its menus and
// accelerators go to the active view, its document, the frame and the application, in that order.
#pragma once

#include <span>

#include "afx/AfxResources.h"
#include "afx/CWindowSystem.h"
#include "afx/CWnd.h"

class CView;
class CCeCommandBar;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    // Creates the window over the whole screen with the resources of nIDResource: its accelerators and title.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_VISIBLE, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    // The framework's own handling of the document list's notification: the list takes the client area.
    void OnDocListNotify(NMHDR* pNotifyStruct, LRESULT* result);

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView);
    // The active view's part of the frame, as the window system lays the frame out.
    CRect GetClientRect() const;
    void RecalcLayout() override;

    BOOL OnCmdMsg(UINT nID, int nCode) override;
    void DispatchEvent(const CEvent& e) override;
    BOOL OnKey(const CEvent& e) override;
    const char16_t* GetKeyScreen() const override { return m_pActiveView ? nullptr : u"Document list"; }

    // The bar at the bottom edge: the document list's while it shows, else the frame's own.
    CCeCommandBar* GetVisibleCommandBar() const;
    // Closes the open document ("[ok]" in the title bar, or Esc) and shows the document list.
    void CloseActiveDocument();
    // The tooltip of the title bar's [ok], where the window system shows one; the program gives it.
    void SetOkToolTip(const CString& strToolTip) { m_strOkToolTip = strToolTip; }
    const CString& GetOkToolTip() const { return m_strOkToolTip; }
    // A message in the command bar that shows, in place of its keys, until the next key.
    void SetMessageText(const CString& strMessage);
    // What the title bar shows: the open document's title, else the frame's text.
    CString GetTitleText() const;
    // The open document has changes not yet saved: the title bar marks it.
    BOOL IsDocumentChanged() const;
    // The resources the frame was loaded with (LoadFrame): its title, accelerators and icon.
    UINT GetResourceID() const { return m_nIDResource; }

    // Copy that no view takes: the command bar says how to quit.
    void OnEditCopy();

    DECLARE_MESSAGE_MAP()

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
    BOOL TranslateAccelerator(const CEvent& e);
    BOOL TranslateTerminalKey(const CEvent& e);
    CWindowSystem::CFrameLayout GetLayout() const;

    CView* m_pActiveView = nullptr;
    std::span<const ACCEL> m_accelerators;
    UINT m_nIDResource = 0;
    CString m_strOkToolTip;
};

// The main frame's SetMessageText, for code that has no frame at hand; nothing without a frame.
void AfxSetMessageText(const CString& strMessage);
