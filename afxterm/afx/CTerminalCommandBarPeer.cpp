#include "afx/CTerminalCommandBarPeer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/AfxUtf.h"
#include "afx/CCeCommandBar.h"

CRect CTerminalCommandBarPeer::GetButtonRect(int nIndex) const {
    const CRect& bar = m_wnd.GetWindowRect();
    int col = bar.left;
    for (int i = 0; i < m_wnd.GetButtonCount(); ++i) {
        const int width = AfxTextWidth(m_wnd.GetButtonLabel(i)) + 2;
        if (i == nIndex) return CRect(col, bar.top, col + width, bar.top + 1);
        col += width + 1;
    }
    return CRect();
}

// What the bar shows right of its buttons in nRoom columns: the message (its beginning and a
// mark that more follows, where it is too long), else the hints that fit, two columns apart.
CString CTerminalCommandBarPeer::RightText(int nRoom) const {
    if (nRoom <= 0) return CString();
    const CString& message = m_wnd.GetMessageText();
    if (!message.IsEmpty()) {
        if (AfxTextWidth(message) <= nRoom) return message;
        std::u16string cut;
        for (char16_t u : message.Str()) {
            if (AfxTextWidth(std::u16string_view(cut + u)) > nRoom - 1) break;
            cut += u;
        }
        if (!cut.empty() && AfxIsHighSurrogate(cut.back())) cut.pop_back();
        return CString(cut + u"\u2026");
    }
    std::u16string shown;
    for (int i : ShownHints(nRoom)) {
        if (!shown.empty()) shown += u"  ";
        shown += m_wnd.GetHintText(i).Str();
    }
    return CString(std::move(shown));
}

// The kept hints first, then the others from the first on, as long as they fit; in their order.
std::vector<int> CTerminalCommandBarPeer::ShownHints(int nRoom) const {
    const int count = m_wnd.GetHintCount(), kept = std::min(m_wnd.GetFirstKeptHint(), count);
    std::vector<bool> show(static_cast<size_t>(count), false);
    int used = -2;  // the two columns before the first hint are not needed
    const auto take = [&](int i) {
        const int width = AfxTextWidth(m_wnd.GetHintText(i)) + 2;
        if (used + width > nRoom) return false;
        used += width;
        show[static_cast<size_t>(i)] = true;
        return true;
    };
    for (int i = kept; i < count; ++i)
        if (!take(i)) break;
    for (int i = 0; i < kept; ++i)
        if (!take(i)) break;
    std::vector<int> shown;
    for (int i = 0; i < count; ++i)
        if (show[static_cast<size_t>(i)]) shown.push_back(i);
    return shown;
}

int CTerminalCommandBarPeer::ButtonsRight() const {
    const CCeCommandBar& self = m_wnd;
    int used = 0;
    for (int i = 0; i < self.GetButtonCount() && GetButtonRect(i).right <= self.GetWindowRect().right; ++i)
        used = GetButtonRect(i).right;
    return used;
}

// One blank column after the buttons and one at the right edge.
int CTerminalCommandBarPeer::RightRoom() const { return m_wnd.GetWindowRect().right - 1 - (ButtonsRight() + 2); }

void CTerminalCommandBarPeer::Paint(CScreen& screen) {
    const CCeCommandBar& self = m_wnd;
    const CRect& bar = self.GetWindowRect();
    screen.Fill(bar.top, bar.left, bar.Width(), 1, CAttr::commandBar);
    // A message too long to stand beside the buttons takes the whole bar until it goes.
    if (!self.GetMessageText().IsEmpty() && AfxTextWidth(self.GetMessageText()) > RightRoom()) {
        const CString message = RightText(bar.Width() - 2);
        screen.DrawText(bar.top, bar.left + 1, message.View(), CAttr::commandBar, bar.Width() - 2);
        return;
    }
    for (int i = 0; i < self.GetButtonCount(); ++i) {
        const CRect r = GetButtonRect(i);
        if (r.right > bar.right) break;
        const CString label = self.GetButtonLabel(i);
        screen.DrawText(r.top, r.left + 1, label.View(), CAttr::commandKey, r.Width() - 2);
    }
    const CString right = RightText(RightRoom());
    const int width = AfxTextWidth(right);
    if (width > 0) screen.DrawText(bar.top, bar.right - width - 1, right.View(), CAttr::commandBar, width);
}

BOOL CTerminalCommandBarPeer::OnMouse(const CEvent& e) {
    if (e.action != CEvent::press) return FALSE;
    CCeCommandBar& self = m_wnd;
    const CRect& bar = self.GetWindowRect();
    for (int i = 0; i < self.GetButtonCount(); ++i) {
        const CRect r = GetButtonRect(i);
        if (r.right > bar.right) break;
        if (r.PtInRect(e.nRow, e.nCol)) {
            self.PressButton(i);
            return TRUE;
        }
    }
    if (!self.GetMessageText().IsEmpty()) return FALSE;
    // The hints stand at the right as RightText gives them, two columns between them.
    const CString right = RightText(RightRoom());
    int col = bar.right - AfxTextWidth(right) - 1;
    for (int i : ShownHints(RightRoom())) {
        const int width = AfxTextWidth(self.GetHintText(i));
        if (e.nCol >= col && e.nCol < col + width) {
            self.PressHint(i);
            return TRUE;
        }
        col += width + 2;
    }
    return FALSE;
}
