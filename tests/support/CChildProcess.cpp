/*
 * Runs shell commands and test steps in child processes and collects what they print, and hands
 * files or the process itself over to an unprivileged user.
 */
#include "tests/support/CChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

std::string CChildProcess::Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

CChildProcess::Result CChildProcess::Run(const std::function<int()>& step) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    // Empties the buffers so that the child can't write the same pending output again.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {};
    }
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[1]);
        int code = 125;
        try {
            code = step();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught: %s\n", e.what());
            code = 126;
        } catch (...) {
            code = 127;
        }
        std::fflush(stderr);
        // Skips the exit handlers and static destructors inherited from the parent.
        _exit(code);
    }
    // While the parent holds a write end, the read loop would never see the end of the pipe.
    close(pipeFds[1]);
    Result result;
    char buf[4096];
    // Drained before waitpid, or a child that fills the pipe would block and never exit.
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) break;
        result.strStderr.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
        result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

namespace {
constexpr unsigned kNobody = 65534;
}  // namespace

bool CChildProcess::GiveToUnprivileged(const std::string& path) {
    return geteuid() != 0 || chown(path.c_str(), kNobody, kNobody) == 0;
}

bool CChildProcess::DropRoot() {
    if (geteuid() != 0) return true;
    // Groups go first, since after setuid the process no longer has the right to change them.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}
