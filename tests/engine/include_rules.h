// tests/engine/include_rules.h
// Reads every #include of a source tree and reports the ones that break the
// layer rules: the engine never includes the game or the program, the widget
// toolkit never includes the 3D side, operating-system and window-system
// headers stay in platform/, the game never includes the program, and a
// header that calls itself internal to the engine library is not reachable
// (directly or through other headers) from the game or the program. Shipped
// code (everything but tests/, bench/ and fuzz/) never includes tests/, and
// the development server reaches no engine header that includes GL. What
// both ends share (protocol/) includes nothing of the client, the server,
// the engine, the program or the platform layer.
#pragma once

#include <string>
#include <vector>

namespace IncludeRules {

// One line per broken rule: "<file>: <include> (<rule>)", sorted.
std::vector<std::string> findViolations(const std::string& root);

}  // namespace IncludeRules
