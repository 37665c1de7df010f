#include "afx/CMessageBox.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CButton.h"
#include "afx/CStatic.h"

namespace {
// The box is laid out in dialog units by the characters of its text: 3 units across and 8 down
// to a character, so that the box with its icon fits 50 characters across.
constexpr int kMaxTextWidth = 44, kMaxBoxWidth = 46;
constexpr int kCharX = 3, kLineY = 8;
constexpr ptrdiff_t kMaxLines = 12, kLastLinesKept = 4;
}  // namespace

CMessageBox::CMessageBox(const CString& strText, UINT nType, const CString& strCaption)
    : CDialog(0), m_strMessage(strText), m_nType(nType) {
    m_strText = strCaption;
}

BOOL CMessageBox::CreateDialogWindow() {
    const bool yesNo = (m_nType & MB_TYPEMASK) == MB_YESNO;
    const bool icon = (m_nType & MB_ICONMASK) != 0;
    const int iconWidth = icon ? 4 : 0;
    const int maxTextWidth = std::min(kMaxTextWidth, kMaxBoxWidth - iconWidth);
    std::vector<std::u16string> lines = CStatic::WrapText(m_strMessage.View(), maxTextWidth);
    // The box fits the smallest screen with 12 lines. A longer text keeps its first lines and its
    // last ones, which hold the question a Yes or No answers, with a mark where lines are left out.
    if (std::ssize(lines) > kMaxLines) {
        lines.erase(lines.begin() + kMaxLines - kLastLinesKept - 1, lines.end() - kLastLinesKept);
        lines.insert(lines.end() - kLastLinesKept, u"\u2026");
    }
    int textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, std::min(AfxTextWidth(line), maxTextWidth));
    const int buttonsWidth = yesNo ? 19 : 8;
    // In characters: the text and its icon with a margin of one each side, and the buttons.
    const int width = std::max({textWidth + iconWidth + 2, buttonsWidth + 2, 22});
    const int count = static_cast<int>(lines.size());
    if (!CreateBox(m_strText.GetString(), WS_POPUP | WS_CAPTION, width * kCharX, (count + 3) * kLineY, nullptr)) return FALSE;
    auto addStatic = [&](const char16_t* text, int x, int y, int cx) {
        auto s = std::make_unique<CStatic>();
        s->Create(text, WS_CHILD | WS_VISIBLE, MapDialogRect(x, y, cx, kLineY), this);
        AddControl(std::move(s), CRect(x, y, x + cx, y + kLineY));
    };
    if (icon) addStatic((m_nType & MB_ICONMASK) == MB_ICONINFORMATION ? u"(i)" : u"(!)", kCharX, kLineY / 2, 3 * kCharX);
    for (int i = 0; i < count; ++i)
        addStatic(lines[static_cast<size_t>(i)].c_str(), kCharX * (1 + iconWidth), kLineY / 2 + kLineY * i,
                  kCharX * (width - 2 - iconWidth));
    const int buttonsY = kLineY * (count + 1) + 2, buttonsX = kCharX * ((width + 2 - buttonsWidth) / 2 - 1);
    auto addButton = [&](const char16_t* caption, int id, int x, int w, DWORD style) {
        auto b = std::make_unique<CButton>();
        const CRect units(x, buttonsY, x + w * kCharX, buttonsY + 12);
        b->Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                  MapDialogRect(units.left, units.top, units.Width(), units.Height()), this, static_cast<UINT>(id));
        if (style == BS_DEFPUSHBUTTON) m_pDefault = b.get();
        AddControl(std::move(b), units);
    };
    if (yesNo) {
        const bool noFirst = (m_nType & MB_DEFMASK) == MB_DEFBUTTON2;
        addButton(u"Yes", IDYES, buttonsX, 9, noFirst ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
        addButton(u"No", IDNO, buttonsX + 10 * kCharX, 9, noFirst ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    } else {
        addButton(u"OK", IDOK, buttonsX, 8, BS_DEFPUSHBUTTON);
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
