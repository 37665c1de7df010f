// Text made safe to draw: controls become visible symbols, widths are terminal columns.
#include <gtest/gtest.h>

#include "afx/CDisplayText.h"

TEST(DisplayText, ControlsAndInvalidUnitsAreReplaced) {
    struct Case {
        const char* what;
        std::u16string text;
        std::u32string clean;
    };
    const Case cases[] = {
        {"plain text and accents stay", u"Tile \u00E9\u4E2D", U"Tile \u00E9\u4E2D"},
        {"C0 controls become control pictures", std::u16string(u"\0\t\n\r\x1B", 5), U"\u2400\u2409\u240A\u240D\u241B"},
        {"DEL", u"\x7F", U"\u2421"},
        {"C1 controls", u"\x80\x85\x9F", U"\uFFFD\uFFFD\uFFFD"},
        {"bidi and format controls", u"a\u202Eb\u2066c\u200Fd\u061C", U"a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
        {"line and paragraph separators", u"\u2028\u2029", U"\uFFFD\uFFFD"},
        {"a surrogate pair is one code point", u"\U0001F600", U"\U0001F600"},
        {"lone and reversed surrogates", u"\xD800x\xDC00\xDC00\xD800", U"\uFFFDx\uFFFD\uFFFD\uFFFD"},
        {"a high surrogate at the end", u"x\xDBFF", U"x\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDisplayText::Clean(c.text), c.clean);
        std::u32string oneByOne;
        for (char32_t cp : c.clean) oneByOne += CDisplayText::CleanChar(cp);
        EXPECT_EQ(oneByOne, c.clean);  // clean text stays as it is
    }
    EXPECT_EQ(CDisplayText::CleanChar(0x1B), U'\u241B');
    EXPECT_EQ(CDisplayText::CleanChar(0x110000), U'\uFFFD');
}

TEST(DisplayText, WidthsInColumns) {
    struct Case {
        char32_t cp;
        int width;
    };
    const Case cases[] = {
        {U'a', 1}, {U'\u00E9', 1}, {U'\u4E2D', 2}, {U'\uAC00', 2}, {U'\uFF21', 2}, {U'\U0001F600', 2},
        {U'\u0301', 0}, {U'\u200B', 1}, {U'\uFFFD', 1}, {U'\u2409', 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CDisplayText::Width(c.cp), c.width) << std::hex << static_cast<std::uint32_t>(c.cp);
    EXPECT_EQ(CDisplayText::Width(U"a\u4E2De\u0301"), 4);
}

TEST(DisplayText, CutByColumnsNeverInsideAWideCharacter) {
    struct Case {
        std::u16string text;
        int cols;
        const char* utf8;
    };
    const Case cases[] = {
        {u"ab\u4E2Dc", 2, "ab"},
        {u"ab\u4E2Dc", 3, "ab"},
        {u"ab\u4E2Dc", 4, "ab\u4E2D"},
        {u"ab\u4E2Dc", 5, "ab\u4E2Dc"},
        {u"e\u0301x", 1, "e\u0301"},  // a combining mark stays with its base
        {u"\u4E2D\u0301", 1, ""},
        {u"abc", 0, ""},
        {u"", 3, ""},
        {u"a\nb", 10, "a\u240Ab"},
        {u"\U0001F600\U0001F600", 3, "\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        EXPECT_EQ(CDisplayText::ToTerminal(c.text, c.cols), c.utf8);
    }
}
