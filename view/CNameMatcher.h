// Whether an item's name contains a text, with case and accents ignored as far as the Unicode
// data allows: both are folded by AfxFoldText.
#pragma once

#include <string>

#include "afx/CString.h"

class CNameMatcher {
public:
    explicit CNameMatcher(const CString& strText);

    BOOL IsEmpty() const { return m_strFolded.empty(); }
    BOOL Matches(const CString& strName) const;

private:
    std::string m_strFolded;
};
