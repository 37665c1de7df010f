// The batch sheet printed straight from the list file (CSheetStream) against the sheet of the same
// file loaded into a document (CSheetPrinter): the same bytes in text, CSV and JSON, on one thread
// and on several, with blocks small enough that records straddle them; and the same failure, with
// nothing written, for every damaged file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "afx/CArchive.h"
#include "model/CTallivexDoc.h"
#include "sheet/CSheetStream.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CTempFolder.h"

namespace {

constexpr CSheetPrinter::Format kFormats[] = {CSheetPrinter::formatText, CSheetPrinter::formatCsv, CSheetPrinter::formatJson};

// How the stream is run: threads, block size, and the file size from which it goes parallel.
struct StreamSetup {
    const char* name;
    int nJobs;
    size_t nBlockBytes;
    ULONGLONG nParallelBytes;
};
constexpr StreamSetup kSetups[] = {
    {"one thread, as shipped", 1, CSheetStream::kBlockBytes, CSheetStream::kParallelBytes},
    {"one thread, 64-byte blocks", 1, 64, 0},
    {"3 threads, 64-byte blocks", 3, 64, 0},
    {"8 threads, 200-byte blocks", 8, 200, 0},
    {"4 threads, shipped blocks", 4, CSheetStream::kBlockBytes, 0},
    {"2 threads, below the parallel size", 2, 100, ULONGLONG{1} << 40},
};

// What a run gives: the output, or the failure's message and whether anything was written first.
struct Outcome {
    std::string strOut;
    std::string strError;
    bool bWroteBeforeFailing = false;
};

CProfile Profile(double dMargin, double dTax) {
    CProfile profile;
    profile.m_dProfitMargin = dMargin;
    profile.m_dSalesTax = dTax;
    return profile;
}

// The file loaded as the list screen loads it, then printed from the document.
Outcome ThroughDocument(const std::string& path, const CProfile& profile, CSheetPrinter::Format format) {
    Outcome o;
    try {
        CTallivexDoc doc;
        doc.m_profile = profile;
        CFile file;
        CFileException error;
        if (!file.Open(CString::FromPathBytes(path), CFile::modeRead, &error)) throw error;
        CArchive ar(&file, CArchive::load, 4096);
        doc.Serialize(ar);
        ar.Close();
        file.Close();
        o.strOut = CSheetPrinter::ToString(doc, format);
    } catch (const CException& e) {
        o.strError = e.GetErrorMessage().ToUtf8();
    }
    return o;
}

Outcome ThroughStream(const std::string& path, const CProfile& profile, CSheetPrinter::Format format, const StreamSetup& setup) {
    Outcome o;
    try {
        CSheetStream stream([&o](std::string_view chunk) { o.strOut.append(chunk); }, setup.nJobs);
        stream.m_nBlockBytes = setup.nBlockBytes;
        stream.m_nParallelBytes = setup.nParallelBytes;
        stream.Print(CString::FromPathBytes(path), profile, format);
    } catch (const CException& e) {
        o.strError = e.GetErrorMessage().ToUtf8();
        o.bWroteBeforeFailing = !o.strOut.empty();
    }
    return o;
}

void AppendLE(Bytes& b, ULONGLONG v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A name's length fields in any of the forms a reader must take: the shortest, or escaped to a
// word, 32 or 64 bits when it need not be.
void AppendLength(Bytes& b, size_t len, bool wide, int escape) {
    if (wide) {
        AppendLE(b, 0xFF, 1);
        AppendLE(b, 0xFFFE, 2);
    }
    if (escape == 0 && len < 0xFF) return AppendLE(b, len, 1);
    AppendLE(b, 0xFF, 1);
    if (escape <= 1 && len < 0xFFFE) return AppendLE(b, len, 2);
    AppendLE(b, 0xFFFF, 2);
    if (escape <= 2) return AppendLE(b, len, 4);
    AppendLE(b, 0xFFFFFFFF, 4);
    AppendLE(b, len, 8);
}

void AppendRecord(Bytes& b, std::u16string_view name, const double numbers[5], bool narrow, int escape) {
    AppendLength(b, name.size(), !narrow, escape);
    for (char16_t u : name) AppendLE(b, u, narrow ? 1 : 2);
    for (int i = 0; i < 5; ++i) {
        const Bytes d = CFileBytes::Double(numbers[i]);
        b.insert(b.end(), d.begin(), d.end());
    }
}

// A seeded list of every kind of name and amount: ASCII, accents, CJK and emoji, combining marks,
// hostile names, CSV and JSON specials, names over the column cap (when bLong); amounts of every
// size and sign, -0.0, infinities and NaN; a fifth of the names in the narrow form where they fit.
Bytes RandomList(unsigned seed, int nItems, bool bLong) {
    std::minstd_rand rng(seed);
    std::vector<std::u16string> pool = {u"Pine board", u"B\u00E9ton arm\u00E9", u"\u4E2D\u6587\u540D", u"\U0001F600 face",
                                        u"e\u0301clair", u"x,y \"q\"", u"a\\b\"c", u"=SUM(A1)", u"", u"\u00FC\u00F1\u00F8 \u20AC",
                                        u"\x80\x9F\xA0", std::u16string(u"\xD800lone", 5), u"\x1B[2Jtab\there"};
    if (bLong) pool.push_back(std::u16string(60, u'w'));
    for (const auto& h : CHostileNames::Make(false))
        if (bLong || h.text.size() < 20) pool.push_back(h.text);
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), 1e300,
                               -1e300, 9223372036854775808.0, 0.125, 2.675, 99.995, -0.004, 5e-324};
    Bytes b;
    for (int i = 0; i < nItems; ++i) {
        std::u16string name = pool[rng() % pool.size()];
        if (rng() % 2) name += CString::FromUtf8(std::to_string(i)).Str();
        double numbers[5];
        for (double& d : numbers) {
            const auto kind = rng() % 10;
            if (kind == 0) d = specials[rng() % std::size(specials)];
            else if (kind == 1) d = -static_cast<double>(rng() % 100000) / 100.0;
            else d = std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 40) - 32);
        }
        bool fits = true;
        for (char16_t u : name) fits = fits && u <= 0xFF;
        AppendRecord(b, name, numbers, fits && rng() % 5 == 0, static_cast<int>(rng() % 8 == 0 ? rng() % 4 : 0));
    }
    return b;
}

class SheetStream : public testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = m_folder.PathOf(name);
        CFileBytes::Write(path, bytes);
        return path;
    }

    // Every setup and format gives the document's bytes.
    void ExpectSameAsDocument(const std::string& path, const CProfile& profile) {
        for (CSheetPrinter::Format format : kFormats) {
            const Outcome expected = ThroughDocument(path, profile, format);
            ASSERT_EQ(expected.strError, "");
            for (const StreamSetup& setup : kSetups) {
                SCOPED_TRACE(std::string(setup.name) + ", format " + std::to_string(format));
                const Outcome o = ThroughStream(path, profile, format, setup);
                EXPECT_EQ(o.strError, "");
                EXPECT_TRUE(o.strOut == expected.strOut) << "the outputs differ";
            }
        }
    }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(SheetStream, RandomListsGiveTheDocumentsBytes) {
    const struct {
        const char* name;
        unsigned seed;
        int nItems;
        bool bLong;
    } lists[] = {
        {"empty", 1, 0, false}, {"one item", 2, 1, false}, {"ordinary widths", 3, 2000, false}, {"with names over the cap", 4, 2000, true},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        ExpectSameAsDocument(Write("random.tx", RandomList(list.seed, list.nItems, list.bLong)), Profile(20, 8.25));
    }
    ExpectSameAsDocument(Write("random.tx", RandomList(5, 500, true)), Profile(-10, std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(SheetStream, HostileNamesGiveTheDocumentsBytes) {
    const std::vector<CHostileNames::Name> names = CHostileNames::Make(true);  // names of 65,534 units among them
    CHostileNames::WriteList(m_folder.PathOf("hostile.tx"), names);
    ExpectSameAsDocument(m_folder.PathOf("hostile.tx"), Profile(15, 0));
    CHostileNames::WriteNarrowList(m_folder.PathOf("narrow.tx"), names);
    ExpectSameAsDocument(m_folder.PathOf("narrow.tx"), Profile(15, 0));
}

// Cut at every byte, and with bytes changed at random: the stream fails exactly as the document's
// load fails (cause, record, offset), or prints exactly what the document prints; when it fails,
// nothing has been written.
TEST_F(SheetStream, DamagedFilesFailAsTheDocumentsLoadFailsAndWriteNothing) {
    Bytes good;
    const double numbers[5] = {10, 3, 0, 0, 30};
    AppendRecord(good, u"A", numbers, false, 0);
    AppendRecord(good, u"narrow", numbers, true, 0);
    AppendRecord(good, u"B\u00E9", numbers, false, 3);
    AppendRecord(good, u"n2", numbers, true, 2);
    AppendRecord(good, u"", numbers, false, 1);
    std::vector<Bytes> files;
    for (size_t n = 0; n <= good.size(); ++n) files.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
    std::minstd_rand rng(7);
    for (int i = 0; i < 200; ++i) {
        Bytes b = good;
        for (auto k = rng() % 3 + 1; k > 0; --k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : rng());
        files.push_back(b);
    }
    const StreamSetup setups[] = {kSetups[0], kSetups[1], kSetups[2]};
    int failures = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = Write("damaged.tx", files[i]);
        const Outcome expected = ThroughDocument(path, Profile(20, 8.25), CSheetPrinter::formatCsv);
        failures += !expected.strError.empty();
        for (const StreamSetup& setup : setups) {
            for (CSheetPrinter::Format format : kFormats) {
                SCOPED_TRACE("file " + std::to_string(i) + ", " + setup.name + ", format " + std::to_string(format));
                const Outcome o = ThroughStream(path, Profile(20, 8.25), format, setup);
                EXPECT_EQ(o.strError, expected.strError);
                EXPECT_FALSE(o.bWroteBeforeFailing);
                if (expected.strError.empty()) {
                    EXPECT_TRUE(o.strOut == ThroughDocument(path, Profile(20, 8.25), format).strOut);
                }
            }
        }
    }
    EXPECT_GT(failures, 80);  // the cuts and changes did reach the failure paths
}

// A failing write stops the sheet with its failure, whichever thread formatted the block.
TEST_F(SheetStream, AFailingWriteStopsThePrint) {
    const std::string path = Write("big.tx", RandomList(9, 20000, false));
    for (const StreamSetup& setup : {kSetups[1], kSetups[3]}) {
        SCOPED_TRACE(setup.name);
        int writes = 0;
        CSheetStream stream(
            [&writes](std::string_view) {
                if (++writes == 3) throw CFileException(CFileException::diskFull, 28, u"standard output", u"write failed");
            },
            setup.nJobs);
        stream.m_nBlockBytes = setup.nBlockBytes;
        stream.m_nParallelBytes = setup.nParallelBytes;
        try {
            stream.Print(CString::FromPathBytes(path), Profile(0, 0), CSheetPrinter::formatText);
            ADD_FAILURE() << "no failure";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetErrorMessage().ToUtf8(), "standard output: write failed: No space left on device");
        }
        EXPECT_EQ(writes, 3);
    }
}

// A file changed in place while its rows are printed: the sheet ends with a failure, not with a
// TOTAL that the rows above it do not add up to.
TEST_F(SheetStream, AFileChangedWhileItPrintsEndsWithAFailure) {
    Bytes bytes = RandomList(11, 20000, false);
    const std::string path = Write("changing.tx", bytes);
    bool changed = false;
    CSheetStream stream(
        [&](std::string_view) {
            if (changed) return;
            changed = true;
            // The last record's total, in place: the file keeps its length and its framing.
            const int fd = open(path.c_str(), O_WRONLY);
            const Bytes d = CFileBytes::Double(12345.5);
            ASSERT_EQ(pwrite(fd, d.data(), d.size(), static_cast<off_t>(bytes.size() - 8)), 8);
            close(fd);
        },
        1);
    stream.m_nBlockBytes = 4096;
    try {
        stream.Print(CString::FromPathBytes(path), Profile(0, 0), CSheetPrinter::formatCsv);
        ADD_FAILURE() << "no failure";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetErrorMessage().ToUtf8(), path + ": the file changed while its sheet was printed");
    }
    EXPECT_TRUE(changed);
}
