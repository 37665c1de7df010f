// Columns that a text takes on the screen, once cleaned for display.
#pragma once

#include "afx/CDisplayText.h"
#include "afx/CString.h"

inline int AfxTextWidth(std::u16string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size();) width += CDisplayText::Width(CDisplayText::NextClean(text, i));
    return width;
}
inline int AfxTextWidth(const CString& text) { return AfxTextWidth(text.View()); }
