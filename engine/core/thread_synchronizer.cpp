#include "engine/core/thread_synchronizer.h"

#include <new>

namespace Korrin {

G_ThreadSynchronizer* G_ThreadSynchronizer::s_instance = nullptr;

G_ThreadSynchronizer* G_ThreadSynchronizer::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) G_ThreadSynchronizer();
    return s_instance;
}

void G_ThreadSynchronizer::requireLock() { m_section.lock(); }

void G_ThreadSynchronizer::releaseLock() { m_section.unlock(); }

G_ThreadSynchronizer::~G_ThreadSynchronizer() {
    if (s_instance == this) s_instance = nullptr;
}

}  // namespace Korrin
