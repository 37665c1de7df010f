/*
 * Starts a program under forkpty and times its output against a clock value the child takes just
 * before exec. The constructor settles the arguments and the environment, and Run then works in a
 * fixed order: fork, take the start time from the pipe, read the terminal until the mark, the end
 * or the deadline, then stop the program, reap it and close the terminal.
 */
#include "bench/CPtyRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// CLOCK_MONOTONIC is shared by parent and child, so the parent may subtract the child's reading
// from its own.
double Now() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Reads what the terminal has within the time left; false at its end (the program has gone).
bool ReadSome(int fd, std::string& out, int timeoutMs) {
    pollfd p {fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    // A timeout or an interrupted wait counts as still running, so the caller comes round to check
    // its deadline.
    if (ready <= 0) return ready == 0 || errno == EINTR;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    // Linux fails the read with EIO once the program's side is closed, which counts as the end
    // just as 0 bytes do.
    if (n <= 0) return n < 0 && errno == EINTR;
    out.append(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace

CPtyRun::CPtyRun(std::vector<std::string> args, std::vector<std::string> extraEnv, int nRows, int nCols)
    : m_args(std::move(args)), m_nRows(nRows), m_nCols(nCols) {
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            const size_t eq = extra.find('=');
            // Comparing up to and including the '=' matches whole names: for TERM=dumb the first 5
            // characters count, so TERMINFO=x stays.
            if (std::strncmp(*e, extra.c_str(), eq + 1) == 0) replaced = true;
        }
        if (!replaced) m_env.emplace_back(*e);
    }
    for (std::string& extra : extraEnv) m_env.push_back(std::move(extra));
}

CPtyRun::Times CPtyRun::Run(const std::string& strScreenMark) const {
    Times times;
    std::vector<char*> argv;
    for (const std::string& a : m_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : m_env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // The child sends the moment just before its exec down this pipe.
    int clockPipe[2];
    if (pipe2(clockPipe, O_CLOEXEC) != 0) return times;
    winsize size {};
    size.ws_row = static_cast<unsigned short>(m_nRows);
    size.ws_col = static_cast<unsigned short>(m_nCols);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        close(clockPipe[0]);
        close(clockPipe[1]);
        return times;
    }
    if (pid == 0) {
        const double start = Now();
        if (write(clockPipe[1], &start, sizeof start) != static_cast<ssize_t>(sizeof start)) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the parent's write end shut, the read below returns 0 if the child dies before writing,
    // instead of blocking.
    close(clockPipe[1]);
    double start = 0.0;
    const bool started = read(clockPipe[0], &start, sizeof start) == static_cast<ssize_t>(sizeof start);
    close(clockPipe[0]);

    const double deadline = Now() + kTimeoutMs / 1000.0;
    bool alive = started;
    while (alive && times.dFirstScreen < 0 && Now() < deadline) {
        const size_t before = times.strOutput.size();
        alive = ReadSome(master, times.strOutput, 50);
        const double at = Now();
        if (times.strOutput.size() > before && times.dFirstBytes < 0) times.dFirstBytes = at - start;
        // Searching the whole output finds a mark split over two reads.
        if (times.strOutput.find(strScreenMark) != std::string::npos) times.dFirstScreen = at - start;
    }

    kill(pid, SIGTERM);
    // What the program writes as it ends is read and dropped, so that it never waits on a full terminal.
    const double until = Now() + kTimeoutMs / 1000.0;
    bool reaped = false;
    while (!reaped && Now() < until) {
        std::string rest;
        // At the terminal's end ReadSome returns at once, so the pause keeps this loop from
        // spinning until the exit can be reaped.
        if (!ReadSome(master, rest, 20)) usleep(1000);
        reaped = waitpid(pid, nullptr, WNOHANG) == pid;
    }
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(master);
    return times;
}

std::string CPtyRun::Describe() const {
    std::string text;
    for (const std::string& a : m_args) text += (text.empty() ? "" : " ") + a;
    return text;
}
