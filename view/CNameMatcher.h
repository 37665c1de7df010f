// Whether an item's name contains a text, with case and accents ignored as far as the Unicode
// data allows: both are case-folded, decomposed, and stripped of their combining marks.
#pragma once

#include <string>

#include "afx/CString.h"

class CNameMatcher {
public:
    explicit CNameMatcher(const CString& strText);

    BOOL IsEmpty() const { return m_strFolded.empty(); }
    BOOL Matches(const CString& strName) const;

    // The folded UTF-8 form that the comparison uses.
    static std::string Fold(const CString& strText);

private:
    std::string m_strFolded;
};
