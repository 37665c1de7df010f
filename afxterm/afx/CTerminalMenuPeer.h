// A pop-up menu on the terminal: a framed column of items, the chosen one lit, each with its key.
#pragma once

#include "afx/CTerminalPeer.h"

class CMenuPopup;
class CTerminalWindowSystem;

class CTerminalMenuPeer : public CTerminalPeer {
public:
    CTerminalMenuPeer(const CTerminalWindowSystem& system, CMenuPopup& wnd) : m_system(system), m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on an item's row chooses it; a press outside the menu closes it.
    BOOL OnMouse(const CEvent& e) override;
    // Its bottom edge on the row above its button, its left edge the button's, left of it only as
    // far as the screen needs; as wide as its widest item with its key, and a row for each item.
    BOOL PlaceWindow(CRect& rect) override;

private:
    const CTerminalWindowSystem& m_system;
    CMenuPopup& m_wnd;
};
