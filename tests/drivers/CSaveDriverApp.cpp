/*
 * Counts each message box, then lets the base class handle it.
 */
#include "tests/drivers/CSaveDriverApp.h"

int CSaveDriverApp::DoMessageBox(const CString& text, UINT nType, UINT nIDPrompt) {
    ++m_nMessages;
    return CTallivexApp::DoMessageBox(text, nType, nIDPrompt);
}
