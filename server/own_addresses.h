// server/own_addresses.h
// Whether a request came from the machine the world runs on: a loopback
// address, or the address of one of the machine's own interfaces (the
// host's game may reach its world by the machine's network address).
#pragma once

#include <functional>
#include <string>

namespace DevServer {

// Tells whether the address a request came from is the host's own.
using OwnAddress = std::function<bool(const std::string& address)>;

// The machine's own rule, asked of its interfaces at each call (they may
// change while the world is served). An empty address (a request made in
// the server's own process) is its own; text that is no address is not.
bool isMachineAddress(const std::string& address);

}  // namespace DevServer
