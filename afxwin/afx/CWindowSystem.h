// What the windows take from the system that shows them: its size, its events, and the showing of
// the windows as they stand. The terminal is one such system; the window layer knows it only here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/CEvent.h"
#include "afx/CString.h"
#include "afx/CWndPeer.h"

class CButton;
class CCeCommandBar;
class CCeDocList;
class CDialog;
class CEdit;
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

    // The size the windows are laid out in, in cells.
    virtual void GetSize(int& nRows, int& nCols) const = 0;
    // Blocks until there is an event; a change of size is taken in before it is returned. Once
    // input has ended: CEvent::close, again and again.
    virtual CEvent NextEvent() = 0;
    // TRUE when an event is already there, so that NextEvent would not wait.
    virtual bool HasEvent() = 0;
    // Shows pMainWnd and over it the modal windows, in the order they opened. Below nMinRows by
    // nMinCols a notice that names the application asks for more room instead.
    virtual void Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal, const CString& strAppName, int nMinRows,
                        int nMinCols) = 0;
    // The peer of each kind of window; nullptr where the window shows nothing of its own.
    virtual std::unique_ptr<CWndPeer> CreatePeer(CWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CButton&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CCeCommandBar&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CCeDocList&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CDialog&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CEdit&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CFrameWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CKeyHelpWnd&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CListCtrl&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CMenuPopup&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CStatic&) { return nullptr; }
    virtual std::unique_ptr<CWndPeer> CreatePeer(CView&) { return nullptr; }
    // While a list closes, what shows behind the close prompt stays as it was.
    virtual void FreezeBackdrop() {}
    virtual void ThawBackdrop() {}
};
