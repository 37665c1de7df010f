/*
 * Looks up resources by ID in the tables of the current module. The searches are linear and stop
 * at the first match, so of two entries with the same ID the earlier wins; the entries found lie
 * in the program's own tables and are not copies.
 */
#include "afx/AfxResources.h"

HINSTANCE AfxGetInstanceHandle() { return nullptr; }

const char16_t* AfxFindString(UINT nID) {
    for (const AFX_STRING_ENTRY& s : AfxGetResources().strings)
        if (s.nID == nID) return s.lpszText;
    return nullptr;
}

const char16_t* AfxFindString(UINT nID, const char16_t* lpszDefault) {
    const char16_t* text = AfxFindString(nID);
    // An entry whose text is null falls back as well; an empty text does not.
    return text ? text : lpszDefault;
}

int LoadString(HINSTANCE, UINT nID, char16_t* lpBuffer, int nBufferMax) {
    if (!lpBuffer || nBufferMax <= 0) return 0;
    const char16_t* text = AfxFindString(nID);
    int n = 0;
    if (text)
        for (; text[n] && n < nBufferMax - 1; ++n) lpBuffer[n] = text[n];
    // With nBufferMax 4, "Hello" is stored as "Hel" and 3 is returned; a missing string leaves an
    // empty one.
    lpBuffer[n] = 0;
    return n;
}

const AFX_MENU* AfxFindMenu(UINT nID) {
    for (const AFX_MENU& m : AfxGetResources().menus)
        if (m.nID == nID) return &m;
    return nullptr;
}

const AFX_RCDATA* AfxFindRcData(UINT nID) {
    for (const AFX_RCDATA& r : AfxGetResources().rcdata)
        if (r.nID == nID) return &r;
    return nullptr;
}

const AFX_ACCEL_TABLE* AfxFindAccelerators(UINT nID) {
    for (const AFX_ACCEL_TABLE& a : AfxGetResources().accelerators)
        if (a.nID == nID) return &a;
    return nullptr;
}

const AFX_DLGTEMPLATE* AfxFindDialog(UINT nID) {
    for (const AFX_DLGTEMPLATE& d : AfxGetResources().dialogs)
        if (d.nID == nID) return &d;
    return nullptr;
}
