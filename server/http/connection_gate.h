// server/http/connection_gate.h
// The front's own side of its connections: accepts them, admits them by
// the connection table's bounds, and holds each in its own hands until the
// first request has come whole (its head, and its body when that is
// short), then hands it to the server library, which reads it at once.
// While a connection is here the front alone owns its socket, so it can
// answer a refusal, a deadline passed (408) or a full server (503) itself
// and close it at once: a connection that sends nothing, or trickles its
// head or short body, never reaches the library, and at the bound room is
// made among them. A client that waits for "100 Continue" is told so here
// and its body awaited here too. A longer body (the contacts import) is
// handed over with its head once its command allows the length, the
// bodies' budget (and its place's share) has room for it and the
// connections handed over before their request was whole are under their
// bound. A refusal's connection is closed only once its peer has had the
// reply (its request drained meanwhile, a bounded number of them, for a
// bounded time), so that a reset does not overtake the reply; a refusal
// made here never reaches the library nor counts among the connections
// held, and so a download past its address's bound is refused here too.
// At a place's, a wide place's or the server's bound the newcomer takes
// the room of the slowest connection there that holds no whole request:
// one here is closed at once, one the library holds (idle between
// requests, or trickling a later head or a long body) is shut down for the
// library to end.
// One thread:
// the accept loop, which also sweeps the deadlines four times a second.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

#include "server/http/connection_table.h"
#include "server/http/http_message.h"

namespace DevServer {

class ConnectionGate {
public:
    // Hands a connection whose first request waits whole in its socket to
    // the library; false when the library would not take it (it closed
    // the socket).
    using HandOver =
        std::function<bool(int fd, const sockaddr_storage& peer, socklen_t size, std::shared_ptr<ConnectionTable::Connection>)>;
    // A connection handed over that the library never started: forgotten
    // by the table (its descriptor is no longer the front's to touch).
    using NeverStarted = std::function<void(int fd, uint64_t id)>;
    // Whether a request is for an update file (a download, bounded by
    // address).
    using IsDownload = std::function<bool(const HttpRequest&)>;

    ConnectionGate(ConnectionTable& table, FrontLog log, HandOver handOver, NeverStarted neverStarted,
                   IsDownload isDownload);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    bool start(int listener);
    void stop();

private:
    // A connection in the front's hands until its first request is whole.
    struct Waiting {
        std::shared_ptr<ConnectionTable::Connection> connection;
        sockaddr_storage peer{};
        socklen_t size = 0;
        bool continued = false;  // told "100 Continue"
        bool reserved = false;   // its long body's room taken
    };
    enum class Step { Wait, HandOver, Closed };

    void loop();
    void acceptAll();
    void accepted(int fd, const sockaddr_storage& peer, socklen_t size);
    // What the bytes waiting in `fd` allow: wait, hand over, or (refused
    // and closed) gone.
    Step look(int fd, Waiting& waiting, bool peerDone);
    void readable(int fd, uint32_t events);
    void sweep();
    // Forgets a connection waiting here (its socket stays open).
    void forgetWaiting(int fd);
    // A short reply the front writes itself, then the socket closed once
    // the peer has had it.
    void refuse(int fd, const ConnectionTable::Connection& c, int status, const std::string& reason);
    void answerAndClose(int fd, int status, const std::string& reason);
    // Tells a client that waits for it to send its body.
    void continueBody(int fd, Waiting& waiting);
    void drainClosing(int fd, bool peerDone);
    void log(const std::string& place, const std::string& line) const {
        if (mLog) mLog(place, line);
    }

    ConnectionTable& mTable;
    FrontLog mLog;
    HandOver mHandOver;
    NeverStarted mNeverStarted;
    IsDownload mIsDownload;
    int mListener = -1;
    int mPoll = -1;
    int mWake = -1;
    int mReserve = -1;  // a descriptor given up when none are left, to refuse
    std::atomic<bool> mStopping{false};
    std::thread mThread;
    std::unordered_map<int, Waiting> mWaiting;  // the loop's alone
    // Refused connections whose reply is out, until their peer closes or
    // their time is up (the loop's alone).
    std::unordered_map<int, FrontClock::time_point> mClosing;
    std::size_t mDropped = 0;         // for room at the server's bound
    std::size_t mDroppedAtPlace = 0;  // at a place's or wide place's
    std::size_t mRefusedFull = 0;
    FrontClock::time_point mLastNote{};
};

}  // namespace DevServer
