// platform/net/tcp_socket.cpp
#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace Korrin {

namespace {

// Longest single poll: a cancel is seen within this many milliseconds even
// when the shutdown does not wake the wait.
constexpr int kWaitSliceMs = 50;

// Milliseconds on the steady clock, so a change of the wall clock neither stretches nor cuts a
// deadline. Only the difference between two readings has a meaning.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string addressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    // sin_port is in network byte order; ntohs undoes the htons of resolveIPv4(), so port 80
    // prints as 80.
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

bool resolveIPv4(const std::string& host, uint16_t port, sockaddr_in* out) {
    if (!out || host.empty()) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // A dotted address is taken as it stands. Whatever inet_pton does not accept goes to
    // getaddrinfo, which can block on a name server.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
        // The hints ask for AF_INET alone, which makes this cast valid. The first answer is used,
        // and it is copied out before the list is freed.
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    *out = address;
    return true;
}

TcpSocket::~TcpSocket() { close(); }

bool TcpSocket::isOpen() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFd >= 0;
}

void TcpSocket::close() {
    std::lock_guard<std::mutex> guard(mLock);
    // Closing and resetting happen under the lock that cancel() takes for its shutdown, so
    // cancel() cannot hit a descriptor number the system has meanwhile given to another file.
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

bool TcpSocket::readyForReuse() const {
    std::lock_guard<std::mutex> guard(mLock);
    if (mFd < 0) return false;
    pollfd entry{mFd, static_cast<short>(POLLIN | POLLRDHUP), 0};
    // Readable means unread bytes or an end-of-file: either way the next
    // reply could not be told apart from what is already there.
    return ::poll(&entry, 1, 0) == 0;
}

void TcpSocket::cancel() {
    // The flag goes up before the shutdown, so a wait woken by the shutdown finds it set and
    // reports Cancelled rather than Ok or Closed.
    mCancelled.store(true);
    std::lock_guard<std::mutex> guard(mLock);
    if (mFd >= 0) ::shutdown(mFd, SHUT_RDWR);
}

void TcpSocket::resetCancel() { mCancelled.store(false); }

NetStatus TcpSocket::waitFor(short events, int timeoutMs) {
    const int64_t deadline = nowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (mCancelled.load()) return NetStatus::Cancelled;
        const int64_t left = deadline - nowMs();
        // With 120 ms left the slices are 50, 50 and 20 ms. Once the time has run out, a last poll
        // of 0 ms still picks up a socket that is ready. A zero or negative timeoutMs gives just
        // that one poll.
        const int slice = left <= 0 ? 0 : (left < kWaitSliceMs ? static_cast<int>(left) : kWaitSliceMs);
        pollfd entry{mFd, events, 0};
        const int ready = ::poll(&entry, 1, slice);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return NetStatus::Failed;
        }
        // The shutdown in cancel() makes the socket poll as ready, so the flag must be looked at
        // again before ready means Ok.
        if (mCancelled.load()) return NetStatus::Cancelled;
        if (ready > 0) return NetStatus::Ok;  // errors surface in the call that follows
        if (left <= 0) return NetStatus::TimedOut;
    }
}

NetStatus TcpSocket::connect(const sockaddr_in& peer, int timeoutMs) {
    close();
    if (mCancelled.load()) return NetStatus::Cancelled;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return NetStatus::Failed;
    {
        // The descriptor is stored before the connect starts, so cancel() can find it while the
        // attempt is under way.
        std::lock_guard<std::mutex> guard(mLock);
        mFd = fd;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return NetStatus::Ok;
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on by itself, so both cases wait instead of connecting again.
    if (errno != EINPROGRESS && errno != EINTR) {
        close();
        return NetStatus::Failed;
    }
    const NetStatus waited = waitFor(POLLOUT, timeoutMs);
    if (waited != NetStatus::Ok) {
        close();
        return waited;
    }
    // Writable means only that the attempt is over: a refused connection polls as ready too, and
    // SO_ERROR tells the two apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        close();
        return NetStatus::Failed;
    }
    return NetStatus::Ok;
}

NetStatus TcpSocket::sendAll(const void* data, std::size_t size, int timeoutMs, std::size_t* sent) {
    std::size_t done = 0;
    NetStatus status = NetStatus::Ok;
    const char* bytes = static_cast<const char*>(data);
    while (done < size) {
        if (mCancelled.load()) { status = NetStatus::Cancelled; break; }
        if (mFd < 0) { status = NetStatus::Failed; break; }
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process. A send may be partial: if 600 of 1000 bytes go out,
        // the next round starts at 600 with 400 left.
        const ssize_t n = ::send(mFd, bytes + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The time-out starts afresh at each wait, so it bounds a stall and not the whole
            // send.
            status = waitFor(POLLOUT, timeoutMs);
            if (status != NetStatus::Ok) break;
            continue;
        }
        status = NetStatus::Failed;
        break;
    }
    if (sent) *sent = done;
    return status;
}

NetStatus TcpSocket::receive(void* buffer, std::size_t capacity, int timeoutMs, std::size_t* received) {
    if (received) *received = 0;
    // A recv into no space would return 0, which reads the same as the peer closing.
    if (capacity == 0) return NetStatus::Failed;
    if (mFd < 0) return mCancelled.load() ? NetStatus::Cancelled : NetStatus::Failed;
    // One deadline covers all rounds, so a wake without data uses up the time instead of renewing
    // it.
    const int64_t deadline = nowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int64_t left = deadline - nowMs();
        const NetStatus waited = waitFor(POLLIN, left > 0 ? static_cast<int>(left) : 0);
        if (waited != NetStatus::Ok) return waited;
        const ssize_t n = ::recv(mFd, buffer, capacity, 0);
        if (n > 0) {
            if (received) *received = static_cast<std::size_t>(n);
            return NetStatus::Ok;
        }
        // After a cancel the shutdown makes recv return 0, so the flag comes before the
        // end-of-file test.
        if (mCancelled.load()) return NetStatus::Cancelled;
        if (n == 0) return NetStatus::Closed;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return NetStatus::Failed;
    }
}

}  // namespace Korrin
