// A thousand random resizes of the terminal, down to 1×1 and 0×0 and up to hundreds of rows, with
// each screen of the program showing: nothing breaks, and the screen right after the last resize
// is cell for cell the one that a start at that size shows in the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/CCaseName.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"

namespace {

using namespace ScriptKey;

struct ResizeCase {
    const char* name;
    std::u16string keys;  // typed on Deck.tx, opened at the start, to reach the screen
    int nRows, nCols;     // the size after the last resize
    // What the screen is held against: a start at the last size, or (where a resize changes what
    // shows for good) a single resize to it.
    bool bStartsAtTheLastSize = true;
};

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct Shown {
    std::string text;
    std::vector<CCell> cells;
    int nCursorRow = 0, nCursorCol = 0;
    bool bCursor = false;
};

Shown Capture(CHeadlessFrontEnd& fe, int nRows, int nCols) {
    Shown shown;
    shown.text = fe.GetText();
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) shown.cells.push_back(fe.GetCell(r, c));
    fe.GetCursor(shown.nCursorRow, shown.nCursorCol, shown.bCursor);
    return shown;
}

// The session: the shared Deck.tx opened (so that a Save As starts in the same folder), the keys
// typed, then whatever `after` queues. Its own documents folder lists Deck.tx and Other.tx with
// the same dates in every session.
void Play(const ResizeCase& c, const std::string& deck, int nRows, int nCols,
          const std::function<void(CTestSession&)>& after) {
    CTestSession s(nRows, nCols);
    for (const std::string& name : {std::string("Deck.tx"), std::string("Other.tx")}) {
        std::filesystem::copy_file(deck, s.PathOf(name));
        std::filesystem::last_write_time(s.PathOf(name), std::filesystem::file_time_type());
    }
    s.Type(c.keys).Call([&] { after(s); });
    s.Run({deck});
}

class ThousandResizes : public testing::TestWithParam<ResizeCase> {};

TEST_P(ThousandResizes, LeaveTheScreenAsAStartAtTheLastSizeShowsIt) {
    const ResizeCase& c = GetParam();
    std::mt19937 random(20261218);
    // Mostly sizes a terminal has; now and then none, one cell, a sliver, or the largest screen.
    auto size = [&](int& rows, int& cols) {
        const auto kind = random() % 1000;
        if (kind < 80) {
            rows = cols = 1;
        } else if (kind < 120) {
            rows = cols = 0;
        } else if (kind < 250) {
            rows = 1 + static_cast<int>(random() % 20);
            cols = 1 + static_cast<int>(random() % 60);
        } else if (kind < 253) {
            rows = CScreen::MAX_ROWS + static_cast<int>(random() % 10);
            cols = CScreen::MAX_COLS + static_cast<int>(random() % 10);
        } else {
            rows = 18 + static_cast<int>(random() % 40);
            cols = 50 + static_cast<int>(random() % 120);
        }
    };
    CTempFolder shared;
    std::vector<CLineItem> items;
    for (int i = 0; i < 30; ++i) items.push_back(CTestSession::Item(u"Board", 12.5, i, 12.5 * i));
    const std::string deck = shared.PathOf("Deck.tx");
    CTestSession::WriteList(deck, items);
    Shown resized, direct;
    // Each resize is taken (and the screen drawn) before the next comes.
    std::function<void(CTestSession&, int)> resize = [&](CTestSession& s, int left) {
        if (left == 0) {
            s.FrontEnd().Resize(c.nRows, c.nCols);
            s.Call([&] { resized = Capture(s.FrontEnd(), c.nRows, c.nCols); });
            return;
        }
        int rows = 0, cols = 0;
        size(rows, cols);
        s.FrontEnd().Resize(rows, cols);
        s.Call([&s, &resize, left] { resize(s, left - 1); });
    };
    Play(c, deck, 24, 80, [&](CTestSession& s) { resize(s, 1000); });
    if (c.bStartsAtTheLastSize) {
        Play(c, deck, c.nRows, c.nCols, [&](CTestSession& s) { direct = Capture(s.FrontEnd(), c.nRows, c.nCols); });
    } else {
        Play(c, deck, 24, 80, [&](CTestSession& s) {
            s.FrontEnd().Resize(c.nRows, c.nCols);
            s.Call([&] { direct = Capture(s.FrontEnd(), c.nRows, c.nCols); });
        });
    }

    ASSERT_EQ(resized.cells.size(), direct.cells.size());
    for (size_t i = 0; i < direct.cells.size(); ++i) {
        const int row = static_cast<int>(i) / c.nCols, col = static_cast<int>(i) % c.nCols;
        ASSERT_EQ(resized.cells[i], direct.cells[i]) << "cell " << row << "," << col << " differs: after the resizes\n"
                                                      << resized.text << "and from the start\n" << direct.text;
    }
    EXPECT_EQ(resized.bCursor, direct.bCursor);
    if (direct.bCursor) {
        EXPECT_EQ(resized.nCursorRow, direct.nCursorRow);
        EXPECT_EQ(resized.nCursorCol, direct.nCursorCol);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ThousandResizes,
    testing::Values(ResizeCase{"TheListScreen", Down + Down, 30, 100},
                    ResizeCase{"TheDocumentList", u"\x1B", 40, 120},
                    ResizeCase{"TheItemDialogHalfFilled", Insert + u"Tile\t3", 24, 80},
                    ResizeCase{"TheProfileDialog", Alt + u"p\r", 20, 60},
                    // The close question is asked while the list is still open: the list is
                    // drawn behind it at every size. (Home: the list scrolled to its top, where
                    // the new row at its end had taken it.)
                    ResizeCase{"TheCloseQuestion", Insert + u"Tile\r" + Home + u"\x1B", 30, 100},
                    ResizeCase{"TheSaveAsDialog", F10 + u"\r", 18, 50},
                    ResizeCase{"AMenu", Alt + u"l" + Down, 24, 80},
                    ResizeCase{"TheAboutBox", F10 + u"a", 26, 90},
                    ResizeCase{"ARefusedNumber", Insert + u"\tten\r", 24, 80},
                    ResizeCase{"TheNoticeOfATerminalTooSmall", u"", 10, 30}),
    CCaseName());

}  // namespace
