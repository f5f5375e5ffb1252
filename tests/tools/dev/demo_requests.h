// tests/tools/dev/demo_requests.h
// The client's requests as the play-through meets them from outside: when
// the server last logged a command of each send interval's key (the
// client's own table: a command asked again within its interval is
// refused, and sends nothing), the refusals the program shows, and whether
// its request worker has finished every request it took; the texts it showed.
#pragma once

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/net/send_intervals.h"
#include "tests/support/log_lines.h"

namespace DemoRequests {

using Clock = std::chrono::steady_clock;

// When the server's log first showed each interval key's latest command of
// the player. A command is logged after the client sent it, so a time seen
// here is never before the client's own: a command clicked an interval
// after it is past the interval on the client's clock too.
class SendWatch {
public:
    explicit SendWatch(std::string player) : mLine("command "), mPlayer(" player " + std::move(player) + ": ") {}

    // Reads the lines `log` (the whole log so far) holds past the last call.
    void update(const std::string& log) {
        const Clock::time_point now = Clock::now();
        for (std::size_t end = log.find('\n', mScanned); end != std::string::npos; end = log.find('\n', mScanned)) {
            const std::string line = log.substr(mScanned, end - mScanned);
            mScanned = end + 1;
            const std::size_t at = line.find(mLine);
            if (at == std::string::npos) continue;
            char* after = nullptr;
            const long command = std::strtol(line.c_str() + at + mLine.size(), &after, 10);
            if (line.compare(static_cast<std::size_t>(after - line.c_str()), mPlayer.size(), mPlayer) != 0) continue;
            const Korrin::SendInterval interval = Korrin::sendIntervalOf(static_cast<int>(command));
            if (interval.ms > 0) mSeen[interval.key] = now;
        }
    }
    // The earliest time a click may send `command` again.
    Clock::time_point clearAt(int command) const {
        const Korrin::SendInterval interval = Korrin::sendIntervalOf(command);
        const auto seen = mSeen.find(interval.key);
        if (interval.ms == 0 || seen == mSeen.end()) return Clock::time_point();
        // A little over: the client counts whole milliseconds.
        return seen->second + std::chrono::milliseconds(interval.ms + 20);
    }

private:
    const std::string mLine, mPlayer;
    std::size_t mScanned = 0;
    std::map<int, Clock::time_point> mSeen;
};

inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The refusals within a send interval the program's output shows: the
// friend list and finding commands log each one, and the finding panels
// also show a toast saying so (a line repeated back to back counted with
// its repeats).
inline std::size_t refusalsIn(const std::string& output) {
    return TestSupport::loggedLines(output, "too fast...") +
           TestSupport::loggedLines(output, "shown: 操作频繁，导致请求失败！");
}

// What the program logs, with its shown texts, each time the count of its
// request worker's unfinished requests changes.
constexpr char kPendingLine[] = "GFarmProtocol: pending requests: ";

// Whether the protocol's request worker has finished (reply applied to the
// game, request freed) every request it took so far, a request that a reply
// queued included: the last count the program logged is 0. False before the
// first count, and for a line not yet written whole.
inline bool workerIdle(const std::string& output) {
    const std::size_t at = output.rfind(kPendingLine);
    return at != std::string::npos && output.compare(at + sizeof kPendingLine - 1, 2, "0\n") == 0;
}

// The texts the program logged as shown ("shown: " lines).
inline std::vector<std::string> shownTexts(const std::string& output) {
    static const std::string kMark = "shown: ";
    std::vector<std::string> texts;
    for (std::size_t at = output.find(kMark); at != std::string::npos; at = output.find(kMark, at + 1)) {
        if (TestSupport::lineTextStart(output, at) != at) continue;
        const std::size_t end = output.find('\n', at);
        texts.push_back(output.substr(at + kMark.size(), end == std::string::npos ? end : end - at - kMark.size()));
    }
    return texts;
}

// Whether `text` holds `value` as a number of its own: no digit right
// before it, and none right after its last digit ("-1" is no part of a
// date's "-12", "0奶牛" none of "10奶牛").
inline bool holdsNumber(const std::string& text, const std::string& value) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t last = value.size();
    while (last > 0 && !digit(value[last - 1])) --last;
    for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 1)) {
        const bool before = at > 0 && digit(text[at - 1]);
        const bool after = last == value.size() && at + last < text.size() && digit(text[at + last]);
        if (!before && !after) return true;
    }
    return false;
}

}  // namespace DemoRequests
