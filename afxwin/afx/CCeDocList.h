// The document list: every file under the documents folder that matches the template's filter,
// in all its folders, with name, folder, date and size, read afresh each time it shows. Enter or
// a double click opens one; its command bar starts a new one. Its own commands: Del moves the
// highlighted list to the desktop's trash, F2 renames it, F6 (or a click on a column title) sorts
// by name, date or size, / narrows the rows to the names that hold what is typed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "afx/CCeCommandBar.h"
#include "afx/CDocFolderScanner.h"
#include "afx/CListCtrl.h"
#include "afx/CWnd.h"

class CCeDocList : public CWnd {
public:
    using CWnd::Create;
    CCeDocList(const CString& strFilter, const CString& strFolder);

    enum SortKey { sortName, sortFolder, sortDate, sortSize };

    BOOL Create(CWnd* pParentWnd, const CRect& rect);
    // Reads the folder tree again; hidden files, unreadable folders and links that loop are skipped.
    // A long read shows how far it has come and stops at Esc, keeping what it has found.
    void Refresh();
    CCeCommandBar* GetCommandBar() { return &m_wndCommandBar; }
    // The rows as they show: filtered and sorted.
    int GetFileCount() const { return static_cast<int>(m_shown.size()); }
    CString GetFilePath(int nIndex) const { return At(nIndex).strPath; }
    CString GetFileName(int nIndex) const { return At(nIndex).strName; }
    ULONGLONG GetFileSize(int nIndex) const { return At(nIndex).nSize; }
    // The columns' titles, and a row's text in a column as the list shows it.
    static constexpr int kColumnCount = 4;
    static CString GetColumnTitle(int nColumn);
    CString GetFileText(int nIndex, int nColumn) const;
    // The root of the list: the documents folder.
    CString GetRootFolder() const;
    // The highlighted row, or -1.
    int GetSelectedIndex() const;

    SortKey GetSortKey() const { return m_nSort; }
    BOOL IsSortReversed() const { return m_bReversed; }
    // Sorts by the key; the same key again turns the order round.
    void SortBy(SortKey key);
    const CString& GetFilterText() const { return m_strFilterText; }
    void SetFilterText(const CString& strText);
    // While the filter is being typed, ? is a character of it.
    BOOL TakesTypedText() const override { return m_bEditingFilter; }
    // TRUE when the last read was stopped before it had seen every folder.
    BOOL WasScanStopped() const { return m_bStopped; }
    int GetFoldersRead() const { return m_nFoldersRead; }
    // The documents the last read found, whatever the filter shows of them.
    int GetFoundCount() const { return static_cast<int>(m_all.size()); }
    BOOL IsScanning() const { return m_bScanning; }
    BOOL IsEditingFilter() const { return m_bEditingFilter; }
    // A line above the command bar shows the filter, or that the last read was stopped.
    BOOL HasStatusLine() const;
    // That line's text; empty without one.
    CString GetStatusText() const;
    // What shows in place of the rows while there are none: how far a read has come, that no name
    // holds the filter, or how to start; a line that starts with spaces stands further in.
    std::vector<CString> GetNoteLines() const;

    // The commands, also reached by their keys.
    void DeleteSelected();
    void RenameSelected();
    void OpenSelected();

    // A size as the Size column shows it: bytes, KB, MB ... rounded up, for any size a file may have.
    static CString FormatSize(ULONGLONG nBytes);

    void RecalcLayout() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return TRUE; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
    void OnPostCreate() override;

private:
    using File = CDocFolderScanner::CEntry;
    const File& At(int nIndex) const { return m_all[m_shown[static_cast<size_t>(nIndex)]]; }
    // Between folders: shows the progress of a long read and takes Esc.
    void PollWhileScanning();
    // Filters, sorts and fills the rows; the row of strSelectPath (else the row nSelect) is highlighted.
    void Fill(const CString& strSelectPath, int nSelect);
    void UpdateColumnTitles();
    // The open list of the program, when it is the file at the path.
    BOOL IsOpenInProgram(const CString& strPath) const;

    CString m_strFilter;
    CString m_strFolder;
    std::vector<std::string> m_patterns;
    std::vector<File> m_all;
    std::vector<size_t> m_shown;
    CListCtrl m_wndList;
    CCeCommandBar m_wndCommandBar;
    BOOL m_bCleaned = FALSE;
    SortKey m_nSort = sortName;
    BOOL m_bReversed = FALSE;
    CString m_strFilterText;
    BOOL m_bEditingFilter = FALSE;
    BOOL m_bScanning = FALSE;
    BOOL m_bStopped = FALSE;
    BOOL m_bProgressShown = FALSE;
    int m_nFoldersRead = 0;
    std::chrono::steady_clock::time_point m_scanStart;
    std::chrono::steady_clock::time_point m_lastProgress;
};
