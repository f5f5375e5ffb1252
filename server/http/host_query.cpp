// server/http/host_query.cpp
#include "server/http/host_query.h"

#include <string>

namespace DevServer {

void addHostQuery(Front& http, GameService& service) {
    http.get(kPlayersElsewherePath, [&service](const HttpRequest& req, HttpResponse& res) {
        // A connection from this machine comes from the address it reached.
        if (req.remoteAddr.empty() || req.remoteAddr != req.localAddr) {
            res.status = 403;
            return;
        }
        const int count = service.playersElsewhere(req.remoteAddr, kPlayingWithinMs);
        res.setContent(std::to_string(count), "text/plain");
    });
    // Fixed once the world is open: answered at once.
    http.getNow(kWorldIdPath, [&service](const HttpRequest&, HttpResponse& res) {
        res.setContent(service.worldId(), "text/plain");
    });
}

}  // namespace DevServer
