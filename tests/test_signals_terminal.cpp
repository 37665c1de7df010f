// Signals and the real terminal: tallivex runs in a tmux pane and is ended from outside, with a
// signal or by losing its terminal, in several states and several times over. The terminal must
// come back as it was every time, and a changed list must be kept in a new file of its own that
// the next start names.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/CLineItem.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string WithoutSize(const std::string& stty) {
    return std::regex_replace(stty, std::regex("rows [0-9]+; columns [0-9]+;"), "");
}

// The child of a process (the program under the pane's shell), or 0.
int ChildOf(int parent) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    int child = 0;
    while (const dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        // The stat line: pid (name) state ppid ...; the name may hold spaces, so read after the last ')'.
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) child = pid;
    }
    closedir(proc);
    return child;
}

// Gone, or a zombie nobody has reaped yet.
bool ProcessGone(int pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

std::vector<std::string> Describe(const std::vector<CLineItem>& items) { return CTestSession::Describe(items); }

class SignalsInTheTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
        std::filesystem::create_directories(m_strRecords);
    }
    // A program left running by a failed check would write its recovery copy into the folder as
    // it goes: it is ended, and waited for, first.
    void TearDown() override {
        if (!CTmuxSession::IsAvailable()) return;
        const int shell = m_session.ProgramPid();
        const int program = shell > 0 ? ChildOf(shell) : 0;
        m_session.Tmux("kill-server 2> /dev/null");
        for (int pid : {shell, program})
            if (pid > 0) CTmuxSession::WaitFor([pid] { return ProcessGone(pid); });
    }

    // The program in an 80x24 pane under a shell that, once it has ended, records its status and
    // the terminal settings and then reads what the terminal sends (cat -v): a paste then shows
    // whether the program left bracketed paste on.
    void StartWatched(const std::vector<std::string>& args = {}) {
        std::filesystem::remove(m_strRecords + "/typed");
        std::filesystem::remove(m_strRecords + "/status");
        std::vector<std::string> argv = {"sh", "-c",
                                         "\"$0\" --documents \"$@\"; echo $? > \"$R/status\"; stty -a > \"$R/after\"; "
                                         "exec cat -v > \"$R/typed\"",
                                         TALLIVEX_BINARY, m_strDocs};
        argv.insert(argv.end(), args.begin(), args.end());
        m_session.Start(argv, 80, 24, "TERM=tmux-256color R=" + m_strRecords);
    }
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n"
                                                 << m_session.Screen() << m_session.Stderr();
    }
    int ProgramPid() {
        int pid = 0;
        CTmuxSession::WaitFor(
            [&] { return m_session.ProgramPid() > 0 && (pid = ChildOf(m_session.ProgramPid())) > 0; });
        return pid;
    }
    std::string Doc(const std::string& name) const { return m_strDocs + "/" + name; }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    std::string m_strRecords = m_folder.PathOf("records");
    CTmuxSession m_session{m_folder.Path()};
};

TEST_F(SignalsInTheTerminal, EverySignalGivesTheTerminalBackAsItWasEveryTime) {
    CTestSession::WriteList(Doc("Deck.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    const struct {
        const char* name;
        int sig;
        int status;
    } signals[] = {{"SIGTERM", SIGTERM, 0},
                   {"SIGHUP", SIGHUP, 0},
                   {"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
                   {"SIGABRT", SIGABRT, 128 + SIGABRT}};
    // Where the program stands when the signal comes: the document list; a list with the item
    // dialog open (cursor shown, text half typed); a list with a menu open.
    const struct {
        const char* name;
        const char* keys;
        const char* shows;
    } states[] = {{"the document list", "", "Deck"},
                  {"the item dialog", "Enter IC G r", "List Maint"},
                  {"a menu", "Enter M-l", "Change"}};
    for (const auto& s : signals) {
        for (int run = 0; run < 3; ++run) {
            const auto& state = states[run];
            SCOPED_TRACE(std::string(s.name) + " on " + state.name);
            StartWatched();
            ASSERT_NO_FATAL_FAILURE(Expect("Deck"));
            if (*state.keys) m_session.SendKeys(state.keys);
            ASSERT_NO_FATAL_FAILURE(Expect(state.shows));
            const int pid = ProgramPid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid, s.sig), 0);
            ASSERT_TRUE(CTmuxSession::WaitFor([&] { return !ReadFile(m_strRecords + "/status").empty(); }))
                << m_session.Screen();
            EXPECT_EQ(std::atoi(ReadFile(m_strRecords + "/status").c_str()), s.status);
            ASSERT_TRUE(CTmuxSession::WaitFor([&] { return !ReadFile(m_strRecords + "/after").empty(); }));
            EXPECT_EQ(m_session.SettingsBefore(), WithoutSize(ReadFile(m_strRecords + "/after")));
            EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'"),
                      "0 0 1\n");
            // Bracketed paste is off: the paste reaches the shell's reader without its markers.
            ASSERT_TRUE(CTmuxSession::WaitFor([&] { return std::filesystem::exists(m_strRecords + "/typed"); }));
            m_session.Tmux("set-buffer -b probe 'pasted'");
            m_session.Tmux("paste-buffer -p -d -b probe -t e2e");
            m_session.SendKeys("Enter");
            ASSERT_TRUE(CTmuxSession::WaitFor(
                [&] { return ReadFile(m_strRecords + "/typed").find('\n') != std::string::npos; }));
            EXPECT_EQ(ReadFile(m_strRecords + "/typed"), "pasted\n");
        }
    }
}

// Files named as a recovery copy of Deck would be for every second around now: the copy must
// find a name of its own and leave them alone.
std::vector<std::string> MakeDecoys(const std::string& folder) {
    std::vector<std::string> decoys;
    const time_t now = time(nullptr);
    for (time_t t = now - 1; t <= now + 30; ++t) {
        struct tm local {};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
        const std::string path = folder + "/Deck (recovered " + stamp + ").tx";
        CTestSession::WriteList(path, {CTestSession::Item(u"Decoy", 1, 1, 1)});
        decoys.push_back(path);
    }
    return decoys;
}

TEST_F(SignalsInTheTerminal, AChangedListEndedFromOutsideIsKeptInANewFileThatTheNextStartNames) {
    const std::vector<CLineItem> deck = {CTestSession::Item(u"Tile", 3, 10, 30)};
    const std::vector<CLineItem> changed = {CTestSession::Item(u"Tile", 3, 10, 30),
                                            CTestSession::Item(u"Grout", 2, 5, 10)};
    struct Keys {
        const char* keys;
        const char* shows;
    };
    const struct {
        const char* name;
        std::vector<Keys> steps;  // after the item is added; each step waits for its text
        int sig;                  // 0: the terminal goes away
    } endings[] = {
        {"SIGHUP on the list screen", {}, SIGHUP},
        {"SIGTERM while the close question asks", {{"Escape", "Would you like to save"}}, SIGTERM},
        {"SIGHUP in the Save As of a Yes", {{"Escape", "Would you like to save"}, {"y", "Folder:"}}, SIGHUP},
        {"the terminal lost with the item dialog open", {{"IC", "List Maint"}, {"S a n d", "Sand"}}, 0},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        std::filesystem::remove_all(m_strDocs);
        std::filesystem::create_directories(m_strDocs);
        CTestSession::WriteList(Doc("Deck.tx"), deck);
        const std::vector<std::string> decoys = MakeDecoys(m_strDocs);
        const Bytes deckBytes = CFileBytes::Read(Doc("Deck.tx"));
        const Bytes decoyBytes = CFileBytes::Read(decoys.front());

        m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs, Doc("Deck.tx")});
        ASSERT_NO_FATAL_FAILURE(Expect("Tile"));
        m_session.SendKeys("IC");
        ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
        m_session.Type("Grout");
        m_session.SendKeys("Tab 2 Tab 5 Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("40.00"));  // the new total: Grout is in
        for (const Keys& step : e.steps) {
            m_session.SendKeys(step.keys);
            ASSERT_NO_FATAL_FAILURE(Expect(step.shows));
        }
        const int pid = m_session.ProgramPid();
        ASSERT_GT(pid, 0);
        if (e.sig) {
            ASSERT_EQ(::kill(pid, e.sig), 0);
            ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
            EXPECT_EQ(m_session.ExitStatus(), 0);
            EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
        } else {
            m_session.Tmux("kill-server");
            ASSERT_TRUE(CTmuxSession::WaitFor([&] { return ProcessGone(pid); })) << "the program outlived its terminal";
        }

        // One new file, under a name of its own, holding the changed list; nothing else touched.
        std::vector<std::string> fresh;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDocs)) {
            const std::string path = entry.path().string();
            if (std::find(decoys.begin(), decoys.end(), path) == decoys.end() && entry.path().filename() != "Deck.tx" &&
                entry.path().filename().string()[0] != '.')
                fresh.push_back(path);
        }
        ASSERT_EQ(fresh.size(), 1u) << CTempFolder::Listing(m_strDocs);
        const std::string leaf = std::filesystem::path(fresh[0]).filename().string();
        EXPECT_TRUE(std::regex_match(
            leaf,
            std::regex(R"(Deck \(recovered [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\.[0-9]{2}\.[0-9]{2}( [0-9]+)?\)\.tx)")))
            << leaf;
        EXPECT_EQ(Describe(CTestSession::ReadList(fresh[0])), Describe(changed));
        EXPECT_EQ(CFileBytes::Read(Doc("Deck.tx")), deckBytes);
        for (const std::string& decoy : decoys) EXPECT_EQ(CFileBytes::Read(decoy), decoyBytes) << decoy;

        // The next start says where the list was kept, once.
        m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs});
        ASSERT_NO_FATAL_FAILURE(Expect("were kept in:"));
        ASSERT_NO_FATAL_FAILURE(Expect(leaf.substr(5)));  // "(recovered ...).tx", on a line of its own
        m_session.SendKeys("Enter");
        ASSERT_TRUE(m_session.WaitUntilGone("were kept in:")) << m_session.Screen();
        EXPECT_FALSE(std::filesystem::exists(Doc(".tallivex-recovered")));
        m_session.SendKeys("C-q");
        ASSERT_TRUE(m_session.WaitExit());
        m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs});
        ASSERT_NO_FATAL_FAILURE(Expect("Deck"));
        EXPECT_EQ(m_session.Screen().find("were kept in:"), std::string::npos);
        m_session.SendKeys("C-q");
        ASSERT_TRUE(m_session.WaitExit());
    }
}

}  // namespace

namespace {

// The settings of a terminal that the program holds, from outside.
std::string PaneSettings(const CTmuxSession& session) {
    std::string tty = session.Tmux("display -p -t e2e '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    std::string out;
    if (FILE* p = popen(("stty -a -F " + tty + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool HasFlag(const std::string& stty, const std::string& flag) {
    return std::regex_search(stty, std::regex("(^|[ ;\n])" + flag + "([ ;\n]|$)"));
}

}  // namespace

// Stopped from outside and brought back with fg by an interactive shell, which meanwhile has the
// terminal in its own modes: the program takes its modes again and draws its whole screen, so
// keys act as keys and Ctrl+Q quits. SIGTSTP gives the shell the terminal first.
TEST_F(SignalsInTheTerminal, AStoppedProgramTakesItsTerminalBackWhenContinued) {
    CTestSession::WriteList(Doc("Deck.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    const struct {
        const char* name;
        int sig;
        bool givesBack;  // the terminal is the shell's while the program is stopped
    } stops[] = {{"SIGSTOP", SIGSTOP, false}, {"SIGTSTP", SIGTSTP, true}};
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        // The shell prompts on standard error, which the pane's records would otherwise take.
        m_session.Start({"sh", "-c", "exec bash --norc --noprofile -i 2>&1"}, 80, 24, "TERM=tmux-256color PS1=ready%");
        ASSERT_NO_FATAL_FAILURE(Expect("ready%"));
        m_session.Type(std::string(TALLIVEX_BINARY) + " --documents " + m_strDocs);
        m_session.SendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("Deck"));
        const int pid = ProgramPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, s.sig), 0);
        ASSERT_NO_FATAL_FAILURE(Expect("Stopped"));
        if (s.givesBack) {
            EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'"), "0 0 1\n");
        }
        m_session.Type("fg");
        m_session.SendKeys("Enter");
        ASSERT_TRUE(m_session.WaitUntilGone("Stopped")) << "not drawn again:\n" << m_session.Screen();
        ASSERT_NO_FATAL_FAILURE(Expect("Deck"));
        const std::string modes = PaneSettings(m_session);
        for (const char* flag : {"-echo", "-icanon", "-ixon", "-isig"})
            EXPECT_TRUE(HasFlag(modes, flag)) << flag << "\n" << modes;
        EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag}'"), "1 1\n");
        m_session.SendKeys("Down");
        m_session.SendKeys("C-q");
        ASSERT_NO_FATAL_FAILURE(Expect("ready%"));
        m_session.Type("echo status=$?; stty -a > " + m_strRecords + "/after");
        m_session.SendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("status=0"));
        EXPECT_EQ(m_session.Screen().find("^["), std::string::npos) << m_session.Screen();
        ASSERT_TRUE(CTmuxSession::WaitFor([&] { return !ReadFile(m_strRecords + "/after").empty(); }));
        EXPECT_EQ(m_session.SettingsBefore(), WithoutSize(ReadFile(m_strRecords + "/after")));
    }
}

// Every signal that would end the program gives the terminal back; those that end it cleanly keep
// the changed list in a recovery copy and exit 0, a crash takes its own course.
TEST_F(SignalsInTheTerminal, EveryEndingSignalGivesTheTerminalBackAndTheCleanOnesKeepTheList) {
    const struct {
        const char* name;
        int sig;
        bool clean;
    } signals[] = {
        {"SIGUSR1", SIGUSR1, true},     {"SIGUSR2", SIGUSR2, true},   {"SIGALRM", SIGALRM, true},
        {"SIGVTALRM", SIGVTALRM, true}, {"SIGPROF", SIGPROF, true},   {"SIGXCPU", SIGXCPU, true},
        {"SIGPWR", SIGPWR, true},       {"SIGQUIT", SIGQUIT, true},   {"SIGINT", SIGINT, true},
        {"SIGPIPE", SIGPIPE, true},     {"SIGIO", SIGIO, true},       {"SIGRTMIN", SIGRTMIN, true},
        {"SIGRTMAX", SIGRTMAX, true},   {"SIGTRAP", SIGTRAP, false},  {"SIGSYS", SIGSYS, false},
        {"SIGBUS", SIGBUS, false},      {"SIGFPE", SIGFPE, false},    {"SIGILL", SIGILL, false},
    };
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        std::filesystem::remove_all(m_strDocs);
        std::filesystem::create_directories(m_strDocs);
        CTestSession::WriteList(Doc("Deck.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
        StartWatched({Doc("Deck.tx")});
        ASSERT_NO_FATAL_FAILURE(Expect("Tile"));
        m_session.SendKeys("IC");
        ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
        m_session.Type("Grout");
        m_session.SendKeys("Tab 2 Tab 5 Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("40.00"));
        const int pid = ProgramPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, s.sig), 0);
        ASSERT_TRUE(CTmuxSession::WaitFor([&] { return !ReadFile(m_strRecords + "/status").empty(); }))
            << m_session.Screen();
        EXPECT_EQ(std::atoi(ReadFile(m_strRecords + "/status").c_str()), s.clean ? 0 : 128 + s.sig);
        ASSERT_TRUE(CTmuxSession::WaitFor([&] { return !ReadFile(m_strRecords + "/after").empty(); }));
        EXPECT_EQ(m_session.SettingsBefore(), WithoutSize(ReadFile(m_strRecords + "/after")));
        EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'"), "0 0 1\n");
        size_t copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDocs))
            if (entry.path().filename().string().rfind("Deck (recovered ", 0) == 0) {
                ++copies;
                EXPECT_EQ(Describe(CTestSession::ReadList(entry.path().string())).size(), 2u);
            }
        EXPECT_EQ(copies, s.clean ? 1u : 0u) << CTempFolder::Listing(m_strDocs);
    }
}

// When the documents folder cannot take the copy, the program says on standard error, after the
// terminal is back, where it went; when no folder can, that the changes are lost, and exits 1.
TEST_F(SignalsInTheTerminal, TheEndSaysWhereTheCopyWentOrThatNoneCouldBeKept) {
    const std::string docsFile = m_folder.PathOf("docs-file");
    std::ofstream(docsFile) << "x";
    const struct {
        const char* name;
        std::string stateHome;
        int status;
        std::string says;
    } cases[] = {
        {"the private folder takes it", m_folder.PathOf("state"), 0,
         "tallivex: the unsaved changes to \"Tallivex\" were kept in " + m_folder.PathOf("state") +
             "/tallivex/Tallivex (recovered "},
        {"no folder takes it", docsFile, 1,
         "tallivex: the unsaved changes to \"Tallivex\" are lost: no recovery copy could be written in " + docsFile +
             " or " + docsFile + "/tallivex\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.Start({TALLIVEX_BINARY, "--documents", docsFile}, 80, 24,
                        "TERM=tmux-256color XDG_STATE_HOME=" + c.stateHome);
        ASSERT_NO_FATAL_FAILURE(Expect("Tallivex"));
        m_session.SendKeys("C-n");
        m_session.SendKeys("IC");
        ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
        m_session.Type("Grout");
        m_session.SendKeys("Tab 2 Tab 5 Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("10.00"));
        const int pid = m_session.ProgramPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
        EXPECT_EQ(m_session.ExitStatus(), c.status);
        EXPECT_NE(m_session.Stderr().find(c.says), std::string::npos) << m_session.Stderr();
        EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
    }
}

// Two programs on the same documents folder ended at the same moment: each list is kept, and the
// note for the next start names both copies.
TEST_F(SignalsInTheTerminal, TwoProgramsEndedTogetherAreBothNotedForTheNextStart) {
    CTempFolder otherFolder;
    CTmuxSession other{otherFolder.Path()};
    CTmuxSession* sessions[] = {&m_session, &other};
    const char* items[] = {"Grout", "Sand"};
    for (int i = 0; i < 2; ++i) {
        sessions[i]->Start({TALLIVEX_BINARY, "--documents", m_strDocs});
        ASSERT_TRUE(sessions[i]->WaitForText("Tallivex")) << sessions[i]->Screen();
        sessions[i]->SendKeys("C-n");
        sessions[i]->SendKeys("IC");
        ASSERT_TRUE(sessions[i]->WaitForText("List Maint")) << sessions[i]->Screen();
        sessions[i]->Type(items[i]);
        sessions[i]->SendKeys("Tab 2 Tab 5 Enter");
        ASSERT_TRUE(sessions[i]->WaitForText("10.00")) << sessions[i]->Screen();
    }
    const int pids[] = {m_session.ProgramPid(), other.ProgramPid()};
    for (int pid : pids) ASSERT_GT(pid, 0);
    for (int pid : pids) ::kill(pid, SIGTERM);
    for (CTmuxSession* s : sessions) {
        ASSERT_TRUE(s->WaitExit()) << s->Screen();
        EXPECT_EQ(s->ExitStatus(), 0);
    }
    other.Tmux("kill-server 2> /dev/null");
    std::vector<std::string> noted;
    std::istringstream note(ReadFile(Doc(".tallivex-recovered")));
    for (std::string line; std::getline(note, line, '\0');) noted.push_back(line);  // each path ends in a NUL
    ASSERT_EQ(noted.size(), 2u) << CTempFolder::Listing(m_strDocs);
    std::vector<std::string> kept;
    for (const std::string& path : noted) {
        const std::vector<CLineItem> list = CTestSession::ReadList(path);
        ASSERT_EQ(list.size(), 1u) << path;
        kept.push_back(list[0].m_strName.ToUtf8());
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Grout", "Sand"}));
}
