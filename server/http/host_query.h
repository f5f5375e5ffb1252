// server/http/host_query.h
// What a game asks a world outside its protocol: which world it is, before
// any login; and the host's own game, before it closes, how many players on
// other machines played within the last minutes, answered only to the
// machine the world runs on (the request's address is the one it reached
// the server at); anyone else gets 403 and learns nothing.
#pragma once

#include <cstdint>

#include "protocol/players_elsewhere.h"
#include "server/game_service.h"
#include "server/http/front.h"

namespace DevServer {

// The path, its answer a decimal count in plain text.
constexpr char kPlayersElsewherePath[] = "/world/players-elsewhere";
// How recent a request must be for its player to count as playing.
constexpr int64_t kPlayingWithinMs = int64_t{Korrin::kPlayersElsewhereMinutes} * 60 * 1000;

// The world's id, 32 hexadecimal digits in plain text, to anyone: a game
// reads it before its login panel opens, to know which world's remembered
// login may go there, and a launcher to know that an address serves a world.
constexpr char kWorldIdPath[] = "/world/id";

// Adds the routes. Before the game's own POST route.
void addHostQuery(Front& http, GameService& service);

}  // namespace DevServer
