// protocol/players_elsewhere.h
// What the world and the host's game agree on for the question asked before
// the host closes: how recently a player must have played on the world to
// be counted. The world counts over this window, and the question says so.
#pragma once

namespace Korrin {

constexpr int kPlayersElsewhereMinutes = 5;

}  // namespace Korrin
