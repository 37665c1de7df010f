#include "afx/CDataExchange.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "afx/AfxNumber.h"
#include "afx/AfxWin.h"
#include "afx/CEdit.h"
#include "afx/CStatic.h"
#include "afx/CUserException.h"
#include "afx/CWnd.h"

namespace {
constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

// The power of ten of a number's first significant digit: 2 for "123.4", -3 for "0.00123e0",
// 397 for "1<400 zeros>e-5". The digits and the exponent decide it together.
long long DecimalOrder(const std::string& s) {
    const size_t e = s.find_first_of("eE");
    const std::string_view digits = std::string_view(s).substr(0, e);
    const size_t point = std::min(digits.find('.'), digits.size());
    const size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos) return 0;
    long long order = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    if (e != std::string::npos) {
        std::string_view exponent = std::string_view(s).substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.remove_prefix(1);
        long long value = 0;
        const auto r = std::from_chars(exponent.data(), exponent.data() + exponent.size(), value);
        // An exponent past the range of a long long is past any number's order as well.
        if (r.ec == std::errc::result_out_of_range) value = std::numeric_limits<long long>::max() / 2;
        order += negative ? -value : value;
    }
    return order;
}

// The label in front of a field, as the template places it, without its colon: "Price".
CString FieldLabel(const CWnd* pField) {
    const CWnd* pParent = pField->GetParent();
    if (!pParent) return CString();
    const std::vector<CWnd*>& children = pParent->GetChildren();
    const auto at = std::find(children.begin(), children.end(), pField);
    if (at == children.begin() || at == children.end() || !dynamic_cast<const CStatic*>(*(at - 1))) return CString();
    const CString text = (*(at - 1))->GetWindowText();
    std::u16string_view label = text.View();
    while (!label.empty() && (label.back() == u':' || label.back() == u' ')) label.remove_suffix(1);
    while (!label.empty() && label.front() == u' ') label.remove_prefix(1);
    return CString(label);
}

// "Price: please enter a number, such as 12.50." and the decimal comma where the user writes one.
CString NotANumberMessage(const CWnd* pField, char16_t chDecimal) {
    const CString label = FieldLabel(pField);
    CString text = label.IsEmpty() ? CString(u"Please enter a number, such as 12.50")
                                   : label + u": please enter a number, such as 12.50";
    if (chDecimal == u',') text += u" or 12,50";
    return text + u".";
}
}  // namespace

char16_t AfxGetDecimalSeparator() {
    // Looked up in the process's locale and put back at once, as AfxGetDefaultPaper does: the
    // program formats every number in "C".
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    char16_t separator = u'.';
    if (std::setlocale(LC_NUMERIC, "")) {
        const char* point = std::localeconv()->decimal_point;
        if (point && point[0] == ',' && point[1] == '\0') separator = u',';
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return separator;
}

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
// Beyond a double's range a number is the infinity or the zero, which the field then shows; and
// the payload of a NaN reads back as AfxFormatDouble writes it. Readers of files and command
// lines that refuse those instead keep to the same texts otherwise.
BOOL AfxParseDouble(const CString& text, double& value, char16_t chDecimal) {
    std::string s;
    for (char16_t u : text.Str()) {
        if (u >= 0x80) return FALSE;
        // A second separator, or a comma beside a point, leaves a text that is no number.
        s += u == u',' && chDecimal == u',' ? '.' : static_cast<char>(u);
    }
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return FALSE;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    // A NaN's payload is the fields' own: they show it, so they read it back.
    const bool negative = s[0] == '-';
    const std::string_view magnitude = std::string_view(s).substr(s[0] == '+' || s[0] == '-' ? 1 : 0);
    if (magnitude.size() > 7 && AfxEqualsNoCase(magnitude.substr(0, 6), "nan(0x") && magnitude.back() == ')') {
        std::uint64_t payload = 0;
        const std::string_view hex = magnitude.substr(6, magnitude.size() - 7);
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), payload, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size() || payload == 0 || payload > kMantissa) return FALSE;
        const std::uint64_t bits = kExponent | payload;
        value = std::bit_cast<double>(negative ? bits | kSign : bits);
        return TRUE;
    }
    switch (AfxScanNumber(s, value)) {
    case AfxNumberScan::ok:
        return TRUE;
    case AfxNumberScan::outOfRange: {
        // Too large is an infinity, too small a zero, as strtod would give.
        const double d = DecimalOrder(std::string(magnitude)) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
        value = negative ? -d : d;
        return TRUE;
    }
    case AfxNumberScan::invalid:
        break;
    }
    return FALSE;
}

CString AfxFormatDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (std::isnan(value)) {
        std::string s = (bits & kSign) ? "-nan" : "nan";
        const std::uint64_t payload = bits & kMantissa;
        if (payload != kQuietBit) {
            char hex[32];
            const auto r = std::to_chars(hex, hex + sizeof hex, payload, 16);
            s += "(0x" + std::string(hex, r.ptr) + ")";
        }
        return CString::FromUtf8(s);
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return CString::FromUtf8(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

CString AfxFormatDoubleField(double value) {
    if (!std::isfinite(value)) return AfxFormatDouble(value);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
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
        pField->SetWindowText(AfxFormatDoubleField(value));
        return;
    }
    auto* edit = dynamic_cast<CEdit*>(pField);
    if (edit && !edit->GetModify() && edit->GetWindowText() == AfxFormatDoubleField(value)) return;
    double parsed = 0.0;
    const char16_t chDecimal = AfxGetDecimalSeparator();
    if (!AfxParseDouble(pField->GetWindowText(), parsed, chDecimal)) {
        AfxMessageBox(NotANumberMessage(pField, chDecimal), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = parsed;
}
