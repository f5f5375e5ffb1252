// client/net/socket_client.h
// The TCP client under every game request and resource download: connects
// (bounded by a time-out), sends one prepared buffer, and feeds what arrives to
// the request's listener until it says the reply is complete. A client is used
// by one thread; cancel() may be called from any thread to end its exchange.
#pragma once

#include "client/net/byte_buffer.h"
#include "client/net/net_listener.h"
#include "platform/net/tcp_socket.h"

#include <netinet/in.h>

#include <atomic>
#include <functional>

namespace Korrin {

// Time-outs of every socket wait (connect, writability, each wait for reply
// data); 30 seconds unless a test shortens them. Any thread.
void setNetTimeouts(int connectMs, int waitMs);
int netConnectTimeoutMs();
int netWaitTimeoutMs();

class SocketClient {
public:
    // Largest receive buffer a listener may ask for.
    static constexpr int kMaxReceiveCapacity = 16 << 20;

    SocketClient() = default;
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool setPeer(const sockaddr_in* address);
    bool setRequest(ByteBuffer* buffer, INetListener* listener);
    // Called before each connect (the protocol's check-net step).
    void setConnectCheck(std::function<void()> check) { mConnectCheck = std::move(check); }
    // One exchange: connect when needed, send, receive, then the listener's
    // onComplete, whose answer is returned. `cancel` may be null.
    // A kept connection is reused only when nothing waits on it; a request
    // that fails on it before any reply byte goes once more on a new one.
    // The whole reply must arrive within the listener's replyLimitMs of its
    // send, when it sets one.
    bool run(const std::atomic<bool>* cancel);
    void closeSocket();
    // Any thread: ends the running exchange (and every later one).
    void cancel() { mSocket.cancel(); }

    bool isConnected() const { return mConnected; }
    bool peerChanged() const { return mPeerChanged; }

private:
    enum class Attempt { Finished, Retry };

    bool connect();
    Attempt sendStep(const std::atomic<bool>* cancel, bool reused);
    Attempt receiveStep(const std::atomic<bool>* cancel, bool reused);
    void report(int code);

    bool mPeerSet = false;
    bool mPeerChanged = false;
    bool mConnected = false;
    bool mHasRequest = false;
    TcpSocket mSocket;
    sockaddr_in mPeer{};
    ByteBuffer* mSendBuffer = nullptr;
    INetListener* mListener = nullptr;
    std::function<void()> mConnectCheck;
};

}  // namespace Korrin
