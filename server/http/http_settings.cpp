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

HttpServer::HttpServer(const HttpSettings& settings) : mHeadSeconds(settings.headSeconds), mLog(settings.log) {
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
    ConnectionStream stream(socket, limits, mLog);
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
    return served;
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
