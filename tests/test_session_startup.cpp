// The program's start in whole sessions, with and without a file named on the command line, and
// the commands of its menus, menu bars and accelerators, the About box among them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "afx/CTerminalWindowSystem.h"
#include "afx/CCeDocList.h"
#include "afx/CDialog.h"
#include "afx/CScreen.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

// GoogleTest finds this by argument-dependent lookup, as the case structs below share its
// namespace, and then reports a failing case by its name. Without it the whole struct would be
// printed as raw bytes. The constraint keeps it off types that have no name member.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Quantity, price and amount, where the amount is given and not computed: 3 at 10 makes 30, and
// for the grout 2 at 5 makes 10.
const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 10);

// The program with a document list that cannot be made: its window refuses to be created.
class CNoDocListApp : public CTallivexApp {
public:
    // FALSE lets a message go on to its window; TRUE ends it here with *pResult as the answer. A
    // WM_CREATE answered with -1 makes the creation fail, so the document list is refused while
    // every other window is made as usual.
    BOOL PreSendMessage(CWnd* pWnd, UINT message, WPARAM, LPARAM, LRESULT* pResult) override {
        if (message != WM_CREATE) return FALSE;
        // A view is counted and then let through, since it is no CCeDocList and the next line
        // returns FALSE for it.
        if (dynamic_cast<CTallivexView*>(pWnd)) ++m_nViewsMade;
        if (!dynamic_cast<CCeDocList*>(pWnd)) return FALSE;
        *pResult = -1;
        return TRUE;
    }
    // Counts creations and not open views, so a view made for a file that then fails to open stays
    // in the number.
    int m_nViewsMade = 0;
};

// What the start led to. A newList is a document with an empty path name, a list is one with a
// path; nothing means that neither a document list nor a document was there, or that the check did
// not run.
enum class Shown { docList, list, newList, nothing };

struct StartCase {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;  // written into the documents folder first
    std::vector<std::string> args;                     // names in the documents folder
    std::string message;                               // shown at the start, and answered with Enter
    Shown shown;
    // Compared for list and newList; the docList cases hold a 0 that is not looked at.
    int nItems;
    // Runs the session with CNoDocListApp, and so also turns on the check of how many views were
    // made.
    bool bNoDocList;
};

// The parameterized runs are registered as Session/StartUp, so the plain tests further down can
// use the suite name StartUp without a clash of fixtures.
class StartUp : public testing::TestWithParam<StartCase> {};

TEST_P(StartUp, ShowsTheListTheDocumentListOrANewList) {
    const StartCase& c = GetParam();
    auto app = std::make_unique<CNoDocListApp>();
    // Taken before the app is moved into the session, which owns it from then on. The pointer is
    // read after Run, while the session still lives; it is null when the session makes its own
    // app.
    CNoDocListApp* pApp = c.bNoDocList ? app.get() : nullptr;
    CTestSession s(24, 80, c.bNoDocList ? std::move(app) : nullptr);
    // Made before the files are written, because one case puts a list into it and another names
    // the folder itself as the argument.
    mkdir(s.PathOf("sub").c_str(), 0777);
    for (const auto& [name, bytes] : c.files) CFileBytes::Write(s.PathOf(name), bytes);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(s.PathOf(arg));
    bool messageShown = false;
    Shown shown = Shown::nothing;
    // With -1 as the start value, a step that did not run cannot be mistaken for a count of 0.
    int items = -1, files = -1;
    CString title;
    // Type and Call add steps to a script that Run plays in order, so the variables captured here
    // are filled during Run and checked after it.
    s.Call([&] { messageShown = !c.message.empty() && s.Shows(c.message); });
    // Sent when a message is expected and not otherwise: with no message to close, the Enter would
    // reach the window behind and could open a list there.
    if (!c.message.empty()) s.Type(u"\r");
    s.Call([&] {
        if (CCeDocList* pList = s.DocList()) {
            shown = Shown::docList;
            files = pList->GetFileCount();
        } else if (CTallivexDoc* pDoc = s.Doc()) {
            shown = pDoc->GetPathName().IsEmpty() ? Shown::newList : Shown::list;
            items = pDoc->GetItemCount();
            title = pDoc->GetTitle();
        }
    });
    EXPECT_EQ(s.Run(args), 0);
    EXPECT_EQ(messageShown, !c.message.empty());
    EXPECT_EQ(shown, c.shown);
    if (c.shown == Shown::list || c.shown == Shown::newList) {
        EXPECT_EQ(items, c.nItems);
    }
    if (c.shown == Shown::docList) {
        // Every file written must be listed, those in a folder too: a.tx and sub/b.tx give 2. The
        // cut file still counts as 1 although it cannot be opened, and the folder sub alone gives
        // 0.
        EXPECT_EQ(files, static_cast<int>(c.files.size()));
    }
    if (c.shown == Shown::newList) {
        EXPECT_EQ(title, CString(u"Tallivex"));
    }
    // A new list is started once: one view for the list that failed to open, if any, and its own.
    if (pApp) {
        // For a new list, missing.tx gives 1 + 1 = 2 views and no argument gives 0 + 1 = 1. A file
        // that opens needs just its own view, so 1.
        EXPECT_EQ(pApp->m_nViewsMade, c.shown == Shown::newList ? static_cast<int>(c.args.size()) + 1 : 1);
    }
}

// Goes through a real file in a temporary folder, so the bytes are in the format that WriteList
// writes and a case can hold them or cut them.
Bytes ListBytes(const std::vector<CLineItem>& items) {
    CTempFolder folder;
    CTestSession::WriteList(folder.PathOf("l.tx"), items);
    return CFileBytes::Read(folder.PathOf("l.tx"));
}

// Takes three bytes off the end, which leaves the last item incomplete. The input must have at
// least three bytes, as the unsigned size would wrap around below that.
Bytes Truncated(Bytes bytes) {
    bytes.resize(bytes.size() - 3);
    return bytes;
}

// A file of no bytes opens as a list of 0 items, while a file cut within an item is refused with a
// message; the two cases keep that difference.
INSTANTIATE_TEST_SUITE_P(
    Session, StartUp,
    testing::Values(
        StartCase{"WithoutAnArgumentTheDocumentList", {}, {}, "", Shown::docList, 0, false},
        StartCase{"WithoutAnArgumentEveryListInEveryFolder",
                  {{"a.tx", ListBytes({kTile})}, {"sub/b.tx", ListBytes({})}}, {}, "", Shown::docList, 0, false},
        StartCase{"AFileNamedOpensIt", {{"list.tx", ListBytes({kTile, kGrout})}}, {"list.tx"}, "", Shown::list, 2, false},
        StartCase{"AnEmptyFileIsAnEmptyList", {{"list.tx", {}}}, {"list.tx"}, "", Shown::list, 0, false},
        StartCase{"AMissingFileIsReportedThenTheDocumentList", {}, {"missing.tx"}, "Unable to open", Shown::docList, 0,
                  false},
        StartCase{"ACutFileIsReportedThenTheDocumentList", {{"cut.tx", Truncated(ListBytes({kTile, kGrout}))}},
                  {"cut.tx"}, "the file ends inside a", Shown::docList, 0, false},
        StartCase{"AFolderIsReportedThenTheDocumentList", {}, {"sub"}, "Unable to open", Shown::docList, 0, false},
        // When the document list cannot be shown either, a new list stands in its place.
        StartCase{"AMissingFileWithoutADocumentListStartsANewList", {}, {"missing.tx"}, "Unable to open",
                  Shown::newList, 0, true},
        StartCase{"NoArgumentWithoutADocumentListStartsANewList", {}, {}, "", Shown::newList, 0, true},
        StartCase{"AFileNamedOpensItWithoutADocumentListToo", {{"list.tx", ListBytes({kTile})}}, {"list.tx"}, "",
                  Shown::list, 1, true}),
    CCaseName());

TEST(StartUp, OpensTheListChosenInTheDocumentListWithTheProfileOfTheFile) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("a.tx"), {kTile});
    CTestSession::WriteList(s.PathOf("b.tx"), {kGrout});
    // The first number is the sales tax and the second the profit margin. The tax is taken on the
    // total with the margin in it: 10.00 plus 50 % is 15.00, and 10 % of that is 1.50, which makes
    // 16.50.
    s.WriteProfile(10, 50);
    std::vector<std::string> table;
    s.Type(Down + u"\r").Call([&] { table = s.Table(); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(table, (std::vector<std::string>{"Grout|2.00|5.00|10.00", "TOTAL|||10.00",
                                               "PROFIT MARGIN: 50.00 %|5.00||15.00", "SALES TAX: 10.00 %|1.50||16.50"}));
}

TEST(StartUp, ANewListTakesThePercentagesThatMyProfileSavedInTheListBefore) {
    CTestSession s;
    std::string margin, tax;
    // Alt+P and Enter open My Profile, where 10 goes into the tax field and 50, after the Tab,
    // into the margin. Esc closes the first list and the last Ctrl+N starts the one that is
    // checked.
    s.Type(Ctrl + u"n" + Alt + u"p\r10\t50\r\x1B" + Ctrl + u"n").Call([&] {
        // An empty list has its TOTAL row at 0, so margin and tax are rows 1 and 2; the amounts
        // are zero and the percentages alone show what was taken over.
        margin = s.Table().at(1);
        tax = s.Table().at(2);
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(margin, "PROFIT MARGIN: 50.00 %|0.00||0.00");
    EXPECT_EQ(tax, "SALES TAX: 10.00 %|0.00||0.00");
}

// When input ends, whatever waits for the user ends at once: a question counts as No, and a
// dialog as cancelled. The program quits and its list file is as it was.
struct EndCase {
    const char* name;
    std::u16string keys;
    bool bChanged;  // the list had changes when input ended, and so may be kept in a recovery file
};

class InputEnds : public testing::TestWithParam<EndCase> {};

TEST_P(InputEnds, WithSomethingOpenTheProgramQuitsAndTakesNothing) {
    const EndCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    const Bytes before = CFileBytes::Read(s.PathOf("list.tx"));
    s.Type(c.keys);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(CFileBytes::Read(s.PathOf("list.tx")), before);
    for (const auto& entry : std::filesystem::directory_iterator(s.Folder().Path())) {
        const std::string name = entry.path().filename().string();
        // The list itself is compared above, and names with a leading dot are the program's own
        // notes.
        if (name == "list.tx" || name[0] == '.') continue;
        // Any other file must be a recovery copy, and that just where the list had changes. The
        // name "copy", typed into Save As without Enter, must not turn up as a file. That a copy
        // exists is not demanded here.
        EXPECT_TRUE(c.bChanged && name.find("(recovered ") != std::string::npos) << name;
    }
}

// An item typed without its Enter is no change yet, nor is a delete that was not confirmed. In the
// replace case the last Enter accepts the name that Save As proposes, the list's own file, which
// brings up the question.
INSTANTIATE_TEST_SUITE_P(Session, InputEnds,
                         testing::Values(EndCase{"InTheItemDialog", Insert + u"Grout\t2", false},
                                         EndCase{"InTheDeleteQuestion", Down + Delete, false},
                                         EndCase{"InAMenu", F10 + Right, false},
                                         EndCase{"InTheSaveAsDialog", F10 + u"\rcopy", false},
                                         EndCase{"InTheReplaceQuestion", Insert + u"Grout\r" + F10 + u"\r\r", true},
                                         EndCase{"InTheCloseQuestion", Insert + u"Grout\r\x1B", true},
                                         EndCase{"InTheAboutBox", F10 + u"a", false}),
                         CCaseName());

// What the menus show after the keys, from the document list or from a list.
struct MenuCase {
    const char* name;
    bool bInList;
    std::u16string keys;
    // Each text must appear on the screen, and each in hidden must be absent from it, once the
    // keys are done.
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

class Menus : public testing::TestWithParam<MenuCase> {};

TEST_P(Menus, OpenMoveAndChooseByKey) {
    const MenuCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    std::string screen;
    // Above the command bar, whose key hints name commands too ("Ins Add").
    s.Type(c.keys).Call([&] {
        screen = s.Screen();
        // Cuts off the last row. The search starts before the final line feed and so finds the one
        // that ends the row above: in "a\nb\n" it starts at 2, finds 1, and "a\n" is left.
        screen.erase(screen.rfind('\n', screen.size() - 2) + 1);
    });
    // Many cases leave a menu or a dialog open; the end of input closes it, and the status must
    // still be 0.
    EXPECT_EQ(s.Run(c.bInList ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
    for (const std::string& text : c.shown) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    for (const std::string& text : c.hidden) EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << screen;
}

// One group for each menu, so a case can ask for the commands of the open menu and rule out those
// of the others.
const std::vector<std::string> kTools = {"Save As...", "About Tallivex..."}, kList = {"Add", "Change", "Delete"},
                               kProfile = {"My Profile"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A list has three menus in the order Tools, List, Profile, so a third Right is back at Tools.
// ListLetterD moves Down first, so that Delete has a record to ask about.
INSTANTIATE_TEST_SUITE_P(
    Session, Menus,
    testing::Values(
        // The document list's menu bar has Tools with About alone.
        MenuCase{"DocumentListF10", false, F10, {"About Tallivex..."}, Join({{"Save As..."}, kList, kProfile})},
        MenuCase{"DocumentListAltT", false, Alt + u"t", {"About Tallivex..."}, {"Save As..."}},
        MenuCase{"DocumentListAltLOpensNothing", false, Alt + u"l", {}, Join({{"About Tallivex..."}, kList})},
        MenuCase{"DocumentListRightStaysInTools", false, F10 + Right, {"About Tallivex..."}, kList},
        MenuCase{"DocumentListAbout", false, F10 + u"\r", {"About Tallivex", "Tallivex Version 1.2"}, {}},
        MenuCase{"DocumentListAltNStartsAList", false, Alt + u"n", {"TOTAL", "SALES TAX"}, {}},
        MenuCase{"ListF10OpensTools", true, F10, kTools, Join({kList, kProfile})},
        MenuCase{"ListRightToList", true, F10 + Right, kList, Join({kTools, kProfile})},
        MenuCase{"ListRightRightToProfile", true, F10 + Right + Right, kProfile, Join({kTools, kList})},
        MenuCase{"ListRightWrapsToTools", true, F10 + Right + Right + Right, kTools, kList},
        MenuCase{"ListLeftWrapsToProfile", true, F10 + Left, kProfile, kTools},
        MenuCase{"ListAltL", true, Alt + u"l", kList, kTools},
        MenuCase{"ListAltPInCapitals", true, Alt + u"P", kProfile, kTools},
        MenuCase{"ListF10AgainCloses", true, F10 + F10, {"TOTAL"}, kTools},
        MenuCase{"ListEscClosesTheMenuOnly", true, F10 + u"\x1B", {"TOTAL"}, kTools},
        MenuCase{"ListEnterSavesAs", true, F10 + u"\r", {"Save As", "Folder:"}, {}},
        // Down and Up pass over the separator, and wrap.
        MenuCase{"ListDownIsAbout", true, F10 + Down + u"\r", {"Tallivex Version 1.2"}, {"Folder:"}},
        MenuCase{"ListUpWrapsToAbout", true, F10 + Up + u"\r", {"Tallivex Version 1.2"}, {"Folder:"}},
        MenuCase{"ListDownDownIsSaveAs", true, F10 + Down + Down + u"\r", {"Folder:"}, {"Tallivex Version 1.2"}},
        MenuCase{"ListLetterChooses", true, F10 + u"a", {"Tallivex Version 1.2"}, {}},
        MenuCase{"ListAdd", true, Alt + u"l\r", {"List Maint", "Square Calc"}, {}},
        MenuCase{"ListLetterD", true, Down + Alt + u"ld", {"Are you sure you want to delete this record?"}, {}},
        MenuCase{"ListMyProfile", true, Alt + u"p\r", {"My Profile", "Sales Tax %:", "Profit Margin %:"}, {}}),
    CCaseName());

// Undo, Cut, Copy and Paste have no handler: the screen, the list and its flag stay as they were.
TEST(Accelerators, CtrlZXCVChangeNothing) {
    for (const bool inList : {false, true}) {
        SCOPED_TRACE(inList ? "on the list screen" : "on the document list");
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), {kTile, kGrout});
        std::string before, after;
        std::vector<std::string> items;
        int changed = -1;
        // On the list screen Down puts the selection on an item first, so that Cut and Copy would
        // have something to work on.
        s.Type(inList ? Down : u"").Call([&] { before = s.Screen(); });
        s.Type(Ctrl + u"z" + Ctrl + u"x" + Ctrl + u"c" + Ctrl + u"v").Call([&] {
            after = s.Screen();
            // The document list has no view or document to ask, so there the screen alone is
            // compared.
            if (s.View()) {
                items = CTestSession::Describe({s.Doc()->GetItem(0), s.Doc()->GetItem(1)});
                changed = s.View()->m_bChanged;
            }
        });
        EXPECT_EQ(s.Run(inList ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
        EXPECT_EQ(after, before);
        if (inList) {
            EXPECT_EQ(items, (std::vector<std::string>{"Tile 3 10 0 0 30", "Grout 2 5 0 0 10"}));
            EXPECT_EQ(changed, 0);
        }
    }
}

TEST(Accelerators, CtrlNStartsCtrlOClosesAndCtrlQEnds) {
    CTestSession s;
    bool started = false, closed = false, ranAfterQuit = false;
    s.Type(Ctrl + u"n").Call([&] { started = s.Doc() && s.Doc()->GetPathName().IsEmpty(); });
    s.Type(Ctrl + u"o").Call([&] { closed = !s.Doc() && s.DocList(); });
    // Queued after Ctrl+Q, this step must not run: the program has to end with script still left.
    s.Type(Ctrl + u"q").Call([&] { ranAfterQuit = true; });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(started);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ranAfterQuit);
}

// On the document list nothing can be lost, so q quits there; on the list screen and in the
// document list's filter it does not. Ctrl+C says how to quit instead of doing nothing.
TEST(Accelerators, QQuitsOnlyOnTheDocumentListAndCtrlCSaysHowToQuit) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    bool listStillOpen = false, filtered = false, ranAfterQuit = false;
    std::string onList, onDocList;
    s.Type(u"q").Call([&] { listStillOpen = s.Doc() != nullptr; });
    s.Type(Ctrl + u"c").Call([&] { onList = s.Screen(); });
    s.Type(Ctrl + u"o" + Ctrl + u"c").Call([&] { onDocList = s.Screen(); });
    s.Type(u"/q").Call([&] { filtered = s.DocList() && s.DocList()->GetFileCount() == 0; });
    s.Type(u"\x1B" + std::u16string(u"q")).Call([&] { ranAfterQuit = true; });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(listStillOpen);
    EXPECT_NE(onList.find("Press Ctrl+Q to quit"), std::string::npos) << onList;
    EXPECT_NE(onDocList.find("Press Ctrl+Q to quit"), std::string::npos) << onDocList;
    EXPECT_TRUE(filtered);
    EXPECT_FALSE(ranAfterQuit);
}

// The box's own cells, without the screen around it.
std::vector<std::string> BoxCells(const CTestSession& s, const CRect& r) {
    std::vector<std::string> rows;
    // Bottom is exclusive. Each row is read as Width() cells on from its leftmost one, which
    // relies on the cells of a row lying side by side in memory.
    for (int row = r.top; row < r.bottom; ++row)
        rows.push_back(CScreen::CellText(&s.FrontEnd().GetCell(row, r.left), r.Width()));
    return rows;
}

TEST(AboutBox, IsTheSameCentredBoxFromBothMenuBarsAndClosesEveryWay) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    std::vector<std::vector<std::string>> boxes;
    std::vector<CRect> rects;
    std::vector<bool> closed;
    auto look = [&] {
        CDialog* pBox = CTestSession::ActiveDialog();
        ASSERT_NE(pBox, nullptr);
        rects.push_back(pBox->GetWindowRect());
        boxes.push_back(BoxCells(s, pBox->GetWindowRect()));
    };
    auto gone = [&] { closed.push_back(CTestSession::ActiveDialog() == nullptr); };
    // From the document list, closed with Enter; then from the list, with Esc and with its [ok].
    s.Type(F10 + u"\r").Call(look).Type(u"\r").Call(gone);
    s.Type(Down + u"\r" + F10 + Up + u"\r").Call(look).Type(u"\x1B").Call(gone);
    // The box is centred on the 80 by 24 screen; its [ok] is at the right end of its caption.
    const CRect size = CTerminalWindowSystem::DialogSizeToCells(140, 122);
    s.Type(F10 + u"a").Call(look).Click((24 - size.Height()) / 2, (80 - size.Width()) / 2 + size.Width() - 4).Call(gone);
    std::vector<std::string> items;
    int changed = -1;
    s.Call([&] {
        items = {CTestSession::Describe(s.Doc()->GetItem(0))};
        changed = s.View()->m_bChanged;
    });
    EXPECT_EQ(s.Run(), 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], boxes[0]);
    EXPECT_EQ(boxes[2], boxes[0]);
    const CRect& r = rects[0];
    EXPECT_EQ(r.left, (80 - r.Width()) / 2);
    EXPECT_EQ(r.top, (24 - r.Height()) / 2);
    std::string box;
    for (const std::string& row : boxes[0]) box += row + "\n";
    for (const char* text : {"About Tallivex", "[ok]", "Tallivex Version 1.2", "Estimating tool", "for material lists"})
        EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
    EXPECT_EQ(closed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(items, std::vector<std::string>{"Tile 3 10 0 0 30"});
    EXPECT_EQ(changed, 0);
}

}  // namespace
