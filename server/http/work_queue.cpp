// server/http/work_queue.cpp
#include "server/http/work_queue.h"

namespace DevServer {

void WorkQueue::start() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mRunning) return;
    mRunning = true;
    for (std::size_t i = 0; i < mThreadCount; ++i) mThreads.emplace_back([this] { serve(); });
}

void WorkQueue::stop() {
    std::deque<Work> left;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return;
        mRunning = false;
        left.swap(mQueue);
        threads.swap(mThreads);
    }
    mWork.notify_all();
    for (std::thread& t : threads) t.join();
    mQueued.store(0, std::memory_order_release);
    for (Work& w : left) w(false);
}

bool WorkQueue::submit(Work work) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return false;
        mQueue.push_back(std::move(work));
        mQueued.store(mQueue.size(), std::memory_order_release);
        // A busy thread takes it when it is done with what it has.
        if (mSleeping > mQueue.size() - 1) {
            ++mWakeUps;
            wake = true;
        }
    }
    if (wake) mWork.notify_one();
    return true;
}

void WorkQueue::serve() {
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        if (!mQueue.empty()) {
            Work work = std::move(mQueue.front());
            mQueue.pop_front();
            mQueued.store(mQueue.size(), std::memory_order_release);
            hold.unlock();
            work(true);
            hold.lock();
            continue;
        }
        if (!mRunning) return;
        if (mSpin.count() > 0) {
            hold.unlock();
            const auto until = std::chrono::steady_clock::now() + mSpin;
            while (mQueued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
            }
            hold.lock();
            if (!mQueue.empty() || !mRunning) continue;
        }
        ++mSleeping;
        mWork.wait(hold);
        --mSleeping;
    }
}

std::size_t WorkQueue::waiting() {
    std::lock_guard<std::mutex> hold(mLock);
    return mQueue.size();
}

std::size_t WorkQueue::wakeUps() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWakeUps;
}

}  // namespace DevServer
