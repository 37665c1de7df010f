#include "afx/CDialog.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CButton.h"
#include "afx/CEdit.h"
#include "afx/CStatic.h"
#include "afx/CUserException.h"
#include "afx/CWindowManager.h"
#include "afx/CWindowSystem.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // The controls go before the box, each one leaving the box's list of children.
    m_controls.clear();
    m_controlUnits.clear();
}

namespace {
CWindowSystem* WindowSystem() {
    CWindowManager* windows = AfxGetWindowManager();
    return windows ? windows->GetWindowSystem() : nullptr;
}
}  // namespace

BOOL CDialog::CreateBox(const char16_t* lpszTitle, DWORD dwStyle, int cx, int cy, CWnd* pParentWnd) {
    m_cxUnits = cx;
    m_cyUnits = cy;
    const CWindowSystem* system = WindowSystem();
    const CRect size = system ? system->MapDialogBox(cx, cy) : CRect(0, 0, cx, cy);
    if (!CWnd::Create(u"DIALOG", lpszTitle, dwStyle | WS_VISIBLE, size, pParentWnd, m_nIDHelp)) return FALSE;
    CenterWindow();
    return TRUE;
}

CRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    const CWindowSystem* system = WindowSystem();
    const CRect r = system ? system->MapDialogItem(x, y, cx, cy) : CRect(x, y, x + cx, y + cy);
    return CRect(m_rect.left + r.left, m_rect.top + r.top, m_rect.left + r.right, m_rect.top + r.bottom);
}

void CDialog::AddControl(std::unique_ptr<CWnd> pControl, const CRect& rcUnits) {
    m_controls.push_back(std::move(pControl));
    m_controlUnits.push_back(rcUnits);
}

void CDialog::GetDialogUnits(int& cx, int& cy) const {
    cx = m_cxUnits;
    cy = m_cyUnits;
}

BOOL CDialog::GetControlUnits(const CWnd& control, CRect& rcUnits) const {
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].get() == &control) {
            rcUnits = m_controlUnits[i];
            return TRUE;
        }
    return FALSE;
}

BOOL CDialog::CreateDialogWindow() {
    m_pTemplate = AfxFindDialog(m_nIDHelp);
    if (!m_pTemplate) return FALSE;
    if (!CreateBox(m_pTemplate->lpszTitle, m_pTemplate->dwStyle, m_pTemplate->cx, m_pTemplate->cy, m_pParentWnd)) return FALSE;
    m_dwExStyle = m_pTemplate->dwExStyle;
    for (const AFX_DLGITEM& item : m_pTemplate->items) {
        const CRect r = MapDialogRect(item.x, item.y, item.cx, item.cy);
        const CRect units(item.x, item.y, item.x + item.cx, item.y + item.cy);
        const std::u16string_view cls = item.lpszClass;
        const DWORD style = item.dwStyle | WS_CHILD | WS_VISIBLE;
        if (cls == u"EDIT") {
            auto edit = std::make_unique<CEdit>();
            edit->Create(style, r, this, item.nID);
            edit->SetWindowText(item.lpszText ? item.lpszText : u"");
            AddControl(std::move(edit), units);
        } else if (cls == u"BUTTON") {
            auto button = std::make_unique<CButton>();
            button->Create(item.lpszText, style, r, this, item.nID);
            AddControl(std::move(button), units);
        } else {
            auto label = std::make_unique<CStatic>();
            label->Create(item.lpszText, style, r, this, item.nID);
            AddControl(std::move(label), units);
        }
    }
    return TRUE;
}

int CDialog::DoModal() {
    CWnd* previousFocus = GetFocus();
    if (!CreateDialogWindow()) return -1;
    if (OnInitDialog()) NextTabStop(1);
    const int result = RunModalLoop();
    DestroyWindow();
    m_controls.clear();
    m_controlUnits.clear();
    RestoreFocus(previousFocus);
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // A field that calls Fail ends the exchange by exception. Members stored from earlier
        // fields keep their new values.
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) { EndModalLoop(nResult); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    // The message maps come first, so a class can take IDOK or IDCANCEL itself; otherwise the two
    // work whatever nCode is.
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    if (nID == static_cast<UINT>(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (nID == static_cast<UINT>(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::NextTabStop(int nStep) {
    // Tab order is the order of m_children; hidden controls and those that cannot take the focus
    // are passed over.
    std::vector<CWnd*> stops;
    for (CWnd* child : m_children)
        if ((child->GetStyle() & WS_TABSTOP) && child->CanTakeFocus() && (child->GetStyle() & WS_VISIBLE))
            stops.push_back(child);
    if (stops.empty()) {
        SetFocus();
        return;
    }
    CWnd* focus = GetFocus();
    auto it = std::find(stops.begin(), stops.end(), focus);
    // With the focus on no stop, forward starts at -1 and lands on 0. Backward starts at 0, and
    // with three stops (-1 % 3 + 3) % 3 = 2 gives the last one.
    int index = it == stops.end() ? (nStep > 0 ? -1 : 0) : static_cast<int>(it - stops.begin());
    const int count = static_cast<int>(stops.size());
    index = ((index + nStep) % count + count) % count;
    CWnd* next = stops[static_cast<size_t>(index)];
    next->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(next)) edit->SetSelAll();
}

CWnd* CDialog::GetDefaultButton() const {
    for (CWnd* child : m_children)
        if (auto* b = dynamic_cast<CButton*>(child); b && b->IsDefault()) return b;
    return nullptr;
}

BOOL CDialog::OnKey(const CEvent& e) {
    // Tested before the modifiers are rejected, or Shift+Tab would never step back.
    if (e.nKey == AfxKey::Tab) {
        NextTabStop((e.nMods & MOD_SHIFT) ? -1 : 1);
        return TRUE;
    }
    // Unhandled keys also return TRUE, so the modal box swallows them.
    if (e.nMods != 0) return TRUE;
    switch (e.nKey) {
    case AfxKey::Escape:
        SendMessage(WM_COMMAND, static_cast<WPARAM>(IDCANCEL));
        return TRUE;
    case AfxKey::Enter:
        if (auto* b = dynamic_cast<CButton*>(GetDefaultButton())) b->Click();
        else SendMessage(WM_COMMAND, static_cast<WPARAM>(IDOK));
        return TRUE;
    case AfxKey::Down:
        NextTabStop(1);
        return TRUE;
    case AfxKey::Up:
        NextTabStop(-1);
        return TRUE;
    default:
        return TRUE;
    }
}

void CDialog::OnCaptionOk() {
    if (m_dwExStyle & WS_EX_CAPTIONOKBTN) SendMessage(WM_COMMAND, static_cast<WPARAM>(IDOK));
}

// The box takes every press on it, its peer's caption OK included.
BOOL CDialog::OnMouse(const CEvent& e) {
    CWnd::OnMouse(e);
    return TRUE;
}

// Clicks outside the box do nothing: it is modal.
void CDialog::DispatchEvent(const CEvent& e) {
    // Only mouse events are held back by position; the rest always go on to CWnd.
    if (e.type == CEvent::mouse && !m_rect.PtInRect(e.nRow, e.nCol)) return;
    CWnd::DispatchEvent(e);
}

std::unique_ptr<CWndPeer> CDialog::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
