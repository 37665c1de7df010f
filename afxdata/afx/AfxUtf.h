// UTF-8 and UTF-16: the one codec through which the framework and the program decode and encode
// text. A lone surrogate in UTF-16 is a code unit like any other until it has to become UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t AFX_REPLACEMENT_CHAR = 0xFFFD;

constexpr bool AfxIsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool AfxIsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool AfxIsSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
// What UTF-8 may carry: U+0000..U+10FFFF less the surrogates.
constexpr bool AfxIsScalarValue(char32_t cp) { return cp <= 0x10FFFF && !AfxIsSurrogate(cp); }
// TRUE when text[i] and text[i + 1] are a high and a low surrogate: one code point.
constexpr bool AfxIsSurrogatePair(std::u16string_view text, size_t i) {
    return i + 1 < text.size() && AfxIsHighSurrogate(text[i]) && AfxIsLowSurrogate(text[i + 1]);
}

// The code point that starts at text[i]: a surrogate pair joined, any other unit (a lone surrogate
// too) as it is; i moves past it.
constexpr char32_t AfxNextCodePoint(std::u16string_view text, size_t& i) {
    const char16_t u = text[i++];
    if (AfxIsHighSurrogate(u) && i < text.size() && AfxIsLowSurrogate(text[i]))
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i++] - 0xDC00u);
    return u;
}

// Appends the code point as UTF-16: above U+FFFF as a surrogate pair, above U+10FFFF as U+FFFD.
inline void AfxAppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(AFX_REPLACEMENT_CHAR);
    }
}

// Writes the UTF-8 form of one code point at p, which has room for four bytes (a surrogate as its
// own three bytes: callers that write UTF-8 for others replace it first); returns the end.
[[gnu::always_inline]] inline char* AfxPutUtf8(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Appends the UTF-8 form of one code point, as AfxPutUtf8 writes it.
inline void AfxAppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    char bytes[4];
    out.append(bytes, static_cast<size_t>(AfxPutUtf8(bytes, cp) - bytes));
}

// TRUE for a byte that continues a UTF-8 sequence (and so never starts a character).
constexpr bool AfxIsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The UTF-8 sequence at s[i]: its length, with its code point in cp; 0 when it is not valid UTF-8
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, above U+10FFFF).
constexpr size_t AfxDecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1Fu; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0Fu; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07u; min = 0x10000; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if (!AfxIsUtf8Continuation(s[i + k])) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    }
    if (cp < min || !AfxIsScalarValue(cp)) return 0;
    return len;
}

// The length (2..4) that a UTF-8 sequence starting with this byte claims; 1 for ASCII; 0 for a
// byte that starts none (a continuation, 0xF8 and above).
constexpr size_t AfxUtf8LengthOf(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 0;
}

// TRUE when s is the start of a UTF-8 sequence cut short: a lead byte and fewer continuation
// bytes than it claims (the rest of a read that split a character may still come).
constexpr bool AfxIsCutUtf8(std::string_view s) {
    if (s.empty() || AfxUtf8LengthOf(s[0]) <= s.size()) return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!AfxIsUtf8Continuation(s[i])) return false;
    return true;
}

bool AfxIsValidUtf8(std::string_view s);

// What becomes of what cannot be converted as it is.
enum class AfxUtfInvalid {
    replace,      // U+FFFD for each byte that is not UTF-8, and for each lone surrogate
    escapeBytes,  // file names: a byte that is not UTF-8 becomes U+DC80..U+DCFF, and those units
                  // become the bytes again; any other lone surrogate becomes U+FFFD
};
std::u16string AfxUtf8ToUtf16(std::string_view utf8, AfxUtfInvalid invalid = AfxUtfInvalid::replace);
std::string AfxUtf16ToUtf8(std::u16string_view text, AfxUtfInvalid invalid = AfxUtfInvalid::replace);
