// server/http/connection_gate.cpp
#include "server/http/connection_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "server/http/http_text.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "server/peer_place.h"

namespace DevServer {

namespace {

using Connection = ConnectionTable::Connection;
using Overdue = ConnectionTable::Overdue;

constexpr auto kSweepEvery = std::chrono::milliseconds(250);
// Connections taken from the listening queue at one wake, between sweeps.
constexpr int kAcceptBurst = 256;
// How often the counts of connections closed for room or refused at the
// bound reach the log, however many there are.
constexpr auto kNoteEvery = std::chrono::seconds(10);
// How long a refused connection is kept open at most for its peer to read
// the reply (how many, the limits say: past them a refusal closes at once).
constexpr auto kClosingFor = std::chrono::seconds(2);

const char* statusText(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        // An IPv4 peer of a socket of both kinds is named as IPv4.
        if (IN6_IS_ADDR_V4MAPPED(&a)) inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
        else inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return text;
}

// Drops what the peer sent, without waiting for more; true once it has
// closed its side.
bool drained(int fd) {
    char discard[4096];
    for (int i = 0; i < 16; ++i) {
        const ssize_t n = ::recv(fd, discard, sizeof discard, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
    return false;
}

}  // namespace

ConnectionGate::ConnectionGate(ConnectionTable& table, FrontLog log, HandOver handOver, NeverStarted neverStarted,
                               IsDownload isDownload)
    : mTable(table),
      mLog(std::move(log)),
      mHandOver(std::move(handOver)),
      mNeverStarted(std::move(neverStarted)),
      mIsDownload(std::move(isDownload)) {}

ConnectionGate::~ConnectionGate() { stop(); }

bool ConnectionGate::start(int listener) {
    if (mThread.joinable()) return false;
    mListener = listener;
    mPoll = epoll_create1(EPOLL_CLOEXEC);
    mWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    mReserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    epoll_event listen{};
    listen.events = EPOLLIN;
    listen.data.fd = listener;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = mWake;
    if (mPoll < 0 || mWake < 0 || epoll_ctl(mPoll, EPOLL_CTL_ADD, listener, &listen) != 0 ||
        epoll_ctl(mPoll, EPOLL_CTL_ADD, mWake, &wake) != 0) {
        stop();
        return false;
    }
    mStopping = false;
    mThread = std::thread([this] { loop(); });
    return true;
}

void ConnectionGate::stop() {
    if (mThread.joinable()) {
        mStopping = true;
        const uint64_t one = 1;
        if (::write(mWake, &one, sizeof one) < 0) {
        }
        mThread.join();
    }
    for (auto& waiting : mWaiting) {
        ::close(waiting.first);
        mTable.forget(waiting.second.connection->id);
    }
    mWaiting.clear();
    for (auto& closing : mClosing) ::close(closing.first);
    mClosing.clear();
    for (int* fd : {&mPoll, &mWake, &mReserve}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void ConnectionGate::loop() {
    auto nextSweep = FrontClock::now() + kSweepEvery;
    epoll_event events[64];
    while (!mStopping) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - FrontClock::now());
        const int n = epoll_wait(mPoll, events, 64, static_cast<int>(std::max<int64_t>(0, wait.count())));
        if (mStopping) break;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == mListener) acceptAll();
            else if (fd != mWake) readable(fd, events[i].events);
        }
        if (FrontClock::now() >= nextSweep) {
            sweep();
            nextSweep = FrontClock::now() + kSweepEvery;
        }
    }
}

void ConnectionGate::acceptAll() {
    for (int i = 0; i < kAcceptBurst; ++i) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int fd = ::accept4(mListener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            accepted(fd, peer, size);
            continue;
        }
        if ((errno == EMFILE || errno == ENFILE) && mReserve >= 0) {
            // No descriptor left: the waiting connection is closed rather
            // than left to wake this loop again and again.
            ::close(mReserve);
            const int refused = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (refused >= 0) ::close(refused);
            mReserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        return;
    }
}

void ConnectionGate::accepted(int fd, const sockaddr_storage& peer, socklen_t size) {
    const std::string address = addressText(reinterpret_cast<const sockaddr*>(&peer));
    // The address is taken here once and handed to every request of the
    // connection; one the system could not name is nobody's to serve.
    if (address.empty()) {
        ::close(fd);
        return;
    }
    sockaddr_storage mine{};
    socklen_t mineSize = sizeof mine;
    std::string local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &mineSize) == 0)
        local = addressText(reinterpret_cast<const sockaddr*>(&mine));
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const auto now = FrontClock::now();
    // Room at a bound: the slowest that hold no whole request are closed
    // (the table forgets them). One still here is closed at once; one the
    // library holds is shut down, and the library, which owns its
    // descriptor, ends it on seeing that.
    ConnectionTable::Admission admission =
        mTable.admit(fd, address, local, now, [this](const Connection& slowest, bool inLibrary) {
            if (inLibrary) {
                ::shutdown(slowest.fd, SHUT_RDWR);
                return;
            }
            epoll_ctl(mPoll, EPOLL_CTL_DEL, slowest.fd, nullptr);
            ::close(slowest.fd);
            mWaiting.erase(slowest.fd);
        });
    mDropped += admission.dropped - admission.droppedAtPlace;
    mDroppedAtPlace += admission.droppedAtPlace;
    if (admission.outcome == ConnectionTable::Admission::RefusedAddress) {
        // Logged before the peer hears of it; told in one short reply, so
        // that a player behind a crowded address sees why.
        if (admission.firstRefusal)
            log(PeerPlace::ownOf(address),
                "refused connections from " + address + ": " +
                    (admission.wide ? "its network (" + PeerPlace::wideOf(address) + ") holds " : "it holds ") +
                    std::to_string(admission.placeConnections) + ", each with a whole request" +
                    (admission.wide ? ", the most one network may" : ", the most one address may"));
        answerAndClose(fd, 503, admission.wide ? "too many connections from one network"
                                               : "too many connections from one address");
        return;
    }
    if (admission.outcome == ConnectionTable::Admission::RefusedFull) {
        ++mRefusedFull;
        answerAndClose(fd, 503, "the server holds as many connections as it may");
        return;
    }
    Waiting& waiting = mWaiting[fd];
    waiting.connection = admission.connection;
    waiting.peer = peer;
    waiting.size = size;
    // Edge-triggered: woken when more bytes come, not again for those seen.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = fd;
    epoll_ctl(mPoll, EPOLL_CTL_ADD, fd, &event);
    readable(fd, 0);
}

void ConnectionGate::forgetWaiting(int fd) {
    epoll_ctl(mPoll, EPOLL_CTL_DEL, fd, nullptr);
    auto found = mWaiting.find(fd);
    if (found != mWaiting.end()) {
        mTable.forget(found->second.connection->id);
        mWaiting.erase(found);
    }
}

void ConnectionGate::answerAndClose(int fd, int status, const std::string& reason) {
    const std::string body = reason + "\n";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) +
                              "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    // What the peer sends meanwhile is read and dropped until it closes:
    // a socket closed with unread bytes resets, and a reset can overtake
    // the reply before the peer reads it.
    if (drained(fd) || mClosing.size() >= mTable.limits().closingRefusals) {
        ::close(fd);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    if (epoll_ctl(mPoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        ::close(fd);
        return;
    }
    mClosing[fd] = FrontClock::now() + kClosingFor;
}

void ConnectionGate::drainClosing(int fd, bool peerDone) {
    if (!drained(fd) && !peerDone) return;
    epoll_ctl(mPoll, EPOLL_CTL_DEL, fd, nullptr);
    mClosing.erase(fd);
    ::close(fd);
}

void ConnectionGate::continueBody(int fd, Waiting& waiting) {
    static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    ::send(fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    waiting.continued = true;
}

void ConnectionGate::refuse(int fd, const Connection& c, int status, const std::string& reason) {
    log(c.place, "refused a request from " + c.address + ": " + reason);
    forgetWaiting(fd);
    answerAndClose(fd, status, reason);
}

ConnectionGate::Step ConnectionGate::look(int fd, Waiting& waiting, bool peerDone) {
    Connection& c = *waiting.connection;
    int pending = 0;
    if (ioctl(fd, FIONREAD, &pending) != 0) pending = 0;
    const std::size_t avail = static_cast<std::size_t>(std::max(0, pending));
    // The head, and the first bytes of a long body that name its command.
    char bytes[kMaxHeadBytes + kCommandBytes + 1];
    const ssize_t peeked = ::recv(fd, bytes, std::min(avail, sizeof bytes), MSG_PEEK | MSG_DONTWAIT);
    if (peeked <= 0) {
        char byte;
        const ssize_t end = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (end == 0 || (end < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // Gone before it asked anything.
            forgetWaiting(fd);
            ::close(fd);
            return Step::Closed;
        }
        return Step::Wait;
    }
    const std::size_t n = static_cast<std::size_t>(peeked);
    const auto now = FrontClock::now();
    const std::size_t end = headEnd(bytes, std::min(n, kMaxHeadBytes));
    if (end == 0) {
        if (n >= kMaxHeadBytes) {
            const std::size_t line = requestLineBytes(bytes, kMaxHeadBytes);
            if (line == 0 || line > kMaxHeadBytes) refuse(fd, c, 414, lineTooLong());
            else refuse(fd, c, 431, headTooLong());
            return Step::Closed;
        }
        // A request line that starts no request is refused once it has
        // ended: a line of HTTP/0.9 is a whole request, and nothing more
        // would come for its head.
        const std::string lineFault = requestLineFault(bytes, n);
        if (!lineFault.empty()) {
            refuse(fd, c, 400, headNotUnderstood() + ": " + lineFault);
            return Step::Closed;
        }
        if (peerDone) {
            // A head its client stopped sending: nobody waits for it.
            forgetWaiting(fd);
            ::close(fd);
            return Step::Closed;
        }
        mTable.arrived(c, avail, false, now);
        return Step::Wait;
    }
    HttpRequest q;
    std::string fault;
    if (!parseHead(bytes, end, &q, &fault)) {
        refuse(fd, c, 400, headNotUnderstood() + ": " + fault);
        return Step::Closed;
    }
    const HeadVerdict verdict = judgeHead(q, requestLineBytes(bytes, end), end);
    if (verdict.status != 0) {
        refuse(fd, c, verdict.status, verdict.reason);
        return Step::Closed;
    }
    // A download's slot is taken here, before the library sees it: one past
    // its address's bound is refused and closed by the front, so a crowd
    // of them never waits in the library's hands nor counts as held.
    bool wide = false;
    if (mIsDownload && mIsDownload(q) && !mTable.startDownload(c, &wide)) {
        log(c.place, "refused a download from " + c.address + ": " + mTable.downloadRefusal(c, wide));
        forgetWaiting(fd);
        answerAndClose(fd, 503, ConnectionTable::downloadRefusalReply(wide));
        return Step::Closed;
    }
    const uint64_t length = verdict.length;
    const bool whole = avail >= end + length;
    if (!whole && peerDone) {
        forgetWaiting(fd);
        ::close(fd);
        return Step::Closed;
    }
    if (bodyNeedsCommand(q.path, length)) {
        // A client that waits to be told to send is told so before anything
        // is held for its body: one that never sends holds its connection,
        // under the deadlines and the bound's room-making, and no budget.
        if (verdict.expectsContinue && avail == end) {
            if (!waiting.continued) continueBody(fd, waiting);
            mTable.arrived(c, avail, true, now);
            return Step::Wait;
        }
        // Read by the library in memory that the budget bounds, so its
        // room is taken before more of the body comes.
        if (!waiting.reserved) {
            const ConnectionTable::BodyHold hold = mTable.holdBody(c, length);
            if (hold != ConnectionTable::BodyHold::Held) {
                refuse(fd, c, 503, mTable.bodyRefusal(hold, length));
                return Step::Closed;
            }
            if (!whole && !mTable.handOverEarly(c)) {
                refuse(fd, c, 503, mTable.earlyRefusal());
                return Step::Closed;
            }
        }
        waiting.reserved = true;
        if (n < end + kCommandBytes) {
            mTable.arrived(c, avail, true, now);
            return Step::Wait;
        }
        const HeadVerdict body = judgeLongBody(length, bytes + end);
        if (body.status != 0) {
            refuse(fd, c, body.status, body.reason);
            return Step::Closed;
        }
        return Step::HandOver;
    }
    if (whole) return Step::HandOver;
    if (verdict.expectsContinue && !waiting.continued && avail == end) continueBody(fd, waiting);
    mTable.arrived(c, avail, true, now);
    return Step::Wait;
}

void ConnectionGate::readable(int fd, uint32_t events) {
    if (mClosing.count(fd)) return drainClosing(fd, (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
    auto found = mWaiting.find(fd);
    if (found == mWaiting.end()) return;
    const Step step = look(fd, found->second, (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
    if (step != Step::HandOver) return;
    Waiting waiting = found->second;
    epoll_ctl(mPoll, EPOLL_CTL_DEL, fd, nullptr);
    mWaiting.erase(found);
    mTable.handedOver(*waiting.connection, FrontClock::now());
    if (!mHandOver(fd, waiting.peer, waiting.size, waiting.connection)) mTable.forget(waiting.connection->id);
}

void ConnectionGate::sweep() {
    const auto now = FrontClock::now();
    const ConnectionLimits& limits = mTable.limits();
    mTable.sweep(now, [&](const Connection& c, Overdue why) {
        if (why == Overdue::NeverStarted) {
            // The library refused it unseen and closed its socket.
            log(c.place, "forgot a connection of " + c.address + ": the server library never started it");
            if (mNeverStarted) mNeverStarted(c.fd, c.id);
            return;
        }
        epoll_ctl(mPoll, EPOLL_CTL_DEL, c.fd, nullptr);
        mWaiting.erase(c.fd);
        if (why == Overdue::Head || why == Overdue::Request) {
            const std::string reason = why == Overdue::Head ? headOverdue(limits) : requestOverdue(limits);
            log(c.place, "refused a request from " + c.address + ": " + reason);
            answerAndClose(c.fd, 408, reason);
        } else {
            // Nothing asked within its time: closed without a word.
            ::close(c.fd);
        }
    });
    for (auto it = mClosing.begin(); it != mClosing.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        epoll_ctl(mPoll, EPOLL_CTL_DEL, it->first, nullptr);
        ::close(it->first);
        it = mClosing.erase(it);
    }
    if ((mDropped > 0 || mDroppedAtPlace > 0 || mRefusedFull > 0) && now - mLastNote >= kNoteEvery) {
        if (mDroppedAtPlace > 0)
            log("", "closed " + std::to_string(mDroppedAtPlace) +
                        " connections holding no whole request for room at their address's or network's bound (" +
                        std::to_string(limits.connectionsPerPlace) + " an address, " +
                        std::to_string(limits.connectionsPerWide) + " a network)");
        if (mDropped > 0)
            log("", "closed " + std::to_string(mDropped) + " of the slowest connections for room (the server holds " +
                        std::to_string(limits.connections) + " at most)");
        if (mRefusedFull > 0)
            log("", "refused " + std::to_string(mRefusedFull) + " connections: the server held " +
                        std::to_string(limits.connections) + ", the most it may, none of them to be closed");
        mDropped = mDroppedAtPlace = mRefusedFull = 0;
        mLastNote = now;
    }
}

}  // namespace DevServer
