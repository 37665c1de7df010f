// The command bar on the terminal: its buttons, then the keys or the message at the right.
#pragma once

#include <vector>

#include "afx/CString.h"
#include "afx/CTerminalPeer.h"

class CCeCommandBar;

class CTerminalCommandBarPeer : public CTerminalPeer {
public:
    explicit CTerminalCommandBarPeer(CCeCommandBar& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on a button presses it, on a key hint runs the hint, as a function-key bar does.
    BOOL OnMouse(const CEvent& e) override;
    // The cells of button nIndex: a label in a blank column each side, one column between buttons,
    // from the bar's left edge; empty past the last button.
    CRect GetButtonRect(int nIndex) const;

private:
    // The columns the buttons take from the left, and the room left for the hints or the message.
    int ButtonsRight() const;
    int RightRoom() const;
    CString RightText(int nRoom) const;
    std::vector<int> ShownHints(int nRoom) const;

    CCeCommandBar& m_wnd;
};
