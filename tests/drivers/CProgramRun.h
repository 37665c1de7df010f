// Runs the program, or the save driver, as a process of its own: in a working folder, with a
// documents folder, environment, umask, file size limit and user of the run's choosing, and under
// strace when strace options are given. Its standard output and error and strace's log come back
// as text; the folders the run works in hold only what the program leaves there.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CProgramRun {
public:
    struct Result {
        int nStatus = -1;  // exit status; 128 + n when signal n ended it (strace ends itself with its tracee's signal)
        std::string strOut;
        std::string strErr;
        std::string strTrace;  // strace's log: every call of the traced set, descriptors with their paths (-y)
    };

    explicit CProgramRun(std::vector<std::string> args);  // the executable's path, then its arguments

    CProgramRun& In(std::string folder);
    CProgramRun& Documents(std::string folder);
    CProgramRun& Env(std::string name, std::string value);
    CProgramRun& Traced(std::vector<std::string> options);  // strace's options: -e trace=..., -e inject=...
    CProgramRun& Umask(mode_t mask);
    CProgramRun& FileSizeLimit(rlim_t limit);  // SIGXFSZ ignored, so that the write fails with EFBIG
    CProgramRun& Unprivileged();               // run as "nobody" when the tests run as root

    // whileRunning runs in the test's process once the program has started, before it is waited for.
    Result Run(const std::function<void()>& whileRunning = {}) const;

    // Empty when strace is there and may trace; otherwise why the checks that need it are skipped.
    static std::string WhyNotTraced();

    // Empty when a run as "nobody" can be made: the tests are not root, or a copy of the executable
    // is placed where "nobody" can run it (the build folder may sit where it cannot, in root's home
    // or a private temporary folder); otherwise why the cases that need it are skipped.
    static std::string WhyNotUnprivileged();

    static std::string Program();  // the tallivex executable
    static std::string Driver();   // the save driver

private:
    std::vector<std::string> m_args;
    std::string m_strFolder;
    std::vector<std::pair<std::string, std::string>> m_env;
    std::vector<std::string> m_strace;
    bool m_bTraced = false;
    mode_t m_nUmask = 022;
    rlim_t m_nFileSizeLimit = RLIM_INFINITY;
    bool m_bUnprivileged = false;
};
