// Text from files and from paste made safe to draw, by one rule for the screen, the batch text and
// CSV, taken from the Unicode data (utf8proc) and never from the locale: every control (C0, DEL,
// C1), every format character and default-ignorable code point (bidi controls, zero-width
// characters, soft hyphen, joiners, variation selectors, tags, fillers), the line and paragraph
// separators, unassigned code points and invalid UTF-16 become a visible symbol. Widths are
// terminal columns: CJK and emoji 2, combining marks and conjoining jamo 0, everything else 1.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

class CDisplayText {
public:
    // What a code point shows as: itself, or the visible symbol that stands for it.
    static char32_t CleanChar(char32_t cp);
    // The code point that starts at text[i], cleaned; i moves past it (one unit, or two for a pair).
    static char32_t NextClean(std::u16string_view text, size_t& i);
    static std::u32string Clean(std::u16string_view text);
    // The same, as UTF-16: a name that may hold line breaks and controls, made fit to stand in a message.
    static std::u16string CleanUtf16(std::u16string_view text);
    // The columns of a code point of the blocks most names outside ASCII are written in, whose every
    // code point is assigned and shown as it is: Latin-1 (but the soft hyphen) and the Latin
    // extensions, Greek, Cyrillic (but its combining marks), the CJK ideographs of the basic block.
    // -1 for any other: the Unicode data decides. The tests hold these to the data, point by point.
    static constexpr int KnownWidth(char32_t cp) {
        if (cp < 0xA0) return -1;
        if (cp <= 0x2FF) return cp == 0xAD ? -1 : 1;
        if (cp < 0x38E) return -1;
        if (cp <= 0x3FF) return cp == 0x3A2 ? -1 : 1;
        if (cp <= 0x482) return 1;
        if (cp < 0x48A) return -1;
        if (cp <= 0x52F) return 1;
        if (cp >= 0x4E00 && cp <= 0x9FFC) return 2;
        return -1;
    }
    // Columns of one code point as it shows: 0, 1 or 2.
    static int Width(char32_t cp);
    // CleanChar and Width always from the Unicode data, without their shortcuts for common scripts.
    static char32_t CleanCharFromData(char32_t cp);
    static int WidthFromData(char32_t cp);
    static int Width(std::u32string_view clean);
    // Appends the clean text as UTF-8; returns its width in columns.
    static long long AppendUtf8(std::string& out, std::u16string_view text);
    // The clean text as UTF-8, cut to at most maxCols columns, never inside a wide character.
    static std::string ToTerminal(std::u16string_view text, int maxCols = INT_MAX);
};
