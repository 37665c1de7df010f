#include "afx/CTerminalDialogPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CDialog.h"

namespace {
// Where the caption's [ok] stands, for a dialog of style WS_EX_CAPTIONOKBTN.
CRect CaptionOkRect(const CDialog& dialog) {
    const CRect& r = dialog.GetWindowRect();
    return CRect(r.right - 6, r.top, r.right - 2, r.top + 1);
}
}  // namespace

void CTerminalDialogPeer::Paint(CScreen& screen) {
    const CDialog& self = m_wnd;
    const int width = self.GetWindowRect().Width(), height = self.GetWindowRect().Height();
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, width, height, CAttr::dialog);
    const auto inner = static_cast<size_t>(std::max(width - 2, 0));
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, width, 1, CAttr::dialogTitle);
    screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left + 1, self.GetWindowText().View(), CAttr::dialogTitle, width - 8);
    if (self.GetExStyle() & WS_EX_CAPTIONOKBTN) {
        const CRect ok = CaptionOkRect(self);
        screen.DrawText(ok.top, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
    for (int r = 1; r < height - 1; ++r) {
        screen.DrawText(self.GetWindowRect().top + r, self.GetWindowRect().left, u"│", CAttr::dialog, 1);
        screen.DrawText(self.GetWindowRect().top + r, self.GetWindowRect().right - 1, u"│", CAttr::dialog, 1);
    }
    screen.DrawText(self.GetWindowRect().bottom - 1, self.GetWindowRect().left, u"└" + std::u16string(inner, u'─') + u"┘", CAttr::dialog, width);
}

BOOL CTerminalDialogPeer::OnMouse(const CEvent& e) {
    if (e.action != CEvent::press || !(m_wnd.GetExStyle() & WS_EX_CAPTIONOKBTN) || !CaptionOkRect(m_wnd).PtInRect(e.nRow, e.nCol))
        return FALSE;
    m_wnd.OnCaptionOk();
    return TRUE;
}
