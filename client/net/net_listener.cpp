// client/net/net_listener.cpp
#include "client/net/net_listener.h"

#include "engine/core/log.h"

namespace Korrin {

// Supplies the defaults for a request: send and receive steps answer true, completion answers
// false, and cancelRequested polls two flags the listener borrows and does not own.
INetListener::~INetListener() { logPrint("INetListener", "clear func call!\n"); }
bool INetListener::onSent(int, int) { return true; }
bool INetListener::afterSend() { return true; }
bool INetListener::receiveDone() { return true; }
bool INetListener::onCancel() { return true; }
bool INetListener::onComplete() { return false; }
bool INetListener::keepConnection() const { return true; }
// Widened before doubling, so a large int wait cannot overflow.
int64_t INetListener::replyLimitMs(int waitMs) const { return 2 * static_cast<int64_t>(waitMs); }

void INetListener::setCancelFlags(const std::atomic<bool>* first, const std::atomic<bool>* second) {
    mCancelFlags[0] = first;
    mCancelFlags[1] = second;
}

// A null slot counts as not cancelled.
bool INetListener::cancelRequested() const {
    for (const std::atomic<bool>* flag : mCancelFlags) {
        if (flag && flag->load()) return true;
    }
    return false;
}

}  // namespace Korrin
