// The costing sheet: the summary arithmetic, step by step, and the text of every cell.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <limits>
#include <vector>

#include "model/CTallivexDoc.h"
#include "sheet/CCostingSheet.h"

namespace {

struct ItemSpec {
    std::u16string name;
    double price, qty, total;
};

std::string Cell(const CString& text) { return text.IsEmpty() ? "-" : text.ToUtf8(); }

std::string Row(const CString& a, const CString& b, const CString& c, const CString& d) {
    return Cell(a) + " | " + Cell(b) + " | " + Cell(c) + " | " + Cell(d);
}

// The table as the list view writes it: the items in index order, the subtotal summed in that
// order, then the three summary rows; an empty cell shown as "-".
std::vector<std::string> Sheet(const CTallivexDoc& doc) {
    std::vector<std::string> rows;
    double total = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        rows.push_back(Row(item.m_strName, CCostingSheet::AmountText(item.m_dPrice),
                           CCostingSheet::AmountText(item.m_dQty), CCostingSheet::AmountText(item.m_dTotal)));
        total += item.m_dTotal;
    }
    const auto s = CCostingSheet::Summarize(total, doc.m_profile.m_dProfitMargin, doc.m_profile.m_dSalesTax);
    rows.push_back(Row(CCostingSheet::kTotalLabel, {}, {}, CCostingSheet::AmountText(s.dTotal)));
    rows.push_back(Row(CCostingSheet::MarginLabel(doc.m_profile.m_dProfitMargin), CCostingSheet::AmountText(s.dMargin),
                       {}, CCostingSheet::AmountText(s.dTotalWithMargin)));
    rows.push_back(Row(CCostingSheet::TaxLabel(doc.m_profile.m_dSalesTax), CCostingSheet::AmountText(s.dTax), {},
                       CCostingSheet::AmountText(s.dGrandTotal)));
    return rows;
}

}  // namespace

TEST(CostingSheet, Tables) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<ItemSpec> items;
        double margin, tax;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"an empty list", {}, 20, 8.25,
         {"TOTAL | - | - | 0.00", "PROFIT MARGIN: 20.00 % | 0.00 | - | 0.00", "SALES TAX: 8.25 % | 0.00 | - | 0.00"}},
        {"the tax is on the total with margin", {{u"A", 10, 3, 30}, {u"B", 2.5, 4, 10}}, 20, 8.25,
         {"A | 10.00 | 3.00 | 30.00", "B | 2.50 | 4.00 | 10.00", "TOTAL | - | - | 40.00",
          "PROFIT MARGIN: 20.00 % | 8.00 | - | 48.00", "SALES TAX: 8.25 % | 3.96 | - | 51.96"}},
        {"both percentages zero", {{u"A", 10, 3, 30}, {u"B", 2.5, 4, 10}}, 0, 0,
         {"A | 10.00 | 3.00 | 30.00", "B | 2.50 | 4.00 | 10.00", "TOTAL | - | - | 40.00",
          "PROFIT MARGIN: 0.00 % | 0.00 | - | 40.00", "SALES TAX: 0.00 % | 0.00 | - | 40.00"}},
        // b alone is 15.014999999999999 and would show 15.01; the add-then-subtract gives 15.015000000000001.
        {"add then subtract changes the second decimal", {{u"Board", 100.1, 1, 100.1}}, 15, 0,
         {"Board | 100.10 | 1.00 | 100.10", "TOTAL | - | - | 100.10", "PROFIT MARGIN: 15.00 % | 15.02 | - | 115.11",
          "SALES TAX: 0.00 % | 0.00 | - | 115.11"}},
        // Here a multiply-add fused into one rounding would show 0.13 and 1.03, and 4.79 and 62.79.
        {"margin 15 % of 0.90, unfused", {{u"A", 0.9, 1, 0.9}}, 15, 0,
         {"A | 0.90 | 1.00 | 0.90", "TOTAL | - | - | 0.90", "PROFIT MARGIN: 15.00 % | 0.14 | - | 1.04",
          "SALES TAX: 0.00 % | 0.00 | - | 1.04"}},
        {"tax 8.25 % of 58, unfused", {{u"A", 58, 1, 58}}, 0, 8.25,
         {"A | 58.00 | 1.00 | 58.00", "TOTAL | - | - | 58.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 58.00",
          "SALES TAX: 8.25 % | 4.78 | - | 62.78"}},
        {"a negative margin", {{u"A", 50, 1, 50}}, -10, 0,
         {"A | 50.00 | 1.00 | 50.00", "TOTAL | - | - | 50.00", "PROFIT MARGIN: -10.00 % | -5.00 | - | 45.00",
          "SALES TAX: 0.00 % | 0.00 | - | 45.00"}},
        {"the stored total, not price x qty", {{u"A", 2, 3, 7}}, 0, 0,
         {"A | 2.00 | 3.00 | 7.00", "TOTAL | - | - | 7.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 7.00",
          "SALES TAX: 0.00 % | 0.00 | - | 7.00"}},
        {"names shown as they are", {{u"12.5", 1, 1, 1}, {u"", 1, 1, 1}}, 0, 0,
         {"12.5 | 1.00 | 1.00 | 1.00", "- | 1.00 | 1.00 | 1.00", "TOTAL | - | - | 2.00",
          "PROFIT MARGIN: 0.00 % | 0.00 | - | 2.00", "SALES TAX: 0.00 % | 0.00 | - | 2.00"}},
        {"the subtotal is summed in index order", {{u"a", 0, 0, 1e17}, {u"b", 0, 0, -1e17}, {u"c", 0, 0, 1}}, 0, 0,
         {"a | 0.00 | 0.00 | 100000000000000000.00", "b | 0.00 | 0.00 | -100000000000000000.00",
          "c | 0.00 | 0.00 | 1.00", "TOTAL | - | - | 1.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 1.00",
          "SALES TAX: 0.00 % | 0.00 | - | 1.00"}},
        {"negative zero percentages count as zero", {{u"A", 1, 1, 1}}, -0.0, -0.0,
         {"A | 1.00 | 1.00 | 1.00", "TOTAL | - | - | 1.00", "PROFIT MARGIN: -0.00 % | 0.00 | - | 1.00",
          "SALES TAX: -0.00 % | 0.00 | - | 1.00"}},
        {"an infinite total passes through", {{u"A", inf, 1, inf}}, 0, 0,
         {"A | inf | 1.00 | inf", "TOTAL | - | - | inf", "PROFIT MARGIN: 0.00 % | 0.00 | - | inf",
          "SALES TAX: 0.00 % | 0.00 | - | inf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTallivexDoc doc;
        for (const ItemSpec& spec : c.items) {
            CLineItem item;
            item.m_strName = CString(spec.name);
            item.m_dPrice = spec.price;
            item.m_dQty = spec.qty;
            item.m_dTotal = spec.total;
            doc.AddItem(item);
        }
        doc.m_profile.m_dProfitMargin = c.margin;
        doc.m_profile.m_dSalesTax = c.tax;
        EXPECT_EQ(Sheet(doc), c.rows);
    }
}

TEST(CostingSheet, PercentOfZeroIsPositiveZeroWithoutArithmetic) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double pct : {0.0, -0.0}) {
        SCOPED_TRACE(std::signbit(pct) ? "-0.0" : "0.0");
        EXPECT_FALSE(std::signbit(CCostingSheet::PercentAmount(pct, -5)));
        EXPECT_EQ(CCostingSheet::PercentAmount(pct, inf), 0.0);  // inf - inf is never computed
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(CCostingSheet::kPercent), 0x3F847AE147AE147Bu);
}

TEST(CostingSheet, LabelsAsPrintfWritesThem) {
    for (double pct : {20.0, 8.25, 0.0, -10.0, 0.125, 1e22, -0.0}) {
        char margin[400], tax[400];
        std::snprintf(margin, sizeof margin, "PROFIT MARGIN: %0.2f %%", pct);
        std::snprintf(tax, sizeof tax, "SALES TAX: %0.2f %%", pct);
        EXPECT_EQ(CCostingSheet::MarginLabel(pct).ToUtf8(), margin);
        EXPECT_EQ(CCostingSheet::TaxLabel(pct).ToUtf8(), tax);
    }
}
