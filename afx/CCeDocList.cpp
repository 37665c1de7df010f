/*
 * Lists the files under the documents folder whose names match a filter, and opens the chosen one
 * through the application's first document template. The constructor cuts the filter into
 * patterns; Refresh walks the tree into m_files, sorts it and rebuilds the rows from it. Row i of
 * the list control stands for m_files[i], and opening relies on that, so the two must change
 * together. When nothing matches, the list control is hidden and this window's own painting shows
 * a hint instead.
 */
#include "afx/CCeDocList.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "afx/AfxRes.h"
#include "afx/AfxWin.h"
#include "afx/CDocTemplate.h"
#include "afx/CFile.h"
#include "afx/CWinApp.h"

namespace {
constexpr UINT IDC_DOCLIST_FILES = 0xE40B;

CString FormatSize(long long bytes) {
    CString s;
    // Sizes from 1 KB up are rounded up, so 1025 bytes show as 2 KB, and one byte short of a
    // megabyte shows as 1024 KB.
    if (bytes < 1024) s.Format(u"%d B", static_cast<int>(bytes));
    else if (bytes < 1024 * 1024) s.Format(u"%d KB", static_cast<int>((bytes + 1023) / 1024));
    else s.Format(u"%d MB", static_cast<int>((bytes + 1024 * 1024 - 1) / (1024 * 1024)));
    return s;
}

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
    // The filter's first pair names the list files: "Tallivex Files|*.tx|..." gives "*.tx".
    const int bar = strFilter.Find(u'|');
    const int end = bar < 0 ? -1 : strFilter.Find(u'|', bar + 1);
    // For "A|*.a;*.b|" the bars are at 1 and 9, so 7 characters from position 2 are taken:
    // "*.a;*.b". Without a bar everything matches; without a second bar the rest of the text is
    // the pattern list.
    const CString patterns = bar < 0 ? CString(u"*") : strFilter.Mid(bar + 1, (end < 0 ? strFilter.GetLength() : end) - bar - 1);
    int pos = 0;
    // The last piece has no semicolon, so its end is set to the length; pos then becomes length +
    // 1, which ends the loop.
    while (pos <= patterns.GetLength()) {
        int semi = patterns.Find(u';', pos);
        if (semi < 0) semi = patterns.GetLength();
        m_patterns.push_back(patterns.Mid(pos, semi - pos).ToPathBytes());
        pos = semi + 1;
    }
}

BOOL CCeDocList::Create(CWnd* pParentWnd, const CRect& rect) {
    // m_strFolder serves here as the window text; the scan starts from GetRootFolder instead.
    return CWnd::Create(u"DocList", m_strFolder.GetString(), WS_CHILD | WS_VISIBLE, rect, pParentWnd, AFX_IDW_DOCLIST);
}

void CCeDocList::OnPostCreate() {
    m_wndList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(), this, IDC_DOCLIST_FILES);
    const struct {
        const char16_t* title;
        int cx;
    } columns[] = {{u"Name", 168}, {u"Folder", 108}, {u"Date", 102}, {u"Size", 48}};
    // The order of the columns is tied to Refresh, which fills folder, date and size by the
    // indexes 1, 2 and 3.
    for (int i = 0; i < 4; ++i) {
        LVCOLUMN c;
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = columns[i].title;
        c.cx = columns[i].cx;
        c.iSubItem = i;
        m_wndList.InsertColumn(i, &c);
    }
    m_wndList.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    m_wndCommandBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR);
    m_wndCommandBar.AddCommandButton(ID_FILE_NEW);
}

CString CCeDocList::GetRootFolder() const { return AfxGetDocumentsFolder(); }

void CCeDocList::RecalcLayout() {
    // The bottom row belongs to the command bar; the max keeps the list's rectangle from turning
    // upside down when the window has no height.
    m_wndList.MoveWindow(CRect(m_rect.left, m_rect.top, m_rect.right, std::max(m_rect.top, m_rect.bottom - 1)));
    m_wndCommandBar.MoveWindow(CRect(m_rect.left, m_rect.bottom - 1, m_rect.right, m_rect.bottom));
}

BOOL CCeDocList::Matches(const std::string& name) const {
    // Tested before the patterns, as a pattern such as "*" would let temporary names in.
    if (CFile::IsTemporaryName(name)) return FALSE;
    for (const std::string& p : m_patterns)
        if (fnmatch(p.c_str(), name.c_str(), FNM_PERIOD) == 0) return TRUE;
    return FALSE;
}

void CCeDocList::Scan(const std::string& folder, const std::string& relative, int depth,
                      std::set<std::pair<unsigned long, unsigned long>>& seen) {
    if (depth > kMaxDepth || static_cast<int>(m_files.size()) >= kMaxFiles) return;
    struct stat st {};
    // stat follows links, so a linked folder is read like a real one; the device and inode check
    // below is what stops a loop.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    const std::pair<unsigned long, unsigned long> id{st.st_dev, st.st_ino};
    if (!seen.insert(id).second) return;
    // Done before the folder is opened, so the listing does not meet files that were just removed.
    // m_bCleaned is set after the first full scan, so later refreshes skip this.
    if (!m_bCleaned) CFile::RemoveStaleTemporaries(CString::FromPathBytes(folder));
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> subfolders;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name.empty() || name[0] == '.') continue;
        const std::string path = folder + "/" + name;
        struct stat entry {};
        if (stat(path.c_str(), &entry) != 0) continue;
        if (S_ISDIR(entry.st_mode)) {
            // Subfolders are entered only after closedir, so one directory handle is open at a
            // time, however deep the tree.
            subfolders.push_back(name);
        } else if (S_ISREG(entry.st_mode) && Matches(name)) {
            File f;
            f.strPath = CString::FromPathBytes(path);
            std::string shown = name;
            const size_t dot = shown.rfind('.');
            // Only the last extension is cut: "plan.v2.tx" shows as "plan.v2".
            if (dot != std::string::npos && dot > 0) shown.resize(dot);
            f.strName = CString::FromPathBytes(shown);
            f.strFolder = CString::FromPathBytes(relative.empty() ? "/" : relative);
            f.nSize = entry.st_size;
            f.nModified = entry.st_mtime;
            m_files.push_back(std::move(f));
            if (static_cast<int>(m_files.size()) >= kMaxFiles) break;
        }
    }
    closedir(dir);
    // Sorting gives a fixed walk, which settles the path shown for a folder that can be reached by
    // two names.
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& sub : subfolders) Scan(folder + "/" + sub, relative + "/" + sub, depth + 1, seen);
}

void CCeDocList::Refresh() {
    m_files.clear();
    std::set<std::pair<unsigned long, unsigned long>> seen;
    Scan(GetRootFolder().ToPathBytes(), "", 0, seen);
    m_bCleaned = TRUE;
    // Files of the same name in different folders are ordered by folder, so their rows do not
    // depend on the order of the scan.
    std::stable_sort(m_files.begin(), m_files.end(), [](const File& a, const File& b) {
        if (a.strName != b.strName) return a.strName < b.strName;
        return a.strFolder < b.strFolder;
    });
    m_wndList.DeleteAllItems();
    for (int i = 0; i < GetFileCount(); ++i) {
        const File& f = m_files[static_cast<size_t>(i)];
        m_wndList.InsertItem(i, f.strName.GetString());
        m_wndList.SetItemText(i, 1, f.strFolder);
        m_wndList.SetItemText(i, 2, FormatDate(f.nModified));
        m_wndList.SetItemText(i, 3, FormatSize(f.nSize));
    }
    for (int i = 0; i < GetFileCount(); ++i) m_wndList.SetItemState(i, i == 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    // OpenSelected reads this mark, not the selected state, so both must point at the first row;
    // -1 means there is nothing to open.
    m_wndList.SetSelectionMark(GetFileCount() > 0 ? 0 : -1);
    // The rows kept the scroll of the last time the list showed: the first file must be in view.
    m_wndList.EnsureVisible(0, FALSE);
    m_wndList.ShowWindow(GetFileCount() > 0);
}

LRESULT CCeDocList::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // With the list hidden, focus stays on this window, which then gets the keys itself.
    if (message == WM_SETFOCUS && m_wndList.IsWindowVisible()) {
        m_wndList.SetFocus();
        return 0;
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CLICK) {
        OpenSelected();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CCeDocList::OpenSelected() {
    const int mark = m_wndList.GetSelectionMark();
    if (mark < 0 || mark >= GetFileCount()) return;
    // The path is a local copy, so the pointer passed on stays good even if m_files is rebuilt
    // while the document opens.
    const CString path = GetFilePath(mark);
    if (CWinApp* app = AfxGetApp())
        if (CDocTemplate* t = app->GetFirstDocTemplate()) t->OpenDocumentFile(&path);
}

BOOL CCeDocList::OnKey(const CEvent& e) {
    if (e.nKey == AfxKey::Enter && e.nMods == 0) {
        OpenSelected();
        return TRUE;
    }
    return FALSE;
}

BOOL CCeDocList::OnMouse(const CEvent& e) { return e.action == CEvent::press; }

void CCeDocList::OnPaint(CScreen& screen) {
    screen.Fill(m_rect.top, m_rect.left, m_rect.Width(), m_rect.Height(), CAttr::listRow);
    if (GetFileCount() > 0) return;
    const std::u16string_view lines[] = {u"There are no lists here yet.", u"",
                                         u"Press Ctrl+N, or choose New below, to start one.",
                                         u"Lists are kept in:"};
    int row = m_rect.top + 2;
    for (const auto& line : lines) screen.DrawText(row++, m_rect.left + 2, line, CAttr::listRow, m_rect.Width() - 4);
    // The loop leaves row just below the last hint line, so the folder stands under "Lists are
    // kept in:", two columns further in.
    screen.DrawText(row, m_rect.left + 4, GetRootFolder().View(), CAttr::listRow, m_rect.Width() - 6);
}
