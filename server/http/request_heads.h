// server/http/request_heads.h
// How much of a request's head (its request line and header fields) the
// HTTP front takes at most. The game's heads are a few hundred bytes, a
// browser's about one kilobyte. A head past a bound is answered with one
// short line (414 for its line, 431 for its fields) and its connection
// closed; the server library holds at most FrontSettings::connectionMemory
// of it meanwhile, and answers a head that outgrows even that alike.
#pragma once

#include <cstddef>

namespace DevServer {

constexpr std::size_t kMaxHeadBytes = 8 * 1024;
// Header fields, the request line apart.
constexpr std::size_t kMaxHeadFields = 100;

}  // namespace DevServer
