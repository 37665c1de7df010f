/*
 * Tests what CScreen holds after drawing and what Present then sends to a front end. The drawing
 * tests mostly lay text or fills over a row of dots, then compare the row's text, the returned
 * column count and the wholeness of wide pairs. The Present tests keep one screen and one front
 * end through a chain of steps. Each Present there is judged against what the one before it sent,
 * so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "afx/CDisplayText.h"
#include "afx/CFrontEnd.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CScreen.h"

namespace {

// Every right half stands after a wide character, and every wide character has its right half.
void ExpectPairsWhole(const CScreen& s) {
    for (int r = 0; r < s.GetRows(); ++r) {
        for (int c = 0; c < s.GetCols(); ++c) {
            const CCell& cell = s.At(r, c);
            // A cell holding 0 is the right half of the character to its left. That neighbour must
            // itself be non-zero, so two right halves in a row fail as well.
            if (cell.ch == 0) {
                EXPECT_TRUE(c > 0 && s.At(r, c - 1).ch != 0 && CDisplayText::Width(s.At(r, c - 1).ch) == 2)
                    << "orphan right half at " << r << "," << c;
            } else if (CDisplayText::Width(cell.ch) == 2) {
                EXPECT_TRUE(c + 1 < s.GetCols() && s.At(r, c + 1).ch == 0) << "wide character without its right half at " << r << "," << c;
            }
        }
    }
}

TEST(Screen, DrawTextCutsByColumnsAndCleans) {
    const struct {
        std::u16string text;
        // maxCols is the width of the field and skipCols the columns of text scrolled out to its
        // left. A negative col starts left of the screen, a negative maxCols draws nothing, and a
        // negative skipCols counts as 0.
        int col, maxCols, skipCols;
        std::string line;  // a 10-column row that held dots
        // Columns the text takes in its field, whether or not they are on the screen: "abc" at
        // column -2 shows only "c" but gives 3. Scrolled-out columns do not count: 4 columns with
        // 1 skipped give 3.
        int drawn;
    } cases[] = {
        {u"abc", 0, 10, 0, "abc.......", 3},
        {u"abcdef", 2, 3, 0, "..abc.....", 3},
        {u"\u6F22\u5B57x", 0, 10, 0, "\u6F22\u5B57x.....", 5},
        {u"\u6F22\u5B57", 0, 3, 0, "\u6F22 .......", 3},         // the second would cross the field's end
        {u"\u6F22\u5B57", 0, 10, 1, " \u5B57.......", 3},       // scrolled into the middle of the first
        {u"\u6F22\u5B57", 0, 10, 2, "\u5B57........", 2},
        {u"abc", 0, 10, 5, "..........", 0},
        {u"x\u6F22", 8, 10, 0, "........x ", 3},              // the screen's edge cuts it
        {u"\u6F22a", -1, 10, 0, " a........", 3},             // so does the left edge
        {u"abc", -2, 10, 0, "c.........", 3},
        {u"e\u0301\u0302\u0303x", 0, 10, 0, "e\u0301\u0302x........", 2},  // the third mark is dropped
        {u"\u0301a", 0, 10, 0, "a.........", 1},               // a mark with nothing to sit on
        {u"\u6F22\u0301b", 0, 10, 1, " b........", 2},         // a mark goes with its cut base
        {u"a\u200Db\uFE0F", 0, 10, 0, "a\uFFFDb\uFFFD......", 4},  // joiners and selectors show
        {u"a\tb\x01\x7F", 0, 10, 0, "a\u2409b\u2401\u2421.....", 5},
        {u"\u202Ex\u0085", 0, 10, 0, "\uFFFDx\uFFFD.......", 3},  // bidi override and C1 control
        {std::u16string(1, char16_t(0xD800)) + u"x", 0, 10, 0, "\uFFFDx........", 2},
        {u"abc", 0, 0, 0, "..........", 0},
        {u"abc", 0, -4, 0, "..........", 0},
        {u"abc", 0, 10, -3, "abc.......", 3},
        {u"abc", 0, INT_MAX, 0, "abc.......", 3},
    };
    for (const auto& c : cases) {
        CScreen s;
        s.Resize(1, 10);
        // The dots tell cells the text never touched from cells it blanked with a space.
        s.Fill(0, 0, 10, 1, CAttr::normal, U'.');
        EXPECT_EQ(s.DrawText(0, c.col, c.text, CAttr::label, c.maxCols, c.skipCols), c.drawn) << c.line;
        EXPECT_EQ(s.GetLine(0), c.line);
        ExpectPairsWhole(s);
        for (int col = 0; col < 10; ++col) {
            const char32_t ch = s.At(0, col).ch;
            // The 0 of a right half lies below 0x20 too, so it is let through first.
            EXPECT_FALSE(ch != 0 && (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))) << "control in a cell: " << c.line;
        }
    }
}

// A text that does not fit ends in "…" right after what shows of it; one that fits is drawn as
// DrawText draws it. Only the start of a text is looked at, however long it is.
TEST(Screen, DrawTextEllipsisMarksEveryCut) {
    // This text is only 2 columns wide and would fit in 5. Its ellipsis comes from the 33 marks,
    // not from its width.
    const std::u16string marks = u"e" + std::u16string(33, u'\u0301') + u"x";
    const struct {
        const char* what;
        std::u16string text;
        int maxCols, skipCols;
        std::string line;  // a 10-column row that held dots
        int drawn;
    } cases[] = {
        {"fits", u"abcdef", 6, 0, "abcdef....", 6},
        {"one column too many", u"abcdefg", 6, 0, "abcde\u2026....", 6},
        {"a wide character at the cut", u"ab\u6F22\u5B57", 5, 0, "ab\u6F22\u2026.....", 5},
        {"a wide character that cannot show", u"a\u6F22\u5B57", 3, 0, "a\u2026........", 2},
        {"one column", u"ab", 1, 0, "\u2026.........", 1},
        {"one column, a wide character", u"\u6F22", 1, 0, "\u2026.........", 1},
        {"scrolled and cut", u"abcdefgh", 4, 2, "cde\u2026......", 4},
        {"scrolled to its end", u"abcdefgh", 4, 4, "efgh......", 4},
        {"marks that stay", u"e\u0301\u0302x", 2, 0, "e\u0301\u0302x........", 2},
        {"more marks than are looked at", marks, 5, 0, "e\u0301\u0301\u2026........", 2},
        {"a name of a million units", std::u16string(1000000, u'w'), 4, 0, "www\u2026......", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScreen s;
        s.Resize(1, 10);
        s.Fill(0, 0, 10, 1, CAttr::normal, U'.');
        // Whether a text fits is judged after scrolling. Of 8 columns, skipping 2 leaves 6 for a
        // field of 4, so three letters and the ellipsis show; skipping 4 leaves exactly 4, and
        // nothing is marked.
        EXPECT_EQ(s.DrawTextEllipsis(0, 0, c.text, CAttr::label, c.maxCols, c.skipCols), c.drawn);
        EXPECT_EQ(s.GetLine(0), c.line);
        ExpectPairsWhole(s);
    }
}

TEST(Screen, OverwritingHalfAWideCharacterLeavesNoOrphan) {
    const struct {
        int col;
        std::u16string text;
        std::string line;
    } cases[] = {
        {1, u"x", " x\u5B57......"},
        {2, u"x", "\u6F22x ......"},
        {1, u"\u5B57", " \u5B57 ......"},
        {3, u"\u6F22", "\u6F22 \u6F22....."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at column " << c.col << ", giving \"" << c.line << "\"");
        CScreen s;
        s.Resize(1, 10);
        s.Fill(0, 0, 10, 1, CAttr::normal, U'.');
        s.DrawText(0, 0, u"\u6F22\u5B57", CAttr::normal, 10);
        // The pairs stand in columns 0-1 and 2-3. A wide character at column 1 takes columns 1 and
        // 2 and so breaks both, and the halves left in columns 0 and 3 become spaces.
        s.DrawText(0, c.col, c.text, CAttr::normal, 10);
        EXPECT_EQ(s.GetLine(0), c.line);
        ExpectPairsWhole(s);
    }
    CScreen s;
    s.Resize(2, 7);
    s.DrawText(0, 0, u"\u6F22\u5B57\u6F22", CAttr::normal, 7);
    // One column wide and two rows high: in row 0 it hits the right half of the first character,
    // so column 0 is blanked.
    s.Fill(0, 1, 1, 2, CAttr::field, U'-');
    s.Fill(1, 0, 7, 1, CAttr::field, U'\u5B57');  // wide fill: an odd width ends with a space
    EXPECT_EQ(s.GetText(), " -\u5B57\u6F22 \n\u5B57\u5B57\u5B57 \n");
    // The blanked half does not take the role of the fill that broke it.
    EXPECT_EQ(s.At(0, 0).attr, CAttr::normal);
    ExpectPairsWhole(s);
}

TEST(Screen, DrawingOutsideIsClipped) {
    CScreen s;
    s.Resize(2, 4);
    // The width is returned even when the whole row is off the screen.
    EXPECT_EQ(s.DrawText(-1, 0, u"ab", CAttr::normal, 4), 2);
    EXPECT_EQ(s.DrawText(2, 0, u"ab", CAttr::normal, 4), 2);
    s.DrawText(0, 3, u"xyz", CAttr::normal, 10);
    // Row 1 plus a height of INT_MAX is more than an int can hold, so this also checks that the
    // clipping copes with such sizes.
    s.Fill(1, -5, INT_MAX, INT_MAX, CAttr::field, U'#');
    // Covers rows -3 to 0, of which only row 0 exists, so a single bar lands in column 2.
    s.Fill(-3, 2, 1, 4, CAttr::field, U'|');
    s.Fill(0, 0, 1, 1, CAttr::field, U'\u0301');  // a lone mark fills as spaces
    s.Fill(0, 1, 1, 1, CAttr::field, U'\x07');
    EXPECT_EQ(s.GetText(), " \u2407|x\n####\n");
    // Reading outside the screen gives a default cell.
    EXPECT_EQ(s.At(5, 5), CCell{});
    EXPECT_EQ(s.At(-1, 0), CCell{});

    s.Resize(100000, -3);
    EXPECT_EQ(s.GetRows(), CScreen::MAX_ROWS);
    EXPECT_EQ(s.GetCols(), 0);
    EXPECT_EQ(s.DrawText(0, 0, u"ab", CAttr::normal, 4), 2);
    CHeadlessFrontEnd fe(1, 1);
    // Nothing is expected of the front end here; Present only has to cope with rows that have no
    // columns.
    s.Present(fe);
    s.Resize(3, 100000);
    EXPECT_EQ(s.GetCols(), CScreen::MAX_COLS);
}

// Records what Present sends.
class CRecordingFrontEnd : public CFrontEnd {
public:
    struct Run {
        int row, col, count;
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::vector<Run> runs;
    int flushes = 0;
    bool cursorVisible = false;

    void GetSize(int& nRows, int& nCols) override { nRows = nCols = 0; }
    // Only the place and length of a run are kept. The cells' content is checked in
    // PresentedCellsMatchTheScreen.
    void DrawRun(int row, int col, const CCell*, int count) override { runs.push_back({row, col, count}); }
    void PlaceCursor(int, int, bool visible) override { cursorVisible = visible; }
    void Flush() override { ++flushes; }
    CEvent NextEvent() override { return CEvent::Close(); }
    // Empties the record, so each expectation sees only the runs sent since the last Take.
    std::vector<Run> Take() { return std::exchange(runs, {}); }
};

TEST(Screen, PresentSendsOnlyTheRunsThatChanged) {
    using Run = CRecordingFrontEnd::Run;
    CScreen s;
    CRecordingFrontEnd fe;
    s.Resize(3, 10);
    s.Present(fe);
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{0, 0, 10}, {1, 0, 10}, {2, 0, 10}}));
    s.Present(fe);
    EXPECT_TRUE(fe.Take().empty());
    // Present flushes even when it has no run to send.
    EXPECT_EQ(fe.flushes, 2);

    s.DrawText(1, 2, u"ab", CAttr::normal, 10);
    s.DrawText(1, 7, u"c", CAttr::normal, 10);
    s.DrawText(2, 0, u"x", CAttr::normal, 10);
    s.Present(fe);
    // The unchanged columns 4 to 6 split row 1 into two runs.
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{1, 2, 2}, {1, 7, 1}, {2, 0, 1}}));

    s.DrawText(1, 2, u"ab", CAttr::listSelected, 10);  // the same text in another role
    s.Present(fe);
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{1, 2, 2}}));

    s.DrawText(0, 4, u"\u6F22", CAttr::normal, 10);
    s.Present(fe);
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{0, 4, 2}}));
    s.DrawText(0, 4, u"\u5B57", CAttr::normal, 10);  // only the left cell differs: the pair goes together
    s.Present(fe);
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{0, 4, 2}}));
    s.DrawText(0, 5, u"y", CAttr::normal, 10);  // over the right half: both cells change
    s.Present(fe);
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{0, 4, 2}}));

    s.Invalidate();
    s.Present(fe);
    // After Invalidate all three rows go out again, though no cell has changed.
    EXPECT_EQ(fe.Take().size(), 3u);
    // Moving the cursor sends no cells, but its new state still reaches the front end.
    s.SetCursor(1, 1, true);
    s.Present(fe);
    EXPECT_TRUE(fe.Take().empty());
    EXPECT_TRUE(fe.cursorVisible);
    s.SetCursor(3, 0, true);  // below the screen: hidden
    s.Present(fe);
    EXPECT_FALSE(fe.cursorVisible);
    s.Resize(2, 4);
    s.Present(fe);
    // A new size sends every row whole, as the first Present did.
    EXPECT_EQ(fe.Take(), (std::vector<Run>{{0, 0, 4}, {1, 0, 4}}));
}

TEST(Screen, PresentedCellsMatchTheScreen) {
    CScreen s;
    CHeadlessFrontEnd fe(3, 12);
    s.Resize(3, 12);
    // Gives the untouched cells a role of their own, which the check at column 7 of row 1 relies
    // on.
    s.Clear(CAttr::dialog);
    s.DrawText(0, 0, u"Tile \u6F22e\u0301", CAttr::label, 12);
    s.Present(fe);
    s.DrawText(1, 3, u"3.00", CAttr::fieldFocus, 12);
    // Replaces the left half of the wide character in columns 5-6, so column 6 turns into a space.
    // The second Present sends only differences, and the front end must still end up with the full
    // picture.
    s.DrawText(0, 5, u"x", CAttr::label, 12);
    s.SetCursor(1, 7);
    s.Present(fe);
    EXPECT_EQ(fe.GetText(), s.GetText());
    EXPECT_EQ(fe.GetLine(0), "Tile x e\u0301    ");
    EXPECT_EQ(fe.GetAttr(1, 3), CAttr::fieldFocus);
    // "3.00" fills columns 3 to 6, so column 7, where the cursor stands, is the first cell past it
    // and keeps the role from Clear.
    EXPECT_EQ(fe.GetAttr(1, 7), CAttr::dialog);
    int row = 0, col = 0;
    bool visible = false;
    fe.GetCursor(row, col, visible);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 7);
    EXPECT_TRUE(visible);
}

}  // namespace
