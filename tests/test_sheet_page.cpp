// The printable page of the sheet: the same cells as the other sheets, the numbers right-aligned,
// nothing from the list read as markup, and the title, date and paper at the head.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "afx/AfxPrint.h"
#include "model/CTallivexList.h"
#include "sheet/CSheetPage.h"
#include "sheet/CSheetPrinter.h"
#include "tests/support/CHostileNames.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The total is passed in and not worked out, so a case can store one that differs from price times
// quantity, such as 2, 3 and 7.
CLineItem Item(std::u16string_view name, double price, double qty, double total) {
    CLineItem item;
    item.m_strName = CString(name);
    item.m_dPrice = price;
    item.m_dQty = qty;
    item.m_dTotal = total;
    return item;
}

// Undoes the escaping in one pass from left to right and never reads its own output again:
// "&amp;lt;" becomes "&lt;", not "<". An ampersand that starts none of the five entities is copied
// as it is.
std::string Unescape(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool found = false;
        for (const auto& [entity, c] : kEntities)
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                found = true;
                break;
            }
        if (!found) out += text[i++];
    }
    return out;
}

// The table of the page, a row for each <tr>, a cell for each <th> or <td>, its text unescaped;
// the opening tags of the cells in tags.
Rows CellsOf(const std::string& html, Rows* tags = nullptr) {
    Rows rows;
    for (size_t tr = html.find("<tr"); tr != std::string::npos; tr = html.find("<tr", tr + 1)) {
        const size_t end = html.find("</tr>", tr);
        std::vector<std::string> row, rowTags;
        // The search starts after "<tr" so that the row's own tag is not taken for a cell. When no
        // "<t" is left, npos is larger than end and the loop stops as well.
        for (size_t at = html.find("<t", tr + 3); at < end; at = html.find("<t", at + 1)) {
            if (html.compare(at, 3, "<td") != 0 && html.compare(at, 3, "<th") != 0) continue;
            const size_t open = html.find('>', at);
            const size_t close = html.find("</t", open);
            rowTags.push_back(html.substr(at, open + 1 - at));
            // For "<td>ab</td>" at 0, open is 3 and close is 6, so the text starts at 4 and is 6 -
            // 3 - 1 = 2 long.
            row.push_back(Unescape(std::string_view(html).substr(open + 1, close - open - 1)));
            at = close;
        }
        rows.push_back(row);
        if (tags) tags->push_back(rowTags);
    }
    return rows;
}

// The rows of the JSON sheet: the cells as the table shows them.
Rows JsonRowsOf(const CTallivexList& doc) {
    const std::string json = CSheetPrinter::ToString(doc, CSheetPrinter::formatJson);
    Rows rows;
    // Starting from "rows" passes over the raw "items" that come earlier. A name holding that word
    // in quotes does not match, because its quotes are written with backslashes.
    for (size_t at = json.find("\n    [", json.find("\"rows\"")); at != std::string::npos; at = json.find("\n    [", at + 1)) {
        std::vector<std::string> row;
        size_t i = at + 6;
        while (json[i] != ']') {
            std::string cell;
            for (i = json.find('"', i) + 1; json[i] != '"'; ++i) cell += json[i] == '\\' ? json[++i] : json[i];
            row.push_back(cell);
            // Here i is on the closing quote, so commas inside the name are already behind it; the
            // next comma or bracket belongs to the array. A bracket is left in place to end the
            // loop.
            i = json.find_first_of(",]", i + 1);
            if (json[i] == ',') ++i;
        }
        rows.push_back(row);
    }
    return rows;
}

const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(SheetPage, HoldsTheCellsOfTheOtherSheetsWithTheNumbersRightAligned) {
    struct Case {
        const char* name;
        std::vector<CLineItem> items;
        double dMargin, dTax;
    };
    std::vector<Case> cases = {
        {"the two-item example", {Item(u"A", 10, 3, 30), Item(u"B", 2.5, 4, 10)}, 20, 8.25},
        {"an empty list", {}, 20, 8.25},
        {"a negative margin, a stored total unlike price x qty", {Item(u"x", 2, 3, 7), Item(u"  two  spaces ", 1, 43, 43)}, -10, 0},
        {"amounts of every kind", {Item(u"big", 1e308, -0.0, kInf), Item(u"nan", std::nan(""), -kInf, 100.1)}, 15, -0.0},
    };
    Case hostile{"hostile names", {}, 1, 2};
    for (const CHostileNames::Name& name : CHostileNames::Make(false)) {
        // Taken before the push, n counts 0, 1, 2 and so on, giving each item its own price and
        // total, so rows that swap places are noticed even if their names look alike.
        const auto n = static_cast<double>(hostile.items.size());
        hostile.items.push_back(Item(name.text, n, 1, n + 1));
    }
    cases.push_back(hostile);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTallivexList doc;
        for (const CLineItem& item : c.items) doc.AddItem(item);
        doc.m_profile.m_dProfitMargin = c.dMargin;
        doc.m_profile.m_dSalesTax = c.dTax;
        Rows tags;
        Rows cells = CellsOf(CSheetPage::Html(doc, u"List", "2026-12-18", DMPAPER_A4), &tags);
        // The four extra rows are the header and the three summary rows, so an empty list still
        // gives four.
        ASSERT_EQ(cells.size(), c.items.size() + 4);
        EXPECT_EQ(cells.front(), (std::vector<std::string>{"Material", "Price", "Qty", "Total"}));
        // The JSON rows have no header, so it is dropped before comparing. The tags keep theirs,
        // and the alignment check below covers the header cells too.
        cells.erase(cells.begin());
        EXPECT_EQ(cells, JsonRowsOf(doc));
        for (const auto& row : tags) {
            ASSERT_EQ(row.size(), 4u);
            EXPECT_EQ(row[0].find("right"), std::string::npos) << row[0];
            for (size_t k = 1; k < 4; ++k) EXPECT_NE(row[k].find(" align=\"right\""), std::string::npos) << row[k];
        }
    }
}

// Names, and the title (a file name), can hold anything: each comes out as text, and the page holds
// no tag but its own.
TEST(SheetPage, ReadsNothingFromTheListAsMarkup) {
    CTallivexList doc;
    doc.AddItem(Item(u"<script>&\"'", 1, 1, 1));
    doc.AddItem(Item(u"</td></tr></table><img src=x onerror=alert(1)>", 1, 1, 1));
    doc.AddItem(Item(u"&amp; &#60; <!-- ]]>", 1, 1, 1));
    const std::string html = CSheetPage::Html(doc, u"<b>\"T&C's\"</b>", "2026-12-18", DMPAPER_A4);

    EXPECT_NE(html.find("<td class=\"name\">&lt;script&gt;&amp;&quot;&#39;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<title>&lt;b&gt;&quot;T&amp;C&#39;s&quot;&lt;/b&gt;</title>"), std::string::npos) << html;
    // This set catches foreign tags such as script, img and b. It cannot catch a name's "</td>" or
    // "</table>", which the page uses itself; the cell comparison at the end does that.
    const std::set<std::string> own = {"!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1",
                                       "p",        "table", "thead", "tbody", "tr", "th", "td"};
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        // Skips "<" or "</", so opening and closing tags give the same name. "<td class=" is cut
        // at the space and yields "td".
        const size_t start = at + (html[at + 1] == '/' ? 2 : 1);
        const std::string tag = html.substr(start, html.find_first_of(" >", start) - start);
        EXPECT_TRUE(own.contains(tag)) << tag;
    }
    const Rows cells = CellsOf(html);
    EXPECT_EQ(cells[1][0], "<script>&\"'");
    EXPECT_EQ(cells[2][0], "</td></tr></table><img src=x onerror=alert(1)>");
    // Text that already looks like an entity must come back unchanged, which works only if the
    // page escapes its ampersand as well.
    EXPECT_EQ(cells[3][0], "&amp; &#60; <!-- ]]>");
}

TEST(SheetPage, HeadsThePageWithTheTitleAndTheDateOnThePaperAskedFor) {
    const struct {
        short nPaper;
        const char* size;
    } cases[] = {{DMPAPER_A4, "size: A4;"}, {DMPAPER_LETTER, "size: letter;"}};
    CTallivexList doc;
    doc.AddItem(Item(u"A", 10, 3, 30));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string html = CSheetPage::Html(doc, u"Kitchen caf\u00E9 \x1B[2J", "2026-12-18", c.nPaper);
        EXPECT_NE(html.find(c.size), std::string::npos);
        EXPECT_NE(html.find("counter(page)"), std::string::npos);
        // The title as the title bar shows it: the escape a visible symbol.
        EXPECT_NE(html.find("<title>Kitchen caf\xC3\xA9 \xE2\x90\x9B[2J</title>"), std::string::npos) << html;
        // The escape 0x1B appears as U+241B, which is E2 90 9B in UTF-8, while the accented letter
        // stays as C3 A9.
        EXPECT_NE(html.find("<h1>Kitchen caf\xC3\xA9 \xE2\x90\x9B[2J</h1>"), std::string::npos);
        EXPECT_NE(html.find(">2026-12-18</p>"), std::string::npos);
        // Searching for the single byte is enough, since the bytes of longer UTF-8 sequences are
        // all 0x80 or above.
        EXPECT_EQ(html.find('\x1B'), std::string::npos);
    }
}
