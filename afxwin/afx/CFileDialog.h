// The save file dialog: a name (with the focus), the folder with its subfolders and files to move
// through, the filter choice, Save and Cancel. A name typed without an extension gets the default
// one; an existing file is replaced only once the user says so.
#pragma once

#include <vector>

#include "afx/CDialog.h"

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;

struct OPENFILENAME {
    const char16_t* lpstrInitialDir = nullptr;
    DWORD Flags = 0;
};

class CEdit;
class CListCtrl;
class CButton;
class CStatic;

class CFileDialog : public CDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt = nullptr, const char16_t* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char16_t* lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    CString GetPathName() const { return m_strPathName; }
    CString GetFileName() const;
    CString GetFolder() const { return m_strFolder; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;

    // What a window system's own file dialog shows and gives back. The filters as description and
    // patterns ("*.tx"), the one chosen, and the name proposed.
    const std::vector<std::pair<CString, CString>>& GetFilters() const { return m_filters; }
    int GetFilterIndex() const { return m_nFilter; }
    const CString& GetProposedName() const { return m_strFileName; }
    BOOL IsOpenFileDialog() const { return m_bOpenFileDialog; }
    // The user chose this path (a name alone is in the folder shown) with filter nFilter: taken as
    // Save takes a name typed, the extension added and a file there replaced only once the user
    // says so. TRUE when the dialog has ended with it; FALSE leaves it open.
    BOOL ChoosePath(const CString& strPath, int nFilter);

    OPENFILENAME m_ofn;

protected:
    BOOL CreateDialogWindow() override;
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    struct Entry {
        CString strName;
        bool bFolder = false;
    };
    void ChangeFolder(const CString& strFolder);
    void FillList();
    void OpenSelected();
    BOOL Matches(const CString& name) const;
    // What Save adds to the name typed: the chosen filter's extension, or the default one.
    CString ExtensionToAdd(const CString& name) const;
    // Save with this name or path; TRUE when the dialog has ended with it.
    BOOL Accept(CString name);

public:
    // TRUE when the name ends in the extension, letters in either case.
    static BOOL EndsWithNoCase(const CString& name, const CString& ext);

private:

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    std::vector<std::pair<CString, CString>> m_filters;  // description, patterns
    int m_nFilter = 0;
    CString m_strFolder;
    CString m_strPathName;
    std::vector<Entry> m_entries;
    CEdit* m_pName = nullptr;
    CStatic* m_pFolder = nullptr;
    CListCtrl* m_pList = nullptr;
    CButton* m_pType = nullptr;
};
