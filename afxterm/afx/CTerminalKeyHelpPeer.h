// The key screen on the terminal: a framed table of keys, scrolled, with its footer.
#pragma once

#include "afx/CTerminalPeer.h"

class CKeyHelpWnd;

class CTerminalKeyHelpPeer : public CTerminalPeer {
public:
    explicit CTerminalKeyHelpPeer(CKeyHelpWnd& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;

private:
    CKeyHelpWnd& m_wnd;
};
