// The terminal as the windows' system: the windows are painted into the in-memory screen, whose
// changed cells go to a front end (curses, or the headless one of the tests), which gives the events.
#pragma once

#include <vector>

#include "afx/CScreen.h"
#include "afx/CString.h"
#include "afx/CWindowSystem.h"

class CFrontEnd;
class CWinApp;

class CTerminalWindowSystem : public CWindowSystem {
public:
    explicit CTerminalWindowSystem(CFrontEnd& frontEnd);

    void GetSize(int& nRows, int& nCols) const override;
    CEvent NextEvent() override;
    bool HasEvent() override;
    void Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal) override;
    // Dialog units to cells: 3 units to a column, 8 to a row. A control up to 14 units high takes
    // the one row nearest its middle; a taller one runs from the row of its top to that of its
    // bottom. The box adds its border each side and its caption row.
    CRect MapDialogBox(int cx, int cy) const override;
    CRect MapDialogItem(int x, int y, int cx, int cy) const override;
    // The title on the frame's top row, the command bar on its bottom row, the client between.
    CFrameLayout LayoutFrame(const CRect& frame) const override;
    // The bar on the pane's bottom row, the status lines above it, the rows above them.
    CPaneLayout LayoutPane(const CRect& pane, int nStatusLines) const override;
    static CRect DialogUnitsToCells(int x, int y, int cx, int cy);
    static CRect DialogSizeToCells(int cx, int cy);
    // Smallest terminal on which every dialog fits; below it a notice asks for a larger one, and
    // the windows behind it take no input but the end.
    static constexpr int kMinRows = 18, kMinCols = 50;
    bool IsTooSmall() const { return m_screen.GetRows() < kMinRows || m_screen.GetCols() < kMinCols; }
    using CWindowSystem::CreatePeer;
    std::unique_ptr<CWndPeer> CreatePeer(CButton& button) override;
    std::unique_ptr<CWndPeer> CreatePeer(CStatic& control) override;
    std::unique_ptr<CWndPeer> CreatePeer(CView& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CCeDocList& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CListCtrl& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CCeCommandBar& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CMenuPopup& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CKeyHelpWnd& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CFrameWnd& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CDialog& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CEdit& wnd) override;
    void FreezeBackdrop() override;
    void ThawBackdrop() override { m_bBackdrop = false; }

    CFrontEnd& GetFrontEnd() const { return m_frontEnd; }
    const CScreen& GetScreen() const { return m_screen; }

private:
    // The window through its peer, then its visible children.
    void Paint(CWnd& wnd);

    CFrontEnd& m_frontEnd;
    CScreen m_screen;
    CScreen m_backdrop;
    bool m_bBackdrop = false;
};

// The framework's main routine on a terminal.
int AfxWinMain(CWinApp& app, CFrontEnd& frontEnd, std::vector<CString> args);
