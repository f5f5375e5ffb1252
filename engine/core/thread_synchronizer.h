// engine/core/thread_synchronizer.h
// The one engine lock: a process-wide recursive mutex guarding all scene and
// game state. Created by the first getInstance() (which must come from one
// thread before any other thread can call); the destructor clears the
// singleton so a later getInstance() builds a fresh, free lock.
#pragma once

#include <mutex>

namespace Korrin {

class G_ThreadSynchronizer {
public:
    static G_ThreadSynchronizer* getInstance();
    // The singleton if it exists; never creates one.
    static G_ThreadSynchronizer* existingInstance() { return sInstance; }

    // Blocks until the calling thread owns the lock; an owner enters again at once.
    void requireLock();
    // Leaves once; other threads may enter after the owner's last release.
    void releaseLock();
    // Leaves every hold the calling thread has and says how many there were,
    // so a wait for another thread that needs the lock cannot deadlock;
    // retakeLock(n) enters n times again afterwards.
    int releaseAllHolds();
    void retakeLock(int holds);
    // True while the calling thread holds the lock (a per-thread count: cheap).
    static bool heldByThisThread();
    // Code that must run under the lock says so through
    // KORRIN_ASSERT_ENGINE_LOCK; without the lock this logs `what` and aborts.
    static void assertHeld(const char* what);

    ~G_ThreadSynchronizer();
    G_ThreadSynchronizer(const G_ThreadSynchronizer&) = delete;
    G_ThreadSynchronizer& operator=(const G_ThreadSynchronizer&) = delete;

private:
    G_ThreadSynchronizer() = default;

    std::recursive_mutex mSection;
    static G_ThreadSynchronizer* sInstance;
};

// Live in debug builds and in the test build (KORRIN_LOCK_CHECKS, set for the
// sanitizer builds, whose RelWithDebInfo defines NDEBUG); nothing in the
// release program.
#if !defined(NDEBUG) || defined(KORRIN_LOCK_CHECKS)
#define KORRIN_ASSERT_ENGINE_LOCK(what) ::Korrin::G_ThreadSynchronizer::assertHeld(what)
#else
#define KORRIN_ASSERT_ENGINE_LOCK(what) ((void)(what))
#endif

// Holds the engine lock for one scope, so every path out releases it.
class EngineLockGuard {
public:
    explicit EngineLockGuard(G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance())
        : mLock(lock) { if (mLock) mLock->requireLock(); }
    ~EngineLockGuard() { if (mLock) mLock->releaseLock(); }
    EngineLockGuard(const EngineLockGuard&) = delete;
    EngineLockGuard& operator=(const EngineLockGuard&) = delete;

private:
    G_ThreadSynchronizer* mLock;
};

}  // namespace Korrin
