// server/http/connection_pool.cpp
#include "server/http/connection_pool.h"

namespace DevServer {

// Runs queued jobs on threads started on demand. enqueue, work and shutdown share the queue, the
// idle count and the stop flag under one lock, and a shutdown repeated by the destructor finds no
// threads left to join.
ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> job) {
    std::lock_guard<std::mutex> guard(mLock);
    // A woken thread counts as idle until it holds the lock again, so the count is weighed against
    // all queued jobs: with one idle, a second waiting job starts another thread.
    mJobs.push_back(std::move(job));
    // An idle thread takes it; otherwise one more thread, while allowed.
    if (mIdle >= mJobs.size() || mThreads.size() >= mMax) {
        mWake.notify_one();
        return;
    }
    mThreads.emplace_back([this] { work(); });
}

void ConnectionPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
        // The joins run without the lock, which work needs to empty the queue and return.
        threads.swap(mThreads);
    }
    mWake.notify_all();
    for (std::thread& t : threads) t.join();
}

std::size_t ConnectionPool::threads() {
    std::lock_guard<std::mutex> guard(mLock);
    return mThreads.size();
}

void ConnectionPool::work() {
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        ++mIdle;
        mWake.wait(hold, [this] { return mStopping || !mJobs.empty(); });
        --mIdle;
        if (mJobs.empty()) return;  // stopping, nothing left
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        hold.unlock();
        job();
        hold.lock();
    }
}

}  // namespace DevServer
