// protocol/log.h
// The one diagnostic output of the system: a tag and a printf-style message
// become one line on standard output, flushed. The text is written as it is
// given, which must be UTF-8: a caller whose text is GBK (the game's own)
// converts it before it logs; the line writer never guesses an encoding.
// Any thread at any time.
//
// Two forms of line. The plain one is the game's own, "tag: message\n\n",
// the bytes as given; it is the default. The timed one is for a log file a
// player sends or others read (the game's and the server's logs): each line
// starts with its local time ("YYYY-MM-DD HH:MM:SS "), ends with one line
// end, and is one line whatever its text holds (control characters and
// bytes that are not UTF-8 escaped, so a text from a request cannot forge a
// line); a blank line is dropped, and a line repeated back to back is
// written once, then "last line repeated N more times: <the line>" ("1 more
// time") when another line comes, when the log is flushed, or when no line
// came for a while (a second by default), so that a reader sees it soon.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>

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

// A whole line of UTF-8 text through the same output: "text\n" in the plain
// form. For programs whose lines carry no tag (the development server).
void logLine(const std::string& text);

enum class LogStyle { kPlain, kTimed };
// Set once at a program's start, before other threads log. The timed form
// writes what it holds back at exit, or at flushLog.
void setLogStyle(LogStyle style);

// Seconds since the epoch for the timed form's stamps, shown in local time;
// nullptr restores the system clock. For tests.
using LogClock = std::time_t (*)();
void setLogClock(LogClock clock);

// How long the count of a repeated line waits for another line before it
// is written on its own; zero waits for the next line or flushLog. For tests.
void setLogRepeatWait(std::chrono::milliseconds wait);

// Writes the count of a repeated line the timed form holds back, and
// forgets the line, so that the next one is written whatever it is.
void flushLog();

// Sends standard output and standard error to `path` (appended, owner-only),
// and starts a new file once it holds `maxBytes`: the full one becomes
// path.1, path.1 path.2, and so on, the oldest beyond `keep` dropped, so
// the log never holds more than (keep + 1) files of about maxBytes. A line
// is never split between two files. False, nothing changed, when `path`
// cannot be opened. An empty path stops the rotation, the output staying
// where it is.
bool setLogFile(const std::string& path, std::size_t maxBytes, int keep);

}  // namespace Korrin
