// client/net/world_identity.h
// Which world answers at an address: the random id a world makes when it is
// created and serves to anyone before a login. Logins are remembered under
// it, so a world later served at the same host and port gets none of
// another's. One short blocking exchange; the login thread asks it before
// the login panel opens, and the launcher's helper before a game starts.
#pragma once

#include <string>

struct sockaddr_in;

namespace Korrin {

// The path the world answers at.
constexpr char kWorldIdPath[] = "/world/id";
// A world on this machine or its network answers at once; a few seconds
// cover a busy host.
constexpr int kWorldIdWaitMs = 5000;

// The id, or "" when no world answered there: nothing listens, something
// else answers, or the answer is no id. Waits at most `timeoutMs` for each
// step.
std::string askWorldId(const sockaddr_in& world, int timeoutMs);

// The id in an HTTP reply ("HTTP/1.x 200 ..." whose body is 32 lowercase
// hexadecimal digits), or "".
std::string worldIdOf(const std::string& reply);

}  // namespace Korrin
