// server/http/connection_table.h
// What the HTTP front knows of each connection it holds, apart from the
// server library that reads and writes them: the peer address it was
// accepted from (taken once, at the accept), where it stands in its
// current request and since when, and how many requests it has had. From
// that it decides which connections are admitted (one address, or one
// IPv6 /64, holds a bounded number; at the bound of the whole server the
// connection that has sent the least of its request for longest makes
// room) and which have run past a deadline. Any thread: one lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace DevServer {

using FrontClock = std::chrono::steady_clock;

struct ConnectionLimits {
    // Connections the whole server holds; past it the slowest makes room.
    std::size_t connections = 2048;
    // Connections one address (an IPv6 address's /64) holds; past it a
    // new one is refused.
    std::size_t connectionsPerAddress = 32;
    // Requests on one kept connection, and its whole life, before the
    // server closes it after a reply.
    std::size_t keepAliveRequests = 1000;
    std::chrono::milliseconds keepAliveLife{std::chrono::seconds(120)};
    // How long a connection waits for its next request (its first one too).
    std::chrono::milliseconds idle{std::chrono::seconds(1)};
    // From a request's line to the end of its head, and to the end of its
    // body.
    std::chrono::milliseconds head{std::chrono::seconds(10)};
    std::chrono::milliseconds request{std::chrono::seconds(20)};
    // From the reply's start to its last byte: the game's and the pages',
    // and an update file's.
    std::chrono::milliseconds reply{std::chrono::seconds(20)};
    std::chrono::milliseconds fileReply{std::chrono::seconds(600)};
};

class ConnectionTable {
public:
    enum class Phase {
        Waiting,    // for its next request (or its first)
        Head,       // its request line came; its head has not ended
        Body,       // its head ended; its body is being read
        Answering,  // the handler is at work
        Replying,   // its reply is being sent
    };
    enum class Overdue { None, Idle, Head, Request, Reply };

    struct Connection {
        uint64_t id = 0;
        int fd = -1;
        std::string address;  // as accepted
        std::string local;    // the address it reached
        std::string place;    // what the per-address bound counts by
        FrontClock::time_point accepted;
        FrontClock::time_point since;  // the current phase's start (a request's start for Head/Body)
        Phase phase = Phase::Waiting;
        bool fileReply = false;
        bool started = false;   // handed to the library, which knows it
        bool dropping = false;  // made to close; its end has not been seen
        std::size_t received = 0;  // bytes of its current request so far
        std::size_t requests = 0;  // answered on it
        // The connection's own thread's: a request of it was refused.
        bool refusedLine = false;
    };

    struct Admission {
        enum Outcome { Admitted, RefusedAddress } outcome = Admitted;
        std::shared_ptr<Connection> connection;  // when admitted
        // The first refusal since the place last held no connection.
        bool firstRefusal = false;
        std::size_t placeHeld = 0;
        // Connections made to close for room (already shut down by `drop`).
        std::size_t dropped = 0;
    };

    explicit ConnectionTable(ConnectionLimits limits) : mLimits(limits) {}

    // A connection just accepted. At the server's bound the slowest
    // connections are handed to `drop` (under the lock, their fd still
    // open) to make room.
    Admission admit(int fd, const std::string& address, const std::string& local, FrontClock::time_point now,
                    const std::function<void(const Connection&)>& drop);
    // The library has taken it (or failed to: forget).
    void started(const std::shared_ptr<Connection>& connection);
    void forget(uint64_t id);
    // Its request line came (`bytes` of it).
    void requestLine(Connection& c, std::size_t bytes, FrontClock::time_point now);
    // Its head ended (`bytes` of it), or `bytes` more of its body came.
    void headEnded(Connection& c, std::size_t bytes);
    void bodyBytes(Connection& c, std::size_t bytes);
    void answering(Connection& c);
    void replying(Connection& c, bool file, FrontClock::time_point now);
    // Its reply was sent (or its request ended otherwise).
    void finished(Connection& c, FrontClock::time_point now);
    // Whether the reply about to be sent should close the connection.
    bool lastRequest(const Connection& c, FrontClock::time_point now) const;

    // Every connection past a deadline at `now`, handed to `act` under
    // the lock (its fd still open) and marked dropping.
    std::size_t sweep(FrontClock::time_point now, const std::function<void(const Connection&, Overdue)>& act);
    // The connection's deadline state at `now` (for the sweep and tests).
    Overdue overdue(const Connection& c, FrontClock::time_point now) const;

    std::size_t size();
    std::size_t heldBy(const std::string& address);
    const ConnectionLimits& limits() const { return mLimits; }

    // The order in which connections make room at the bound: those that
    // have sent the least of their request for longest first; a
    // connection younger than a second (a player's, its request on the
    // way) only after every older one; one being answered never.
    static bool dropsBefore(const Connection& a, const Connection& b, FrontClock::time_point now);

private:
    struct Place {
        std::size_t held = 0;
        bool refused = false;
    };
    void release(const Connection& c);

    const ConnectionLimits mLimits;
    mutable std::mutex mLock;
    uint64_t mNextId = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> mConnections;
    // Only places holding a connection: memory bounded by connections.
    std::unordered_map<std::string, Place> mPlaces;
};

}  // namespace DevServer
