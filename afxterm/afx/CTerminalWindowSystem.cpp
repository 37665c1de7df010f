#include "afx/CTerminalWindowSystem.h"

#include <algorithm>
#include <string>

#include "afx/AfxModule.h"
#include "afx/CFrontEnd.h"
#include "afx/CTerminalButtonPeer.h"
#include "afx/CTerminalStaticPeer.h"
#include "afx/CTerminalViewPeer.h"
#include "afx/CTerminalDocListPeer.h"
#include "afx/CTerminalListCtrlPeer.h"
#include "afx/CTerminalCommandBarPeer.h"
#include "afx/CTerminalMenuPeer.h"
#include "afx/CTerminalKeyHelpPeer.h"
#include "afx/CTerminalFrameWndPeer.h"
#include "afx/CTerminalDialogPeer.h"
#include "afx/CTerminalEditPeer.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"

// The screen takes its size here, so GetSize is right before the first event. The front end is
// held by reference and must outlive this object.
CTerminalWindowSystem::CTerminalWindowSystem(CFrontEnd& frontEnd) : m_frontEnd(frontEnd) {
    int rows = 0, cols = 0;
    m_frontEnd.GetSize(rows, cols);
    m_screen.Resize(rows, cols);
}

// Gives the in-memory screen's size, which changes only when NextEvent meets a resize, so layout
// and painting work with the same figures.
void CTerminalWindowSystem::GetSize(int& nRows, int& nCols) const {
    nRows = m_screen.GetRows();
    nCols = m_screen.GetCols();
}

CEvent CTerminalWindowSystem::NextEvent() {
    CEvent e = m_frontEnd.NextEvent();
    if (e.type == CEvent::resize) {
        int rows = 0, cols = 0;
        m_frontEnd.GetSize(rows, cols);
        m_screen.Resize(rows, cols);
        if (m_bBackdrop) m_backdrop.Resize(rows, cols);
    } else if (e.type != CEvent::close && IsTooSmall()) {
        return CEvent();
    }
    return e;
}

namespace {
int RoundDiv(int a, int b) { return (2 * a + b) / (2 * b); }
}  // namespace

CRect CTerminalWindowSystem::DialogUnitsToCells(int x, int y, int cx, int cy) {
    const int left = RoundDiv(x, 3);
    const int width = std::max(1, RoundDiv(cx, 3));
    if (cy <= 14) {
        const int row = (2 * y + cy + 8) / 16;
        return CRect(left, row, left + width, row + 1);
    }
    const int top = RoundDiv(y, 8);
    const int bottom = RoundDiv(y + cy, 8) + 1;
    return CRect(left, top, left + width, bottom);
}

CRect CTerminalWindowSystem::DialogSizeToCells(int cx, int cy) { return CRect(0, 0, RoundDiv(cx, 3) + 2, RoundDiv(cy, 8) + 2); }

CRect CTerminalWindowSystem::MapDialogBox(int cx, int cy) const { return DialogSizeToCells(cx, cy); }

// Inside the box's left border and below its caption row.
CRect CTerminalWindowSystem::MapDialogItem(int x, int y, int cx, int cy) const {
    const CRect r = DialogUnitsToCells(x, y, cx, cy);
    return CRect(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
}

CWindowSystem::CFrameLayout CTerminalWindowSystem::LayoutFrame(const CRect& frame) const {
    const int top = frame.top + 1;
    return {CRect(frame.left, top, frame.right, frame.bottom),
            CRect(frame.left, top, frame.right, frame.Height() > 1 ? frame.bottom - 1 : top),
            CRect(frame.left, frame.bottom - 1, frame.right, frame.bottom)};
}

CWindowSystem::CPaneLayout CTerminalWindowSystem::LayoutPane(const CRect& pane, int nStatusLines) const {
    const int rowsBottom = std::max(pane.top, pane.bottom - 1 - nStatusLines);
    return {CRect(pane.left, pane.top, pane.right, rowsBottom), CRect(pane.left, pane.bottom - 1, pane.right, pane.bottom)};
}

bool CTerminalWindowSystem::HasEvent() { return m_frontEnd.HasEvent(); }

// Copies what the last Update painted, modal windows included. Until ThawBackdrop, Update starts
// from this copy and does not paint the main window.
void CTerminalWindowSystem::FreezeBackdrop() {
    m_backdrop = m_screen;
    m_bBackdrop = true;
}

void CTerminalWindowSystem::Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal) {
    if (IsTooSmall()) {
        m_screen.Clear(CAttr::notice);
        CWinApp* app = AfxGetApp();
        const CString name = app ? app->GetAppName() : CString(AfxGetModule().lpszAppName);
        const std::u16string lines[] = {name.Str() + u" needs a larger terminal.", u"Please make it at least",
                                        CString::FromUtf8(std::to_string(kMinCols) + " columns by " + std::to_string(kMinRows) + " rows.").Str()};
        const int top = std::max(0, (m_screen.GetRows() - 3) / 2);
        for (int i = 0; i < 3; ++i) m_screen.DrawText(top + i, 0, lines[i], CAttr::notice, m_screen.GetCols());
        m_screen.SetCursor(0, 0, false);
        m_screen.Present(m_frontEnd);
        return;
    }
    m_screen.SetCursor(0, 0, false);
    if (m_bBackdrop) {
        m_screen = m_backdrop;
        // The copy brought the backdrop's record of what the terminal shows, which is stale by
        // now (a message box may have come and gone over it): send every cell.
        m_screen.Invalidate();
    } else {
        m_screen.Clear();
        if (pMainWnd) Paint(*pMainWnd);
    }
    for (CWnd* pWnd : modal)
        if (pWnd != pMainWnd) Paint(*pWnd);
    m_screen.Present(m_frontEnd);
}

// A hidden window hides its children too, as the walk stops there. A parent is painted before its
// children, which would otherwise be covered by its background. A window without a terminal peer
// draws nothing itself, but its children are still visited.
void CTerminalWindowSystem::Paint(CWnd& wnd) {
    if (!wnd.IsWindow() || !(wnd.GetStyle() & WS_VISIBLE)) return;
    if (auto* peer = dynamic_cast<CTerminalPeer*>(wnd.GetPeer())) peer->Paint(m_screen);
    const std::vector<CWnd*> children = wnd.GetChildren();
    for (CWnd* child : children) Paint(*child);
}

// The overload picks the peer by the window's declared type at the call. The caller owns the peer,
// which keeps a reference to its window, so the window must be there whenever the peer paints.
std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CButton& button) {
    return std::make_unique<CTerminalButtonPeer>(button);
}

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CStatic& control) {
    return std::make_unique<CTerminalStaticPeer>(control);
}

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CEdit& wnd) { return std::make_unique<CTerminalEditPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CDialog& wnd) { return std::make_unique<CTerminalDialogPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CFrameWnd& wnd) { return std::make_unique<CTerminalFrameWndPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CKeyHelpWnd& wnd) {
    return std::make_unique<CTerminalKeyHelpPeer>(*this, wnd);
}

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CMenuPopup& wnd) { return std::make_unique<CTerminalMenuPeer>(*this, wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CCeCommandBar& wnd) { return std::make_unique<CTerminalCommandBarPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CListCtrl& wnd) { return std::make_unique<CTerminalListCtrlPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CCeDocList& wnd) { return std::make_unique<CTerminalDocListPeer>(wnd); }

std::unique_ptr<CWndPeer> CTerminalWindowSystem::CreatePeer(CView& wnd) { return std::make_unique<CTerminalViewPeer>(wnd); }

// Wraps the front end in a window system and runs the overload that takes one. The system is
// local, so it lasts until that call returns.
int AfxWinMain(CWinApp& app, CFrontEnd& frontEnd, std::vector<CString> args) {
    CTerminalWindowSystem system(frontEnd);
    return AfxWinMain(app, static_cast<CWindowSystem&>(system), std::move(args));
}
