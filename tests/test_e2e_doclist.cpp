// The document list's own keys in a real terminal: tallivex runs in a tmux pane, the test presses
// the keys as a user would (F2, F6, Delete, /, Esc), reads the screen back and checks the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTmuxSession.h"

namespace {

class DocListInTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
    }
    void StartProgram() { m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs}); }
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n" << m_session.Screen() << m_session.Stderr();
    }
    void ExpectGone(const std::string& text) {
        ASSERT_TRUE(m_session.WaitUntilGone(text)) << "waiting for \"" << text << "\" to go from\n" << m_session.Screen();
    }
    // An empty list file: the document list shows it as a list of 0 bytes.
    void MakeList(const std::string& name, size_t nBytes = 0) const {
        CFileBytes::Write(m_strDocs + "/" + name, Bytes(nBytes, 0));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_strDocs + "/" + name); }
    // The row of the screen that starts with the text, or -1.
    int RowOf(const std::string& text) const {
        const std::string screen = m_session.Screen();
        int row = 0;
        for (size_t at = 0; at < screen.size(); ++row) {
            const size_t end = screen.find('\n', at);
            if (screen.compare(at, text.size(), text) == 0) return row;
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return -1;
    }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    CTmuxSession m_session{m_folder.Path()};
};

}  // namespace

TEST_F(DocListInTerminal, RenameSortFilterAndDeleteByTheirKeys) {
    MakeList("alpha.tx", 10);
    MakeList("beta.tx", 3000);
    MakeList("gamma.TX", 500);
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(Expect("gamma"));

    // F2 on the first list: the Rename box, the name rubbed out and a new one typed.
    m_session.SendKeys("F2");
    ASSERT_NO_FATAL_FAILURE(Expect("New name:"));
    m_session.SendKeys("BSpace BSpace BSpace BSpace BSpace");
    m_session.Type("delta");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("New name:"));
    ASSERT_NO_FATAL_FAILURE(Expect("delta"));
    EXPECT_TRUE(Exists("delta.tx"));
    EXPECT_FALSE(Exists("alpha.tx"));

    // F6 twice: by size, the largest first.
    m_session.SendKeys("F6");
    ASSERT_NO_FATAL_FAILURE(Expect("Date \u25BC"));
    m_session.SendKeys("F6");
    ASSERT_NO_FATAL_FAILURE(Expect("Size \u25BC"));
    EXPECT_LT(RowOf("beta"), RowOf("gamma")) << m_session.Screen();
    EXPECT_LT(RowOf("gamma"), RowOf("delta")) << m_session.Screen();

    // / and "gam": one row left; Esc brings the others back.
    m_session.Type("/GAM");
    ASSERT_NO_FATAL_FAILURE(Expect("Filter: GAM_"));
    ASSERT_NO_FATAL_FAILURE(ExpectGone("beta"));
    EXPECT_EQ(RowOf("delta"), -1) << m_session.Screen();
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("Filter:"));
    ASSERT_NO_FATAL_FAILURE(Expect("beta"));

    // Delete on the highlighted list (beta, the largest): the question, then Yes; it goes to the trash.
    m_session.SendKeys("Home DC");
    ASSERT_NO_FATAL_FAILURE(Expect("Move beta.tx to the trash?"));
    m_session.Type("y");
    ASSERT_NO_FATAL_FAILURE(Expect("Moved beta.tx to the trash"));
    ASSERT_NO_FATAL_FAILURE(ExpectGone("to the trash?"));
    EXPECT_EQ(RowOf("beta"), -1) << m_session.Screen();
    EXPECT_FALSE(Exists("beta.tx"));
    EXPECT_TRUE(std::filesystem::exists(m_folder.PathOf("tmux/.local/share/Trash/files/beta.tx")));
    EXPECT_TRUE(Exists("gamma.TX"));

    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit());
    EXPECT_EQ(m_session.ExitStatus(), 0);
}

// A link to the root of the file system in the documents folder: the read shows how far it has
// come, and Esc stops it with the lists found so far on the screen.
TEST_F(DocListInTerminal, ALongReadShowsItsProgressAndEscStopsIt) {
    MakeList("top.tx");
    ASSERT_EQ(symlink("/", (m_strDocs + "/everything").c_str()), 0);
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(Expect("Looking for lists..."));
    ASSERT_NO_FATAL_FAILURE(Expect("Press Esc to stop looking."));
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect("The search was stopped"));
    ASSERT_NO_FATAL_FAILURE(Expect("top"));
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit());
    EXPECT_EQ(m_session.ExitStatus(), 0);
}
