// tools/demo_data/demo_data.h
// The demo's program folder, as zorvo_demo_data writes it (see
// demo_data_main.cpp for the files), also for tests that draw the demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/world/world_clock.h"

namespace DemoArt {

// The statues of the statue table: the catalogue's, the good-and-evil
// lists' own, and 0, the head of a player who never chose one.
std::vector<int32_t> shownStatues();

// Writes config.ini pointing at host:port, for a server running the world
// at `speed`, and, unless `configOnly`, every other file; `flat` writes the
// tests' flat-colour pictures and models in place of the drawn ones. False
// when a file could not be written.
bool writeDemoData(const std::string& dir, const std::string& host, int port, bool flat, bool configOnly,
                   double speed = DevServer::kDefaultSpeed);

}  // namespace DemoArt
