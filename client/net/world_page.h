// client/net/world_page.h
// One short blocking GET of a small page the world serves before or
// beside the game (its id, the host's question): the whole answer, head
// and body, read until the world closes the connection. Any thread.
#pragma once

#include <string>

struct sockaddr_in;

namespace Korrin {

// False when nothing answers, a step takes longer than `timeoutMs`, or the
// answer grows past a few KiB (no such page is longer); the caller logs.
bool askWorldPage(const sockaddr_in& world, const char* path, int timeoutMs, std::string* reply);

}  // namespace Korrin
