// Help where the user is, in a real terminal: the command bar's keys at 80 columns, the key screen
// on F1 as the terminal sends it, Find with / and its word when nothing matches, and the word
// after Ctrl+S.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

class HelpInTheTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
    }
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n" << m_session.Screen() << m_session.Stderr();
    }
    void ExpectGone(const std::string& text) {
        ASSERT_TRUE(m_session.WaitUntilGone(text)) << "waiting for \"" << text << "\" to go from\n" << m_session.Screen();
    }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    CTmuxSession m_session{m_folder.Path()};
};

TEST_F(HelpInTheTerminal, KeysFindAndSavingShowWhereTheUserIs) {
    const std::string list = m_strDocs + "/Deck.tx";
    CTestSession::WriteList(list, {CTestSession::Item(u"Board", 12.5, 4, 50), CTestSession::Item(u"Screws", 0.1, 200, 20)});
    m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs, list});
    ASSERT_NO_FATAL_FAILURE(Expect("Ins Add  Enter Change  Del Delete  F1 Help  ^Q Quit"));

    m_session.SendKeys("F1");
    ASSERT_NO_FATAL_FAILURE(Expect("Keys: List screen"));
    ASSERT_NO_FATAL_FAILURE(Expect("/, Ctrl+F"));
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("Keys: List screen"));

    m_session.Type("/");
    ASSERT_NO_FATAL_FAILURE(Expect("Name contains:"));
    m_session.Type("SCREW");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("Name contains:"));
    m_session.SendKeys("Enter");  // Change, on the item found
    ASSERT_NO_FATAL_FAILURE(Expect("Item:  Screws"));
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));

    m_session.SendKeys("C-f");
    ASSERT_NO_FATAL_FAILURE(Expect("Name contains:"));
    m_session.Type("nails");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("No item's name contains nails"));

    // Calc's product with 15 digits at most; a name too long for its field, its beginning and a mark.
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Decking boards, grooved, 28 x 145");
    m_session.SendKeys("Tab");
    m_session.Type("2.4");
    m_session.SendKeys("Tab Tab");
    m_session.Type("2.4");
    m_session.SendKeys("Tab");
    m_session.Type("3.1");
    m_session.SendKeys("Tab Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Qty: 7.44 "));
    ASSERT_NO_FATAL_FAILURE(Expect("Item:  Decking boards, grooved, 28 \u2026"));
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));

    m_session.SendKeys("C-s");
    ASSERT_NO_FATAL_FAILURE(Expect("Saved Deck.tx"));
    m_session.SendKeys("Down");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("Saved Deck.tx"));
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit());
    EXPECT_EQ(m_session.ExitStatus(), 0);
}

}  // namespace
