// Damaged length fields: a list file with a name in every escaped form of its length, narrow and
// wide, and every single-byte change of every byte of those lengths (escapes and tag included).
// Each read keeps the records before the damage unchanged and then either reads on or stops with
// a clean error, exactly where the file's bytes say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "afx/CArchive.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CArchiveOnFile.h"
#include "tests/support/CCanonicalListFile.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"

namespace {

struct LengthForm {
    const char* name;
    Bytes length;  // the escapes, the tag and the length itself
    Bytes units;
};

const LengthForm kForms[] = {
    {"narrow, byte", CFileBytes::Hex("02"), CFileBytes::Hex("41 62")},
    {"narrow, word", CFileBytes::Hex("FF 03 00"), CFileBytes::Hex("43 64 80")},
    {"narrow, 32 bits", CFileBytes::Hex("FF FF FF 01 00 00 00"), CFileBytes::Hex("45")},
    {"narrow, 64 bits", CFileBytes::Hex("FF FF FF FF FF FF FF 02 00 00 00 00 00 00 00"), CFileBytes::Hex("9D 47")},
    {"wide, byte", CFileBytes::Hex("FF FE FF 02"), CFileBytes::Hex("C9 00 2D 4E")},
    {"wide, word", CFileBytes::Hex("FF FE FF FF 01 00"), CFileBytes::Hex("00 D8")},
    {"wide, 32 bits", CFileBytes::Hex("FF FE FF FF FF FF 02 00 00 00"), CFileBytes::Hex("3D D8 00 DE")},
    {"wide, 64 bits", CFileBytes::Hex("FF FE FF FF FF FF FF FF FF FF 01 00 00 00 00 00 00 00"), CFileBytes::Hex("1B 00")},
};

struct Field {
    size_t nOffset;
    size_t nRecord;  // 0-based
};

// The records back to back, each with its own five numbers; and where each length byte lies.
Bytes BuildFile(std::vector<Field>& lengthBytes) {
    Bytes file;
    for (size_t r = 0; r < std::size(kForms); ++r) {
        for (size_t i = 0; i < kForms[r].length.size(); ++i) lengthBytes.push_back({file.size() + i, r});
        file = CFileBytes::Concat({file, kForms[r].length, kForms[r].units});
        for (int n = 0; n < 5; ++n) file = CFileBytes::Concat({file, CFileBytes::Double(10.0 * static_cast<double>(r) + n)});
    }
    return file;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameItems(const CTallivexDoc& a, const CTallivexDoc& b) {
    if (a.GetItemCount() != b.GetItemCount()) return false;
    for (int i = 0; i < a.GetItemCount(); ++i) {
        const CLineItem x = a.GetItem(i);
        const CLineItem y = b.GetItem(i);
        if (x.m_strName != y.m_strName || !SameBits(x.m_dPrice, y.m_dPrice) || !SameBits(x.m_dQty, y.m_dQty) ||
            !SameBits(x.m_dWidth, y.m_dWidth) || !SameBits(x.m_dHeight, y.m_dHeight) || !SameBits(x.m_dTotal, y.m_dTotal))
            return false;
    }
    return true;
}

TEST(HostileTruncation, EverySingleByteChangeOfALengthKeepsTheRecordsBeforeItOrFailsCleanly) {
    std::vector<Field> lengthBytes;
    const Bytes valid = BuildFile(lengthBytes);
    // Some 32,000 reads of a file: on tmpfs when there is one, so that the disk sets no pace.
    const char* tmp = std::getenv("TMPDIR");
    CScopedEnv onTmpfs("TMPDIR", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp);
    CArchiveOnFile files;

    // The file itself reads whole, as its model says.
    CTallivexDoc whole;
    files.Load(valid, [&](CArchive& ar) { whole.Serialize(ar); });
    ASSERT_EQ(whole.GetItemCount(), static_cast<int>(std::size(kForms)));
    const CCanonicalListFile::Result model = CCanonicalListFile::Read(valid.data(), valid.size());
    ASSERT_EQ(model.outcome, CCanonicalListFile::readInFull);
    ASSERT_EQ(files.Store([&](CArchive& ar) { whole.Serialize(ar); }), model.saved);
    EXPECT_EQ(whole.GetItem(3).m_strName, CString(u"\u009DG"));  // a byte Windows-1252 leaves out stays C1
    EXPECT_EQ(whole.GetItem(6).m_strName, CString(u"\U0001F600"));

    int failures = 0;
    for (const Field& field : lengthBytes) {
        for (int value = 0; value < 256; ++value) {
            if (value == valid[field.nOffset]) continue;
            Bytes damaged = valid;
            damaged[field.nOffset] = static_cast<std::uint8_t>(value);
            const CCanonicalListFile::Result expected = CCanonicalListFile::Read(damaged.data(), damaged.size());
            const std::string where = "byte " + std::to_string(field.nOffset) + " (" + kForms[field.nRecord].name +
                                      ") set to " + std::to_string(value);

            CTallivexDoc doc;
            bool read = false;
            try {
                files.Load(damaged, [&](CArchive& ar) { doc.Serialize(ar); });
                read = true;
            } catch (const CArchiveException& e) {
                ++failures;
                ASSERT_NE(expected.outcome, CCanonicalListFile::readInFull) << where;
                EXPECT_EQ(e.m_cause, expected.outcome == CCanonicalListFile::endOfFile ? CArchiveException::endOfFile
                                                                                      : CArchiveException::badIndex)
                    << where;
                EXPECT_EQ(e.m_nOffset, expected.nOffset) << where;
                EXPECT_EQ(e.m_nRecord, static_cast<int>(expected.nRecords) + 1) << where;
                EXPECT_FALSE(e.GetErrorMessage().IsEmpty()) << where;
            }
            if (read) {
                ASSERT_EQ(expected.outcome, CCanonicalListFile::readInFull) << where;
            }

            // The records before the damaged one are there, unchanged; what follows is what the bytes say.
            ASSERT_GE(doc.GetItemCount(), static_cast<int>(field.nRecord)) << where;
            ASSERT_EQ(doc.GetItemCount(), static_cast<int>(expected.nRecords)) << where;
            CTallivexDoc before;
            for (int i = 0; i < static_cast<int>(field.nRecord); ++i) before.AddItem(doc.GetItem(i));
            CTallivexDoc kept;
            for (int i = 0; i < static_cast<int>(field.nRecord); ++i) kept.AddItem(whole.GetItem(i));
            ASSERT_TRUE(SameItems(before, kept)) << where;
            CTallivexDoc canonical;
            files.Load(expected.saved, [&](CArchive& ar) { canonical.Serialize(ar); });
            ASSERT_TRUE(SameItems(doc, canonical)) << where;
        }
    }
    // Most changes break the file; some (a shorter length, a narrow tag) still read.
    EXPECT_GT(failures, 0);
}

}  // namespace
