// The real program in tmux: a quit whose Save As is cancelled keeps the program and the list, and
// two programs on one list no longer lose each other's items without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "afx/CFileIdentity.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

// Each test gets its own temporary folder with docs/list.tx holding a single item, Tile, and
// drives the real program in tmux panes by sending keys. The program runs on its own time, so a
// key that depends on an earlier one is sent only after a wait for the screen or the file to show
// its effect.
class CloseAndReplaceInATerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
        CTestSession::WriteList(List(), {CTestSession::Item(u"Tile", 3, 10, 30)});
    }
    // The list's path on the command line opens it at once, and --documents points the program at
    // the test's folder, which is where a bare name typed in Save As ends up.
    void Start(CTmuxSession& session) const {
        session.Start({TALLIVEX_BINARY, "--documents", m_strDocs, List()});
    }
    // A failed ASSERT here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    static void Expect(const CTmuxSession& session, const std::string& text) {
        ASSERT_TRUE(session.WaitForText(text)) << "waiting for \"" << text << "\" on\n" << session.Screen();
    }
    static void ExpectGone(const CTmuxSession& session, const std::string& text) {
        ASSERT_TRUE(session.WaitUntilGone(text)) << "waiting for \"" << text << "\" to go from\n" << session.Screen();
    }
    // IC is tmux's name for the Insert key. Price 2 and quantity 5 give a total of 10, so an added
    // Grout is later read back as "Grout 2 5 0 0 10".
    static void Add(const CTmuxSession& session, const std::string& name) {
        session.SendKeys("IC");
        ASSERT_NO_FATAL_FAILURE(Expect(session, "List Maint"));
        session.Type(name);
        session.SendKeys("Tab");
        session.Type("2");
        session.SendKeys("Tab");
        session.Type("5");
        session.SendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(Expect(session, name));
    }
    std::string List() const { return m_strDocs + "/list.tx"; }
    static std::vector<std::string> Items(const std::string& path) {
        return CTestSession::Describe(CTestSession::ReadList(path));
    }
    // Polls until the file's identity differs from the one given. Take that identity before
    // sending the save key: taken after a finished save, it would already match and the wait would
    // run out.
    static bool WaitForNewFile(const std::string& path, const CFileIdentity& before) {
        return CTmuxSession::WaitFor([&] { return !(CFileIdentity::Of(CString::FromPathBytes(path)) == before); });
    }

    // Must stay declared above m_strDocs, whose initializer calls it; members are initialized in
    // declaration order.
    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
};

// Before, Ctrl+Q, Yes and Esc in Save As quit with status 0 and the change was gone.
TEST_F(CloseAndReplaceInATerminal, AQuitWhoseSaveAsIsCancelledKeepsTheProgramAndTheList) {
    CTmuxSession session(m_folder.PathOf("one"));
    Start(session);
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Tile"));
    ASSERT_NO_FATAL_FAILURE(Add(session, "Grout"));
    session.SendKeys("C-q");
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Would you like to save"));
    session.SendKeys("y");
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Folder:"));
    session.SendKeys("Escape");
    // Without this wait the next Ctrl+Q could reach the Save As box while it is still open.
    ASSERT_NO_FATAL_FAILURE(ExpectGone(session, "Folder:"));
    // Esc on the question itself backs out too.
    session.SendKeys("C-q");
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Would you like to save"));
    session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone(session, "Would you like to save"));
    EXPECT_NE(session.Screen().find("Grout"), std::string::npos) << session.Screen();
    session.SendKeys("C-q");
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Would you like to save"));
    session.SendKeys("y");
    ASSERT_NO_FATAL_FAILURE(Expect(session, "Folder:"));
    session.Type("kept");
    session.SendKeys("Enter");
    ASSERT_TRUE(session.WaitExit()) << session.Screen();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.SettingsBefore(), session.SettingsAfter());
    EXPECT_EQ(Items(m_strDocs + "/kept.tx"), (std::vector<std::string>{"Tile 3 10 0 0 30", "Grout 2 5 0 0 10"}));
    // The save went to kept.tx, so the list that was opened still holds only Tile.
    EXPECT_EQ(Items(List()), std::vector<std::string>{"Tile 3 10 0 0 30"});
}

// Before, B's save silently replaced the list that A had saved: A's item was gone.
TEST_F(CloseAndReplaceInATerminal, TwoProgramsOnOneListAskBeforeOneReplacesTheOther) {
    CTmuxSession a(m_folder.PathOf("a")), b(m_folder.PathOf("b"));
    Start(a);
    ASSERT_NO_FATAL_FAILURE(Expect(a, "Tile"));
    Start(b);
    ASSERT_NO_FATAL_FAILURE(Expect(b, "Tile"));

    ASSERT_NO_FATAL_FAILURE(Add(a, "Alpha"));
    CFileIdentity before = CFileIdentity::Of(CString::FromPathBytes(List()));
    a.SendKeys("C-s");
    ASSERT_TRUE(WaitForNewFile(List(), before));

    ASSERT_NO_FATAL_FAILURE(Add(b, "Beta"));
    b.SendKeys("C-s");
    ASSERT_NO_FATAL_FAILURE(Expect(b, "list.tx has been changed by another program"));
    EXPECT_NE(b.Screen().find("Do you want to replace it?"), std::string::npos) << b.Screen();
    b.SendKeys("n");
    ASSERT_NO_FATAL_FAILURE(ExpectGone(b, "another program"));
    EXPECT_EQ(Items(List()), (std::vector<std::string>{"Tile 3 10 0 0 30", "Alpha 2 5 0 0 10"}));

    // B keeps its list under another name; A's Ctrl+S again is no change by another program.
    b.SendKeys("F10 Enter");
    ASSERT_NO_FATAL_FAILURE(Expect(b, "Folder:"));
    b.Type("beta");
    b.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone(b, "Folder:"));
    ASSERT_TRUE(CTmuxSession::WaitFor([&] { return std::filesystem::exists(m_strDocs + "/beta.tx"); }));
    ASSERT_NO_FATAL_FAILURE(Add(a, "Gamma"));
    before = CFileIdentity::Of(CString::FromPathBytes(List()));
    a.SendKeys("C-s");
    ASSERT_TRUE(WaitForNewFile(List(), before)) << a.Screen();
    EXPECT_EQ(a.Screen().find("another program"), std::string::npos) << a.Screen();

    b.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect(b, "Date"));  // the document list's header: the list has closed
    b.SendKeys("C-q");
    // A's list is saved to its own file: it closes without a question.
    a.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect(a, "Date"));
    a.SendKeys("C-q");
    ASSERT_TRUE(a.WaitExit()) << a.Screen();
    ASSERT_TRUE(b.WaitExit()) << b.Screen();
    EXPECT_EQ(a.ExitStatus(), 0);
    EXPECT_EQ(b.ExitStatus(), 0);
    EXPECT_EQ(Items(List()), (std::vector<std::string>{"Tile 3 10 0 0 30", "Alpha 2 5 0 0 10", "Gamma 2 5 0 0 10"}));
    EXPECT_EQ(Items(m_strDocs + "/beta.tx"), (std::vector<std::string>{"Tile 3 10 0 0 30", "Beta 2 5 0 0 10"}));
}

}  // namespace
