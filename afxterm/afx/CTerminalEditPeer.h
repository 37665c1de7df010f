// An edit field on the terminal: its text scrolled to the caret, the selection, the caret.
#pragma once

#include "afx/CTerminalPeer.h"

class CEdit;

class CTerminalEditPeer : public CTerminalPeer {
public:
    explicit CTerminalEditPeer(CEdit& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;

private:
    CEdit& m_wnd;
};
