// Columns that a text takes on the screen, once cleaned for display.
#pragma once

#include "afx/CDisplayText.h"
#include "afx/CString.h"

inline int AfxTextWidth(std::u16string_view text) { return CDisplayText::Width(CDisplayText::Clean(text)); }
inline int AfxTextWidth(const CString& text) { return AfxTextWidth(text.View()); }
