// What the screens tell the user, in whole sessions: numbers in the fields as the handheld's data
// exchange shows them, fields too narrow for their text, the command bar's word after a save, and
// Find on the list screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CListCtrl.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

std::string LastRow(const CTestSession& s) {
    const std::string screen = s.Screen();
    const size_t end = screen.size() - 1, start = screen.rfind('\n', end - 1) + 1;
    return screen.substr(start, end - start);
}

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);

// Calc on 2.4 × 3.1: the field shows 7.44, yet OK without touching it keeps the product exactly.
TEST(NumberFields, ShowFifteenDigitsAndKeepAnUneditedValueExactly) {
    CTestSession s;
    std::string qty;
    s.Type(Ctrl + u"n" + Insert + u"Glass\t2.4\t\t2.4\t3.1\t\r").Call([&] { qty = s.FieldText(IDC_QTY); });
    s.Type(u"\t\r");
    std::vector<std::string> items;
    s.Call([&] { items = s.Items(); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(qty, "7.44");
    const double product = 3.1 * 2.4;
    ASSERT_NE(product, 7.44);
    EXPECT_EQ(items, (std::vector<std::string>{
                         CTestSession::Describe(CTestSession::Item(u"Glass", 2.4, product, product * 2.4, 2.4, 3.1))}));
}

struct ShownCase {
    const char* name;
    double value;
    const char* shown;
};

class NumberFieldText : public testing::TestWithParam<ShownCase> {};

// The profile's percentages as the dialog shows them; OK without an edit writes them back unchanged.
TEST_P(NumberFieldText, IsAtMostFifteenSignificantDigits) {
    const ShownCase& c = GetParam();
    CTestSession s;
    s.WriteProfile(c.value, 0.0);
    std::string shown;
    double kept = 0.0;
    s.Type(Ctrl + u"n" + Alt + u"p\r").Call([&] { shown = s.FieldText(IDC_SALES_TAX); }).Type(u"\r").Call([&] {
        kept = s.Doc()->m_profile.m_dSalesTax;
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kept), std::bit_cast<std::uint64_t>(c.value));
}

INSTANTIATE_TEST_SUITE_P(Session, NumberFieldText,
                         testing::Values(ShownCase{"Third", 1.0 / 3.0, "0.333333333333333"},
                                         ShownCase{"SumOfTenths", 0.1 + 0.2, "0.3"},
                                         ShownCase{"Plain", 8.25, "8.25"},
                                         ShownCase{"Large", 1e20 / 3.0, "3.33333333333333e+19"},
                                         ShownCase{"NegativeZero", -0.0, "-0"},
                                         ShownCase{"Subnormal", 4.9406564584124654e-324, "4.94065645841247e-324"}),
                         CCaseName());

// A field that the user edits gives the value of its text, even where the text is the one shown.
TEST(NumberFields, AnEditedFieldGivesTheValueOfItsText) {
    CTestSession s;
    s.WriteProfile(1.0 / 3.0, 1.0 / 3.0);
    double tax = 0.0, margin = 0.0;
    s.Type(Ctrl + u"n" + Alt + u"p\r0.333333333333333\r").Call([&] {
        tax = s.Doc()->m_profile.m_dSalesTax;
        margin = s.Doc()->m_profile.m_dProfitMargin;
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(tax, 0.333333333333333);
    EXPECT_EQ(margin, 1.0 / 3.0);
}

// A name wider than its field shows its beginning and a mark while the focus is elsewhere; in the
// field, the part at the caret shows.
TEST(NarrowFields, ShowTheBeginningAndAMarkUntilTheUserMovesIn) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Elephant grey tiles, glazed, 20 x 20", 3, 10, 30)});
    std::string away, inside;
    s.Type(Down + u"\r").Call([&] { inside = s.Screen(); }).Type(u"\t").Call([&] { away = s.Screen(); }).Type(u"\x1B");
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_NE(away.find("Item:  Elephant grey tiles, glazed,…"), std::string::npos) << away;
    EXPECT_EQ(inside.find("Elephant grey tiles, glazed,…"), std::string::npos) << inside;
    EXPECT_NE(inside.find("glazed, 20 x 20"), std::string::npos) << inside;
}

struct SaveCase {
    const char* name;
    bool bOpenList;
    std::u16string keys;
    const char* message;  // the command bar's text after the keys; empty: none
};

class SaveMessages : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveMessages, SayWhatWasSavedWhereUntilTheNextKey) {
    const SaveCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    std::string bar, next, box;
    s.Type(c.keys).Call([&] { bar = LastRow(s); }).Type(Down).Call([&] { next = LastRow(s); });
    EXPECT_EQ(s.Run(c.bOpenList ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
    EXPECT_NE(bar.find(c.message), std::string::npos) << "\"" << bar << "\"";
    EXPECT_EQ(next.find(c.message), std::string::npos) << "\"" << next << "\"";
    EXPECT_NE(next.find("Ins Add"), std::string::npos) << "\"" << next << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Session, SaveMessages,
    testing::Values(SaveCase{"CtrlS", true, Ctrl + u"s", "Saved list.tx"},
                    SaveCase{"CtrlSOnANewListAsksForAName", false, Ctrl + u"n" + Ctrl + u"sfresh\r", "Saved fresh.tx"},
                    SaveCase{"SaveAsACopy", true, F10 + u"\rcopy\r", "A copy was saved as copy.tx; this list is still list.tx"},
                    SaveCase{"SaveAsOfANewList", false, Ctrl + u"n" + F10 + u"\rcopy\r",
                             "A copy was saved as copy.tx; this list still has no file of its own"},
                    SaveCase{"SaveAsOverTheListItself", true, F10 + u"\r\ry", "Saved list.tx"},
                    // The message box keeps its words; the reason follows in the command bar.
                    SaveCase{"FailedSave", true, F10 + u"\r/no-such-folder/copy\r\r", "Not saved: No such file or directory"}),
    CCaseName());

TEST(SaveMessages, AFailedSaveKeepsTheMessageBoxsWords) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    bool box = false;
    std::string bar;
    s.Type(F10 + u"\r/no-such-folder/copy\r").Call([&] { box = s.Shows("Unable to save Tallivex file!"); });
    s.Type(u"\r").Call([&] { bar = LastRow(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(box);
    EXPECT_NE(bar.find("Not saved: No such file or directory"), std::string::npos) << bar;
}

struct FindCase {
    const char* name;
    std::u16string keys;
    int nMark;            // the selection mark afterwards
    const char* message;  // in the command bar, or empty
};

class Find : public testing::TestWithParam<FindCase> {};

const std::vector<CLineItem> kShelf = {
    CTestSession::Item(u"Élan tile", 3, 10, 30),   CTestSession::Item(u"Grout", 2, 5, 10),
    CTestSession::Item(u"ÉTAGÈRE pine", 40, 1, 40), CTestSession::Item(u"Nails", 0.5, 4, 2),
    CTestSession::Item(u"etagere oak", 60, 1, 60),
};

TEST_P(Find, MovesTheSelectionToTheNextItemWhoseNameContainsTheText) {
    const FindCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), kShelf);
    int mark = -2, selected = -1;
    std::string bar;
    s.Type(c.keys).Call([&] {
        const CListCtrl& list = s.View()->GetListCtrl();
        mark = list.GetSelectionMark();
        selected = list.GetSelectedCount();
        bar = LastRow(s);
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(mark, c.nMark);
    if (c.nMark >= 0) {
        EXPECT_EQ(selected, 1);
    }
    if (*c.message) {
        EXPECT_NE(bar.find(c.message), std::string::npos) << bar;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, Find,
    testing::Values(FindCase{"AccentsAndCaseIgnored", u"/etagere\r", 2, ""},
                    FindCase{"TheTextTypedWithAccents", u"/Étagère\r", 2, ""},
                    FindCase{"NextFindsTheFollowingOne", u"/etagere\rn", 4, ""},
                    FindCase{"NextGoesRoundToTheTop", u"/etagere\rnn", 2, "Found from the top"},
                    FindCase{"CtrlF", Ctrl + u"fnail\r", 3, ""},
                    FindCase{"FromTheSelection", Down + Down + u"/e\r", 2, ""},
                    FindCase{"UpperCaseText", u"/TILE\r", 0, ""},
                    // Nothing found: the first item, selected as the list opened, stays so.
                    FindCase{"NotFound", u"/slate\r", 0, "No item's name contains slate"},
                    FindCase{"CancelledChangesNothing", u"/grout\x1B", 0, ""},
                    FindCase{"SummaryRowsAreNotItems", u"/total\r", 0, "No item's name contains total"},
                    FindCase{"NextWithoutATextAsksForOne", u"ngrout\r", 1, ""}),
    CCaseName());

// The item found is the one Change then works on.
TEST(Find, ChangeActsOnTheItemFound) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), kShelf);
    std::string item;
    s.Type(u"/nails\r\r").Call([&] { item = s.FieldText(IDC_ITEM); }).Type(u"\x1B");
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(item, "Nails");
}

}  // namespace

namespace {

// The terminal has no print dialog: Ctrl+P says how to make a PDF of the list instead, and the
// list stays as it was.
TEST(Print, OnTheTerminalNamesTheCommandThatMakesAPdf) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    bool box = false;
    s.Type(Ctrl + u"p").Call([&] { box = s.Shows("The terminal cannot print.") && s.Shows("--format pdf"); });
    s.Type(u"\r" + Ctrl + u"q");
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(box) << s.Screen();
}

}  // namespace
