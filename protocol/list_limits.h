// protocol/list_limits.h
// Sizes both sides of the wire hold to.
#pragma once

#include <cstddef>

// The most entries one notices or farm-log reply carries: what the game
// asks for and the server caps a page at.
constexpr unsigned kListReplyLimit = 48;

// The bytes of a refusal's text that the game keeps.
constexpr std::size_t kReplyTextLimit = 32;
