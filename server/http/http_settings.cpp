// server/http/http_settings.cpp
#include "server/http/http_settings.h"

#include "server/http/connection_pool.h"

namespace DevServer {

void configureHttp(httplib::Server& http, const HttpSettings& settings) {
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(settings.keepAliveRequests);
    http.set_keep_alive_timeout(settings.keepAliveSeconds);
    const std::size_t threads = settings.threads;
    http.new_task_queue = [threads] { return new ConnectionPool(threads); };
}

}  // namespace DevServer
