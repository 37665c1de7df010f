// What the windows take from the system that shows them: its size, its events, and the showing of
// the windows as they stand. The terminal is one such system; the window layer knows it only here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/CEvent.h"
#include "afx/CRect.h"
#include "afx/CString.h"
#include "afx/CTrash.h"
#include "afx/CWndPeer.h"

class CButton;
class CCeCommandBar;
class CCeDocList;
class CDialog;
class CEdit;
class CFileDialog;
class CFrameWnd;
class CKeyHelpWnd;
class CListCtrl;
class CMenuPopup;
class CStatic;
class CView;
class CWnd;

class CWindowSystem {
public:
    CWindowSystem() = default;
    CWindowSystem(const CWindowSystem&) = delete;
    CWindowSystem& operator=(const CWindowSystem&) = delete;
    virtual ~CWindowSystem() = default;

    // The size the windows are laid out in, in this system's units (the terminal's cells, the
    // desktop's device-independent pixels).
    virtual void GetSize(int& nRows, int& nCols) const = 0;
    // A dialog's dialog units in the units the windows are laid out in: the box of cx by cy units
    // (within its frame and caption; the result takes them in), and a control's rectangle from
    // the box's corner. A system that places dialogs by the units themselves keeps them as they are.
    virtual CRect MapDialogBox(int cx, int cy) const { return CRect(0, 0, cx, cy); }
    virtual CRect MapDialogItem(int x, int y, int cx, int cy) const { return CRect(x, y, x + cx, y + cy); }
    // A frame's parts within its rectangle, in this system's units: below the title the body (the
    // document list's, which brings its own bar), and within the body the client area (the active
    // view's) above the command bar at the bottom edge. A system that places the parts itself
    // keeps the defaults: all of the frame, and a bar of no height below it.
    struct CFrameLayout {
        CRect rcBody;
        CRect rcClient;
        CRect rcBar;
    };
    virtual CFrameLayout LayoutFrame(const CRect& frame) const { return WholeFrame(frame); }
    static CFrameLayout WholeFrame(const CRect& frame) {
        return {frame, frame, CRect(frame.left, frame.bottom, frame.right, frame.bottom)};
    }
    // A pane of rows above its own bar (the document list): the rows' part, with nStatusLines lines
    // kept between it and the bar, and the bar's. The defaults: all of the pane, a bar of no height.
    struct CPaneLayout {
        CRect rcRows;
        CRect rcBar;
    };
    virtual CPaneLayout LayoutPane(const CRect& pane, int /*nStatusLines*/) const { return WholePane(pane); }
    static CPaneLayout WholePane(const CRect& pane) { return {pane, CRect(pane.left, pane.bottom, pane.right, pane.bottom)}; }
    // Blocks until there is an event; a change of size is taken in before it is returned. Once
    // input has ended: CEvent::close, again and again.
    virtual CEvent NextEvent() = 0;
    // TRUE when an event is already there, so that NextEvent would not wait.
    virtual bool HasEvent() = 0;
    // Shows pMainWnd and over it the modal windows, in the order they opened.
    virtual void Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal) = 0;
    // The peer of each kind of window; nullptr where the window shows nothing of its own.
    virtual std::unique_ptr<CWndPeer> CreatePeer(CWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CButton&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CCeCommandBar&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CCeDocList&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CDialog&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CEdit&) { return nullptr; }
    // The system's own file dialog; without one (nullptr) the box shows as any dialog does.
    virtual std::unique_ptr<CWndPeer> CreatePeer(CFileDialog&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CFrameWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CKeyHelpWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CListCtrl&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CMenuPopup&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CStatic&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CView&) { return nullptr; }
    // Esc on the main window closes the open document: the terminal's way (and the handheld's);
    // a desktop window keeps it open, as desktop programs do.
    virtual bool EscapeClosesDocument() const { return true; }
    // While a document closes, what shows behind the close prompt stays as it was.
    virtual void FreezeBackdrop() {}
    virtual void ThawBackdrop() {}
    // Where a deleted document goes: the desktop's trash. The framework's own, unless the system
    // has one of its own.
    virtual CTrash& GetTrash() { return m_trash; }

private:
    CTrash m_trash;
};
