/*
 * Converts between UTF-8 and UTF-16 one code point at a time; invalid input never stops a
 * conversion but is replaced or escaped, as the caller chose.
 */
#include "afx/AfxUtf.h"

bool AfxIsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const size_t n = AfxDecodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::u16string AfxUtf8ToUtf16(std::string_view utf8, AfxUtfInvalid invalid) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t n = AfxDecodeUtf8(utf8, i, cp);
        if (n == 0) {
            // A byte that fails to decode is at least 0x80, so it lands in U+DC80..U+DCFF, the
            // range AfxUtf16ToUtf8 turns back into bytes: FF becomes U+DCFF.
            out += invalid == AfxUtfInvalid::escapeBytes ? static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(utf8[i]))
                                                         : static_cast<char16_t>(AFX_REPLACEMENT_CHAR);
            // Only one byte is skipped, so a cut sequence such as E2 82 gives two units.
            ++i;
            continue;
        }
        AfxAppendUtf16(out, cp);
        i += n;
    }
    return out;
}

std::string AfxUtf16ToUtf8(std::u16string_view text, AfxUtfInvalid invalid) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = AfxNextCodePoint(text, i);
        if (!AfxIsSurrogate(cp)) AfxAppendUtf8(out, cp);
        else if (invalid == AfxUtfInvalid::escapeBytes && cp >= 0xDC80 && cp <= 0xDCFF) out += static_cast<char>(cp - 0xDC00);
        else AfxAppendUtf8(out, AFX_REPLACEMENT_CHAR);
    }
    return out;
}
