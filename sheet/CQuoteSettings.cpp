#include "sheet/CQuoteSettings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"
#include "afx/CException.h"
#include "afx/CFile.h"

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

CString LineWarning(size_t nLine, const std::string& why) {
    return CString::FromUtf8("line " + std::to_string(nLine) + ": " + why + "; skipped");
}

// At most nMax bytes of a regular file; FALSE, with the reason, when it is not one, cannot be read
// or holds more.
bool ReadSmallFile(const CString& path, size_t nMax, std::string& bytes, CString& why) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) {
        why = error.m_lOsError == ENOENT ? path + u": there is no such file" : error.GetErrorMessage();
        return false;
    }
    if (file.GetLength() > nMax) {
        why = path + CString::FromUtf8(": larger than " + std::to_string(nMax / 1024) + " KiB");
        return false;
    }
    bytes.resize(nMax + 1);
    size_t got = 0;
    try {
        while (got < bytes.size()) {
            const UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
            if (n == 0) break;
            got += n;
        }
        file.Close();
    } catch (const CFileException& e) {
        why = e.GetErrorMessage();
        return false;
    }
    if (got > nMax) {
        why = path + CString::FromUtf8(": larger than " + std::to_string(nMax / 1024) + " KiB");
        return false;
    }
    bytes.resize(got);
    return true;
}

bool IsPng(std::string_view bytes) { return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }

// An SVG file: after an optional byte order mark, an XML declaration, comments or a doctype, the
// <svg element comes first.
bool IsSvg(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const size_t at = bytes.find("<svg");
    if (at == std::string_view::npos || at > 4096) return false;
    const std::string_view before = bytes.substr(0, at);
    for (char c : before)
        if (c == '\0') return false;
    return before.find_first_not_of(" \t\r\n") == std::string_view::npos || before.substr(0, 1) == "<";
}

// The folder part of a path ("" for a bare name).
CString FolderOf(const CString& path) {
    const std::string bytes = path.ToPathBytes();
    const size_t slash = bytes.rfind('/');
    return CString::FromPathBytes(bytes.substr(0, slash == std::string::npos ? 0 : slash));
}

void AppendSetting(std::string& out, std::string_view key, std::string_view value) {
    if (value.empty()) return;
    out.append(key).append(" = ").append(value).append("\n");
}

}  // namespace

CString CQuoteSettings::GetFolder() {
    std::string base;
    if (const char* env = std::getenv("XDG_CONFIG_HOME"); env && env[0] == '/') {
        base = env;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return CString::FromPathBytes(base + "/" + AfxGetModule().lpszStateFolder);
}

CString CQuoteSettings::GetPath() { return GetFolder() + CString::FromUtf8(std::string("/") + kFileName); }

std::optional<int> CQuoteSettings::ParseValidDays(std::string_view value) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > kMaxValidDays) return std::nullopt;
    return n;
}

void CQuoteSettings::Parse(std::string_view text, std::vector<CString>& warnings) {
    size_t nLine = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++nLine;
        const std::string_view line = Trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            warnings.push_back(LineWarning(nLine, "not \"key = value\""));
            continue;
        }
        const std::string key(Trimmed(line.substr(0, eq)));
        const std::string value(Trimmed(line.substr(eq + 1)));
        if (key == "name") m_strName = value;
        else if (key == "address") {
            if (!value.empty()) m_address.push_back(value);
        } else if (key == "phone") m_strPhone = value;
        else if (key == "email") m_strEmail = value;
        else if (key == "tax_number") m_strTaxNumber = value;
        else if (key == "logo") m_strLogo = value;
        else if (key == "currency") m_strCurrency = value;
        else if (key == "footer") m_strFooter = value;
        else if (key == "valid_days") {
            m_nValidDays = ParseValidDays(value);
            if (!m_nValidDays && !value.empty())
                warnings.push_back(LineWarning(nLine, "valid_days is not a whole number from 1 to " + std::to_string(kMaxValidDays)));
        } else {
            warnings.push_back(LineWarning(nLine, "no setting is called \"" + key + "\""));
        }
    }
}

void CQuoteSettings::Load(const CString& path, std::vector<CString>& warnings) {
    std::string text;
    CString why;
    if (!ReadSmallFile(path, AFX_SETTING_FILE_MAX, text, why)) {
        warnings.push_back(why + u"; the quote has no business details (tallivex quote --setup writes them)");
        return;
    }
    std::vector<CString> lines;
    Parse(text, lines);
    for (const CString& line : lines) warnings.push_back(path + u": " + line);
    LoadLogo(FolderOf(path), warnings);
}

void CQuoteSettings::LoadLogo(const CString& settingsFolder, std::vector<CString>& warnings) {
    m_strLogoBytes.clear();
    m_strLogoType.clear();
    if (m_strLogo.empty()) return;
    std::string file = m_strLogo;
    if (file.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        file = std::string(home && *home ? home : ".") + file.substr(1);
    } else if (file.front() != '/' && !settingsFolder.IsEmpty()) {
        file = settingsFolder.ToPathBytes() + "/" + file;
    }
    const CString path = CString::FromPathBytes(file);
    std::string bytes;
    CString why;
    if (!ReadSmallFile(path, kMaxLogoSize, bytes, why)) {
        warnings.push_back(u"logo: " + why + u"; the quote has no logo");
        return;
    }
    if (IsPng(bytes)) m_strLogoType = "image/png";
    else if (IsSvg(bytes)) m_strLogoType = "image/svg+xml";
    else {
        warnings.push_back(u"logo: " + path + u": not a PNG or SVG image; the quote has no logo");
        return;
    }
    m_strLogoBytes = std::move(bytes);
}

std::string CQuoteSettings::ToText() const {
    std::string out = "# The business on top of a Tallivex quote: key = value, one address line each.\n";
    AppendSetting(out, "name", m_strName);
    for (const std::string& line : m_address) AppendSetting(out, "address", line);
    AppendSetting(out, "phone", m_strPhone);
    AppendSetting(out, "email", m_strEmail);
    AppendSetting(out, "tax_number", m_strTaxNumber);
    AppendSetting(out, "logo", m_strLogo);
    AppendSetting(out, "currency", m_strCurrency);
    if (m_nValidDays) AppendSetting(out, "valid_days", std::to_string(*m_nValidDays));
    AppendSetting(out, "footer", m_strFooter);
    return out;
}

void CQuoteSettings::Save(const CString& path) const {
    const CString folder = FolderOf(path);
    if (!folder.IsEmpty() && !AfxCreateFolder(folder)) {
        const int err = errno;
        throw CFileException(CFileException::CauseFromErrno(err), err, folder.View(), u"cannot make the folder");
    }
    const std::string text = ToText();
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) throw error;
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
}

BOOL CQuoteSettings::HasBusiness() const {
    return !m_strName.empty() || !m_address.empty() || !m_strPhone.empty() || !m_strEmail.empty() ||
           !m_strTaxNumber.empty() || !m_strLogoBytes.empty();
}
