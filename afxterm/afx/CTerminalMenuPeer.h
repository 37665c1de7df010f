// A pop-up menu on the terminal: a framed column of items, the chosen one lit, each with its key.
#pragma once

#include "afx/CTerminalPeer.h"

class CMenuPopup;

class CTerminalMenuPeer : public CTerminalPeer {
public:
    explicit CTerminalMenuPeer(CMenuPopup& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on an item's row chooses it; a press outside the menu closes it.
    BOOL OnMouse(const CEvent& e) override;

private:
    CMenuPopup& m_wnd;
};
