// Text folded for comparing as people read it: case-folded, decomposed and stripped of its
// combining marks, so that "Álvarez" and "alvarez" fold alike. Find and the document list's order
// and filter use it.
#pragma once

#include <string>

#include "afx/CString.h"

// The folded UTF-8 form; text that is not valid Unicode comes back as its UTF-8, unfolded.
std::string AfxFoldText(const CString& strText);
