/*
 * Draws a button as one centred line of text, or a group box as a frame with its caption set into
 * the top edge. The state is read from the button at each Paint, and nothing is kept here.
 */
#include "afx/CTerminalButtonPeer.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CButton.h"

void CTerminalButtonPeer::Paint(CScreen& screen) {
    const CRect& rect = m_button.GetWindowRect();
    const std::u16string& text = m_button.GetWindowText().Str();
    const int width = rect.Width();
    if (m_button.IsGroupBox()) {
        const int height = rect.Height();
        // Held at 0, since a negative width would turn into a huge length.
        const auto w = static_cast<size_t>(std::max(width - 2, 0));
        screen.DrawText(rect.top, rect.left, u"┌" + std::u16string(w, u'─') + u"┐", CAttr::dialog, width);
        for (int r = 1; r < height - 1; ++r) {
            screen.DrawText(rect.top + r, rect.left, u"│", CAttr::dialog, 1);
            screen.DrawText(rect.top + r, rect.right - 1, u"│", CAttr::dialog, 1);
        }
        if (height > 1) screen.DrawText(rect.bottom - 1, rect.left, u"└" + std::u16string(w, u'─') + u"┘", CAttr::dialog, width);
        // Drawn after the top edge, to overwrite part of it. In a box 10 wide the caption gets at
        // most 6 columns, from the third on.
        screen.DrawText(rect.top, rect.left + 2, (u" " + text + u" "), CAttr::dialog, std::max(width - 4, 0));
        return;
    }
    const bool focused = CWnd::GetFocus() == &m_button;
    const std::u16string open = m_button.IsDefault() ? u"<" : u"[", close = m_button.IsDefault() ? u">" : u"]";
    const std::u16string face = open + u" " + text + u" " + close;
    const int faceWidth = std::min(AfxTextWidth(face), width);
    // A face of 6 columns in a width of 20 starts 7 columns in.
    const int left = rect.left + std::max(0, (width - faceWidth) / 2);
    screen.DrawText(rect.top, left, face, focused ? CAttr::buttonFocus : CAttr::button, width);
    if (focused) screen.SetCursor(rect.top, left + 2, false);
}
