// server/http/http_settings.cpp
#include "server/http/http_settings.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/http/connection_pool.h"
#include "server/http/connection_stream.h"
#include "server/http/request_bounds.h"

namespace DevServer {

namespace {

// Rather than the library's own options, whose SO_REUSEPORT lets a second
// server listen on the same port and take a share of the players.
void reuseAddress(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

void configureHttp(httplib::Server& http, const HttpSettings& settings) {
    http.set_tcp_nodelay(true);
    http.set_socket_options(reuseAddress);
    http.set_keep_alive_max_count(settings.keepAliveRequests);
    http.set_keep_alive_timeout(settings.keepAliveSeconds);
    const std::size_t threads = settings.threads;
    http.new_task_queue = [threads] { return new ConnectionPool(threads); };
    boundRequestBodies(http, settings.log);
}

HttpServer::HttpServer(const HttpSettings& settings)
    : mHeadSeconds(settings.headSeconds),
      mRequestSeconds(settings.requestSeconds),
      mAddresses(settings.connectionsPerAddress),
      mLog(settings.log) {
    configureHttp(*this, settings);
    // The socket the library is about to bind: the last one it set up.
    set_socket_options([this](socket_t socket) {
        reuseAddress(socket);
        mListener = socket;
    });
}

bool HttpServer::lengthenQueue(int connections) {
    const int listener = mListener;
    int listening = 0;
    socklen_t size = sizeof listening;
    if (listener < 0 || getsockopt(listener, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
        return false;
    // Listening again on a listening socket sets its queue's length.
    return ::listen(listener, connections) == 0;
}

bool HttpServer::process_and_close_socket(socket_t socket) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    using std::chrono::microseconds;
    ConnectionStream::Limits limits;
    limits.read = std::chrono::duration_cast<milliseconds>(seconds(read_timeout_sec_) + microseconds(read_timeout_usec_));
    limits.write =
        std::chrono::duration_cast<milliseconds>(seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
    limits.head = seconds(mHeadSeconds);
    limits.request = seconds(mRequestSeconds);
    ConnectionStream stream(socket, limits, mLog);
    std::string address;
    int port = 0;
    stream.get_remote_ip_and_port(address, port);
    const AddressConnections::Admission admission = mAddresses.admit(address);
    if (!admission.admitted) {
        refuseConnection(socket, admission.firstRefusal, address);
        return false;
    }
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_), stopping)) break;
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) break;
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    mAddresses.release(address);
    return served;
}

void HttpServer::refuseConnection(socket_t socket, bool log, const std::string& address) {
    // Told in one short reply, so that a player behind a crowded address
    // sees why; not read, so that nothing it sent is taken.
    static const char kReply[] =
        "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Length: 38\r\n\r\ntoo many connections from one address\n";
    ::send(socket, kReply, sizeof kReply - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
    // What already came is dropped unread, without waiting for more: a
    // socket closed with unread bytes is reset, and the reset may overtake
    // the reply. A peer that keeps sending may still get the reset.
    char discard[4096];
    for (int i = 0; i < 16 && ::recv(socket, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    ::close(socket);
    if (log && mLog)
        mLog("refused connections from " + address + ": it holds " + std::to_string(mAddresses.held(address)) +
             ", the most one address may");
}

void serveUntil(httplib::Server& http, const std::function<void()>& waitForStop) {
    std::atomic<bool> ended{false};
    std::thread serving([&] {
        http.listen_after_bind();
        ended = true;
    });
    waitForStop();
    while (!http.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http.stop();
    serving.join();
}

}  // namespace DevServer
