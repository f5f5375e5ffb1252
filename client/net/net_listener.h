// client/net/net_listener.h
// What the socket client tells the request in flight: each send and read, the
// end of the reply, a failure (1 network error, 2 time-out), a cancel, and the
// end of the exchange. Called on the one thread that runs the exchange.
#pragma once

#include <atomic>
#include <cstdint>

namespace Korrin {

class INetListener {
public:
    virtual ~INetListener();

    virtual bool onSent(int sent, int total);
    virtual bool afterSend();
    // `length` valid bytes at the front of *buffer (a NUL follows them). The
    // listener may keep bytes at the front for the next read (*used), may
    // replace the buffer by a larger new[] one of *capacity + 1 bytes, and
    // sets *done when the reply is complete. False fails the read.
    virtual bool onReceive(char** buffer, int length, int* used, bool* done, int* capacity) = 0;
    virtual bool receiveDone();
    virtual bool onError(int code) = 0;
    virtual bool onCancel();
    virtual bool onComplete();
    // After a complete reply: false when the connection must not carry another
    // request (the reply asked to close, or bytes followed it).
    virtual bool keepConnection() const;
    // How long the whole reply may take from its send, given the per-read
    // wait; 0 when only the per-read wait holds (the reply may take as long
    // as its bytes keep coming). Twice the wait unless a request says otherwise.
    virtual int64_t replyLimitMs(int waitMs) const;

    // The exchange's cancel flags (either may be null), set by the socket
    // client for the length of its run; long work after the reply polls them.
    void setCancelFlags(const std::atomic<bool>* first, const std::atomic<bool>* second);
    bool cancelRequested() const;

private:
    const std::atomic<bool>* mCancelFlags[2] = {nullptr, nullptr};
};

enum NetErrorCode : int {
    kNetErrorNone = 0,
    kNetErrorNetwork = 1,
    kNetErrorTimeout = 2,
    kNetErrorBuild = 3,
    kNetErrorInflate = 4,
    // Nothing at the world's address took or kept the connection (refused,
    // reset before any reply, no route): not slow, gone.
    kNetErrorUnreachable = 5,
};

}  // namespace Korrin
