#include "afx/CDisplayText.h"

#include <utf8proc.h>

#include "afx/AfxUtf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The vowels and final consonants of conjoining Hangul jamo join the syllable before them, as
// terminals draw them.
bool IsConjoiningJamo(char32_t cp) { return (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0xD7B0 && cp <= 0xD7FF); }

int CleanWidthFromData(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME: return 0;
    case UTF8PROC_CATEGORY_MC: return 1;  // a spacing mark takes a column of its own
    default: break;
    }
    // These jamo are letters by category, so the switch above lets them through and they need
    // their own test.
    if (IsConjoiningJamo(cp)) return 0;
    return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
}

int CleanWidth(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    if (const int w = CDisplayText::KnownWidth(cp); w >= 0) return w;
    return CleanWidthFromData(cp);
}

}  // namespace

char32_t CDisplayText::CleanChar(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return cp;
    // A known width also means the code point is shown unchanged, so one test settles both
    // questions.
    if (CDisplayText::KnownWidth(cp) >= 0) return cp;
    return CleanCharFromData(cp);
}

int CDisplayText::WidthFromData(char32_t cp) { return CleanWidthFromData(CleanCharFromData(cp)); }

char32_t CDisplayText::CleanCharFromData(char32_t cp) {
    // The control pictures lie in the order of the controls: a tab, 0x09, becomes U+2409.
    if (cp < 0x20) return 0x2400 + cp;
    if (cp == 0x7F) return 0x2421;
    if (cp < 0x7F) return cp;
    if (cp > 0x10FFFF) return kReplacement;
    const utf8proc_property_t* prop = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
    switch (prop->category) {
    case UTF8PROC_CATEGORY_CC:  // C1
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return kReplacement;
    default: break;
    }
    return prop->ignorable ? kReplacement : cp;
}

// Needs i < text.size(); every loop here checks that before the call.
char32_t CDisplayText::NextClean(std::u16string_view text, size_t& i) {
    const char16_t u = text[i];
    if (u >= 0x20 && u < 0x7F) {
        ++i;
        return u;
    }
    return CleanChar(AfxNextCodePoint(text, i));
}

std::u32string CDisplayText::Clean(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out += NextClean(text, i);
    return out;
}

std::u16string CDisplayText::CleanUtf16(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) AfxAppendUtf16(out, NextClean(text, i));
    return out;
}

int CDisplayText::Width(char32_t cp) { return CleanWidth(CleanChar(cp)); }

int CDisplayText::Width(std::u32string_view clean) {
    int total = 0;
    // Width cleans again, which leaves the symbols put in by Clean unchanged.
    for (char32_t cp : clean) total += Width(cp);
    return total;
}

long long CDisplayText::AppendUtf8(std::string& out, std::u16string_view text) {
    long long cols = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextClean(text, i);
        cols += CleanWidth(cp);
        AfxAppendUtf8(out, cp);
    }
    return cols;
}

std::string CDisplayText::ToTerminal(std::u16string_view text, int maxCols) {
    std::string out;
    int cols = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextClean(text, i);
        const int w = CleanWidth(cp);
        // With maxCols 3, a second ideograph would make 2 + 2 = 4, so the text ends at 2 columns.
        // A combining mark adds 0 and still joins a full line.
        if (cols + w > maxCols) break;
        cols += w;
        AfxAppendUtf8(out, cp);
    }
    return out;
}
