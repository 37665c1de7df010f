#include "afx/CDocFolderScanner.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "afx/AfxFold.h"
#include "afx/CFile.h"
#include "afx/CHandle.h"

CDocFolderScanner::CDocFolderScanner(std::vector<std::string> patterns) : m_patterns(std::move(patterns)) {}

BOOL CDocFolderScanner::Matches(const std::string& name) const {
    if (CFile::IsTemporaryName(name)) return FALSE;
    // "Kitchen.TX" is as much a list file as "kitchen.tx".
    for (const std::string& p : m_patterns)
        if (fnmatch(p.c_str(), name.c_str(), FNM_PERIOD | FNM_CASEFOLD) == 0) return TRUE;
    return FALSE;
}

void CDocFolderScanner::Scan(const CString& strRoot, std::vector<CEntry>& entries, const ProgressFunc& progress) {
    entries.clear();
    m_seen.clear();
    m_bStopped = FALSE;
    m_nFoldersRead = 0;
    m_pEntries = &entries;
    m_pProgress = progress ? &progress : nullptr;
    ScanFolder(strRoot.ToPathBytes(), "", 0, true);
    m_pEntries = nullptr;
    m_pProgress = nullptr;
    m_seen.clear();
}

void CDocFolderScanner::ScanFolder(const std::string& folder, const std::string& relative, int depth, bool bOwnTree) {
    if (m_bStopped || depth > kMaxDepth || IsFull()) return;
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (!m_seen.emplace(st.st_dev, st.st_ino).second) return;
    if (bOwnTree && m_bRemoveLeftovers) {
        // The clean-up opens no folder through a link; the root itself may be one.
        std::string own = folder;
        if (depth == 0)
            if (char* real = realpath(folder.c_str(), nullptr)) {
                own = real;
                free(real);
            }
        CFile::RemoveStaleTemporaries(CString::FromPathBytes(own));
    }
    CDirHandle dir(opendir(folder.c_str()));
    if (!dir) return;
    std::vector<std::pair<std::string, bool>> subfolders;  // name, reached through a link
    while (const dirent* d = readdir(dir.Get())) {
        const std::string name = d->d_name;
        if (name.empty() || name[0] == '.') continue;
        const std::string path = folder + "/" + name;
        struct stat entry {};
        if (lstat(path.c_str(), &entry) != 0) continue;
        const bool link = S_ISLNK(entry.st_mode);
        if (link && stat(path.c_str(), &entry) != 0) continue;
        if (S_ISDIR(entry.st_mode)) {
            subfolders.emplace_back(name, link);
        } else if (S_ISREG(entry.st_mode) && Matches(name)) {
            CEntry f;
            f.strPath = CString::FromPathBytes(path);
            std::string shown = name;
            const size_t dot = shown.rfind('.');
            if (dot != std::string::npos && dot > 0) shown.resize(dot);
            f.strName = CString::FromPathBytes(shown);
            f.strFolded = AfxFoldText(f.strName);
            f.strFolder = CString::FromPathBytes(relative.empty() ? "/" : relative);
            f.nSize = entry.st_size > 0 ? static_cast<ULONGLONG>(entry.st_size) : 0;
            f.nModified = entry.st_mtime;
            m_pEntries->push_back(std::move(f));
            if (IsFull()) break;
        }
    }
    dir.Reset();  // closed before the folders below are read
    ++m_nFoldersRead;
    if (m_pProgress && !(*m_pProgress)(m_nFoldersRead, static_cast<int>(m_pEntries->size()))) m_bStopped = TRUE;
    // The folders themselves before the links among them: a folder reached first through a link is
    // not read again under its own name, and would miss its clean-up.
    std::sort(subfolders.begin(), subfolders.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? !a.second : a.first < b.first;
    });
    for (const auto& [sub, link] : subfolders) {
        if (m_bStopped) break;
        ScanFolder(folder + "/" + sub, relative + "/" + sub, depth + 1, bOwnTree && !link);
    }
}
