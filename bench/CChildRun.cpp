/*
 * Starts a program, waits for it and returns the elapsed seconds, with its peak memory if asked.
 * The constructor settles arguments and environment once, so Run can be repeated under the same
 * conditions. A failed spawn, a failed wait, a death by signal and a nonzero exit status all come
 * back as -1.0.
 */
#include "bench/CChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

CChildRun::CChildRun(std::vector<std::string> args, std::vector<std::string> extraEnv) : m_args(std::move(args)) {
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            const size_t eq = extra.find('=');
            // Comparing eq + 1 characters takes in the "=": "A=1" replaces "A=0" but leaves
            // "AB=0". Each extra entry must therefore contain an "=".
            if (std::strncmp(*e, extra.c_str(), eq + 1) == 0) replaced = true;
        }
        if (!replaced) m_env.emplace_back(*e);
    }
    for (std::string& extra : extraEnv) m_env.push_back(std::move(extra));
}

double CChildRun::Run(const std::string& strStdout, long* pPeakKb) const {
    std::vector<char*> argv;
    // The pointers lead into m_args, which stays unchanged during the call; the cast only meets
    // the char* type that posix_spawn takes.
    for (const std::string& a : m_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : m_env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strStdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Taken after the lists and file actions are ready, so that their cost stays out of the
    // figure.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    if (pPeakKb) {
        *pPeakKb = 0;
        const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
        for (;;) {
            // WNOHANG returns 0 while the child runs, which leads on to another sample; the
            // child's pid means it has ended and status is filled.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) return -1.0;
            if (FILE* f = std::fopen(statusPath.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, f))
                    if (std::strncmp(line, "VmHWM:", 6) == 0) *pPeakKb = std::max(*pPeakKb, std::atol(line + 6));
                std::fclose(f);
            }
            usleep(500);
        }
    } else {
        while (waitpid(pid, &status, 0) < 0) {
            // A signal can interrupt the wait while the child still runs, so only other errors
            // give up.
            if (errno != EINTR) return -1.0;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

std::string CChildRun::Describe() const {
    std::string text;
    for (const std::string& a : m_args) text += (text.empty() ? "" : " ") + a;
    return text;
}
