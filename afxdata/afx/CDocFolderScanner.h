// The walk of a documents folder: every regular file under it, in all its folders, whose name one
// of the patterns takes, with its folder, size and date. Hidden files and folders, unreadable
// folders and links that loop are skipped. Between folders it tells its caller how far it has come,
// and stops when the caller says so, keeping what it has found.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "afx/AfxTypes.h"
#include "afx/CString.h"

class CDocFolderScanner {
public:
    struct CEntry {
        CString strPath;
        CString strName;        // the file's name without its extension
        std::string strFolded;  // that name as a list of them compares it (AfxFoldText)
        CString strFolder;      // below the root: "/" for the root itself, "/a/b" below it
        ULONGLONG nSize = 0;
        long long nModified = 0;  // seconds since the epoch
    };
    // Told after each folder, with the folders read and the files found so far; FALSE stops the walk.
    using ProgressFunc = std::function<BOOL(int nFoldersRead, int nFilesFound)>;

    // Patterns as fnmatch takes them ("*.tx"), compared without case; a leading dot is never matched.
    explicit CDocFolderScanner(std::vector<std::string> patterns);

    // TRUE: the walk also removes the leftovers of unfinished saves (CFile::RemoveStaleTemporaries)
    // in each folder of the root's own tree, reached through no link; the root itself may be one.
    void SetRemoveLeftovers(BOOL bRemove) { m_bRemoveLeftovers = bRemove; }
    // Reads the tree under the root afresh into `entries`, emptied first (the room it has is kept for
    // the next read), at most kMaxDepth folders down and kMaxFiles files.
    void Scan(const CString& strRoot, std::vector<CEntry>& entries, const ProgressFunc& progress = ProgressFunc());

    // TRUE when the caller stopped the last walk before it had seen every folder.
    BOOL WasStopped() const { return m_bStopped; }
    int GetFoldersRead() const { return m_nFoldersRead; }
    // TRUE for a name the walk lists: a pattern takes it and it is no save's hidden file.
    BOOL Matches(const std::string& name) const;

    static constexpr int kMaxFiles = 100000;
    static constexpr int kMaxDepth = 32;

private:
    // `bOwnTree`: the folder lies in the root's own tree, reached through no link.
    void ScanFolder(const std::string& folder, const std::string& relative, int depth, bool bOwnTree);
    BOOL IsFull() const { return static_cast<int>(m_pEntries->size()) >= kMaxFiles; }

    std::vector<std::string> m_patterns;
    BOOL m_bRemoveLeftovers = FALSE;
    // What the read in progress fills and tells.
    std::vector<CEntry>* m_pEntries = nullptr;
    const ProgressFunc* m_pProgress = nullptr;
    // The device and inode of every folder read so far: a link back up the tree, or a second name
    // for a folder, is not read again. A set, as a tree may hold many thousand folders.
    std::set<std::pair<unsigned long, unsigned long>> m_seen;
    BOOL m_bStopped = FALSE;
    int m_nFoldersRead = 0;
};
