// The list screen's commands in the desktop window: Add with Calc, Change from a double click,
// Delete with its question, My Profile from the Profile menu, and the command bar's tooltips, each
// worked through the widgets as a user would.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

#include "afx/CWnd.h"
#include "model/CLineItem.h"
#include "res/Resource.h"
#include "tests/desktop/CDesktopSession.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"

namespace {

// GoogleTest finds this by argument-dependent lookup, since the case structs live in the same
// unnamed namespace, and so prints a case by its name in place of a dump of its bytes. The
// constraint leaves out types that have no name member.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 99);  // a stored total that is not qty × price
// As Items() gives them: name, price, quantity, width, height, total. A list that is loaded and
// not edited keeps Grout's 99.
const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 99";
// The table of a list of one item at the profile's 0 %: its row, then the summary rows.
std::vector<std::string> OneItemTable(const std::string& row, const std::string& total) {
    // One total serves all three summary rows because both percentages are 0: margin and tax each
    // add 0.00. With a profile that is not zero the three would differ.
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

// The calls on the session only record steps; nothing happens until Run plays them. So every value
// to check is taken by a step into a local captured by reference, and compared after Run has
// returned.
TEST_P(DesktopAdd, ShowsTheNewRowWithItsTotal) {
    const AddCase& c = GetParam();
    CDesktopSession s;
    // An empty list, so that the added item is row 0 when the wait below looks for it.
    s.WriteList("list.tx", {});
    s.Key(Qt::Key_Insert).WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); });
    s.Type(IDC_ITEM, QStringLiteral("Tile"));
    // This must follow the dialog's tab order, starting from the name field: one Tab goes before
    // each entry, and Type waits until that very field has the keyboard. An entry out of order
    // would leave its step waiting in vain.
    const std::pair<UINT, QString> fields[] = {
        {IDC_PRICE, c.price}, {IDC_QTY, c.qty}, {IDC_WIDTH, c.width}, {IDC_HEIGHT, c.height}};
    for (const auto& [id, text] : fields) {
        s.Key(Qt::Key_Tab);
        if (!text.isEmpty()) s.Type(id, text);
    }
    // OK must not be clicked before Calc has written its result, so the script waits for the exact
    // text in Qty. Field may give nullptr while the dialog is not on top, hence the test of the
    // pointer.
    if (!c.qtyAfterCalc.isEmpty()) {
        s.ClickButton(IDC_CALC).WaitFor("Calc's quantity", [&c] {
            QLineEdit* pQty = CDesktopSession::Field(IDC_QTY);
            return pQty && pQty->text() == c.qtyAfterCalc;
        });
    }
    std::vector<std::string> items, rows;
    // -1 is neither of the flag's values with a list open, so the check below fails if the step
    // that reads it never runs.
    int changed = -1;
    s.ClickButton(IDOK)
        .WaitFor("the new row",
                 [] {
                     // The main window on top means that the dialog has closed; rfind from
                     // position 0 tests for the prefix. An empty table must be ruled out before
                     // its first row is read.
                     return CDesktopSession::OnTop() == CDesktopSession::MainWindow() &&
                            !CDesktopSession::Rows().empty() && CDesktopSession::Rows()[0].rfind("Tile|", 0) == 0;
                 })
        .Then([&] {
            // Read inside a step, while the program still runs and the list is open; after Run
            // there is no open list to ask.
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

// The first case computes 2.5 × 4 = 10 for the quantity and 3 × 10 = 30 for the total. In the
// second, Calc replaces the typed 7 with 3 × 2 = 6, so the total is 1.5 × 6 = 9 and not 10.5. The
// third leaves width and height alone, and they are stored as 0.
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
    // Type waits for the dialog's field itself, so no separate wait is needed. The name is typed
    // before the close so that there is something to discard.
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
    // Rows count from 0, so this opens Grout. Later, End and Backspace remove the single character
    // of "5" before 7 is typed; a longer starting quantity would need more Backspaces. The keys
    // wait until CWnd::GetFocus reports the Qty field, as the click alone does not show that the
    // program has taken the focus.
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
                     // Any difference from the row's first text ends the wait, so a wrong result
                     // is reported by the comparison after Run and not as a step that waited in
                     // vain. The size is tested before row 1 is read.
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
    // OK works the total out anew: 2 × 7 = 14 takes the place of the stored 99, and the list's
    // total becomes 30 + 14 = 44. Tile, which was not opened, stays as it was.
    EXPECT_EQ(items, (std::vector<std::string>{kTileText, "Grout 2 7 0 0 14"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"Tile|3.00|10.00|30.00", "Grout|2.00|7.00|14.00", "TOTAL|||44.00",
                                              "PROFIT MARGIN: 0.00 %|0.00||44.00", "SALES TAX: 0.00 %|0.00||44.00"}));
}

// The question of Delete, answered by its buttons.
struct DeleteCase {
    const char* name;
    int nAnswer;
    std::vector<std::string> items;
    // Also tells Quit whether to expect the close prompt: a deletion leaves a change to ask about,
    // No leaves none.
    int nChanged;
};

class DesktopDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(DesktopDelete, AsksAndRemovesTheClickedRowOnlyOnYes) {
    const DeleteCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", {kTile, kGrout});
    std::vector<std::string> items;
    int changed = -1;
    // The click makes row 0 the current one, which the Delete key then acts on.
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

// After Yes the remaining Grout still has its total of 99: removing a row does not recompute the
// others.
INSTANTIATE_TEST_SUITE_P(Desktop, DesktopDelete,
                         testing::Values(DeleteCase{"Yes", IDYES, {kGroutText}, 1},
                                         DeleteCase{"No", IDNO, {kTileText, kGroutText}, 0}),
                         CCaseName());

// Ctrl+Z and Ctrl+Shift+Z reach the list from the window's keys as they do from the terminal's.
TEST(DesktopUndo, CtrlZPutsADeletedRowBackAndCtrlShiftZDeletesItAgain) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile, kGrout});
    std::vector<std::string> undone, redone;
    s.ClickRow(0)
        .Key(Qt::Key_Delete)
        .Answer(IDYES, QStringLiteral("Are you sure you want to delete this record?"))
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Key(Qt::Key_Z, Qt::ControlModifier)
        .WaitFor("the row back", [&s] { return s.Items().size() == 2; })
        .Then([&] { undone = s.Items(); })
        .Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)
        .WaitFor("the row gone again", [&s] { return s.Items().size() == 1; })
        .Then([&] { redone = s.Items(); })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(undone, (std::vector<std::string>{kTileText, kGroutText}));
    EXPECT_EQ(redone, std::vector<std::string>{kGroutText});
}

// The shell's line-editing keys work in the window's fields as in the terminal's.
TEST(DesktopItemDialog, TheShellsLineEditingKeysEditTheField) {
    CDesktopSession s;
    s.WriteList("list.tx", {});
    std::string afterU, afterW, caretAfterE;
    s.Key(Qt::Key_Insert).WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); });
    s.Type(IDC_ITEM, QStringLiteral("Grout 5 kg"))
        .Key(Qt::Key_W, Qt::ControlModifier)
        .WaitFor("the word cut", [] { return CDesktopSession::Field(IDC_ITEM)->text() == QStringLiteral("Grout 5 "); })
        .Then([&] { afterW = CDesktopSession::Field(IDC_ITEM)->text().toStdString(); })
        .Key(Qt::Key_Home)
        .Key(Qt::Key_E, Qt::ControlModifier)
        .Key(Qt::Key_X)
        .WaitFor("x typed at the end", [] { return CDesktopSession::Field(IDC_ITEM)->text() == QStringLiteral("Grout 5 x"); })
        .Then([&] { caretAfterE = CDesktopSession::Field(IDC_ITEM)->text().toStdString(); })
        .Key(Qt::Key_U, Qt::ControlModifier)
        .WaitFor("the field emptied", [] { return CDesktopSession::Field(IDC_ITEM)->text().isEmpty(); })
        .Then([&] { afterU = CDesktopSession::Field(IDC_ITEM)->text().toStdString(); })
        .Key(Qt::Key_Escape)
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(afterW, "Grout 5 ");
    EXPECT_EQ(caretAfterE, "Grout 5 x");
    EXPECT_EQ(afterU, "");
}

TEST(DesktopMyProfile, FromTheProfileMenuWritesThePercentagesAndAppliesThem) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    // The profile is two doubles, sales tax first and profit margin second. It is written before
    // Run so that the program finds it.
    CFileBytes::Write(s.PathOf("TallivexProfile.dat"),
                      CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)}));
    // The new percentages are typed with no key to clear 8.25 and 20 first, so the script relies
    // on typing to replace what these two fields show.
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
    // Compared as hex, so that a failure prints readable bytes.
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(s.PathOf("TallivexProfile.dat"))),
              CFileBytes::ToHex(CFileBytes::Concat({CFileBytes::Double(10), CFileBytes::Double(-5)})));
    EXPECT_EQ(changed, 1);
    // The margin is taken first and the tax on what results: 30 + 10 = 40, -5 % of 40 is -2.00,
    // leaving 38.00; 10 % of 38 is 3.80, giving 41.80.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Tile|3.00|10.00|30.00", "Grout|2.00|5.00|10.00", "TOTAL|||40.00",
                                        "PROFIT MARGIN: -5.00 %|-2.00||38.00", "SALES TAX: 10.00 %|3.80||41.80"}));
}

// The command bar of the screen that shows (the frame's own bar hides under the document list).
const QToolBar* ShownCommandBar() {
    for (const QToolBar* pBar : CDesktopSession::OnTop()->findChildren<QToolBar*>(QStringLiteral("CommandBar")))
        if (pBar->isVisible()) return pBar;
    return nullptr;
}

// Each button of a command bar whose name begins with prefix, in the bar's order, hovered: its
// label and its tooltip, or <none>; and whether it has an icon.
std::vector<std::string> HoverButtons(const QString& prefix) {
    std::vector<std::string> shown;
    const QToolBar* pBar = ShownCommandBar();
    const QList<QAction*> actions = pBar ? pBar->actions() : QList<QAction*>();
    for (QAction* pAction : actions) {
        QWidget* pButton = pBar->widgetForAction(pAction);
        if (!pButton || !pButton->objectName().startsWith(prefix)) continue;
        const QPoint at = pButton->rect().center();
        QTest::mouseMove(pButton, at);
        QHelpEvent hover(QEvent::ToolTip, at, pButton->mapToGlobal(at));
        QApplication::sendEvent(pButton, &hover);
        const auto* pLabel = qobject_cast<QAbstractButton*>(pButton);
        const bool tip = QToolTip::isVisible() && !pButton->toolTip().isEmpty();
        shown.push_back((pLabel ? pLabel->text().toStdString() : "?") + " | " + (tip ? QToolTip::text().toStdString() : "<none>") +
                        (pLabel && !pLabel->icon().isNull() ? " | icon" : ""));
        QToolTip::hideText();
    }
    return shown;
}

// Entry i of the frame's tooltip table is the tooltip of a bar's i-th command button: the document
// list's New keeps "New"; the menus are no buttons and show none. Each key hint but F10's Menu (the
// menus show as buttons already) is a button with an icon, its label, and a tooltip naming its
// action and key. The title bar's [ok] has the program's tooltip.
TEST(DesktopCommandBar, HoveredButtonsShowTheirTooltips) {
    CDesktopSession s;
    s.WriteList("list.tx", {});
    std::vector<std::string> docListButtons, listButtons, listHints;
    std::string okTip;
    // Wide enough for every button of each bar: in a narrow window the tool bar keeps some in its extension menu.
    s.Then([] { CDesktopSession::MainWindow()->resize(1200, 600); })
        .WaitFor("the document list's bar", [] { return CDesktopSession::FindOnTop(QStringLiteral("HintButton0")); })
        .Then([&] { docListButtons = HoverButtons(QStringLiteral("CommandButton")); })
        .Key(Qt::Key_Return)
        .WaitFor("the list screen's bar", [&] { return s.Doc() && CDesktopSession::FindOnTop(QStringLiteral("CommandButton2")); })
        .Then([&] {
            listButtons = HoverButtons(QStringLiteral("CommandButton"));
            listHints = HoverButtons(QStringLiteral("HintButton"));
            const auto* pBar = CDesktopSession::MainWindow()->findChild<QToolBar*>(QStringLiteral("TitleBar"));
            const auto* pOk = pBar ? pBar->findChild<QAction*>(QStringLiteral("OkButton")) : nullptr;
            if (pOk) okTip = pOk->toolTip().toStdString();
        })
        .Quit(false);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(docListButtons, (std::vector<std::string>{"&New | New", "&Tools | <none>"}));
    EXPECT_EQ(listButtons, (std::vector<std::string>{"&Tools | <none>", "&List | <none>", "&Profile | <none>"}));
    EXPECT_EQ(listHints, (std::vector<std::string>{"Add | Add (Ins) | icon", "Change | Change (Enter) | icon",
                                                   "Delete | Delete (Del) | icon", "Save | Save (Ctrl+S) | icon", "Help | Help (F1) | icon", "Quit | Quit (Ctrl+Q) | icon"}));
    EXPECT_EQ(okTip, "Close the list");
}

// A key hint's tool button, clicked, does what its key does.
struct HintCase {
    const char* name;
    int nHint;
    std::function<bool()> fnShown;
};

class DesktopHintButton : public testing::TestWithParam<HintCase> {};

TEST_P(DesktopHintButton, ClickedDoesWhatItsKeyDoes) {
    const HintCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    bool docList = false;
    s.Then([] { CDesktopSession::MainWindow()->resize(1200, 600); })
        .ClickRow(0)
        .Click(QStringLiteral("HintButton%1").arg(c.nHint))
        .WaitFor(c.name, c.fnShown)
        .Key(Qt::Key_Escape)
        .WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] { docList = s.DocListShown(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_FALSE(docList);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopHintButton,
    testing::Values(HintCase{"Add", 0, [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT) != nullptr; }},
                    HintCase{"Change", 1,
                             [] {
                                 QLineEdit* pItem = CDesktopSession::DialogOnTop(IDD_LIST_MAINT) ? CDesktopSession::Field(IDC_ITEM) : nullptr;
                                 return pItem && pItem->text() == QStringLiteral("Tile");
                             }},
                    HintCase{"Help", 5, [] { return CDesktopSession::OnTop()->objectName() == QLatin1String("KeyHelp"); }}),
    CCaseName());

// The caption's OK of the About box closes it.
TEST(DesktopAbout, TheCaptionOkClosesTheBox) {
    CDesktopSession s;
    bool docList = false;
    s.ClickCommandButton(1)
        .ClickMenuItem(QStringLiteral("About"))
        .Click(QStringLiteral("CaptionOk"))
        .WaitFor("the document list again", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] { docList = s.DocListShown(); })
        .Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(docList);
}

// A click beside the open menu closes it, and nothing more: the list stays open and unchanged.
TEST(DesktopCommandBar, AMenuClosedByAClickElsewhereLeavesTheListAsItWas) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    // Both start as the opposite of what is expected, so the checks cannot pass unless the step
    // has run.
    bool open = false, docList = true;
    std::vector<std::string> items;
    s.ClickCommandButton(1)
        .Step(
            "the List menu", [] { return CDesktopSession::MenuShown(); },
            [] {
                // The point lies 20 pixels beyond the menu's right edge, at half its height. The
                // event goes to the menu because an open popup receives the clicks made outside
                // it.
                QMenu* pMenu = CDesktopSession::MenuShown();
                QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(pMenu->width() + 20, pMenu->height() / 2));
            })
        .WaitFor("the menu to close",
                 [] {
                     // The row is clicked after this wait, so that the click reaches the table and
                     // not a popup that is still open.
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

// Square Calc in the window, as in the terminal: OK (Enter, or the Ok button) after a width and
// height typed since the last Calc asks whether their area is the quantity; Yes takes it, No keeps
// the typed one, Esc goes back to the dialog; after Calc, or with the sizes as they were, it asks
// nothing.
namespace {

struct CalcStep {
    enum Kind { key, type, click, answer, escapeQuestion } kind;
    int nValue = 0;  // the key, the field or button ID, or the answer
    QString text;    // what is typed, or the question
};

struct AreaCase {
    const char* name;
    std::vector<CLineItem> list;
    std::vector<CalcStep> steps;
    std::string item;
};

}  // namespace

class DesktopAreaQuestion : public testing::TestWithParam<AreaCase> {};

TEST_P(DesktopAreaQuestion, LeavesNoTypedAreaOutOfTheQuantityUnasked) {
    const AreaCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", c.list);
    if (c.list.empty()) s.Key(Qt::Key_Insert);
    else s.ClickRow(0, true);
    s.WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); });
    for (const CalcStep& step : c.steps) {
        switch (step.kind) {
        case CalcStep::key: s.Key(step.nValue); break;
        case CalcStep::type: s.Type(static_cast<UINT>(step.nValue), step.text); break;
        case CalcStep::click: s.ClickButton(step.nValue); break;
        case CalcStep::answer: s.Answer(step.nValue, step.text); break;
        case CalcStep::escapeQuestion:
            s.WaitFor("the question", [] { return CDesktopSession::QuestionOnTop(); })
                .Key(Qt::Key_Escape)
                .WaitFor("the item dialog again", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); });
            break;
        }
    }
    std::vector<std::string> items;
    s.WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Then([&] { items = s.Items(); })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(items, std::vector<std::string>{c.item});
}

namespace {

const QString kAreaQuestion = QStringLiteral("Width × Height is 6.00, but Qty is 0.00. Use 6.00 as the quantity?");
// Skirting, 4.20, Qty left, Width 2, Height 3: the fields of the example.
const std::vector<CalcStep> kSkirtingSizes = {
    {CalcStep::type, static_cast<int>(IDC_ITEM), QStringLiteral("Skirting")}, {CalcStep::key, Qt::Key_Tab, {}},
    {CalcStep::type, static_cast<int>(IDC_PRICE), QStringLiteral("4.20")},    {CalcStep::key, Qt::Key_Tab, {}},
    {CalcStep::key, Qt::Key_Tab, {}},
    {CalcStep::type, static_cast<int>(IDC_WIDTH), QStringLiteral("2")},       {CalcStep::key, Qt::Key_Tab, {}},
    {CalcStep::type, static_cast<int>(IDC_HEIGHT), QStringLiteral("3")}};

std::vector<CalcStep> Followed(std::vector<CalcStep> steps, const std::vector<CalcStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopAreaQuestion,
    testing::Values(
        AreaCase{"EnterThenYes", {},
                 Followed(kSkirtingSizes, {{CalcStep::key, Qt::Key_Return, {}}, {CalcStep::answer, IDYES, kAreaQuestion}}),
                 "Skirting 4.2 6 2 3 25.200000000000003"},
        AreaCase{"OkButtonThenNo", {},
                 Followed(kSkirtingSizes, {{CalcStep::click, IDOK, {}}, {CalcStep::answer, IDNO, kAreaQuestion}}),
                 "Skirting 4.2 0 2 3 0"},
        AreaCase{"EscBackToTheDialogThenCalc", {},
                 Followed(kSkirtingSizes, {{CalcStep::key, Qt::Key_Return, {}}, {CalcStep::escapeQuestion, 0, {}},
                                       {CalcStep::click, IDC_CALC, {}}, {CalcStep::click, IDOK, {}}}),
                 "Skirting 4.2 6 2 3 25.200000000000003"},
        AreaCase{"CalcThenOkAsksNothing", {},
                 Followed(kSkirtingSizes, {{CalcStep::click, IDC_CALC, {}}, {CalcStep::click, IDOK, {}}}),
                 "Skirting 4.2 6 2 3 25.200000000000003"},
        AreaCase{"ChangeWithTheSizesAsTheyWere", {CTestSession::Item(u"Skirting", 4.2, 10, 42, 2, 3)},
                 {{CalcStep::click, IDOK, {}}}, "Skirting 4.2 10 2 3 42"}),
    CCaseName());
