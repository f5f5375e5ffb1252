// client/net/net_listener.cpp
#include "client/net/net_listener.h"

#include "engine/core/log.h"

namespace Korrin {

INetListener::~INetListener() { logPrint("INetListener", "clear func call!\n"); }
bool INetListener::onSent(int, int) { return true; }
bool INetListener::afterSend() { return true; }
bool INetListener::receiveDone() { return true; }
bool INetListener::onCancel() { return true; }
bool INetListener::onComplete() { return false; }

}  // namespace Korrin
