// server/http/http_settings.cpp
#include "server/http/http_settings.h"

#include <sys/socket.h>

#include "server/http/connection_pool.h"

namespace DevServer {

void configureHttp(httplib::Server& http, const HttpSettings& settings) {
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(settings.keepAliveRequests);
    http.set_keep_alive_timeout(settings.keepAliveSeconds);
    const std::size_t threads = settings.threads;
    http.new_task_queue = [threads] { return new ConnectionPool(threads); };
}

HttpServer::HttpServer(const HttpSettings& settings) { configureHttp(*this, settings); }

bool HttpServer::lengthenQueue(int connections) {
    // Listening again on a listening socket sets its queue's length.
    const socket_t listener = svr_sock_;
    return listener != INVALID_SOCKET && ::listen(listener, connections) == 0;
}

}  // namespace DevServer
