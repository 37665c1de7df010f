#include "tests/support/CSoakInput.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "afx/AfxUtf.h"

namespace {

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Only a is lowered, so b has to be given in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 32) : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// digits [. digits] or . digits, then an optional exponent with at least one digit.
bool IsDecimal(std::string_view s) {
    // Digits on both sides of the point share one count, so "5." and ".5" pass and "." alone
    // fails. The final test on i refuses leftovers, such as the second point of 1.2.3.
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == s.size();
}

// 52 one bits, the largest payload a NaN can carry in a double.
constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;

}  // namespace

// With n of 1 or less the answer is 0 and nothing is drawn. The remainder is taken unsigned, so
// the result is not negative.
int CSoakInput::Below(int n) { return n <= 1 ? 0 : static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

// Below(1000) ends at 999, so 0 never hits and 1000 always does.
bool CSoakInput::Chance(int nPerMille) { return Below(1000) < nPerMille; }

std::u16string CSoakInput::NumberText() {
    char buf[64];
    switch (Weighted({30, 12, 10, 6, 6, 8, 8, 20})) {
    case 0:  // what a user types: whole numbers and prices
        if (Chance(500)) std::snprintf(buf, sizeof buf, "%d", Below(1000));
        else {
            const int whole = Below(500), cents = Below(100);
            std::snprintf(buf, sizeof buf, "%d.%02d", whole, cents);
        }
        return Ascii(buf);
    case 1: {  // any finite double, in full
        double d = 0.0;
        do d = std::bit_cast<double>(m_random()); while (!std::isfinite(d));
        if (Chance(500)) std::snprintf(buf, sizeof buf, "%.17g", d);
        else std::snprintf(buf, sizeof buf, "%g", d);
        return Ascii(buf);
    }
    case 2: {  // negatives, exponents, signs, points at either end, spaces around
        static const char* const forms[][2] = {{"-", ""}, {"+", ""}, {"", "."}, {".", ""}, {"", "e3"}, {"", "E-3"},
                                               {"-", ".5e+2"}, {"  ", " "}, {"-0", ""}, {"0", ""}};
        const auto& form = forms[Below(10)];
        const std::string digits = std::string(form[0]).ends_with('0') ? "" : std::to_string(Below(100));
        return Ascii(form[0] + digits + form[1]);
    }
    case 3: {  // the edges of the doubles
        static const char* const edges[] = {"1e-310", "4.9406564584124654e-324", "2.2250738585072014e-308",
                                            "1.7976931348623157e308", "-1.7976931348623157e308", "1e308", "-0.0"};
        return Ascii(edges[Below(7)]);
    }
    case 4: {  // infinities and NaNs, with payloads
        static const char* const specials[] = {"inf", "-inf", "Infinity", "-INF", "nan", "-nan", "NaN"};
        if (Chance(700)) return Ascii(specials[Below(7)]);
        const char* sign = Chance(300) ? "-" : "";
        std::snprintf(buf, sizeof buf, "%snan(0x%llx)", sign,
                      static_cast<unsigned long long>(1 + m_random() % kMantissa));
        return Ascii(buf);
    }
    case 5: {  // past the range: infinity or zero, by digits and exponent together
        static const char* const far[] = {"1e999", "-1e999", "1e-999", "-1e-999", "0e99999999999999999999"};
        if (Chance(600)) return Ascii(far[Below(5)]);
        const size_t digits = 300 + static_cast<size_t>(Below(300));
        if (Chance(500)) return Ascii(std::string(digits, '9'));
        return Ascii("0." + std::string(digits, '0') + "1");
    }
    case 6: {  // huge texts: thousands of digits, or of garbage
        const size_t n = 1000 + static_cast<size_t>(Below(4000));
        if (Chance(500)) return Ascii("1" + std::string(n, '0') + "e-" + std::to_string(n - 5));
        std::u16string junk;
        while (junk.size() < n) AfxAppendUtf16(junk, NameChar());
        return junk;
    }
    default: {  // no number at all
        static const char16_t* const garbage[] = {
            u"",      u"   ",      u"abc",   u"1,5",   u"1.2.3", u"0x10",    u"e5",  u"5e",  u"-",      u".",
            u"+-1",   u"nan(0x0)", u"nan()", u"inf5",  u"1 2",   u"\u0663", u"１２", u"½",   u"1e+",    u"--1",
            u"12abc", u"∞",        u"nan(0x10000000000000)",    u"1.5€",    u"١٢",  u"0b1", u"infinit", u"na"};
        return garbage[Below(static_cast<int>(std::size(garbage)))];
    }
    }
}

char32_t CSoakInput::NameChar() {
    // These weights add up to 98, which is fine because Weighted draws below their sum. No
    // character here is one that IsDropped names; PasteText relies on that when it puts the same
    // word into raw and kept.
    switch (Weighted({40, 8, 8, 8, 6, 6, 5, 4, 4, 3, 3, 3})) {
    case 0: return static_cast<char32_t>(0x21 + Below(0x5E));           // printable ASCII
    case 1: return U' ';
    case 2: return static_cast<char32_t>(0xC0 + Below(0x40));          // Latin-1 letters
    case 3: return static_cast<char32_t>(0x391 + Below(0x40));         // Greek and Cyrillic
    case 4: return static_cast<char32_t>(0x4E00 + Below(0x5000));      // CJK: two columns wide
    case 5: return static_cast<char32_t>(0x1F600 + Below(0x50));       // emoji: surrogate pairs
    case 6: return static_cast<char32_t>(0x300 + Below(0x70));         // combining marks
    case 7: return static_cast<char32_t>(0x5D0 + Below(0x1B));         // Hebrew: right to left
    case 8: return static_cast<char32_t>(0x627 + Below(0x20));         // Arabic
    case 9: return Chance(500) ? U'\u200D' : U'\uFE0F';                // joiner, variation selector
    case 10: return static_cast<char32_t>(0xFF01 + Below(0x5E));       // full-width forms
    default: {
        static const char32_t odd[] = {U'\uFFFD', U'\uFEFF', U'\uFFFF', U'\u00AD', U'\u2060', U'\U0010FFFD'};
        return odd[Below(6)];
    }
    }
}

std::u16string CSoakInput::ItemName() {
    std::u16string name;
    const int length = Chance(30) ? 1000 + Below(4000) : Below(20);
    for (int i = 0; i < length; ++i) AfxAppendUtf16(name, NameChar());
    return name;
}

std::u16string CSoakInput::FileName() {
    std::u16string name;
    // A file name may take 255 bytes: now and then one near that, or past it.
    const int length = Chance(60) ? 60 + Below(60) : 1 + Below(16);
    while (static_cast<int>(name.size()) < length) {
        const char32_t c = NameChar();
        if (c == U'/' || ((c == U' ' || c == U'.') && name.empty())) continue;
        AfxAppendUtf16(name, c);
    }
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (name.empty()) name = u"x";
    return name;
}

CSoakInput::Paste CSoakInput::PasteText(bool bFileName) {
    struct Piece {
        const char16_t* raw;
        const char16_t* kept;
    };
    static const Piece hostile[] = {
        {u"\r", u""},
        {u"\n", u""},
        {u"\r\n", u""},
        {u"\t", u""},
        {u"\u001B[31m", u"[31m"},
        {u"\u001B[201~", u"[201~"},
        {u"\u001B]0;title\u0007", u"]0;title"},
        {u"\u0007", u""},
        {u"\u007F", u""},
        {u"\u0000", u""},
        {u"\u0085", u""},
        {u"\u009B2J", u"2J"},
        {u"\u202E", u""},
        {u"\u2066", u""},
        {u"\u200F", u""},
        {u"\u2028", u""},
        {u"\xD800", u"\xD800"},  // a lone surrogate: no control, kept as it is
    };
    Paste p;
    const int pieces = Chance(50) ? 200 + Below(800) : 1 + Below(8);
    for (int i = 0; i < pieces; ++i) {
        if (Chance(350)) {
            const Piece& piece = hostile[Below(static_cast<int>(std::size(hostile)) - (bFileName ? 1 : 0))];
            // Pieces are stored as C strings: the NUL piece is one unit.
            const std::u16string raw = piece.raw[0] ? std::u16string(piece.raw) : std::u16string(1, u'\0');
            p.raw += raw;
            p.kept += piece.kept;
        } else {
            std::u16string word;
            for (int n = 1 + Below(6); n > 0; --n) {
                const char32_t c = NameChar();
                if (!(bFileName && c == U'/')) AfxAppendUtf16(word, c);
            }
            p.raw += word;
            p.kept += word;
        }
    }
    return p;
}

std::u16string CSoakInput::TypedChar(bool bFileName) {
    std::u16string text;
    if (Chance(40)) {
        // What a terminal delivers as a character, though a field must not keep it.
        static const char32_t dropped[] = {U'\u0085', U'\u009B', U'\u202E', U'\u2067', U'\u200E', U'\u2029', U'\u061C'};
        AfxAppendUtf16(text, dropped[Below(7)]);
    } else {
        char32_t c = NameChar();
        while (bFileName && c == U'/') c = NameChar();
        AfxAppendUtf16(text, c);
    }
    return text;
}

void CSoakInput::Size(int& nRows, int& nCols) {
    // The sizes turn on 18 rows by 50 columns: the common case starts there, one case is exactly
    // that, one misses it by a single row or column, and one is smaller both ways.
    switch (Weighted({70, 6, 6, 8, 6, 3, 1})) {
    case 0: nRows = 18 + Below(50); nCols = 50 + Below(150); return;
    case 1: nRows = 1; nCols = 1; return;
    case 2: nRows = 1 + Below(17); nCols = 1 + Below(49); return;
    case 3: nRows = 18; nCols = 50; return;
    case 4: if (Chance(500)) { nRows = 17; nCols = 50; } else { nRows = 18; nCols = 49; } return;
    case 5: nRows = 0; nCols = 0; return;
    default: nRows = 200 + Below(300); nCols = 300 + Below(700); return;
    }
}

bool CSoakInput::IsDropped(char16_t u) {
    // Surrogates are not listed, so a test unit by unit keeps both halves of an emoji.
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
}

std::u16string CSoakInput::Kept(std::u16string_view text) {
    std::u16string kept;
    for (char16_t u : text)
        if (!IsDropped(u)) kept += u;
    return kept;
}

std::optional<double> CSoakInput::ReadNumber(std::u16string_view text) {
    std::string s;
    for (char16_t u : text) {
        // Digits of other scripts are no number here, and the cast to char below loses nothing.
        if (u >= 0x80) return std::nullopt;
        s += static_cast<char>(u);
    }
    // Only the space character is trimmed. A tab stays in the text and makes it fail later.
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    bool negative = false;
    // Takes one sign at most: "--1" leaves "-1", which IsDecimal refuses.
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    if (s.empty()) return std::nullopt;
    // The value is put together as bits, so that a NaN keeps its exact payload and sign.
    std::uint64_t bits = 0;
    if (EqualsNoCase(s, "inf") || EqualsNoCase(s, "infinity")) {
        bits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    } else if (EqualsNoCase(s, "nan")) {
        bits = 0x7FF8000000000000;
    } else if (s.size() > 7 && EqualsNoCase(s.substr(0, 6), "nan(0x") && s.back() == ')') {
        std::uint64_t payload = 0;
        // The 7 is the six characters of "nan(0x" and the closing bracket: nan(0x1F) has 9, which
        // leaves the two digits.
        for (char c : std::string_view(s).substr(6, s.size() - 7)) {
            int digit = 0;
            if (IsDigit(c)) digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return std::nullopt;
            // Tested before the multiplication, so 16 times the payload plus a digit still fits in
            // 52 bits.
            if (payload > (kMantissa >> 4)) return std::nullopt;
            payload = payload * 16 + static_cast<std::uint64_t>(digit);
        }
        if (payload == 0 || payload > kMantissa) return std::nullopt;
        bits = 0x7FF0000000000000 | payload;
    } else {
        // The grammar is checked first because strtod is looser: it would read 0x10 as hex and
        // take 12 from 12abc.
        if (!IsDecimal(s)) return std::nullopt;
        bits = std::bit_cast<std::uint64_t>(std::strtod(s.c_str(), nullptr));
    }
    // Flipping the top bit works for zero and NaN as well, so "-0" gives a negative zero.
    if (negative) bits ^= std::uint64_t{1} << 63;
    return std::bit_cast<double>(bits);
}
