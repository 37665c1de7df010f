/*
 * Keeps the application constructed last in one static pointer for AfxGetApp; its default message
 * box writes a line to standard error.
 */
#include "afx/CWinApp.h"

#include <cstdio>

namespace {
CWinApp*& CurrentApp() {
    static CWinApp* app = nullptr;
    return app;
}
}  // namespace

CWinApp::CWinApp(const char16_t* pszAppName) : m_pszAppName(pszAppName ? pszAppName : u"Tallivex") {
    CurrentApp() = this;
}

CWinApp::~CWinApp() {
    // An older object destroyed late must not unregister a newer one.
    if (CurrentApp() == this) CurrentApp() = nullptr;
}

CWinApp* AfxGetApp() { return CurrentApp(); }

int CWinApp::DoMessageBox(const CString& text, UINT nType, UINT) {
    std::string line = m_pszAppName.ToUtf8() + ": ";
    for (char c : text.ToUtf8()) line += (c == '\r' || c == '\n') ? ' ' : c;
    std::fprintf(stderr, "%s\n", line.c_str());
    // No one is asked: a Yes/No question gets No, the rest OK.
    return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}
