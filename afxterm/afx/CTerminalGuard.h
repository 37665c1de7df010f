// Puts the terminal back however the program ends. It keeps the settings it found and the
// sequences that undo the front end's modes. Every signal that would end the program and can be
// caught is caught: SIGTERM, SIGHUP, SIGINT, SIGQUIT and the rest that end a process cleanly
// (SIGUSR1, SIGALRM, SIGPWR, the real-time signals...) only ask the program to close, so that it
// keeps what would be lost; a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// restores the terminal and then takes its default course. SIGTSTP gives the terminal back before
// the program stops; SIGCONT (after SIGTSTP or SIGSTOP) is noted for the front end, which takes
// the terminal again. Signal handlers reach only static storage, so there is one guard at a time.
#pragma once

#include <signal.h>

#include <string_view>
#include <utility>
#include <vector>

class CTerminalGuard {
public:
    CTerminalGuard(int fdIn, int fdOut);
    ~CTerminalGuard();
    CTerminalGuard(const CTerminalGuard&) = delete;
    CTerminalGuard& operator=(const CTerminalGuard&) = delete;

    static bool IsActive();
    // What a crash writes to the terminal; the crash handlers are in place from the first call on.
    // At most 511 bytes are kept.
    void SetResetSequence(std::string_view seq);
    static bool IsCloseRequested();
    // TRUE once after the program was stopped and continued: the terminal's modes and what it
    // shows may have been changed meanwhile.
    static bool TakeContinued();
    // The signals that ask the program to close, and those that restore the terminal and crash.
    static std::vector<int> CloseSignals();
    static std::vector<int> CrashSignals();
    // The terminal settings found at construction, put back.
    void RestoreSettings() const;

private:
    void Catch(int sig, void (*handler)(int), int flags);

    std::vector<std::pair<int, struct sigaction>> m_previous;
    bool m_bCrashHandlers = false;
};
