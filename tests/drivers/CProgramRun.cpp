#include "tests/drivers/CProgramRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "tests/support/CChildProcess.h"
#include "tests/support/CTempFolder.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In the child, between fork and exec: only plain system calls, then _exit on any failure.
[[noreturn]] void Exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(122);
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Whether "nobody" can run the executable: it is started as that user with --version (so that a
// folder it cannot enter, or a file system mounted noexec, counts) and must get as far as its own
// exit status, whatever that is.
bool RunsUnprivileged(const std::string& executable) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdNull = open("/dev/null", O_RDWR);
        if (fdNull < 0 || dup2(fdNull, 0) < 0 || dup2(fdNull, 1) < 0 || dup2(fdNull, 2) < 0 || chdir("/") != 0) _exit(120);
        if (!CChildProcess::DropRoot()) _exit(124);
        Exec({executable, "--version"});
    }
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    const int code = WEXITSTATUS(status);
    return code != 120 && code != 122 && code != 124;
}

// Copies of the executables, for runs as "nobody", in a folder of their own that every user may
// enter: the first of $TMPDIR, /tmp, /var/tmp and /dev/shm where the copy runs. Made once for the
// test program and removed at its end.
class CReachableCopies {
public:
    ~CReachableCopies() {
        std::error_code ec;
        for (const std::string& folder : m_folders) std::filesystem::remove_all(folder, ec);
    }

    // The copy's path, or empty (and why in m_strWhyNot) when none can be made.
    const std::string& Of(const std::string& executable) {
        auto it = m_copies.find(executable);
        if (it == m_copies.end()) it = m_copies.emplace(executable, Make(executable)).first;
        return it->second;
    }

    std::string m_strWhyNot;

private:
    std::string Make(const std::string& executable) {
        std::vector<std::string> bases;
        if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) bases.emplace_back(tmp);
        bases.insert(bases.end(), {"/tmp", "/var/tmp", "/dev/shm"});
        for (const std::string& base : bases) {
            std::string folder = base + "/tallivex-run-XXXXXX";
            if (!mkdtemp(folder.data())) continue;
            m_folders.push_back(folder);
            const std::string copy = folder + "/" + std::filesystem::path(executable).filename().string();
            std::error_code ec;
            std::filesystem::copy_file(executable, copy, ec);
            if (!ec && chmod(folder.c_str(), 0755) == 0 && chmod(copy.c_str(), 0755) == 0 && RunsUnprivileged(copy))
                return copy;
            std::filesystem::remove_all(folder, ec);
            m_folders.pop_back();
        }
        m_strWhyNot = "no folder where the user \"nobody\" may run a copy of " + executable +
                      " (tried $TMPDIR, /tmp, /var/tmp and /dev/shm)";
        return {};
    }

    std::map<std::string, std::string> m_copies;
    std::vector<std::string> m_folders;
};

CReachableCopies& ReachableCopies() {
    static CReachableCopies copies;
    return copies;
}

}  // namespace

CProgramRun::CProgramRun(std::vector<std::string> args) : m_args(std::move(args)) {}

CProgramRun& CProgramRun::In(std::string folder) {
    m_strFolder = std::move(folder);
    return *this;
}

CProgramRun& CProgramRun::Documents(std::string folder) { return Env("TALLIVEX_DOCUMENTS", std::move(folder)); }

CProgramRun& CProgramRun::Env(std::string name, std::string value) {
    m_env.emplace_back(std::move(name), std::move(value));
    return *this;
}

CProgramRun& CProgramRun::Traced(std::vector<std::string> options) {
    m_strace = std::move(options);
    m_bTraced = true;
    return *this;
}

CProgramRun& CProgramRun::Umask(mode_t mask) {
    m_nUmask = mask;
    return *this;
}

CProgramRun& CProgramRun::FileSizeLimit(rlim_t limit) {
    m_nFileSizeLimit = limit;
    return *this;
}

CProgramRun& CProgramRun::Unprivileged() {
    m_bUnprivileged = true;
    return *this;
}

CProgramRun::Result CProgramRun::Run(const std::function<void()>& whileRunning) const {
    const CTempFolder capture;
    const std::string out = capture.PathOf("out"), log = capture.PathOf("trace");
    std::vector<std::string> command = m_args;
    if (m_bUnprivileged && geteuid() == 0 && !command.empty()) {
        const std::string& copy = ReachableCopies().Of(command[0]);
        if (!copy.empty()) command[0] = copy;
    }
    std::vector<std::string> args;
    if (m_bTraced) {
        args = {"strace", "-f", "-y", "-o", log};
        // strace stays root to write its log and starts the program as the other user itself.
        if (m_bUnprivileged && geteuid() == 0) args.insert(args.end(), {"-u", "nobody"});
        args.insert(args.end(), m_strace.begin(), m_strace.end());
        args.push_back("--");
        // The limit is the program's alone: strace's own log must not be cut short by it.
        if (m_nFileSizeLimit != RLIM_INFINITY) args.insert(args.end(), {"prlimit", "--fsize=" + std::to_string(m_nFileSizeLimit)});
    }
    args.insert(args.end(), command.begin(), command.end());

    // Standard error through a pipe, which no file size limit cuts short.
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdIn = open("/dev/null", O_RDONLY);
        const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fdIn < 0 || fdOut < 0 || dup2(fdIn, 0) < 0 || dup2(fdOut, 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(120);
        if (!m_strFolder.empty() && chdir(m_strFolder.c_str()) != 0) _exit(121);
        for (const auto& [name, value] : m_env) setenv(name.c_str(), value.c_str(), 1);
        if (m_bTraced) {
            // A sanitized build: the leak check cannot run under a tracer, and the symbolizer it would
            // start is followed by strace and could be hit by its injections. Faults still end the run.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "detect_leaks=0:symbolize=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        umask(m_nUmask);
        if (m_nFileSizeLimit != RLIM_INFINITY) {
            // Ignored here, it stays ignored in the program; strace leaves the limit to prlimit.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{m_nFileSizeLimit, m_nFileSizeLimit};
            if (!m_bTraced && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        }
        if (m_bUnprivileged && !m_bTraced && !CChildProcess::DropRoot()) _exit(124);
        Exec(args);
    }
    close(errPipe[1]);
    Result result;
    if (pid < 0) {
        close(errPipe[0]);
        return result;
    }
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            result.strErr.append(buf, static_cast<size_t>(n));
        }
    });
    if (whileRunning) whileRunning();
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) result.nStatus = StatusOf(status);
    reader.join();
    close(errPipe[0]);
    result.strOut = ReadText(out);
    if (m_bTraced) result.strTrace = ReadText(log);
    return result;
}

std::string CProgramRun::WhyNotTraced() {
    const CTempFolder capture;
    const std::string log = capture.PathOf("trace");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdNull = open("/dev/null", O_RDWR);
        if (fdNull < 0 || dup2(fdNull, 1) < 0 || dup2(fdNull, 2) < 0) _exit(120);
        Exec({"strace", "-f", "-o", log, "-e", "trace=exit_group", "--", "true"});
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "strace could not be started";
    if (StatusOf(status) == 122) return "strace is not installed (scripts/deps.sh installs it)";
    if (StatusOf(status) != 0 || ReadText(log).find("exit_group") == std::string::npos)
        return "strace may not trace here (ptrace is not permitted)";
    return {};
}

std::string CProgramRun::WhyNotUnprivileged() {
    if (geteuid() != 0) return {};
    for (const std::string& executable : {Program(), Driver()})
        if (ReachableCopies().Of(executable).empty()) return ReachableCopies().m_strWhyNot;
    return {};
}

std::string CProgramRun::Program() { return TALLIVEX_BINARY; }

std::string CProgramRun::Driver() { return TALLIVEX_SAVE_DRIVER; }
