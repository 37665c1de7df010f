// The UTF-8/UTF-16 codec: the edges of each sequence length, what is refused, surrogate pairs and
// lone surrogates, and every scalar value both ways.
#include <gtest/gtest.h>

#include <string>

#include "afx/AfxUtf.h"

// The cases sit on both sides of each limit. E0 A0 80 carries 0x20 << 6 = 0x800, the first value
// that needs three bytes; E0 9F BF would carry 0x1F << 6 | 0x3F = 0x7FF, which two bytes already
// hold, so it is refused.
TEST(Utf, Utf8SequencesAtTheEdgesOfEachLength) {
    const struct {
        const char* name;
        // A std::string keeps its length, so the zero byte of the first case counts; from a plain
        // literal it would end the text and leave the input empty.
        std::string bytes;
        size_t length;  // 0: refused
        char32_t cp;
    } cases[] = {
        {"U+0000", std::string(1, '\0'), 1, 0},
        {"U+007F", "\x7F", 1, 0x7F},
        {"U+0080", "\xC2\x80", 2, 0x80},
        {"U+07FF", "\xDF\xBF", 2, 0x7FF},
        {"U+0800", "\xE0\xA0\x80", 3, 0x800},
        {"U+D7FF", "\xED\x9F\xBF", 3, 0xD7FF},
        {"U+E000", "\xEE\x80\x80", 3, 0xE000},
        {"U+FFFF", "\xEF\xBF\xBF", 3, 0xFFFF},
        {"U+10000", "\xF0\x90\x80\x80", 4, 0x10000},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"overlong U+0000", "\xC0\x80", 0, 0},
        {"overlong U+007F", "\xC1\xBF", 0, 0},
        {"overlong U+07FF", "\xE0\x9F\xBF", 0, 0},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", 0, 0},
        {"encoded high surrogate", "\xED\xA0\x80", 0, 0},
        {"encoded low surrogate", "\xED\xBF\xBF", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"lead byte FF", "\xFF", 0, 0},
        {"stray continuation byte", "\x80", 0, 0},
        {"cut two-byte sequence", "\xC3", 0, 0},
        {"cut four-byte sequence", "\xF0\x9F\x98", 0, 0},
        {"ASCII where a continuation belongs", "\xE4\x41\x41", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects this value, so a decoder that reports a length but leaves cp unset
        // fails.
        char32_t cp = 0xABCD;
        EXPECT_EQ(AfxDecodeUtf8(c.bytes, 0, cp), c.length);
        if (c.length) {
            EXPECT_EQ(cp, c.cp);
        }
        // Each case holds a single sequence, so the whole text is valid exactly when that sequence
        // takes up all its bytes; a refused one gives 0, which no case has as its size.
        EXPECT_EQ(AfxIsValidUtf8(c.bytes), c.length == c.bytes.size());
        // Not UTF-8: U+FFFD for the first byte, and the decoding goes on at the next; or the bytes
        // kept for a file name.
        const std::u16string text = AfxUtf8ToUtf16(c.bytes);
        // Only one byte is given up at a time: E4 41 41 becomes U+FFFD and then "AA", so the ASCII
        // after a broken lead byte survives.
        if (c.length == 0) {
            EXPECT_EQ(text, u'\uFFFD' + AfxUtf8ToUtf16(std::string_view(c.bytes).substr(1)));
        }
        // Both directions need escapeBytes for the bytes to come back; without it an escaped unit
        // is written as U+FFFD, as the last case of the next test shows.
        EXPECT_EQ(AfxUtf16ToUtf8(AfxUtf8ToUtf16(c.bytes, AfxUtfInvalid::escapeBytes), AfxUtfInvalid::escapeBytes), c.bytes);
    }
}

// A pair joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 for D83D DE00. With D83D D83D DE00 the
// first unit must stand alone and leave the second free to pair.
TEST(Utf, SurrogatePairsJoinAndLoneSurrogatesStayUnits) {
    const struct {
        const char* name;
        std::u16string text;
        std::u32string points;
        std::string utf8;  // what other programs are given: a lone surrogate as U+FFFD
    } cases[] = {
        {"a pair", u"\U0001F600", U"\U0001F600", "\xF0\x9F\x98\x80"},
        {"the last pair", u"\U0010FFFF", U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"a high surrogate last", std::u16string(u"a") + char16_t(0xD83D), {U'a', 0xD83D}, "a\xEF\xBF\xBD"},
        {"a low surrogate first", std::u16string(1, char16_t(0xDE00)) + u"a", {0xDE00, U'a'}, "\xEF\xBF\xBD" "a"},
        {"a reversed pair", {char16_t(0xDE00), char16_t(0xD83D)}, {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two high surrogates, then a low one", {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         {0xD83D, 0x1F600}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"an escaped byte outside file names", std::u16string(1, char16_t(0xDCFF)), {0xDCFF}, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string points;
        // AfxNextCodePoint moves i past the one or two units it read, which is why the loop has no
        // step of its own.
        for (size_t i = 0; i < c.text.size();) points += AfxNextCodePoint(c.text, i);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(AfxUtf16ToUtf8(c.text), c.utf8);
    }
    std::u16string out;
    // One past the last code point: the append replaces it instead of writing units that do not
    // form a valid pair.
    AfxAppendUtf16(out, 0x110000);
    EXPECT_EQ(out, u"\uFFFD");
}

TEST(Utf, EveryScalarValueRoundTripsThroughBothForms) {
    std::string utf8;
    std::u16string utf16;
    // ASSERT rather than EXPECT below: the first bad value ends the test, instead of over a
    // million values each adding a failure.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values, and their UTF-8 form is refused on decoding, so they
        // cannot make the round trip.
        if (AfxIsSurrogate(cp)) continue;
        // The append functions add to the end, so the reused buffers must be emptied for each
        // value.
        utf8.clear();
        utf16.clear();
        AfxAppendUtf8(utf8, cp);
        AfxAppendUtf16(utf16, cp);
        char32_t back = 0;
        size_t i = 0;
        ASSERT_EQ(AfxDecodeUtf8(utf8, 0, back), utf8.size()) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(back, cp) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(AfxNextCodePoint(utf16, i), cp) << std::hex << static_cast<unsigned>(cp);
        // The index must land on the end: a pair read as one unit would leave it at 1 of 2.
        ASSERT_EQ(i, utf16.size()) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(utf16.size(), cp < 0x10000 ? 1u : 2u) << std::hex << static_cast<unsigned>(cp);
    }
}
