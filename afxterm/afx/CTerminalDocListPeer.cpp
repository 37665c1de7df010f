/*
 * Fills the list's rectangle, then writes its status line near the bottom and its note lines from
 * the third row down.
 */
#include "afx/CTerminalDocListPeer.h"

#include "afx/CCeDocList.h"

void CTerminalDocListPeer::Paint(CScreen& screen) {
    const CCeDocList& self = m_wnd;
    const CRect& rect = self.GetWindowRect();
    screen.Fill(rect.top, rect.left, rect.Width(), rect.Height(), CAttr::listRow);
    // With 10 rows from row 0 the status line is row 8. Under three rows, bottom - 2 would fall on
    // the window's top row or above it.
    if (self.HasStatusLine() && rect.Height() >= 3) {
        const int row = rect.bottom - 2;
        screen.Fill(row, rect.left, rect.Width(), 1, CAttr::listHeader);
        screen.DrawText(row, rect.left + 1, self.GetStatusText().View(), CAttr::listHeader, rect.Width() - 2);
    }
    int row = rect.top + 2;
    for (const CString& line : self.GetNoteLines()) screen.DrawText(row++, rect.left + 2, line.View(), CAttr::listRow, rect.Width() - 4);
}
