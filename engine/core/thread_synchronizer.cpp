#include "engine/core/thread_synchronizer.h"

#include <new>

namespace Korrin {

G_ThreadSynchronizer* G_ThreadSynchronizer::sInstance = nullptr;

G_ThreadSynchronizer* G_ThreadSynchronizer::getInstance() {
    if (!sInstance) sInstance = new (std::nothrow) G_ThreadSynchronizer();
    return sInstance;
}

void G_ThreadSynchronizer::requireLock() { mSection.lock(); }

void G_ThreadSynchronizer::releaseLock() { mSection.unlock(); }

G_ThreadSynchronizer::~G_ThreadSynchronizer() {
    if (sInstance == this) sInstance = nullptr;
}

}  // namespace Korrin
