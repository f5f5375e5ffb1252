// The world's lock is taken in the order it was asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "server/fair_lock.h"

namespace {

// Waits (generously) until `lock` has `n` threads waiting for their turn.
bool waitForWaiting(DevServer::FairLock& lock, std::size_t n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lock.waiting() < n) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(FairLock, ServesThreadsInTheOrderTheyAsked) {
    DevServer::FairLock lock;
    std::vector<int> order;
    std::vector<std::thread> threads;
    lock.lock();
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&lock, &order, i] {
            std::lock_guard<DevServer::FairLock> guard(lock);
            order.push_back(i);
        });
        ASSERT_TRUE(waitForWaiting(lock, static_cast<std::size_t>(i) + 1)) << "thread " << i << " never asked";
    }
    // The holder asks again at once: it is served after those waiting.
    lock.unlock();
    {
        std::lock_guard<DevServer::FairLock> guard(lock);
        order.push_back(-1);
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    EXPECT_EQ(lock.waiting(), 0u);
    // Each unlock woke the next in line alone: waking all six at every
    // unlock would have woken them 15 times before their turns. (A wait
    // may end early without cause, rarely: a little room for that.)
    EXPECT_LE(lock.wokenEarly(), 2u);
}

// Taken only when free and nobody waits: it never overtakes a waiter.
TEST(FairLock, TryLockTakesOnlyAFreeLock) {
    DevServer::FairLock lock;
    ASSERT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock());
    std::thread waiter([&lock] {
        std::lock_guard<DevServer::FairLock> guard(lock);
    });
    ASSERT_TRUE(waitForWaiting(lock, 1));
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

}  // namespace
