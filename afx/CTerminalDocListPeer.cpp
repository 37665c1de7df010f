/*
 * Paints the document list's background, its status line and, when no files are listed, a message
 * in their place. With files present, painting here ends after the status line. Otherwise the
 * message depends on the state, tested in this order: a scan still running, a filter that hides
 * every document, or no documents at all.
 */
#include "afx/CTerminalDocListPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CCeDocList.h"

void CTerminalDocListPeer::Paint(CScreen& screen) {
    CCeDocList& self = m_wnd;
    screen.Fill(self.m_rect.top, self.m_rect.left, self.m_rect.Width(), self.m_rect.Height(), CAttr::listRow);
    // Needs three rows and takes the last but one, as bottom is one past the last row.
    if (self.HasStatusLine() && self.m_rect.Height() >= 3) {
        const int row = self.m_rect.bottom - 2;
        CString line;
        // The filter comes before the notice of a stopped search, so that notice shows only with
        // no filter text and no editing.
        if (self.m_bEditingFilter || !self.m_strFilterText.IsEmpty()) {
            line = u"Filter: " + self.m_strFilterText.Str();
            line += self.m_bEditingFilter ? u"_   (Esc clears)" : u"   (/ changes, Esc clears)";
        } else {
            line = AfxFindString(AFX_IDS_DOCLIST_STOPPED, u"The search was stopped: some documents may be missing. Open reads again.");
        }
        screen.Fill(row, self.m_rect.left, self.m_rect.Width(), 1, CAttr::listHeader);
        screen.DrawText(row, self.m_rect.left + 1, line.View(), CAttr::listHeader, self.m_rect.Width() - 2);
    }
    if (self.GetFileCount() > 0) return;
    int row = self.m_rect.top + 2;
    if (self.m_bScanning) {
        CString found;
        found.Format(AfxFindString(AFX_IDS_DOCLIST_FOUND, u"%d documents found in %d folders so far."), static_cast<int>(self.m_all.size()),
                     self.m_nFoldersRead);
        // found must outlive this array, which holds only a view of its text.
        const std::u16string_view lines[] = {AfxFindString(AFX_IDS_DOCLIST_LOOKING, u"Looking for documents..."), found.View(), u"",
                                             u"Press Esc to stop looking."};
        for (const auto& line : lines) screen.DrawText(row++, self.m_rect.left + 2, line, CAttr::listRow, self.m_rect.Width() - 4);
        return;
    }
    // With m_all empty, the filter isn't the reason for the empty list, so the general message
    // below is used.
    if (!self.m_strFilterText.IsEmpty() && !self.m_all.empty()) {
        CString none;
        none.Format(AfxFindString(AFX_IDS_DOCLIST_NO_MATCH, u"No document name holds \"%s\"."), self.m_strFilterText);
        screen.DrawText(row++, self.m_rect.left + 2, none.View(), CAttr::listRow, self.m_rect.Width() - 4);
        screen.DrawText(row, self.m_rect.left + 2, AfxFindString(AFX_IDS_DOCLIST_SHOW_ALL, u"Press Esc to show every document."), CAttr::listRow,
                        self.m_rect.Width() - 4);
        return;
    }
    const std::u16string_view lines[] = {AfxFindString(AFX_IDS_DOCLIST_EMPTY, u"There are no documents here yet."), u"",
                                         AfxFindString(AFX_IDS_DOCLIST_START, u"Choose New below to start one."),
                                         AfxFindString(AFX_IDS_DOCLIST_KEPT, u"Documents are kept in:")};
    for (const auto& line : lines) screen.DrawText(row++, self.m_rect.left + 2, line, CAttr::listRow, self.m_rect.Width() - 4);
    // The loop has moved row past its four lines: with top 0 they take rows 2 to 5 and the folder
    // row 6.
    screen.DrawText(row, self.m_rect.left + 4, self.GetRootFolder().View(), CAttr::listRow, self.m_rect.Width() - 6);
}
