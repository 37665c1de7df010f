// The manners of a desktop program in the window: it opens large enough for the table and the
// tool bar and where the user left it, marks a list with unsaved changes in its title, asks nothing after Ctrl+S,
// answers Esc on a question the safe way, keeps the list open on Esc, has dialogs that are
// dialogs, and selects the row the user works on.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QScrollBar>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "afx/CListCtrl.h"
#include "model/CLineItem.h"
#include "res/Resource.h"
#include "tests/desktop/CDesktopSession.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 10);
const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 10";

std::string SettingsFile(const std::string& configHome) {
    return configHome + "/Local AppWizard-Generated Applications/Tallivex.conf";
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every row and every column of the table shows whole, without scrolling.
bool TableShowsEverything() {
    QTableView* pTable = CDesktopSession::Table();
    if (!pTable) return false;
    const int rows = pTable->model()->rowCount(), columns = pTable->model()->columnCount();
    int width = 0;
    for (int c = 0; c < columns; ++c) width += pTable->columnWidth(c);
    const int last = rows - 1;
    return rows > 0 && width <= pTable->viewport()->width() &&
           pTable->rowViewportPosition(last) + pTable->rowHeight(last) <= pTable->viewport()->height();
}

// Where the window stands (its frame's top left corner) and its size.
QRect Place(const QWidget* pWindow) { return QRect(pWindow->pos(), pWindow->size()); }

bool OnTheListScreen() { return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && !CTestSession::ActiveDialog(); }

TEST(DesktopWindowPlace, OpensLargeEnoughForTheTableAndReopensWhereItWasLeft) {
    CTempFolder config;
    bool allShown = false;
    {
        CDesktopSession s(config.Path());
        s.WriteList("list.tx", {kTile, kGrout});
        s.WaitFor("the table", [] { return CDesktopSession::Table() && CDesktopSession::Table()->model()->rowCount() == 5; })
            .Then([&] {
                allShown = TableShowsEverything();
                CDesktopSession::MainWindow()->move(40, 50);
                CDesktopSession::MainWindow()->resize(700, 500);
            })
            .WaitFor("the new place", [] { return Place(CDesktopSession::MainWindow()) == QRect(40, 50, 700, 500); })
            .Quit(false);
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    }
    EXPECT_TRUE(allShown);
    EXPECT_EQ(ReadText(SettingsFile(config.Path())), "[Settings]\nWindow=40 50 700 500 0\n");
    QRect reopened;
    {
        CDesktopSession s(config.Path());
        s.WaitFor("the window", [] { return CDesktopSession::MainWindow() != nullptr; })
            .Then([&] { reopened = Place(CDesktopSession::MainWindow()); })
            .Quit(false);
        EXPECT_EQ(s.Run(), 0);
    }
    EXPECT_EQ(reopened, QRect(40, 50, 700, 500));
}

// A kept place that no screen shows, or a broken one, is not taken: the window opens as at a first start.
TEST(DesktopWindowPlace, APlaceOffEveryScreenOrBrokenIsIgnored) {
    QSize first;
    {
        CDesktopSession s;
        s.WaitFor("the window", [] { return CDesktopSession::MainWindow() != nullptr; })
            .Then([&] { first = CDesktopSession::MainWindow()->size(); })
            .Quit(false);
        EXPECT_EQ(s.Run(), 0);
    }
    for (const char* kept : {"-30000 -30000 700 500 0", "100 100 0 0 0", "a b c d e", "1 2 3"}) {
        CTempFolder config;
        std::filesystem::create_directories(std::filesystem::path(SettingsFile(config.Path())).parent_path());
        std::ofstream(SettingsFile(config.Path())) << "[Settings]\nWindow=" << kept << "\n";
        QSize size;
        CDesktopSession s(config.Path());
        s.WaitFor("the window", [] { return CDesktopSession::MainWindow() != nullptr; })
            .Then([&] { size = CDesktopSession::MainWindow()->size(); })
            .Quit(false);
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(size, first) << kept;
    }
}

// What the shown screen's command bar shows: the labels of the hint buttons that show whole in it,
// how many of its buttons do not (they went to its extension menu), whether that menu's button
// shows, and whether the title bar's [ok] shows.
struct CBarShown {
    bool bBar = false;
    std::vector<std::string> hints;
    int nHidden = 0;
    bool bExtension = false;
    bool bOk = false;
};

CBarShown ShownBar() {
    CBarShown shown;
    QWidget* pWindow = CDesktopSession::MainWindow();
    if (!pWindow) return shown;
    const QToolBar* pBar = nullptr;
    for (const QToolBar* pEach : pWindow->findChildren<QToolBar*>(QStringLiteral("CommandBar")))
        if (pEach->isVisible()) pBar = pEach;
    if (!pBar) return shown;
    shown.bBar = true;
    for (QAction* pAction : pBar->actions()) {
        const auto* pButton = qobject_cast<QToolButton*>(pBar->widgetForAction(pAction));
        if (!pButton) continue;
        if (!pButton->isVisible() || !pBar->rect().contains(pButton->geometry())) ++shown.nHidden;
        else if (pButton->objectName().startsWith(QStringLiteral("HintButton"))) shown.hints.push_back(pButton->text().toStdString());
    }
    const auto* pExtension = pBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    shown.bExtension = pExtension && pExtension->isVisible();
    const auto* pTitle = pWindow->findChild<QToolBar*>(QStringLiteral("TitleBar"));
    QAction* pOk = pTitle ? pTitle->findChild<QAction*>(QStringLiteral("OkButton")) : nullptr;
    const QWidget* pOkButton = pOk ? pTitle->widgetForAction(pOk) : nullptr;
    shown.bOk = pOkButton && pOkButton->isVisible() && pWindow->rect().contains(QRect(pOkButton->mapTo(pWindow, QPoint()), pOkButton->size()));
    return shown;
}

struct FirstSizeCase {
    const char* name;
    bool bList;  // the list screen, else the document list
    std::vector<std::string> hints;
};

class DesktopFirstSize : public testing::TestWithParam<FirstSizeCase> {};

// At its first size the window shows every command of its screen's bar, all but F10's Menu, which
// the menus showing as buttons make needless; no wider than the screen. Made narrow, the bar keeps
// the ones that do not fit in its extension menu.
TEST_P(DesktopFirstSize, ShowsEveryCommandOfTheBar) {
    const FirstSizeCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    CBarShown first, narrow;
    int width = 0, room = 0;
    s.WaitFor("the screen's bar", [&] { return ShownBar().bBar && (c.bList ? s.Doc() != nullptr : s.DocListShown()); })
        .Then([&] {
            first = ShownBar();
            width = CDesktopSession::MainWindow()->width();
            room = CDesktopSession::MainWindow()->screen()->availableGeometry().width();
            CDesktopSession::MainWindow()->resize(420, CDesktopSession::MainWindow()->height());
        })
        .WaitFor("the narrow window", [] { return CDesktopSession::MainWindow()->width() == 420; })
        .Then([&] { narrow = ShownBar(); })
        .Quit(false);
    EXPECT_EQ(c.bList ? s.Run({s.PathOf("list.tx")}) : s.Run(), 0);
    EXPECT_EQ(first.hints, c.hints);
    EXPECT_EQ(first.nHidden, 0);
    EXPECT_FALSE(first.bExtension);
    EXPECT_EQ(first.bOk, c.bList);
    EXPECT_GE(width, 560);
    EXPECT_LE(width, room);
    EXPECT_GT(narrow.nHidden, 0);
    EXPECT_TRUE(narrow.bExtension);
    EXPECT_EQ(narrow.bOk, c.bList);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopFirstSize,
                         testing::Values(FirstSizeCase{"TheListScreen", true, {"Add", "Change", "Delete", "Save", "Help", "Quit"}},
                                         FirstSizeCase{"TheDocumentList", false,
                                                       {"Open", "New", "Rename", "Delete", "Sort", "Filter", "Help", "Quit"}}),
                         CCaseName());

// In a font too large for the screen to hold the table or the bar, the window opens as large as
// the screen's available room and no larger; the bar keeps the rest in its extension menu.
TEST(DesktopFirstSize, InALargeFontIsNoLargerThanTheScreen) {
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 4);
    QApplication::setFont(large);
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    CBarShown first;
    QSize size, room;
    s.WaitFor("the list screen's bar", [&] { return ShownBar().bBar && s.Doc() != nullptr; })
        .Then([&] {
            first = ShownBar();
            size = CDesktopSession::MainWindow()->size();
            room = CDesktopSession::MainWindow()->screen()->availableGeometry().size();
        })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    QApplication::setFont(font);
    EXPECT_EQ(size, room);
    EXPECT_GT(first.nHidden, 0);
    EXPECT_TRUE(first.bExtension);
}

TEST(DesktopTitle, MarksUnsavedChangesAndCtrlSClearsThemSoThatClosingAsksNothing) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    bool markedAtStart = true, markedAfterAdd = false, markedAfterSave = true;
    QString title;
    s.WaitFor("the list", [] { return CDesktopSession::Table() != nullptr; }).Then([&] {
        markedAtStart = CDesktopSession::MainWindow()->isWindowModified();
    });
    s.AddItem(QStringLiteral("Grout"), QStringLiteral("2"), QStringLiteral("5")).Then([&] {
        markedAfterAdd = CDesktopSession::MainWindow()->isWindowModified();
        title = CDesktopSession::MainWindow()->windowTitle();
    });
    s.Key(Qt::Key_S, Qt::ControlModifier)
        .WaitFor("the save", [&s] { return s.Changed() == 0; })
        .Then([&] { markedAfterSave = CDesktopSession::MainWindow()->isWindowModified(); });
    // Closing asks nothing now: the document list comes straight back.
    s.Key(Qt::Key_O, Qt::ControlModifier)
        .WaitFor("the document list", [&s] { return s.DocListShown() && !CDesktopSession::QuestionOnTop(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_FALSE(markedAtStart);
    EXPECT_TRUE(markedAfterAdd);
    EXPECT_EQ(title, QStringLiteral("list[*]"));
    EXPECT_FALSE(markedAfterSave);
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf("list.tx"))),
              (std::vector<std::string>{kTileText, kGroutText}));
}

// The delete question: No has the focus, and Esc, Enter and the window's close button all keep the item.
enum class Answer { escape, enter, closeButton };

class DesktopDeleteQuestion : public testing::TestWithParam<Answer> {};

TEST_P(DesktopDeleteQuestion, KeepsTheItemUnlessYesIsChosen) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile, kGrout});
    int markAtStart = -2;
    QString focused;
    s.WaitFor("the list", [] { return CDesktopSession::Table() != nullptr; }).Then([&] {
        markAtStart = s.View()->GetListCtrl().GetSelectionMark();
    });
    s.Key(Qt::Key_Delete)
        .WaitFor("the delete question", [] { return CDesktopSession::QuestionOnTop() != nullptr; })
        .Then([&] {
            if (QWidget* pFocus = QApplication::focusWidget()) focused = pFocus->objectName();
        });
    switch (GetParam()) {
    case Answer::escape: s.Key(Qt::Key_Escape); break;
    case Answer::enter: s.Key(Qt::Key_Return); break;
    case Answer::closeButton: s.Then([] { CDesktopSession::QuestionOnTop()->close(); }); break;
    }
    std::vector<std::string> items;
    int changed = -1;
    s.WaitFor("the list screen", OnTheListScreen)
        .Then([&] {
            items = s.Items();
            changed = s.Changed();
        })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(markAtStart, 0);  // the first item is selected as the list opens
    EXPECT_EQ(focused, QStringLiteral("Button%1").arg(IDNO));
    EXPECT_EQ(items, (std::vector<std::string>{kTileText, kGroutText}));
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopDeleteQuestion, testing::Values(Answer::escape, Answer::enter, Answer::closeButton),
                         [](const testing::TestParamInfo<Answer>& param) {
                             return std::string(param.param == Answer::escape  ? "Esc"
                                                : param.param == Answer::enter ? "Enter"
                                                                               : "TheWindowsCloseButton");
                         });

TEST(DesktopKeys, EscKeepsTheListOpenAndCtrlShiftSIsSaveAs) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    bool open = false, fileDialog = false;
    s.WaitFor("the list", [] { return CDesktopSession::Table() != nullptr; }).Key(Qt::Key_Escape);
    // Esc has been taken once the next key has.
    s.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier)
        .WaitFor("the file dialog", [] { return CDesktopSession::FileDialogOnTop() != nullptr; })
        .Then([&] {
            open = s.Doc() != nullptr;
            fileDialog = CDesktopSession::FileDialogOnTop()->acceptMode() == QFileDialog::AcceptSave;
        })
        .SaveIn(QStringLiteral("copy"))
        .WaitFor("the list screen", OnTheListScreen)
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(fileDialog);
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf("copy.tx"))), (std::vector<std::string>{kTileText}));
}

TEST(DesktopDialogs, HaveNoMinimiseOrMaximiseButton) {
    CDesktopSession s;
    s.WriteList("list.tx", {kTile});
    std::vector<Qt::WindowFlags> flags;
    auto take = [&flags] { flags.push_back(CDesktopSession::OnTop()->windowFlags()); };
    s.Key(Qt::Key_Insert).WaitFor("the item dialog", [] { return CDesktopSession::DialogOnTop(IDD_LIST_MAINT); }).Then(take);
    s.Key(Qt::Key_Escape).WaitFor("the list screen", OnTheListScreen).Key(Qt::Key_Delete);
    s.WaitFor("the delete question", [] { return CDesktopSession::QuestionOnTop() != nullptr; }).Then(take);
    s.Key(Qt::Key_N).WaitFor("the list screen", OnTheListScreen).Key(Qt::Key_F1);
    s.WaitFor("the key screen", [] { return CDesktopSession::OnTop()->objectName() == QLatin1String("KeyHelp"); }).Then(take);
    s.Key(Qt::Key_Escape).WaitFor("the list screen", OnTheListScreen).Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    s.WaitFor("the file dialog", [] { return CDesktopSession::FileDialogOnTop() != nullptr; }).Then(take).SaveIn(QString());
    s.WaitFor("the list screen", OnTheListScreen).Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    ASSERT_EQ(flags.size(), 4u);
    for (const Qt::WindowFlags f : flags) {
        EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    }
}

// After Add in a long list the new row is selected and in view; the summary rows are bold; a
// number column is as wide as its widest amount.
TEST(DesktopRows, TheNewRowShowsSelectedAndTheAmountsWhole) {
    CDesktopSession s;
    std::vector<CLineItem> items;
    for (int i = 0; i < 40; ++i) items.push_back(kTile);
    s.WriteList("list.tx", items);
    int mark = -1;
    bool inView = false, selectedShown = false, summaryBold = false, itemBold = true, amountsWhole = false;
    s.WaitFor("the list", [] { return CDesktopSession::Table() != nullptr; }).Then([] {
        CDesktopSession::MainWindow()->resize(1000, 420);
    });
    s.AddItem(QStringLiteral("Big"), QStringLiteral("278599123456.78"), QStringLiteral("1000"))
        .WaitFor("the new row", [] { return CDesktopSession::Table()->model()->rowCount() == 44; })
        .Then([&] {
            QTableView* pTable = CDesktopSession::Table();
            const QAbstractItemModel* pModel = pTable->model();
            mark = s.View()->GetListCtrl().GetSelectionMark();
            inView = pTable->viewport()->rect().contains(pTable->visualRect(pModel->index(40, 0)));
            selectedShown = pModel->index(40, 0).data(Qt::BackgroundRole).isValid();
            summaryBold = pModel->index(41, 0).data(Qt::FontRole).value<QFont>().bold();
            itemBold = pModel->index(0, 0).data(Qt::FontRole).isValid();
            amountsWhole = true;
            for (int c = 1; c < 4; ++c)
                for (int r : {40, 41, 43}) {
                    const QString text = pModel->index(r, c).data().toString();
                    const QFont font = pModel->index(r, c).data(Qt::FontRole).isValid()
                                           ? pModel->index(r, c).data(Qt::FontRole).value<QFont>()
                                           : pTable->font();
                    if (QFontMetrics(font).horizontalAdvance(text) > pTable->columnWidth(c)) amountsWhole = false;
                }
        })
        .Quit(true);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(mark, 40);
    EXPECT_TRUE(inView);
    EXPECT_TRUE(selectedShown);
    EXPECT_TRUE(summaryBold);
    EXPECT_FALSE(itemBold);
    EXPECT_TRUE(amountsWhole);
}

// The window made shorter under row 15 of a long list: the row the user is on stays in view.
TEST(DesktopRows, TheChosenRowStaysInViewWhenTheWindowShrinks) {
    CDesktopSession s;
    std::vector<CLineItem> items;
    for (int i = 0; i < 40; ++i) items.push_back(kTile);
    s.WriteList("list.tx", items);
    const auto shown = [] {
        QTableView* pTable = CDesktopSession::Table();
        return pTable->viewport()->rect().contains(pTable->visualRect(pTable->model()->index(15, 0)));
    };
    bool before = false, after = false;
    int tall = 0;
    s.WaitFor("the list", [] { return CDesktopSession::Table() != nullptr; }).Then([] {
        CDesktopSession::MainWindow()->resize(1000, 900);
    });
    s.WaitFor("the tall window", [] { return CDesktopSession::MainWindow()->height() == 900; });
    for (int i = 0; i < 16; ++i) s.Key(Qt::Key_Down);
    s.WaitFor("row 15", [&] { return s.View()->GetListCtrl().GetSelectionMark() == 15; }).Then([&] {
        before = shown();
        tall = CDesktopSession::Table()->viewport()->height();
        CDesktopSession::MainWindow()->resize(1000, 300);
    });
    s.WaitFor("the short table", [&] { return CDesktopSession::Table()->viewport()->height() < tall / 2; })
        .Then([&] { after = shown(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
}

}  // namespace
