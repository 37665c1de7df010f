/*
 * Checks the front end that takes the place of a terminal in tests. Events pushed beforehand come
 * back from NextEvent in the order they were pushed, and an empty queue yields close, so a loop
 * reading events can end. Cells drawn to it, directly or by presenting a CScreen, can be read back
 * as text and attributes, cut to its current size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx/CHeadlessFrontEnd.h"
#include "afx/CScreen.h"

namespace {

TEST(HeadlessFrontEnd, HandsOutTheScriptThenCloseForever) {
    CHeadlessFrontEnd fe(4, 20);
    fe.PushKey('s', MOD_CONTROL);
    fe.Push(CEvent::Mouse(2, 3));
    fe.Push(CEvent::Paste(CString(u"a\nb")));
    // Nine characters give nine keys: \r and \n are each Enter, 0x7F and \b are each Backspace,
    // and U+1F600 arrives as one key although it takes two UTF-16 units.
    fe.PushText(u"a\u00E9\t\r\n\x1B\x7F\b\U0001F600");
    const std::vector<int> typed = {'a',           0xE9,           AfxKey::Tab,       AfxKey::Enter, AfxKey::Enter,
                                    AfxKey::Escape, AfxKey::Backspace, AfxKey::Backspace, 0x1F600};

    CEvent e = fe.NextEvent();
    EXPECT_EQ(e.type, CEvent::key);
    EXPECT_EQ(e.nKey, 's');
    EXPECT_EQ(e.nMods, MOD_CONTROL);
    e = fe.NextEvent();
    EXPECT_EQ(e.type, CEvent::mouse);
    EXPECT_EQ(e.nRow, 2);
    EXPECT_EQ(e.nCol, 3);
    e = fe.NextEvent();
    EXPECT_EQ(e.type, CEvent::paste);
    EXPECT_EQ(e.text, CString(u"a\nb"));
    for (int key : typed) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        e = fe.NextEvent();
        EXPECT_EQ(e.type, CEvent::key);
        EXPECT_EQ(e.nKey, key);
        EXPECT_EQ(e.nMods, 0u);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fe.NextEvent().type, CEvent::close);
}

TEST(HeadlessFrontEnd, ResizeChangesTheSizeAndQueuesAnEvent) {
    CHeadlessFrontEnd fe(4, 20);
    CScreen s;
    s.Resize(4, 20);
    s.DrawText(0, 0, u"before", CAttr::normal, 20);
    s.Present(fe);
    fe.Resize(2, 8);
    int rows = 0, cols = 0;
    fe.GetSize(rows, cols);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 8);
    // The new size holds at once, before the resize event is read, and the text presented earlier
    // is gone: two rows of eight blanks.
    EXPECT_EQ(fe.GetText(), "        \n        \n");
    EXPECT_EQ(fe.NextEvent().type, CEvent::resize);
    EXPECT_EQ(fe.NextEvent().type, CEvent::close);
}

TEST(HeadlessFrontEnd, KeepsTheCellsItWasSentWithinItsSize) {
    CHeadlessFrontEnd fe(2, 4);
    CCell cells[6];
    for (int i = 0; i < 6; ++i) {
        cells[i].ch = static_cast<char32_t>('a' + i);
        cells[i].attr = i % 2 ? CAttr::listSelected : CAttr::listRow;
    }
    // Starting at column -1, the run loses its a on the left and its f on the right, which leaves
    // bcde. The next run fits only a and b from column 2, and rows 2 and -1 are dropped.
    fe.DrawRun(0, -1, cells, 6);
    fe.DrawRun(1, 2, cells, 6);
    fe.DrawRun(2, 0, cells, 6);
    fe.DrawRun(-1, 0, cells, 6);
    EXPECT_EQ(fe.GetText(), "bcde\n  ab\n");
    // Attributes are cut along with the characters: column 0 holds b, cell 1 of the run, which is
    // odd and so listSelected.
    EXPECT_EQ(fe.GetAttr(0, 0), CAttr::listSelected);
    EXPECT_EQ(fe.GetAttr(0, 1), CAttr::listRow);
    EXPECT_EQ(fe.GetAttr(9, 9), CAttr::normal);
    EXPECT_EQ(fe.GetLine(5), "");
    fe.PlaceCursor(1, 3, false);
    int row = 0, col = 0;
    bool visible = true;
    fe.GetCursor(row, col, visible);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 3);
    EXPECT_FALSE(visible);
}

}  // namespace
