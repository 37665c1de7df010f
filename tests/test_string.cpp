// The framework's wide string: UTF-8 and file-name conversions, the substring operations, Format.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>

#include "afx/CString.h"

// Each byte that cannot be decoded gives its own U+FFFD, so the cut sequence E4 B8 gives two and
// the encoded surrogate ED A0 80 gives three.
TEST(String, Utf8ConversionsReplaceWhatCannotBeEncoded) {
    EXPECT_EQ(CString::FromUtf8("Fliese \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80").Str(), u"Fliese \u00E9\u4E2D\U0001F600");
    // A stray continuation byte, an overlong form, an encoded surrogate and a cut sequence.
    EXPECT_EQ(CString::FromUtf8("a\x80" "b\xC0\xAF" "c\xED\xA0\x80" "d\xE4\xB8").Str(),
              u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD");
    // A lone surrogate becomes one U+FFFD (EF BF BD), while the pair for U+1F600 joins into a
    // single four-byte sequence.
    EXPECT_EQ(CString(u"x\xD800y\xDC00\U0001F600").ToUtf8(), "x\xEF\xBF\xBDy\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

// Linux file names are plain bytes, so a name must come back byte for byte or it would no longer
// open its file.
TEST(String, FileNamesKeepBytesThatAreNotUtf8) {
    const std::string names[] = {"plain.tx", "caf\xC3\xA9.tx", "latin1 caf\xE9.tx", "\xFF\xFE.tx", "\xED\xA0\x80"};
    for (const std::string& name : names) EXPECT_EQ(CString::FromPathBytes(name).ToPathBytes(), name);
}

TEST(String, SubstringsClampTheirArguments) {
    const CString s(u"Material");
    EXPECT_EQ(s.Left(3), u"Mat");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Left(99), u"Material");
    EXPECT_EQ(s.Mid(4), u"rial");
    // A negative start moves to 0 and the count stays 3; it isn't shortened by the two missing
    // places.
    EXPECT_EQ(s.Mid(-2, 3), u"Mat");
    EXPECT_EQ(s.Mid(8), u"");
    EXPECT_EQ(s.Mid(2, 99), u"terial");
    EXPECT_EQ(s.Right(4), u"rial");
    EXPECT_EQ(s.Right(99), u"Material");
    EXPECT_EQ(s.Find(u'a'), 1);
    // The search starts at index 2, but the result still counts from the start of the string.
    EXPECT_EQ(s.Find(u'a', 2), 6);
    EXPECT_EQ(s.Find(CString(u"ria")), 4);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.ReverseFind(u'a'), 6);
}

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// The program's formats, held to printf's output for the same value.
TEST(String, FormatWritesWhatPrintfWrites) {
    // 2.675 is stored slightly below its decimal value, so two decimals give 2.67.
    const double values[] = {0.0, -0.0, 20, 8.25, -10, 0.125, 2.675, 1e22, DBL_MAX, -DBL_MAX, DBL_MIN,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN()};
    const char* formats[] = {"PROFIT MARGIN: %0.2f %%", "SALES TAX: %0.2f %%", "%0.2f", "%f", "%8.3f|", "%-8.1f|",
                             "%08.2f", "%.0f", "%.300f"};
    for (const char* format : formats) {
        std::u16string wide(format, format + std::char_traits<char>::length(format));
        for (double d : values) {
            SCOPED_TRACE(testing::Message() << format << " " << d);
            // The longest result is -DBL_MAX with %.300f: a sign, 309 digits, the point and 300
            // decimals, 611 characters in all.
            char expected[1024];
            std::snprintf(expected, sizeof expected, format, d);
            CString s;
            s.Format(wide, d);
            EXPECT_EQ(s.ToUtf8(), expected);
        }
    }

    CString s;
    // The sign counts toward the width, so %05d turns -42 into -0042; 4000000000 is beyond a
    // signed int and must be read as unsigned.
    s.Format(u"%d items, %5d|%-4d|%05d, %x %X, %u", 3, -42, 7, -42, 255u, 255u, 4000000000u);
    EXPECT_EQ(s, u"3 items,   -42|7   |-0042, ff FF, 4000000000");
    const CString name(u"Tile");
    s.Format(u"[%s] [%6s] [%-6s] [%.2s] %%", name, u"ab", name, name);
    EXPECT_EQ(s, u"[Tile] [    ab] [Tile  ] [Ti] %");
}
