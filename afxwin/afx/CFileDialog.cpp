#include "afx/CFileDialog.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include "afx/AfxWin.h"
#include "afx/CButton.h"
#include "afx/CEdit.h"
#include "afx/CHandle.h"
#include "afx/CListCtrl.h"
#include "afx/CStatic.h"
#include "afx/CWindowSystem.h"

namespace {
constexpr UINT IDC_FD_NAME = 0x4001, IDC_FD_LIST = 0x4002, IDC_FD_TYPE = 0x4003;
constexpr int kWidth = 144, kHeight = 120;  // dialog units

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}
CString ParentFolder(const CString& folder) {
    const int slash = folder.ReverseFind(u'/');
    // "/home/u" gives "/home", while "/home", "/" and a name without a slash give "/".
    if (slash <= 0) return CString(u"/");
    return folder.Left(slash);
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt, const char16_t* lpszFileName, DWORD dwFlags,
                         const char16_t* lpszFilter, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_strFileName(lpszFileName) {
    m_ofn.Flags = dwFlags;
    m_strText = bOpenFileDialog ? u"Open" : u"Save As";
    const CString filter = lpszFilter ? CString(lpszFilter) : CString(u"All Files|*.*|");
    int pos = 0;
    // The filter is read as pairs of name and patterns. In "All Files|*.*|" the bars stand at 9
    // and 13, so pos becomes 14, the length, and the loop ends. Without the last bar, the patterns
    // run to the end of the string.
    while (pos < filter.GetLength()) {
        const int bar = filter.Find(u'|', pos);
        if (bar < 0) break;
        const int end = filter.Find(u'|', bar + 1);
        m_filters.emplace_back(filter.Mid(pos, bar - pos), filter.Mid(bar + 1, (end < 0 ? filter.GetLength() : end) - bar - 1));
        if (end < 0) break;
        pos = end + 1;
    }
    // At least one filter must exist, since m_nFilter indexes the list unchecked and OnCmdMsg
    // divides by its size.
    if (m_filters.empty()) m_filters.emplace_back(CString(u"All Files"), CString(u"*.*"));
}

CString CFileDialog::GetFileName() const { return m_strPathName.Mid(m_strPathName.ReverseFind(u'/') + 1); }

BOOL CFileDialog::CreateDialogWindow() {
    if (!CreateBox(m_strText.GetString(), WS_POPUP | WS_CAPTION, kWidth, kHeight, m_pParentWnd)) return FALSE;
    auto add = [&](std::unique_ptr<CWnd> control, const CRect& units) {
        CWnd* p = control.get();
        AddControl(std::move(control), units);
        return p;
    };
    auto place = [&](int x, int y, int cx, int cy) { return MapDialogRect(x, y, cx, cy); };
    auto label = [&](const char16_t* text, int y) {
        auto s = std::make_unique<CStatic>();
        s->Create(text, WS_CHILD | WS_VISIBLE | SS_RIGHT, place(3, y, 21, 8), this);
        add(std::move(s), CRect(3, y, 24, y + 8));
    };
    label(u"Name:", 4);
    auto name = std::make_unique<CEdit>();
    name->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, place(27, 2, 114, 12), this, IDC_FD_NAME);
    m_pName = static_cast<CEdit*>(add(std::move(name), CRect(27, 2, 141, 14)));
    label(u"Folder:", 12);
    auto folder = std::make_unique<CStatic>();
    folder->Create(u"", WS_CHILD | WS_VISIBLE, place(27, 12, 114, 8), this);
    m_pFolder = static_cast<CStatic*>(add(std::move(folder), CRect(27, 12, 141, 20)));
    auto list = std::make_unique<CListCtrl>();
    list->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT, place(3, 32, 138, 48), this, IDC_FD_LIST);
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = u"Folders and files";
    column.cx = 45 * CListCtrl::kPixelsPerColumn;
    list->InsertColumn(0, &column);
    list->SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    m_pList = static_cast<CListCtrl*>(add(std::move(list), CRect(3, 32, 141, 80)));
    label(u"Type:", 92);
    auto type = std::make_unique<CButton>();
    type->Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place(27, 90, 114, 12), this, IDC_FD_TYPE);
    m_pType = static_cast<CButton*>(add(std::move(type), CRect(27, 90, 141, 102)));
    auto save = std::make_unique<CButton>();
    save->Create(m_bOpenFileDialog ? u"Open" : u"Save", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                 place(27, 106, 36, 12), this, IDOK);
    add(std::move(save), CRect(27, 106, 63, 118));
    auto cancel = std::make_unique<CButton>();
    cancel->Create(u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place(81, 106, 36, 12), this, IDCANCEL);
    add(std::move(cancel), CRect(81, 106, 117, 118));
    return TRUE;
}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The controls must exist by now: ChangeFolder below ends in FillList, which writes to the
    // folder label, the type button and the list.
    m_pName->SetWindowText(m_strFileName);
    // The initial folder may name a file (the document's own): its folder is meant.
    CString start = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : CString();
    if (!start.IsEmpty() && !IsFolder(start.ToPathBytes())) start = ParentFolder(start);
    // When neither the given path nor its parent is a folder, the documents folder is used and
    // created if need be.
    if (start.IsEmpty() || !IsFolder(start.ToPathBytes())) {
        start = AfxGetDocumentsFolder();
        AfxCreateFolder(start);
    }
    ChangeFolder(start);
    return TRUE;
}

BOOL CFileDialog::Matches(const CString& name) const {
    const CString& patterns = m_filters[static_cast<size_t>(m_nFilter)].second;
    int pos = 0;
    // "*.tx;*.txt" is tried as 0 to 4, then 5 to 10; pos then becomes 11, past the length, and the
    // loop ends.
    while (pos <= patterns.GetLength()) {
        int end = patterns.Find(u';', pos);
        if (end < 0) end = patterns.GetLength();
        const std::string pattern = patterns.Mid(pos, end - pos).ToPathBytes();
        // "*.*" takes names without a point too, which fnmatch would refuse. Other patterns are
        // matched with regard to case.
        if (pattern == "*.*" || fnmatch(pattern.c_str(), name.ToPathBytes().c_str(), FNM_PERIOD) == 0) return TRUE;
        pos = end + 1;
    }
    return FALSE;
}

CString CFileDialog::ExtensionToAdd(const CString& name) const {
    // An empty default extension turns off both rules below, including the one that goes by the
    // filter.
    if (m_strDefExt.IsEmpty()) return CString();
    // A filter of one kind of file ("*.tx") names the extension the file must have: a name that does
    // not end in it, in any case, gets it, whatever points it holds ("Smith v2.1").
    const CString& patterns = m_filters[static_cast<size_t>(m_nFilter)].second;
    // Just a plain "*.tx" passes: a second pattern or another wildcard leaves no single extension.
    // "Smith v2.1" then becomes "Smith v2.1.tx", and "a.TX" stays as it is.
    if (patterns.GetLength() > 2 && patterns.Left(2) == CString(u"*.") && patterns.Find(u';') < 0 &&
        patterns.Str().find_first_of(u"*?[", 2) == std::u16string::npos) {
        const CString ext = patterns.Mid(1);
        return EndsWithNoCase(name, ext) ? CString() : ext;
    }
    // Any other filter: a name without a point gets the default extension.
    if (name.Find(u'.') >= 0) return CString();
    // The default may be given as "tx" or ".tx"; both add ".tx".
    return m_strDefExt[0] == u'.' ? m_strDefExt : CString(u".") + m_strDefExt;
}

BOOL CFileDialog::EndsWithNoCase(const CString& name, const CString& ext) {
    if (name.GetLength() < ext.GetLength()) return FALSE;
    const int start = name.GetLength() - ext.GetLength();
    // Only the letters A to Z are folded, so accented letters must match exactly.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (int i = 0; i < ext.GetLength(); ++i)
        if (lower(name[start + i]) != lower(ext[i])) return FALSE;
    return TRUE;
}

void CFileDialog::ChangeFolder(const CString& strFolder) {
    // Trailing slashes are cut so that later joins with "/" don't double them; "/" itself stays.
    m_strFolder = strFolder;
    while (m_strFolder.GetLength() > 1 && m_strFolder[m_strFolder.GetLength() - 1] == u'/') m_strFolder = m_strFolder.Left(m_strFolder.GetLength() - 1);
    m_entries.clear();
    if (m_strFolder != CString(u"/")) m_entries.push_back({CString(u".."), true});
    std::vector<Entry> folders, files;
    // A folder that can't be read leaves just the ".." row, so the user can still go back up.
    if (const CDirHandle dir(opendir(m_strFolder.ToPathBytes().c_str())); dir) {
        while (const dirent* d = readdir(dir.Get())) {
            const std::string name = d->d_name;
            // Names that start with a point are left out; the ".." row was already added above,
            // except at the root.
            if (name == "." || name == ".." || name[0] == '.') continue;
            const CString wide = CString::FromPathBytes(name);
            const std::string full = m_strFolder.ToPathBytes() + "/" + name;
            if (IsFolder(full)) folders.push_back({wide, true});
            else if (Matches(wide)) files.push_back({wide, false});
            // Reading stops once more than 10000 entries are kept. This comes before sorting, so a
            // huge folder shows those the system listed first, not the first by name.
            if (folders.size() + files.size() > 10000) break;
        }
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.strName < b.strName; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    FillList();
}

void CFileDialog::FillList() {
    m_pFolder->SetWindowText(m_strFolder);
    CString type = m_filters[static_cast<size_t>(m_nFilter)].first + u" (" + m_filters[static_cast<size_t>(m_nFilter)].second + u")";
    m_pType->SetWindowText(type);
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The slash marks a folder on screen only; strName stays without it for building paths.
        const CString text = m_entries[i].bFolder ? m_entries[i].strName + u"/" : m_entries[i].strName;
        m_pList->InsertItem(static_cast<int>(i), text.GetString());
    }
    // No row stays chosen after a refill. With the mark at -1, OpenSelected does nothing until the
    // user picks a row.
    for (int i = 0; i < m_pList->GetItemCount(); ++i) m_pList->SetItemState(i, 0, LVIS_SELECTED);
    m_pList->SetSelectionMark(-1);
}

void CFileDialog::OpenSelected() {
    const int mark = m_pList->GetSelectionMark();
    if (mark < 0 || mark >= static_cast<int>(m_entries.size())) return;
    // The entry is copied because ChangeFolder clears m_entries, which would leave a reference
    // dangling.
    const Entry entry = m_entries[static_cast<size_t>(mark)];
    if (entry.strName == CString(u"..")) {
        ChangeFolder(ParentFolder(m_strFolder));
    } else if (entry.bFolder) {
        // At the root the name follows a single slash, giving "/home" and not "//home".
        ChangeFolder(m_strFolder == CString(u"/") ? u"/" + entry.strName.Str() : m_strFolder + u"/" + entry.strName);
    } else {
        m_pName->SetWindowText(entry.strName);
        m_pName->SetFocus();
    }
}

BOOL CFileDialog::OnKey(const CEvent& e) {
    // Enter in the list opens the chosen row; elsewhere it takes the usual way through CDialog.
    if (e.nKey == AfxKey::Enter && e.nMods == 0 && GetFocus() == m_pList) {
        OpenSelected();
        return TRUE;
    }
    return CDialog::OnKey(e);
}

BOOL CFileDialog::OnCmdMsg(UINT nID, int nCode) {
    if (nID == IDC_FD_TYPE) {
        // Each press of the type button moves to the next filter and wraps round: with two
        // filters, 0, 1, then 0 again. The folder is read again because files that failed the old
        // filter were never kept.
        m_nFilter = (m_nFilter + 1) % static_cast<int>(m_filters.size());
        ChangeFolder(m_strFolder);
        return TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode);
}

std::unique_ptr<CWndPeer> CFileDialog::CreatePeer(CWindowSystem& system) {
    if (std::unique_ptr<CWndPeer> peer = system.CreatePeer(*this)) return peer;
    return CDialog::CreatePeer(system);
}

void CFileDialog::OnOK() { Accept(CEdit::CleanInput(m_pName->GetWindowText())); }

BOOL CFileDialog::ChoosePath(const CString& strPath, int nFilter) {
    if (nFilter >= 0 && nFilter < static_cast<int>(m_filters.size())) m_nFilter = nFilter;
    // The folder is one that exists; the name is cleaned as a name typed is.
    const int slash = strPath.ReverseFind(u'/');
    return Accept(strPath.Left(slash + 1) + CEdit::CleanInput(strPath.Mid(slash + 1)));
}

BOOL CFileDialog::Accept(CString name) {
    while (!name.IsEmpty() && name[0] == u' ') name = name.Mid(1);
    while (!name.IsEmpty() && name[name.GetLength() - 1] == u' ') name = name.Left(name.GetLength() - 1);
    if (name.IsEmpty() || name == CString(u".") || name == CString(u"..")) {
        m_pName->SetFocus();
        return FALSE;
    }
    CString path = name[0] == u'/' ? name : (m_strFolder == CString(u"/") ? u"/" + name.Str() : m_strFolder + u"/" + name);
    if (IsFolder(path.ToPathBytes())) {
        ChangeFolder(path);
        m_pName->SetWindowText(CString());
        m_pName->SetFocus();
        return FALSE;
    }
    path += ExtensionToAdd(path.Mid(path.ReverseFind(u'/') + 1));
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path.ToPathBytes())) {
        const CString question = path.Mid(path.ReverseFind(u'/') + 1) + u" already exists.\r\nDo you want to replace it?";
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            m_pName->SetFocus();
            return FALSE;
        }
    }
    m_strPathName = path;
    EndDialog(IDOK);
    return TRUE;
}
