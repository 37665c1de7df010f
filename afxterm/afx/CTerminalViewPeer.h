// A view on the terminal: the view draws itself through OnDraw, on a device context of its rectangle.
#pragma once

#include "afx/CTerminalPeer.h"

class CView;

class CTerminalViewPeer : public CTerminalPeer {
public:
    explicit CTerminalViewPeer(CView& wnd) : m_wnd(wnd) {}
    void Paint(CScreen& screen) override;

private:
    CView& m_wnd;
};
