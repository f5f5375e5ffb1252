// client/net/players_elsewhere.h
// The host's question to its own world before the game closes: how many
// players on other machines played on it within the last minutes. One
// short blocking exchange with the world's server (the world answers it
// only to its own machine); the window thread asks it once, at close.
#pragma once

#include <string>

#include "protocol/players_elsewhere.h"

struct sockaddr_in;

namespace Korrin {

// The count, or -1 when the world gave none: not running, refused the
// question, or answered something that is no count. Waits at most
// `timeoutMs` for each step.
int askPlayersElsewhere(const sockaddr_in& world, int timeoutMs);

// The count in an HTTP reply ("HTTP/1.1 200 ..." with a decimal body), or -1.
int playersElsewhereOf(const std::string& reply);

}  // namespace Korrin
