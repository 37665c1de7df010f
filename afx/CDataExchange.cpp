/*
 * Moves dialog values between variables and window text, and converts doubles to and from text.
 * Each DDX_Text gets its window from PrepareEditCtrl, which also remembers it, then copies in the
 * direction m_bSaveAndValidate selects. When a double can't be parsed, the user gets a message and
 * Fail puts the focus on the remembered window and throws, so the code after it doesn't run.
 * AfxFormatDouble and AfxParseDouble are a pair: what the first writes, the second reads back as
 * the same value, down to the sign of zero and the payload of a NaN.
 */
#include "afx/CDataExchange.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "afx/AfxWin.h"
#include "afx/CEdit.h"
#include "afx/CUserException.h"
#include "afx/CWnd.h"

namespace {
constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

// Only a is folded to lower case, so b must already be given in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != b[i]) return false;
    }
    return true;
}
}  // namespace

CWnd* CDataExchange::PrepareEditCtrl(UINT nIDC) {
    m_pPrepared = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    return m_pPrepared;
}

void CDataExchange::Fail() {
    if (m_pPrepared) {
        m_pPrepared->SetFocus();
        if (auto* edit = dynamic_cast<CEdit*>(m_pPrepared)) edit->SetSelAll();
    }
    throw CUserException();
}

// After surrounding spaces: an optional sign, then digits with an optional decimal point and an
// optional exponent, or inf, infinity or nan (a nan may carry its payload as nan(0xHEX)).
BOOL AfxParseDouble(const CString& text, double& value) {
    std::string s;
    for (char16_t u : text.Str()) {
        // With ASCII only, the narrowing cast below loses nothing.
        if (u >= 0x80) return FALSE;
        s += static_cast<char>(u);
    }
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return FALSE;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    bool negative = false;
    // from_chars takes no leading plus, so the sign is removed here and applied to the result at
    // the end.
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    if (s.empty()) return FALSE;
    double d = 0.0;
    if (EqualsNoCase(s, "inf") || EqualsNoCase(s, "infinity")) {
        d = std::numeric_limits<double>::infinity();
    } else if (EqualsNoCase(s, "nan")) {
        d = std::bit_cast<double>(kExponent | kQuietBit);
    } else if (s.size() > 7 && EqualsNoCase(s.substr(0, 6), "nan(0x") && s.back() == ')') {
        std::uint64_t payload = 0;
        // Seven characters are not digits: nan(0x in front and the closing bracket. For nan(0x1),
        // of length 8, one digit is left.
        const std::string hex = s.substr(6, s.size() - 7);
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), payload, 16);
        // A zero payload would make the bits those of infinity, and one above 52 bits would spill
        // into the exponent.
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size() || payload == 0 || payload > kMantissa) return FALSE;
        d = std::bit_cast<double>(kExponent | payload);
    } else {
        for (char c : s)
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return FALSE;
        // A second sign gets this far, as in --5, and is refused here.
        if (s[0] != '.' && (s[0] < '0' || s[0] > '9')) return FALSE;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
        // from_chars stops at the first character it can't use, so 1.2.3 ends at the second point
        // and is refused.
        if (r.ptr != s.data() + s.size()) return FALSE;
        if (r.ec == std::errc::result_out_of_range) {
            // Too large is an infinity, too small a zero, as strtod would give.
            bool tiny = false;
            const size_t e = s.find_first_of("eE");
            if (e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-') tiny = true;
            d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (r.ec != std::errc()) {
            return FALSE;
        }
    }
    // Flipping the sign bit works for zero and NaN too: -0 becomes negative zero.
    value = negative ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) ^ kSign) : d;
    return TRUE;
}

CString AfxFormatDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (std::isnan(value)) {
        std::string s = (bits & kSign) ? "-nan" : "nan";
        const std::uint64_t payload = bits & kMantissa;
        // A plain nan stands for the quiet bit alone; other payloads are written in full, quiet
        // bit included, because the parser adds none to them.
        if (payload != kQuietBit) {
            char hex[32];
            const auto r = std::to_chars(hex, hex + sizeof hex, payload, 16);
            s += "(0x" + std::string(hex, r.ptr) + ")";
        }
        return CString::FromUtf8(s);
    }
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return CString::FromUtf8(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* pField = pDX->PrepareEditCtrl(static_cast<UINT>(nIDC));
    if (!pField) return;
    if (pDX->m_bSaveAndValidate) value = pField->GetWindowText();
    else pField->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    CWnd* pField = pDX->PrepareEditCtrl(static_cast<UINT>(nIDC));
    if (!pField) return;
    if (!pDX->m_bSaveAndValidate) {
        pField->SetWindowText(AfxFormatDouble(value));
        return;
    }
    // Parsed into a local, so value keeps its old number when the text is refused.
    double parsed = 0.0;
    if (!AfxParseDouble(pField->GetWindowText(), parsed)) {
        AfxMessageBox(u"Please enter a number.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = parsed;
}
