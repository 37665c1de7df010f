// The key screen on the terminal: a framed table of keys, scrolled, with its footer.
#pragma once

#include "afx/CTerminalPeer.h"

class CKeyHelpWnd;
class CTerminalWindowSystem;

class CTerminalKeyHelpPeer : public CTerminalPeer {
public:
    CTerminalKeyHelpPeer(CTerminalWindowSystem& system, CKeyHelpWnd& wnd) : m_system(system), m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // Centred, as wide as the widest line and the terminal allow, two rows short of its height.
    BOOL PlaceWindow(CRect& rect) override;

private:
    CTerminalWindowSystem& m_system;
    CKeyHelpWnd& m_wnd;
};
