#include "afx/CTerminalGuard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// What the handlers need, where they can reach it.
struct GuardState {
    volatile sig_atomic_t closeRequested = 0;
    bool active = false;
    int fdIn = -1;
    int fdOut = -1;
    bool haveSettings = false;
    struct termios settings {};
    char reset[512] = {};
    size_t resetLength = 0;
};
GuardState s_guard;

void OnCloseSignal(int) { s_guard.closeRequested = 1; }

// Async-signal-safe only: write, tcsetattr, raise.
void OnFatalSignal(int sig) {
    size_t done = 0;
    while (done < s_guard.resetLength) {
        const ssize_t n = write(s_guard.fdOut, s_guard.reset + done, s_guard.resetLength - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (s_guard.haveSettings) tcsetattr(s_guard.fdIn, TCSANOW, &s_guard.settings);
    // The handler was reset to the default on entry (SA_RESETHAND) and the signal is not blocked
    // (SA_NODEFER): raising it again ends the program the way the signal would have.
    raise(sig);
}

}  // namespace

CTerminalGuard::CTerminalGuard(int fdIn, int fdOut) {
    s_guard.closeRequested = 0;
    s_guard.active = true;
    s_guard.fdIn = fdIn;
    s_guard.fdOut = fdOut;
    s_guard.resetLength = 0;
    s_guard.haveSettings = tcgetattr(fdIn, &s_guard.settings) == 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) Catch(sig, OnCloseSignal, 0);
}

CTerminalGuard::~CTerminalGuard() {
    for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it) sigaction(it->first, &it->second, nullptr);
    s_guard.resetLength = 0;
    s_guard.active = false;
}

bool CTerminalGuard::IsActive() { return s_guard.active; }

void CTerminalGuard::Catch(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: a blocking read returns at once
    struct sigaction previous {};
    if (sigaction(sig, &action, &previous) == 0) m_previous.emplace_back(sig, previous);
}

void CTerminalGuard::SetResetSequence(std::string_view seq) {
    // The handlers may read the sequence at any moment: make it empty while it changes.
    s_guard.resetLength = 0;
    const size_t n = std::min(seq.size(), sizeof s_guard.reset - 1);
    std::memcpy(s_guard.reset, seq.data(), n);
    s_guard.resetLength = n;
    if (!m_bCrashHandlers) {
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT})
            Catch(sig, OnFatalSignal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
        m_bCrashHandlers = true;
    }
}

bool CTerminalGuard::IsCloseRequested() { return s_guard.closeRequested != 0; }

void CTerminalGuard::RestoreSettings() const {
    if (s_guard.haveSettings) tcsetattr(s_guard.fdIn, TCSANOW, &s_guard.settings);
}
