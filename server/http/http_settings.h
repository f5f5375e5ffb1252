// server/http/http_settings.h
// How the server's HTTP listener treats its connections: replies leave at
// once (TCP_NODELAY on every accepted connection), kept connections are
// served by a pool large enough for every player of a hosted world, and an
// idle kept connection is closed after a short time; one address holds a
// bounded number of connections, each request must arrive whole within a
// time, and a request's body is bounded before it is read
// (request_bounds.h). Applied to a server before it binds its port.
#pragma once

#include <httplib.h>

// The front serves connections through the library's own per-connection
// loop (process_request, below), which is not part of its stable interface:
// a newer library is a deliberate step, taken with this file's tests.
#define KORRIN_HTTPLIB_EXPECTED "0.11.4"
static_assert(sizeof(CPPHTTPLIB_VERSION) == sizeof(KORRIN_HTTPLIB_EXPECTED) &&
                  __builtin_memcmp(CPPHTTPLIB_VERSION, KORRIN_HTTPLIB_EXPECTED, sizeof(CPPHTTPLIB_VERSION)) == 0,
              "the HTTP front is written against cpp-httplib 0.11.4");

#include <atomic>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

#include "server/http/address_connections.h"

namespace DevServer {

struct HttpSettings {
    // Threads serving connections at most (started as connections come). A
    // kept connection holds its thread while it waits for the next request,
    // so this bounds the players served at once; the others wait their turn.
    std::size_t threads = 512;
    // Requests on one kept connection before the server closes it.
    std::size_t keepAliveRequests = 1000;
    // Seconds a connection may wait for its next request (its first one
    // too). 0 closes a connection whose request does not come at once (a
    // browser's connection opened ahead, a client descheduled on a busy
    // machine); one second keeps a player's requests sent together on one
    // connection and lets an idle player's thread go soon.
    time_t keepAliveSeconds = 1;
    // Seconds from a request's first byte to the end of its head: a head
    // sent a byte at a time would hold its thread for hours.
    time_t headSeconds = 10;
    // Seconds from a request's first byte to its last (its body's): a body
    // trickled a byte within each read timeout would hold its thread for as
    // long as its length lasts. The game's largest request (256 KiB) takes
    // this at some 13 KB/s; the game itself gives a reply 10 s.
    time_t requestSeconds = 20;
    // Connections one peer address holds at once; more are closed as they
    // come (address_connections.h).
    std::size_t connectionsPerAddress = 32;
    // Gets one line for each request refused before its body was read.
    std::function<void(const std::string&)> log;
};

// The library's server made with configureHttp, whose queue of connections
// not yet accepted can be lengthened once it is bound: the library asks
// for 5, and players arriving together beyond that wait for the client's
// connection retry (a second or more) or fail. The listening socket is the
// one the library hands to its socket options before binding it. Each
// accepted connection is read through a ConnectionStream, which bounds every
// request's head (connection_stream.h).
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(const HttpSettings& settings = HttpSettings());
    // After bind_to_port/bind_to_any_port; false when not bound, or when the
    // socket the library set up is not the one listening.
    bool lengthenQueue(int connections = 1024);

private:
    // The library's own loop over a connection's requests, on our stream.
    bool process_and_close_socket(socket_t socket) override;
    // Closes a connection past its address's bound; `log` for the first.
    void refuseConnection(socket_t socket, bool log, const std::string& address);

    std::atomic<int> mListener{-1};
    time_t mHeadSeconds;
    time_t mRequestSeconds;
    AddressConnections mAddresses;
    std::function<void(const std::string&)> mLog;
};

// Must run before bind_to_port/bind_to_any_port: Linux hands an accepted
// connection the listening socket's TCP_NODELAY, and the library sets its
// listener's options when it binds. Without the option each reply's body
// waits for the client's delayed acknowledgement of its head (about 40 ms).
// The listening socket may take an address that is free again after a
// restart, but never a port another server is listening on.
void configureHttp(httplib::Server& http, const HttpSettings& settings = HttpSettings());

// Serves a bound server on a thread of its own until `waitForStop` returns,
// then stops it and returns once its loop and its connections' threads have
// ended. A stop the library is asked for before its loop has begun is lost
// and the loop runs on, so a stop that comes at once (a signal already
// pending) waits for the loop to begin, or to have ended by itself.
void serveUntil(httplib::Server& http, const std::function<void()>& waitForStop);

}  // namespace DevServer
