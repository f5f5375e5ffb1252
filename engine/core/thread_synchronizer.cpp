/*
 * Keeps a per-thread count of holds beside the recursive mutex, because std::recursive_mutex
 * cannot tell who owns it or how deeply. requireLock and releaseLock change both together, and the
 * full release, the retake and the held check rely on that match.
 */
#include "engine/core/thread_synchronizer.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace Korrin {

G_ThreadSynchronizer* G_ThreadSynchronizer::sInstance = nullptr;

G_ThreadSynchronizer* G_ThreadSynchronizer::getInstance() {
    if (!sInstance) sInstance = new (std::nothrow) G_ThreadSynchronizer();
    return sInstance;
}

namespace {

// Holds of the calling thread on the one engine lock.
thread_local int tHolds = 0;

}  // namespace

void G_ThreadSynchronizer::requireLock() {
    mSection.lock();
    ++tHolds;
}

void G_ThreadSynchronizer::releaseLock() {
    --tHolds;
    mSection.unlock();
}

int G_ThreadSynchronizer::releaseAllHolds() {
    // Copied first because releaseLock lowers tHolds: with 3 holds, a loop testing tHolds itself
    // would stop after 2 releases.
    const int holds = tHolds;
    for (int i = 0; i < holds; ++i) releaseLock();
    return holds;
}

void G_ThreadSynchronizer::retakeLock(int holds) {
    for (int i = 0; i < holds; ++i) requireLock();
}

bool G_ThreadSynchronizer::heldByThisThread() { return tHolds > 0; }

void G_ThreadSynchronizer::assertHeld(const char* what) {
    if (heldByThisThread()) return;
    std::fprintf(stderr, "%s without the engine lock: take it (EngineLockGuard) around the call\n", what);
    std::abort();
}

G_ThreadSynchronizer::~G_ThreadSynchronizer() {
    if (sInstance == this) sInstance = nullptr;
}

}  // namespace Korrin
