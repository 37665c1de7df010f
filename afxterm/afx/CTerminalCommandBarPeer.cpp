/*
 * Paints a one-row bar with the buttons from the left and a text against the right edge. It first
 * measures how far the fitting buttons reach, then either gives the row to a long message alone or
 * draws both parts.
 */
#include "afx/CTerminalCommandBarPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CCeCommandBar.h"

void CTerminalCommandBarPeer::Paint(CScreen& screen) {
    const CCeCommandBar& self = m_wnd;
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, self.GetWindowRect().Width(), 1, CAttr::commandBar);
    int used = 0;
    // Stops at the first button that passes the bar's right edge, the same rule as the drawing
    // loop below, so both agree on the space taken.
    for (int i = 0; i < self.GetButtonCount() && self.GetButtonRect(i).right <= self.GetWindowRect().right; ++i) used = self.GetButtonRect(i).right;
    // A message too long to stand beside the buttons takes the whole bar until it goes.
    if (!self.GetMessageText().IsEmpty() && AfxTextWidth(self.GetMessageText()) > self.GetWindowRect().right - 1 - (used + 2)) {
        const CString message = self.GetRightText(self.GetWindowRect().Width() - 2);
        screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().left + 1, message.View(), CAttr::commandBar, self.GetWindowRect().Width() - 2);
        return;
    }
    used = 0;
    for (int i = 0; i < self.GetButtonCount(); ++i) {
        const CRect r = self.GetButtonRect(i);
        if (r.right > self.GetWindowRect().right) break;
        const CString label = self.GetButtonLabel(i);
        screen.DrawText(r.top, r.left + 1, label.View(), CAttr::commandKey, r.Width() - 2);
        used = r.right;
    }
    // One blank column after the buttons and one at the right edge.
    const CString right = self.GetRightText(self.GetWindowRect().right - 1 - (used + 2));
    // With the bar ending at 40 and the buttons at 20, the room asked for is 17 columns; a text
    // that wide starts at column 22 and leaves column 39 free.
    const int width = AfxTextWidth(right);
    if (width > 0) screen.DrawText(self.GetWindowRect().top, self.GetWindowRect().right - width - 1, right.View(), CAttr::commandBar, width);
}
