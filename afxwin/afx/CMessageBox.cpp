#include "afx/CMessageBox.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CButton.h"
#include "afx/CStatic.h"
#include "afx/CWinApp.h"

namespace {
constexpr int kMaxTextWidth = 44;
}

CMessageBox::CMessageBox(const CString& strText, UINT nType, const CString& strCaption)
    : CDialog(0), m_strMessage(strText), m_nType(nType) {
    m_strText = strCaption;
}

BOOL CMessageBox::CreateDialogWindow() {
    const bool yesNo = (m_nType & MB_TYPEMASK) == MB_YESNO;
    const bool icon = (m_nType & MB_ICONMASK) != 0;
    const int iconWidth = icon ? 4 : 0;
    // The box, with its icon, fits the smallest screen the program works on.
    const int maxTextWidth = std::min(kMaxTextWidth, CWinApp::kMinCols - 4 - iconWidth);
    std::vector<std::u16string> lines = CStatic::WrapText(m_strMessage.View(), maxTextWidth);
    if (lines.size() > 12) lines.resize(12);
    int textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, std::min(AfxTextWidth(line), maxTextWidth));
    const int buttonsWidth = yesNo ? 19 : 8;
    const int width = std::max({textWidth + iconWidth + 4, buttonsWidth + 4, 24});
    const int height = static_cast<int>(lines.size()) + 5;
    if (!CWnd::Create(u"DIALOG", m_strText.GetString(), WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, width, height),
                      nullptr, 0))
        return FALSE;
    CenterWindow();
    const int left = m_rect.left, top = m_rect.top;
    if (icon) {
        auto mark = std::make_unique<CStatic>();
        mark->Create((m_nType & MB_ICONMASK) == MB_ICONINFORMATION ? u"(i)" : u"(!)", WS_CHILD | WS_VISIBLE,
                     CRect(left + 2, top + 2, left + 5, top + 3), this);
        AddControl(std::move(mark));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        auto text = std::make_unique<CStatic>();
        const int row = top + 2 + static_cast<int>(i);
        text->Create(lines[i].c_str(), WS_CHILD | WS_VISIBLE, CRect(left + 2 + iconWidth, row, left + width - 2, row + 1), this);
        AddControl(std::move(text));
    }
    const int buttonRow = m_rect.bottom - 2;
    const int buttonsLeft = left + (width - buttonsWidth) / 2;
    auto addButton = [&](const char16_t* caption, int id, int col, int w, DWORD style) {
        auto b = std::make_unique<CButton>();
        b->Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, CRect(col, buttonRow, col + w, buttonRow + 1), this,
                  static_cast<UINT>(id));
        if (style == BS_DEFPUSHBUTTON) m_pDefault = b.get();
        AddControl(std::move(b));
    };
    if (yesNo) {
        const bool noFirst = (m_nType & MB_DEFMASK) == MB_DEFBUTTON2;
        addButton(u"Yes", IDYES, buttonsLeft, 9, noFirst ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
        addButton(u"No", IDNO, buttonsLeft + 10, 9, noFirst ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    } else {
        addButton(u"OK", IDOK, buttonsLeft, 8, BS_DEFPUSHBUTTON);
    }
    return TRUE;
}

// The default button starts with the focus, so that Enter presses it.
BOOL CMessageBox::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pDefault) return TRUE;
    m_pDefault->SetFocus();
    return FALSE;
}

// Y and N answer a question in either case.
BOOL CMessageBox::OnKey(const CEvent& e) {
    const bool yesNo = (m_nType & MB_TYPEMASK) == MB_YESNO;
    if (yesNo && e.nMods == 0 && (e.nKey == 'y' || e.nKey == 'Y')) {
        EndDialog(IDYES);
        return TRUE;
    }
    if (yesNo && e.nMods == 0 && (e.nKey == 'n' || e.nKey == 'N')) {
        EndDialog(IDNO);
        return TRUE;
    }
    if (e.nKey == AfxKey::Escape && yesNo) {
        EndDialog((m_nType & MB_ESCAPECANCELS) ? IDCANCEL : IDNO);
        return TRUE;
    }
    if (e.nKey == AfxKey::Left || e.nKey == AfxKey::Right) {
        NextTabStop(e.nKey == AfxKey::Right ? 1 : -1);
        return TRUE;
    }
    return CDialog::OnKey(e);
}

BOOL CMessageBox::OnCmdMsg(UINT nID, int nCode) {
    if (nID == static_cast<UINT>(IDYES) || nID == static_cast<UINT>(IDNO) || nID == static_cast<UINT>(IDOK) ||
        nID == static_cast<UINT>(IDCANCEL)) {
        const bool yesNo = (m_nType & MB_TYPEMASK) == MB_YESNO;
        if (yesNo && nID == static_cast<UINT>(IDCANCEL) && !(m_nType & MB_ESCAPECANCELS)) nID = static_cast<UINT>(IDNO);
        EndDialog(static_cast<int>(nID));
        return TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode);
}
