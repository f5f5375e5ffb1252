// server/http/host_query.h
// What the host's own game asks its world before it closes: how many
// players on other machines played within the last minutes. Answered only
// to the machine the world runs on (the request's address is the one it
// reached the server at); anyone else gets 403 and learns nothing.
#pragma once

#include <httplib.h>

#include <cstdint>

#include "client/net/players_elsewhere.h"
#include "server/game_service.h"

namespace DevServer {

// The path, its answer a decimal count in plain text.
constexpr char kPlayersElsewherePath[] = "/world/players-elsewhere";
// How recent a request must be for its player to count as playing.
constexpr int64_t kPlayingWithinMs = int64_t{Korrin::kPlayersElsewhereMinutes} * 60 * 1000;

// Adds the route. Before the game's own POST route.
void addHostQuery(httplib::Server& http, GameService& service);

}  // namespace DevServer
