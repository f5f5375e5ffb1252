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
// change while the world is served). An address the server does not know
// (empty, or text that is no address) is never its own: a connection
// reset before its peer was read must not pass for the host.
bool isMachineAddress(const std::string& address);

}  // namespace DevServer
