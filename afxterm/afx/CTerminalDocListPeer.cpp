#include "afx/CTerminalDocListPeer.h"

#include <algorithm>
#include <string>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CCeDocList.h"

void CTerminalDocListPeer::Paint(CScreen& screen) {
    const CCeDocList& self = m_wnd;
    screen.Fill(self.GetWindowRect().top, self.GetWindowRect().left, self.GetWindowRect().Width(), self.GetWindowRect().Height(), CAttr::listRow);
    if (self.HasStatusLine() && self.GetWindowRect().Height() >= 3) {
        const int row = self.GetWindowRect().bottom - 2;
        CString line;
        if (self.IsEditingFilter() || !self.GetFilterText().IsEmpty()) {
            line = u"Filter: " + self.GetFilterText().Str();
            line += self.IsEditingFilter() ? u"_   (Esc clears)" : u"   (/ changes, Esc clears)";
        } else {
            line = AfxFindString(AFX_IDS_DOCLIST_STOPPED, u"The search was stopped: some documents may be missing. Open reads again.");
        }
        screen.Fill(row, self.GetWindowRect().left, self.GetWindowRect().Width(), 1, CAttr::listHeader);
        screen.DrawText(row, self.GetWindowRect().left + 1, line.View(), CAttr::listHeader, self.GetWindowRect().Width() - 2);
    }
    if (self.GetFileCount() > 0) return;
    int row = self.GetWindowRect().top + 2;
    if (self.IsScanning()) {
        CString found;
        found.Format(AfxFindString(AFX_IDS_DOCLIST_FOUND, u"%d documents found in %d folders so far."), self.GetFoundCount(),
                     self.GetFoldersRead());
        const std::u16string_view lines[] = {AfxFindString(AFX_IDS_DOCLIST_LOOKING, u"Looking for documents..."), found.View(), u"",
                                             u"Press Esc to stop looking."};
        for (const auto& line : lines) screen.DrawText(row++, self.GetWindowRect().left + 2, line, CAttr::listRow, self.GetWindowRect().Width() - 4);
        return;
    }
    if (!self.GetFilterText().IsEmpty() && self.GetFoundCount() > 0) {
        CString none;
        none.Format(AfxFindString(AFX_IDS_DOCLIST_NO_MATCH, u"No document name holds \"%s\"."), self.GetFilterText());
        screen.DrawText(row++, self.GetWindowRect().left + 2, none.View(), CAttr::listRow, self.GetWindowRect().Width() - 4);
        screen.DrawText(row, self.GetWindowRect().left + 2, AfxFindString(AFX_IDS_DOCLIST_SHOW_ALL, u"Press Esc to show every document."), CAttr::listRow,
                        self.GetWindowRect().Width() - 4);
        return;
    }
    const std::u16string_view lines[] = {AfxFindString(AFX_IDS_DOCLIST_EMPTY, u"There are no documents here yet."), u"",
                                         AfxFindString(AFX_IDS_DOCLIST_START, u"Choose New below to start one."),
                                         AfxFindString(AFX_IDS_DOCLIST_KEPT, u"Documents are kept in:")};
    for (const auto& line : lines) screen.DrawText(row++, self.GetWindowRect().left + 2, line, CAttr::listRow, self.GetWindowRect().Width() - 4);
    screen.DrawText(row, self.GetWindowRect().left + 4, self.GetRootFolder().View(), CAttr::listRow, self.GetWindowRect().Width() - 6);
}
