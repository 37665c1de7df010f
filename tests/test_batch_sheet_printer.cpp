// The sheet printer's layout: columns aligned by display width, a cap on padding, CSV quoting of
// shown names, and the same output whatever the chunk size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CTallivexDoc.h"
#include "sheet/CSheetJsonWriter.h"
#include "sheet/CSheetPrinter.h"

namespace {

CLineItem Item(std::u16string_view name, double price, double qty) {
    CLineItem item;
    item.m_strName = CString(name);
    item.m_dPrice = price;
    item.m_dQty = qty;
    item.m_dTotal = qty * price;
    return item;
}

}  // namespace

TEST(SheetPrinter, TextColumnsAlignByDisplayWidthUpToACap) {
    CTallivexDoc doc;
    doc.AddItem(Item(u"\u4E2D\u6587", 1, 2));           // two columns each
    doc.AddItem(Item(u"e\u0301\tx", 1, 1));             // a combining mark (no column) and a tab (a symbol)
    doc.AddItem(Item(std::u16string(60, u'w'), 1, 1));  // wider than the cap: printed whole
    const std::string pad(44, ' ');
    const std::string expected = "Material" + std::string(40, ' ') + "  Price   Qty  Total\n" +
                                 "\xE4\xB8\xAD\xE6\x96\x87" + pad + "   1.00  2.00   2.00\n" +
                                 "e\xCC\x81\xE2\x90\x89x" + std::string(45, ' ') + "   1.00  1.00   1.00\n" +
                                 std::string(60, 'w') + "   1.00  1.00   1.00\n" +
                                 "TOTAL" + std::string(43, ' ') + std::string(16, ' ') + "4.00\n" +
                                 "PROFIT MARGIN: 0.00 %" + std::string(27, ' ') + "   0.00         4.00\n" +
                                 "SALES TAX: 0.00 %" + std::string(31, ' ') + "   0.00         4.00\n";
    EXPECT_EQ(CSheetPrinter::ToString(doc, CSheetPrinter::formatText), expected);
}

TEST(SheetPrinter, CsvQuotesNamesWithCommasOrQuotes) {
    CTallivexDoc doc;
    doc.AddItem(Item(u"x,y \"q\"", 1, 1));
    doc.AddItem(Item(u"plain \"", 1, 1));
    doc.AddItem(Item(u"caf\u00E9, \x1B", 1, 1));
    const std::string csv = CSheetPrinter::ToString(doc, CSheetPrinter::formatCsv);
    EXPECT_EQ(csv.substr(0, csv.find("TOTAL")),
              "Material,Price,Qty,Total\r\n"
              "\"x,y \"\"q\"\"\",1.00,1.00,1.00\r\n"
              "\"plain \"\"\",1.00,1.00,1.00\r\n"
              "\"caf\xC3\xA9, \xE2\x90\x9B\",1.00,1.00,1.00\r\n");
}

TEST(SheetPrinter, SmallChunksGiveTheSameOutput) {
    CTallivexDoc doc;
    for (int i = 0; i < 3000; ++i) doc.AddItem(Item(i % 7 ? u"Item with a longer name" : u"\u00E9l\u00E8ve", i * 0.25, 3));
    doc.m_profile.m_dProfitMargin = 20;
    doc.m_profile.m_dSalesTax = 8.25;
    for (auto format : {CSheetPrinter::formatText, CSheetPrinter::formatCsv, CSheetPrinter::formatJson}) {
        std::string chunked;
        int writes = 0;
        CSheetPrinter printer(
            [&](std::string_view chunk) {
                chunked.append(chunk);
                ++writes;
            },
            4096);
        printer.Print(doc, format);
        EXPECT_EQ(chunked, CSheetPrinter::ToString(doc, format)) << format;
        EXPECT_GT(writes, 10) << format;
    }
}

// A name that a spreadsheet would run as a formula gets a leading apostrophe and quotes; one with a
// semicolon, a list separator of its own in some locales, is quoted. Numbers stay numbers, negative
// ones too, and JSON keeps the names as they are.
TEST(SheetPrinter, CsvMarksNamesThatReadAsFormulas) {
    const struct {
        std::u16string_view name;
        const char* cell;
    } cases[] = {
        {u"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {u"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
        {u"-2+3", "\"'-2+3\""},
        {u"@SUM(A1)", "\"'@SUM(A1)\""},
        {u"=caf\u00E9, 1", "\"'=caf\xC3\xA9, 1\""},
        {u"a;=1+1", "\"a;=1+1\""},
        {u"'=already marked", "'=already marked"},
        {u"a=b", "a=b"},
    };
    CTallivexDoc doc;
    for (const auto& c : cases) doc.AddItem(Item(c.name, -5, 1));
    doc.AddItem(Item(u"\tTab", 1, 1));
    doc.AddItem(Item(u"\rCR", 1, 1));
    doc.m_profile.m_dProfitMargin = -10;
    const std::string csv = CSheetPrinter::ToString(doc, CSheetPrinter::formatCsv);
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2) rows.push_back(csv.substr(at, end - at));
    ASSERT_EQ(rows.size(), std::size(cases) + 6);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(CString(cases[i].name).ToUtf8());
        EXPECT_EQ(rows[i + 1], std::string(cases[i].cell) + ",-5.00,1.00,-5.00");
    }
    // Tabs and carriage returns are shown as symbols: whatever shows, no cell starts like a formula.
    for (size_t i = std::size(cases) + 1; i < std::size(cases) + 3; ++i) {
        SCOPED_TRACE(rows[i]);
        ASSERT_FALSE(rows[i].empty());
        EXPECT_FALSE(std::string_view("=+-@\t\r").find(rows[i][0]) != std::string_view::npos);
    }
    EXPECT_EQ(rows[rows.size() - 2], "PROFIT MARGIN: -10.00 %,3.80,,-34.20");
    EXPECT_EQ(rows.back(), "SALES TAX: 0.00 %,0.00,,-34.20");

    const std::string json = CSheetPrinter::ToString(doc, CSheetPrinter::formatJson);
    EXPECT_NE(json.find("{\"name\": \"=HYPERLINK(\\\"http://x\\\",\\\"y\\\")\""), std::string::npos) << json;
    EXPECT_NE(json.find("[\"-2+3\", \"-5.00\""), std::string::npos) << json;
}

// Characters that draw nothing show as U+FFFD in text and CSV, as on the screen, so that no two
// names that look the same differ unseen; JSON's items keep them exactly, as \u escapes.
TEST(SheetPrinter, InvisibleCharactersShowInTextAndCsvAndStayExactInJson) {
    const struct {
        const char* what;
        std::u16string name;
        const char* json;
    } cases[] = {
        {"zero width space", u"a\u200Bb", "a\\u200bb"},
        {"word joiner", u"a\u2060b", "a\\u2060b"},
        {"byte order mark", u"a\uFEFFb", "a\\ufeffb"},
        {"soft hyphen", u"a\u00ADb", "a\\u00adb"},
        {"tag letter", u"a\U000E0041b", "a\\udb40\\udc41b"},
        {"shorthand format control", u"a\U0001BCA1b", "a\\ud82f\\udca1b"},
        {"Hangul filler", u"a\u3164b", "a\\u3164b"},
        {"variation selector", u"a\uFE0Fb", "a\\ufe0fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTallivexDoc doc;
        doc.AddItem(Item(c.name, 1, 1));
        const std::string text = CSheetPrinter::ToString(doc, CSheetPrinter::formatText);
        const std::string csv = CSheetPrinter::ToString(doc, CSheetPrinter::formatCsv);
        const std::string json = CSheetPrinter::ToString(doc, CSheetPrinter::formatJson);
        EXPECT_NE(text.find("\na\xEF\xBF\xBD" "b "), std::string::npos) << text;
        EXPECT_NE(csv.find("\na\xEF\xBF\xBD" "b,1.00,1.00,1.00\r\n"), std::string::npos) << csv;
        EXPECT_NE(json.find(std::string("{\"name\": \"") + c.json + "\""), std::string::npos) << json;
        EXPECT_NE(json.find("[\"a\xEF\xBF\xBD" "b\""), std::string::npos) << json;  // the rows as shown
    }
}

// A JSON name is copied as it is only when every unit may be: one unit that must be escaped or
// cleaned, at any place of a name read several units at a time, is found, in the raw "items" and
// in the shown "rows" alike.
TEST(SheetJsonWriter, NamesEscapeAUnitAtAnyPlace) {
    struct Case {
        const char* what;
        char16_t unit;
        std::string raw;    // as "items" writes it
        std::string shown;  // as "rows" writes it
    };
    const Case cases[] = {
        {"a space", u' ', " ", " "},
        {"a tilde", u'~', "~", "~"},
        {"a quote", u'"', "\\\"", "\\\""},
        {"a backslash", u'\\', "\\\\", "\\\\"},
        {"a control", u'\x01', "\\u0001", "\u2401"},
        {"the unit below the space", u'\x1F', "\\u001f", "\u241F"},
        {"DEL", u'\x7F', "\\u007f", "\u2421"},
        {"an accented letter", u'\u00E9', "\u00E9", "\u00E9"},
        {"a soft hyphen", u'\u00AD', "\\u00ad", "\uFFFD"},
        {"a lone surrogate", u'\xD800', "\\ud800", "\uFFFD"},
    };
    // Lengths either side of the four and eight units read at once, and the last units of a
    // longer name read again as its last eight.
    for (const Case& c : cases) {
        for (size_t length : {size_t{3}, size_t{4}, size_t{7}, size_t{9}, size_t{12}, size_t{17}, size_t{21}})
        for (size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at) + " of " + std::to_string(length));
            const std::string before = std::string("abcdefghijklmnopqrstu").substr(0, length);
            std::u16string name(before.begin(), before.end());
            name[at] = c.unit;
            const std::string raw = before.substr(0, at) + c.raw + before.substr(at + 1);
            const std::string shown = before.substr(0, at) + c.shown + before.substr(at + 1);
            CTallivexList::ItemView item;
            item.strName = name;
            std::string out;
            CSheetJsonWriter::AppendItem(out, item, true);
            EXPECT_EQ(out, "\n    {\"name\": \"" + raw + "\", \"price\": 0, \"qty\": 0, \"width\": 0, \"height\": 0, \"total\": 0}");
            out.clear();
            CSheetJsonWriter::AppendItemRow(out, item);
            EXPECT_EQ(out, "    [\"" + shown + "\", \"0.00\", \"0.00\", \"0.00\"],\n");
        }
    }
}
