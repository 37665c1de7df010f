// Runs a program as a whole process (posix_spawn, then wait), its standard output sent to a file,
// and tells how long it took from spawn to exit.
#pragma once

#include <string>
#include <vector>

class CChildRun {
public:
    CChildRun(std::vector<std::string> args, std::vector<std::string> extraEnv);

    // Seconds from spawn to exit, or a negative value when the program could not run or failed.
    // With pPeakKb, the child's resident peak (KiB) is watched while it runs, from its VmHWM read
    // every half millisecond (the rusage figure would count this process's own memory, which the
    // child shares until its exec); that watching costs time, so timed runs go without it.
    double Run(const std::string& strStdout = "/dev/null", long* pPeakKb = nullptr) const;
    std::string Describe() const;

private:
    std::vector<std::string> m_args;
    std::vector<std::string> m_env;
};
