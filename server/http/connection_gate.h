// server/http/connection_gate.h
// The front's own side of its connections: accepts them, admits them by
// the connection table's bounds, and holds each in its own hands until the
// first request has come whole (its head, and its body when that is
// short), then hands it to the server library, which reads it at once.
// While a connection is here the front alone owns its socket, so it can
// answer a refusal, a deadline passed (408) or a full server (503) itself
// and close it at once: a connection that sends nothing, or trickles its
// head or short body, never reaches the library, and at the bound room is
// made among them. A longer body (the contacts import) is handed over with
// its head once its command allows the length and the bodies' budget has
// room for it. One thread: the accept loop, which also sweeps the
// deadlines four times a second.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

#include "server/http/connection_table.h"
#include "server/http/front.h"

namespace DevServer {

class ConnectionGate {
public:
    // Hands a connection whose first request waits whole in its socket to
    // the library; false when the library would not take it (it closed
    // the socket).
    using HandOver =
        std::function<bool(int fd, const sockaddr_storage& peer, socklen_t size, std::shared_ptr<ConnectionTable::Connection>)>;

    ConnectionGate(ConnectionTable& table, FrontLog log, HandOver handOver);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    bool start(int listener);
    void stop();

private:
    struct Held {
        std::shared_ptr<ConnectionTable::Connection> connection;
        sockaddr_storage peer{};
        socklen_t size = 0;
    };
    enum class Step { Wait, HandOver, Closed };

    void loop();
    void acceptAll();
    void accepted(int fd, const sockaddr_storage& peer, socklen_t size);
    // What the bytes waiting in `fd` allow: wait, hand over, or (refused
    // and closed) gone.
    Step look(int fd, Held& held);
    void readable(int fd);
    void sweep();
    void close(int fd);
    // A short reply the front writes itself, then the socket closed.
    void refuse(int fd, std::string address, int status, const std::string& reason);
    void log(const std::string& line) const {
        if (mLog) mLog(line);
    }

    ConnectionTable& mTable;
    FrontLog mLog;
    HandOver mHandOver;
    int mListener = -1;
    int mPoll = -1;
    int mWake = -1;
    int mReserve = -1;  // a descriptor given up when none are left, to refuse
    std::atomic<bool> mStopping{false};
    std::thread mThread;
    std::unordered_map<int, Held> mHeld;  // the loop's alone
    std::size_t mDropped = 0;
    std::size_t mRefusedFull = 0;
    FrontClock::time_point mLastNote{};
};

}  // namespace DevServer
