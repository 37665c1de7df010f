#include "afx/CTerminalGuard.h"

#include "afx/AfxWin.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// What the handlers need, where they can reach it.
struct GuardState {
    volatile sig_atomic_t closeRequested = 0;
    volatile sig_atomic_t continued = 0;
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

void OnContinueSignal(int) { s_guard.continued = 1; }

// Async-signal-safe only: write, tcsetattr.
void GiveTerminalBack() {
    size_t done = 0;
    while (done < s_guard.resetLength) {
        const ssize_t n = write(s_guard.fdOut, s_guard.reset + done, s_guard.resetLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (s_guard.haveSettings) tcsetattr(s_guard.fdIn, TCSANOW, &s_guard.settings);
}

void OnFatalSignal(int sig) {
    GiveTerminalBack();
    // The handler was reset to the default on entry (SA_RESETHAND) and the signal is not blocked
    // (SA_NODEFER): raising it again ends the program the way the signal would have.
    raise(sig);
}

// SIGTSTP: the shell gets its terminal back, then the program stops as the signal would have
// stopped it. It runs on here once continued; the front end then takes the terminal again.
void OnStopSignal(int sig) {
    const int savedErrno = errno;
    GiveTerminalBack();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    struct sigaction mine {};
    sigaction(sig, &byDefault, &mine);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    sigaction(sig, &mine, nullptr);
    s_guard.continued = 1;
    errno = savedErrno;
}

}  // namespace

CTerminalGuard::CTerminalGuard(int fdIn, int fdOut) {
    s_guard.closeRequested = 0;
    s_guard.continued = 0;
    s_guard.active = true;
    s_guard.fdIn = fdIn;
    s_guard.fdOut = fdOut;
    s_guard.resetLength = 0;
    s_guard.haveSettings = tcgetattr(fdIn, &s_guard.settings) == 0;
    for (int sig : CloseSignals()) Catch(sig, OnCloseSignal, 0);
    // Caught before curses starts, so that curses keeps its own stop handler out.
    // SA_RESTART: output under way goes on; the reads time out and see the note soon enough.
    Catch(SIGTSTP, OnStopSignal, SA_RESTART);
    Catch(SIGCONT, OnContinueSignal, SA_RESTART);
}

std::vector<int> CTerminalGuard::CloseSignals() { return AfxCloseSignals(); }

std::vector<int> CTerminalGuard::CrashSignals() { return {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}; }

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
        for (int sig : CrashSignals()) Catch(sig, OnFatalSignal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
        m_bCrashHandlers = true;
    }
}

bool CTerminalGuard::IsCloseRequested() { return s_guard.closeRequested != 0; }

bool CTerminalGuard::TakeContinued() {
    if (s_guard.continued == 0) return false;
    s_guard.continued = 0;
    return true;
}

void CTerminalGuard::RestoreSettings() const {
    if (s_guard.haveSettings) tcsetattr(s_guard.fdIn, TCSANOW, &s_guard.settings);
}
