// The list control's cells: what is set is what is read and drawn, however often cells are
// replaced, however long a text, in any column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afx/CListCtrl.h"
#include "afx/CScreen.h"
#include "afx/CTerminalListCtrlPeer.h"

namespace {

std::u16string Text(int row, int col, int round) {
    return u"r" + std::u16string(static_cast<size_t>(row % 5 + 1), static_cast<char16_t>(u'a' + col)) +
           static_cast<char16_t>(u'0' + round % 10);
}

}  // namespace

// A control without columns yet (rows inserted first) has none to draw.
TEST(ListCtrlCells, AColumnTheControlDoesNotHaveIsNoCellsWide) {
    CListCtrl list;
    list.InsertItem(0, u"row");
    EXPECT_EQ(list.GetColumnCells(0), 0);
    EXPECT_EQ(list.GetColumnLeft(0), 0);
}

TEST(ListCtrlCells, EveryCellReadsBackWhateverWasSetLast) {
    struct Case {
        const char* name;
        int rows, cols, rounds;
        size_t longUnits;  // a text this long in cell (0, 1) each round; 0 for none
    };
    const Case cases[] = {
        {"one round, four columns", 200, 4, 1, 0},
        // Cells replaced over and over: the texts since replaced are packed away on the way.
        {"many rounds over the same cells", 300, 4, 40, 0},
        {"columns beyond the fourth", 50, 7, 5, 0},
        {"a long text among short ones", 100, 4, 6, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrl list;
        for (int r = 0; r < c.rows; ++r) ASSERT_EQ(list.InsertItem(r, u"first"), r);
        for (int round = 0; round < c.rounds; ++round) {
            for (int r = 0; r < c.rows; ++r)
                for (int col = 0; col < c.cols; ++col) {
                    if ((r + col + round) % 3 == 0) list.SetItemText(r, col, CString(Text(r, col, round)));
                    else if ((r + col + round) % 3 == 1) list.SetItemText(r, col, Text(r, col, round).c_str());
                    else list.SetItemText(r, col, static_cast<const CString&>(CString(Text(r, col, round))));
                }
            if (c.longUnits) {
                list.SetItemText(0, 1, CString(std::u16string(c.longUnits, static_cast<char16_t>(u'A' + round))));
                list.SetItemText(1, 1, static_cast<const CString&>(CString(std::u16string(c.longUnits, u'Z'))));
            }
        }
        const int last = c.rounds - 1;
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) {
                std::u16string want = Text(r, col, last);
                if (c.longUnits && col == 1 && r < 2) want = std::u16string(c.longUnits, r == 0 ? static_cast<char16_t>(u'A' + last) : u'Z');
                ASSERT_EQ(list.GetItemText(r, col).Str(), want) << "row " << r << ", column " << col;
            }
        EXPECT_TRUE(list.GetItemText(0, c.cols).IsEmpty());
        EXPECT_TRUE(list.GetItemText(c.rows, 0).IsEmpty());
    }
}

// A rebuild inserts rows into the room the last one took: the new texts only, and the selection
// kept over the delete.
TEST(ListCtrlCells, ARebuildAfterDeleteAllShowsOnlyTheNewTextsAndKeepsTheSelection) {
    CListCtrl list;
    for (int r = 0; r < 10; ++r) {
        list.InsertItem(r, u"old");
        list.SetItemText(r, 5, u"old extra");
    }
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    for (int r = 0; r < 5; ++r) list.InsertItem(r, r == 2 ? u"" : u"new");
    list.InsertItem(0, u"inserted first");
    ASSERT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.GetItemText(0, 0).Str(), u"inserted first");
    EXPECT_EQ(list.GetItemText(1, 0).Str(), u"new");
    EXPECT_TRUE(list.GetItemText(3, 0).IsEmpty());
    for (int r = 0; r < 6; ++r) EXPECT_TRUE(list.GetItemText(r, 5).IsEmpty()) << r;
    // Row 3 was selected before the delete, so the row inserted at 3 is.
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

// Each column keeps the format it was inserted with, and the terminal draws its texts there: left
// as the program inserts them, right and centred when asked; a column without LVCF_FMT is left.
TEST(ListCtrlColumns, TheTerminalDrawsEachColumnAsItsFormatSays) {
    struct Case {
        const char* name;
        UINT mask;
        int fmt;
        const char* line;  // the row as drawn: three columns of nine cells and their gaps
    };
    const Case cases[] = {
        {"left", LVCF_FMT, LVCFMT_LEFT, "ab        ab        ab        "},
        {"right", LVCF_FMT, LVCFMT_RIGHT, "       ab        ab        ab "},
        {"centred", LVCF_FMT, LVCFMT_CENTER, "   ab        ab        ab     "},
        {"no format given", 0, LVCFMT_RIGHT, "ab        ab        ab        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrl list;
        list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 30, 3), nullptr, 1);
        for (int col = 0; col < 3; ++col) {
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | c.mask;
            column.fmt = c.fmt;
            column.cx = 10 * CListCtrl::kPixelsPerColumn;
            column.pszText = u"T";
            list.InsertColumn(col, &column);
        }
        EXPECT_EQ(list.GetColumnFormat(1), c.mask ? c.fmt : LVCFMT_LEFT);
        list.InsertItem(0, u"ab");
        list.SetItemText(0, 1, u"ab");
        list.SetItemText(0, 2, u"ab");
        CScreen screen;
        screen.Resize(3, 30);
        CTerminalListCtrlPeer(list).Paint(screen);
        EXPECT_EQ(screen.GetLine(1), c.line);
    }
}

// When the control changes size the focused row that showed still shows, scrolled the fewest rows;
// one the wheel had scrolled away is left where it was. The desktop says its rows in view instead
// of the control's height, to the same effect.
TEST(ListCtrlLayout, AResizeKeepsTheFocusedRowInViewWhenItShowedBefore) {
    struct Case {
        const char* name;
        int rows;          // in the list
        int focus;         // -1: none
        int scroll;        // rows scrolled by the wheel after the focus was set
        int before;        // rows in view before
        std::vector<int> after;  // rows in view, one size after the other
        int top;           // the top row at the end
        bool byRowsInView = false;
    };
    const Case cases[] = {
        {"in view, shrunk past it", 30, 15, 0, 20, {12}, 4},
        {"in view, shrunk and still in view", 30, 5, 0, 20, {12}, 0},
        {"in view at the foot of a scrolled list, shrunk", 30, 25, 0, 10, {5}, 21},
        {"scrolled above the rows in view, shrunk", 30, 2, 10, 10, {5}, 10},
        {"scrolled below the rows in view, shrunk", 30, 20, -11, 10, {5}, 0},
        {"in view, grown: the rows above come into view", 30, 29, 0, 5, {20}, 10},
        {"scrolled away, grown", 30, 2, 20, 5, {20}, 10},
        {"shrunk to no rows and grown again", 30, 15, 0, 20, {0, 20}, 10},
        {"an empty list", 0, -1, 0, 20, {5, 25}, 0},
        {"rows deleted under the focus", 3, 15, 0, 20, {5}, 0},
        {"the desktop's rows in view, shrunk past it", 30, 15, 0, 20, {12}, 4, true},
        {"the desktop's rows in view, scrolled away", 30, 2, 10, 10, {5}, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resize = [&](CListCtrl& list, int nRows) {
            if (c.byRowsInView) list.SetRowsInView(std::max(1, nRows));
            else list.MoveWindow(CRect(0, 0, 30, nRows + 1));
        };
        CListCtrl list;
        list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 30, c.before + 1), nullptr, 1);
        if (c.byRowsInView) resize(list, c.before);
        for (int r = 0; r < std::max(c.rows, c.focus + 1); ++r) list.InsertItem(r, u"row");
        if (c.focus >= 0) {
            list.SetItemState(c.focus, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            list.EnsureVisible(c.focus, FALSE);
        }
        if (c.rows <= c.focus) {
            list.DeleteAllItems();
            for (int r = 0; r < c.rows; ++r) list.InsertItem(r, u"row");
        }
        list.ScrollRows(c.scroll);
        for (int rows : c.after) resize(list, rows);
        EXPECT_EQ(list.GetTopIndex(), c.top);
    }
}
