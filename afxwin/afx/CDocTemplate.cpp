/*
 * Reads a template's texts: numbered fields of a resource string, and the default extension found
 * in its file filter.
 */
#include "afx/CDocTemplate.h"

#include "afx/AfxResources.h"

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    const char16_t* text = AfxFindString(m_nIDResource);
    // A missing string or too few line feeds gives FALSE with rString empty; a field that is there
    // but empty gives TRUE.
    if (!text) return FALSE;
    const CString all(text);
    int start = 0;
    for (int i = 0; i < index; ++i) {
        start = all.Find(u'\n', start);
        if (start < 0) return FALSE;
        ++start;
    }
    const int end = all.Find(u'\n', start);
    rString = all.Mid(start, end < 0 ? -1 : end - start);
    return TRUE;
}

CString CDocTemplate::GetDefaultExtension() const {
    const CString filter = GetFilter();
    const int bar = filter.Find(u'|');
    if (bar < 0) return CString();
    const int end = filter.Find(u'|', bar + 1);
    CString pattern = filter.Mid(bar + 1, end < 0 ? -1 : end - bar - 1);
    const int semicolon = pattern.Find(u';');
    if (semicolon >= 0) pattern = pattern.Left(semicolon);
    // "Text|*.tx;*.txt|" gives "*.tx" here and ".tx" as the result, while "*.*" names no extension
    // and gives an empty string.
    if (pattern.Left(2) != CString(u"*.") || pattern == CString(u"*.*")) return CString();
    return pattern.Mid(1);
}
