/*
 * Runs jobs as packaged tasks, taken in the order of submission from one queue that Submit, the
 * destructor and the threads' loop share under a mutex.
 */
#include "sheet/CWorkerPool.h"

#include <system_error>

CWorkerPool::CWorkerPool(int nThreads) {
    m_threads.reserve(static_cast<size_t>(nThreads > 0 ? nThreads : 0));
    try {
        for (int i = 0; i < nThreads; ++i) m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The system refused a thread: those there are do the work, or, with none, the caller.
    }
}

CWorkerPool::~CWorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        // A dropped task breaks its promise, so whoever calls get on its future receives a
        // std::future_error and does not wait for ever.
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

std::future<void> CWorkerPool::Submit(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    if (m_threads.empty()) {
        task();
        return done;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(task));
    }
    m_wake.notify_one();
    return done;
}

void CWorkerPool::Work() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
            if (m_bStop) return;
            task = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Run without the lock, so that others can submit and take jobs meanwhile; whatever it
        // throws ends up in the future.
        task();
    }
}
