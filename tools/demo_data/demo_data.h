// tools/demo_data/demo_data.h
// The demo's program folder, as zorvo_demo_data writes it (see
// demo_data_main.cpp for the files), also for tests that draw the demo.
#pragma once

#include <string>

namespace DemoArt {

// Writes config.ini pointing at host:port and, unless `configOnly`, every
// other file; `flat` writes the tests' flat-colour pictures and models in
// place of the drawn ones. False when a file could not be written.
bool writeDemoData(const std::string& dir, const std::string& host, int port, bool flat, bool configOnly);

}  // namespace DemoArt
