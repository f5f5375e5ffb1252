// platform/net/tcp_socket.h
// The POSIX TCP primitives under every game request, resource download and
// web-service call: IPv4 name resolution, a non-blocking connect bounded by a
// time-out, a send that waits for writability instead of spinning, a receive
// bounded by a time-out, and a cancel that wakes a blocked wait at once.
// A TcpSocket is used by one thread; cancel() alone may be called from any
// other thread (tear-down shuts a worker's socket down before joining it).
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace Korrin {

enum class NetStatus {
    Ok,
    TimedOut,   // the wait ran out before the socket was ready
    Failed,     // the system refused (connection refused or reset, no socket)
    Closed,     // the peer closed the connection (receive only)
    Cancelled,  // cancel() was called
};

// "1.2.3.4" or a host name to an IPv4 address with the given port; false when
// the name does not resolve (no previous address is kept).
bool resolveIPv4(const std::string& host, uint16_t port, sockaddr_in* out);
// "1.2.3.4:80", for log lines.
std::string addressText(const sockaddr_in& address);

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Closes any open socket, opens a non-blocking one and connects to `peer`
    // within timeoutMs.
    NetStatus connect(const sockaddr_in& peer, int timeoutMs);
    // Sends every byte, waiting up to timeoutMs each time the socket would
    // block; `sent` (may be null) receives the bytes that went out.
    NetStatus sendAll(const void* data, std::size_t size, int timeoutMs, std::size_t* sent);
    // Waits up to timeoutMs for data and reads at most `capacity` bytes.
    NetStatus receive(void* buffer, std::size_t capacity, int timeoutMs, std::size_t* received);
    void close();
    bool isOpen() const;
    // True when an open connection has nothing waiting on it: no unread
    // bytes, no end-of-file, no error (checked without waiting). A kept
    // connection that fails this is replaced before the next request.
    bool readyForReuse() const;

    // Any thread: wakes a blocked connect, send or receive, which then
    // returns Cancelled, as does every later call until resetCancel().
    void cancel();
    void resetCancel();
    bool cancelled() const { return mCancelled.load(); }
    // The flag cancel() sets, for work after the exchange that polls it.
    const std::atomic<bool>* cancelFlag() const { return &mCancelled; }

private:
    // Waits for `events` on the socket in short slices so that a cancel is
    // seen even where shutdown does not wake the wait (a connect in progress).
    NetStatus waitFor(short events, int timeoutMs);

    mutable std::mutex mLock;  // guards mFd against close() racing cancel()
    int mFd = -1;
    std::atomic<bool> mCancelled{false};
};

}  // namespace Korrin
