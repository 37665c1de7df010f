// The sheet printer's layout: columns aligned by display width, a cap on padding, CSV quoting of
// shown names, and the same output whatever the chunk size.
#include <gtest/gtest.h>

#include <string>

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
