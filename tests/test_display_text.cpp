// Text made safe to draw: controls become visible symbols, widths are terminal columns.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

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

// Every format character and default-ignorable code point shows as U+FFFD, from the Unicode data:
// the characters that draw nothing are the ones a name could hide in.
TEST(DisplayText, InvisibleCharactersBecomeVisible) {
    const struct {
        const char* what;
        char32_t cp;
    } hidden[] = {
        {"soft hyphen", 0x00AD},       {"combining grapheme joiner", 0x034F}, {"Arabic letter mark", 0x061C},
        {"Arabic number sign", 0x0600}, {"Syriac abbreviation mark", 0x070F}, {"Hangul choseong filler", 0x115F},
        {"Hangul jungseong filler", 0x1160}, {"Khmer vowel inherent", 0x17B4}, {"Mongolian selector", 0x180B},
        {"Mongolian vowel separator", 0x180E}, {"zero width space", 0x200B},    {"zero width non-joiner", 0x200C},
        {"zero width joiner", 0x200D}, {"left-to-right mark", 0x200E},        {"word joiner", 0x2060},
        {"invisible times", 0x2062},   {"inhibit symmetric swapping", 0x206A}, {"Hangul filler", 0x3164},
        {"variation selector 16", 0xFE0F}, {"byte order mark", 0xFEFF},       {"halfwidth Hangul filler", 0xFFA0},
        {"interlinear annotation", 0xFFF9}, {"Kaithi number sign", 0x110BD},  {"Egyptian hieroglyph joiner", 0x13430},
        {"shorthand format letter overlap", 0x1BCA0}, {"shorthand format up step", 0x1BCA3},
        {"musical symbol begin beam", 0x1D173}, {"language tag", 0xE0001},    {"tag space", 0xE0020},
        {"tag latin small a", 0xE0061}, {"cancel tag", 0xE007F},              {"variation selector 17", 0xE0100},
        {"variation selector 256", 0xE01EF}, {"unassigned", 0x0378},          {"noncharacter", 0xFFFE},
        {"last code point", 0x10FFFF},
    };
    for (const auto& c : hidden) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDisplayText::CleanChar(c.cp), U'\uFFFD');
        EXPECT_EQ(CDisplayText::Width(c.cp), 1);
    }
    const struct {
        const char* what;
        char32_t cp;
        int width;
    } shown[] = {
        {"letter", U'\u00E9', 1},          {"combining acute", U'\u0301', 0}, {"enclosing keycap", U'\u20E3', 0},
        {"Devanagari vowel sign aa", U'\u093E', 1}, {"Hangul jungseong a", U'\u1161', 0}, {"CJK", U'\u6F22', 2},
        {"emoji", U'\U0001F600', 2},       {"skin tone", U'\U0001F3FB', 2},   {"regional indicator", U'\U0001F1E6', 1},
        {"private use", U'\uE000', 1},     {"ideographic space", U'\u3000', 2}, {"no-break space", U'\u00A0', 1},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDisplayText::CleanChar(c.cp), c.cp);
        EXPECT_EQ(CDisplayText::Width(c.cp), c.width);
    }
}

// The rule is the Unicode data's, not the locale's: under "C" the same texts clean the same way.
TEST(DisplayText, TheLocaleChangesNothing) {
    const std::u16string text = u"a\u200B\u6F22e\u0301\U0001F600\u00AD\x1B";
    const std::u32string inUtf8 = CDisplayText::Clean(text);
    const int width = CDisplayText::Width(inUtf8);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(CDisplayText::Clean(text), inUtf8);
    EXPECT_EQ(CDisplayText::Width(inUtf8), width);
    EXPECT_EQ(CDisplayText::ToTerminal(text), "a\uFFFD\u6F22e\u0301\U0001F600\uFFFD\u241B");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(width, 9);
}

// The shortcuts for common scripts give what the Unicode data gives, for every code point and past
// the last one.
TEST(DisplayText, ShortcutsAgreeWithTheUnicodeData) {
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x110010; ++cp) {
        if (CDisplayText::CleanChar(cp) != CDisplayText::CleanCharFromData(cp) ||
            CDisplayText::Width(cp) != CDisplayText::WidthFromData(cp)) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp);
            if (++differences == 10) return;
        }
    }
}

// The batch sheet skips measuring a name that cannot be the widest, counting a column for every
// unit below U+1100 and two for any other: no code point below U+1100 takes two columns, cleaned
// or not.
TEST(DisplayText, NoCodePointBelowU1100TakesTwoColumns) {
    for (char32_t cp = 0; cp < 0x1100; ++cp) ASSERT_LE(CDisplayText::Width(cp), 1) << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(CDisplayText::Width(U'\u1100'), 2);
}
