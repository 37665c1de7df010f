// A program run in a pane of a tmux server of its own, for tests that type into a real terminal
// and read back what it shows. The pane's shell records the terminal settings before and after
// the program, the program's process ID and its exit status; the pane stays open afterwards.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CTmuxSession {
public:
    // Every wait gives up after this long: enough for a loaded two-core machine.
    static constexpr std::chrono::milliseconds kTimeout{20000};

    static bool IsAvailable();
    // Polls until done() holds or the timeout passes; the last answer of done().
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kTimeout);

    // The folder is the records', and the pane's HOME.
    explicit CTmuxSession(std::string folder);
    CTmuxSession(const CTmuxSession&) = delete;
    CTmuxSession& operator=(const CTmuxSession&) = delete;
    ~CTmuxSession();

    // Runs argv in a fresh pane of cols x rows, in a UTF-8 locale, with `env` ("NAME=value ...")
    // added to the environment. A second Start ends the first server.
    void Start(const std::vector<std::string>& argv, int cols = 80, int rows = 24,
               const std::string& env = "TERM=tmux-256color");

    // A tmux command on this session's server; its standard output.
    std::string Tmux(const std::string& args) const;
    void SendKeys(const std::string& keys) const;  // send-keys arguments: "C-n", "Tab Enter"
    void Type(const std::string& text) const;      // literal text, no key names
    void Resize(int cols, int rows) const;
    std::string Screen() const;     // the pane's text, one line to a row
    std::string PaneTitle() const;  // the title the programs in the pane have set

    bool WaitForText(const std::string& text) const;
    bool WaitUntilGone(const std::string& text) const;

    int ProgramPid() const;  // 0 until the program has started
    bool WaitExit() const;
    int ExitStatus() const;  // the shell's $?: 128 + n when signal n ended the program
    // stty -a before and after the program, without the window size.
    std::string SettingsBefore() const { return Settings("before"); }
    std::string SettingsAfter() const { return Settings("after"); }
    std::string Stderr() const { return Record("err"); }

private:
    std::string Record(const std::string& name) const;
    std::string Settings(const std::string& name) const;
    std::string Socket() const;

    std::string m_strFolder;
    int m_nServer = 0;
};
