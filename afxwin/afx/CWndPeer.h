// What the window system gives a window: the part of it that the system shows. The window keeps
// its state, its API and its handling of events; its peer reads that state to show it.
#pragma once

class CWndPeer {
public:
    CWndPeer() = default;
    CWndPeer(const CWndPeer&) = delete;
    CWndPeer& operator=(const CWndPeer&) = delete;
    virtual ~CWndPeer() = default;
};
