/*
 * Draws a static control in one of three forms, chosen from its style: the icon first, then the
 * bordered block, else a single line. The first two return early, so a border bit on an icon has
 * no effect.
 */
#include "afx/CTerminalStaticPeer.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/CStatic.h"

void CTerminalStaticPeer::Paint(CScreen& screen) {
    const CRect& rect = m_static.GetWindowRect();
    const CString& text = m_static.GetWindowText();
    const DWORD style = m_static.GetStyle();
    const int width = rect.Width(), height = rect.Height();
    // The low four bits hold one value, not separate flags: SS_ICON is 3, which has the bits of
    // SS_CENTER and SS_RIGHT, so it is compared whole.
    const DWORD align = style & 0x0F;
    if (align == SS_ICON) {
        static const std::u16string_view kIcon[] = {u"┏━━━┓", u"┃ T ┃", u"┃ = ┃", u"┗━━━┛"};
        // A control lower than four rows shows only the icon's upper rows.
        for (int r = 0; r < height && r < 4; ++r) screen.DrawText(rect.top + r, rect.left, kIcon[r], CAttr::dialogTitle, width);
        return;
    }
    if (style & WS_BORDER) {
        const auto w = static_cast<size_t>(std::max(width - 2, 0));
        screen.DrawText(rect.top, rect.left, u"┌" + std::u16string(w, u'─') + u"┐", CAttr::dialog, width);
        for (int r = 1; r < height - 1; ++r) {
            screen.DrawText(rect.top + r, rect.left, u"│", CAttr::dialog, 1);
            screen.DrawText(rect.top + r, rect.right - 1, u"│", CAttr::dialog, 1);
        }
        // In a control one row high this would land on the top border.
        if (height > 1) screen.DrawText(rect.bottom - 1, rect.left, u"└" + std::u16string(w, u'─') + u"┘", CAttr::dialog, width);
        // The text is wrapped to the width inside the border; lines that do not fit between the
        // borders are dropped.
        const std::vector<std::u16string> lines = CStatic::WrapText(text.View(), width - 2);
        for (int i = 0; i < static_cast<int>(lines.size()) && i < height - 2; ++i) {
            const int lineWidth = std::min(AfxTextWidth(lines[static_cast<size_t>(i)]), width - 2);
            // Centred within the border: at width 20 an 8-cell line gets left 5 and starts in the
            // control's column 6.
            const int left = align == SS_CENTER ? (width - 2 - lineWidth) / 2 : 0;
            screen.DrawText(rect.top + 1 + i, rect.left + 1 + left, lines[static_cast<size_t>(i)], CAttr::label, width - 2);
        }
        return;
    }
    // Capped at the width, so the offset below cannot go negative. At width 10, 7 cells of text
    // start at 3 when right-aligned and at 1 when centred.
    const int textWidth = std::min(AfxTextWidth(text), width);
    int left = 0;
    if (align == SS_RIGHT) left = width - textWidth;
    else if (align == SS_CENTER) left = (width - textWidth) / 2;
    screen.DrawText(rect.top, rect.left + left, text.View(), CAttr::label, width);
}
