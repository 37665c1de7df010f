#include "afx/AfxNumber.h"

#include <charconv>
#include <limits>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool AfxEqualsNoCase(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lower[i]) return false;
    }
    return true;
}

AfxNumberScan AfxScanNumber(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    double d = 0.0;
    if (AfxEqualsNoCase(text, "inf") || AfxEqualsNoCase(text, "infinity")) {
        d = std::numeric_limits<double>::infinity();
    } else if (AfxEqualsNoCase(text, "nan")) {
        d = std::numeric_limits<double>::quiet_NaN();
    } else {
        // from_chars takes more than this grammar (hexadecimal, "nan(...)"): the text is checked first.
        size_t i = 0;
        size_t digits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
        if (i < text.size() && text[i] == '.')
            for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
        if (digits == 0) return AfxNumberScan::invalid;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            size_t exponent = 0;
            for (; i < text.size() && IsDigit(text[i]); ++i) ++exponent;
            if (exponent == 0) return AfxNumberScan::invalid;
        }
        if (i != text.size()) return AfxNumberScan::invalid;
        const char* end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, d, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) return AfxNumberScan::outOfRange;
        if (r.ec != std::errc() || r.ptr != end) return AfxNumberScan::invalid;
    }
    value = negative ? -d : d;
    return AfxNumberScan::ok;
}
