/*
 * Paints a dialog's frame: background, title row, optional [ok] button, side lines and bottom
 * edge. Later drawing goes over the earlier fills, so the order matters. The title row serves as
 * the top edge, which is why the side lines start at row 1.
 */
#include "afx/CTerminalDialogPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CDialog.h"

void CTerminalDialogPeer::Paint(CScreen& screen) {
    CDialog& w = m_wnd;
    const int width = w.m_rect.Width(), height = w.m_rect.Height();
    screen.Fill(w.m_rect.top, w.m_rect.left, width, height, CAttr::dialog);
    const auto inner = static_cast<size_t>(std::max(width - 2, 0));
    screen.Fill(w.m_rect.top, w.m_rect.left, width, 1, CAttr::dialogTitle);
    // The title starts one column in and stops short of the right end, button or not.
    screen.DrawText(w.m_rect.top, w.m_rect.left + 1, w.m_strText.View(), CAttr::dialogTitle, width - 8);
    if (w.m_dwExStyle & WS_EX_CAPTIONOKBTN) {
        const CRect ok = w.GetCaptionOkRect();
        screen.DrawText(ok.top, ok.left, u"[ok]", CAttr::titleButton, ok.Width());
    }
    for (int r = 1; r < height - 1; ++r) {
        screen.DrawText(w.m_rect.top + r, w.m_rect.left, u"│", CAttr::dialog, 1);
        screen.DrawText(w.m_rect.top + r, w.m_rect.right - 1, u"│", CAttr::dialog, 1);
    }
    screen.DrawText(w.m_rect.bottom - 1, w.m_rect.left, u"└" + std::u16string(inner, u'─') + u"┘", CAttr::dialog, width);
}
