// The document list: every file under the documents folder that matches the template's filter,
// in all its folders, with name, folder, date and size, sorted by name and read afresh each time it
// shows. Enter or a click opens one; its command bar starts a new one.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "afx/CCeCommandBar.h"
#include "afx/CListCtrl.h"
#include "afx/CWnd.h"

class CCeDocList : public CWnd {
public:
    using CWnd::Create;
    CCeDocList(const CString& strFilter, const CString& strFolder);

    BOOL Create(CWnd* pParentWnd, const CRect& rect);
    // Reads the folder tree again; hidden files, unreadable folders and links that loop are skipped.
    void Refresh();
    CCeCommandBar* GetCommandBar() { return &m_wndCommandBar; }
    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    CString GetFilePath(int nIndex) const { return m_files[static_cast<size_t>(nIndex)].strPath; }
    // The root of the list: the documents folder.
    CString GetRootFolder() const;

    void RecalcLayout() override;
    void OnPaint(CScreen& screen) override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return TRUE; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr int kMaxFiles = 100000;
    static constexpr int kMaxDepth = 32;

protected:
    void OnPostCreate() override;

private:
    struct File {
        CString strPath;
        CString strName;
        CString strFolder;
        long long nSize = 0;
        long long nModified = 0;
    };
    // `seen` holds the device and inode of every folder read so far: a link back up the tree, or a
    // second name for a folder, is not read again. A set, as a tree may hold many thousand folders.
    void Scan(const std::string& folder, const std::string& relative, int depth, std::set<std::pair<unsigned long, unsigned long>>& seen);
    BOOL Matches(const std::string& name) const;
    void OpenSelected();

    CString m_strFilter;
    CString m_strFolder;
    std::vector<std::string> m_patterns;
    std::vector<File> m_files;
    CListCtrl m_wndList;
    CCeCommandBar m_wndCommandBar;
    BOOL m_bCleaned = FALSE;
};
