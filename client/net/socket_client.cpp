// client/net/socket_client.cpp
#include "client/net/socket_client.h"

#include "engine/core/log.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Korrin {

namespace {

std::atomic<int> sConnectTimeoutMs{30000};
std::atomic<int> sWaitTimeoutMs{30000};

constexpr int kReceiveCapacity = 4096;

bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void setNetTimeouts(int connectMs, int waitMs) {
    sConnectTimeoutMs.store(connectMs);
    sWaitTimeoutMs.store(waitMs);
}
int netConnectTimeoutMs() { return sConnectTimeoutMs.load(); }
int netWaitTimeoutMs() { return sWaitTimeoutMs.load(); }

bool SocketClient::setPeer(const sockaddr_in* address) {
    if (!address) return false;
    mPeerChanged = std::memcmp(address, &mPeer, sizeof mPeer) != 0;
    if (mPeerChanged) mPeer = *address;
    mPeerSet = true;
    return true;
}

bool SocketClient::setRequest(ByteBuffer* buffer, INetListener* listener) {
    if (!buffer || !listener) return false;
    mSendBuffer = buffer;
    mListener = listener;
    mHasRequest = true;
    return true;
}

void SocketClient::closeSocket() {
    mSocket.close();
    mConnected = false;
}

void SocketClient::report(int code) {
    if (mHasRequest && mListener) mListener->onError(code);
}

bool SocketClient::connect() {
    if (!mPeerSet) {
        logPrint("connect", "set host info first\n");
        report(kNetErrorUnreachable);
        return false;
    }
    closeSocket();
    if (mConnectCheck) mConnectCheck();
    const NetStatus status = mSocket.connect(mPeer, sConnectTimeoutMs.load());
    if (status == NetStatus::Cancelled) {
        if (mHasRequest && mListener) mListener->onCancel();
        return false;
    }
    if (status == NetStatus::TimedOut) {
        logPrint("connect", "time expired\n");
        report(kNetErrorTimeout);
        return false;
    }
    if (status != NetStatus::Ok) {
        logPrint("connect", "connect error\n");
        logPrint("connect", "to %s\n", addressText(mPeer).c_str());
        report(kNetErrorUnreachable);
        return false;
    }
    mConnected = true;
    mPeerChanged = false;
    return true;
}

SocketClient::Attempt SocketClient::sendStep(const std::atomic<bool>* cancel, bool reused) {
    if (isCancelled(cancel) || mSocket.cancelled()) {
        mListener->onCancel();
        closeSocket();
        return Attempt::Finished;
    }
    const uint32_t total = mSendBuffer->size;
    std::size_t sent = 0;
    const NetStatus status = mSocket.sendAll(mSendBuffer->data, total, sConnectTimeoutMs.load(), &sent);
    if (status == NetStatus::Cancelled) {
        mListener->onCancel();
        closeSocket();
        return Attempt::Finished;
    }
    if (status == NetStatus::TimedOut) {
        // The peer stopped reading; a reconnect would not help.
        logPrint("GSock", "send time expired\n");
        report(kNetErrorTimeout);
        closeSocket();
        return Attempt::Finished;
    }
    if (status != NetStatus::Ok) {
        closeSocket();
        // A kept connection the server closed while we sent.
        if (reused) return Attempt::Retry;
        logPrint("GSock", "send failed\n");
        report(kNetErrorUnreachable);
        return Attempt::Finished;
    }
    if (!mListener->onSent(static_cast<int>(sent), static_cast<int>(total))) {
        closeSocket();
        return Attempt::Finished;
    }
    mListener->afterSend();
    return receiveStep(cancel, reused);
}

SocketClient::Attempt SocketClient::receiveStep(const std::atomic<bool>* cancel, bool reused) {
    const int waitMs = sWaitTimeoutMs.load();
    // A trickle of bytes must not hold a game request's worker past one limit
    // for the whole reply; a download sets none and is held by its progress.
    const int64_t limitMs = mListener->replyLimitMs(waitMs);
    const int64_t deadline = limitMs > 0 ? nowMs() + limitMs : 0;
    int capacity = kReceiveCapacity;
    char* buffer = new char[static_cast<std::size_t>(capacity) + 1];
    int used = 0;
    bool done = false;
    bool result = true;
    bool anyByte = false;
    while (!done && !isCancelled(cancel)) {
        const int64_t left = limitMs > 0 ? deadline - nowMs() : waitMs;
        std::size_t got = 0;
        const NetStatus status =
            left <= 0 ? NetStatus::TimedOut
                      : mSocket.receive(buffer + used, static_cast<std::size_t>(capacity - used),
                                        left < waitMs ? static_cast<int>(left) : waitMs, &got);
        if (status == NetStatus::Cancelled) break;
        if (status == NetStatus::TimedOut) {
            logPrint("GSock", "time expired\n");
            report(kNetErrorTimeout);
            result = false;
            break;
        }
        if (status != NetStatus::Ok) {
            if (reused && !anyByte) {
                // The server had closed the kept connection: nothing was answered.
                delete[] buffer;
                closeSocket();
                return Attempt::Retry;
            }
            logPrint("GSock", "connection closed or failed\n");
            // Closed or reset before a byte of the reply: the world went
            // away under the request; cut inside the reply: a broken reply.
            report(anyByte ? kNetErrorNetwork : kNetErrorUnreachable);
            result = false;
            break;
        }
        anyByte = true;
        const int length = used + static_cast<int>(got);
        buffer[length] = 0;
        used = 0;
        if (!mListener->onReceive(&buffer, length, &used, &done, &capacity)) {
            logPrint("GSock", "OnRecving error");
            report(kNetErrorNetwork);
            result = false;
            break;
        }
        // A listener that kept more than it left room for, or asked for an
        // absurd buffer, would stall or overrun the next read.
        if (!done && (capacity <= 0 || capacity > kMaxReceiveCapacity || used < 0 || used >= capacity)) {
            logPrint("GSock", "receive buffer of %d with %d kept bytes refused", capacity, used);
            report(kNetErrorNetwork);
            result = false;
            break;
        }
    }
    if (isCancelled(cancel) || mSocket.cancelled()) {
        mListener->onCancel();
        result = false;
    } else if (done) {
        mListener->receiveDone();
    }
    delete[] buffer;
    // A reply cut short leaves the stream unusable; so does one that asked
    // to close or was followed by bytes nobody asked for.
    if (!result || !mListener->keepConnection()) closeSocket();
    return Attempt::Finished;
}

bool SocketClient::run(const std::atomic<bool>* cancel) {
    if (!mHasRequest) {
        logPrint("GSock", "set listener first!\n");
        return false;
    }
    INetListener* listener = mListener;
    listener->setCancelFlags(cancel, mSocket.cancelFlag());
    // A stray reply or an end-of-file waiting on a kept connection would be
    // taken for this request's reply: such a connection is replaced first.
    if (mConnected && (mPeerChanged || !mSocket.readyForReuse())) closeSocket();
    const bool reused = mConnected;
    if (reused || connect()) {
        if (sendStep(cancel, reused) == Attempt::Retry) {
            logPrint("GSock", "kept connection closed by the server; sending again on a new one\n");
            if (connect()) sendStep(cancel, false);
        }
    }
    mHasRequest = false;
    const bool answer = listener->onComplete();
    listener->setCancelFlags(nullptr, nullptr);
    return answer;
}

}  // namespace Korrin
