#include "tests/support/CTmuxSession.h"

#include "tests/support/CChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// Single-quotes a word for sh. A quote inside closes the string, adds an escaped quote and reopens
// it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// A file that does not exist reads as an empty string, which the polls on records take as not
// written yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

bool CTmuxSession::IsAvailable() { return std::system("command -v tmux > /dev/null 2>&1") == 0; }

bool CTmuxSession::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // One more look after the deadline: a condition met during the last sleep still counts, and a
    // zero timeout still asks once.
    return done();
}

CTmuxSession::CTmuxSession(std::string folder) : m_strFolder(std::move(folder) + "/tmux") {
    std::filesystem::create_directories(m_strFolder);
}

CTmuxSession::~CTmuxSession() {
    if (m_nServer > 0) Tmux("kill-server 2> /dev/null");
}

std::string CTmuxSession::Socket() const { return m_strFolder + "/sock" + std::to_string(m_nServer); }

std::string CTmuxSession::Tmux(const std::string& args) const {
    return CChildProcess::Output("LC_ALL=C.UTF-8 tmux -u -S " + Socket() + " -f /dev/null " + args);
}

// A server being killed still holds its socket for a moment: each start gets a server of its own.
void CTmuxSession::Start(const std::vector<std::string>& argv, int cols, int rows, const std::string& env) {
    if (m_nServer > 0) Tmux("kill-server 2> /dev/null");
    ++m_nServer;
    for (const char* name : {"before", "after", "rc", "pid", "err"}) std::filesystem::remove(m_strFolder + "/" + name);
    std::string program;
    for (const std::string& arg : argv) program += " " + ShellQuote(arg);
    const std::string d = m_strFolder;
    std::ofstream(d + "/run.sh") << "export HOME=" << ShellQuote(d) << " XDG_DATA_HOME=" << ShellQuote(d + "/.local/share")
                                 << " LC_ALL=C.UTF-8 " << env << "\n"
                                 << "stty -a > " << d << "/before\n"
                                 << "sh -c 'echo $$ > " << d << "/pid; exec \"$@\"' sh" << program << " 2> " << d << "/err\n"
                                 << "echo $? > " << d << "/rc\n"
                                 << "stty -a > " << d << "/after\n"
                                 << "exec sleep 600\n";
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s e2e 'sh " + d + "/run.sh'");
}

void CTmuxSession::SendKeys(const std::string& keys) const { Tmux("send-keys -t e2e " + keys); }
void CTmuxSession::Type(const std::string& text) const { Tmux("send-keys -t e2e -l " + ShellQuote(text)); }

void CTmuxSession::Resize(int cols, int rows) const {
    Tmux("resize-window -t e2e -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::string CTmuxSession::Screen() const { return Tmux("capture-pane -p -t e2e"); }

std::string CTmuxSession::PaneTitle() const { return Tmux("display -p -t e2e '#{pane_title}'"); }

bool CTmuxSession::WaitForText(const std::string& text) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
}

bool CTmuxSession::WaitUntilGone(const std::string& text) const {
    return WaitFor([&] { return Screen().find(text) == std::string::npos; });
}

int CTmuxSession::ProgramPid() const { return std::atoi(Record("pid").c_str()); }

// The script writes "after" last, so "rc" is already complete when this returns true.
bool CTmuxSession::WaitExit() const { return WaitFor([&] { return !Record("after").empty(); }); }

int CTmuxSession::ExitStatus() const { return std::atoi(Record("rc").c_str()); }

std::string CTmuxSession::Record(const std::string& name) const { return ReadFile(m_strFolder + "/" + name); }

// Drops the window size, so that a Resize during the run does not make the two settings differ.
std::string CTmuxSession::Settings(const std::string& name) const {
    return std::regex_replace(Record(name), std::regex("rows [0-9]+; columns [0-9]+;"), "");
}
