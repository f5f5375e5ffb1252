// server/hash_rate.h
// Bounds how many password hashes one place asks for, right passwords too:
// each hash costs tens of milliseconds of a side thread and 19 MiB while it
// is made, so a stranger logging in to an account of its own back to back
// would otherwise keep the side threads for itself. A place (an IPv4
// address, an IPv6 /64) has a burst of kPlaceBurst hashes, then one each
// kPlaceEveryMs; one account tried from that place has a burst of
// kAccountBurst, then one each kAccountEveryMs. A hash past either is
// refused before it is made: the request is refused as a try that waits
// (the player's words: a wrong password), and no side thread is spent on it.
// The account's bound counts at each place apart, so that no stranger can
// spend a player's hashes from elsewhere.
//
// What it keeps is bounded by places, not names: a record only while its
// hashes have not come back whole (at most kPlaceBurst * kPlaceEveryMs
// after its last hash), kMostAccountsPerPlace accounts a place and
// kMostPlaces places at most; room is made from records already whole, then
// from those nearest to whole (which then start whole again: a bound on
// memory, not a way past the hashes' own pace, which the side threads keep
// far below what fills it). Every call costs a few ordered look-ups.
// Any thread (its own lock); the clock counts milliseconds and is the
// caller's to give (tests), the steady clock otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "protocol/list_limits.h"

namespace DevServer {

class HashRate {
public:
    // A place: a household's players logging in together, each with a
    // mistyped password or two, and the place's other bounds that each
    // let 20 hashes through at once (wrong passwords over its accounts,
    // accounts made); then twelve a minute.
    static constexpr int kPlaceBurst = 20;
    static constexpr int64_t kPlaceEveryMs = 5 * 1000;
    // An account at one place: the throttle's five wrong passwords and the
    // right one after them; then six a minute. A game's session refresh
    // comes every 19 minutes.
    static constexpr int kAccountBurst = 6;
    static constexpr int64_t kAccountEveryMs = 10 * 1000;
    static constexpr std::size_t kMostAccountsPerPlace = 8;
    // Some 1 KiB each at most, their accounts' records included.
    static constexpr std::size_t kMostPlaces = 20000;

    enum class Refused { None, Place, Account };

    explicit HashRate(std::function<int64_t()> clock = {});

    // Whether a hash for `account` (any name: a new account's too) asked
    // from `address` may be made now; counted against both when it may.
    Refused take(const std::string& account, const std::string& address);
    // Whether a hash from `address` may be made now, counting nothing (a
    // refusal decided before the request waits for the world).
    bool placeMayHash(const std::string& address);

    // What a refusal adds to the request's log line.
    static std::string refusalText(Refused refused, const std::string& account, const std::string& address);
    // What a registration refused by it says, in the player's words,
    // within a reply's text.
    static constexpr char kRefusal[] = "太频繁了，请稍后再试";
    static_assert(sizeof kRefusal - 1 <= kReplyTextLimit, "the game would cut the text");

    // Places and account records kept, for tests and benchmarks.
    std::size_t placesKept();
    std::size_t accountRecordsKept();

private:
    // A bucket as the time at which it is whole again: a hash may be made
    // while that lies at most burst - 1 steps ahead.
    struct Place {
        int64_t whole = 0;
        std::map<std::string, int64_t> accounts;  // each account's own
        int64_t allWhole = 0;                     // the latest of them all
    };

    int64_t now() const;
    void forget(const std::string& key);
    Place* placeFor(const std::string& key, int64_t at);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByWhole;  // every place, by allWhole
};

}  // namespace DevServer
