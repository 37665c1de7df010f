// A device context: where a view draws, the view's rectangle.
#pragma once

#include "afx/CRect.h"

class CDC {
public:
    explicit CDC(const CRect& rect) : m_rect(rect) {}
    const CRect& GetRect() const { return m_rect; }

private:
    CRect m_rect;
};
