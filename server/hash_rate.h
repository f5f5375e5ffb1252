// server/hash_rate.h
// Bounds how many password hashes one place asks for, right passwords too:
// each hash costs tens of milliseconds of a side thread and 19 MiB while it
// is made, so a stranger logging in to an account of its own back to back
// would otherwise keep the side threads for itself. Each level of a place
// counts with a figure of its own (BurstRate): the place (an IPv4 address,
// an IPv6 /64), its wide place (the /24, the /48: whoever holds one holds
// every place inside it) and one account tried from the place. A hash past
// any of them is refused before it is made, and no side thread is spent on
// it; the request is refused as unchecked (busy, not a wrong password).
// The account's bound counts at each place apart, so that no stranger can
// spend a player's hashes from elsewhere.
//
// A friend is not refused for a stranger at the same address (a home
// router, a carrier's NAT, an office): an account that logged in with its
// right password from a place, or was registered from it, is a known pair
// there, whose hashes are counted against a bucket of its own, not against
// the place's new tries nor the wide place's. Nothing done there by others
// ends or spends it short of guessing that account: a wrong password for
// it leaves the pair known and counts against the account's own tries at
// the place (PasswordThrottle), and a hash taken and never made is given
// back (PendingHash). What a stranger who knows the friend's account and
// shares its address can still do: 5 wrong passwords (kWrongTries, in
// parallel or not), each a hash of the pair's bucket, then the account
// waits 30 s growing to 5 minutes at that place, the friend too.
// What one stranger at a shared address can also do: fill the place's
// known pairs (kMostKnownPerPlace) with accounts of its own, by
// registering them there or logging in to them there. A friend new at
// that address then makes no pair there and shares the place's allowance
// with the stranger; a friend known before keeps its own. Nothing mends
// that at no cost to friends: a new pair that displaced an old one would
// let the stranger displace the friend's, and a larger bound is more for
// the stranger too.
//
// What a stranger gets, its known pairs' bursts and paces included, at
// some 50 ms of one of the 2 side threads a hash: at one address, with its
// 40 pairs (40 registrations in an hour make them), 40 + 40 x 6 = 280
// hashes at once (some 14 s of one side thread), then 12 + 40 x 3 = 132 a
// minute (some 11 % of one); at a wide place, with its 80 pairs, 100 +
// 80 x 6 = 580 at once (some 29 s), then 30 + 80 x 3 = 270 a minute (some
// 22 %), so that some 9 wide places keep both side threads busy (without
// their pairs, 80 would). Each hash waits its place's fair turn on the side
// threads; hash_rate.cpp checks these figures against the constants.
//
// A step given back comes back only to the bucket that paid it: not to a
// record forgotten and made anew, nor to a bucket that has rested whole
// since (BurstRate::run), so that no hash is counted less than once.
//
// What it keeps is bounded by places, not names: a place record only while
// its hashes have not come back whole (at most a burst's pace after its
// last hash), kMostAccountsPerPlace accounts a place and kMostPlaces records
// at most (places and wide places together); room is made from records
// already whole, then from those nearest to whole (which then start whole
// again: a bound on memory, not a way past the hashes' own pace, which the
// side threads keep far below what fills it). Known pairs: at most
// kMostKnownPerPlace a place, kMostKnownPerWidePlace a wide place and
// kMostKnown in all; none is displaced by a newer one (a place or the whole
// at its bound makes no new pair), and each is forgotten after
// kKnownForgottenMs without a right password. Every call costs a few
// ordered look-ups.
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
#include "server/burst_rate.h"

namespace DevServer {

class HashRate {
public:
    // A place: a room of 30 behind one address (an office, a class, a LAN
    // party) registering at once, a few of them mistyping, or logging in
    // the first time there with accounts made elsewhere; later logins are
    // its known pairs'. Then twelve a minute, some 1 % of one side thread.
    static constexpr int kPlaceBurst = 40;
    static constexpr int64_t kPlaceEveryMs = 5 * 1000;
    // A wide place: a LAN of 60 on one /24 (or 60 /64s of one /48)
    // registering or logging in the first time at once, and their
    // mistypes; then thirty a minute, some 2.5 % of one side thread. A
    // stranger holding a /48 (65,536 /64s) gets no more new tries: 100 at
    // once (some 5 s of one side thread), besides its known pairs'.
    static constexpr int kWideBurst = 100;
    static constexpr int64_t kWideEveryMs = 2 * 1000;
    // An account at one place: the throttle's five wrong passwords and the
    // right one after them; then six a minute. A game's session refresh
    // comes every 19 minutes.
    static constexpr int kAccountBurst = 6;
    static constexpr int64_t kAccountEveryMs = 10 * 1000;
    static constexpr std::size_t kMostAccountsPerPlace = 8;
    // A known pair: what one account may have at one place, held apart
    // from the place's: a burst of 6 (a stranger guessing the account gets
    // its 5 wrong passwords, and the friend still has its right one; a
    // player's few devices and checks at once), then three a minute (a
    // login now and then, a session refresh each 19 minutes). Past it, its
    // tries count as a stranger's would. Kept a month unused.
    static constexpr int kKnownBurst = 6;
    static constexpr int64_t kKnownEveryMs = 20 * 1000;
    static constexpr int64_t kKnownForgottenMs = 30LL * 24 * 60 * 60 * 1000;
    // A room of 30 behind one address and a LAN of 60 on one wide place,
    // with room to spare. A stranger fills them with accounts of its own
    // (registrations: 40 an hour at one address, 100 at one wide place):
    // what it then gets is reckoned at the top.
    static constexpr std::size_t kMostKnownPerPlace = 40;
    static constexpr std::size_t kMostKnownPerWidePlace = 80;
    // Some 200 bytes each.
    static constexpr std::size_t kMostKnown = 20000;
    // Some 1 KiB each at most, their accounts' records included.
    static constexpr std::size_t kMostPlaces = 20000;

    enum class Refused { None, Place, WidePlace, Account };

    explicit HashRate(std::function<int64_t()> clock = {});

    // What one take counted, for giveBack: each bucket it took a step
    // from, by the record the bucket is of and the bucket's run then.
    struct Taken {
        struct Step {
            uint64_t record = 0;  // 0: no step taken there
            uint64_t run = 0;
        };
        bool taken = false;
        bool known = false;  // from the known pair's bucket alone
        std::string account, address;
        Step place, wide, accountAtPlace, pair;
    };
    // Whether a hash for `account` (any name: a new account's too) asked
    // from `address` may be made now; counted against the known pair's own
    // bucket alone while it has room, else against every level. What it
    // counted goes to `taken` (when given).
    Refused take(const std::string& account, const std::string& address, Taken* taken = nullptr);
    // A hash taken and never made: each bucket it was counted against gets
    // its step back, unless its record was forgotten meanwhile (one made
    // anew is another) or the bucket has rested whole since.
    void giveBack(const Taken& taken);
    // Whether a hash for `account` from `address` may be made now, counting
    // nothing (a refusal decided before the request waits for the world):
    // a known pair with room, or else a place and wide place with room.
    bool mayHash(const std::string& account, const std::string& address);
    // A password of `account` from `address` checked: a right one makes (or
    // keeps) the known pair; a wrong one changes nothing here (the
    // account's own tries count it), so that no stranger ends a friend's
    // standing.
    void tried(bool right, const std::string& account, const std::string& address);
    // `account` registered from `address`: known there from now on, as a
    // right password makes it (its password is the one it was made with).
    void registered(const std::string& account, const std::string& address);
    // Whether `account` is a known pair at `address`'s place.
    bool known(const std::string& account, const std::string& address);

    // What a refusal adds to the request's log line.
    static std::string refusalText(Refused refused, const std::string& account, const std::string& address);
    // What a refusal says, in the player's words, within a reply's text.
    static constexpr char kRefusal[] = "太频繁了，请稍后再试";
    static_assert(sizeof kRefusal - 1 <= kReplyTextLimit, "the game would cut the text");

    // Place records (places and wide places), account records and known
    // pairs kept, for tests and benchmarks.
    std::size_t placesKept();
    std::size_t accountRecordsKept();
    std::size_t knownKept();

private:
    // A bucket and the record it is of: each record made has a number of
    // its own, so that a step taken from a record forgotten meanwhile never
    // comes back to one made anew under the same key.
    struct Bucket {
        BurstRate rate;
        uint64_t record = 0;
    };
    struct Place {
        Bucket own;                              // its own level's
        std::map<std::string, Bucket> accounts;  // each account's own (a place, not a wide place)
        int64_t allWhole = 0;                    // the latest of them all
    };
    struct Known {
        Bucket bucket;
        int64_t used = 0;  // its latest right password
        std::string wide;
    };
    using PairKey = std::pair<std::string, std::string>;  // place, account

    int64_t now() const;
    void forget(std::string key);  // a copy: callers pass the key of a record it erases
    void makeRoom(int64_t at);
    Place& placeFor(const std::string& key, int64_t at);
    void keepWhole(const std::string& key, Place& place, int64_t whole);
    // The known pair, forgotten first when unused too long; nullptr for none.
    Known* knownFor(const std::string& place, const std::string& account, int64_t at);
    void forgetKnown(std::map<PairKey, Known>::iterator pair);
    // Makes (or keeps) the known pair of a right password or a registration.
    void keepKnown(const std::string& account, const std::string& address);
    Bucket newBucket() { return Bucket{BurstRate(), ++mRecordsMade}; }
    // A step taken from `bucket`, and one given back to it when it is still
    // the bucket that paid it.
    static Taken::Step takeStep(Bucket& bucket, int64_t at, const BurstPace& pace);
    static void giveStepBack(Bucket& bucket, const Taken::Step& step, const BurstPace& pace);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByWhole;  // every place, by allWhole
    std::map<PairKey, Known> mKnown;
    std::set<std::pair<int64_t, PairKey>> mKnownByUse;
    std::unordered_map<std::string, std::size_t> mKnownAt;  // pairs by place and by wide place
    uint64_t mRecordsMade = 0;
};

}  // namespace DevServer
