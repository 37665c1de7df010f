// The list screen's command line, typed in a real terminal: "--" ends the options, an option the
// list screen does not take is a usage error, and a first word that is a slip of a command is
// named as such, while a file of that name still opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTmuxSession.h"

namespace {

// A list of one item: the name in the archive's string form, price 2, quantity 3, total 6.
Bytes OneItemList(std::u16string_view name) {
    Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(name.size())};
    for (char16_t u : name) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    for (double d : {2.0, 3.0, 0.0, 0.0, 6.0}) {
        const Bytes eight = CFileBytes::Double(d);
        bytes.insert(bytes.end(), eight.begin(), eight.end());
    }
    return bytes;
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
        std::filesystem::create_directories(m_strWork);
    }

    // tallivex with these arguments, started in the work folder as a user would type it there.
    void Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", m_strWork, TALLIVEX_BINARY, "--documents",
                                         m_strDocs};
        argv.insert(argv.end(), args.begin(), args.end());
        m_session.Start(argv);
    }

    void ExpectOpenedAndQuit(const std::string& title, const std::string& row) {
        ASSERT_TRUE(m_session.WaitForText(row)) << m_session.Screen() << m_session.Stderr();
        EXPECT_NE(m_session.Screen().find(" " + title + " "), std::string::npos) << m_session.Screen();
        m_session.SendKeys("C-q");
        ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
        EXPECT_EQ(m_session.ExitStatus(), 0) << m_session.Stderr();
    }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    std::string m_strWork = m_folder.PathOf("work");
    CTmuxSession m_session{m_folder.Path()};
};

}  // namespace

TEST_F(CommandLine, UsageErrorsEndWithStatusTwoBeforeTheScreenStarts) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"shet", "X.tx"}, "tallivex: unknown command 'shet' (did you mean 'sheet'?)"},
        {{"Imoprt", "a.csv", "b.tx"}, "tallivex: unknown command 'Imoprt' (did you mean 'import'?)"},
        {{"exprt"}, "tallivex: unknown command 'exprt' (did you mean 'export'?)"},
        {{"Bath.tx", "--format", "csv"}, "tallivex: the list screen takes no option --format"},
        {{"Bath.tx", "--force"}, "tallivex: the list screen takes no option --force"},
        {{"Bath.tx", "--margin=5"}, "tallivex: the list screen takes no option --margin"},
        {{"Bath.tx", "-x"}, "tallivex: unknown option -x"},
        {{"Bath.tx", "Deck.tx"}, "tallivex: the list screen opens one list file at a time"},
        {{"--", "-a.tx", "-b.tx"}, "tallivex: the list screen opens one list file at a time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Start(c.args);
        ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
        EXPECT_EQ(m_session.ExitStatus(), 2);
        const std::string err = m_session.Stderr();
        EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
        EXPECT_NE(err.find("Usage: tallivex [--window | --terminal] [FILE.tx]"), std::string::npos) << err;
    }
    EXPECT_EQ(CTempFolder::Listing(m_strWork), "");
}

// After "--" a name that starts with "-" is the list file; and a file named like a slip of a
// command is opened, since it is a file.
TEST_F(CommandLine, AListFileNamedLikeAnOptionOrACommandOpens) {
    CFileBytes::Write(m_strWork + "/-x.tx", OneItemList(u"Dash board"));
    Start({"--", "-x.tx"});
    ASSERT_NO_FATAL_FAILURE(ExpectOpenedAndQuit("-x", "Dash board"));

    CFileBytes::Write(m_strWork + "/shet", OneItemList(u"Slip sheet"));
    Start({"shet"});
    ASSERT_NO_FATAL_FAILURE(ExpectOpenedAndQuit("shet", "Slip sheet"));
}
