// server/http/front.h
// The world's HTTP front: one listening port for the game's requests, the
// account pages, the host's own query and the update files, served by an
// event-driven server library (GNU libmicrohttpd) so that a connection
// costs a socket and a few KiB, never a thread, however slowly its peer
// sends or reads.
//
// Threads: the gate (connection_gate.h) accepts connections and holds each
// until its first request has come whole, closing those past a deadline
// and making room at the bound; `workers` more each run the library's
// event loop over their share of the connections it was handed. Those loops only
// move bytes: a request that needs the world is handed to the world's one
// thread (a game request) or to the side threads (a page, which may hash
// a password), its connection suspended until the answer is ready; only
// what is answered in a bounded step without the world (a file, the
// world's id) is answered on the loop itself. A place's requests wait
// their turn in those queues up to one a connection (connection_table.h,
// inFlightPerPlace), never refused for their number below it; at its turn
// a request whose client has gone (reset, closed, or only its sending
// ended: they look alike) is answered without its work and its WorldTask
// destroyed unrun, while one answered on the loop still answers a
// half-closed client.
//
// What a connection may hold (connection_table.h): one address, or one
// IPv6 /64, holds connectionsPerPlace connections, and its network (an
// IPv4 /24, an IPv6 /48) connectionsPerWide, the next is answered 503
// (each other bound of a place counts at both too); the server holds `connections`, the library never more, and past it
// the slowest still at the gate is closed to make room, or the newcomer is
// answered 503. A first request's first byte must come within `firstByte`
// of the accept, a later one's within `idle` of the reply before it, its
// head end within `head` and its body within `request`, else 408 (a silent
// connection is closed without a word); a reply that stops, or sends less
// than its floor in a window, is closed, and any reply within `reply` (an
// update file's within `fileReply`); a kept connection serves
// keepAliveRequests requests or keepAliveLife at most. Heads are bounded
// to kMaxHeadBytes and kMaxHeadFields (414/431), bodies from the head
// before they are read (request_bounds.h: 411/413/400), and the longer
// bodies share one budget in memory (503 past it). The library holds at
// most connectionMemory of a connection's head and reply buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/http/connection_table.h"
#include "server/http/http_message.h"

struct MHD_Daemon;

namespace DevServer {

// A request's work on the world, run on the world's thread in the order
// the requests came. `run` answers into the response, or returns false to
// have `aside` done first on a side thread (a password's hash, made without
// the world) and then `run` again.
class WorldTask {
public:
    virtual ~WorldTask() = default;
    virtual bool run(HttpResponse& response) = 0;
    virtual void aside() {}
};
// On the event loop, in a bounded step without the world: answers at once
// into the response (returning none), or gives the work for the world.
using WorldHandler = std::function<std::unique_ptr<WorldTask>(const HttpRequest&, HttpResponse&)>;

struct FrontSettings {
    // Event loops: connections are shared among them, and a loop only
    // moves bytes, so one serves thousands. One beside the world's thread
    // fills the two cores a host's machine may have; more loops only add
    // wake-ups (on two cores: 4 loops 13-15 k requests/s, 2 loops 16-17 k,
    // one 19-23 k).
    std::size_t workers = 1;
    // Threads for the pages' work and the game's password hashes (tens of
    // milliseconds each, most of it memory-bound).
    std::size_t sideThreads = 2;
    ConnectionLimits limits;
    // What the library keeps of one connection at most: its head, the
    // fields' index and the reply's buffer.
    std::size_t connectionMemory = 16 * 1024;
    FrontLog log;
};

class Front {
public:
    explicit Front(FrontSettings settings = FrontSettings());
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    // Routes, before start. A path's own route first; then the POST of
    // every other path (the game's). A GET route answers HEAD too, with
    // the same head and no body. get and post run on a side thread
    // (they may wait for the world or hash); getNow on the event loop, for
    // what is answered at once without the world.
    void get(const std::string& path, HttpHandler handler);
    void getNow(const std::string& path, HttpHandler handler);
    void post(const std::string& path, HttpHandler handler);
    void postAny(WorldHandler handler);
    // GET `prefix`NAME: the plain files of `directory` (file_serving.h).
    void serveFiles(const std::string& prefix, const std::string& directory);

    // Listens on `address` (IPv4 or IPv6), at `port` or one the system
    // chooses (0); the port, or -1. The port is the server's alone (no
    // second server takes a share of it).
    int bind(const std::string& address, int port = 0);
    // Connections waiting to be accepted, as bind sets it.
    static constexpr int kListenQueue = 4096;
    // The listening queue's length (set by bind); false when not listening.
    bool lengthenQueue(int connections = kListenQueue);
    // Serves until stop (a thread of its own); false when it cannot start.
    bool start();
    void stop();
    bool running() const { return mDaemon != nullptr; }
    int port() const { return mPort; }

    // What it holds now, and what the library holds of it (tests and
    // benchmarks).
    std::size_t connections() { return mTable.size(); }
    // Connections of the network (IPv4 /24, IPv6 /48) of `address`.
    std::size_t connectionsOfWide(const std::string& address) { return mTable.connectionsOfWide(address); }
    std::size_t libraryConnections() const;
    std::size_t bodyBytesHeld() { return mTable.bodyBytesHeld(); }
    // Requests of `address`'s place handed to a queue and not yet answered.
    std::size_t inFlight(const std::string& address) { return mTable.inFlight(address); }
    // Requests in the world's queue that its thread has not taken yet.
    std::size_t worldWaiting();

    struct Impl;

private:
    FrontSettings mSettings;
    ConnectionTable mTable;
    std::unique_ptr<Impl> mImpl;
    ::MHD_Daemon* mDaemon = nullptr;
    int mListener = -1;
    int mPort = 0;
};

// Starts the front, waits for `waitForStop` to return, then stops it.
// False when it could not start.
bool serveUntil(Front& front, const std::function<void()>& waitForStop);

}  // namespace DevServer
