#include "afx/CSettingsStore.h"

#include <algorithm>

#include "afx/AfxWin.h"
#include "afx/CFile.h"

namespace {

std::string Escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string Unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

CSettingsStore::Section* FindSection(CSettingsStore::Sections& sections, std::string_view name) {
    const auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.strName == name; });
    return it == sections.end() ? nullptr : &*it;
}

}  // namespace

void CSettingsStore::SetPath(const CString& strPath) {
    m_strPath = strPath;
    m_sections.clear();
    m_bLoaded = false;
}

CSettingsStore::Sections CSettingsStore::Parse(std::string_view text) {
    Sections sections;
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            current = nullptr;
            if (line.size() < 3 || line.back() != ']') continue;
            const std::string_view name = line.substr(1, line.size() - 2);
            current = FindSection(sections, name);
            if (!current) current = &sections.emplace_back(Section{std::string(name), {}});
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == 0 || eq == std::string_view::npos) continue;
        const std::string key(line.substr(0, eq));
        std::string value = Unescape(line.substr(eq + 1));
        auto& entries = current->entries;
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
        if (it != entries.end()) it->second = std::move(value);
        else entries.emplace_back(key, std::move(value));
    }
    return sections;
}

std::string CSettingsStore::Format(const Sections& sections) {
    std::string text;
    for (const Section& section : sections) {
        if (section.entries.empty()) continue;
        if (!text.empty()) text += '\n';
        text += '[' + section.strName + "]\n";
        for (const auto& [key, value] : section.entries) text += key + '=' + Escape(value) + '\n';
    }
    return text;
}

CSettingsStore::Sections CSettingsStore::Read(const CString& strPath) {
    std::string bytes;
    if (strPath.IsEmpty() || !AfxReadSettingFile(strPath.ToPathBytes(), true, bytes)) return {};
    return Parse(bytes);
}

void CSettingsStore::Load() {
    if (m_bLoaded) return;
    m_sections = Read(m_strPath);
    m_bLoaded = true;
}

CString CSettingsStore::GetString(const CString& strSection, const CString& strEntry, BOOL* pbFound) {
    Load();
    if (pbFound) *pbFound = FALSE;
    const Section* section = FindSection(m_sections, strSection.ToUtf8());
    if (!section) return CString();
    const std::string key = strEntry.ToUtf8();
    for (const auto& [name, value] : section->entries) {
        if (name != key) continue;
        if (pbFound) *pbFound = TRUE;
        return CString::FromUtf8(value);
    }
    return CString();
}

BOOL CSettingsStore::WriteString(const CString& strSection, const CString* pEntry, const CString* pValue) {
    const std::string sectionName = strSection.ToUtf8();
    if (sectionName.empty() || HasLineBreak(sectionName) || sectionName.find(']') != std::string::npos ||
        sectionName[0] == '#' || sectionName[0] == ';')
        return FALSE;
    const std::string key = pEntry ? pEntry->ToUtf8() : std::string();
    if (pEntry && (key.empty() || HasLineBreak(key) || key.find('=') != std::string::npos || key[0] == '[' ||
                   key[0] == '#' || key[0] == ';'))
        return FALSE;
    if (m_strPath.IsEmpty()) return FALSE;
    Sections sections = Read(m_strPath);
    Section* section = FindSection(sections, sectionName);
    if (!pEntry) {
        if (section) sections.erase(sections.begin() + (section - sections.data()));
    } else {
        if (!section && pValue) section = &sections.emplace_back(Section{sectionName, {}});
        if (section) {
            auto& entries = section->entries;
            const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
            if (!pValue) {
                if (it != entries.end()) entries.erase(it);
            } else if (it != entries.end()) {
                it->second = pValue->ToUtf8();
            } else {
                entries.emplace_back(key, pValue->ToUtf8());
            }
        }
    }
    const std::string text = Format(sections);
    // What would not be read back is not written.
    if (text.size() > AFX_SETTING_FILE_MAX) return FALSE;
    const CString folder = m_strPath.Left(std::max(0, m_strPath.ReverseFind(u'/')));
    if (!folder.IsEmpty() && !AfxCreateFolder(folder)) return FALSE;
    CFile file;
    if (!file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    try {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return FALSE;
    }
    m_sections = std::move(sections);
    m_bLoaded = true;
    return TRUE;
}
