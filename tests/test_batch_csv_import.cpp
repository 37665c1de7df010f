// The CSV reader of the import command: its header, its quoting and line ends, its numbers, the
// dialects that spreadsheets save, and the place and reason of every refusal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/CCsvImport.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"

namespace {

// Comparing bit patterns is stricter than ==: it tells -0.0 from 0.0, which == calls equal, and it
// leaves no room for rounding in the last digit.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

}  // namespace

TEST(CsvImport, NumbersFollowTheGrammarAndNothingElse) {
    const double inf = std::numeric_limits<double>::infinity();
    // The value counts only in rows that expect numberOk; the 0 in the other rows is a filler that
    // is not compared. The rows also mark the edges of the range: 4.9e-324, the smallest positive
    // double, is accepted, while 1e-999 is refused as out of range instead of quietly becoming 0.
    const struct {
        const char* text;
        CCsvImport::NumberResult result;
        double value;
    } cases[] = {
        {"10", CCsvImport::numberOk, 10},
        {"  -2.5  ", CCsvImport::numberOk, -2.5},
        {"+.5", CCsvImport::numberOk, 0.5},
        {"5.", CCsvImport::numberOk, 5},
        {"1e3", CCsvImport::numberOk, 1000},
        {"1.5E-3", CCsvImport::numberOk, 0.0015},
        {"-0", CCsvImport::numberOk, -0.0},
        {"4.9e-324", CCsvImport::numberOk, 4.9e-324},
        {"INF", CCsvImport::numberOk, inf},
        {"-Infinity", CCsvImport::numberOk, -inf},
        {"", CCsvImport::numberMissing, 0},
        {"   ", CCsvImport::numberMissing, 0},
        {"1e999", CCsvImport::numberOutOfRange, 0},
        {"1e-999", CCsvImport::numberOutOfRange, 0},
        {"abc", CCsvImport::numberInvalid, 0},
        {"1,5", CCsvImport::numberInvalid, 0},
        {"0x10", CCsvImport::numberInvalid, 0},
        {"1e", CCsvImport::numberInvalid, 0},
        {".", CCsvImport::numberInvalid, 0},
        {"--1", CCsvImport::numberInvalid, 0},
        {"1 2", CCsvImport::numberInvalid, 0},
        {"nan(1)", CCsvImport::numberInvalid, 0},
        {"12abc", CCsvImport::numberInvalid, 0},
    };
    for (const auto& c : cases) {
        // A start value that no row expects shows whether ParseNumber wrote to its output. Every
        // result other than numberOk must leave it at 12345.
        double d = 12345.0;
        EXPECT_EQ(CCsvImport::ParseNumber(c.text, d), c.result) << c.text;
        // The row "-0" needs the bit comparison, since a parser that dropped the sign would still
        // pass with ==.
        if (c.result == CCsvImport::numberOk) EXPECT_EQ(Bits(d), Bits(c.value)) << c.text;
        else EXPECT_EQ(d, 12345.0) << c.text;
    }
    // NaN stands outside the table because its payload bits are not fixed and it is unequal even
    // to itself. Only its being NaN and its sign are checked.
    double nan = 0;
    ASSERT_EQ(CCsvImport::ParseNumber("-nan", nan), CCsvImport::numberOk);
    EXPECT_TRUE(std::isnan(nan) && std::signbit(nan));
}

TEST(CsvImport, HeaderQuotingAndLineEnds) {
    // Each text spells the same two items, A at 2 × 3 and B,"b" at 0.1 × 3, so one set of checks
    // serves every layout. A case added here has to describe those two items as well.
    const struct {
        const char* name;
        std::string_view csv;
    } cases[] = {
        {"LF", "Material,Price,Qty\nA,2,3\n\"B,\"\"b\"\"\",0.1,3\n"},
        {"CRLF, no final line end", "Material,Price,Qty\r\nA,2,3\r\n\"B,\"\"b\"\"\",0.1,3"},
        {"lone CR", "Material,Price,Qty\rA,2,3\r\"B,\"\"b\"\"\",0.1,3\r"},
        {"BOM, order, case, spaces, blank lines",
         "\xEF\xBB\xBF\n qty ,PRICE,material\n\n3,2,A\n\n3,0.1,\"B,\"\"b\"\"\"\n\n"},
        {"optional columns empty", "Width,Material,Price,Qty,Total,Height\n,A,2,3,,\n ,\"B,\"\"b\"\"\",0.1,3, ,\n"},
    };
    for (const auto& c : cases) {
        CTallivexDoc doc;
        CCsvImport import;
        // A failed ASSERT leaves the whole test, not just this case, so the item reads below run
        // only after a successful import with two items.
        ASSERT_TRUE(import.Import(c.csv, doc)) << c.name << ": " << import.m_strError.ToUtf8();
        ASSERT_EQ(doc.GetItemCount(), 2) << c.name;
        const CLineItem a = doc.GetItem(0);
        const CLineItem b = doc.GetItem(1);
        EXPECT_EQ(a.m_strName, CString(u"A")) << c.name;
        // Inside quotes the comma belongs to the name and each doubled quote stands for one, so
        // "B,""b""" is read as B,"b".
        EXPECT_EQ(b.m_strName, CString(u"B,\"b\"")) << c.name;
        EXPECT_EQ(a.m_dTotal, 6.0) << c.name;
        // The view's one multiplication: 3 × 0.1 is 0.30000000000000004, not 0.3.
        EXPECT_EQ(Bits(b.m_dTotal), Bits(3 * 0.1)) << c.name;
        // Width and Height are absent from the first four headers, and empty or a single space in
        // the last text. Both situations have to give plain positive zero, not an error.
        EXPECT_EQ(Bits(b.m_dWidth), Bits(0.0)) << c.name;
        EXPECT_EQ(Bits(b.m_dHeight), Bits(0.0)) << c.name;
    }
}

TEST(CsvImport, GivenValuesAndTextAreKeptExactly) {
    CTallivexDoc doc;
    CCsvImport import;
    // Three things could be lost here: the spaces and the CR LF inside a quoted name, a row with
    // an empty name and only zeros, which unlike a blank line is still an item, and a row whose
    // optional fields are empty.
    ASSERT_TRUE(import.Import("Material,Price,Qty,Width,Height,Total\n"
                              "\"  two\r\nlines \",2,3,1.5,2,7\n"
                              ",0,0,0,0,0\n"
                              "\xE4\xB8\xAD\xF0\x9F\x98\x80,1,1,,,\n",
                              doc))
        << import.m_strError.ToUtf8();
    ASSERT_EQ(doc.GetItemCount(), 3);
    const CLineItem first = doc.GetItem(0);
    EXPECT_EQ(first.m_strName, CString(u"  two\r\nlines "));
    EXPECT_EQ(first.m_dWidth, 1.5);
    EXPECT_EQ(first.m_dHeight, 2.0);
    // Qty × Price would be 3 × 2 = 6, so 7 can only come from the Total column.
    EXPECT_EQ(first.m_dTotal, 7.0);  // given, not Qty × Price
    EXPECT_EQ(doc.GetItem(1).m_strName, CString());
    // The three bytes E4 B8 AD become one UTF-16 unit, while the four bytes F0 9F 98 80 become a
    // surrogate pair, so the name holds three units for two characters.
    EXPECT_EQ(doc.GetItem(2).m_strName, CString(u"\u4E2D\U0001F600"));
}

TEST(CsvImport, ABadRowIsRefusedWithItsLineAndColumnAndAddsNothing) {
    const struct {
        std::string_view csv;
        long long line;
        int column;
        const char* message;
    } cases[] = {
        {"", 1, 0, "line 1: there is no header row naming the columns"},
        {"\n\n", 3, 0, "line 3: there is no header row naming the columns"},
        {"Material,Price\nA,1\n", 1, 0, "line 1: the header has no Qty column"},
        {"\n,,,", 2, 0, "line 2: the header has no Material column"},
        {"Material,Price,Qty,Colour\n", 1, 4,
         "line 1, column 4: unknown column \"Colour\"; the columns are Material (or Description, Item, Name), Price (or "
         "Unit price, Rate), Qty (or Quantity), Width, Height and Total"},
        {"Material,Price,Qty,price\n", 1, 4, "line 1, column 4: the column Price is named twice"},
        {"Material,Price,Qty\nA,1,2\nB,x,2\n", 3, 2, "line 3, column 2 (Price): \"x\" is not a number; a number is digits with an optional decimal sign, such as 18.75"},
        {"Qty,Material,Price\nA,1,2\n", 2, 1, "line 2, column 1 (Qty): \"A\" is not a number; a number is digits with an optional decimal sign, such as 18.75"},
        {"Material,Price,Qty\nA,,2\n", 2, 2, "line 2, column 2 (Price): the number is missing"},
        {"Material,Price,Qty,Total\nA,1,2,abc\n", 2, 4, "line 2, column 4 (Total): \"abc\" is not a number; a number is digits with an optional decimal sign, such as 18.75"},
        {"Material,Price,Qty\nA,1e400,2\n", 2, 2, "line 2, column 2 (Price): \"1e400\" is out of range"},
        {"Material,Price,Qty\nA,1\n", 2, 3, "line 2, column 3 (Qty): the row ends here; the header names 3 columns"},
        {"Material,Price,Qty\nA,1,2,3\n", 2, 4,
         "line 2, column 4: \"3\" stands after the header's 3 named columns; name its column in the header, or leave "
         "the field empty"},
        {"Material,Price,Qty,,\nA,1,2,,x\n", 2, 5,
         "line 2, column 5: \"x\" stands after the header's 3 named columns; name its column in the header, or leave "
         "the field empty"},
        {"Material,,Price,Qty\n", 1, 2,
         "line 1, column 2: a column without a name; the columns are Material (or Description, Item, Name), Price (or "
         "Unit price, Rate), Qty (or Quantity), Width, Height and Total"},
        {"Material,Price,Qty\n\"A\nB\nC,1,2\n", 2, 1, "line 2, column 1 (Material): the quoted field is never closed"},
        {"Material,Price,Qty\n\"A\nB\"x,1,2\n", 2, 1, "line 2, column 1 (Material): text follows the closing quote"},
        {"Material,Price,Qty\n\"A\r\nB\",1,2\nC,1,\"2\"\"\n", 4, 3,
         "line 4, column 3 (Qty): the quoted field is never closed"},
        {"Material,Price,Qty\nA \"B\",1,2\n", 2, 1,
         "line 2, column 1 (Material): a quote inside a field that does not start with one"},
        {"Material,Price,Qty\nA,1,0123456789012345678901234567890123456789xyz\n", 2, 3,
         "line 2, column 3 (Qty): \"0123456789012345678901234567890123456789...\" is not a number; a number is digits with an optional decimal sign, such as 18.75"},
    };
    for (const auto& c : cases) {
        CTallivexDoc doc;
        CLineItem kept;
        kept.m_strName = u"kept";
        doc.AddItem(kept);
        CCsvImport import;
        EXPECT_FALSE(import.Import(c.csv, doc)) << c.message;
        EXPECT_EQ(import.m_strError.ToUtf8(), c.message);
        EXPECT_EQ(import.m_nErrorLine, c.line) << c.message;
        EXPECT_EQ(import.m_nErrorColumn, c.column) << c.message;
        EXPECT_EQ(doc.GetItemCount(), 1) << c.message;
    }
}

// Item and Name are other names of the Material column; an empty or missing Qty is Height x Width
// when both are given (as the item dialog's Calc sets it), and the total is then Qty x Price.
TEST(CsvImport, OtherNamesOfMaterialAndQtyFromWidthAndHeight) {
    // Width 0.1 and Height 3 give 0.30000000000000004, so the expected value is written as the
    // product 3 * 0.1 and not as 0.3. In the last row the given 5 stands, although both measures
    // are there.
    const struct {
        const char* name;
        std::string_view csv;
        double qty;
    } cases[] = {
        {"Item", "Item,Price,Qty\nA,2,3\n", 3},
        {"name, any case", " NAME ,Price,Qty\nA,2,3\n", 3},
        {"Qty empty", "Name,Price,Qty,Width,Height\nA,2,,0.1,3\n", 3 * 0.1},
        {"Qty missing", "Material,Price,Height,Width\nA,2,3,0.1\n", 3 * 0.1},
        {"Qty given wins", "Material,Price,Qty,Width,Height\nA,2,5,0.1,3\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTallivexDoc doc;
        CCsvImport import;
        ASSERT_TRUE(import.Import(c.csv, doc)) << import.m_strError.ToUtf8();
        ASSERT_EQ(doc.GetItemCount(), 1);
        const CLineItem item = doc.GetItem(0);
        EXPECT_EQ(item.m_strName, CString(u"A"));
        EXPECT_EQ(Bits(item.m_dQty), Bits(c.qty));
        // The price is 2 in every row of the table, which is why a fixed factor is enough here.
        EXPECT_EQ(Bits(item.m_dTotal), Bits(c.qty * 2));
    }
    const struct {
        std::string_view csv;
        const char* message;
    } refused[] = {
        {"Material,Price,Width\nA,1,2\n", "line 1: the header has no Qty column"},
        {"Item,Price,Qty,Material\n", "line 1, column 4: the column Material is named twice (\"Item\" and \"Material\")"},
        {"Material,Price,Qty,Width,Height\nA,1,,2,\n",
         "line 2, column 3 (Qty): the number is missing; give Qty, or Width and Height"},
        {"Material,Price,Width,Height\nA,1,,2\n",
         "line 2, column 3 (Width): the number is missing; give Qty, or Width and Height"},
        {"Material,Price,Width,Height\nA,1,2, \n",
         "line 2, column 4 (Height): the number is missing; give Qty, or Width and Height"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        CTallivexDoc doc;
        CCsvImport import;
        EXPECT_FALSE(import.Import(c.csv, doc));
        EXPECT_EQ(import.m_strError.ToUtf8(), c.message);
        // The document starts empty here, so a refused import has to leave it empty.
        EXPECT_EQ(doc.GetItemCount(), 0);
    }
}

// A spreadsheet's text mark: one apostrophe before a text that would read as a formula, or before
// apostrophes and such a text, is taken off; every other apostrophe is the name's own.
TEST(CsvImport, TheTextMarkBeforeAFormulaLikeNameIsTakenOff) {
    // The field is raw CSV text, quotes included; the name is what must be stored. The name
    // starting with a carriage return has to be quoted, or the CR would end the line. Only one
    // apostrophe is taken off, so ''=x becomes '=x. In ' =x a space follows the apostrophe, so
    // nothing is removed.
    const struct {
        const char* field;
        std::u16string_view name;
    } cases[] = {
        {"'=1+1", u"=1+1"},         {"\"'+cmd\"", u"+cmd"}, {"'-2", u"-2"},      {"'@SUM(A1)", u"@SUM(A1)"},
        {"\"'\tx\"", u"\tx"},       {"\"'\rx\"", u"\rx"},   {"''=x", u"'=x"},    {"'''@x", u"''@x"},
        {"'Twas", u"'Twas"},        {"'", u"'"},            {"''", u"''"},       {"' =x", u"' =x"},
        {"=1+1", u"=1+1"},          {"x'=1", u"x'=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CTallivexDoc doc;
        CCsvImport import;
        // The joined text is a temporary that is gone once this statement ends, while the name is
        // read from the document afterwards.
        ASSERT_TRUE(import.Import("Material,Price,Qty\n" + std::string(c.field) + ",1,1\n", doc)) << import.m_strError.ToUtf8();
        EXPECT_EQ(doc.GetItem(0).m_strName, CString(c.name));
    }
}

// The files that spreadsheets save, one small file each (tests/csv_dialects): the separator found
// from the header, decimal commas where it is a semicolon or a tab, the header's other words,
// empty columns at the end, Windows-1252 text with its warning; and the numbers that still cannot
// be read, with the line, the column, the text and what to write instead.
TEST(CsvImport, TheDialectsThatSpreadsheetsSave) {
    const char* const kWarning = "the file is not UTF-8, so its text was read as Windows-1252; if a name looks wrong, "
                                 "save the file as \"CSV UTF-8\" and import it again";
    const struct {
        const char* file;
        char separator;
        std::vector<std::string> items;  // CTestSession::Describe of each item; empty: refused
        const char* message;             // the warning, or the refusal
    } cases[] = {
        {"comma.csv", ',', {"Tile 18.75 3 0 0 56.25", "Grout, grey 2.5 4 0 0 10"}, ""},
        {"semicolon.csv", ';', {"Fliese 18.75 3 0 0 56.25", "Fugenmörtel 2.5 4 0 0 10"}, ""},
        {"tab.tsv", '\t', {"Tile 18.75 3 0 0 56.25", "Grout 2.5 4 0 0 10"}, ""},
        {"trailing-empty-columns.csv", ',', {"Tile 18.75 3 0 0 56.25", "Grout 2.5 4 0 0 10"}, ""},
        {"synonyms-semicolon.csv", ';', {"Tile 18.75 3 0 0 56.25", "Grout 2.5 4 0 0 10"}, ""},
        {"synonyms-area.csv", ',', {"Tile 18.75 3 1.5 2 56.25", "Grout 2.5 4 2 2 10"}, ""},
        {"windows-1252.csv", ';', {"Carrelage émaillé 18.75 3 0 0 56.25", "€ Fugen… 2.5 4 0 0 10"}, kWarning},
        {"thousands-in-comma-file.csv", ',', {},
         "line 2, column 2 (Price): \"1,250.00\" is not a number; write the number without the thousands separator, "
         "as 1250.00"},
        {"thousands-in-semicolon-file.csv", ';', {},
         "line 2, column 2 (Price): \"1.250,00\" is not a number; write the number without the thousands separator, "
         "as 1250,00"},
        {"currency-sign.csv", ',', {},
         "line 2, column 2 (Price): \"£18.75\" is not a number; write the number without its currency sign, as 18.75"},
        {"decimal-comma-in-comma-file.csv", ',', {},
         "line 2, column 2 (Price): \"18,75\" is not a number; in a file separated by commas a number has a decimal "
         "point, as 18.75 (a decimal comma needs semicolons or tabs between the fields)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes =
            CFileBytes::Read(std::string(TALLIVEX_SOURCE_DIR) + "/tests/csv_dialects/" + c.file);
        ASSERT_FALSE(bytes.empty());
        CTallivexDoc doc;
        CCsvImport import;
        const BOOL taken = import.Import(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), doc);
        EXPECT_EQ(import.m_chSeparator, c.separator);
        std::vector<std::string> items;
        for (int i = 0; i < doc.GetItemCount(); ++i) items.push_back(CTestSession::Describe(doc.GetItem(i)));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(taken != FALSE, !c.items.empty());
        EXPECT_EQ((taken ? import.m_strWarning : import.m_strError).ToUtf8(), c.message);
    }
}

// A decimal comma is the point only where the separator leaves the comma free, and only alone.
TEST(CsvImport, ADecimalCommaIsOneCommaWithNoPoint) {
    const struct {
        const char* text;
        CCsvImport::NumberResult result;
        double value;
    } cases[] = {
        {"18,75", CCsvImport::numberOk, 18.75},   {"-0,5", CCsvImport::numberOk, -0.5},
        {",5", CCsvImport::numberOk, 0.5},        {"18.75", CCsvImport::numberOk, 18.75},
        {"1,5e3", CCsvImport::numberOk, 1500},    {"1,250,00", CCsvImport::numberInvalid, 0},
        {"1.250,00", CCsvImport::numberInvalid, 0}, {",", CCsvImport::numberInvalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 12345.0;
        EXPECT_EQ(CCsvImport::ParseNumber(c.text, d, ','), c.result);
        if (c.result == CCsvImport::numberOk) {
            EXPECT_EQ(Bits(d), Bits(c.value));
        }
        double point = 12345.0;
        EXPECT_EQ(CCsvImport::ParseNumber(c.text, point), std::string_view(c.text).find(',') == std::string_view::npos
                                                                ? c.result
                                                                : CCsvImport::numberInvalid);
    }
}
