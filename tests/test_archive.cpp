// The archive's bytes: doubles as 8 bytes little-endian, strings in the framework's encoding.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "afx/CArchive.h"
#include "tests/support/CArchiveOnFile.h"

namespace {

Bytes StoreString(const CString& s) {
    CArchiveOnFile file;
    return file.Store([&](CArchive& ar) { ar << s; });
}

// The string starts with a text of its own, so a read that leaves it untouched is not mistaken for
// one that loaded an empty string.
CString LoadString(const Bytes& bytes) {
    CArchiveOnFile file;
    CString s(u"not read");
    file.Load(bytes, [&](CArchive& ar) { ar >> s; });
    return s;
}

// The expected payload of a wide string, low byte first: u'T' (0x0054) gives 54 00. Shifts make it
// independent of the byte order of the machine.
Bytes Units(const std::u16string& s) {
    Bytes out;
    for (char16_t u : s) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::u16string Repeat(size_t n, char16_t u = u'x') { return std::u16string(n, u); }

}  // namespace

TEST(ArchiveString, StoresTheWideFormWithTheEscapedLength) {
    // An empty string still carries the wide tag FF FE FF, followed by a length of zero.
    EXPECT_EQ(CFileBytes::ToHex(StoreString(u"")), "FF FE FF 00");
    EXPECT_EQ(CFileBytes::ToHex(StoreString(u"Tile")), "FF FE FF 04 54 00 69 00 6C 00 65 00");

    struct Case {
        size_t units;
        const char* header;
    };
    // The lengths sit on both sides of each escape. Up to 254 the length is one byte; from 255 on,
    // FF announces a 16-bit word, so 300 (0x012C) is written FF 2C 01. The word form ends at
    // 0xFFFD: 0xFFFE is the wide tag's own value and 0xFFFF the next escape, so both need the
    // 32-bit form, as 0x12345 does (45 23 01 00).
    const Case cases[] = {
        {254, "FF FE FF FE"},
        {255, "FF FE FF FF FF 00"},
        {300, "FF FE FF FF 2C 01"},
        {0xFFFD, "FF FE FF FF FD FF"},
        {0xFFFE, "FF FE FF FF FF FF FE FF 00 00"},
        {0x12345, "FF FE FF FF FF FF 45 23 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::u16string text = Repeat(c.units, u'\u00E9');
        EXPECT_EQ(StoreString(CString(text)), CFileBytes::Concat({CFileBytes::Hex(c.header), Units(text)}));
    }
}

TEST(ArchiveString, LoadsEveryFormOfTheFrameworksReader) {
    struct Case {
        const char* what;
        const char* bytes;
        std::u16string expected;
    };
    // A narrow length counts bytes and a wide one counts UTF-16 units, so "Tile" has length 4 in
    // both. The shorter text with a longer length form is valid input, though the writer picks the
    // shortest. In the Windows-1252 row, 80 becomes U+20AC, while 81, which has no character
    // there, becomes U+0081.
    const Case cases[] = {
        {"narrow, byte length", "04 54 69 6C 65", u"Tile"},
        {"narrow, empty", "00", u""},
        {"narrow, word length", "FF 04 00 54 69 6C 65", u"Tile"},
        {"narrow, 32-bit length", "FF FF FF 04 00 00 00 54 69 6C 65", u"Tile"},
        {"narrow, 64-bit length", "FF FF FF FF FF FF FF 04 00 00 00 00 00 00 00 54 69 6C 65", u"Tile"},
        {"narrow, Windows-1252 widened", "06 80 81 8A 9F A0 E9", u"\u20AC\u0081\u0160\u0178\u00A0\u00E9"},
        {"wide, byte length", "FF FE FF 04 54 00 69 00 6C 00 65 00", u"Tile"},
        {"wide, empty", "FF FE FF 00", u""},
        {"wide, word length", "FF FE FF FF 04 00 54 00 69 00 6C 00 65 00", u"Tile"},
        {"wide, 32-bit length", "FF FE FF FF FF FF 04 00 00 00 54 00 69 00 6C 00 65 00", u"Tile"},
        {"wide, 64-bit length", "FF FE FF FF FF FF FF FF FF FF 04 00 00 00 00 00 00 00 54 00 69 00 6C 00 65 00",
         u"Tile"},
        {"wide, astral and lone surrogates kept", "FF FE FF 04 3D D8 00 DE 00 D8 00 DC", u"\U0001F600\xD800\xDC00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadString(CFileBytes::Hex(c.bytes)).Str(), c.expected);
    }
}

TEST(ArchiveString, AWideWordLengthOfFFFEAfterTheTagIsALength) {
    // StoreString writes this length in the 32-bit form, so the bytes are built by hand. FF FE
    // means the wide tag only where the first word length stands; after the tag it is the number
    // 65,534 and must not be taken for a second tag.
    const std::u16string text = Repeat(0xFFFE, u'q');
    const Bytes bytes = CFileBytes::Concat({CFileBytes::Hex("FF FE FF FF FE FF"), Units(text)});
    EXPECT_EQ(LoadString(bytes).Str(), text);
}

TEST(ArchiveString, RoundTripsEveryCodeUnitAndEveryLengthEscape) {
    std::u16string all;
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
    // loop would not end. The result has 65,536 units, which also needs the 32-bit length.
    for (char32_t u = 0; u <= 0xFFFF; ++u) all += static_cast<char16_t>(u);
    // The text with a NUL is given its length of 10, since a string built from the bare literal
    // would stop at the NUL.
    const std::u16string cases[] = {
        u"",
        u"Tile",
        u"Fliese \u00E9\u4E2D \U0001F600",
        u"\xD800 lone high, lone low \xDC00, reversed \xDC00\xD800",
        std::u16string(u"nul\0inside", 10),
        Repeat(254), Repeat(255), Repeat(0xFFFD), Repeat(0xFFFE),
        all,
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(LoadString(StoreString(CString(text))).Str(), text);
    }
}

// A length that claims more than the file holds is a format error at the string's first byte,
// found before anything is allocated for it; a file ending inside the length is an end-of-file error.
TEST(ArchiveString, TruncatedAndLyingLengthsAreFormatErrors) {
    struct Case {
        const char* what;
        const char* bytes;
        CArchiveException::Cause cause;
        ULONGLONG offset;
    };
    // For endOfFile the offset is where the field that could not be read begins: in FF FF FF 01 00
    // the escapes take three bytes, so the 32-bit length starts at 3. For badIndex it is the start
    // of the whole string, 0 here. The 2^62 case stands for 2^63 bytes, more than a signed 64-bit
    // count can hold, so a size check that multiplies first would overflow.
    const Case cases[] = {
        {"nothing at all", "", CArchiveException::endOfFile, 0},
        {"ends after the escape", "FF", CArchiveException::endOfFile, 1},
        {"ends inside the word", "FF FE", CArchiveException::endOfFile, 1},
        {"ends after the wide tag", "FF FE FF", CArchiveException::endOfFile, 3},
        {"ends inside the 32-bit length", "FF FF FF 01 00", CArchiveException::endOfFile, 3},
        {"ends inside the 64-bit length", "FF FF FF FF FF FF FF 01 00 00", CArchiveException::endOfFile, 7},
        {"narrow, 5 claimed, 2 held", "05 41 42", CArchiveException::badIndex, 0},
        {"wide, 2 claimed, 1 held", "FF FE FF 02 41 00", CArchiveException::badIndex, 0},
        {"wide, 1 claimed, half a unit held", "FF FE FF 01 41", CArchiveException::badIndex, 0},
        {"wide, 32-bit 0x7FFFFFFF", "FF FE FF FF FF FF FF FF FF 7F", CArchiveException::badIndex, 0},
        {"narrow, 32-bit 0xFFFFFFFE", "FF FF FF FE FF FF FF", CArchiveException::badIndex, 0},
        {"wide, 64-bit 2^62", "FF FE FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 40", CArchiveException::badIndex, 0},
        {"narrow, 64-bit all ones", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", CArchiveException::badIndex, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            LoadString(CFileBytes::Hex(c.bytes));
            // Reached only when the load returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "read without error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_nOffset, c.offset);
        }
    }
}

TEST(ArchiveDouble, EightBytesLittleEndianBitForBit) {
    const std::uint64_t patterns[] = {
        0x0000000000000000, 0x8000000000000000,  // +0.0, -0.0
        0x7FF0000000000000, 0xFFF0000000000000,  // infinities
        0x7FF8000000000000, 0xFFF8000000000000, 0x7FF8DEADBEEF0001, 0x7FF0000000000001,  // NaNs, one signalling
        0xFFFFFFFFFFFFFFFF, 0x0000000000000001, 0x000FFFFFFFFFFFFF,  // NaN of all ones, denormals
        0x7FEFFFFFFFFFFFFF, 0x3FF8000000000000, 0x0102030405060708,
    };
    for (std::uint64_t bits : patterns) {
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        CArchiveOnFile file;
        // Values go in and are compared as bit patterns, because == on doubles would call -0.0
        // equal to 0.0 and a NaN unequal to itself.
        const Bytes bytes = file.Store([&](CArchive& ar) { ar << std::bit_cast<double>(bits); });
        Bytes expected;
        // Byte i is bits 8i to 8i+7, so 0x0102030405060708 is expected as 08 07 06 05 04 03 02 01.
        for (int i = 0; i < 8; ++i) expected.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        EXPECT_EQ(bytes, expected);
        double back = 0.0;
        file.Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), bits);
    }
}

// Strings and doubles of every alignment, well past several of the archive's blocks (64 KiB), in
// both directions.
TEST(ArchiveBuffer, FieldsAcrossBufferBoundariesKeepTheirBytes) {
    constexpr size_t kRecords = 6000;
    Bytes expected;
    for (size_t n = 0; n < kRecords; ++n) {
        const std::u16string text = Repeat(n % 37, static_cast<char16_t>(u'a' + n % 26));
        // Text lengths run from 0 to 36, so the one-byte length form is enough. A record takes 12
        // + 2 * (n % 37) bytes, an even number; the extra zero byte after every third record is
        // what moves later fields to odd offsets.
        const Bytes record = CFileBytes::Concat({CFileBytes::Hex("FF FE FF"), Bytes{static_cast<std::uint8_t>(text.size())},
                                                 Units(text), CFileBytes::Double(static_cast<double>(n) + 0.5)});
        expected.insert(expected.end(), record.begin(), record.end());
        if (n % 3 == 0) expected.push_back(0x00);  // an empty narrow string: odd offsets too
    }
    // Guards the test itself: with less data the fields would not cross several block boundaries.
    // The records come to 289,814 bytes.
    ASSERT_GT(expected.size(), 3 * 65536u);

    CArchiveOnFile file;
    const Bytes stored = file.Store([&](CArchive& ar) {
        for (size_t n = 0; n < kRecords; ++n) {
            ar << CString(Repeat(n % 37, static_cast<char16_t>(u'a' + n % 26))) << static_cast<double>(n) + 0.5;
            if (n % 3 == 0) ar << BYTE{0};
        }
    });
    // The empty narrow strings are written as a single zero byte, so the two must agree exactly.
    ASSERT_EQ(stored, expected);

    file.Load(stored, [&](CArchive& ar) {
        for (size_t n = 0; n < kRecords; ++n) {
            CString s;
            double d = 0.0;
            ar >> s >> d;
            // ASSERT leaves the lambda at the first mismatch; once the reader is out of step, the
            // records after it would fail as well.
            ASSERT_EQ(s.Str(), Repeat(n % 37, static_cast<char16_t>(u'a' + n % 26))) << n;
            ASSERT_EQ(d, static_cast<double>(n) + 0.5) << n;
            if (n % 3 == 0) {
                // The lone zero byte is read here as a string of narrow length 0.
                ar >> s;
                ASSERT_TRUE(s.IsEmpty());
            }
        }
        // Shows that loading used up exactly the bytes that storing produced.
        EXPECT_TRUE(ar.AtEndOfFile());
    });
}
