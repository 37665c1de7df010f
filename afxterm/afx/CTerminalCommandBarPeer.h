// The command bar on the terminal: its buttons, then the keys or the message at the right.
#pragma once

#include "afx/CTerminalPeer.h"

class CCeCommandBar;

class CTerminalCommandBarPeer : public CTerminalPeer {
public:
    explicit CTerminalCommandBarPeer(CCeCommandBar& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;

private:
    CCeCommandBar& m_wnd;
};
