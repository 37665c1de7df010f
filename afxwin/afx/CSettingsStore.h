// The application's settings in a small text file: "[Section]" lines, each followed by its
// "entry=value" lines. The file is read once, when a setting is first asked for; each write reads
// it again (another run may have written since), changes the one entry and writes it whole through
// the safe save. A missing, unreadable, oversized or garbled file counts as no settings (a garbled
// line as none), never as a failure.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "afx/CString.h"

class CSettingsStore {
public:
    struct Section {
        std::string strName;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    using Sections = std::vector<Section>;

    CSettingsStore() = default;
    explicit CSettingsStore(const CString& strPath) : m_strPath(strPath) {}

    // Another file: what was read from the last one is forgotten.
    void SetPath(const CString& strPath);
    const CString& GetPath() const { return m_strPath; }

    // The entry's value; bFound FALSE (and an empty value) when there is none.
    CString GetString(const CString& strSection, const CString& strEntry, BOOL* pbFound = nullptr);
    // Sets the entry (a null pValue removes it; a null pEntry too, with the whole section) and writes
    // the file. FALSE when the names cannot be kept (empty, or holding a line break, '=' in an entry,
    // ']' in a section) or the file cannot be written; the file is as it was then.
    BOOL WriteString(const CString& strSection, const CString* pEntry, const CString* pValue);

    // The file's text and back; a value's line breaks and backslashes are escaped.
    static Sections Parse(std::string_view text);
    static std::string Format(const Sections& sections);

private:
    void Load();
    static Sections Read(const CString& strPath);

    CString m_strPath;
    Sections m_sections;
    bool m_bLoaded = false;
};
