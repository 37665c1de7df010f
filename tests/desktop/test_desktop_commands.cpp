// The list screen's commands in the desktop window: Add with Calc, Change from a double click,
// Delete with its question, My Profile from the Profile menu, and the command bar's tooltips, each
// worked through the widgets as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "afx/CWnd.h"
#include "model/CLineItem.h"
#include "res/Resource.h"
#include "tests/desktop/CDesktopSession.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"

namespace {

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 99);  // a stored total that is not qty × price
const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 99";
// The table of a list of one item at the profile's 0 %: its row, then the summary rows.
std::vector<std::string> OneItemTable(const std::string& row, const std::string& total) {
    return {row, "TOTAL|||" + total, "PROFIT MARGIN: 0.00 %|0.00||" + total, "SALES TAX: 0.00 %|0.00||" + total};
}

// The item dialog filled from the keyboard, Calc pressed when there are width and height, then OK.
struct AddCase {
    const char* name;
    QString price, qty, width, height;  // an empty field is tabbed past as it stands
    QString qtyAfterCalc;               // empty: Calc is not pressed
    std::string item;
    std::vector<std::string> rows;
};

class DesktopAdd : public testing::TestWithParam<AddCase> {};

TEST_P(DesktopAdd, ShowsTheNewRowWithItsTotal) {
    const AddCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", {});
    s.Key(Qt::Key_Insert).WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); });
    s.Type(IDC_ITEM, QStringLiteral("Tile"));
    const std::pair<UINT, QString> fields[] = {
        {IDC_PRICE, c.price}, {IDC_QTY, c.qty}, {IDC_WIDTH, c.width}, {IDC_HEIGHT, c.height}};
    for (const auto& [id, text] : fields) {
        s.Key(Qt::Key_Tab);
        if (!text.isEmpty()) s.Type(id, text);
    }
    if (!c.qtyAfterCalc.isEmpty()) {
        s.ClickButton(IDC_CALC).WaitFor("Calc's quantity", [&c] {
            QLineEdit* pQty = CDesktopSession::Field(IDC_QTY);
            return pQty && pQty->text() == c.qtyAfterCalc;
        });
    }
    std::vector<std::string> items, rows;
    int changed = -1;
    s.ClickButton(IDOK)
        .WaitFor("the new row",
                 [] {
                     return CDesktopSession::OnTop() == CDesktopSession::MainWindow() &&
                            !CDesktopSession::Rows().empty() && CDesktopSession::Rows()[0].rfind("Tile|", 0) == 0;
                 })
        .Then([&] {
            items = s.Items();
            rows = CDesktopSession::Rows();
            changed = s.Changed();
        })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(items, std::vector<std::string>{c.item});
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(changed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopAdd,
    testing::Values(AddCase{"CalcOfTwoAndAHalfByFour", "3", "", "2.5", "4", "10", "Tile 3 10 2.5 4 30",
                            OneItemTable("Tile|3.00|10.00|30.00", "30.00")},
                    AddCase{"CalcOverATypedQuantity", "1.5", "7", "3", "2", "6", "Tile 1.5 6 3 2 9",
                            OneItemTable("Tile|1.50|6.00|9.00", "9.00")},
                    AddCase{"TypedQuantityWithoutCalc", "3", "10", "", "", "", kTileText,
                            OneItemTable("Tile|3.00|10.00|30.00", "30.00")}),
    CCaseName());

// The item dialog's own close button cancels it, as Esc does.
TEST(DesktopItemDialog, ClosingItsWindowAddsNothing) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    std::vector<std::string> items;
    int changed = -1;
    s.Key(Qt::Key_Insert)
        .Type(IDC_ITEM, QStringLiteral("Grout"))
        .Then([] { CDesktopSession::DialogOnTop(IDD_LIST_MAINT)->close(); })
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] {
            items = s.Items();
            changed = s.Changed();
        })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(items, std::vector<std::string>{kTileText});
    EXPECT_EQ(changed, 0);
}

TEST(DesktopChange, ADoubleClickedRowOpensWithItsValuesAndOkStoresTheNewQuantity) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile, kGrout});
    std::vector<std::string> shown, items, rows;
    s.ClickRow(1, true)
        .WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); })
        .Then([&] {
            for (UINT id : {IDC_ITEM, IDC_PRICE, IDC_QTY, IDC_WIDTH, IDC_HEIGHT})
                shown.push_back(CDesktopSession::Field(id)->text().toStdString());
        })
        .Click(QStringLiteral("Edit%1").arg(IDC_QTY))
        .WaitFor("the Qty field's window to take the focus",
                 [] { return CWnd::GetFocus() && CWnd::GetFocus()->GetDlgCtrlID() == IDC_QTY; })
        .Key(Qt::Key_End)
        .Key(Qt::Key_Backspace)
        .Type(IDC_QTY, QStringLiteral("7"))
        .ClickButton(IDOK)
        .WaitFor("the changed row",
                 [] {
                     const std::vector<std::string> now = CDesktopSession::Rows();
                     return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && now.size() > 1 &&
                            now[1] != "Grout|2.00|5.00|99.00";
                 })
        .Then([&] {
            items = s.Items();
            rows = CDesktopSession::Rows();
        })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Grout", "2", "5", "0", "0"}));
    EXPECT_EQ(items, (std::vector<std::string>{kTileText, "Grout 2 7 0 0 14"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"Tile|3.00|10.00|30.00", "Grout|2.00|7.00|14.00", "TOTAL|||44.00",
                                              "PROFIT MARGIN: 0.00 %|0.00||44.00", "SALES TAX: 0.00 %|0.00||44.00"}));
}

// The question of Delete, answered by its buttons.
struct DeleteCase {
    const char* name;
    int nAnswer;
    std::vector<std::string> items;
    int nChanged;
};

class DesktopDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(DesktopDelete, AsksAndRemovesTheClickedRowOnlyOnYes) {
    const DeleteCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", {kTile, kGrout});
    std::vector<std::string> items;
    int changed = -1;
    s.ClickRow(0)
        .Key(Qt::Key_Delete)
        .Answer(c.nAnswer, QStringLiteral("Are you sure you want to delete this record?"))
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] {
            items = s.Items();
            changed = s.Changed();
        })
        .Quit(c.nChanged != 0);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(changed, c.nChanged);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopDelete,
                         testing::Values(DeleteCase{"Yes", IDYES, {kGroutText}, 1},
                                         DeleteCase{"No", IDNO, {kTileText, kGroutText}, 0}),
                         CCaseName());

TEST(DesktopMyProfile, FromTheProfileMenuWritesThePercentagesAndAppliesThem) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    CFileBytes::Write(s.PathOf("TallivexProfile.dat"),
                      CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)}));
    std::vector<std::string> shown, rows;
    int changed = -1;
    // A change first, so that the flag has something to keep.
    s.AddItem(QStringLiteral("Grout"), QStringLiteral("2"), QStringLiteral("5"))
        .ClickCommandButton(2)
        .ClickMenuItem(QStringLiteral("My Profile"))
        .WaitFor("the profile dialog", [] { return CDesktopSession::DialogOnTop(IDD_MY_PROFILE); })
        .Then([&] {
            for (UINT id : {IDC_SALES_TAX, IDC_PROFIT_MARGIN})
                shown.push_back(CDesktopSession::Field(id)->text().toStdString());
        })
        .Type(IDC_SALES_TAX, QStringLiteral("10"))
        .Key(Qt::Key_Tab)
        .Type(IDC_PROFIT_MARGIN, QStringLiteral("-5"))
        .ClickButton(IDOK)
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] {
            rows = CDesktopSession::Rows();
            changed = s.Changed();
        })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"8.25", "20"}));
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(s.PathOf("TallivexProfile.dat"))),
              CFileBytes::ToHex(CFileBytes::Concat({CFileBytes::Double(10), CFileBytes::Double(-5)})));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Tile|3.00|10.00|30.00", "Grout|2.00|5.00|10.00", "TOTAL|||40.00",
                                        "PROFIT MARGIN: -5.00 %|-2.00||38.00", "SALES TAX: 10.00 %|3.80||41.80"}));
}

// Each command bar button, hovered: its label, and the tooltip the frame's table gives its position.
TEST(DesktopCommandBar, HoveredButtonsShowTheTooltipsOfTheTable) {
    CDesktopSession s;
    s.WriteList("list.tx", {});
    std::vector<std::pair<std::string, std::string>> shown;
    s.WaitFor("the command bar", [] { return CDesktopSession::FindOnTop(QStringLiteral("CommandButton2")); })
        .Then([&] {
            for (int i = 0; QWidget* pButton = CDesktopSession::FindOnTop(QStringLiteral("CommandButton%1").arg(i));
                 ++i) {
                const QPoint at = pButton->rect().center();
                QTest::mouseMove(pButton, at);
                QHelpEvent hover(QEvent::ToolTip, at, pButton->mapToGlobal(at));
                QApplication::sendEvent(pButton, &hover);
                const auto* pLabel = qobject_cast<QAbstractButton*>(pButton);
                shown.emplace_back(pLabel ? pLabel->text().toStdString() : "?",
                                   QToolTip::isVisible() ? QToolTip::text().toStdString() : "<none>");
                QToolTip::hideText();
            }
        })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"&Tools", "New"}, {"&List", "File"}, {"&Profile", "Help"}}));
}

// A click beside the open menu closes it, and nothing more: the list stays open and unchanged.
TEST(DesktopCommandBar, AMenuClosedByAClickElsewhereLeavesTheListAsItWas) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    bool open = false, docList = true;
    std::vector<std::string> items;
    s.ClickCommandButton(1)
        .Step(
            "the List menu", [] { return CDesktopSession::MenuShown(); },
            [] {
                QMenu* pMenu = CDesktopSession::MenuShown();
                QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(pMenu->width() + 20, pMenu->height() / 2));
            })
        .WaitFor("the menu to close",
                 [] {
                     return !QApplication::activePopupWidget() &&
                            CDesktopSession::OnTop() == CDesktopSession::MainWindow();
                 })
        .ClickRow(0)
        .Then([&] {
            open = s.Doc() != nullptr;
            docList = s.DocListShown();
            items = s.Items();
        })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(docList);
    EXPECT_EQ(items, std::vector<std::string>{kTileText});
}

}  // namespace
