// What the window layer keeps of its windows, whatever system shows them: the focus, the modal
// windows in the order they opened, the windows that exist, and the system they show on.
#pragma once

#include <unordered_set>
#include <vector>

class CWnd;
class CWindowSystem;

class CWindowManager {
public:
    void SetWindowSystem(CWindowSystem* pSystem) { m_pSystem = pSystem; }
    CWindowSystem* GetWindowSystem() const { return m_pSystem; }
    // The size the windows are laid out in; 0 by 0 without a system.
    void GetSize(int& nRows, int& nCols) const;

    CWnd* GetFocus() const { return m_pFocusWnd; }
    void SetFocus(CWnd* pWnd) { m_pFocusWnd = pWnd; }

    void PushModal(CWnd* pWnd) { m_modal.push_back(pWnd); }
    void PopModal(CWnd* pWnd);
    const std::vector<CWnd*>& GetModal() const { return m_modal; }

    void OnWindowCreated(CWnd* pWnd) { m_live.insert(pWnd); }
    void OnWindowGone(CWnd* pWnd);
    bool IsLiveWindow(CWnd* pWnd) const { return m_live.count(pWnd) != 0; }

private:
    CWindowSystem* m_pSystem = nullptr;
    CWnd* m_pFocusWnd = nullptr;
    std::vector<CWnd*> m_modal;
    std::unordered_set<CWnd*> m_live;
};

// The window manager of the running application, or nullptr when there is none.
CWindowManager* AfxGetWindowManager();
