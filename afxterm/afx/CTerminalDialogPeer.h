// A dialog's box on the terminal: its caption row, the caption's [ok], and its border.
#pragma once

#include "afx/CTerminalPeer.h"

class CDialog;

class CTerminalDialogPeer : public CTerminalPeer {
public:
    explicit CTerminalDialogPeer(CDialog& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;
    // A press on the caption's [ok] is the caption's OK.
    BOOL OnMouse(const CEvent& e) override;

private:
    CDialog& m_wnd;
};
