// server/log_fold.h
// Keeps the server's log from being emptied by strangers. The log rotates
// at a size, so lines that anyone can cause (a refused request, an update
// check) would, in a flood, push the last hours' history out of the kept
// files. Every line a peer's request causes passes through here with the
// peer's address, counted at its place (an IPv4 address, an IPv6 /64)
// and at its wide place (the /24, the /48); the server's own lines (no
// place) always pass.
//
// A place's lines are written up to kPlaceLinesPerMinute a minute after a
// burst of as many, a wide place's up to kWidePlaceLinesPerMinute, and all
// places' together up to kAllLinesPerMinute;
// the rest are counted, not written. Once a minute the counts are written,
// one line a place ("left out N lines from PLACE in the last minute"), for
// the kNamedPlacesPerMinute places that lost the most, and one line for
// all the others. So a flood from any number of places writes at most
// kAllLinesPerMinute + kNamedPlacesPerMinute + 1 lines a minute (321),
// and in its first minute kAllBurst more (621, the burst and the minute's
// pace); at some 150 bytes a line (an IPv6 peer's), 47 KiB a minute: the
// log's 32 MiB hold some 11 hours of a flood.
//
// What it keeps is bounded by places: kMostPlaces records (places and wide
// places) at most, some 200 bytes each; a record is let go once its lines
// would pass again in full. Past the bound, the lines of places it cannot
// keep apart are counted together as one more place (and pace together as
// one more wide place).
//
// Any thread (its own lock); lines are written outside it, through the
// writer given. tick() must be called at least once a second so that a
// minute's counts come even when no line follows them. The clock counts
// milliseconds and is the caller's to give (tests), the steady clock
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/burst_rate.h"

namespace DevServer {

class LogFold {
public:
    // One a second on average: a game at play, its clicks in bursts.
    static constexpr int kPlaceLinesPerMinute = 60;
    static constexpr int kPlaceBurst = 60;
    // A wide place's: half of every place's together.
    static constexpr int kWidePlaceLinesPerMinute = 150;
    static constexpr int kWidePlaceBurst = 150;
    // Every place together: the most a flood writes (see above).
    static constexpr int kAllLinesPerMinute = 300;
    static constexpr int kAllBurst = 300;
    // A minute's counts named place by place; the others share one line.
    static constexpr std::size_t kNamedPlacesPerMinute = 20;
    static constexpr std::size_t kMostPlaces = 4096;
    static constexpr int64_t kMinuteMs = 60 * 1000;

    using Writer = std::function<void(const std::string&)>;

    explicit LogFold(Writer write, std::function<int64_t()> clock = {});

    // A line caused by a request from `place` (the request's address,
    // counted at its place and wide place), or the server's own with an
    // empty place.
    void line(const std::string& place, const std::string& text);
    // Writes the counts of a minute that has ended.
    void tick();
    // Writes what is counted now, the minute not ended (the server stops).
    void flush();

    // Places told apart now (tests).
    std::size_t placesKept();

private:
    struct Place {
        BurstRate pace;
        uint64_t leftOut = 0;  // this minute
        std::list<std::string>::iterator recent;
    };

    int64_t now() const;
    Place* placeFor(const std::string& key, int64_t at);
    // The lines of the minute ended (or of the part of it so far).
    void countsOf(int64_t at, std::vector<std::string>* out);
    void write(const std::vector<std::string>& lines) const;

    Writer mWrite;
    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::list<std::string> mRecent;     // the places, latest line first
    std::vector<std::string> mCounted;  // the places with lines left out this minute
    BurstRate mAll;
    Place mUnkept;      // the places past kMostPlaces, together
    Place mUnkeptWide;  // their wide places, together
    int64_t mMinuteStart;
};

}  // namespace DevServer
