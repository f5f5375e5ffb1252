// server/http/request_bounds.h
// How much of a request's body the HTTP front takes at most, decided from
// the request's head before any byte of the body is read: a body is held
// whole in memory until its request is answered, so one declared longer
// than its path ever takes, a chunked one, or one without a length is
// refused at its head. A refused request is answered with one short line
// and its connection closed, so that what is left of its body is never
// read as a next request. Any thread: the checks keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http/http_message.h"
#include "server/http/request_heads.h"

namespace DevServer {

// The game's largest request is the contacts import (7020): behind the
// 20-byte packet header, the 32-byte session key and a u32 count, a record
// a contact of a mask byte and up to three fields of a u16 length and at
// most 255 UTF-8 bytes (772 bytes at most, some 40 for the usual phone and
// e-mail), then the 16-byte signature. The game puts no limit on the number
// of contacts a file or an address book gives it, so the bound is a choice:
// 256 KiB carries 339 contacts whose fields are all at their longest and
// some 6,000 of the usual kind. The multi-friend add (5009) and the e-mail
// invitation (7021, at most 514 bytes a record) act on what an import
// found, so they are given the same. Every other request is far smaller:
// the feedback (1000, 40 + 4 + 200 x 3 + 4 + 2048 x 3 bytes behind the
// header) is the largest, under 7 KiB.
constexpr std::size_t kMaxImportRequestBytes = 256 * 1024;
constexpr std::size_t kMaxGameRequestBytes = 8 * 1024;
// A game body's first bytes that name its command (the packet header's
// magic, version and command).
constexpr std::size_t kCommandBytes = 8;
// An account page's form: an account, two passwords and an amount, each a
// few dozen bytes even when every character is percent-encoded.
constexpr std::size_t kMaxPageFormBytes = 8 * 1024;

// The most body bytes a request to `path` may carry, whatever it holds.
std::size_t bodyLimitOf(const std::string& path);
// Whether a body of `length` bytes to `path` is taken only once its first
// kCommandBytes name a command that may be that long.
bool bodyNeedsCommand(const std::string& path, std::size_t length);
// The most body bytes a game request whose body starts with `first`
// (kCommandBytes of it) may carry.
std::size_t gameBodyLimit(const char* first);

// The one verdict on a request's head and the body it declares, given by
// the gate and by the library's glue alike: the status (0 when the request
// may be read on), its reason (one line, for the log and the reply), the
// declared body length and whether the client waits for "100 Continue".
struct HeadVerdict {
    int status = 0;
    std::string reason;
    uint64_t length = 0;
    bool expectsContinue = false;
};
// `lineBytes`: the request line's bytes; `headBytes`: the whole head's.
// 414 for a line past kMaxHeadBytes; 431 for a head past it or past
// kMaxHeadFields fields; 417 for an expectation other than 100-continue;
// 411 when a body would be read without a declared length (a
// Transfer-Encoding, or a method that carries a body without
// Content-Length); 400 for a Content-Length that is not one decimal number
// (or several that differ); 413 for a body longer than its path takes.
HeadVerdict judgeHead(const HttpRequest& head, std::size_t lineBytes, std::size_t headBytes);
// A long body's first kCommandBytes: 413 when its command takes less than
// `length`.
HeadVerdict judgeLongBody(uint64_t length, const char* first);

// The reasons the front gives where no head was read whole.
std::string lineTooLong();
std::string headTooLong();
std::string headNotUnderstood();

}  // namespace DevServer
