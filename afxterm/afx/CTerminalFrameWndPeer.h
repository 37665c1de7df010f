// A frame's title bar on the terminal: the title, and [ok] while a document is open.
#pragma once

#include "afx/CTerminalPeer.h"

class CFrameWnd;

class CTerminalFrameWndPeer : public CTerminalPeer {
public:
    explicit CTerminalFrameWndPeer(CFrameWnd& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on [ok] closes the open document.
    BOOL OnMouse(const CEvent& e) override;

private:
    CFrameWnd& m_wnd;
};
