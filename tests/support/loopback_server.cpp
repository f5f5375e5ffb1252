// tests/support/loopback_server.cpp
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace TestSupport {

// Runs a handler on its own thread for each TCP connection accepted on the loopback interface,
// with reads and waits that a stop can end. acceptLoop makes a LoopbackConnection and a thread for
// each client; the readers take bytes from mPending, which fill tops up from the socket. The
// server's mStopping flag is shared with its connections, whose waits look at it every few
// milliseconds. stop raises it, ends the accept thread, shuts the sockets down and joins the
// handlers before the connections are freed.
uint16_t freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    // The port in address is still 0, so bind picks a free one and getsockname tells which.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Closing gives the port up again, so another program can take it before the caller does.
    close(fd);
    return port;
}

namespace {

int64_t nowMs() {
    using namespace std::chrono;
    // The steady clock keeps deadlines right when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Takes over fd and closes it; the flag must outlive the connection.
LoopbackConnection::LoopbackConnection(int fd, const std::atomic<bool>* stopping)
    : mFd(fd), mStopping(stopping) {}

LoopbackConnection::~LoopbackConnection() { close(); }

// Appends one received chunk to mPending. The time-out covers this chunk alone, so a reader that
// needs several can wait longer in total.
bool LoopbackConnection::fill(int timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    while (!mStopping->load()) {
        const int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd entry{mFd, POLLIN, 0};
        // Slices of at most 20 ms, so a stop is noticed soon even when no data comes.
        const int ready = ::poll(&entry, 1, left < 20 ? static_cast<int>(left) : 20);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        mPending.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

bool LoopbackConnection::readExactly(std::string* out, std::size_t count, int timeoutMs) {
    // On failure the bytes already received stay in mPending for a later read.
    while (mPending.size() < count) {
        if (!fill(timeoutMs)) return false;
    }
    if (out) *out = mPending.substr(0, count);
    mPending.erase(0, count);
    return true;
}

bool LoopbackConnection::readUntil(const std::string& marker, std::string* out, int timeoutMs) {
    for (;;) {
        // The search covers all pending bytes, so a marker split over two chunks is found; what
        // follows it is kept for the next read.
        const std::size_t at = mPending.find(marker);
        if (at != std::string::npos) {
            if (out) *out = mPending.substr(0, at + marker.size());
            mPending.erase(0, at + marker.size());
            return true;
        }
        if (!fill(timeoutMs)) return false;
    }
}

bool LoopbackConnection::waitForClose(int timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    while (!mStopping->load() && nowMs() < deadline) {
        pollfd entry{mFd, POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0) {
            char byte;
            // An end of stream or an error counts as closed; a byte of data is consumed and gives
            // false.
            return ::recv(mFd, &byte, 1, 0) <= 0;
        }
    }
    return false;
}

bool LoopbackConnection::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process. send may take only part, hence the loop.
        const ssize_t n = ::send(mFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool LoopbackConnection::pause(int ms) {
    const int64_t deadline = nowMs() + ms;
    while (nowMs() < deadline) {
        if (mStopping->load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !mStopping->load();
}

void LoopbackConnection::close() {
    std::lock_guard<std::mutex> guard(mLock);
    if (mFd >= 0) ::close(mFd);
    // With -1 set, a second close cannot hit a descriptor number that has been reused.
    mFd = -1;
}

void LoopbackConnection::shutdownNow() {
    std::lock_guard<std::mutex> guard(mLock);
    // Shutting down wakes a blocked handler but leaves the descriptor to close(), which the lock
    // keeps from running in between.
    if (mFd >= 0) ::shutdown(mFd, SHUT_RDWR);
}

LoopbackServer::LoopbackServer(Handler handler) : mHandler(std::move(handler)) {
    mListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(mListenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(mListenFd, 16);
    socklen_t length = sizeof address;
    ::getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    // Started last, since the loop uses the listening socket set up above.
    mAcceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

sockaddr_in LoopbackServer::address() const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(mPort);
    return address;
}

void LoopbackServer::acceptLoop() {
    while (!mStopping.load()) {
        pollfd entry{mListenFd, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Scripted pieces go out as written, not held back for an ACK.
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        mAccepted.fetch_add(1);
        std::lock_guard<std::mutex> guard(mLock);
        if (mStopping.load()) {
            ::close(fd);
            break;
        }
        // Held by pointer and kept until stop, so the handler thread's raw pointer stays valid.
        mConnections.push_back(std::make_unique<LoopbackConnection>(fd, &mStopping));
        LoopbackConnection* connection = mConnections.back().get();
        mThreads.emplace_back([this, connection] {
            mHandler(*connection);
            connection->close();
        });
    }
}

void LoopbackServer::stop() {
    // Only the first call does the work, so the destructor after an explicit stop does nothing. A
    // handler must not call this: its own thread is joined below.
    if (mStopping.exchange(true)) return;
    // Once the accept thread has ended, neither list can grow, so the threads can be joined
    // without the lock.
    if (mAcceptThread.joinable()) mAcceptThread.join();
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& connection : mConnections) connection->shutdownNow();
    }
    for (auto& thread : mThreads) thread.join();
    mThreads.clear();
    mConnections.clear();
    if (mListenFd >= 0) ::close(mListenFd);
    mListenFd = -1;
}

}  // namespace TestSupport
