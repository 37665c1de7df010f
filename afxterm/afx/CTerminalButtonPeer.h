// A push button on the terminal (its caption in brackets, or angle brackets for the default one),
// or a group box's frame.
#pragma once

#include "afx/CTerminalPeer.h"

class CButton;

class CTerminalButtonPeer : public CTerminalPeer {
public:
    explicit CTerminalButtonPeer(CButton& button) : m_button(button) {}
    void Paint(CScreen& screen) override;

private:
    CButton& m_button;
};
