#include "engine/core/thread_synchronizer.h"

#include <gtest/gtest.h>

#include "tests/support/wait.h"

#include <atomic>
#include <chrono>
#include <thread>

using Korrin::G_ThreadSynchronizer;

namespace {

// Waits until `flag` is set or the bound passes; a blocked thread must stay blocked.
bool becomesTrue(const std::atomic<bool>& flag, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!flag && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

}  // namespace

TEST(ThreadSynchronizer, IsOneSingletonUntilDestroyed) {
    G_ThreadSynchronizer* first = G_ThreadSynchronizer::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(G_ThreadSynchronizer::getInstance(), first);
    delete first;
    G_ThreadSynchronizer* second = G_ThreadSynchronizer::getInstance();
    ASSERT_NE(second, nullptr);

    // The new lock is free: another thread takes it at once.
    std::atomic<bool> taken{false};
    std::thread other([&] { second->requireLock(); taken = true; second->releaseLock(); });
    other.join();
    EXPECT_TRUE(taken);
    delete second;
}

TEST(ThreadSynchronizer, OtherThreadWaitsForTheOwnersLastRelease) {
    G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance();
    lock->requireLock();
    lock->requireLock();  // recursive entry does not block

    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock->requireLock();
        entered = true;
        lock->releaseLock();
    });

    lock->releaseLock();
    EXPECT_FALSE(becomesTrue(entered, std::chrono::milliseconds(100)));
    lock->releaseLock();
    EXPECT_TRUE(becomesTrue(entered, TestSupport::kHangGuard));
    other.join();
    delete lock;
}

TEST(EngineLockGuard, HoldsTheLockForItsScopeOnEveryWayOut) {
    G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance();
    std::atomic<bool> taken{false};
    std::thread other;
    // Another thread asks for the lock; it is joined only after the guard's
    // scope, so a lock that is (rightly) still held cannot hang the test.
    auto contend = [&] {
        taken = false;
        other = std::thread([&] {
            lock->requireLock();
            taken = true;
            lock->releaseLock();
        });
    };

    auto scopeWithEarlyReturn = [&](bool leave) {
        Korrin::EngineLockGuard hold(lock);
        contend();
        if (leave) return becomesTrue(taken, std::chrono::milliseconds(100));
        return true;
    };
    EXPECT_FALSE(scopeWithEarlyReturn(true));                  // held until the return
    EXPECT_TRUE(becomesTrue(taken, TestSupport::kHangGuard));  // and released by it
    other.join();

    try {
        Korrin::EngineLockGuard hold;         // the singleton by default
        Korrin::EngineLockGuard again(lock);  // the same thread enters again
        contend();
        EXPECT_FALSE(becomesTrue(taken, std::chrono::milliseconds(100)));
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(becomesTrue(taken, TestSupport::kHangGuard));  // both entries left while unwinding
    other.join();

    { Korrin::EngineLockGuard none(nullptr); }  // no lock: nothing to take or leave
    delete lock;
}
