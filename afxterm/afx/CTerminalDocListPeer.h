// The document list on the terminal: the filter or stop line, and what shows while it reads or when it is empty.
#pragma once

#include "afx/CTerminalPeer.h"

class CCeDocList;

class CTerminalDocListPeer : public CTerminalPeer {
public:
    explicit CTerminalDocListPeer(CCeDocList& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;

private:
    CCeDocList& m_wnd;
};
