// server/fair_lock.h
// A lock taken in the order it was asked for. The world's lock is asked
// for by every request; a plain mutex lets a thread that releases it take
// it again at once, so many connections asking in a loop can keep one
// player's login waiting for seconds. Taken in turn, a request waits for
// at most the requests that asked before it, each of which holds the world
// for a bounded time. An unlock hands the lock to the first in line and
// wakes that thread alone: waking every waiter to find the one whose turn
// it is costs each request a wake-up of all the others.
// Any thread; Lockable (std::lock_guard, std::unique_lock).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace DevServer {

class FairLock {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mGate);
        if (!mHeld) {
            mHeld = true;
            return;
        }
        Waiter me;
        if (mLast) mLast->next = &me;
        else mFirst = &me;
        mLast = &me;
        ++mWaiting;
        while (!me.turn) {
            me.woken.wait(guard);
            if (!me.turn) ++mWokenEarly;
        }
    }
    // Taken only when nobody holds it or waits for it.
    bool try_lock() {
        std::lock_guard<std::mutex> guard(mGate);
        if (mHeld) return false;
        mHeld = true;
        return true;
    }
    void unlock() {
        std::lock_guard<std::mutex> guard(mGate);
        Waiter* next = mFirst;
        if (!next) {
            mHeld = false;
            return;
        }
        mFirst = next->next;
        if (!mFirst) mLast = nullptr;
        --mWaiting;
        // Still held: it passes to `next`, which no later asker can
        // overtake. Told under the gate, so that `next` is still waiting.
        next->turn = true;
        next->woken.notify_one();
    }

    // Threads waiting for their turn (tests).
    std::size_t waiting() {
        std::lock_guard<std::mutex> guard(mGate);
        return mWaiting;
    }
    // Times a waiter woke before its turn (tests).
    std::size_t wokenEarly() {
        std::lock_guard<std::mutex> guard(mGate);
        return mWokenEarly;
    }

private:
    // One waiting thread, on its own stack until its turn.
    struct Waiter {
        std::condition_variable woken;
        Waiter* next = nullptr;
        bool turn = false;
    };

    std::mutex mGate;
    bool mHeld = false;  // false only while nobody waits
    Waiter* mFirst = nullptr;
    Waiter* mLast = nullptr;
    std::size_t mWaiting = 0;
    std::size_t mWokenEarly = 0;
};

}  // namespace DevServer
