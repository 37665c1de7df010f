// The PDF laid out from rows: its byte form for the print library, every cell given back by
// pdftotext at any length, "Page N of M" right on every page, and rows too tall for a page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "afx/AfxPrint.h"
#include "afx/CPrintPage.h"
#include "afx/CQtPdfPrinter.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CTempFolder.h"

namespace {

CPrintPage Table(size_t nRows) {
    CPrintPage page;
    page.m_lead = {"Acme Kitchens Ltd"};
    page.m_strTitle = "Kitchen";
    page.m_about = {"2026-12-18"};
    page.m_columns = {{"Material", 55, CPrintPage::alignLeft}, {"Price", 25, CPrintPage::alignRight},
                      {"Qty", 25, CPrintPage::alignRight}, {"Total", 25, CPrintPage::alignRight}};
    for (size_t i = 0; i < nRows; ++i)
        page.AddRow({"Item" + std::to_string(i), std::to_string(i) + ".25", "2.00", std::to_string(2 * i) + ".50"});
    page.m_foot = {"Thank you."};
    return page;
}

void AddTotal(CPrintPage& page) { page.AddRow({"TOTAL", "", "", "123.45"}, CPrintPage::rowSummary | CPrintPage::rowRuleAbove); }

CPrintPage TableWithTotal(size_t nRows) {
    CPrintPage page = Table(nRows);
    AddTotal(page);
    return page;
}

// The pages of the PDF as pdftotext gives their text.
std::vector<std::string> PdfPages(const CPrintPage& page, CTempFolder& folder) {
    std::string pdf, error;
    EXPECT_TRUE(CQtPdfPrinter::ToPdf(page, DMPAPER_A4, [&pdf](const char* p, size_t n) { pdf.append(p, n); }, error)) << error;
    std::ofstream(folder.PathOf("page.pdf"), std::ios::binary) << pdf;
    const std::string text = CChildProcess::Output("pdftotext '" + folder.PathOf("page.pdf") + "' -");
    std::vector<std::string> pages;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\f', at), text.size());
        pages.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    while (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
}

// Each page ends with its own number of the right count.
void ExpectNumbered(const std::vector<std::string>& pages) {
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())), std::string::npos)
            << "page " << p + 1;
}

}  // namespace

TEST(PrintPage, TheByteFormGivesThePageBackAndRefusesEveryCutOrChange) {
    CPrintPage page = TableWithTotal(3);
    page.m_strLogo = std::string("\x89PNG\0\x01", 6);
    const std::string bytes = page.Serialize();
    for (const auto read : {&CPrintPage::Deserialize, &CPrintPage::DeserializeView}) {
        CPrintPage back;
        ASSERT_TRUE(read(bytes, back));
        EXPECT_EQ(back.Serialize(), bytes);
        EXPECT_EQ(back.GetCell(3, 3), "123.45");
        EXPECT_EQ(back.GetCell(1, 0), "Item1");
        EXPECT_EQ(back.GetRowFlags(3), CPrintPage::rowSummary | CPrintPage::rowRuleAbove);
        EXPECT_EQ(back.m_columns[1].align, CPrintPage::alignRight);
        for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(read(bytes.substr(0, n), back)) << n;
        EXPECT_EQ(back.GetRowCount(), 0u);
        // A count far beyond the bytes there (the first list's) is refused, not allocated.
        std::string huge = bytes;
        huge.replace(8, 8, std::string(8, '\xFF'));
        EXPECT_FALSE(read(huge, back));
        EXPECT_FALSE(read(bytes + "x", back));
    }
}

// 100,000 items: every name on the pages, in order, and every page numbered.
TEST(QtPdfPrinter, AHundredThousandItemsPrintEveryRow) {
    CTempFolder folder;
    const std::vector<std::string> pages = PdfPages(TableWithTotal(100000), folder);
    ASSERT_GT(pages.size(), 1000u);
    ExpectNumbered(pages);
    size_t page = 0, at = 0;
    for (size_t i = 0; i < 100000; i += 997) {
        const std::string name = "Item" + std::to_string(i) + "\n";
        for (; page < pages.size(); ++page, at = 0)
            if (const size_t found = pages[page].find(name, at); found != std::string::npos) {
                at = found;
                break;
            }
        ASSERT_LT(page, pages.size()) << name;
    }
    EXPECT_NE(pages.back().find("123.45"), std::string::npos);
    EXPECT_NE(pages.back().find("Thank you."), std::string::npos);
}

// Names far longer than a line, one longer than a page, and amounts wider than their column are
// broken over lines and pages: no page is blank, no word is lost.
TEST(QtPdfPrinter, CellsTooLongForALineOrAPageGoOnOverTheNext) {
    struct Case {
        const char* what;
        size_t nRows;
        size_t nWords;
        std::string word;  // of each name, numbered
    };
    const Case cases[] = {
        {"names of 3,000 characters", 40, 300, "word"},
        {"one name of 30,000 words", 1, 30000, "w"},
        {"words wider than the column", 3, 40, std::string(400, 'x')},
    };
    CTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintPage page = Table(0);
        for (size_t r = 0; r < c.nRows; ++r) {
            std::string name;
            for (size_t w = 0; w < c.nWords; ++w) name += c.word + std::to_string(w) + " ";
            page.AddRow({name, std::string(301, '9') + ".00", "1.00", "1.00"});
        }
        AddTotal(page);
        const std::vector<std::string> pages = PdfPages(page, folder);
        ASSERT_GT(pages.size(), 1u);
        ExpectNumbered(pages);
        for (size_t p = 0; p + 1 < pages.size(); ++p) EXPECT_GT(pages[p].size(), 1000u) << "page " << p + 1;
        // The words as they read on, wherever a line or a page broke them.
        std::string all;
        for (const std::string& text : pages)
            for (char ch : text)
                if (ch != ' ' && ch != '\n') all += ch;
        size_t at = 0;
        for (size_t w = 0; w < c.nWords; w += 7) {
            const std::string word = c.word + std::to_string(w);
            const size_t found = all.find(word, at);
            ASSERT_NE(found, std::string::npos) << word;
            at = found;
        }
    }
}

TEST(QtPdfPrinter, ASmallPageIsOnePageWithItsHeadAndFoot) {
    CTempFolder folder;
    const std::vector<std::string> pages = PdfPages(TableWithTotal(2), folder);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"Acme Kitchens Ltd", "Kitchen", "2026-12-18", "Material", "Item1", "1.25", "2.50", "TOTAL",
                             "123.45", "Thank you.", "Page 1 of 1"})
        EXPECT_NE(pages[0].find(text), std::string::npos) << text;
}

// A name of many narrow letters is sent to the line breaker at once (its length says it would not
// fit): one that fits still takes one line, so the rows take as many pages as short names do.
TEST(QtPdfPrinter, ANameOfNarrowLettersThatFitsTakesOneLine) {
    CTempFolder folder;
    CPrintPage narrow = Table(0);
    for (size_t i = 0; i < 150; ++i) narrow.AddRow({std::string(115, 'i'), "1.00", "2.00", "2.00"});
    const std::vector<std::string> narrowPages = PdfPages(narrow, folder);
    EXPECT_EQ(narrowPages.size(), PdfPages(Table(150), folder).size());
    EXPECT_NE(narrowPages[0].find(std::string(115, 'i')), std::string::npos);
}
