// The file system calls of a run, read from strace's log (strace -f -y, every descriptor shown with
// its path): one step for each call, in order, with the paths it acted on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CSaveTrace {
public:
    struct Step {
        std::string strCall;   // openat, write, fsync, rename, renameat, renameat2 ...
        std::string strPath;   // openat: the file opened; write, fsync: the descriptor's file; rename: the old name
        std::string strPath2;  // rename: the new name
        std::string strFlags;  // openat: its flags (O_WRONLY|O_CREAT|...)
        long long nCount = 0;  // write: the bytes asked for
        long long nResult = 0;
        bool bFinished = true;  // false when the process died inside the call
    };

    explicit CSaveTrace(std::string_view log);

    const std::vector<Step>& Steps() const& { return m_steps; }
    std::vector<Step> Steps() && { return std::move(m_steps); }  // for (step : CSaveTrace(log).Steps())
    // The calls of one kind, in order; the n-th of them is what strace's when=n counts.
    int CountOf(std::string_view call) const;
    // The n of each call of that kind whose path holds pathPart, such as the writes of the save's
    // hidden file among those of a sanitizer's runtime.
    std::vector<int> OrdinalsOf(std::string_view call, std::string_view pathPart) const;

private:
    static bool ParseLine(std::string_view line, Step& step);

    std::vector<Step> m_steps;
};
