// client/net/request_queue.h
// A list of pending requests drained by one worker thread: its own lock,
// a wake-up, a running flag. Any thread adds; the worker takes. The lock is
// held only around the list and the flags, never during an exchange.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>

namespace Korrin {

template <typename T>
class RequestQueue {
public:
    RequestQueue() = default;
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Appends and wakes the worker; the queue owns the item until taken.
    bool add(T* item) {
        if (!item) return false;
        {
            std::lock_guard<std::mutex> guard(mLock);
            mItems.push_back(item);
        }
        mWake.notify_one();
        return true;
    }
    // Blocks until an item is there (true, *item set) or the queue stops
    // running (false).
    bool take(T** item) {
        std::unique_lock<std::mutex> guard(mLock);
        mWake.wait(guard, [this] { return !mRunning || !mItems.empty(); });
        if (!mRunning) return false;
        *item = mItems.front();
        mItems.pop_front();
        return true;
    }
    void setRunning(bool running) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mRunning = running;
        }
        mWake.notify_all();
    }
    bool running() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mRunning;
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mItems.size();
    }
    // Deletes every queued item unsent; returns how many there were.
    std::size_t deleteAll() {
        std::list<T*> items;
        {
            std::lock_guard<std::mutex> guard(mLock);
            items.swap(mItems);
        }
        for (T* item : items) delete item;
        return items.size();
    }

private:
    mutable std::mutex mLock;
    std::condition_variable mWake;
    bool mRunning = true;
    std::list<T*> mItems;
};

}  // namespace Korrin
