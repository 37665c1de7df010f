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
    // In the child: drops root for the user "nobody" (and its group). FALSE when that fails.
    static bool BecomeNobody();
    static constexpr unsigned kNobody = 65534;
};
