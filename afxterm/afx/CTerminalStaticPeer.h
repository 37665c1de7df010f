// A static control on the terminal: a label, a bordered block of wrapped text, or the icon.
#pragma once

#include "afx/CTerminalPeer.h"

class CStatic;

class CTerminalStaticPeer : public CTerminalPeer {
public:
    explicit CTerminalStaticPeer(CStatic& control) : m_static(control) {}
    void Paint(CScreen& screen) override;

private:
    CStatic& m_static;
};
