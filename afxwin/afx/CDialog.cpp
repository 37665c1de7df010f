/*
 * Builds a box and its controls from a template, runs it modally and tears it down again. DoModal
 * creates the window, lets OnInitDialog fill the fields, and stays in the modal loop until
 * EndDialog supplies the result. Keys and the caption button are turned into IDOK or IDCANCEL
 * commands, which OnCmdMsg passes to OnOK or OnCancel unless a message map takes them first.
 * Positions are in character cells, converted from the template's dialog units.
 */
#include "afx/CDialog.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CButton.h"
#include "afx/CEdit.h"
#include "afx/CStatic.h"
#include "afx/CUserException.h"
#include "afx/CWindowSystem.h"

namespace {
// Rounds to nearest with halves going up, for a that is not negative: 3/8 gives 0, 4/8 gives (8 +
// 8) / 16 = 1.
int RoundDiv(int a, int b) { return (2 * a + b) / (2 * b); }
}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // The controls go before the box, each one leaving the box's list of children.
    m_controls.clear();
}

CRect CDialog::DialogUnitsToCells(int x, int y, int cx, int cy) {
    const int left = RoundDiv(x, 3);
    // Even the narrowest control keeps one column.
    const int width = std::max(1, RoundDiv(cx, 3));
    if (cy <= 14) {
        // The middle, y + cy / 2, divided by 8 and rounded: y = 10 and cy = 12 give (20 + 12 + 8)
        // / 16 = row 2.
        const int row = (2 * y + cy + 8) / 16;
        return CRect(left, row, left + width, row + 1);
    }
    // The bottom is exclusive, hence the + 1: y = 20 and cy = 40 give top 3 and bottom 8 + 1 = 9,
    // so rows 3 to 8.
    const int top = RoundDiv(y, 8);
    const int bottom = RoundDiv(y + cy, 8) + 1;
    return CRect(left, top, left + width, bottom);
}

// The 2 added each way is for the borders: 150 by 80 units become 52 columns by 12 rows.
CRect CDialog::DialogSizeToCells(int cx, int cy) { return CRect(0, 0, RoundDiv(cx, 3) + 2, RoundDiv(cy, 8) + 2); }

BOOL CDialog::CreateDialogWindow() {
    m_pTemplate = AfxFindDialog(m_nIDHelp);
    if (!m_pTemplate) return FALSE;
    const CRect size = DialogSizeToCells(m_pTemplate->cx, m_pTemplate->cy);
    if (!CWnd::Create(u"DIALOG", m_pTemplate->lpszTitle, m_pTemplate->dwStyle | WS_VISIBLE, size, m_pParentWnd, m_nIDHelp))
        return FALSE;
    m_dwExStyle = m_pTemplate->dwExStyle;
    // Must precede the controls, whose rectangles are worked out from the box's final m_rect; the
    // 1 added to each steps over the border.
    CenterWindow();
    for (const AFX_DLGITEM& item : m_pTemplate->items) {
        CRect r = DialogUnitsToCells(item.x, item.y, item.cx, item.cy);
        r = CRect(m_rect.left + 1 + r.left, m_rect.top + 1 + r.top, m_rect.left + 1 + r.right, m_rect.top + 1 + r.bottom);
        const std::u16string_view cls = item.lpszClass;
        const DWORD style = item.dwStyle | WS_CHILD | WS_VISIBLE;
        if (cls == u"EDIT") {
            auto edit = std::make_unique<CEdit>();
            edit->Create(style, r, this, item.nID);
            edit->SetWindowText(item.lpszText ? item.lpszText : u"");
            AddControl(std::move(edit));
        } else if (cls == u"BUTTON") {
            auto button = std::make_unique<CButton>();
            button->Create(item.lpszText, style, r, this, item.nID);
            AddControl(std::move(button));
        } else {
            auto label = std::make_unique<CStatic>();
            label->Create(item.lpszText, style, r, this, item.nID);
            AddControl(std::move(label));
        }
    }
    return TRUE;
}

int CDialog::DoModal() {
    // Remembered before the box exists, so the focus can go back once the controls are destroyed.
    CWnd* previousFocus = GetFocus();
    if (!CreateDialogWindow()) return -1;
    // An OnInitDialog override that returns FALSE keeps whatever focus it has set.
    if (OnInitDialog()) NextTabStop(1);
    const int result = RunModalLoop();
    DestroyWindow();
    // Creation appends to m_controls, so it is emptied here for the same dialog object to be run
    // again.
    m_controls.clear();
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

// Four columns on the top border, right edge exclusive: m_rect.right = 52 gives columns 46 to 49.
CRect CDialog::GetCaptionOkRect() const { return CRect(m_rect.right - 6, m_rect.top, m_rect.right - 2, m_rect.top + 1); }

BOOL CDialog::OnMouse(const CEvent& e) {
    if (e.action == CEvent::press && (m_dwExStyle & WS_EX_CAPTIONOKBTN) && GetCaptionOkRect().PtInRect(e.nRow, e.nCol)) {
        SendMessage(WM_COMMAND, static_cast<WPARAM>(IDOK));
    }
    return TRUE;
}

// Clicks outside the box do nothing: it is modal.
void CDialog::DispatchEvent(const CEvent& e) {
    // Only mouse events are held back by position; the rest always go on to CWnd.
    if (e.type == CEvent::mouse && !m_rect.PtInRect(e.nRow, e.nCol)) return;
    CWnd::DispatchEvent(e);
}

std::unique_ptr<CWndPeer> CDialog::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
