// The list screen and the batch sheet show the same table: every cell of the screen's rows, the
// summary rows above all, is the text that the printed sheet has in that place, on values where
// a second copy of the arithmetic would most easily drift (NaN, infinities, -0, the largest doubles).
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

#include "afx/CListCtrl.h"
#include "model/CTallivexDoc.h"
#include "sheet/CCostingSheet.h"
#include "sheet/CSheetPrinter.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

// The printed CSV's rows below its header, split at the commas (the cases' texts hold none).
std::vector<std::vector<std::string>> PrintedRows(const CTallivexDoc& doc) {
    const std::string csv = CSheetPrinter::ToString(doc, CSheetPrinter::formatCsv);
    std::vector<std::vector<std::string>> rows;
    // The first CRLF ends the header, so reading starts two characters after it. The text must
    // hold at least that one line end.
    size_t pos = csv.find("\r\n") + 2;
    while (pos < csv.size()) {
        const size_t end = csv.find("\r\n", pos);
        std::vector<std::string> cells;
        for (size_t start = pos;;) {
            const size_t comma = csv.find(',', start);
            // The search for a comma runs over the whole text, so from a row's last cell it finds
            // one in a later row, or none in the last row. Either way the cell ends at the CRLF. A
            // row "a,,b" gives "a", "" and "b": empty cells are kept, so columns stay in place.
            if (comma == std::string::npos || comma > end) {
                cells.push_back(csv.substr(start, end - start));
                break;
            }
            cells.push_back(csv.substr(start, comma - start));
            start = comma + 1;
        }
        rows.push_back(cells);
        // Stepping over the CRLF relies on every row having one, the last included; pos then
        // equals the size and the loop ends.
        pos = end + 2;
    }
    return rows;
}

}  // namespace

TEST(SummaryRows, TheScreenShowsThePrintedSheetsCells) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<CLineItem> items;
        // Tax stands before margin here, in the order WriteProfile takes them; SummaryCells below
        // takes margin first.
        double tax, margin;
    } cases[] = {
        {"empty list", {}, 8.25, 20},
        {"the usual sums", {CTestSession::Item(u"A", 10, 3, 30), CTestSession::Item(u"B", 2.5, 4, 10)}, 8.25, 20},
        {"add-then-subtract changes the cent", {CTestSession::Item(u"A", 100.1, 1, 100.1)}, 0, 15},
        {"a NaN total", {CTestSession::Item(u"A", 1, 1, nan), CTestSession::Item(u"B", 1, 1, 5)}, 8.25, 20},
        {"infinities that cancel", {CTestSession::Item(u"A", inf, 1, inf), CTestSession::Item(u"B", 1, -inf, -inf)}, 5, 5},
        {"an infinite total, no percentages", {CTestSession::Item(u"A", 1, inf, inf)}, 0, 0},
        {"negative zeros", {CTestSession::Item(u"A", -0.0, -0.0, -0.0)}, -0.0, -0.0},
        {"totals that overflow", {CTestSession::Item(u"A", DBL_MAX, 1, DBL_MAX), CTestSession::Item(u"B", DBL_MAX, 1, DBL_MAX)}, 1, 1},
        {"the largest total, a margin that overflows", {CTestSession::Item(u"A", DBL_MAX, 1, DBL_MAX)}, 0, 100},
        {"NaN and infinite percentages", {CTestSession::Item(u"A", 2, 3, 6)}, nan, -inf},
        {"huge and tiny percentages", {CTestSession::Item(u"A", 1e300, 1e-300, 1)}, 1e308, -4.9e-324},
        {"negative margin", {CTestSession::Item(u"A", 50, 1, 50)}, 0, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession session;
        CTestSession::WriteList(session.PathOf("list.tx"), c.items);
        session.WriteProfile(c.tax, c.margin);
        session.Call([&] {
            // A failed ASSERT leaves only this lambda, not the test, so the remaining cases still
            // run.
            ASSERT_NE(session.View(), nullptr);
            const CTallivexDoc& doc = *session.Doc();
            const CListCtrl& list = session.View()->GetListCtrl();
            // The percentages are compared as label texts because a NaN never equals itself, and
            // comparing the doubles would fail the NaN case even when the profile was read
            // correctly.
            EXPECT_EQ(CCostingSheet::TaxLabel(doc.m_profile.m_dSalesTax), CCostingSheet::TaxLabel(c.tax));
            EXPECT_EQ(CCostingSheet::MarginLabel(doc.m_profile.m_dProfitMargin), CCostingSheet::MarginLabel(c.margin));
            const int n = doc.GetItemCount();
            ASSERT_EQ(n, static_cast<int>(c.items.size()));
            const auto printed = PrintedRows(doc);
            ASSERT_EQ(list.GetItemCount(), n + 3);
            // This has to be an ASSERT, since the loop below indexes printed by row without a
            // check of its own.
            ASSERT_EQ(static_cast<int>(printed.size()), n + 3);
            // Starting at 0.0 and adding in index order matters. With the single item -0.0 the sum
            // is 0.0 + -0.0 = 0.0, without a sign, and inf followed by -inf gives NaN.
            double total = 0.0;
            for (int i = 0; i < n; ++i) total = total + doc.GetItem(i).m_dTotal;
            const CCostingSheet::SummaryTexts summary =
                CCostingSheet::SummaryCells(total, doc.m_profile.m_dProfitMargin, doc.m_profile.m_dSalesTax);
            for (int row = 0; row < n + 3; ++row) {
                for (int col = 0; col < 4; ++col) {
                    SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
                    const std::string shown = list.GetItemText(row, col).ToUtf8();
                    EXPECT_EQ(shown, printed[static_cast<size_t>(row)][static_cast<size_t>(col)]);
                    // The last three rows are also held against SummaryCells, so screen and sheet
                    // cannot pass by agreeing on a wrong sum. With two items, rows 2, 3 and 4 map
                    // to summary rows 0, 1 and 2.
                    if (row >= n) {
                        EXPECT_EQ(shown, summary.cells[row - n][col].ToUtf8());
                    }
                }
            }
        });
        session.Run({session.PathOf("list.tx")});
    }
}
