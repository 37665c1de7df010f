#include "afx/CCeDocList.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "afx/AfxFold.h"
#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxUtf.h"
#include "afx/AfxWin.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDocTemplate.h"
#include "afx/CDocument.h"
#include "afx/CFile.h"
#include "afx/CRenameDialog.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"

namespace {
constexpr UINT IDC_DOCLIST_FILES = 0xE40B;
// A read of the folders that takes longer than this shows its progress, and Esc stops it; so does
// one that has read this many folders (which on a fast disk may take less).
constexpr auto kProgressAfter = std::chrono::milliseconds(150);
constexpr int kProgressAfterFolders = 200;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

// The order is shared: the cases of GetFileText, byColumn in DefWindowProc and the numbers in
// UpdateColumnTitles must follow it, and kColumnWidths needs an entry for each title.
const char16_t* const kColumnTitles[CCeDocList::kColumnCount] = {u"Name", u"Folder", u"Date", u"Size"};
constexpr int kColumnWidths[] = {168, 108, 102, 48};

// Gives local time, in a form of 16 characters for a four-digit year, well within the buffer.
CString FormatDate(long long seconds) {
    const auto t = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return CString::FromUtf8(buf);
}

}  // namespace

CCeDocList::CCeDocList(const CString& strFilter, const CString& strFolder) : m_strFilter(strFilter), m_strFolder(strFolder) {
    // The filter's first pair names the document files: "Notes|*.txt;*.md|..." gives "*.txt" and "*.md".
    const int bar = strFilter.Find(u'|');
    // Without a second bar the patterns run to the end of the filter; without any bar every name
    // fits.
    const int end = bar < 0 ? -1 : strFilter.Find(u'|', bar + 1);
    const CString patterns = bar < 0 ? CString(u"*") : strFilter.Mid(bar + 1, (end < 0 ? strFilter.GetLength() : end) - bar - 1);
    int pos = 0;
    // "*.txt;*.md" has length 10: the first turn takes 0 to 5, the second 6 to 10, and pos 11 ends
    // the loop. The <= also lets a trailing semicolon add an empty pattern, which fits no file
    // name.
    while (pos <= patterns.GetLength()) {
        int semi = patterns.Find(u';', pos);
        if (semi < 0) semi = patterns.GetLength();
        m_patterns.push_back(patterns.Mid(pos, semi - pos).ToPathBytes());
        pos = semi + 1;
    }
}

BOOL CCeDocList::Create(CWnd* pParentWnd, const CRect& rect) {
    return CWnd::Create(u"DocList", m_strFolder.GetString(), WS_CHILD | WS_VISIBLE, rect, pParentWnd, AFX_IDW_DOCLIST);
}

void CCeDocList::OnPostCreate() {
    // Made with an empty rectangle, as RecalcLayout gives it its place. The columns must be in
    // before UpdateColumnTitles, which touches only those that exist.
    m_wndList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(), this, IDC_DOCLIST_FILES);
    for (int i = 0; i < kColumnCount; ++i) {
        LVCOLUMN c;
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = kColumnTitles[i];
        c.cx = kColumnWidths[i];
        c.iSubItem = i;
        m_wndList.InsertColumn(i, &c);
    }
    m_wndList.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    UpdateColumnTitles();
    m_wndCommandBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR);
    // Given no label, so the button reads as its tooltip, or "?" until the bar has one.
    m_wndCommandBar.AddCommandButton(ID_FILE_NEW);
}

CString CCeDocList::GetRootFolder() const { return AfxGetDocumentsFolder(); }

CString CCeDocList::FormatSize(ULONGLONG nBytes) {
    // In the largest unit it reaches; below 10 of it with one decimal (1.2 KB rather than 2 KB).
    // Each rounds up, so that no file shows smaller than it is; the remainder's tenths cannot overflow.
    static const char16_t* const units[] = {u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
    CString s;
    if (nBytes < 1024) {
        s.Format(u"%u B", static_cast<unsigned long long>(nBytes));
        return s;
    }
    ULONGLONG unit = 1024;
    size_t u = 0;
    while (u + 1 < std::size(units) && nBytes / unit >= 1024) {
        unit *= 1024;
        ++u;
    }
    const ULONGLONG tenths = nBytes / unit * 10 + (nBytes % unit * 10 + unit - 1) / unit;
    if (tenths < 100) {
        s.Format(u"%u.%u %s", static_cast<unsigned long long>(tenths / 10), static_cast<unsigned long long>(tenths % 10),
                 units[u]);
        return s;
    }
    const ULONGLONG whole = nBytes / unit + (nBytes % unit != 0 ? 1 : 0);
    s.Format(u"%u %s", static_cast<unsigned long long>(whole), units[u]);
    return s;
}

// Must be true exactly when GetStatusText has text, as RecalcLayout gives up a row for it. Code
// that changes one of these three states has to see that RecalcLayout runs.
BOOL CCeDocList::HasStatusLine() const { return m_bEditingFilter || !m_strFilterText.IsEmpty() || m_bStopped; }

CString CCeDocList::GetStatusText() const {
    // The filter goes before the note of a stopped read, which comes back into view if the filter
    // is emptied with Backspace.
    if (m_bEditingFilter || !m_strFilterText.IsEmpty())
        return CString(u"Filter: " + m_strFilterText.Str() + (m_bEditingFilter ? u"_   (Esc clears)" : u"   (/ changes, Esc clears)"));
    if (m_bStopped)
        return AfxFindString(AFX_IDS_DOCLIST_STOPPED, u"The search was stopped: some documents may be missing. Open reads again.");
    return CString();
}

std::vector<CString> CCeDocList::GetNoteLines() const {
    if (GetFileCount() > 0) return {};
    // Tested first, because m_shown stays empty through the whole read even while m_all grows.
    if (m_bScanning) {
        CString found;
        found.Format(AfxFindString(AFX_IDS_DOCLIST_FOUND, u"%d documents found in %d folders so far."), GetFoundCount(),
                     m_nFoldersRead);
        return {AfxFindString(AFX_IDS_DOCLIST_LOOKING, u"Looking for documents..."), found, CString(),
                CString(u"Press Esc to stop looking.")};
    }
    // The filter is blamed only when the read found something; otherwise the folder really has
    // nothing to show and the hints for starting follow.
    if (!m_strFilterText.IsEmpty() && GetFoundCount() > 0) {
        CString none;
        none.Format(AfxFindString(AFX_IDS_DOCLIST_NO_MATCH, u"No document name holds \"%s\"."), m_strFilterText);
        return {none, AfxFindString(AFX_IDS_DOCLIST_SHOW_ALL, u"Press Esc to show every document.")};
    }
    return {AfxFindString(AFX_IDS_DOCLIST_EMPTY, u"There are no documents here yet."), CString(),
            AfxFindString(AFX_IDS_DOCLIST_START, u"Choose New below to start one."),
            AfxFindString(AFX_IDS_DOCLIST_KEPT, u"Documents are kept in:"), CString(u"  " + GetRootFolder().Str())};
}

CString CCeDocList::GetColumnTitle(int nColumn) {
    return nColumn >= 0 && nColumn < kColumnCount ? CString(kColumnTitles[nColumn]) : CString();
}

CString CCeDocList::GetFileText(int nIndex, int nColumn) const {
    const File& f = At(nIndex);
    switch (nColumn) {
    case 0: return f.strName;
    case 1: return f.strFolder;
    case 2: return FormatDate(f.nModified);
    case 3: return FormatSize(f.nSize);
    default: return CString();
    }
}

void CCeDocList::RecalcLayout() {
    // The rows, the status line while a filter or a stopped read has one, the bar: as the system lays them out.
    CWinApp* app = AfxGetApp();
    const int status = HasStatusLine() ? 1 : 0;
    const CWindowSystem::CPaneLayout layout = app ? app->LayoutPane(m_rect, status) : CWindowSystem::WholePane(m_rect);
    m_wndList.MoveWindow(layout.rcRows);
    m_wndCommandBar.MoveWindow(layout.rcBar);
}

void CCeDocList::PollWhileScanning() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_bProgressShown) {
        // Until one of the two limits is reached no input is taken at all, so a short read leaves
        // the waiting keys alone.
        if (now - m_scanStart < kProgressAfter && m_nFoldersRead < kProgressAfterFolders) return;
        m_bProgressShown = TRUE;
        // Set one interval back, so that the first progress shows in this very call.
        m_lastProgress = now - kProgressEvery;
    }
    // Esc stops the read; any other input waits for the list, in its order.
    CEvent e;
    while (app->TakeWaitingEvent(e)) {
        if (e.type == CEvent::key && e.nKey == AfxKey::Escape && e.nMods == 0) {
            m_bStopped = TRUE;
            break;
        }
        // Resize events are dropped here and not put back.
        if (e.type == CEvent::resize) continue;
        // A close is put back before it stops the read, so the program still gets it afterwards.
        app->PutBackEvent(e);
        if (e.type == CEvent::close) {
            m_bStopped = TRUE;
            break;
        }
    }
    if (!m_bStopped && now - m_lastProgress >= kProgressEvery && IsWindowVisible()) {
        m_lastProgress = now;
        // The control still holds the rows of the last Fill while m_shown is empty, so it is
        // hidden and the note lines show how far the read has come. Fill brings it back.
        m_wndList.ShowWindow(FALSE);
        app->UpdateScreen();
    }
}

void CCeDocList::Refresh() {
    m_all.clear();
    m_shown.clear();
    m_bStopped = FALSE;
    m_bScanning = TRUE;
    m_bProgressShown = FALSE;
    m_nFoldersRead = 0;
    m_scanStart = std::chrono::steady_clock::now();
    CDocFolderScanner scanner(m_patterns);
    scanner.SetRemoveLeftovers(!m_bCleaned);
    scanner.Scan(GetRootFolder(), m_all, [this](int nFoldersRead, int) {
        m_nFoldersRead = nFoldersRead;
        PollWhileScanning();
        return !m_bStopped;
    });
    m_bCleaned = TRUE;
    m_bScanning = FALSE;
    // A list read afresh starts at its top.
    Fill(CString(), 0);
    RecalcLayout();
}

void CCeDocList::Fill(const CString& strSelectPath, int nSelect) {
    m_shown.clear();
    const std::string filter = AfxFoldText(m_strFilterText);
    for (size_t i = 0; i < m_all.size(); ++i)
        if (filter.empty() || m_all[i].strFolded.find(filter) != std::string::npos) m_shown.push_back(i);
    // Names A to Z with case and accents folded, the newest first, the largest first; ties by the
    // name as it stands, then folder.
    auto byName = [this](size_t a, size_t b) {
        const File &x = m_all[a], &y = m_all[b];
        if (x.strFolded != y.strFolded) return x.strFolded < y.strFolded;
        if (x.strName != y.strName) return x.strName < y.strName;
        return x.strFolder < y.strFolder;
    };
    auto before = [&](size_t a, size_t b) {
        const File &x = m_all[a], &y = m_all[b];
        switch (m_nSort) {
        case sortFolder:
            if (x.strFolder != y.strFolder) return x.strFolder < y.strFolder;
            break;
        case sortDate:
            if (x.nModified != y.nModified) return x.nModified > y.nModified;
            break;
        case sortSize:
            if (x.nSize != y.nSize) return x.nSize > y.nSize;
            break;
        case sortName: break;
        }
        return byName(a, b);
    };
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](size_t a, size_t b) { return m_bReversed ? before(b, a) : before(a, b); });

    int select = std::clamp(nSelect, 0, std::max(0, GetFileCount() - 1));
    if (!strSelectPath.IsEmpty())
        for (int i = 0; i < GetFileCount(); ++i)
            if (GetFilePath(i) == strSelectPath) select = i;

    m_wndList.DeleteAllItems();
    for (int i = 0; i < GetFileCount(); ++i) {
        m_wndList.InsertItem(i, At(i).strName.GetString());
        for (int c = 1; c < kColumnCount; ++c) m_wndList.SetItemText(i, c, GetFileText(i, c));
    }
    for (int i = 0; i < GetFileCount(); ++i)
        m_wndList.SetItemState(i, i == select ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndList.SetSelectionMark(GetFileCount() > 0 ? select : -1);
    // The rows kept the scroll of the last time the list showed: the first file must be in view.
    m_wndList.EnsureVisible(0, FALSE);
    if (select > 0) m_wndList.EnsureVisible(select, FALSE);
    const bool hadFocus = GetFocus() == this || GetFocus() == &m_wndList;
    m_wndList.ShowWindow(GetFileCount() > 0);
    UpdateColumnTitles();
    if (hadFocus) (GetFileCount() > 0 ? static_cast<CWnd*>(&m_wndList) : this)->SetFocus();
}

// Dates and sizes start with the newest and largest, so their arrow points down until the order is
// reversed; names and folders start with it up. The titles are rebuilt from kColumnTitles, which
// also takes the arrow off the column sorted before.
void CCeDocList::UpdateColumnTitles() {
    const int sorted = m_nSort == sortName ? 0 : m_nSort == sortFolder ? 1 : m_nSort == sortDate ? 2 : 3;
    // The arrow points the way the values run: up from A to Z and from the smallest.
    const bool descending = (m_nSort == sortDate || m_nSort == sortSize) != (m_bReversed != FALSE);
    for (int i = 0; i < 4 && i < m_wndList.GetColumnCount(); ++i) {
        CString title = kColumnTitles[i];
        if (i == sorted) title += descending ? u" \u25BC" : u" \u25B2";
        LVCOLUMN c;
        c.mask = LVCF_TEXT;
        c.pszText = title.GetString();
        m_wndList.SetColumn(i, &c);
    }
}

// The control's mark can be out of date, as during a read, when m_shown is already empty; checking
// it here keeps At inside its range.
int CCeDocList::GetSelectedIndex() const {
    const int mark = m_wndList.GetSelectionMark();
    return mark >= 0 && mark < GetFileCount() ? mark : -1;
}

void CCeDocList::SortBy(SortKey key) {
    // The path is remembered because the row number means another file after the sort.
    const CString keep = GetSelectedIndex() >= 0 ? GetFilePath(GetSelectedIndex()) : CString();
    // Compares with the old key, so it must come before m_nSort is set. A new key starts in its
    // own first order.
    m_bReversed = key == m_nSort ? !m_bReversed : FALSE;
    m_nSort = key;
    Fill(keep, 0);
}

void CCeDocList::SetFilterText(const CString& strText) {
    const CString keep = GetSelectedIndex() >= 0 ? GetFilePath(GetSelectedIndex()) : CString();
    m_strFilterText = strText;
    Fill(keep, 0);
    // The status line may have come or gone with the text.
    RecalcLayout();
}

LRESULT CCeDocList::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // While the rows show, the list control holds the focus for this window; when it is hidden the
    // focus stays here.
    if (message == WM_SETFOCUS && m_wndList.IsWindowVisible()) {
        m_wndList.SetFocus();
        return 0;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
        // A click highlights a row (the list has done so); a double click opens it.
        if (nm->code == NM_CLICK) return 0;
        if (nm->code == NM_DBLCLK) {
            OpenSelected();
            return 0;
        }
        if (nm->code == LVN_COLUMNCLICK) {
            static constexpr SortKey byColumn[] = {sortName, sortFolder, sortDate, sortSize};
            const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
            if (column >= 0 && column < 4) SortBy(byColumn[column]);
            return 0;
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CCeDocList::OpenSelected() {
    // Only the list on the screen opens: a click that comes after the list has gone does nothing.
    const int row = GetSelectedIndex();
    if (row < 0 || !IsWindowVisible()) return;
    // A copy, which stays good whatever opening the document does to the rows.
    const CString path = GetFilePath(row);
    if (CWinApp* app = AfxGetApp())
        if (CDocTemplate* t = app->GetFirstDocTemplate()) t->OpenDocumentFile(&path);
}

// Compares device and inode, so the open file is also known through a link or another spelling of
// its path. If either file cannot be looked up, the paths are compared as text. A document with no
// path yet matches nothing.
BOOL CCeDocList::IsOpenInProgram(const CString& strPath) const {
    CWinApp* app = AfxGetApp();
    auto* t = app ? dynamic_cast<CCeDocListDocTemplate*>(app->GetFirstDocTemplate()) : nullptr;
    if (!t || !t->GetDocument()) return FALSE;
    const CString open = t->GetDocument()->GetPathName();
    if (open.IsEmpty()) return FALSE;
    struct stat a {}, b {};
    if (stat(open.ToPathBytes().c_str(), &a) != 0 || stat(strPath.ToPathBytes().c_str(), &b) != 0) return open == strPath;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CCeDocList::DeleteSelected() {
    const int row = GetSelectedIndex();
    if (row < 0) return;
    const CString path = GetFilePath(row), name = GetFileName(row);
    if (IsOpenInProgram(path)) {
        AfxMessageBox(name + u" is open and cannot be deleted.", MB_ICONINFORMATION);
        return;
    }
    const CString file = path.Mid(path.ReverseFind(u'/') + 1);
    const UINT nQuestion = MB_YESNO | MB_ICONEXCLAMATION | MB_ESCAPECANCELS | MB_DEFBUTTON2;
    // A list in a subfolder is named with its folder: lists of one name may stand in several.
    const CString& folder = At(row).strFolder;
    const CString asked = folder == u"/" ? file : file + u" (in " + folder + u")";
    if (AfxMessageBox(u"Move " + asked.Str() + u" to the trash?", nQuestion) != IDYES) return;
    CFileException error;
    if (AfxMoveToTrash(path, &error)) {
        m_wndCommandBar.SetMessageText(u"Moved " + file.Str() + u" to the trash");
    } else if (error.m_lOsError != ENOENT) {
        // No trash takes it: the file goes for good only when the user says so once more.
        const CString failed =
            CString(AfxFindString(AFX_IDS_DOCLIST_TRASH_FAILED, u"Unable to move the document to the trash!")) + u"\r\n" +
            error.GetErrorMessage() + u"\r\nDelete " + file + u" for good? It cannot be brought back.";
        if (AfxMessageBox(failed, nQuestion) != IDYES) return;
        if (!CFile::Remove(path, &error) && error.m_lOsError != ENOENT) {
            AfxMessageBox(CString(AfxFindString(AFX_IDS_DOCLIST_DELETE_FAILED, u"Unable to delete the document!")) + u"\r\n" +
                              error.GetErrorMessage(),
                          MB_ICONINFORMATION);
            return;
        }
        m_wndCommandBar.SetMessageText(u"Deleted " + file.Str() + u" for good");
    }
    // The file is gone (or was gone already): its row goes, and the next row is highlighted.
    const size_t index = m_shown[static_cast<size_t>(row)];
    m_all.erase(m_all.begin() + static_cast<std::ptrdiff_t>(index));
    Fill(CString(), row);
}

void CCeDocList::RenameSelected() {
    const int row = GetSelectedIndex();
    if (row < 0) return;
    const CString path = GetFilePath(row);
    if (IsOpenInProgram(path)) {
        AfxMessageBox(GetFileName(row) + u" is open and cannot be renamed.", MB_ICONINFORMATION);
        return;
    }
    // The new name takes the document files' extension, as Save As gives it.
    CString ext;
    if (!m_patterns.empty() && m_patterns.front().size() > 2 && m_patterns.front().rfind("*.", 0) == 0)
        ext = CString::FromPathBytes(m_patterns.front().substr(1));
    CRenameDialog dlg(path, GetFileName(row), ext);
    if (dlg.DoModal() != IDOK) return;
    File& f = m_all[m_shown[static_cast<size_t>(row)]];
    f.strPath = dlg.GetPathName();
    std::string shown = f.strPath.Mid(f.strPath.ReverseFind(u'/') + 1).ToPathBytes();
    const size_t dot = shown.rfind('.');
    if (dot != std::string::npos && dot > 0) shown.resize(dot);
    f.strName = CString::FromPathBytes(shown);
    f.strFolded = AfxFoldText(f.strName);
    const CString renamed = f.strPath;
    Fill(renamed, row);
}

// The filter's typing is handled before the commands. Returns FALSE for a key it has no use for,
// such as Esc when there is nothing to clear.
BOOL CCeDocList::OnKey(const CEvent& e) {
    const bool plain = e.nMods == 0 || e.nMods == MOD_SHIFT;
    if (e.nKey == AfxKey::Escape && e.nMods == 0) {
        if (!m_bEditingFilter && m_strFilterText.IsEmpty() && !m_bStopped) return FALSE;
        m_bEditingFilter = FALSE;
        m_bStopped = FALSE;  // the note of a stopped read goes with the first Esc
        SetFilterText(CString());
        return TRUE;
    }
    // Shift is let through for capitals, and codes below 0x20 are no text. A slash is not added to
    // the filter: it falls to the switch below, where editing just goes on.
    if (m_bEditingFilter && plain && e.nKey < AfxKey::Base && e.nKey >= 0x20 && e.nKey != '/') {
        CString text = m_strFilterText;
        AfxAppendUtf16(text.Str(), static_cast<char32_t>(e.nKey));
        SetFilterText(text);
        return TRUE;
    }
    if (m_bEditingFilter && e.nKey == AfxKey::Backspace && e.nMods == 0) {
        // Backspace in an empty filter ends the typing and gives the status row back.
        if (m_strFilterText.IsEmpty()) {
            m_bEditingFilter = FALSE;
            RecalcLayout();
        } else {
            CString text = m_strFilterText;
            int cut = text.GetLength() - 1;
            // Takes off both halves of a surrogate pair. For "a" and one such pair the length is
            // 3: cut goes from 2 to 1, and "a" is left.
            if (cut > 0 && AfxIsSurrogatePair(text.View(), static_cast<size_t>(cut - 1))) --cut;
            SetFilterText(text.Left(cut));
        }
        return TRUE;
    }
    if (e.nMods != 0) return FALSE;
    switch (e.nKey) {
    case AfxKey::Enter:
        // Ends the typing but keeps the filter text, then opens the highlighted row, all with one
        // Enter.
        if (m_bEditingFilter) {
            m_bEditingFilter = FALSE;
            RecalcLayout();
        }
        OpenSelected();
        return TRUE;
    case AfxKey::Delete: DeleteSelected(); return TRUE;
    case AfxKey::F1 + 1: RenameSelected(); return TRUE;
    case AfxKey::F1 + 5: {
        // Name, then Date, then Size, each in its own first order.
        m_nSort = m_nSort == sortName ? sortDate : m_nSort == sortDate ? sortSize : sortName;
        m_bReversed = FALSE;
        // Still the right file although m_nSort has changed, because the rows keep their old order
        // until Fill.
        const CString keep = GetSelectedIndex() >= 0 ? GetFilePath(GetSelectedIndex()) : CString();
        Fill(keep, 0);
        return TRUE;
    }
    case '/':
        // The text already there is kept, so a second slash later goes on with the same filter.
        m_bEditingFilter = TRUE;
        RecalcLayout();
        return TRUE;
    default: return FALSE;
    }
}

BOOL CCeDocList::OnMouse(const CEvent& e) { return e.action == CEvent::press; }

std::unique_ptr<CWndPeer> CCeDocList::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
