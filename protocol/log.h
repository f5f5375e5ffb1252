// protocol/log.h
// The one diagnostic output of the system: a tag and a printf-style message
// become "tag: message\n\n" on standard output, flushed, in UTF-8: GBK text
// in the line (the game's own) is converted there, UTF-8 and ASCII pass as
// they are. No lock; callable from any thread at any time.
#pragma once

namespace Korrin {

// Longest message written; longer ones are cut to this many characters.
constexpr int kLogMessageMax = 1023;
// Longest line before its two line ends ("tag: message"): a tag of up to
// 1021 characters fits beside a whole message. A longer line keeps its tag
// whole and cuts the message; only a tag that alone does not fit is cut.
constexpr int kLogLineMax = 2 * (kLogMessageMax + 1) - 2;

void logPrint(const char* tag, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // namespace Korrin
