// server/http/connection_table.h
// What the HTTP front knows of each connection it holds, apart from the
// server library that reads and writes the connections handed to it: the
// peer address it was accepted from (taken once, at the accept), where it
// stands in its current request and since when, how many requests it has
// had, and what it holds of the front's shared budgets (bodies in memory,
// downloads). From that it decides which connections are admitted (one
// address, or one IPv6 /64, holds a bounded number, and its network, the
// IPv4 /24 or IPv6 /48 around it, a bounded number too; at any of these
// bounds, and at the whole server's, a connection that holds no whole
// request, of the place, the wide place or the server that is full, makes
// room: the one that has sent the least of its request for longest, a
// silent one, a trickling one, an idle kept one; a connection whose request
// is whole keeps its room, and with none but such the newcomer is refused)
// and which have run past a deadline. Every time is given by the caller:
// tests use a clock of their own. Any thread: one lock, under which every
// field that changes is read and written.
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

#include "server/http/http_message.h"
#include "server/peer_place.h"

namespace DevServer {

struct ConnectionLimits {
    // Connections the whole server holds; past it the slowest waiting in
    // the front's hands makes room, or the newcomer is refused.
    std::size_t connections = 2048;
    // Refused connections the front keeps open at once, each for a moment,
    // so that their peers read the reply before the close; past it a
    // refusal closes at once. Both bounds are lowered to fit the
    // descriptors the process may have (front.cpp).
    std::size_t closingRefusals = 1024;
    // Every bound of one place below counts twice: at its own place (an
    // IPv4 address, an IPv6 /64) and at its wide place (the IPv4 /24, the
    // IPv6 /48), each with a figure of its own. A /48 is one customer's
    // site (a home hands its machines /64s of one /56, an office its
    // floors /64s of one /48), and an IPv4 /24 is an office's block or a
    // carrier's pool shared by a few of its customers: the wide figures
    // are a few own places' worth, so that a site with a few busy machines
    // is served whole while strangers holding all the /64s of one /48
    // weigh as a few places, not as 65,536. A wide figure below its own
    // place's counts as the own place's.
    //
    // Connections one place (an IPv4 address, an IPv6 /64) holds, and its
    // wide place: at either a newcomer takes the room of one of that
    // place's connections that holds no whole request, and is refused when
    // every one holds a whole request. A room of 30 behind one address
    // logging in at once, beside a stranger there logging in back to back
    // from a dozen connections, all hold whole requests at once: the
    // figures leave them room.
    std::size_t connectionsPerPlace = 64;
    std::size_t connectionsPerWide = 256;
    // Requests on one kept connection, and its whole life, before the
    // server closes it after a reply.
    std::size_t keepAliveRequests = 1000;
    std::chrono::milliseconds keepAliveLife{std::chrono::seconds(120)};
    // How long a kept connection waits for its next request's first byte,
    // from the last reply's end.
    std::chrono::milliseconds idle{std::chrono::seconds(1)};
    // How long a new connection waits for its first request's first byte,
    // from its accept. A player's game on a loaded machine, or one whose
    // first segment was lost and sent again, can take over a second there,
    // and a silent close fails its request; a stranger buys as long with
    // one byte (the head's time), so a shorter wait bounds nobody.
    std::chrono::milliseconds firstByte{std::chrono::seconds(10)};
    // From a request's first byte to the end of its head, and to the end
    // of its body.
    std::chrono::milliseconds head{std::chrono::seconds(10)};
    std::chrono::milliseconds request{std::chrono::seconds(20)};
    // From the reply's start to its last byte: the game's and the pages',
    // and an update file's.
    std::chrono::milliseconds reply{std::chrono::seconds(20)};
    std::chrono::milliseconds fileReply{std::chrono::seconds(600)};
    // A reply that sends less than replyFloorBytes in a replyWindow is
    // closed as a slow request is, whatever its deadline: a reader that
    // stops, or takes a few bytes now and then, holds its connection for
    // one window, not for the whole of an update file's time.
    std::size_t replyFloorBytes = 16 * 1024;
    std::chrono::milliseconds replyWindow{std::chrono::seconds(20)};
    // A connection younger than this (a player's, its request on the way)
    // makes room at the bound only after every older one.
    std::chrono::milliseconds young{std::chrono::seconds(1)};
    // Update downloads one place has in progress at once, and
    // its wide place: an office updating a few machines at once.
    std::size_t downloadsPerPlace = 4;
    std::size_t downloadsPerWide = 16;
    // Requests one place has handed to the world's or the side threads'
    // queue and not yet had answered, at work or waiting for their turn,
    // and its wide place. Past what the threads take at once a place's
    // requests wait in the fair queue (work_queue.h), where a friend
    // elsewhere still goes ahead of its backlog, rather than being
    // refused: an office of 30 players behind one address, all logging in
    // at nine, is answered, however long its queue. The figures are the
    // connection figures: a connection has one request at a time, so
    // every connection a place may hold can have its request wait, and
    // what waits holds a suspended connection, already counted by them.
    // A figure set below its connection figure answers 503 past it.
    std::size_t inFlightPerPlace = 64;
    std::size_t inFlightPerWide = 256;
    // Bodies longer than the front keeps for any request share this many
    // bytes in memory; past it such a body is refused before it is read.
    // One place holds at most bodyShare of it, its wide place
    // bodyShareWide: thirty places holding theirs whole still leave a
    // friend's contacts import room, and every /64 of one /48 holding
    // theirs holds an eighth of the budget (eight imports at their
    // longest), however many /64s there are.
    std::size_t bodyBudget = 16u << 20;
    std::size_t bodyShare = 512u << 10;
    std::size_t bodyShareWide = 2u << 20;
    // Connections handed to the library before their request is whole (a
    // long body, read by the library in memory the budget bounds), in all,
    // from one place and from its wide place: well under the library's
    // half of the bound.
    std::size_t earlyHandOvers = 256;
    std::size_t earlyHandOversPerPlace = 4;
    std::size_t earlyHandOversPerWide = 16;
    // Connections the library keeps open after a reply for a next request,
    // in all, from one place and from its wide place: the library times a
    // later head only by its silence, so what such heads can hold is
    // bounded by number. The game keeps one connection or two; the others
    // are closed after their reply.
    std::size_t keptConnections = 256;
    std::size_t keptPerPlace = 4;
    std::size_t keptPerWide = 16;
    // A connection handed to the library that it has not started within
    // this was refused by it unseen (it closed the socket): forgotten. The
    // library starts a connection on its next turn of its event loop,
    // within milliseconds; a loaded host of two cores, its loop waiting
    // behind the world's thread and a swap, has been seen to take over a
    // second, so the window is ten: a start that comes later still is let
    // go, and said.
    std::chrono::milliseconds startWithin{std::chrono::seconds(10)};
};

// A deadline in whole seconds, as the log names it.
std::string secondsText(std::chrono::milliseconds ms);
// The reasons of a head, and of a whole request, not sent within its time.
std::string headOverdue(const ConnectionLimits& limits);
std::string requestOverdue(const ConnectionLimits& limits);

class ConnectionTable {
public:
    enum class Phase {
        Waiting,    // for its next request (or its first)
        Head,       // its request's first bytes came; its head has not ended
        Body,       // its head ended; its body is being read
        Answering,  // the handler is at work
        Replying,   // its reply is being sent
    };
    enum class Overdue { None, Idle, Head, Request, Reply, NeverStarted };

    // What never changes once admitted is read without the lock.
    struct Connection {
        uint64_t id = 0;
        int fd = -1;
        std::string address;  // as accepted
        std::string local;    // the address it reached
        std::string place;    // what the per-address bound counts by: peer.own()
        PeerPlace peer;       // the address's place and its prefixes
        FrontClock::time_point accepted;

    private:
        friend class ConnectionTable;
        // Each deadline reads a time of its own. A later request's first
        // byte on a kept connection is not told by the library: it came
        // within `idle` of the reply before it, and is counted from that
        // reply's end.
        FrontClock::time_point requestStart;  // its current request's first byte
        FrontClock::time_point headEnd;       // its current request's head came whole
        FrontClock::time_point replyStart;    // its current reply was queued
        FrontClock::time_point lastReplyEnd;  // its last reply was sent (its accept before one)
        FrontClock::time_point handedAt;
        Phase phase = Phase::Waiting;
        bool inLibrary = false;  // handed to the server library, which alone ends it
        bool started = false;    // the library said it took it
        bool early = false;      // handed over before its request was whole
        bool kept = false;       // kept by the library for a next request after a reply
        bool fileReply = false;
        bool downloading = false;
        bool whole = false;     // its current request has come whole
        bool released = false;  // forgotten by the table: counts nothing more
        bool roomMade = false;  // closed to make room for another
        std::size_t bodyBytes = 0;  // of the shared budget
        bool working = false;      // a request of it handed to a queue, not yet answered
        std::size_t received = 0;  // bytes of its current request so far
        std::size_t requests = 0;  // answered on it
    };

    struct Admission {
        enum Outcome { Admitted, RefusedAddress, RefusedFull } outcome = Admitted;
        std::shared_ptr<Connection> connection;  // when admitted
        // The first refusal since the place last held no connection.
        bool firstRefusal = false;
        // Refused at its wide place's bound (the place's /24 or /48), not
        // its own's; what that place holds.
        bool wide = false;
        std::size_t placeConnections = 0;
        // Connections made to close for room (handed to `drop`), and of
        // them those that made room at a place's or wide place's bound.
        std::size_t dropped = 0;
        std::size_t droppedAtPlace = 0;
    };
    // Closes a connection that makes room, under the table's lock: one in
    // the front's hands (`inLibrary` false) is the caller's to close at
    // once; one the library holds is only to be shut down, which the
    // library sees and ends it by (its descriptor stays open until the
    // library has told the table, which waits for this lock).
    using Drop = std::function<void(const Connection&, bool inLibrary)>;

    explicit ConnectionTable(ConnectionLimits limits) : mLimits(limits) {}

    // A connection just accepted. At its place's, its wide place's or the
    // server's bound the slowest connections that hold no whole request
    // there are handed to `drop` (under the lock) to make room, and
    // forgotten.
    Admission admit(int fd, const std::string& address, const std::string& local, FrontClock::time_point now,
                    const Drop& drop);
    void forget(uint64_t id);

    // In the front's hands: `bytes` of its first request wait in the
    // socket; `headDone` once its head has come whole.
    void arrived(Connection& c, std::size_t bytes, bool headDone, FrontClock::time_point now);
    // Handed to the server library, which reads what waits at once: its
    // head came whole here, so its request's time goes on from its first
    // byte and its head is not judged again.
    void handedOver(Connection& c, FrontClock::time_point now);
    // The library said it took it: false when it was forgotten meanwhile
    // (the library must then let it go).
    bool started(Connection& c);

    // In the library: its request line came, its head ended, `bytes` more
    // of its body came, the handler took it, its reply started, its reply
    // was sent (or its request ended otherwise).
    void requestLine(Connection& c, FrontClock::time_point now);
    void headEnded(Connection& c, FrontClock::time_point now);
    // `bytes` more of its body came; `whole` once all of it has.
    // A head that announces no body is whole with it (`bytes` 0).
    void bodyBytes(Connection& c, std::size_t bytes, bool whole);
    void answering(Connection& c);
    void replying(Connection& c, bool file, FrontClock::time_point now);
    void finished(Connection& c, FrontClock::time_point now);
    // Reserves one of the kept connections' slots for the connection whose
    // reply is about to be sent, so that the library keeps it for a next
    // request (given back with the connection, or at its next reply): false,
    // nothing reserved, past its requests or life, while the library holds
    // half the bound (the front keeps the other half for connections it can
    // close), or past the kept bounds.
    bool reserveKeptSlot(Connection& c, FrontClock::time_point now);

    // A body of `bytes` held in memory from its head on, within the budget
    // and its place's share of it. Given back when its request ends.
    enum class BodyHold { Held, PastBudget, PastShare, PastWideShare };
    BodyHold holdBody(Connection& c, std::size_t bytes);
    // To be handed over before its request is whole: false past the
    // bounds of such connections. Ends once its body has come whole.
    bool handOverEarly(Connection& c);
    // What a refused early hand-over, and a body past the budget or a
    // share of it, are told and logged.
    std::string earlyRefusal() const;
    std::string bodyRefusal(BodyHold hold, uint64_t bytes) const;
    // Why a download was refused (startDownload's `wideRefused`), as the
    // log says it, and what its peer is told.
    std::string downloadRefusal(const Connection& c, bool wide) const;
    static std::string downloadRefusalReply(bool wide);
    // An update download starting: false when its place, or its wide
    // place (`wide` set), has as many as it may. Ends with the request.
    bool startDownload(Connection& c, bool* wide = nullptr);

    // A request handed to a queue: false when its place, or its wide place
    // (`wide` set), has as many in flight as it may (never under the
    // default figures, which are the connection figures), with
    // `firstRefusal` set for the first refusal since that place last had
    // none in flight. Ends with workDone (or with the connection).
    bool startWork(Connection& c, bool* firstRefusal, bool* wide = nullptr);
    void workDone(Connection& c);
    // A request dropped because its client had gone: true for the first
    // such since its place last had none in flight (the one to log).
    bool firstGone(Connection& c);
    std::size_t inFlight(const std::string& address);

    Phase phase(const Connection& c) const;
    bool fileReply(const Connection& c) const;
    // The connection's deadline state at `now`.
    Overdue overdue(const Connection& c, FrontClock::time_point now) const;
    // Every connection in the front's hands past a deadline at `now`,
    // handed to `act` under the lock, and forgotten.
    std::size_t sweep(FrontClock::time_point now, const std::function<void(const Connection&, Overdue)>& act);

    std::size_t size();
    std::size_t inLibrary();
    std::size_t earlyInLibrary();
    std::size_t keptInLibrary();
    // Connections of `address`'s place, and of its wide place.
    std::size_t connectionsOf(const std::string& address);
    std::size_t connectionsOfWide(const std::string& address);
    // Whether the request now on the connection is a later one on a kept
    // connection (the gate read the first).
    bool laterRequest(const Connection& c) const;
    // Whether it made room for another while the library held it: the
    // library's end of it is then no deadline of its own to tell.
    bool madeRoom(const Connection& c) const;
    std::size_t bodyBytesHeld();
    const ConnectionLimits& limits() const { return mLimits; }

    // The order in which connections make room at the bound: those that
    // have sent the least of their request for longest first; a young one
    // (just accepted, or a kept one just answered) only after every older
    // one.
    static bool dropsBefore(const Connection& a, const Connection& b, FrontClock::time_point now,
                            std::chrono::milliseconds young);
    // Whether it may be closed to make room: it holds no whole request
    // (silent, trickling its head or body, idle between requests), and the
    // front may close it now (in its own hands, or started by the library).
    static bool makesRoom(const Connection& c);

private:
    struct Place {
        std::size_t connections = 0;
        std::size_t downloads = 0;
        std::size_t bodyBytes = 0;
        std::size_t early = 0;
        std::size_t kept = 0;
        bool refused = false;
        std::size_t inFlight = 0;
        bool busyRefused = false;  // since it last had none in flight
        bool goneSaid = false;     // likewise
    };
    // Its own place's record and its wide place's: the wide one in a map of
    // its own, as an address that names no prefix is both.
    Place& own(const Connection& c) { return mPlaces[c.place]; }
    Place& wide(const Connection& c) { return mWide[c.peer.wide()]; }
    // Closes (through `drop`) and forgets the `count` slowest connections
    // that `within` holds and that may make room; false, nothing closed,
    // when fewer than that may.
    bool makeRoom(std::size_t count, const std::function<bool(const Connection&)>& within, FrontClock::time_point now,
                  const Drop& drop);
    void release(Connection& c);
    void endRequest(Connection& c);
    void endEarly(Connection& c);
    void endKept(Connection& c);
    void endWork(Connection& c);
    Overdue overdueLocked(const Connection& c, FrontClock::time_point now) const;

    const ConnectionLimits mLimits;
    mutable std::mutex mLock;
    uint64_t mNextId = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> mConnections;
    // Only places holding a connection: memory bounded by connections.
    std::unordered_map<std::string, Place> mPlaces;
    std::unordered_map<std::string, Place> mWide;
    std::size_t mInLibrary = 0;
    std::size_t mEarly = 0;
    std::size_t mKept = 0;
    std::size_t mBodyBytes = 0;
};

}  // namespace DevServer
