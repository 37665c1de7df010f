// Pasting into the real program in a real terminal: tmux pastes a buffer with bracketed paste, as
// a terminal does when the user pastes. Whatever the text holds, it is text: controls and escape
// sequences are dropped from a field, a line break presses nothing, and an end-of-paste sequence
// inside the text cannot end the paste and let the rest through as keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

class PasteInTheTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
    }
    // A program left running by a failed check would write its recovery copy into the folder as
    // it goes: it is ended, and waited for, first.
    void TearDown() override {
        if (!CTmuxSession::IsAvailable()) return;
        const int pid = m_session.ProgramPid();
        m_session.Tmux("kill-server 2> /dev/null");
        // Gone, or a zombie that nobody reaps now that its shell is gone.
        auto gone = [pid] {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            return line.empty() || (close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z');
        };
        if (pid > 0) CTmuxSession::WaitFor(gone);
    }
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n" << m_session.Screen();
    }
    // Pastes the bytes as they are (-r: line feeds too), inside the paste markers.
    void Paste(const std::string& bytes, bool bRaw = true) {
        const std::string file = m_folder.PathOf("buffer");
        CFileBytes::Write(file, Bytes(bytes.begin(), bytes.end()));
        m_session.Tmux("load-buffer -b clip " + file);
        m_session.Tmux(std::string("paste-buffer -p -d ") + (bRaw ? "-r " : "") + "-b clip -t e2e");
    }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    CTmuxSession m_session{m_folder.Path()};
};

TEST_F(PasteInTheTerminal, APasteIsTextWhateverItHolds) {
    m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs});
    ASSERT_NO_FATAL_FAILURE(Expect("There are no lists here yet."));
    m_session.SendKeys("C-n");
    ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));
    const std::string title = m_session.PaneTitle();

    // On the list screen a pasted Enter, Insert or Delete opens nothing: the Tools menu, asked for
    // after the paste, opens over the list screen and not into a dialog.
    Paste("\r\x1b[2~\x1b[3~\n");
    m_session.SendKeys("M-t");
    ASSERT_NO_FATAL_FAILURE(Expect("Save As..."));
    EXPECT_EQ(m_session.Screen().find("List Maint"), std::string::npos) << m_session.Screen();
    m_session.SendKeys("Escape");
    ASSERT_TRUE(m_session.WaitUntilGone("Save As...")) << m_session.Screen();

    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    // Colour, a bell, a tab, a line break, a title sequence, an end-of-paste sequence of its own,
    // then a carriage return and Ctrl+Q: all of it stays in the Item field, but for the controls.
    Paste("Ti\x1b[31mle\x07\t\r\nGr\x1b]0;PWNED\x07out\x1b[201~\r\x11" "Evil");
    ASSERT_NO_FATAL_FAILURE(Expect("out[201~Evil"));
    EXPECT_NE(m_session.Screen().find("List Maint"), std::string::npos) << "the paste pressed a key";
    // A line break pasted into a number field presses nothing either (tmux sends it as CR). Each
    // paste is taken before the next key: a key that came at once between two pastes would be
    // read as part of one paste.
    m_session.SendKeys("Tab");
    Paste("12\n", false);
    ASSERT_NO_FATAL_FAILURE(Expect("Price: 12 "));
    m_session.SendKeys("Tab");
    Paste("3\r\n");
    ASSERT_NO_FATAL_FAILURE(Expect("Qty: 3 "));
    EXPECT_NE(m_session.Screen().find("List Maint"), std::string::npos) << "the paste pressed a key";
    m_session.SendKeys("Enter");
    ASSERT_TRUE(m_session.WaitUntilGone("List Maint")) << m_session.Screen();
    ASSERT_NO_FATAL_FAILURE(Expect("36.00"));
    EXPECT_EQ(m_session.PaneTitle(), title);

    m_session.SendKeys("C-s");
    ASSERT_NO_FATAL_FAILURE(Expect("Folder:"));
    m_session.Type("Pasted");
    m_session.SendKeys("Enter");
    ASSERT_TRUE(m_session.WaitUntilGone("Folder:"));
    // Saved to its own file: Ctrl+Q asks nothing.
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(m_strDocs + "/Pasted.tx")),
              CTestSession::Describe(
                  std::vector<CLineItem>{CTestSession::Item(u"Ti[31mleGr]0;PWNEDout[201~Evil", 12, 3, 36)}));
}

}  // namespace
