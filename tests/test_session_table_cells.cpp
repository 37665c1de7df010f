// The table's cells on the list screen: the four columns share the terminal's width, every column
// shows at the smallest size, and a cell whose text does not fit ends in "…" instead of losing
// characters unseen: a cut number never passes for another number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CDisplayText.h"
#include "afx/CListCtrl.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

// A screen row as the list draws it: each cell's text, then blanks to its column's width and the
// one cell that keeps it from the next column.
std::string Row(const std::vector<std::string>& cells, const std::vector<int>& widths) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
        const int shown = CDisplayText::Width(CDisplayText::Clean(CString::FromUtf8(cells[c]).View()));
        line += cells[c] + std::string(static_cast<size_t>(widths[c] - shown + 1), ' ');
    }
    return line;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// The columns in the proportion 170/70/70/120 of the handheld's screen: at 76 columns and above
// each has its own width and the Material column takes the rest; below, they share what there is.
TEST(TableCells, TheColumnsShareTheTerminalsWidth) {
    const struct {
        int rows, cols;
        std::vector<int> widths;
    } cases[] = {
        {18, 50, {18, 8, 7, 13}},  {20, 60, {22, 9, 9, 16}},   {24, 75, {28, 12, 11, 20}},
        {24, 76, {28, 12, 12, 20}}, {24, 80, {32, 12, 12, 20}}, {50, 160, {112, 12, 12, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        CTestSession session(c.rows, c.cols);
        CTestSession::WriteList(session.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
        session.Call([&] {
            ASSERT_NE(session.View(), nullptr);
            const CListCtrl& list = session.View()->GetListCtrl();
            std::vector<int> widths;
            for (int i = 0; i < list.GetColumnCount(); ++i) widths.push_back(list.GetColumnCells(i));
            EXPECT_EQ(widths, c.widths);
            EXPECT_EQ(list.GetColumnLeft(4), c.cols);  // the last column's gap ends at the screen's edge
            EXPECT_EQ(session.FrontEnd().GetLine(1), Row({"Material", "Price", "Qty", "Total"}, c.widths));
            EXPECT_EQ(session.FrontEnd().GetLine(2), Row({"Tile", "3.00", "10.00", "30.00"}, c.widths));
        });
        session.Run({session.PathOf("list.tx")});
    }
}

// Numbers too long for their column, names longer than theirs, a wide character at the cut, and
// texts that fill their column exactly, on an 80-column terminal and on the smallest.
TEST(TableCells, TextThatDoesNotFitEndsInAnEllipsis) {
    const std::u16string exact(32, u'x');
    const std::u16string longer = std::u16string(40, u'y');
    const std::u16string cjk(17, u'\u6F22');
    const std::vector<CLineItem> items = {
        CTestSession::Item(u"Pine board", 3.25, 98765432109876, 3.25 * 98765432109876),
        CTestSession::Item(exact.c_str(), 1, 1, 1),
        CTestSession::Item(longer.c_str(), 1, 1, 1),
        CTestSession::Item(cjk.c_str(), 1, 1, 1),
        CTestSession::Item(u"Slab", 37037037041205, 1, 37037037041205),
    };
    const struct {
        int rows, cols;
        std::vector<int> widths;
        std::vector<std::vector<std::string>> rows_;  // screen rows 2 onwards
    } cases[] = {
        {24, 80, {32, 12, 12, 20},
         {{"Pine board", "3.25", "98765432109\u2026", "320987654357097.00"},
          {std::string(32, 'x'), "1.00", "1.00", "1.00"},
          {std::string(31, 'y') + "\u2026", "1.00", "1.00", "1.00"},
          {Repeat("\u6F22", 15) + "\u2026", "1.00", "1.00", "1.00"},
          {"Slab", "37037037041\u2026", "1.00", "37037037041205.00"},
          {"TOTAL", "", "", "358024691398305.00"},
          {"PROFIT MARGIN: 100.00 %", "35802469139\u2026", "", "716049382796610.00"},
          {"SALES TAX: 0.00 %", "0.00", "", "716049382796610.00"}}},
        {18, 50, {18, 8, 7, 13},
         {{"Pine board", "3.25", "987654\u2026", "320987654357\u2026"},
          {std::string(17, 'x') + "\u2026", "1.00", "1.00", "1.00"},
          {std::string(17, 'y') + "\u2026", "1.00", "1.00", "1.00"},
          {Repeat("\u6F22", 8) + "\u2026", "1.00", "1.00", "1.00"},
          {"Slab", "3703703\u2026", "1.00", "370370370412\u2026"},
          {"TOTAL", "", "", "358024691398\u2026"},
          {"PROFIT MARGIN: 10\u2026", "3580246\u2026", "", "716049382796\u2026"},
          {"SALES TAX: 0.00 %", "0.00", "", "716049382796\u2026"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        CTestSession session(c.rows, c.cols);
        CTestSession::WriteList(session.PathOf("list.tx"), items);
        session.WriteProfile(0, 100);
        session.Call([&] {
            for (size_t r = 0; r < c.rows_.size(); ++r)
                EXPECT_EQ(session.FrontEnd().GetLine(static_cast<int>(r) + 2), Row(c.rows_[r], c.widths)) << "row " << r;
        });
        session.Run({session.PathOf("list.tx")});
    }
}
