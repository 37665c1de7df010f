// What the window system gives a window: the part of it that the system shows. The window keeps
// its state, its API and its handling of events; its peer reads that state to show it.
#pragma once

#include "afx/AfxTypes.h"
#include "afx/CRect.h"

struct CEvent;

class CWndPeer {
public:
    CWndPeer() = default;
    CWndPeer(const CWndPeer&) = delete;
    CWndPeer& operator=(const CWndPeer&) = delete;
    virtual ~CWndPeer() = default;
    // A pointer event of this system at the window's place: the peer, which knows where it drew
    // what, calls the window's operation (choose item i, press button i, click row i); FALSE lets
    // the event go on to the parent.
    virtual BOOL OnMouse(const CEvent&) { return FALSE; }
    // Where the system places a window that stands by another (a menu by its button), in the
    // system's units; FALSE where the window keeps the rectangle it has.
    virtual BOOL PlaceWindow(CRect&) { return FALSE; }
};
