// The terminal front end in a real terminal: a small program on it runs in a tmux pane, which the
// test types into, resizes and signals; the program logs the events it gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "afx/CEvent.h"
#include "tests/support/CChildProcess.h"

namespace {

std::string KeyLine(int key, UINT mods = 0) { return "key " + std::to_string(key) + " " + std::to_string(mods); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// stty's report without the window size, which the test changes on purpose.
std::string Settings(const std::string& path) {
    return std::regex_replace(ReadFile(path), std::regex("rows [0-9]+; columns [0-9]+;"), "");
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class CursesTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        char dir[] = "/tmp/tallivex-terminal-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }
    void TearDown() override {
        if (m_dir.empty()) return;
        Tmux("kill-server 2> /dev/null");
        std::filesystem::remove_all(m_dir);
    }

    std::string Tmux(const std::string& args) {
        return CChildProcess::Output("LC_ALL=C.UTF-8 tmux -u -S " + m_dir + "/sock" + std::to_string(m_nServer) +
                                     " -f /dev/null " + args);
    }

    // The probe in a fresh 80x24 pane of a tmux server of its own (a server being killed still
    // holds its socket for a moment); the pane's shell records the terminal settings before and
    // after it, and its exit status.
    void Start(const std::string& env = "TERM=tmux-256color") {
        if (m_nServer > 0) Tmux("kill-server 2> /dev/null");
        ++m_nServer;
        for (const char* file : {"/log", "/after"}) std::filesystem::remove(m_dir + file);
        const std::string d = m_dir;
        const std::string script = "stty -a > " + d + "/before; " TALLIVEX_CURSES_PROBE " " + d + "/log 2> " + d +
                                   "/err; echo \\$? > " + d + "/rc; stty -a > " + d + "/after; exec sleep 600";
        Tmux("new-session -d -x 80 -y 24 -s probe \"env LC_ALL=C.UTF-8 " + env + " sh -c '" + script + "'\"");
    }
    bool WaitReady() {
        return WaitFor([&] { return ReadFile(m_dir + "/log").starts_with("ready ") && Screen().find("size") != std::string::npos; });
    }
    std::vector<std::string> Events() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(m_dir + "/log"));
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("ready ")) lines.push_back(line);
        return lines;
    }
    // Sends input and returns the events it brought, once `count` have come.
    std::vector<std::string> Send(const std::string& sendKeysArgs, size_t count = 1) {
        const size_t before = Events().size();
        Tmux("send-keys -t probe " + sendKeysArgs);
        WaitFor([&] { return Events().size() >= before + count; });
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // nothing more should follow
        const std::vector<std::string> all = Events();
        return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
    }
    std::string Screen() { return Tmux("capture-pane -p -t probe"); }
    int Pid() { return std::atoi(ReadFile(m_dir + "/log").substr(6).c_str()); }
    bool WaitExit() { return WaitFor([&] { return !ReadFile(m_dir + "/after").empty(); }); }
    int ExitStatus() { return std::atoi(ReadFile(m_dir + "/rc").c_str()); }

    std::string m_dir;
    int m_nServer = 0;
};

TEST_F(CursesTerminal, DrawsAndDeliversKeysMousePasteAndResize) {
    Start();
    ASSERT_TRUE(WaitReady()) << ReadFile(m_dir + "/err");
    const std::string screen = Screen();
    EXPECT_NE(screen.find("Tallivex probe"), std::string::npos) << screen;
    EXPECT_NE(screen.find("wide \u6F22\u5B57 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("bell\u2407"), std::string::npos) << screen;  // a control drawn as its symbol
    EXPECT_NE(screen.find("size 24 x 80"), std::string::npos) << screen;

    const struct {
        const char* keys;
        std::string event;
    } cases[] = {
        {"C-s", KeyLine('s', MOD_CONTROL)},
        {"C-c", KeyLine('c', MOD_CONTROL)},
        {"C-z", KeyLine('z', MOD_CONTROL)},
        {"M-x", KeyLine('x', MOD_ALT)},
        {"F10", KeyLine(AfxKey::F10)},
        {"F1", KeyLine(AfxKey::F1)},
        {"Up", KeyLine(AfxKey::Up)},
        {"Left", KeyLine(AfxKey::Left)},
        {"S-Up", KeyLine(AfxKey::Up, MOD_SHIFT)},
        {"S-Down", KeyLine(AfxKey::Down, MOD_SHIFT)},
        {"C-Right", KeyLine(AfxKey::Right, MOD_CONTROL)},
        {"BTab", KeyLine(AfxKey::Tab, MOD_SHIFT)},
        {"Tab", KeyLine(AfxKey::Tab)},
        {"Enter", KeyLine(AfxKey::Enter)},
        {"BSpace", KeyLine(AfxKey::Backspace)},
        {"C-h", KeyLine(AfxKey::Backspace)},
        {"Escape", KeyLine(AfxKey::Escape)},
        {"Home", KeyLine(AfxKey::Home)},
        {"End", KeyLine(AfxKey::End)},
        {"PPage", KeyLine(AfxKey::PageUp)},
        {"NPage", KeyLine(AfxKey::PageDown)},
        {"IC", KeyLine(AfxKey::Insert)},
        {"DC", KeyLine(AfxKey::Delete)},
        {"-l \u00E9", KeyLine(0xE9)},
        {"-l \u6F22", KeyLine(0x6F22)},
    };
    for (const auto& c : cases) EXPECT_EQ(Send(c.keys), std::vector<std::string>{c.event}) << c.keys;

    // Mouse reports (X10 form: button, column and row, each plus 32, counted from 1), one at a time.
    const struct {
        const char* bytes;
        std::string event;
    } mouse[] = {
        {"1b 5b 4d 20 25 23", "mouse 0 2 4 1 0"},  // press at row 2, column 4
        {"1b 5b 4d 23 25 23", "mouse 1 2 4 1 0"},  // release
        {"1b 5b 4d 60 2a 24", "mouse 2 3 9 4 0"},  // wheel up
        {"1b 5b 4d 61 2a 24", "mouse 3 3 9 5 0"},  // wheel down
    };
    for (const auto& m : mouse)
        EXPECT_EQ(Send(std::string("-H ") + m.bytes), std::vector<std::string>{m.event}) << m.bytes;

    // Bracketed paste: the text between the markers is data, whatever it holds, an end marker of its
    // own included (input that follows an end marker at once and holds another one); after the
    // last end marker the input is keys again.
    const struct {
        const char* bytes;
        std::vector<std::string> events;
    } pastes[] = {
        {"1b 5b 32 30 30 7e 61 62 0d 63 1b 5b 32 30 31 7e", {"paste ab\\u000dc"}},
        {"1b 5b 32 30 30 7e 11 1b 5b 32 30 31 7e", {"paste \\u0011"}},  // Ctrl+Q pasted does not quit
        // An arrow's sequences (the second one curses knows) stay text, and the start marker too.
        {"1b 5b 32 30 30 7e 61 1b 5b 41 1b 4f 41 1b 5b 32 30 30 7e 62 1b 5b 32 30 31 7e",
         {"paste a\\u001b[A\\u001bOA\\u001b[200~b"}},
        {"1b 5b 32 30 30 7e 78 1b 5b 32 30 31 7e 79", {"paste x", KeyLine('y')}},
        {"1b 5b 32 30 30 7e 78 1b 5b 32 30 31 7e 0d 11 1b 5b 32 30 31 7e 79", {"paste x\\u001b[201~\\u000d\\u0011", KeyLine('y')}},
    };
    for (const auto& p : pastes) EXPECT_EQ(Send(std::string("-H ") + p.bytes, p.events.size()), p.events) << p.bytes;

    Tmux("set-buffer -b clip 'two words'");
    const size_t before = Events().size();
    Tmux("paste-buffer -p -d -b clip -t probe");
    ASSERT_TRUE(WaitFor([&] { return Events().size() > before; }));
    EXPECT_EQ(Events().back(), "paste two words");

    Tmux("resize-window -t probe -x 100 -y 30");
    ASSERT_TRUE(WaitFor([&] { return !Events().empty() && Events().back() == "resize 30 100"; })) << Events().back();
    ASSERT_TRUE(WaitFor([&] { return Screen().find("size 30 x 100") != std::string::npos; })) << Screen();

    Send("C-q");
    ASSERT_TRUE(WaitExit());
    EXPECT_EQ(ExitStatus(), 0);
    EXPECT_EQ(Settings(m_dir + "/before"), Settings(m_dir + "/after"));
}

// send-keys -H arguments for raw bytes.
std::string Hex(const std::string& bytes) {
    std::string out = "-H";
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, " %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += buf;
    }
    return out;
}

// The terminal types a user may have set inside tmux or screen; each names other keys.
const char* const kTerminalTypes[] = {"xterm-256color", "screen-256color", "tmux-256color", "linux", "rxvt-unicode"};

TEST_F(CursesTerminal, KnowsTheKeysOfCommonTerminalsWhateverTheTerminalType) {
    using namespace AfxKey;
    const struct {
        const char* seq;
        std::string event;
    } keys[] = {
        {"\033[H", KeyLine(Home)},   {"\033[F", KeyLine(End)},   {"\033OH", KeyLine(Home)},
        {"\033OF", KeyLine(End)},    {"\033[1~", KeyLine(Home)}, {"\033[4~", KeyLine(End)},
        {"\033[7~", KeyLine(Home)},  {"\033[8~", KeyLine(End)},  {"\033[2~", KeyLine(Insert)},
        {"\033[3~", KeyLine(Delete)}, {"\033[5~", KeyLine(PageUp)}, {"\033[6~", KeyLine(PageDown)},
        {"\033[A", KeyLine(Up)},     {"\033OB", KeyLine(Down)},
        // F1..F4 as xterm, VT220 and rxvt, and the Linux console send them; F12 ends the probe, with any modifier.
        {"\033OP", KeyLine(F1)},     {"\033OS", KeyLine(F1 + 3)}, {"\033[11~", KeyLine(F1)},
        {"\033[14~", KeyLine(F1 + 3)}, {"\033[[A", KeyLine(F1)}, {"\033[[E", KeyLine(F1 + 4)},
        {"\033[15~", KeyLine(F1 + 4)}, {"\033[17~", KeyLine(F1 + 5)}, {"\033[21~", KeyLine(F10)},
        {"\033[23~", KeyLine(F1 + 10)}, {"\033[23;2~", KeyLine(F1 + 10, MOD_SHIFT)},
        // Modified keys: xterm's CSI 1;m and CSI n;m ~, the older SS3 m, rxvt's own forms.
        {"\033[1;5A", KeyLine(Up, MOD_CONTROL)},
        {"\033[1;2B", KeyLine(Down, MOD_SHIFT)},
        {"\033[1;3C", KeyLine(Right, MOD_ALT)},
        {"\033[1;6D", KeyLine(Left, MOD_SHIFT | MOD_CONTROL)},
        {"\033O5A", KeyLine(Up, MOD_CONTROL)},
        {"\033[1;2H", KeyLine(Home, MOD_SHIFT)},
        {"\033[1;5F", KeyLine(End, MOD_CONTROL)},
        {"\033[3;5~", KeyLine(Delete, MOD_CONTROL)},
        {"\033[5;2~", KeyLine(PageUp, MOD_SHIFT)},
        {"\033[2;3~", KeyLine(Insert, MOD_ALT)},
        {"\033[1;2P", KeyLine(F1, MOD_SHIFT)},
        {"\033[15;5~", KeyLine(F1 + 4, MOD_CONTROL)},
        {"\033[a", KeyLine(Up, MOD_SHIFT)},
        {"\033Od", KeyLine(Left, MOD_CONTROL)},
        {"\033[7$", KeyLine(Home, MOD_SHIFT)},
        {"\033[8^", KeyLine(End, MOD_CONTROL)},
        {"\033[6@", KeyLine(PageDown, MOD_SHIFT | MOD_CONTROL)},
        {"\033[Z", KeyLine(Tab, MOD_SHIFT)},
    };
    std::string all;
    std::vector<std::string> expected;
    for (const auto& k : keys) {
        all += k.seq;
        expected.push_back(k.event);
    }
    for (const char* term : kTerminalTypes) {
        SCOPED_TRACE(term);
        Start(std::string("TERM=") + term);
        ASSERT_TRUE(WaitReady()) << ReadFile(m_dir + "/err");
        const std::vector<std::string> events = Send(Hex(all), expected.size());
        EXPECT_EQ(events, expected);
        for (size_t i = 0; i < expected.size() && i < events.size(); ++i)
            if (events[i] != expected[i]) ADD_FAILURE() << "first difference at " << Hex(keys[i].seq);
        // The keys tmux itself sends, by name.
        EXPECT_EQ(Send("Home End IC DC PPage NPage C-Up S-End", 8),
                  (std::vector<std::string>{KeyLine(Home), KeyLine(End), KeyLine(Insert), KeyLine(Delete),
                                            KeyLine(PageUp), KeyLine(PageDown), KeyLine(Up, MOD_CONTROL),
                                            KeyLine(End, MOD_SHIFT)}));
    }
}

TEST_F(CursesTerminal, ReadsTheMouseInEveryEncodingWhateverTheTerminalType) {
    // Each press on a cell of its own, so that none makes a double click with the one before.
    const std::string reports =
        "\033[M %#"           // X10: press at row 2, column 4 (each plus 33)
        "\033[M#%#"           // X10: release
        "\033[M`*$"           // X10: wheel up at row 3, column 9
        "\033[Ma*$"           // X10: wheel down
        "\033[M0'&"           // X10: Control and press at row 5, column 6
        "\033[M!%#"           // X10: the middle button: nothing
        "\033[M \xc3\xa9#"    // UTF-8: press at column 200
        "\033[M(\xc2\xb7\xc2\xb7"  // UTF-8: Alt and press at row 150, column 150
        "\033[<0;12;8M"       // SGR: press at row 7, column 11
        "\033[<0;12;8m"       // SGR: release
        "\033[<64;10;4M"      // SGR: wheel up
        "\033[<65;10;4M"      // SGR: wheel down
        "\033[<4;301;121M"    // SGR: Shift and press beyond X10's reach
        "\033[<2;5;3M"        // SGR: the right button: nothing
        "\033[<32;5;3M"       // SGR: a move: nothing
        "\033[<0;5M"          // SGR cut short: nothing
        "\033[<0;12345678;3M" // SGR out of all reach: nothing, and none of it is keys
        "\033[<1;5;3m";       // SGR: the middle button's release: nothing
    const std::vector<std::string> expected = {
        "mouse 0 2 4 1 0",   "mouse 1 2 4 1 0",   "mouse 2 3 9 4 0",     "mouse 3 3 9 5 0",
        "mouse 0 5 6 1 2",   "mouse 0 2 200 1 0", "mouse 0 150 150 1 4", "mouse 0 7 11 1 0",
        "mouse 1 7 11 1 0",  "mouse 2 3 9 4 0",   "mouse 3 3 9 5 0",     "mouse 0 120 300 1 1",
    };
    for (const char* term : kTerminalTypes) {
        SCOPED_TRACE(term);
        Start(std::string("TERM=") + term);
        ASSERT_TRUE(WaitReady()) << ReadFile(m_dir + "/err");
        EXPECT_EQ(Tmux("display -p -t probe '#{mouse_any_flag} #{mouse_sgr_flag}'"), "1 1\n");
        EXPECT_EQ(Send(Hex(reports), expected.size()), expected);
        EXPECT_EQ(Send("x"), std::vector<std::string>{KeyLine('x')});  // nothing of a report is left over
    }
}

TEST_F(CursesTerminal, TwoQuickPressesOnOneCellAreADoubleClick) {
    Start("TERM=xterm-256color");
    ASSERT_TRUE(WaitReady()) << ReadFile(m_dir + "/err");
    const std::string press = "\033[<0;5;3M", release = "\033[<0;5;3m";
    EXPECT_EQ(Send(Hex(press + release + press + release + press), 5),
              (std::vector<std::string>{"mouse 0 2 4 1 0", "mouse 1 2 4 1 0", "mouse 0 2 4 1 0 double",
                                        "mouse 1 2 4 1 0", "mouse 0 2 4 1 0"}));
    // Another cell, and the same cell too late, start again.
    EXPECT_EQ(Send(Hex("\033[<0;6;3M" + press), 2),
              (std::vector<std::string>{"mouse 0 2 5 1 0", "mouse 0 2 4 1 0"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(Send(Hex(press)), std::vector<std::string>{"mouse 0 2 4 1 0"});
    EXPECT_EQ(Send(Hex("\033[M %#")), std::vector<std::string>{"mouse 0 2 4 1 0 double"});  // in any encoding
}

TEST_F(CursesTerminal, RestoresTheTerminalHoweverTheProgramEnds) {
    const struct {
        const char* name;
        const char* keys;  // or a signal
        int sig;
        int status;
        const char* lastEvent;
    } endings[] = {
        {"Ctrl+Q", "C-q", 0, 0, "key 113 2"},
        {"SIGTERM", nullptr, SIGTERM, 0, "close"},
        {"SIGHUP", nullptr, SIGHUP, 0, "close"},
        {"SIGINT", nullptr, SIGINT, 0, "close"},
        {"a crash (abort)", "F12", 0, 128 + SIGABRT, nullptr},
        {"a crash (SIGSEGV)", nullptr, SIGSEGV, 128 + SIGSEGV, nullptr},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        Start();
        ASSERT_TRUE(WaitReady());
        EXPECT_EQ(Tmux("display -p -t probe '#{alternate_on} #{mouse_any_flag}'"), "1 1\n");
        if (e.keys) Tmux(std::string("send-keys -t probe ") + e.keys);
        else ::kill(Pid(), e.sig);
        ASSERT_TRUE(WaitExit());
        EXPECT_EQ(ExitStatus(), e.status);
        if (e.lastEvent) {
            EXPECT_EQ(Events().back(), e.lastEvent);
        }
        EXPECT_EQ(Settings(m_dir + "/before"), Settings(m_dir + "/after"));
        EXPECT_EQ(Tmux("display -p -t probe '#{alternate_on} #{mouse_any_flag}'"), "0 0\n");
        EXPECT_EQ(Screen().find("Tallivex probe"), std::string::npos);
    }
}

TEST_F(CursesTerminal, RolesStayApartWithAndWithoutColour) {
    // The selected row of the probe, as tmux holds it: in colour, or in reverse video.
    const struct {
        const char* env;
        const char* selected;
    } looks[] = {
        {"TERM=tmux-256color", "\033[30m\033[46mlast none"},
        {"TERM=tmux-256color NO_COLOR=1", "\033[7mlast none"},
        {"TERM=xterm-mono", "\033[7mlast none"},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.env);
        Start(l.env);
        ASSERT_TRUE(WaitReady());
        const std::string screen = Tmux("capture-pane -e -p -t probe");
        EXPECT_NE(screen.find(std::string("\n") + l.selected), std::string::npos) << screen;
    }
}

TEST_F(CursesTerminal, ATerminalItCannotDriveGetsAOneLineMessage) {
    const struct {
        const char* term;
        const char* message;
    } terms[] = {
        {"no-such-terminal", "unknown terminal type \"no-such-terminal\""},
        {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
    };
    for (const auto& t : terms) {
        SCOPED_TRACE(t.term);
        Start(std::string("TERM=") + t.term);
        ASSERT_TRUE(WaitExit());
        EXPECT_EQ(ExitStatus(), 1);
        EXPECT_EQ(ReadFile(m_dir + "/err"), std::string("tallivex_curses_probe: ") + t.message + "\n");
        EXPECT_EQ(Settings(m_dir + "/before"), Settings(m_dir + "/after"));
    }
}

TEST(CursesFrontEnd, RefusesInputThatIsNotATerminal) {
    const std::string cmd = std::string(TALLIVEX_CURSES_PROBE) + " /dev/null < /dev/null 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(out, "tallivex_curses_probe: standard input and output must be a terminal\n");
}

}  // namespace
