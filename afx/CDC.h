// A device context: where a window draws, here the in-memory screen and the window's rectangle.
#pragma once

#include "afx/CRect.h"
#include "afx/CScreen.h"

class CDC {
public:
    CDC(CScreen& screen, const CRect& rect) : m_screen(screen), m_rect(rect) {}
    CScreen& GetScreen() const { return m_screen; }
    const CRect& GetRect() const { return m_rect; }

private:
    CScreen& m_screen;
    CRect m_rect;
};
