// A list control on the terminal: its header, the rows in view with the selection and the focus, and the lines under them.
#pragma once

#include "afx/CTerminalPeer.h"

class CListCtrl;

class CTerminalListCtrlPeer : public CTerminalPeer {
public:
    explicit CTerminalListCtrlPeer(CListCtrl& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on the titles clicks the column under it, on a row the row; the wheel scrolls.
    BOOL OnMouse(const CEvent& e) override;

private:
    CListCtrl& m_wnd;
};
