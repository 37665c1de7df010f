// Saving in whole sessions: the question when a changed list is closed, Tools > Save As, and the
// framework's own save (Ctrl+S), with the files each leaves in the documents folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "afx/CDialog.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the case types. The constraint limits it to types with a name, and a failed case is then
// reported by that name and not as a dump of its bytes.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kQuestion = "You have made changes to your list.";

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
// The form in which Describe gives an item: the name, the two numbers typed, two values these
// items leave at 0, and the amount, as in 3 × 10 = 30. Files and lists in memory are compared in
// this form.
const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 10", kSandText = "Sand 1 1 0 0 1";
// Insert opens the dialog, Tab moves between its fields and Enter accepts it, so the list screen
// must have the focus when these keys are played.
const std::u16string kAddGrout = Insert + u"Grout\t2\t5\r";
const std::u16string kAddSand = Insert + u"Sand\t1\t1\r";
// Stops with the Save As dialog open, so that a case can go on with a name and its own Enter, or
// with Esc.
const std::u16string kSaveAs = F10 + u"\r";

using Files = std::map<std::string, std::vector<std::string>>;

// The files of a folder, but for the profile and hidden files, and the list each holds.
Files ListFiles(const std::string& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The profile is left out because a case such as MyProfileAlone may write it beside the
        // list. Folders are skipped too, so "sub" and "locked" don't appear in the result. Every
        // other file is read as a list.
        if (entry.is_regular_file() && name[0] != '.' && name != "TallivexProfile.dat")
            files[name] = CTestSession::Describe(CTestSession::ReadList(entry.path().string()));
    }
    return files;
}

// The ways of closing differ in what follows: Ctrl+N leads to a new list, Ctrl+Q ends the program,
// and the other three lead back to the list of documents.
enum class CloseBy { escape, okButton, ctrlO, ctrlN, ctrlQ };

struct CloseCase {
    const char* name;
    std::u16string before;  // played on the opened list.tx, which holds Tile
    CloseBy closeBy;
    bool bAsked;
    // Played after the screen has been searched for the question. It holds the keys for the save
    // dialog as well, and is empty where no question is expected.
    std::u16string answer;
    // All that ListFiles finds after the run, so an unexpected extra file fails the case just as a
    // missing one does.
    Files files;
    // The close is called off: the list stays open with its changes, and the program (Ctrl+Q too)
    // runs on until the list is closed with No.
    bool bCalledOff = false;
};

class ClosePrompt : public testing::TestWithParam<CloseCase> {};

// Type, Click and Call queue the steps of a script, which Run then plays. The lambdas therefore
// look at the program in the middle of the session, and the expectations on what they stored must
// come after Run.
TEST_P(ClosePrompt, IsAskedOnlyForChangesAndSavesOnlyOnYes) {
    const CloseCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    // askedAgain starts as true so that a last step that was not reached fails the check instead
    // of passing it unnoticed.
    bool asked = false, askedAgain = true, listClosed = false, newList = false, stillOpen = false;
    std::vector<std::string> items;
    s.Type(c.before);
    switch (c.closeBy) {
    case CloseBy::escape: s.Type(u"\x1B"); break;
    // The title bar's OK button is hit by its position on the screen, so a change to the layout of
    // that bar has to be followed here.
    case CloseBy::okButton: s.Click(0, 77); break;
    case CloseBy::ctrlO: s.Type(Ctrl + u"o"); break;
    case CloseBy::ctrlN: s.Type(Ctrl + u"n"); break;
    case CloseBy::ctrlQ: s.Type(Ctrl + u"q"); break;
    }
    // Must come before the answer is played, since the answer takes the question off the screen.
    s.Call([&] { asked = s.Shows(kQuestion); });
    s.Type(c.answer).Call([&] {
        // Any open dialog counts, not just the question, so a save dialog or message box left
        // behind is noticed as well.
        askedAgain = s.Shows(kQuestion) || CTestSession::ActiveDialog() != nullptr;
        listClosed = s.DocList() != nullptr && s.Doc() == nullptr;
        // A new list is known by having neither items nor a path. The opened list.tx has both, so
        // the two can't be mistaken for each other.
        newList = s.Doc() != nullptr && s.Doc()->GetItemCount() == 0 && s.Doc()->GetPathName().IsEmpty();
        // Still open means the same file, the changed flag still set and no list of documents on
        // the screen.
        stillOpen = s.Doc() != nullptr && s.Doc()->GetPathName().ToPathBytes() == s.PathOf("list.tx") &&
                    s.View()->m_bChanged == 1 && !s.DocList();
        if (s.Doc()) items = s.Items();
    });
    // Comes after the step that looked at the open list, because it closes it: Esc brings the
    // question once more and n drops the changes. The files compared at the end thus still show
    // that the called-off close saved nothing.
    if (c.bCalledOff) s.Type(u"\x1Bn");
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(asked, c.bAsked);
    if (c.bCalledOff) {
        EXPECT_FALSE(askedAgain);
        EXPECT_TRUE(stillOpen);
        // Grout is still in the list in memory although list.tx holds just Tile, so calling off
        // the close loses no work.
        EXPECT_EQ(items, (std::vector<std::string>{kTileText, kGroutText}));
    } else if (c.closeBy != CloseBy::ctrlQ) {  // the program has ended before the last step
        EXPECT_FALSE(askedAgain);
        // After Ctrl+N a document is open again, the new one, so the list of documents is expected
        // for the other ways of closing but not for this one.
        EXPECT_EQ(listClosed, c.closeBy != CloseBy::ctrlN);
        EXPECT_EQ(newList, c.closeBy == CloseBy::ctrlN);
    }
    EXPECT_EQ(ListFiles(s.Folder().Path()), c.files);
}

// list.tx as the test wrote it, with nothing beside it. It copies kTileText when the constants are
// initialised, in the order of their declaration, and so must stay below it.
const Files kUntouched = {{"list.tx", {kTileText}}};

INSTANTIATE_TEST_SUITE_P(
    Session, ClosePrompt,
    testing::Values(
        CloseCase{"NothingChanged", u"", CloseBy::escape, false, u"", kUntouched},
        CloseCase{"AddCancelled", Insert + u"Grout\x1B", CloseBy::escape, false, u"", kUntouched},
        CloseCase{"DeleteAnsweredNo", Down + Delete + u"n", CloseBy::escape, false, u"", kUntouched},
        // Esc and Enter on the delete question are No: Enter presses its default button, No.
        CloseCase{"DeleteAnsweredEsc", Down + Delete + u"\x1B", CloseBy::escape, false, u"", kUntouched},
        CloseCase{"DeleteAnsweredEnter", Down + Delete + u"\r", CloseBy::escape, false, u"", kUntouched},
        CloseCase{"MyProfileAlone", Alt + u"p\r5\r", CloseBy::escape, false, u"", kUntouched},
        CloseCase{"AddThenNo", kAddGrout, CloseBy::escape, true, u"n", kUntouched},
        CloseCase{"ChangeThenNo", Down + u"\r\r", CloseBy::escape, true, u"n", kUntouched},
        CloseCase{"AddThenYesAndAName", kAddGrout, CloseBy::escape, true, u"ykept\r",
                  {{"list.tx", {kTileText}}, {"kept.tx", {kTileText, kGroutText}}}},
        CloseCase{"AddThenYesOverTheListItself", kAddGrout, CloseBy::escape, true, u"y\ry",
                  {{"list.tx", {kTileText, kGroutText}}}},
        // Yes, then the save dialog cancelled, or Esc on the question: nothing is saved, there is
        // no second question, and the list stays open with its changes, whatever closed it.
        CloseCase{"AddThenYesThenCancel", kAddGrout, CloseBy::escape, true, u"y\x1B", kUntouched, true},
        CloseCase{"OkButtonThenYesThenCancel", kAddGrout, CloseBy::okButton, true, u"y\x1B", kUntouched, true},
        CloseCase{"CtrlOThenYesThenCancel", kAddGrout, CloseBy::ctrlO, true, u"y\x1B", kUntouched, true},
        CloseCase{"CtrlNThenYesThenCancel", kAddGrout, CloseBy::ctrlN, true, u"y\x1B", kUntouched, true},
        CloseCase{"CtrlQThenYesThenCancel", kAddGrout, CloseBy::ctrlQ, true, u"y\x1B", kUntouched, true},
        CloseCase{"YesThenTheReplaceQuestionAnsweredNoThenCancel", kAddGrout, CloseBy::escape, true, u"y\rn\x1B",
                  kUntouched, true},
        CloseCase{"EscOnTheQuestion", kAddGrout, CloseBy::escape, true, u"\x1B", kUntouched, true},
        CloseCase{"EscOnTheQuestionOfCtrlQ", kAddGrout, CloseBy::ctrlQ, true, u"\x1B", kUntouched, true},
        CloseCase{"EscOnTheQuestionOfCtrlN", kAddGrout, CloseBy::ctrlN, true, u"\x1B", kUntouched, true},
        CloseCase{"EnterOnTheQuestionIsYes", kAddGrout, CloseBy::escape, true, u"\rkept\r",
                  {{"list.tx", {kTileText}}, {"kept.tx", {kTileText, kGroutText}}}},
        CloseCase{"SavedAsThenClosed", kAddGrout + kSaveAs + u"copy\r", CloseBy::escape, false, u"",
                  {{"list.tx", {kTileText}}, {"copy.tx", {kTileText, kGroutText}}}},
        CloseCase{"SavedAsThenChangedAgain", kAddGrout + kSaveAs + u"copy\r" + kAddSand, CloseBy::escape, true, u"n",
                  {{"list.tx", {kTileText}}, {"copy.tx", {kTileText, kGroutText}}}},
        // The framework's save writes the list to its own file: nothing is left unsaved.
        CloseCase{"SavedWithCtrlS", kAddGrout + Ctrl + u"s", CloseBy::escape, false, u"",
                  {{"list.tx", {kTileText, kGroutText}}}},
        CloseCase{"SavedWithCtrlSThenChangedAgain", kAddGrout + Ctrl + u"s" + kAddSand, CloseBy::escape, true, u"n",
                  {{"list.tx", {kTileText, kGroutText}}}},
        CloseCase{"ClosedByTheTitleBarsOkButton", kAddGrout, CloseBy::okButton, true, u"n", kUntouched},
        CloseCase{"ClosedWithCtrlO", kAddGrout, CloseBy::ctrlO, true, u"n", kUntouched},
        CloseCase{"ClosedWithCtrlNForANewList", kAddGrout, CloseBy::ctrlN, true, u"n", kUntouched},
        CloseCase{"QuitWithCtrlQAndSaved", kAddGrout, CloseBy::ctrlQ, true, u"ykept\r",
                  {{"list.tx", {kTileText}}, {"kept.tx", {kTileText, kGroutText}}}}),
    CCaseName());

// The Save As dialog: what the typed name becomes, and an existing file replaced only on Yes.
struct SaveAsCase {
    const char* name;
    std::u16string typed;  // in the dialog, whose name field holds the list's title
    // Also decides the changed flag expected afterwards: 0 after a save, 1 where the dialog was
    // cancelled and Grout is still unsaved.
    bool bSaved;
    // Files in the subfolder are listed under "sub/", as in "sub/copy.tx".
    Files files;
};

class SaveAs : public testing::TestWithParam<SaveAsCase> {};

TEST_P(SaveAs, WritesACopyWhereTheNameSaysAndKeepsTheListsOwnFile) {
    const SaveAsCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    mkdir(s.PathOf("sub").c_str(), 0777);
    CString path, title;
    // A value the flag is not expected to have, so the check fails if the step below does not run.
    int changed = -1;
    Files files;
    // The files are read while the list is still open, so they show what Save As itself wrote,
    // before the session comes to its end.
    s.Type(kAddGrout + kSaveAs + c.typed).Call([&] {
        path = s.Doc()->GetPathName();
        title = s.Doc()->GetTitle();
        changed = s.View()->m_bChanged;
        files = ListFiles(s.Folder().Path());
        // ListFiles does not go into folders, so the subfolder is listed by itself and its names
        // get the prefix here.
        for (const auto& [name, items] : ListFiles(s.PathOf("sub"))) files["sub/" + name] = items;
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(path, s.Folder().CPathOf("list.tx"));
    EXPECT_EQ(title, CString(u"list"));
    // A save under another name clears the flag too, although list.tx then still lacks Grout. This
    // is why SavedAsThenClosed is not asked anything.
    EXPECT_EQ(changed, c.bSaved ? 0 : 1);
    EXPECT_EQ(files, c.files);
}

// The list with its addition: a new item goes below those already there.
const std::vector<std::string> kBoth = {kTileText, kGroutText};

// In the All Files cases two Tabs lead from the name to the filter, Space changes it, and two
// Shift+Tabs lead back to the name, where Enter accepts. So "copy.dat" stays as typed there, while
// under the list files' filter it becomes "copy.dat.tx". In "sub\rcopy\r" the first Enter opens
// the folder, since the name is that of a folder, and the second one saves in it.
INSTANTIATE_TEST_SUITE_P(
    Session, SaveAs,
    testing::Values(SaveAsCase{"Cancelled", u"copy\x1B", false, kUntouched},
                    SaveAsCase{"ANewName", u"copy\r", true, {{"list.tx", {kTileText}}, {"copy.tx", kBoth}}},
                    SaveAsCase{"ANameWithSpacesAround", u"  copy  \r", true, {{"list.tx", {kTileText}}, {"copy.tx", kBoth}}},
                    // With the list files' filter chosen a name gets ".tx" unless it ends in it, in
                    // any case; with All Files chosen only a name without a point gets it.
                    SaveAsCase{"ANameWithAnotherExtension", u"copy.dat\r", true,
                               {{"list.tx", {kTileText}}, {"copy.dat.tx", kBoth}}},
                    SaveAsCase{"ANameWithAPointInIt", u"Smith v2.1\r", true,
                               {{"list.tx", {kTileText}}, {"Smith v2.1.tx", kBoth}}},
                    SaveAsCase{"ANameEndingInTxInCapitals", u"Kitchen.TX\r", true,
                               {{"list.tx", {kTileText}}, {"Kitchen.TX", kBoth}}},
                    SaveAsCase{"ANameWithItsOwnExtensionAndAllFilesChosen", u"copy.dat\t\t " + Shift + u"\t" + Shift + u"\t\r",
                               true, {{"list.tx", {kTileText}}, {"copy.dat", kBoth}}},
                    SaveAsCase{"ANameWithoutAPointAndAllFilesChosen", u"copy\t\t " + Shift + u"\t" + Shift + u"\t\r",
                               true, {{"list.tx", {kTileText}}, {"copy.tx", kBoth}}},
                    SaveAsCase{"IntoASubfolderByName", u"sub/copy\r", true,
                               {{"list.tx", {kTileText}}, {"sub/copy.tx", kBoth}}},
                    SaveAsCase{"IntoASubfolderByOpeningIt", u"sub\rcopy\r", true,
                               {{"list.tx", {kTileText}}, {"sub/copy.tx", kBoth}}},
                    SaveAsCase{"OverTheListAnsweredNo", u"\rn\x1B", false, kUntouched},
                    SaveAsCase{"OverTheListAnsweredYes", u"\ry", true, {{"list.tx", kBoth}}}),
    CCaseName());

// The list lies in a subfolder, so that its own folder can be told from the documents folder,
// which would otherwise give the same result.
TEST(SaveAs, StartsWithTheListsTitleInTheListsOwnFolder) {
    CTestSession s;
    mkdir(s.PathOf("sub").c_str(), 0777);
    CTestSession::WriteList(s.PathOf("sub/list.tx"), {kTile});
    bool named = false, inFolder = false;
    s.Type(kSaveAs).Call([&] {
        // The space after the name matters: with "list.tx" in the field the text would not be
        // found, so this also shows that the title comes without its extension.
        named = s.Shows("Name: list ");
        inFolder = s.Shows("Folder: " + s.PathOf("sub") + " ");
    });
    EXPECT_EQ(s.Run({s.PathOf("sub/list.tx")}), 0);
    EXPECT_TRUE(named);
    EXPECT_TRUE(inFolder);
}

// A list named on the command line by a relative path is the file in the current folder, and its
// Save As starts there.
TEST(SaveAs, OfAListNamedByARelativePathStartsBesideIt) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    const std::string before = std::filesystem::current_path().string();
    // The current folder belongs to the whole process. It must be changed before Run, which opens
    // the relative name, and set back afterwards for the tests that follow.
    std::filesystem::current_path(s.Folder().Path());
    CString path;
    bool inFolder = false;
    s.Type(kSaveAs).Call([&] {
        path = s.Doc()->GetPathName();
        inFolder = s.Shows("Folder: " + s.Folder().Path() + " ");
    });
    // The result is kept and checked later, so that the old folder is restored first.
    const int code = s.Run({"list.tx"});
    std::filesystem::current_path(before);
    EXPECT_EQ(code, 0);
    // The document holds the full path although it was opened as plain "list.tx".
    EXPECT_EQ(path, s.Folder().CPathOf("list.tx"));
    EXPECT_TRUE(inFolder);
}

// Ctrl+S on a list that has no file yet asks for a name; the list then has that file and title,
// and nothing unsaved.
TEST(FrameworkSave, OfANewListAsksForANameAndTakesIt) {
    CTestSession s;
    CString path, title;
    bool asked = false, askedAgain = true, titleShown = false;
    int changed = -1;
    s.Type(Ctrl + u"n" + kAddGrout + Ctrl + u"s").Call([&] { asked = s.Shows("Save As"); });
    s.Type(u"mine\r").Call([&] {
        path = s.Doc()->GetPathName();
        title = s.Doc()->GetTitle();
        titleShown = s.FrontEnd().GetLine(0).rfind(" mine ", 0) == 0;
        changed = s.View()->m_bChanged;
    });
    s.Type(kAddSand + Ctrl + u"s").Call([&] { askedAgain = CTestSession::ActiveDialog() != nullptr; });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(path, s.Folder().CPathOf("mine.tx"));
    EXPECT_EQ(title, CString(u"mine"));
    EXPECT_TRUE(titleShown);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(askedAgain);
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf("mine.tx"))),
              (std::vector<std::string>{kGroutText, kSandText}));
}

// Cancelling must leave the list as new as it was: no path, the default title and no file in the
// folder.
TEST(FrameworkSave, OfANewListCancelledLeavesItWithoutAFile) {
    CTestSession s;
    CString path, title;
    s.Type(Ctrl + u"n" + Ctrl + u"s\x1B").Call([&] {
        path = s.Doc()->GetPathName();
        title = s.Doc()->GetTitle();
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(title, CString(u"Tallivex"));
    EXPECT_TRUE(ListFiles(s.Folder().Path()).empty());
}

// Run as an ordinary user, for whom a folder without write permission really cannot be written.
// The Save As of the close question's Yes fails the same way, and the list then stays open.
TEST(SaveAs, ToAFolderThatCannotBeWrittenSaysSoAndTheCloseQuestionStillComes) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    const std::string locked = s.PathOf("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0777), 0);
    // Ownership is handed over while the test still has the rights to do so. The child process
    // then runs as this user and needs to read the list and work in the folder.
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.Folder().Path()));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.PathOf("list.tx")));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(locked));
    // Removes write permission for the owner as well, so the save fails even though the folder
    // belongs to the user.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    const std::u16string target = CString::FromPathBytes(locked + "/copy").Str();
    // Rights given up can't be taken back, so this happens in a child process. What the lambda
    // stores stays in that process as well, so the expectations are checked inside it and reported
    // through the exit code: 100 if the rights could not be dropped, 1 if the session failed, 2 if
    // an expectation did, 0 otherwise.
    const CChildProcess::Result result = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 100;
        bool failed = false, stillChanged = false, asked = false, failedAgain = false, stillOpen = false;
        bool closed = false;
        s.Type(kAddGrout + kSaveAs + target + u"\r").Call([&] { failed = s.Shows("Unable to save Tallivex file!"); });
        // Enter dismisses the message. The failed save must leave the flag set, or the Esc that
        // follows would close the list without a question.
        s.Type(u"\r").Call([&] { stillChanged = s.View()->m_bChanged == 1 && !CTestSession::ActiveDialog(); });
        s.Type(u"\x1B").Call([&] { asked = s.Shows(kQuestion); });
        s.Type(u"y" + target + u"\r").Call([&] { failedAgain = s.Shows("Unable to save Tallivex file!"); });
        s.Type(u"\r").Call([&] {
            // Yes was answered but nothing could be saved, so the close is called off with both
            // items, Tile and Grout, still in the list.
            stillOpen = s.Doc() && s.View()->m_bChanged == 1 && s.Doc()->GetItemCount() == 2 && !s.DocList() &&
                        !CTestSession::ActiveDialog();
        });
        s.Type(u"\x1Bn").Call([&] { closed = s.DocList() && !CTestSession::ActiveDialog(); });
        if (s.Run({s.PathOf("list.tx")}) != 0) return 1;
        EXPECT_TRUE(failed);
        EXPECT_TRUE(stillChanged);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(failedAgain);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(closed);
        return testing::Test::HasFailure() ? 2 : 0;
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    EXPECT_EQ(CTempFolder::Listing(locked), "");
    // The folder "locked" is skipped by ListFiles, so the result is the same as if it were not
    // there, and list.tx still holds Tile alone.
    EXPECT_EQ(ListFiles(s.Folder().Path()), kUntouched);
}

// My Profile in a documents folder that cannot be written: the user is told, and the list is
// costed with the new percentages all the same.
TEST(MyProfile, ThatCannotBeSavedIsReportedAndStillApplied) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.Folder().Path()));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.PathOf("list.tx")));
    // Here the documents folder itself is closed to writing, so the profile can't be created in
    // it, while the list can still be read.
    ASSERT_EQ(chmod(s.Folder().Path().c_str(), 0555), 0);
    const CChildProcess::Result result = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 100;
        bool told = false;
        std::vector<std::string> table;
        int changed = -1;
        // The first field is the sales tax and the second the profit margin, as the table checked
        // below shows.
        s.Type(Alt + u"p\r10\t50\r").Call([&] { told = s.Shows("Unable to save profile!"); });
        s.Type(u"\r").Call([&] {
            table = s.Table();
            changed = s.View()->m_bChanged;
        });
        if (s.Run({s.PathOf("list.tx")}) != 0) return 1;
        EXPECT_TRUE(told);
        // The margin is taken on the total, 50 % of 30.00 = 15.00, which gives 45.00. The tax is
        // then taken on that sum and not on the 30.00: 10 % of 45.00 = 4.50, which gives 49.50.
        EXPECT_EQ(table, (std::vector<std::string>{"Tile|3.00|10.00|30.00", "TOTAL|||30.00",
                                                   "PROFIT MARGIN: 50.00 %|15.00||45.00",
                                                   "SALES TAX: 10.00 %|4.50||49.50"}));
        // New percentages alter the costing but not the items, so the list doesn't count as
        // changed.
        EXPECT_EQ(changed, 0);
        return testing::Test::HasFailure() ? 2 : 0;
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    // ListFiles would leave out a profile, so the plain listing is used to show that none was
    // written.
    EXPECT_EQ(CTempFolder::Listing(s.Folder().Path()), "list.tx");
}

}  // namespace
