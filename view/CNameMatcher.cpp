#include "view/CNameMatcher.h"

#include "afx/AfxFold.h"

CNameMatcher::CNameMatcher(const CString& strText) : m_strFolded(AfxFoldText(strText)) {}

BOOL CNameMatcher::Matches(const CString& strName) const {
    return AfxFoldText(strName).find(m_strFolded) != std::string::npos;
}
