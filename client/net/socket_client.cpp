// client/net/socket_client.cpp
#include "client/net/socket_client.h"

#include "engine/core/log.h"

#include <cstring>
#include <memory>

namespace Korrin {

namespace {

std::atomic<int> sConnectTimeoutMs{30000};
std::atomic<int> sWaitTimeoutMs{30000};
std::atomic<bool (*)()> sConnectCheckHook{nullptr};

constexpr int kReceiveCapacity = 4096;

bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

}  // namespace

void setNetTimeouts(int connectMs, int waitMs) {
    sConnectTimeoutMs.store(connectMs);
    sWaitTimeoutMs.store(waitMs);
}
int netConnectTimeoutMs() { return sConnectTimeoutMs.load(); }
int netWaitTimeoutMs() { return sWaitTimeoutMs.load(); }
void setConnectCheckHook(bool (*hook)()) { sConnectCheckHook.store(hook); }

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
        report(kNetErrorNetwork);
        return false;
    }
    closeSocket();
    if (bool (*hook)() = sConnectCheckHook.load()) {
        if (!hook()) logPrint("connect", "Check Net Return Fail!\n");
    }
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
        report(kNetErrorNetwork);
        return false;
    }
    mConnected = true;
    mPeerChanged = false;
    return true;
}

bool SocketClient::sendStep(const std::atomic<bool>* cancel) {
    if ((mPeerChanged || !mConnected) && !connect()) return false;
    if (isCancelled(cancel) || mSocket.cancelled()) {
        mListener->onCancel();
        mListener->afterSend();
        return true;
    }
    const uint32_t total = mSendBuffer->size;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::size_t sent = 0;
        const NetStatus status = mSocket.sendAll(mSendBuffer->data, total, sConnectTimeoutMs.load(), &sent);
        if (status == NetStatus::Cancelled) {
            mListener->onCancel();
            return false;
        }
        if (status == NetStatus::Ok) {
            const bool accepted = mListener->onSent(static_cast<int>(sent), static_cast<int>(total));
            if (accepted) mListener->afterSend();
            return accepted;
        }
        if (status == NetStatus::TimedOut) {
            // The peer stopped reading; a reconnect would not help.
            logPrint("GSock", "send time expired\n");
            report(kNetErrorTimeout);
            closeSocket();
            return false;
        }
        // A kept connection the server closed: one reconnect and a second try.
        if (attempt == 0 && !connect()) return false;
    }
    logPrint("GSock", "send failed twice\n");
    report(kNetErrorNetwork);
    closeSocket();
    return false;
}

bool SocketClient::receiveStep(const std::atomic<bool>* cancel) {
    int capacity = kReceiveCapacity;
    char* buffer = new char[static_cast<std::size_t>(capacity) + 1];
    int used = 0;
    bool done = false;
    bool result = true;
    while (!done && !isCancelled(cancel)) {
        std::size_t got = 0;
        const NetStatus status = mSocket.receive(buffer + used, static_cast<std::size_t>(capacity - used),
                                                 sWaitTimeoutMs.load(), &got);
        if (status == NetStatus::Cancelled) break;
        if (status == NetStatus::TimedOut) {
            logPrint("GSock", "time expired\n");
            report(kNetErrorTimeout);
            result = false;
            break;
        }
        if (status != NetStatus::Ok) {
            logPrint("GSock", "connection closed or failed\n");
            report(kNetErrorNetwork);
            result = false;
            break;
        }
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
    mHasRequest = false;
    if (!result) closeSocket();  // a reply cut short leaves the stream unusable
    return result;
}

bool SocketClient::run(const std::atomic<bool>* cancel) {
    if (!mHasRequest) {
        logPrint("GSock", "set listener first!\n");
        return false;
    }
    INetListener* listener = mListener;
    // A kept connection the server has closed since is replaced before use.
    if (mConnected && mSocket.peerClosed()) closeSocket();
    if ((mConnected && !mPeerChanged) || connect()) {
        if (sendStep(cancel)) receiveStep(cancel);
    }
    mHasRequest = false;
    return listener->onComplete();
}

}  // namespace Korrin
