// A window's peer on the terminal: it draws the window into the in-memory screen's cells.
#pragma once

#include "afx/CScreen.h"
#include "afx/CWndPeer.h"

class CTerminalPeer : public CWndPeer {
public:
    virtual void Paint(CScreen& screen) = 0;
};
