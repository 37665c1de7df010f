// Runs a step of a test in a forked child, for what must not touch the test process itself:
// another user, a file size limit. The child's standard error comes back to the parent.
#pragma once

#include <functional>
#include <string>

class CChildProcess {
public:
    struct Result {
        int nExitCode = -1;  // the step's result; 128 + n when signal n ended the child
        std::string strStderr;
    };

    static Result Run(const std::function<int()>& step);
    // What a shell command prints on standard output.
    static std::string Output(const std::string& command);

    // Root may write anything, so the steps that need an ordinary user run as "nobody". Run as
    // another user, the tests are that ordinary user already, and these two do nothing.
    // In the parent: gives a file or folder to the user the child will run as.
    static bool GiveToUnprivileged(const std::string& path);
    // In the child: drops root for "nobody" and its group. FALSE when that fails.
    static bool DropRoot();
};
