// Line items and the list document: the record's bytes, the item operations, the list file's reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "afx/CArchive.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CArchiveOnFile.h"

namespace {

// Takes the numbers in the order the record stores them: price, quantity, width, height, total.
// The total is passed in rather than computed, so a test can give an item a total that differs
// from price times quantity.
CLineItem Item(std::u16string name, double price, double qty, double width, double height, double total) {
    CLineItem item;
    item.m_strName = CString(std::move(name));
    item.m_dPrice = price;
    item.m_dQty = qty;
    item.m_dWidth = width;
    item.m_dHeight = height;
    item.m_dTotal = total;
    return item;
}

// For tests where only the name matters. The total can still be set, to tell two items of the same
// name apart or to mark a value that a load must overwrite.
CLineItem Named(std::u16string name, double total = 1.0) { return Item(std::move(name), 1.0, 1.0, 0.0, 0.0, total); }

// Field by field, the numbers by their bits.
testing::AssertionResult SameItem(const CLineItem& a, const CLineItem& b) {
    // A double added to CLineItem has to be listed here too, otherwise every test that relies on
    // SameItem passes without looking at it.
    const double CLineItem::* fields[] = {&CLineItem::m_dPrice, &CLineItem::m_dQty, &CLineItem::m_dWidth,
                                          &CLineItem::m_dHeight, &CLineItem::m_dTotal};
    if (a.m_strName != b.m_strName) return testing::AssertionFailure() << "names differ";
    // Comparing with == would fail for a NaN that came back intact and would pass for -0.0 read
    // back as 0.0. As 64-bit patterns, both cases come out right, and NaN payloads count as well.
    for (auto field : fields)
        if (std::bit_cast<std::uint64_t>(a.*field) != std::bit_cast<std::uint64_t>(b.*field))
            return testing::AssertionFailure() << "numbers differ: " << a.*field << " and " << b.*field;
    return testing::AssertionSuccess();
}

// Joins the names without a separator, so the result shows the order of the items only when each
// name is one character, as in the ItemOperations cases.
std::u16string Names(const CTallivexDoc& doc) {
    std::u16string out;
    for (int i = 0; i < doc.GetItemCount(); ++i) out += doc.GetItem(i).m_strName.Str();
    return out;
}

// Adds after whatever the document already holds; nothing is cleared first.
CTallivexDoc& Fill(CTallivexDoc& doc, const std::vector<CLineItem>& items) {
    for (const CLineItem& item : items) doc.AddItem(item);
    return doc;
}

// Serialize works in both directions and the archive it gets decides which. That is why doc is not
// const here, although storing is meant to read it.
Bytes StoreDoc(CTallivexDoc& doc) {
    CArchiveOnFile file;
    return file.Store([&](CArchive& ar) { doc.Serialize(ar); });
}

// The document is the caller's, and an exception from Serialize passes straight through. The
// damage tests depend on both: they catch the exception and then look at the records that had
// already been added.
void LoadDoc(CTallivexDoc& doc, const Bytes& bytes) {
    CArchiveOnFile file;
    file.Load(bytes, [&](CArchive& ar) { doc.Serialize(ar); });
}

Bytes StoreItem(CLineItem& item) {
    CArchiveOnFile file;
    return file.Store([&](CArchive& ar) { item.Serialize(ar); });
}

const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Pins the stored layout byte by byte, because a store and load pair that changed together would
// still agree with itself while no longer reading existing files.
TEST(LineItem, RecordBytes) {
    CLineItem empty;
    // An empty name still takes four bytes: the wide marker FF FE FF and a length of 0. The five
    // doubles follow as 40 bytes, which makes 44 the smallest record in wide form.
    EXPECT_EQ(StoreItem(empty), CFileBytes::Concat({CFileBytes::Hex("FF FE FF 00"), Bytes(40, 0)}));

    CLineItem item = Item(u"Tile", 2.5, 4, 0, 0, 10);
    // The length 04 counts UTF-16 units, not bytes, and each unit is stored low byte first. The
    // doubles are little-endian too: 2.5 is 0x4004000000000000, so its bytes end in 04 40; 4 ends
    // in 10 40 and 10 in 24 40.
    EXPECT_EQ(CFileBytes::ToHex(StoreItem(item)),
              "FF FE FF 04 54 00 69 00 6C 00 65 00 "
              "00 00 00 00 00 00 04 40 00 00 00 00 00 00 10 40 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 24 40");

    CLineItem priced = Item(u"", 1.5, 0, 0, 0, 7.5);
    const Bytes bytes = StoreItem(priced);
    ASSERT_EQ(bytes.size(), 44u);
    // With the name at four bytes, the price starts at 4 and the total at 4 + 4 * 8 = 36. The two
    // nonzero numbers differ, so swapped fields would show.
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 12), CFileBytes::Hex("00 00 00 00 00 00 F8 3F"));
    EXPECT_EQ(Bytes(bytes.begin() + 36, bytes.end()), CFileBytes::Hex("00 00 00 00 00 00 1E 40"));
}

TEST(LineItem, StoreAndLoadGiveBackEveryBit) {
    // Values that a detour through text or arithmetic could change: a negative zero, infinities,
    // the smallest subnormal, quiet and signaling NaNs with payloads, and a name ending in a lone
    // surrogate, which is not valid UTF-16. The last item's total is 7 although 2 * 3 is 6, so a
    // load that recomputed it would fail.
    const CLineItem items[] = {
        Item(u"", -0.0, kInf, -kInf, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()),
        Item(u"Fliese \u00E9\u4E2D\U0001F600 \xD800", std::bit_cast<double>(0x7FF8DEADBEEF0001ull),
             std::bit_cast<double>(0xFFF8000000000000ull), std::bit_cast<double>(0x7FF0000000000001ull), -1e308,
             std::bit_cast<double>(0xFFFFFFFFFFFFFFFFull)),
        Item(u"total is not price x qty", 2, 3, 1.5, 2, 7),
    };
    for (const CLineItem& source : items) {
        // The index comes from the address, so the loop variable must stay a reference into items;
        // a copy would make the subtraction meaningless.
        SCOPED_TRACE(testing::Message() << "item " << &source - items << " \"" << source.m_strName.ToUtf8() << "\"");
        CLineItem item = source;
        CArchiveOnFile file;
        const Bytes bytes = file.Store([&](CArchive& ar) { item.Serialize(ar); });
        // Starts with other contents, so a field that the load skipped keeps its old value and the
        // comparison fails.
        CLineItem back = Named(u"old name", 99);
        file.Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_TRUE(SameItem(back, source));
    }
}

TEST(LineItem, ACopySharesNothing) {
    CLineItem source = Named(u"A", 5);
    CLineItem copy = source;
    // Changes the copy in place rather than assigning a new string, since an in-place change is
    // what would reach the source if the two shared their characters.
    copy.m_strName += u"B";
    copy.m_dTotal = 6;
    EXPECT_EQ(source.m_strName, u"A");
    EXPECT_EQ(source.m_dTotal, 5);
    CLineItem assigned;
    assigned = source;
    EXPECT_TRUE(SameItem(assigned, source));
}

TEST(LineItem, DataEndingInsideTheRecordKeepsTheFieldsNotYetRead) {
    CLineItem item = Item(u"old", 1, 2, 3, 4, 5);
    CArchiveOnFile file;
    // A name in the narrow form, length 3 and then "new", a whole price of 9, and three of the
    // quantity's eight bytes.
    const Bytes bytes = CFileBytes::Concat({CFileBytes::Hex("03 6E 65 77"), CFileBytes::Double(9), Bytes(3, 0)});
    EXPECT_THROW(file.Load(bytes, [&](CArchive& ar) { item.Serialize(ar); }), CArchiveException);
    // Fields are read straight into the item, one after the other, with no rollback. Name and
    // price are already new when the quantity fails, and the quantity itself stays 2 rather than
    // being half overwritten.
    EXPECT_TRUE(SameItem(item, Item(u"new", 9, 2, 3, 4, 5)));
}

TEST(ListDocument, StartsEmptyWithAZeroProfile) {
    CTallivexDoc doc;
    EXPECT_EQ(doc.GetItemCount(), 0);
    EXPECT_EQ(doc.m_profile.m_dSalesTax, 0.0);
    EXPECT_EQ(doc.m_profile.m_dProfitMargin, 0.0);
}

// The document's class record names its real base, so a document made from the record is a CDocument.
TEST(ListDocument, ItsClassRecordDescendsFromCDocument) {
    const CRuntimeClass* record = RUNTIME_CLASS(CTallivexDoc);
    EXPECT_STREQ(record->m_lpszClassName, "CTallivexDoc");
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CDocument));
    EXPECT_TRUE(record->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    const std::unique_ptr<CObject> made(record->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_NE(dynamic_cast<CTallivexDoc*>(made.get()), nullptr);
}

TEST(ListDocument, ItemOperations) {
    struct Case {
        const char* what;
        std::u16string before;
        void (*op)(CTallivexDoc&);
        std::u16string after;
    };
    const Case cases[] = {
        {"add three", u"", [](CTallivexDoc& d) { for (auto n : {u"A", u"B", u"C"}) d.AddItem(Named(n)); }, u"ABC"},
        {"remove the middle", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(1); }, u"AC"},
        {"remove the first", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(0); }, u"BC"},
        {"remove the last", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(2); }, u"AB"},
        {"remove the only", u"A", [](CTallivexDoc& d) { d.RemoveItem(0); }, u""},
        {"remove at the count", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(3); }, u"ABC"},
        {"remove at -1", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(-1); }, u"ABC"},
        {"remove far out", u"ABC", [](CTallivexDoc& d) { d.RemoveItem(1 << 30); }, u"ABC"},
        {"remove from empty", u"", [](CTallivexDoc& d) { d.RemoveItem(0); }, u""},
        {"replace the middle", u"ABC", [](CTallivexDoc& d) { d.ReplaceItem(Named(u"X"), 1); }, u"AXC"},
        {"replace at the count", u"ABC", [](CTallivexDoc& d) { d.ReplaceItem(Named(u"X"), 3); }, u"ABC"},
        {"replace at -1", u"ABC", [](CTallivexDoc& d) { d.ReplaceItem(Named(u"X"), -1); }, u"ABC"},
        {"insert first", u"ABC", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), 0); }, u"XABC"},
        {"insert in the middle", u"ABC", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), 2); }, u"ABXC"},
        {"insert at the count", u"ABC", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), 3); }, u"ABCX"},
        {"insert past the count", u"ABC", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), 4); }, u"ABC"},
        {"insert at -1", u"ABC", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), -1); }, u"ABC"},
        {"insert into empty", u"", [](CTallivexDoc& d) { d.InsertItem(Named(u"X"), 0); }, u"X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTallivexDoc doc;
        for (char16_t name : c.before) doc.AddItem(Named(std::u16string(1, name)));
        c.op(doc);
        EXPECT_EQ(Names(doc), c.after);
        EXPECT_EQ(doc.GetItemCount(), static_cast<int>(c.after.size()));
    }
}

TEST(ListDocument, ItemsTravelByValueWithTheirOwnTotals) {
    CTallivexDoc doc;
    CLineItem a = Item(u"A", 2, 3, 0, 0, 7);  // a total that is not price x qty stays
    doc.AddItem(a);
    // Changing the caller's item after AddItem must not reach the list, and neither must changing
    // the item that GetItem returned further down.
    a.m_strName = u"changed after adding";
    doc.AddItem(Named(u"B"));
    doc.ReplaceItem(Item(u"X", 1, 1, 0, 0, 42), 1);

    CLineItem got = doc.GetItem(0);
    got.m_strName = u"changed copy";
    EXPECT_TRUE(SameItem(doc.GetItem(0), Item(u"A", 2, 3, 0, 0, 7)));
    EXPECT_TRUE(SameItem(doc.GetItem(1), Item(u"X", 1, 1, 0, 0, 42)));
    // Outside the list: an empty item, and the list is left alone.
    EXPECT_TRUE(SameItem(doc.GetItem(2), CLineItem()));
    EXPECT_TRUE(SameItem(doc.GetItem(-1), CLineItem()));
    EXPECT_EQ(doc.GetItemCount(), 2);
}

// The list keeps its names in a pool that it rebuilds once the names of replaced and removed items
// outweigh the rest: after many changes of every kind, with names empty, short, long and far
// longer than a block of the pool, every item is still the one put there, as a plain vector of
// items has it, and a copy of the list is the same.
TEST(ListDocument, ManyChangesKeepEveryNameAndNumber) {
    std::vector<CLineItem> want;
    CTallivexDoc doc;
    std::uint64_t seed = 12345;
    // A linear congruential generator modulo 2^64 with a fixed seed, so every run makes the same
    // changes and a failure can be repeated. The low bits of such a generator repeat after short
    // cycles, so the shift keeps the top 31, giving 0 to 2^31 - 1.
    auto next = [&seed] { return (seed = seed * 6364136223846793005u + 1442695040888963407u) >> 33; };
    auto make = [&](int i) {
        // Draws a length first and a total afterwards. The order of the draws is part of the fixed
        // sequence, so adding or moving a call to next changes every later step.
        const size_t lengths[] = {0, 1, 7, 8, 17, 300, 20000, 70000};
        std::u16string name(lengths[next() % 8], static_cast<char16_t>(u'a' + i % 26));
        // Marks the name with its step, modulo 1000, so that names of equal length and fill letter
        // can still be told apart.
        if (!name.empty()) name[0] = static_cast<char16_t>(0x4E00 + i % 1000);
        // The shifted draw stays below 2^51 and leaves the exponent bits zero, so each total is a
        // subnormal or zero. Such values are easily lost in arithmetic, and SameItem compares them
        // by their bits.
        return Item(std::move(name), i, -i, 0.5 * i, 0.0, std::bit_cast<double>(next() << 20));
    };
    for (int step = 0; step < 3000; ++step) {
        const int count = static_cast<int>(want.size());
        const auto what = next() % 4;
        // Draw 0 adds, 1 removes, 2 and 3 replace. Below ten items it adds whatever was drawn,
        // which also keeps count above zero for the modulo in the other branches.
        if (what == 0 || count < 10) {
            CLineItem item = make(step);
            // The plain vector takes its copy before the item is moved into the document; the
            // other way round it would record a moved-from name.
            want.push_back(item);
            doc.AddItem(std::move(item));
        } else if (what == 1) {
            const int at = static_cast<int>(next() % static_cast<std::uint64_t>(count));
            doc.RemoveItem(at);
            want.erase(want.begin() + at);
        } else {
            const int at = static_cast<int>(next() % static_cast<std::uint64_t>(count));
            CLineItem item = make(step);
            want[static_cast<size_t>(at)] = item;
            doc.ReplaceItem(std::move(item), at);
        }
    }
    ASSERT_EQ(doc.GetItemCount(), static_cast<int>(want.size()));
    // Copied after all the changes, when the pool has been through its rebuilds. Document and copy
    // are both read back, so the copying must not disturb the source either.
    const CTallivexList copy(doc);
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(SameItem(doc.GetItem(static_cast<int>(i)), want[i])) << i;
        ASSERT_TRUE(SameItem(copy.GetItem(static_cast<int>(i)), want[i])) << i;
    }
}

// The file has no header and no item count: it is just the records one after another, and a load
// ends when the data ends at a record boundary.
TEST(ListFile, AnEmptyListIsAnEmptyFile) {
    CTallivexDoc doc;
    EXPECT_TRUE(StoreDoc(doc).empty());
    CTallivexDoc back;
    LoadDoc(back, {});
    EXPECT_EQ(back.GetItemCount(), 0);
}

TEST(ListFile, TwoHundredItemsAcrossManyBuffersComeBackInOrder) {
    CTallivexDoc doc;
    std::vector<CLineItem> items;
    for (int i = 0; i < 200; ++i) {
        // Names from empty to several hundred units, some outside ASCII, so records cross the buffer anywhere.
        std::u16string name(static_cast<size_t>(i * 7 % 401), static_cast<char16_t>(i % 2 ? u'\u00E9' : u'a' + i % 26));
        if (i % 5 == 0) name += u"\U0001F600";
        // The total is price times quantity plus 0.01, so it cannot pass as a recomputed product.
        items.push_back(Item(name, i * 0.25, i, i % 3, i % 4, i * 0.25 * i + 0.01));
    }
    Fill(doc, items);
    const Bytes bytes = StoreDoc(doc);
    ASSERT_GT(bytes.size(), 10 * 4096u);

    CTallivexDoc back;
    back.AddItem(Named(u"kept: reading appends"));
    LoadDoc(back, bytes);
    // The item added before the load stays at index 0, so record i of the file is found at i + 1.
    ASSERT_EQ(back.GetItemCount(), 201);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SameItem(back.GetItem(i + 1), items[static_cast<size_t>(i)])) << i;
    // Written again, the same bytes.
    back.RemoveItem(0);
    EXPECT_EQ(StoreDoc(back), bytes);
}

TEST(ListFile, NarrowNamesAreReadAndStoredWide) {
    const Bytes numbers = CFileBytes::Concat({CFileBytes::Double(2.5), CFileBytes::Double(4), Bytes(16, 0),
                                              CFileBytes::Double(10)});
    // The first name has a one-byte length, 04. The second has FF followed by a 16-bit length, 01
    // 00, although 1 would fit in one byte; the reader has to accept the longer form too.
    const Bytes narrow = CFileBytes::Concat({CFileBytes::Hex("04 54 69 6C 80"), numbers,
                                             CFileBytes::Hex("FF 01 00 41"), numbers});
    CTallivexDoc doc;
    LoadDoc(doc, narrow);
    ASSERT_EQ(doc.GetItemCount(), 2);
    // Byte 80 becomes the euro sign, as in Windows code page 1252, rather than U+0080.
    EXPECT_EQ(doc.GetItem(0).m_strName, u"Til\u20AC");
    // Storing does not keep the form that was read: both names come out wide with the shortest
    // length, and the euro sign as AC 20.
    EXPECT_EQ(StoreDoc(doc), CFileBytes::Concat({CFileBytes::Hex("FF FE FF 04 54 00 69 00 6C 00 AC 20"), numbers,
                                                 CFileBytes::Hex("FF FE FF 01 41 00"), numbers}));
}

// A damaged file names the record (from 1) and the byte offset of the field that failed.
TEST(ListFile, DamagedFilesSayWhereAndKeepTheRecordsBefore) {
    CTallivexDoc source;
    Fill(source, {Named(u"A"), Named(u"BC")});
    const Bytes good = StoreDoc(source);  // records of 46 and 48 bytes
    ASSERT_EQ(good.size(), 94u);

    struct Case {
        const char* what;
        Bytes bytes;
        CArchiveException::Cause cause;
        int record;
        ULONGLONG offset;
    };
    // Data that fails within a name is reported as badIndex at the name's first byte, and a number
    // cut short as endOfFile at the number's first byte. In the first case the 00 at 94 is a
    // complete empty name, so the failing price starts at 95. With the last byte gone, the second
    // record's total starts at 94 - 8 = 86.
    const Case cases[] = {
        {"a third record cut inside its price", CFileBytes::Concat({good, CFileBytes::Hex("00 01 02 03")}),
         CArchiveException::endOfFile, 3, 95},
        {"a third name claiming 2^31 units", CFileBytes::Concat({good, CFileBytes::Hex("FF FE FF FF FF FF 00 00 00 80")}),
         CArchiveException::badIndex, 3, 94},
        {"a third name of 64-bit length", CFileBytes::Concat({good, CFileBytes::Hex("FF FF FF FF FF FF FF"), Bytes(8, 0x7F)}),
         CArchiveException::badIndex, 3, 94},
        {"the second record's total cut", Bytes(good.begin(), good.end() - 1), CArchiveException::endOfFile, 2, 86},
        {"a single stray byte", Bytes{0x01}, CArchiveException::badIndex, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTallivexDoc doc;
        try {
            LoadDoc(doc, c.bytes);
            // Without this, a load that accepted the damaged bytes would skip every check in the
            // handler.
            ADD_FAILURE() << "read without error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_nRecord, c.record);
            EXPECT_EQ(e.m_nOffset, c.offset);
            EXPECT_NE(e.GetErrorMessage().ToUtf8().find("record " + std::to_string(c.record)), std::string::npos);
        }
        // The failing record itself must not be added, not even with the fields that were read: a
        // failure in record 3 leaves two items.
        EXPECT_EQ(doc.GetItemCount(), c.record - 1);
    }
}

// Every prefix of a valid file reads either as the whole records it holds or as a clean format error.
TEST(ListFile, EveryPrefixGivesTheRecordsBeforeTheDamage) {
    CTallivexDoc source;
    // 254 is the longest name whose length fits in one byte, since FF announces a longer length;
    // the 300 units need that longer form. Cutting at every byte therefore also cuts inside both
    // kinds of length.
    Fill(source, {Named(u""), Named(std::u16string(300, u'\u00E9')), Named(u"x"), Named(std::u16string(254, u'y'))});
    const Bytes good = StoreDoc(source);
    std::vector<size_t> ends;  // where each record ends
    for (int i = 0, end = 0; i < source.GetItemCount(); ++i) {
        CTallivexDoc one;
        one.AddItem(source.GetItem(i));
        end += static_cast<int>(StoreDoc(one).size());
        ends.push_back(static_cast<size_t>(end));
    }
    // Records stored one at a time add up to the whole file, so nothing lies between them and ends
    // holds true file offsets.
    ASSERT_EQ(ends.back(), good.size());

    for (size_t n = 0; n <= good.size(); ++n) {
        SCOPED_TRACE(n);
        // Counts the records that end at or before n. The first record is 44 bytes, so 43 gives 0,
        // while 44 gives 1 because upper_bound steps past an equal end.
        const auto whole = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), n) - ends.begin());
        // The empty prefix is a boundary as well, but ends starts with the end of the first
        // record, so 0 has to be named separately.
        const bool atBoundary = n == 0 || std::find(ends.begin(), ends.end(), n) != ends.end();
        CTallivexDoc doc;
        try {
            LoadDoc(doc, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
            EXPECT_TRUE(atBoundary);
        } catch (const CArchiveException& e) {
            EXPECT_FALSE(atBoundary);
            EXPECT_EQ(e.m_nRecord, whole + 1);
        }
        ASSERT_EQ(doc.GetItemCount(), whole);
        for (int i = 0; i < whole; ++i) ASSERT_TRUE(SameItem(doc.GetItem(i), source.GetItem(i))) << "item " << i;
    }
}
