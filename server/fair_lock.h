// server/fair_lock.h
// A lock taken in the order it was asked for. The world's lock is asked
// for by every request; a plain mutex lets a thread that releases it take
// it again at once, so many connections asking in a loop can keep one
// player's login waiting for seconds. Taken in turn, a request waits for
// at most the requests that asked before it, each of which holds the world
// for a bounded time. Any thread; BasicLockable (std::lock_guard).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace DevServer {

class FairLock {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mGate);
        const uint64_t ticket = mNext++;
        mTurn.wait(guard, [&] { return mServing == ticket; });
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mGate);
            ++mServing;
        }
        mTurn.notify_all();
    }

    // Threads waiting for their turn (tests).
    std::size_t waiting() {
        std::lock_guard<std::mutex> guard(mGate);
        return static_cast<std::size_t>(mNext - mServing) - (mNext > mServing ? 1 : 0);
    }

private:
    std::mutex mGate;
    std::condition_variable mTurn;
    uint64_t mNext = 0, mServing = 0;
};

}  // namespace DevServer
