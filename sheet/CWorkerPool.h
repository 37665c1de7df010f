// Threads that run the jobs handed to them, each on the first thread free; a job's future gives
// its end and whatever it threw. With no threads (none asked for, or the system gave none) every
// job runs at once, on the caller's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    explicit CWorkerPool(int nThreads);
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;
    // Jobs not yet started are dropped; those running are waited for.
    ~CWorkerPool();

    std::future<void> Submit(std::function<void()> job);
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_jobs;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
};
