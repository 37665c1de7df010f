// Puts the terminal back however the program ends. It keeps the settings it found and the
// sequences that undo the front end's modes. SIGTERM, SIGHUP and SIGINT only ask the program to
// close; a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or SIGQUIT restores the terminal and
// then takes its default course. Signal handlers reach only static storage, so there is one guard
// at a time.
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
    // The terminal settings found at construction, put back.
    void RestoreSettings() const;

private:
    void Catch(int sig, void (*handler)(int), int flags);

    std::vector<std::pair<int, struct sigaction>> m_previous;
    bool m_bCrashHandlers = false;
};
