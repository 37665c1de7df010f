// Text from files and from paste made safe to draw: every control (C0, DEL, C1, bidi and other
// format controls, line separators) becomes a visible symbol, invalid UTF-16 becomes U+FFFD,
// and widths are terminal columns (CJK and emoji 2, combining marks 0).
#pragma once

#include <climits>
#include <string>
#include <string_view>

class CDisplayText {
public:
    static char32_t CleanChar(char32_t cp);
    static std::u32string Clean(std::u16string_view text);
    // Columns of one clean code point: 0, 1 or 2.
    static int Width(char32_t cp);
    static int Width(std::u32string_view clean);
    // The clean text as UTF-8, cut to at most maxCols columns, never inside a wide character.
    static std::string ToTerminal(std::u16string_view text, int maxCols = INT_MAX);
};
