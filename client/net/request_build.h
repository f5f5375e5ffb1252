// client/net/request_build.h
// What turns a parameter into the bytes a request sends: where requests go,
// the POST text in front of the packet, and buildRequest. Any thread: the
// target is read under a lock, and each build keeps its own digest.
#pragma once

#include "protocol/request_packet.h"

#include <cstdint>
#include <string>

namespace Korrin {

class GFarmRst;

// Where requests go: the Host line's host and port and the POST path.
// Written by the client's address setter, read by every build.
void setRequestTarget(const std::string& host, uint16_t port, const std::string& path);
void getRequestTarget(std::string* host, uint16_t* port, std::string* path);

// The HTTP text in front of a packet of `packetLength` bytes (version 5 and
// above: the signature counts in Content-Length).
std::string requestText(uint32_t packetLength, uint16_t version);

// Serialises `param` into the request's send buffer: text, packet, signature.
// False (last error 3, empty send buffer, command 0) when it cannot be built.
// With `own` the request takes the parameter and deletes it.
bool buildRequest(IParam* param, GFarmRst* request, bool own);

}  // namespace Korrin
