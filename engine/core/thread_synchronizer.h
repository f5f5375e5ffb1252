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
    static G_ThreadSynchronizer* existingInstance() { return s_instance; }

    // Blocks until the calling thread owns the lock; an owner enters again at once.
    void requireLock();
    // Leaves once; other threads may enter after the owner's last release.
    void releaseLock();

    ~G_ThreadSynchronizer();
    G_ThreadSynchronizer(const G_ThreadSynchronizer&) = delete;
    G_ThreadSynchronizer& operator=(const G_ThreadSynchronizer&) = delete;

private:
    G_ThreadSynchronizer() = default;

    std::recursive_mutex m_section;
    static G_ThreadSynchronizer* s_instance;
};

// Holds the engine lock for one scope, so every path out releases it.
class EngineLockGuard {
public:
    explicit EngineLockGuard(G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance())
        : m_lock(lock) { if (m_lock) m_lock->requireLock(); }
    ~EngineLockGuard() { if (m_lock) m_lock->releaseLock(); }
    EngineLockGuard(const EngineLockGuard&) = delete;
    EngineLockGuard& operator=(const EngineLockGuard&) = delete;

private:
    G_ThreadSynchronizer* m_lock;
};

}  // namespace Korrin
