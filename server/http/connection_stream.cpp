// server/http/connection_stream.cpp
#include "server/http/connection_stream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace DevServer {

namespace {

using Clock = std::chrono::steady_clock;

// Feeds one socket's bytes to the request reader under time and size limits. awaitRequest opens a
// request by resetting the head's bound and setting both due times. read then fills the buffer,
// passes checks the bytes while the head lasts, and the first write of a reply ends the request's
// clock. A head past its bound or a late request goes to refuse, which replies through write and
// sets the flag that makes every later read, write and awaitRequest fail.
const char* statusText(int status) {
    switch (status) {
        case 408: return "Request Timeout";
        case 414: return "URI Too Long";
        default: return "Request Header Fields Too Large";
    }
}

void ipAndPortOf(const sockaddr_storage& address, socklen_t size, std::string& ip, int& port) {
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    // On failure the caller's ip keeps its value, as port does for a family other than IPv4 or
    // IPv6.
    char host[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) == 0)
        ip = host;
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, const Limits& limits, std::function<void(const std::string&)> log)
    : mSocket(socket), mLimits(limits), mLog(std::move(log)) {}

bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle, const std::function<bool()>& stopping) {
    if (mRefused) return false;
    // A slice short enough for the server's stop to end the wait at once,
    // long enough that idle kept connections cost next to nothing.
    constexpr std::chrono::milliseconds kSlice{100};
    const auto due = Clock::now() + idle;
    // One recv can bring in the start of the next request along with the last one, so bytes left
    // in the buffer begin it without a poll, which would not see them.
    while (mBufferStart == mBufferEnd) {
        if (stopping && stopping()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, std::min(left, kSlice).count()));
        if (waitFor(POLLIN, ms)) break;
        // The wait just ended covered all the time left. With an idle time of 250 ms the slices
        // are about 100, 100 and 50 ms, and the third ends here.
        if (left <= kSlice) return false;
    }
    if (stopping && stopping()) return false;
    mHead.reset();
    mInHead = true;
    mInRequest = true;
    const auto now = Clock::now();
    mHeadDue = now + mLimits.head;
    mRequestDue = now + mLimits.request;
    return true;
}

int ConnectionStream::readWaitMs() const {
    if (!mInRequest) return static_cast<int>(mLimits.read.count());
    // While the head is being read the nearer due time counts; once it is complete only the
    // request's does.
    const auto due = mInHead ? std::min(mHeadDue, mRequestDue) : mRequestDue;
    // Rounded up, so that a wait that ends without a byte has reached the due time.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    // The read timeout caps each wait: with the default limits, 7 s left gives 5000 ms and 1.5 s
    // left gives 1500. A due time already past gives 0, a poll that returns at once.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, std::min(left, mLimits.read).count()));
}

bool ConnectionStream::waitFor(short events, int ms) const {
    pollfd p{mSocket, events, 0};
    int n;
    do {
        n = ::poll(&p, 1, ms);
    } while (n < 0 && errno == EINTR);
    // poll also counts a hangup or an error as an event, so a closed connection passes as ready
    // here and shows itself in recv's result.
    return n > 0;
}

bool ConnectionStream::is_readable() const {
    return !mRefused && (mBufferStart < mBufferEnd || waitFor(POLLIN, readWaitMs()));
}

bool ConnectionStream::is_writable() const { return !mRefused && waitFor(POLLOUT, static_cast<int>(mLimits.write.count())); }

bool ConnectionStream::passes(const char* data, std::size_t size) {
    if (!mInHead) return true;
    // Bytes are counted as they are handed on, not as they arrive, so those of a following request
    // still in the buffer are not charged to this head.
    if (mHead.take(data, size) == HeadBound::State::Complete) {
        mInHead = false;
        return true;
    }
    if (mHead.refused()) {
        refuse(mHead.status(), mHead.reason());
        return false;
    }
    return true;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (mRefused) return -1;
    if (mBufferStart == mBufferEnd) {
        if (!waitFor(POLLIN, readWaitMs())) {
            const auto now = Clock::now();
            // A wait cut short by the read timeout, with neither due time reached, matches neither
            // case and fails without a reply.
            if (mInHead && now >= mHeadDue)
                refuse(408, "a head not sent whole within " + std::to_string(mLimits.head.count() / 1000) + " s");
            else if (mInRequest && now >= mRequestDue)
                refuse(408,
                       "a request not sent whole within " + std::to_string(mLimits.request.count() / 1000) + " s");
            return -1;
        }
        ssize_t n;
        do {
            n = ::recv(mSocket, mBuffer, sizeof mBuffer, 0);
        } while (n < 0 && errno == EINTR);
        // 0, the peer's orderly close, is passed on as it is, apart from -1 for an error.
        if (n <= 0) return n;
        mBufferStart = 0;
        mBufferEnd = static_cast<std::size_t>(n);
    }
    // May give fewer bytes than asked for. A one-byte read with 300 buffered takes one and leaves
    // 299 for later calls, with no system call.
    const std::size_t n = std::min(size, mBufferEnd - mBufferStart);
    // Checked before the copy, so the bytes that break the bound never reach the caller.
    if (!passes(mBuffer + mBufferStart, n)) return -1;
    std::memcpy(ptr, mBuffer + mBufferStart, n);
    mBufferStart += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    // The reply has begun: its request was read whole in time. An interim
    // "100 Continue" comes before the body, which is still to be read.
    static const char kContinue[] = "HTTP/1.1 100 ";
    // The prefix is 13 bytes without its closing zero; a shorter write counts as the reply's
    // start. From then on reads are held to the read timeout alone.
    if (mInRequest && !(size >= sizeof kContinue - 1 && std::memcmp(ptr, kContinue, sizeof kContinue - 1) == 0))
        mInRequest = false;
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would by default end the process. The count returned can be less than size.
        n = ::send(mSocket, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void ConnectionStream::refuse(int status, const std::string& reason) {
    const std::string body = reason + "\n";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) +
                              "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
    write(reply.data(), reply.size());  // a peer already gone is told nothing
    // Set after the write, since write itself fails once this is true.
    mRefused = true;
    if (mLog) {
        std::string ip;
        int port = 0;
        get_remote_ip_and_port(ip, port);
        mLog("refused a request from " + ip + ": " + reason);
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    // When the peer's address can't be had, ip and port stay as the caller set them; refuse then
    // logs an empty address.
    if (getpeername(mSocket, reinterpret_cast<sockaddr*>(&address), &size) == 0) ipAndPortOf(address, size, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size) == 0) ipAndPortOf(address, size, ip, port);
}

}  // namespace DevServer
