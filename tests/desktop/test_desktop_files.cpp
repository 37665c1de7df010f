// The list's files in the desktop window: Tools > Save As, the close prompt from Ctrl+O and the title
// bar's [ok], the start with and without a file, and the recovery copy when input ends. Each saved
// file is held to the bytes the model classes write for the same list, as the terminal saves it.
#include <signal.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CQtWindowSystem.h"
#include "model/CLineItem.h"
#include "model/CTallivexDoc.h"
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

const QString kClosePrompt =
    QStringLiteral("You have made changes to your list. Would you like to save your data now?");

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kGrout = CTestSession::Item(u"Grout", 2, 5, 10);
const std::vector<CLineItem> kBefore = {kTile}, kAfter = {kTile, kGrout};

using Files = std::map<std::string, std::string>;  // name: the bytes in hex

// The files of the documents folder but for the profile and hidden ones.
Files ListFiles(const CDesktopSession& s) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(s.Folder().Path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name[0] != '.' && name != "TallivexProfile.dat")
            files[name] = CFileBytes::ToHex(CFileBytes::Read(entry.path().string()));
    }
    return files;
}

std::string Hex(const CDesktopSession& s, const std::vector<CLineItem>& items) {
    return CFileBytes::ToHex(s.ListBytes(items));
}

CDesktopSession& AddGrout(CDesktopSession& s) {
    return s.AddItem(QStringLiteral("Grout"), QStringLiteral("2"), QStringLiteral("5"));
}

CDesktopSession& WaitForTheSaveDialog(CDesktopSession& s) {
    return s.WaitFor("the desktop's file dialog", [] {
        QLineEdit* pName = CDesktopSession::FileNameField();
        return pName && pName->isVisible();
    });
}

// Save As on a list that has a change, the name typed over the list's own or left as it stands.
struct SaveAsCase {
    const char* name;
    QString typed;
    bool bSave;                        // Save, else Cancel
    int nReplaceAnswer;                // the answer to the question whether to replace the file, if it is asked
    std::vector<std::string> savedAs;  // besides list.tx, which holds the list as it was unless replaced
    bool bReplaced;
    int nChanged;
};

class DesktopSaveAs : public testing::TestWithParam<SaveAsCase> {};

TEST_P(DesktopSaveAs, WritesTheListsBytesWhereTheNameSays) {
    const SaveAsCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", kBefore);
    std::string shownName, folder, message;
    QStringList filters;
    bool selected = false;
    int changed = -1;
    AddGrout(s).ClickCommandButton(0).ClickMenuItem(QStringLiteral("Save As"));
    WaitForTheSaveDialog(s).Then([&] {
        QFileDialog* pDialog = CDesktopSession::FileDialogOnTop();
        QLineEdit* pName = CDesktopSession::FileNameField();
        shownName = pName->text().toStdString();
        selected = pName->selectedText() == pName->text();
        folder = pDialog->directory().absolutePath().toStdString();
        filters = pDialog->nameFilters();
    });
    if (c.bSave) s.SaveIn(c.typed.isEmpty() ? QStringLiteral("list") : c.typed);
    else s.SaveIn(QString());
    if (c.nReplaceAnswer)
        s.Answer(c.nReplaceAnswer, QStringLiteral("list.tx already exists. Do you want to replace it?"));
    // No keeps the dialog open, with the name to change.
    if (c.nReplaceAnswer == IDNO) s.SaveIn(QString());
    // Once the window layer has taken what the desktop's dialog gave back.
    s.WaitFor("the list screen", [] {
         return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && !CTestSession::ActiveDialog();
     })
        .Then([&] {
            changed = s.Changed();
            if (auto* pMessage = CDesktopSession::MainWindow()->findChild<QLabel*>(QStringLiteral("BarMessage")))
                message = pMessage->text().toStdString();
        })
        .Quit(c.nChanged != 0);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    // The desktop's dialog, in the list's folder, with its name proposed and selected, and the filters.
    EXPECT_EQ(shownName, "list");
    EXPECT_TRUE(selected);
    EXPECT_EQ(folder, std::filesystem::canonical(s.Folder().Path()).string());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Tallivex Files (*.tx)"), QStringLiteral("All Files (*)")}));
    if (!c.savedAs.empty()) {
        EXPECT_NE(message.find("A copy was saved as " + c.savedAs.front()), std::string::npos) << message;
    }
    EXPECT_EQ(changed, c.nChanged);
    Files expected = {{"list.tx", Hex(s, c.bReplaced ? kAfter : kBefore)}};
    for (const std::string& name : c.savedAs) expected[name] = Hex(s, kAfter);
    EXPECT_EQ(ListFiles(s), expected);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopSaveAs,
                         testing::Values(SaveAsCase{"Cancelled", "copy", false, 0, {}, false, 1},
                                         SaveAsCase{"ANewName", "copy", true, 0, {"copy.tx"}, false, 0},
                                         SaveAsCase{"OverTheListAnsweredYes", "", true, IDYES, {}, true, 0},
                                         SaveAsCase{"OverTheListAnsweredNo", "", true, IDNO, {}, false, 1}),
                         CCaseName());

// Closing the list from the keyboard or the title bar: the question comes only for a change, and
// its answers close the list, save it under a name first, or call the close off.
enum class CloseBy { ctrlO, okButton };

struct CloseCase {
    const char* name;
    bool bChange;
    CloseBy closeBy;
    int nAnswer;       // the button clicked on the question; IDCANCEL: Esc pressed on it
    QString saveName;  // after Yes: the name saved under, else the save dialog is cancelled
    bool bStaysOpen;
    std::vector<std::string> savedAs;
};

class DesktopClosePrompt : public testing::TestWithParam<CloseCase> {};

TEST_P(DesktopClosePrompt, AsksForAChangeAndDoesWhatTheAnswerSays) {
    const CloseCase& c = GetParam();
    CDesktopSession s;
    s.WriteList("list.tx", kBefore);
    if (c.bChange) AddGrout(s);
    if (c.closeBy == CloseBy::ctrlO)
        s.Key(Qt::Key_O, Qt::ControlModifier);
    else
        s.ClickOk();
    if (c.nAnswer == IDCANCEL) {
        s.WaitFor("the close prompt", [] { return CDesktopSession::QuestionOnTop(); }).Key(Qt::Key_Escape);
    } else if (c.nAnswer) {
        s.Answer(c.nAnswer, kClosePrompt);
    }
    if (c.nAnswer == IDYES) s.SaveIn(c.saveName);
    bool open = false, docList = true;
    int changed = -1;
    if (c.bStaysOpen) {
        s.WaitFor("the list screen", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
            .Then([&] {
                open = s.Doc() != nullptr;
                docList = s.DocListShown();
                changed = s.Changed();
            })
            .Quit(true);
    } else {
        s.WaitFor("the document list", [&s] {
             return s.DocListShown() && !s.Doc() && CDesktopSession::OnTop() == CDesktopSession::MainWindow();
         }).Quit(false);
    }
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    if (c.bStaysOpen) {
        EXPECT_TRUE(open);
        EXPECT_FALSE(docList);
        EXPECT_EQ(changed, 1);
    }
    Files expected = {{"list.tx", Hex(s, kBefore)}};
    for (const std::string& name : c.savedAs) expected[name] = Hex(s, kAfter);
    EXPECT_EQ(ListFiles(s), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopClosePrompt,
    testing::Values(CloseCase{"NothingChanged", false, CloseBy::ctrlO, 0, "", false, {}},
                    CloseCase{"NothingChangedByTheOkButton", false, CloseBy::okButton, 0, "", false, {}},
                    CloseCase{"CtrlOThenNo", true, CloseBy::ctrlO, IDNO, "", false, {}},
                    CloseCase{"OkButtonThenNo", true, CloseBy::okButton, IDNO, "", false, {}},
                    CloseCase{"CtrlOThenYesAndAName", true, CloseBy::ctrlO, IDYES, "kept", false, {"kept.tx"}},
                    CloseCase{"OkButtonThenYesAndAName", true, CloseBy::okButton, IDYES, "kept", false, {"kept.tx"}},
                    CloseCase{"CtrlOThenYesThenCancel", true, CloseBy::ctrlO, IDYES, "", true, {}},
                    CloseCase{"EscOnTheQuestion", true, CloseBy::ctrlO, IDCANCEL, "", true, {}},
                    CloseCase{"OkButtonThenEscOnTheQuestion", true, CloseBy::okButton, IDCANCEL, "", true, {}}),
    CCaseName());

// The main window's own close button quits as Ctrl+Q does: the close prompt first, and No ends the program.
TEST(DesktopWindowClose, AsksForTheChangedListAndNoQuits) {
    CDesktopSession s;
    s.WriteList("list.tx", kBefore);
    AddGrout(s).Then([] { CDesktopSession::MainWindow()->close(); }).Answer(IDNO, kClosePrompt);
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(ListFiles(s), (Files{{"list.tx", Hex(s, kBefore)}}));
}

// What the window shows first: the list named, or the document list; a file that cannot be read
// is reported in a box first.
struct StartCase {
    const char* name;
    std::vector<CLineItem> written;  // into list.tx, when given
    std::string arg;
    std::string report;  // the start of the box's text, when one comes
    bool bDocList;
    std::vector<std::string> rows;
};

class DesktopStartUp : public testing::TestWithParam<StartCase> {};

TEST_P(DesktopStartUp, ShowsTheListOrTheDocumentList) {
    const StartCase& c = GetParam();
    CDesktopSession s;
    if (!c.written.empty()) s.WriteList("list.tx", c.written);
    std::string report;
    if (!c.report.empty()) {
        s.WaitFor(
             "the box",
             [] { return CDesktopSession::DialogOnTop(0) && CDesktopSession::FindOnTop(QStringLiteral("Button1")); })
            .Then([&] { report = CDesktopSession::Texts(CDesktopSession::OnTop()); })
            .ClickButton(IDOK);
    }
    bool docList = false, docOpen = false;
    std::vector<std::string> rows;
    s.WaitFor(
         "the first screen",
         [&s] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && (s.Doc() || s.DocListShown()); })
        .Then([&] {
            docList = s.DocListShown();
            docOpen = s.Doc() != nullptr;
            rows = CDesktopSession::Rows();
        })
        .Quit(false);
    EXPECT_EQ(s.Run(c.arg.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.PathOf(c.arg)}), 0);
    EXPECT_EQ(report.substr(0, c.report.size()), c.report);
    EXPECT_EQ(docList, c.bDocList);
    EXPECT_EQ(docOpen, !c.bDocList);
    if (!c.bDocList) {
        EXPECT_EQ(rows, c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopStartUp,
    testing::Values(StartCase{"AFileNamedOpensIt",
                              {kTile, kGrout},
                              "list.tx",
                              "",
                              false,
                              {"Tile|3.00|10.00|30.00", "Grout|2.00|5.00|10.00", "TOTAL|||40.00",
                               "PROFIT MARGIN: 0.00 %|0.00||40.00", "SALES TAX: 0.00 %|0.00||40.00"}},
                    StartCase{"WithoutAFileTheDocumentList", {}, "", "", true, {}},
                    StartCase{
                        "AMissingFileIsReportedThenTheDocumentList", {}, "missing.tx", "Unable to open", true, {}}),
    CCaseName());

// Delete in the document list moves the list to the desktop's trash (Qt's), bytes and all, and
// says so; also where the data folder that holds the trash does not exist yet (a new account).
TEST(DesktopDocumentList, DeleteMovesTheListToTheTrash) {
    for (const char* data : {"", "/new/share"}) {
        SCOPED_TRACE(data);
        const CTempFolder root;
        const std::string trash = root.Path() + data + "/Trash";
        CDesktopSession s;
        const CScopedEnv dataHome("XDG_DATA_HOME", (root.Path() + data).c_str());
        s.WriteList("beta.tx", {kTile, kGrout});
        const Bytes beta = CFileBytes::Read(s.PathOf("beta.tx"));
        std::string message;
        s.WaitFor("the document list",
                  [&s] { return s.DocListShown() && CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
            .Key(Qt::Key_Delete)
            .Answer(IDYES, QStringLiteral("Move beta.tx to the trash?"))
            .WaitFor("the list gone", [&s] { return !std::filesystem::exists(s.PathOf("beta.tx")); })
            .Then([&] { message = s.Template()->m_pDocList->GetCommandBar()->GetMessageText().ToUtf8(); })
            .Quit(false);
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(message, "Moved beta.tx to the trash");
        EXPECT_EQ(CFileBytes::Read(trash + "/files/beta.tx"), beta);
        EXPECT_TRUE(std::filesystem::exists(trash + "/info/beta.tx.trashinfo"));
    }
}

// Input ends with a changed list on the screen (a signal, the end of the desktop session): one
// recovery copy holds the list, and the list's own file stays as it was.
struct EndCase {
    const char* name;
    std::function<void(CDesktopSession&)> end;
};

class DesktopInputEnds : public testing::TestWithParam<EndCase> {};

TEST_P(DesktopInputEnds, KeepsTheChangedListInARecoveryCopy) {
    CDesktopSession s;
    s.WriteList("list.tx", kBefore);
    AddGrout(s).Then([&] { GetParam().end(s); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    const Files files = ListFiles(s);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("list.tx"), Hex(s, kBefore));
    const auto copy =
        std::find_if(files.begin(), files.end(), [](const auto& file) { return file.first != "list.tx"; });
    EXPECT_NE(copy->first.find("(recovered "), std::string::npos) << copy->first;
    EXPECT_EQ(copy->second, Hex(s, kAfter));
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopInputEnds,
                         testing::Values(EndCase{"EndOfInput", [](CDesktopSession& s) { s.System().EndInput(); }},
                                         EndCase{"Sigterm", [](CDesktopSession&) { kill(getpid(), SIGTERM); }}),
                         CCaseName());

}  // namespace
