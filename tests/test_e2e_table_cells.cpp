// The table's cells in a real terminal: tallivex runs in tmux panes of the smallest size, the usual
// one and a wide one. The columns share the pane's width with every title whole, numbers and names
// too long for their column end in "…", characters that draw nothing show as U+FFFD, and tmux puts
// every cell where the program meant it: the columns after a cut or invisible name stay in line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "afx/CDisplayText.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

// A screen row as the list draws it, less the blanks at its end (tmux does not keep them).
std::string Row(const std::vector<std::string>& cells, const std::vector<int>& widths) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
        const int shown = CDisplayText::Width(CDisplayText::Clean(CString::FromUtf8(cells[c]).View()));
        line += cells[c] + std::string(static_cast<size_t>(widths[c] - shown + 1), ' ');
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::vector<std::string> Lines(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(EndToEndTableCells, ColumnsShareThePaneAndCutCellsEndInAnEllipsis) {
    if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
    CTempFolder folder;
    const std::string docs = folder.PathOf("docs");
    std::filesystem::create_directories(docs);
    CTestSession::WriteList(docs + "/cells.tx",
                            {CTestSession::Item(u"Pine board", 3.25, 98765432109876, 3.25 * 98765432109876),
                             CTestSession::Item(u"Zero\u200Bwidth\uFEFF\u00AD\U000E0041\u2060end", 1, 1, 1),
                             CTestSession::Item(u"\u6F22\u5B57 and a name longer than any column", 2, 2, 4)});
    const struct {
        int cols, rows;
        std::vector<int> widths;
        std::vector<std::vector<std::string>> cells;  // the header, then the item rows
    } cases[] = {
        {50, 18, {18, 8, 7, 13},
         {{"Material", "Price", "Qty", "Total"},
          {"Pine board", "3.25", "987654\u2026", "320987654357\u2026"},
          {"Zero\uFFFDwidth\uFFFD\uFFFD\uFFFD\uFFFDend", "1.00", "1.00", "1.00"},
          {"\u6F22\u5B57 and a name l\u2026", "2.00", "2.00", "4.00"}}},
        {80, 24, {32, 12, 12, 20},
         {{"Material", "Price", "Qty", "Total"},
          {"Pine board", "3.25", "98765432109\u2026", "320987654357097.00"},
          {"Zero\uFFFDwidth\uFFFD\uFFFD\uFFFD\uFFFDend", "1.00", "1.00", "1.00"},
          {"\u6F22\u5B57 and a name longer than any\u2026", "2.00", "2.00", "4.00"}}},
        {132, 30, {84, 12, 12, 20},
         {{"Material", "Price", "Qty", "Total"},
          {"Pine board", "3.25", "98765432109\u2026", "320987654357097.00"},
          {"Zero\uFFFDwidth\uFFFD\uFFFD\uFFFD\uFFFDend", "1.00", "1.00", "1.00"},
          {"\u6F22\u5B57 and a name longer than any column", "2.00", "2.00", "4.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        CTmuxSession tmux(folder.PathOf("run" + std::to_string(c.cols)));
        std::filesystem::create_directories(folder.PathOf("run" + std::to_string(c.cols)));
        tmux.Start({TALLIVEX_BINARY, "--documents", docs, docs + "/cells.tx"}, c.cols, c.rows);
        std::vector<std::string> want;
        for (const auto& cells : c.cells) want.push_back(Row(cells, c.widths));
        std::vector<std::string> shown;
        const bool matched = CTmuxSession::WaitFor([&] {
            const std::vector<std::string> lines = Lines(tmux.Screen());
            shown.assign(lines.begin() + std::min<long>(1, static_cast<long>(lines.size())),
                         lines.begin() + std::min<long>(1 + static_cast<long>(want.size()), static_cast<long>(lines.size())));
            return shown == want;
        });
        EXPECT_TRUE(matched) << tmux.Screen() << tmux.Stderr();
        EXPECT_EQ(shown, want);
        tmux.SendKeys("C-q");
        EXPECT_TRUE(tmux.WaitExit());
    }
}
