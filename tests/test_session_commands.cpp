// The list screen's commands in whole sessions: Add, Change, Delete and My Profile with their
// dialogs, the selection they act on, the table they rebuild and the view's unsaved-changes flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>

#include "afx/CDataExchange.h"
#include "afx/CDialog.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CCompiledLocale.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string Describe(const CLineItem& item) { return CTestSession::Describe(item); }
std::vector<std::string> Describe(const std::vector<CLineItem>& items) { return CTestSession::Describe(items); }

// What a session leaves on the list screen when its script has been played.
struct Outcome {
    std::vector<std::string> items;
    std::vector<std::string> table;
    int nChanged = -1;
    bool bDialogOpen = false;
};

Outcome Capture(const CTestSession& s) {
    Outcome out;
    if (CTallivexDoc* pDoc = s.Doc())
        for (int i = 0; i < pDoc->GetItemCount(); ++i) out.items.push_back(Describe(pDoc->GetItem(i)));
    if (CTallivexView* pView = s.View()) out.nChanged = pView->m_bChanged;
    out.table = s.Table();
    out.bDialogOpen = CTestSession::ActiveDialog() != nullptr;
    return out;
}

// Opens a list of these items from the command line, plays the keys, and captures the screen's state.
Outcome PlayOnList(const std::vector<CLineItem>& items, const std::u16string& keys) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), items);
    Outcome out;
    s.Type(keys).Call([&] { out = Capture(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    return out;
}

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 99);  // a stored total that is not qty × price
const CLineItem kNails = CTestSession::Item(u"Nails", 0.5, 4, 2);

struct CommandCase {
    const char* name;
    std::vector<CLineItem> before;
    std::u16string keys;
    std::vector<std::string> items;
    int nChanged;
    std::vector<std::string> table;  // checked when given
};

class ListCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(ListCommands, ChangeTheListAndTheFlagAsTheyShould) {
    const CommandCase& c = GetParam();
    const Outcome out = PlayOnList(c.before, c.keys);
    EXPECT_FALSE(out.bDialogOpen) << "a dialog or question is still open";
    EXPECT_EQ(out.items, c.items);
    EXPECT_EQ(out.nChanged, c.nChanged);
    if (!c.table.empty()) {
        EXPECT_EQ(out.table, c.table);
    }
}

const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 99", kNailsText = "Nails 0.5 4 0 0 2";

INSTANTIATE_TEST_SUITE_P(
    Session, ListCommands,
    testing::Values(
        CommandCase{"AddOnAnEmptyList", {}, Insert + u"Tile\t3\t10\r", {kTileText}, 1,
                    {"Tile|3.00|10.00|30.00", "TOTAL|||30.00", "PROFIT MARGIN: 0.00 %|0.00||30.00",
                     "SALES TAX: 0.00 %|0.00||30.00"}},
        // Width and height typed without Calc: OK asks whether their area is the quantity.
        CommandCase{"AddWithAnAreaButNoCalcTakesTheArea", {}, Insert + u"Tile\t3\t1\t2.5\t4\ry", {"Tile 3 10 2.5 4 30"}, 1, {}},
        CommandCase{"AddWithAnAreaButNoCalcKeepsTheQty", {}, Insert + u"Tile\t3\t1\t2.5\t4\rn", {"Tile 3 1 2.5 4 3"}, 1, {}},
        CommandCase{"AddWithNothingTyped", {}, Insert + u"\r", {" 0 0 0 0 0"}, 1, {}},
        CommandCase{"AddCancelled", {kTile}, Insert + u"Grout\t2\x1B", {kTileText}, 0,
                    {"Tile|3.00|10.00|30.00", "TOTAL|||30.00", "PROFIT MARGIN: 0.00 %|0.00||30.00",
                     "SALES TAX: 0.00 %|0.00||30.00"}},
        CommandCase{"AddCancelledFromItsButton", {kTile}, Insert + u"Grout\t\t\t\t\t\t\t\r", {kTileText}, 0, {}},
        // An empty list opens with no row selected: Change and Delete do nothing.
        CommandCase{"ChangeWithNoRowSelected", {}, u"\r", {}, 0, {}},
        CommandCase{"DeleteWithNoRowSelected", {}, Delete, {}, 0, {}},
        // A list with items opens with the first selected: Enter and Del work on it at once.
        CommandCase{"ChangeOfTheFirstItemAtOnce", {kTile, kGrout}, u"\rSlate\r", {"Slate 3 10 0 0 30", kGroutText}, 1, {}},
        CommandCase{"DeleteOfTheFirstItemAtOnce", {kTile, kGrout}, Delete + u"y", {kGroutText}, 1, {}},
        CommandCase{"ChangeCancelled", {kTile, kGrout}, Down + u"\rSand\x1B", {kTileText, kGroutText}, 0, {}},
        // Confirmed without an edit, the total is worked out again from the quantity and price.
        CommandCase{"ChangeWithoutEditsRecomputesTheTotal", {kTile, kGrout}, Down + Down + u"\r\r",
                    {kTileText, "Grout 2 5 0 0 10"}, 1, {}},
        CommandCase{"ChangeRenamesAndRepricesTheMarkedItem", {kTile, kGrout}, Down + u"\rSand\t4\r",
                    {"Sand 4 10 0 0 40", kGroutText}, 1, {}},
        // The mark on a summary row names no item: Change does nothing, with no dialog.
        CommandCase{"ChangeOnTheSalesTaxRow", {kTile}, End + u"\r", {kTileText}, 0, {}},
        CommandCase{"ChangeOnTheTotalRow", {kTile}, Down + Down + u"\r", {kTileText}, 0, {}},
        CommandCase{"DeleteConfirmed", {kTile, kGrout}, Down + Delete + u"y", {kGroutText}, 1, {}},
        CommandCase{"DeleteAnsweredNo", {kTile, kGrout}, Down + Delete + u"n", {kTileText, kGroutText}, 0, {}},
        // On a summary row the question is asked; Yes removes nothing but counts as a change.
        CommandCase{"DeleteOnASummaryRow", {kTile}, End + Delete + u"y", {kTileText}, 1,
                    {"Tile|3.00|10.00|30.00", "TOTAL|||30.00", "PROFIT MARGIN: 0.00 %|0.00||30.00",
                     "SALES TAX: 0.00 %|0.00||30.00"}},
        // Shift+Down selects a run of rows; the mark stays where the run began.
        CommandCase{"ChangeWithSeveralRowsSelected", {kTile, kGrout, kNails}, Down + Shift + Down + Shift + Down + u"\rSand\r",
                    {"Sand 3 10 0 0 30", kGroutText, kNailsText}, 1, {}},
        CommandCase{"DeleteWithSeveralRowsSelected", {kTile, kGrout, kNails}, Down + Down + Shift + Down + Delete + u"y",
                    {kTileText, kNailsText}, 1, {}},
        CommandCase{"AddFromTheListMenu", {kTile}, Alt + u"l\rGrout\t2\t5\r", {kTileText, "Grout 2 5 0 0 10"}, 1, {}},
        CommandCase{"DeleteFromTheListMenu", {kTile, kGrout}, Down + Alt + u"l" + Down + Down + u"\ry",
                    {kGroutText}, 1, {}}),
    CCaseName());

// Ctrl+Z takes back the last Add, Change or Delete, step by step; Ctrl+Shift+Z and Ctrl+Y do it
// again. An undone list stays a changed list.
INSTANTIATE_TEST_SUITE_P(
    Undo, ListCommands,
    testing::Values(
        CommandCase{"UndoAdd", {kTile}, Insert + u"Grout\t2\t5\r" + Ctrl + u"z", {kTileText}, 1,
                    {"Tile|3.00|10.00|30.00", "TOTAL|||30.00", "PROFIT MARGIN: 0.00 %|0.00||30.00",
                     "SALES TAX: 0.00 %|0.00||30.00"}},
        CommandCase{"UndoChangeGivesBackTheStoredTotal", {kTile, kGrout}, Down + Down + u"\rSand\t4\r" + Ctrl + u"z",
                    {kTileText, kGroutText}, 1, {}},
        CommandCase{"UndoDeleteOfTheFirstItemPutsItBackInPlace", {kTile, kGrout, kNails}, Down + Delete + u"y" + Ctrl + u"z",
                    {kTileText, kGroutText, kNailsText}, 1, {}},
        CommandCase{"UndoStepByStepToTheOpenedList", {kTile, kGrout},
                    Down + Delete + u"y" + Insert + u"Nails\t0.5\t4\r" + Down + u"\rSand\r" + Ctrl + u"z" + Ctrl + u"z" +
                        Ctrl + u"z" + Ctrl + u"z",
                    {kTileText, kGroutText}, 1, {}},
        CommandCase{"RedoWithCtrlY", {kTile}, Insert + u"Grout\t2\t5\r" + Insert + u"Nails\t0.5\t4\r" + Ctrl + u"z" + Ctrl +
                                                  u"z" + Ctrl + u"y",
                    {kTileText, "Grout 2 5 0 0 10"}, 1, {}},
        CommandCase{"RedoWithCtrlShiftZ", {kTile, kGrout}, Down + Delete + u"y" + Ctrl + u"z" + Ctrl + Shift + u"z",
                    {kGroutText}, 1, {}},
        CommandCase{"NothingToUndoChangesNothing", {kTile}, Ctrl + u"z" + Ctrl + u"y", {kTileText}, 0, {}},
        // A new step after an undo: what was undone cannot be done again.
        CommandCase{"ANewStepDropsWhatWasUndone", {kTile, kGrout}, Down + Delete + u"y" + Ctrl + u"z" + Insert +
                                                                    u"Nails\t0.5\t4\r" + Ctrl + u"y",
                    {kTileText, kGroutText, "Nails 0.5 4 0 0 2"}, 1, {}},
        // A Delete on a summary row removed nothing, so there is no step to undo.
        CommandCase{"DeleteOnASummaryRowLeavesNoStep", {kTile, kGrout}, Down + Delete + u"y" + End + Delete + u"y" + Ctrl + u"z",
                    {kTileText, kGroutText}, 1, {}}),
    CCaseName());

// The command bar says what was undone or redone, and the step's row is selected.
TEST(ListCommands, UndoAndRedoSayWhatTheyDidAndSelectTheRow) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile, kGrout, kNails});
    std::string undone, redone, nothing;
    int markAfterUndo = -2;
    s.Type(Down + Down + Delete + u"y" + Ctrl + u"z")
        .Call([&] {
            undone = s.Screen();
            markAfterUndo = s.View()->GetListCtrl().GetSelectionMark();
        })
        .Type(Ctrl + u"y")
        .Call([&] { redone = s.Screen(); })
        .Type(Ctrl + u"y")
        .Call([&] { nothing = s.Screen(); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_NE(undone.find("Undid Delete: Grout"), std::string::npos) << undone;
    EXPECT_EQ(markAfterUndo, 1);
    EXPECT_NE(redone.find("Redid Delete: Grout"), std::string::npos) << redone;
    EXPECT_NE(nothing.find("Nothing to redo"), std::string::npos) << nothing;
}

// A name cut short in its column shows whole in the command bar on Left or Right; a summary row
// names no item and shows nothing.
TEST(ListCommands, LeftAndRightShowTheSelectedItemsWholeName) {
    CTestSession s;
    const char16_t* const name = u"Porcelain floor tiles, 60 x 60 cm, rectified edge, anthracite matt";
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(name, 1, 1, 1)});
    std::string right, left, summary;
    s.Type(Down + Right).Call([&] { right = s.Screen(); });
    s.Type(Left).Call([&] { left = s.Screen(); });
    s.Type(End + Right).Call([&] { summary = s.Screen(); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    const std::string whole = CString(name).ToUtf8();
    EXPECT_NE(right.find(whole), std::string::npos) << right;
    EXPECT_NE(left.find(whole), std::string::npos) << left;
    EXPECT_EQ(summary.find(whole), std::string::npos) << summary;
}

// The quantity that Calc leaves in its field, and what OK then stores.
struct CalcCase {
    const char* name;
    std::u16string fields;  // typed from the Item field on, Tab between fields, then Calc is pressed
    std::string qtyShown;
    std::string stored;  // the item after OK
};

class CalcButton : public testing::TestWithParam<CalcCase> {};

TEST_P(CalcButton, SetsTheQuantityToWidthTimesHeight) {
    const CalcCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    std::string qty, price, item;
    // Calc is the sixth stop: Item, Price, Qty, Width, Height, Calc.
    std::u16string keys = Insert + c.fields;
    for (auto tabs = std::count(c.fields.begin(), c.fields.end(), u'\t'); tabs < 5; ++tabs) keys += u"\t";
    s.Type(keys + u"\r").Call([&] {
        qty = s.FieldText(IDC_QTY);
        price = s.FieldText(IDC_PRICE);
        item = s.FieldText(IDC_ITEM);
    });
    std::vector<std::string> items;
    s.Type(u"\t\r").Call([&] {
        for (int i = 0; i < s.Doc()->GetItemCount(); ++i) items.push_back(Describe(s.Doc()->GetItem(i)));
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(qty, c.qtyShown);
    EXPECT_EQ(item, "Tile");
    EXPECT_EQ(items, std::vector<std::string>{c.stored});
}

INSTANTIATE_TEST_SUITE_P(
    Session, CalcButton,
    testing::Values(CalcCase{"AreaOfTwoAndAHalfByFour", u"Tile\t3\t\t2.5\t4", "10", "Tile 3 10 2.5 4 30"},
                    CalcCase{"TypedQuantityGivesWay", u"Tile\t3\t7\t3\t2", "6", "Tile 3 6 3 2 18"},
                    CalcCase{"ZeroWidthAndHeight", u"Tile\t3\t7", "0", "Tile 3 0 0 0 0"},
                    CalcCase{"NegativeWidth", u"Tile\t3\t\t-2\t3", "-6", "Tile 3 -6 -2 3 -18"}),
    CCaseName());

TEST(CalcButton, ThenCancelDiscardsTheQuantityAndAHandEditAfterCalcIsKept) {
    const Outcome cancelled = PlayOnList({}, Insert + u"Tile\t3\t\t2\t4\t\r\t\t\r");
    EXPECT_TRUE(cancelled.items.empty());
    EXPECT_EQ(cancelled.nChanged, 0);
    // Calc, then Shift+Tab back to Qty, 5, and OK.
    const Outcome edited =
        PlayOnList({}, Insert + u"Tile\t3\t\t2\t4\t\r" + Shift + u"\t" + Shift + u"\t" + Shift + u"\t5\r");
    EXPECT_EQ(edited.items, std::vector<std::string>{"Tile 3 5 2 4 15"});
}

TEST(CalcButton, WithAFieldThatHoldsNoNumberReportsItAndChangesNothing) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    bool warned = false;
    std::string qty, width;
    int focus = 0;
    s.Type(Insert + u"Tile\t3\t7\tabc\t2\t\r").Call([&] { warned = s.Shows("Width: please enter a number, such as"); });
    s.Type(u"\r").Call([&] {
        qty = s.FieldText(IDC_QTY);
        width = s.FieldText(IDC_WIDTH);
        focus = s.FocusID();
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(warned);
    EXPECT_EQ(qty, "7");
    EXPECT_EQ(width, "abc");
    EXPECT_EQ(focus, static_cast<int>(IDC_WIDTH));
}

// Field texts that are no number: OK says so, the dialog stays open with the focus back in that
// field and the text as it was typed, and nothing is taken.
struct RefusedCase {
    const char* name;
    std::u16string text;
};

class RefusedNumbers : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedNumbers, KeepTheDialogOpenWithTheTextAsTyped) {
    const std::u16string& bad = GetParam().text;
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    bool warned = false, stillOpen = false;
    int focus = 0;
    std::string qtyText, priceText;
    // The Qty field of Change holds the bad text; the price before it is fine.
    s.Type(Down + u"\r\t4\t\x7F" + bad + u"\r").Call([&] { warned = s.Shows("Qty: please enter a number, such as"); });
    s.Type(u"\r").Call([&] {
        CDialog* pDialog = CTestSession::ActiveDialog();
        stillOpen = pDialog && pDialog->GetWindowText() == CString(u"List Maint");
        focus = s.FocusID();
        qtyText = s.FieldText(IDC_QTY);
        priceText = s.FieldText(IDC_PRICE);
    });
    Outcome out;
    s.Type(u"\x1B").Call([&] { out = Capture(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, static_cast<int>(IDC_QTY));
    EXPECT_EQ(qtyText, CString(bad).ToUtf8());
    EXPECT_EQ(priceText, "4");
    EXPECT_EQ(out.items, std::vector<std::string>{kTileText});
    EXPECT_EQ(out.nChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(Session, RefusedNumbers,
                         testing::Values(RefusedCase{"Word", u"ten"}, RefusedCase{"Empty", u""},
                                         RefusedCase{"Spaces", u"   "}, RefusedCase{"Comma", u"1,5"},
                                         RefusedCase{"TrailingLetters", u"12abc"}, RefusedCase{"Hex", u"0x10"},
                                         RefusedCase{"TwoPoints", u"1.2.3"}, RefusedCase{"ExponentOnly", u"e5"},
                                         RefusedCase{"NoExponentDigits", u"5e"}, RefusedCase{"SignOnly", u"-"},
                                         RefusedCase{"PointOnly", u"."}, RefusedCase{"NanWithoutPayload", u"nan(0x0)"},
                                         RefusedCase{"ArabicIndicDigit", u"\u0663"}),
                         CCaseName());

// Field texts that are numbers, and the double each gives, bit for bit.
struct AcceptedCase {
    const char* name;
    std::u16string text;
    double value;
};

class AcceptedNumbers : public testing::TestWithParam<AcceptedCase> {};

// The number is pasted into the Price field, as one event however long it is.
TEST_P(AcceptedNumbers, GiveTheirValueExactly) {
    const AcceptedCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    Outcome out;
    s.Type(Insert + u"Tile\t").Paste(c.text).Type(u"\t1\r").Call([&] { out = Capture(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    ASSERT_EQ(out.items.size(), 1u);
    const std::string price = AfxFormatDouble(c.value).ToUtf8();
    EXPECT_EQ(out.items[0], "Tile " + price + " 1 0 0 " + price);
}

const std::u16string kTinyWithoutExponent = u"0." + std::u16string(400, u'0') + u"1";
const std::u16string kHugeWithNegativeExponent = u"1" + std::u16string(400, u'0') + u"e-5";

INSTANTIATE_TEST_SUITE_P(
    Session, AcceptedNumbers,
    testing::Values(AcceptedCase{"Plain", u"2.5", 2.5}, AcceptedCase{"SurroundingSpaces", u"  3 ", 3.0},
                    AcceptedCase{"PlusSign", u"+2", 2.0}, AcceptedCase{"LeadingPoint", u".5", 0.5},
                    AcceptedCase{"Exponent", u"1e3", 1000.0}, AcceptedCase{"NegativeZero", u"-0", -0.0},
                    AcceptedCase{"Subnormal", u"1e-310", 1e-310},
                    AcceptedCase{"Infinity", u"inf", std::numeric_limits<double>::infinity()},
                    AcceptedCase{"TooLargeIsInfinity", u"1e999", std::numeric_limits<double>::infinity()},
                    AcceptedCase{"TooSmallIsZero", u"1e-999", 0.0},
                    AcceptedCase{"TooSmallWithoutExponentIsZero", kTinyWithoutExponent, 0.0},
                    AcceptedCase{"TooLargeDespiteANegativeExponent", kHugeWithNegativeExponent,
                                 std::numeric_limits<double>::infinity()}),
    CCaseName());

// Change, then OK without an edit: every number comes back exactly as the file held it.
TEST(ListCommands, ChangeWithoutEditsKeepsEveryNumberBitForBit) {
    const double quietNan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000ABC});
    const double negativeNan = std::bit_cast<double>(std::uint64_t{0xFFF0000000000001});
    const std::vector<CLineItem> odd = {
        CTestSession::Item(u"Odd", -0.0, 1e-310, 7, quietNan, negativeNan),
        CTestSession::Item(u"Big", std::numeric_limits<double>::max(), -std::numeric_limits<double>::infinity(), 7,
                           std::numeric_limits<double>::denorm_min(), 0.1 + 0.2),
    };
    const Outcome out = PlayOnList(odd, Down + u"\r\r" + Down + u"\r\r");
    ASSERT_EQ(out.items.size(), 2u);
    CLineItem first = odd[0], second = odd[1];
    first.m_dTotal = first.m_dQty * first.m_dPrice;
    second.m_dTotal = second.m_dQty * second.m_dPrice;
    EXPECT_EQ(out.items, Describe(std::vector<CLineItem>{first, second}));
    EXPECT_EQ(out.nChanged, 1);
}

TEST(ListCommands, MyProfileShowsWritesAndAppliesThePercentagesButLeavesTheFlag) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    s.WriteProfile(8.25, 20);
    std::string taxShown, marginShown;
    Outcome out;
    // A change first, so that the flag has something to keep.
    s.Type(Insert + u"Grout\t2\t5\r" + Alt + u"p\r").Call([&] {
        taxShown = s.FieldText(IDC_SALES_TAX);
        marginShown = s.FieldText(IDC_PROFIT_MARGIN);
    });
    s.Type(u"10\t-5\r").Call([&] { out = Capture(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(taxShown, "8.25");
    EXPECT_EQ(marginShown, "20");
    EXPECT_EQ(CFileBytes::Read(s.PathOf("TallivexProfile.dat")),
              CFileBytes::Concat({CFileBytes::Double(10), CFileBytes::Double(-5)}));
    EXPECT_EQ(out.nChanged, 1);
    EXPECT_EQ(out.table, (std::vector<std::string>{"Tile|3.00|10.00|30.00", "Grout|2.00|5.00|10.00", "TOTAL|||40.00",
                                                   "PROFIT MARGIN: -5.00 %|-2.00||38.00",
                                                   "SALES TAX: 10.00 %|3.80||41.80"}));
}

TEST(ListCommands, MyProfileCancelledOrRefusedLeavesTheProfileAndItsFile) {
    const struct {
        const char* name;
        std::u16string keys;
    } cases[] = {{"cancelled with Esc", u"1\t2\x1B"}, {"a margin that is no number refused, then Esc", u"1\tmany\r\r\x1B"}};
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
        s.WriteProfile(8.25, 20);
        const Bytes before = CFileBytes::Read(s.PathOf("TallivexProfile.dat"));
        Outcome out;
        double tax = 0, margin = 0;
        s.Type(Alt + u"p\r" + keys).Call([&] {
            out = Capture(s);
            tax = s.Doc()->m_profile.m_dSalesTax;
            margin = s.Doc()->m_profile.m_dProfitMargin;
        });
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_FALSE(out.bDialogOpen);
        EXPECT_EQ(tax, 8.25);
        EXPECT_EQ(margin, 20);
        EXPECT_EQ(CFileBytes::Read(s.PathOf("TallivexProfile.dat")), before);
        EXPECT_EQ(out.table.back(), "SALES TAX: 8.25 %|2.97||38.97");
        EXPECT_EQ(out.nChanged, 0);
    }
}

// A double click on a row of the table: List > Change on that row. The screen shows the title on
// row 0, the column titles on row 1 and item i on row 2 + i.
TEST(ListCommands, ADoubleClickOnAnItemRowIsChange) {
    const struct {
        const char* name;
        std::function<void(CTestSession&)> clicks;
        std::string dialogItem;  // the Item field of the dialog that opens; empty: no dialog
        std::vector<std::string> items;
        int nChanged;
    } cases[] = {
        {"on an item", [](CTestSession& s) { s.DoubleClick(3, 5); }, "Grout",
         {kTileText, "Grout 2 5 0 0 10", kNailsText}, 1},
        {"on an item, in its last column", [](CTestSession& s) { s.DoubleClick(4, 60); }, "Nails",
         {kTileText, kGroutText, kNailsText}, 1},
        {"two single clicks", [](CTestSession& s) { s.Click(3, 5).Click(3, 5); }, "",
         {kTileText, kGroutText, kNailsText}, 0},
        // The second press counts as a double click, but on another row than the first.
        {"second press on another row",
         [](CTestSession& s) { s.Click(2, 5).Key(AfxKey::Down).FrontEnd().Push(CEvent::DoubleClick(3, 5)); }, "",
         {kTileText, kGroutText, kNailsText}, 0},
        {"on the TOTAL row", [](CTestSession& s) { s.DoubleClick(5, 5); }, "", {kTileText, kGroutText, kNailsText}, 0},
        {"on the column titles", [](CTestSession& s) { s.DoubleClick(1, 5); }, "",
         {kTileText, kGroutText, kNailsText}, 0},
        {"below the rows", [](CTestSession& s) { s.DoubleClick(12, 5); }, "", {kTileText, kGroutText, kNailsText}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), {kTile, kGrout, kNails});
        std::string dialogItem;
        Outcome out;
        c.clicks(s);
        s.Call([&] {
            if (CTestSession::ActiveDialog()) dialogItem = s.FieldText(IDC_ITEM);
        });
        if (!c.dialogItem.empty()) s.Type(u"\r");  // OK
        s.Call([&] { out = Capture(s); });
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_EQ(dialogItem, c.dialogItem);
        EXPECT_FALSE(out.bDialogOpen);
        EXPECT_EQ(out.items, c.items);
        EXPECT_EQ(out.nChanged, c.nChanged);
    }
}

}  // namespace

// The user's decimal comma, where LC_NUMERIC has one (de_DE.UTF-8, compiled into a folder of the
// test's own): "11,95" is 11.95 in the item and the profile fields, the point still reads, and a
// field that holds no number names itself and what it takes. In "C" the comma stays refused.
TEST(NumberFields, TakeTheDecimalCommaOfTheUsersLocale) {
    CTempFolder locales;
    const CCompiledLocale german(locales.PathOf("locales"), "de_DE.UTF-8");
    if (!german.IsAvailable()) GTEST_SKIP() << "localedef cannot compile de_DE.UTF-8 (Debian's locales package)";
    const CScopedEnv path("LOCPATH", german.Folder().c_str());
    const CScopedEnv all("LC_ALL", nullptr);
    const struct {
        const char* name;
        const char* numeric;  // LC_NUMERIC
        std::u16string keys;
        std::vector<std::string> items;
        const char* shown;  // a text that the screen shows at the end
        double dSalesTax, dProfitMargin;
    } cases[] = {
        {"a comma", "de_DE.UTF-8", Insert + u"Tile\t11,95\t2\r", {"Tile 11.95 2 0 0 23.9"}, "Tile", 0, 0},
        {"a point", "de_DE.UTF-8", Insert + u"Tile\t11.95\t2\r", {"Tile 11.95 2 0 0 23.9"}, "Tile", 0, 0},
        {"the profile's commas", "de_DE.UTF-8", Alt + u"p\r8,25\t12,5\r", {}, "SALES TAX: 8.25 %", 8.25, 12.5},
        {"a comma and a point", "de_DE.UTF-8", Insert + u"Tile\t1.011,95\t2\r", {}, "12.50 or 12,50.", 0, 0},
        {"a word", "de_DE.UTF-8", Insert + u"Tile\t2\tzwei\r", {}, "Qty: please enter a number, such as", 0, 0},
        {"a comma in C", "C", Insert + u"Tile\t11,95\t2\r", {}, "Price: please enter a number, such as", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CScopedEnv numeric("LC_NUMERIC", c.numeric);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), {});
        Outcome out;
        bool shown = false;
        double tax = -1, margin = -1;
        s.Type(c.keys).Call([&] {
            out = Capture(s);
            shown = s.Shows(c.shown);
            tax = s.Doc()->m_profile.m_dSalesTax;
            margin = s.Doc()->m_profile.m_dProfitMargin;
        });
        s.Type(u"\r\x1B");  // the message's OK, then the dialog's Esc, when they show
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_EQ(out.items, c.items);
        EXPECT_TRUE(shown) << s.Screen();
        EXPECT_EQ(tax, c.dSalesTax);
        EXPECT_EQ(margin, c.dProfitMargin);
    }
}
