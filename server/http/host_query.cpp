// server/http/host_query.cpp
#include "server/http/host_query.h"

#include <string>

namespace DevServer {

void addHostQuery(httplib::Server& http, GameService& service) {
    http.Get(kPlayersElsewherePath, [&service](const httplib::Request& req, httplib::Response& res) {
        // A connection from this machine comes from the address it reached.
        if (req.remote_addr.empty() || req.remote_addr != req.local_addr) {
            res.status = 403;
            return;
        }
        const int count = service.playersElsewhere(req.remote_addr, kPlayingWithinMs);
        res.set_content(std::to_string(count), "text/plain");
    });
    http.Get(kWorldIdPath, [&service](const httplib::Request&, httplib::Response& res) {
        res.set_content(service.worldId(), "text/plain");
    });
}

}  // namespace DevServer
