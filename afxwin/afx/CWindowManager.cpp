/*
 * Tracks windows by pointers it does not own, so OnWindowGone must run before one is freed.
 */
#include "afx/CWindowManager.h"

#include <algorithm>

#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"

void CWindowManager::GetSize(int& nRows, int& nCols) const {
    nRows = nCols = 0;
    if (m_pSystem) m_pSystem->GetSize(nRows, nCols);
}

// Removes the window wherever it stands; a second call for it changes nothing.
void CWindowManager::PopModal(CWnd* pWnd) { m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), pWnd), m_modal.end()); }

void CWindowManager::OnWindowGone(CWnd* pWnd) {
    m_live.erase(pWnd);
    PopModal(pWnd);
    if (m_pFocusWnd == pWnd) m_pFocusWnd = nullptr;
}

CWindowManager* AfxGetWindowManager() {
    CWinApp* app = AfxGetApp();
    return app ? &app->GetWindowManager() : nullptr;
}
