// The business on top of a quote: a small settings file of "key = value" lines under
// $XDG_CONFIG_HOME/tallivex/ (else ~/.config/tallivex/). Keys: name, address (one line of the
// address each, in order), phone, email, tax_number, logo (a PNG or SVG file), currency,
// valid_days, footer. Blank lines and lines that start with # are skipped. Whatever is wrong with
// the file gives a warning, and the quote goes on without what could not be read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CString.h"

class CQuoteSettings {
public:
    static constexpr const char* kFileName = "quote.conf";
    static constexpr int kMaxValidDays = 3650;
    static constexpr size_t kMaxLogoSize = size_t{4} << 20;

    static CString GetFolder();
    static CString GetPath();

    // Reads the settings file (no more than AFX_SETTING_FILE_MAX bytes, a regular file only, never
    // waiting on a FIFO or a device) and its logo. Each problem is one warning line in warnings.
    void Load(const CString& path, std::vector<CString>& warnings);
    // The lines of a settings file; a broken line is warned about (with its number) and skipped.
    void Parse(std::string_view text, std::vector<CString>& warnings);
    // The logo named by m_strLogo, relative to the folder of the settings file: kept when it is a
    // PNG or SVG file, else warned about and left out.
    void LoadLogo(const CString& settingsFolder, std::vector<CString>& warnings);
    // The file's text, as Parse reads it back.
    std::string ToText() const;
    // Writes the file through the safe save, its folder made first. Throws CFileException.
    void Save(const CString& path) const;

    BOOL HasBusiness() const;

    std::string m_strName;
    std::vector<std::string> m_address;
    std::string m_strPhone;
    std::string m_strEmail;
    std::string m_strTaxNumber;
    std::string m_strLogo;
    std::string m_strCurrency;
    std::optional<int> m_nValidDays;
    std::string m_strFooter;

    // The logo's bytes and media type ("image/png", "image/svg+xml"), once LoadLogo has taken it.
    std::string m_strLogoBytes;
    std::string m_strLogoType;

    // A valid_days value: a whole number from 1 to kMaxValidDays.
    static std::optional<int> ParseValidDays(std::string_view value);
};
