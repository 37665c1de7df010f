// The framework's window: a rectangle of the screen with a parent, children, a style and a text,
// that takes messages through its message map and events from the front end.
#pragma once

#include <memory>
#include <vector>

#include "afx/CCmdTarget.h"
#include "afx/CEvent.h"
#include "afx/CRect.h"
#include "afx/CString.h"
#include "afx/CWndPeer.h"

struct CCreateContext;
class CWindowSystem;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    virtual BOOL Create(const char16_t* lpszClassName, const char16_t* lpszWindowName, DWORD dwStyle,
                        const CRect& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Sends WM_DESTROY to the window and then to its children, and takes it off the screen.
    virtual BOOL DestroyWindow();

    BOOL IsWindow() const { return m_hWnd != nullptr; }
    CWnd* GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(CWnd* hWnd) { return hWnd; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message map first; what no entry takes goes to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSetFocus(CWnd* pOldWnd);

    // Input from the window system.
    virtual BOOL OnKey(const CEvent& e);             // a key for the focused window; FALSE passes it to the parent
    virtual BOOL OnMouse(const CEvent& e);           // a mouse event inside the window; by default its peer's
    virtual BOOL OnPaste(const CString& text);
    virtual void RecalcLayout() {}                   // after the window's rectangle changed
    virtual BOOL CanTakeFocus() const { return FALSE; }
    // A window that takes typed characters as text: there ? is typed, not a request for the keys.
    virtual BOOL TakesTypedText() const { return FALSE; }
    // The name under which the key table lists this window's keys ("Menus", "Dialogs" ...), or
    // nullptr when its parent's screen is its own.
    virtual const char16_t* GetKeyScreen() const { return nullptr; }
    // A window that only frames others (a group box) lets the mouse through to what lies under it.
    virtual BOOL IsMouseTransparent() const { return FALSE; }
    CWnd* ChildFromPoint(int row, int col);          // the deepest visible descendant at the cell, or this
    // The part of the window that the window system shows, made by it the first time it is asked
    // for; nullptr without a window system, or where the system shows nothing of this window's own.
    CWndPeer* GetPeer();

    void MoveWindow(const CRect& rect);
    const CRect& GetWindowRect() const { return m_rect; }
    CWnd* GetParent() const { return m_pParent; }
    CWnd* GetDlgItem(UINT nID) const;
    UINT GetDlgCtrlID() const { return m_nID; }
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    virtual void SetWindowText(const CString& text) { m_strText = text; }
    const CString& GetWindowText() const { return m_strText; }
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    void ModifyStyle(DWORD dwRemove, DWORD dwAdd) { m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd; }
    BOOL ShowWindow(BOOL bShow);
    BOOL IsWindowVisible() const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The screen changed size while this modal window shows: it takes its place again, the middle.
    virtual void OnScreenResized() { CenterWindow(); }

    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsChild(const CWnd* pWnd) const;  // pWnd is this window or one of its descendants

    // Modal runs: the one loop that pulls every event from the front end and hands it to this window.
    // Whoever starts a modal run keeps the focus it found and gives it back with RestoreFocus.
    int RunModalLoop();
    static void RestoreFocus(CWnd* pWnd);
    virtual void EndModalLoop(int nResult);
    BOOL ContinueModal() const { return m_bInModal; }
    // How this window, at the top of the screen, takes an event: focus for keys, hit-testing for the mouse.
    virtual void DispatchEvent(const CEvent& e);

protected:
    // Called once the window exists and its WM_CREATE succeeded: a window makes its own children here.
    virtual void OnPostCreate() {}
    // Asks the window system for the peer of this kind of window.
    virtual std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system);

    CWnd* m_hWnd = nullptr;  // this window once created
    CWnd* m_pParent = nullptr;
    std::vector<CWnd*> m_children;
    CRect m_rect;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CString m_strText;
    BOOL m_bInModal = FALSE;
    int m_nModalResult = 0;

private:
    void Detach();
    std::unique_ptr<CWndPeer> m_pPeer;
    bool m_bPeerAsked = false;
    void ShiftChildren(int dx, int dy);
    UINT m_nCurrentMessage = 0;
    WPARAM m_wCurrentParam = 0;
    LPARAM m_lCurrentParam = 0;
};
