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
    std::vector<Work> left;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return;
        mRunning = false;
        while (mWaiting > 0) left.push_back(takeNext());
        threads.swap(mThreads);
    }
    mWork.notify_all();
    for (std::thread& t : threads) t.join();
    for (Work& w : left) w(false);
}

bool WorkQueue::submit(const std::string& place, Work work) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return false;
        std::deque<Work>& queued = mByPlace[place];
        // A place with nothing queued takes its turn after every place that has.
        if (queued.empty()) mTurns.push_back(place);
        queued.push_back(std::move(work));
        ++mWaiting;
        mQueued.store(mWaiting, std::memory_order_release);
        // A busy thread takes it when it is done with what it has.
        if (mSleeping > mWaiting - 1) {
            ++mWakeUps;
            wake = true;
        }
    }
    if (wake) mWork.notify_one();
    return true;
}

WorkQueue::Work WorkQueue::takeNext() {
    const std::string place = std::move(mTurns.front());
    mTurns.pop_front();
    auto found = mByPlace.find(place);
    Work work = std::move(found->second.front());
    found->second.pop_front();
    // The place's next piece waits for its next turn, behind the others.
    if (found->second.empty()) mByPlace.erase(found);
    else mTurns.push_back(place);
    --mWaiting;
    mQueued.store(mWaiting, std::memory_order_release);
    return work;
}

void WorkQueue::serve() {
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        if (mWaiting > 0) {
            Work work = takeNext();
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
            if (mWaiting > 0 || !mRunning) continue;
        }
        ++mSleeping;
        mWork.wait(hold);
        --mSleeping;
    }
}

std::size_t WorkQueue::waiting() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWaiting;
}

std::size_t WorkQueue::wakeUps() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWakeUps;
}

}  // namespace DevServer
