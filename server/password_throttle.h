// server/password_throttle.h
// Slows the guessing of passwords. Wrong passwords are counted at each
// level of the place they come from (PeerPlace): the place (an IPv4
// address, an IPv6 /64) and its wide place (the /24, the /48: whoever holds
// one holds every place inside it, 65,536 /64s in a /48), each level with
// figures of its own. Per account: after kWrongTries wrong passwords for one
// account from one place within kWindowMs, or kWideWrongTries from its wide
// place, further tries for that account from there wait: kFirstWaitMs after
// the last wrong one, doubling with each wrong password after it up to
// kLongestWaitMs. Over every account a level tries, names of no account
// included: after kWrongTriesPerPlace wrong passwords from a place, or
// kWrongTriesPerWidePlace from its wide place, within kWindowMs all its
// tries wait alike. A try that must wait is refused at once, its password
// unchecked (answered as busy, not as a wrong password), so no thread and
// no lock is held for the wait; tries from other places go on as before,
// and the owner elsewhere still logs in. A right password forgets the
// account's records at that place and its wide place (not the counts over
// all accounts: one's own account must not wipe guesses at others); a
// record is forgotten kWindowMs after its last wrong password.
//
// The figures: a home (a few players, a few devices, each /64 of its /56
// inside one /48) mistypes a password now and then and stays well below
// both levels; a room of 30 behind one address and a LAN of 60 on one /24
// or /48 mistype more, which the figures over all accounts leave room for
// (30 a place, 64 a wide place, in ten minutes), ten for one account. A
// carrier's NAT address is one place shared by strangers, and a carrier
// hands a customer a /48: both are counted once, however many places the
// customer holds, so a guesser with a /48 checks kWrongTriesPerWidePlace
// passwords in ten minutes, then one each wait, no more than from one
// address.
//
// A try in flight: a password whose hash was taken and is not yet checked
// counts toward its account's figure at each level, and toward each
// level's over all accounts (startTry to endTry), so that tries sent in
// parallel stop where tries one after another would: kWrongTries for one
// account at a place, kWrongTriesPerPlace over all, one at a time once
// their waits have begun. A known pair's counts toward its own account's
// at its own place alone, as its waits. A try ends and its wrong password
// is counted in one step under the lock: between the two, a try started
// on another thread would find the room still free that the wrong
// password fills.
//
// A friend at a shared address: a known pair (an account that logged in
// there with its right password, HashRate::known) is held by no wait but
// its own account's at its own place: neither the waits over all accounts
// (a stranger's guesses at other accounts cost the friend nothing) nor the
// wide place's (strangers elsewhere in its /24 or /48 guessing its account
// do not make it wait; they stop at the wide figure, everyone else there
// with them). What a stranger who knows the friend's account and shares
// its address can still do: kWrongTries (5) wrong passwords, in parallel
// or not, then the account waits 30 s growing to 5 minutes at that place,
// the friend too.
//
// What it keeps is bounded by places, not names: a name of no account
// makes no record, a place or wide place keeps kMostAccountsPerPlace
// accounts' records at most, and kMostAddresses places and wide places at
// most. Room is made from records already forgotten, then from places whose
// tries never waited; a record whose waits have started is never dropped
// for room (a new place then goes uncounted until room is made). Every call
// costs a few ordered look-ups, never a walk over all records.
// Any thread (its own lock); the clock counts milliseconds and is the
// caller's to give (tests), the steady clock otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace DevServer {

class PeerPlace;

class PasswordThrottle {
public:
    static constexpr int kWrongTries = 5;
    // A place's wrong passwords over all accounts: a room of 30 behind one
    // address (an office, a class, a LAN party) each mistyping once stays
    // below it. A stranger at one address checks 30 guesses in ten
    // minutes over all names, then one each wait.
    static constexpr int kWrongTriesPerPlace = 30;
    // One account over a wide place: a player's devices on the /64s of its
    // home; an office's players who share one account now and then.
    static constexpr int kWideWrongTries = 10;
    // A wide place's over all accounts: a LAN of 60 on one /24 each
    // mistyping once, and a few more. A stranger holding a /48 checks no
    // more than that in ten minutes.
    static constexpr int kWrongTriesPerWidePlace = 64;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kFirstWaitMs = 30 * 1000;
    static constexpr int64_t kLongestWaitMs = 5 * 60 * 1000;
    // Accounts' records a place keeps: a room's mistypes past it are
    // forgotten early, which costs their accounts nothing; a guesser who
    // pushes one account's record out with other names' wrong passwords
    // spends the place's figure over all accounts doing it.
    static constexpr std::size_t kMostAccountsPerPlace = 8;
    // Some 2 KiB each at most, their accounts' records included: 40 MiB
    // when every one of them is full.
    static constexpr std::size_t kMostAddresses = 20000;

    // Which waits a wrong password started (the log says each once).
    enum Started : unsigned {
        kNoneStarted = 0,
        kAccountStarted = 1,
        kAddressStarted = 2,
        kWideAccountStarted = 4,
        kWideAddressStarted = 8,
    };

    explicit PasswordThrottle(std::function<int64_t()> clock = {});

    // How long tries for `account` from `address` still wait (ms); 0 when
    // the next may be checked. Every level's waits hold for any account but
    // a known pair (`known`: it logged in right there), held by its own
    // account's wait at its own place alone.
    int64_t waitLeft(const std::string& account, const std::string& address, bool known = false);
    // A try of `account` from `address` whose hash is taken: false, nothing
    // counted, when the wrong passwords and tries in flight of a count that
    // holds it (as waitLeft: its account's, all accounts') already reach
    // that count's figure (one at a time once its waits began); else it is
    // in flight until endTry with the same arguments.
    bool startTry(const std::string& account, const std::string& address, bool known);
    // What ending a try counts: nothing (its password unchecked, or a right
    // one that may not count as right: PendingHash), a right password or a
    // wrong one, as tried() counts them.
    enum class Outcome { Uncounted, Right, Wrong };
    // Ends a try and counts its outcome in the same step; the waits a wrong
    // password started (Started).
    unsigned endTry(const std::string& account, const std::string& address, bool known, Outcome outcome);
    // A wrong password for `account` (empty: a name of no account, counted
    // against the address alone).
    unsigned wrong(const std::string& account, const std::string& address);
    void right(const std::string& account, const std::string& address);

    // The one rule for a password that was tried: not yet known (its check
    // put off until the hash is worked out outside the world's lock) is no
    // wrong password and changes nothing; a right one forgets the account's
    // record; a wrong one counts and may start the waits. Returns what the
    // request's log line adds ("; " and the start texts), "" mostly.
    // `accountExists` false: the name is of no account.
    std::string tried(std::optional<bool> right, const std::string& account, bool accountExists,
                      const std::string& address);

    // What the request's log line adds for the waits `started` ("; " and
    // their start texts), "" for none.
    static std::string startedText(unsigned started, const std::string& account, const std::string& address);
    static std::string startText(const std::string& account, const std::string& address);
    static std::string addressStartText(const std::string& address);
    static std::string wideStartText(const std::string& account, const std::string& address);
    static std::string wideAddressStartText(const std::string& address);

    // Addresses and account records kept, for tests and benchmarks.
    std::size_t addressesKept();
    std::size_t accountRecordsKept();
    // Tries in flight, for tests.
    int triesInFlight();

private:
    struct Tries {
        std::vector<int64_t> wrongAt;  // the latest wrong passwords within the window
        int waits = 0;                 // wrong passwords that set a wait
        int64_t until = 0;             // tries wait until then
        bool wrong(int64_t at, std::size_t most);
        int64_t waitLeft(int64_t at) const { return until > at ? until - at : 0; }
        bool forgotten(int64_t at) const { return wrongAt.empty() || at - wrongAt.back() >= kWindowMs; }
        // What these tries leave of `figure` within the window at `at`: one
        // at a time once their waits began, as tries one after another would.
        int roomLeft(int figure, int64_t at) const;
    };
    struct Place {
        Tries all;                              // every wrong password from the address
        std::map<std::string, Tries> accounts;  // by account
        bool waited = false;                    // some waits started: never dropped for room
        int64_t last = 0;                       // its latest wrong password
    };

    int64_t now() const;
    Place* placeFor(const std::string& key, int64_t at);
    // Counts a wrong password at one level; what it started.
    unsigned wrongAt(const std::string& key, bool wide, const std::string& account, int64_t at);
    // wrong(), right() and a try's end, under the lock.
    unsigned wrongLocked(const std::string& account, const PeerPlace& where);
    void rightLocked(const std::string& account, const PeerPlace& where);
    void endTryLocked(const std::string& account, const PeerPlace& where, bool known);
    Tries* accountFor(Place& place, const std::string& account, int64_t at);
    void forget(std::string key);  // a copy: callers pass the key of a record it erases
    // The levels of `address` whose waits hold `account`: own place last.
    static std::vector<std::pair<std::string, bool>> levelsHolding(const PeerPlace& where, bool known);
    static std::vector<std::pair<std::string, std::string>> inFlightKeys(const std::string& account,
                                                                         const PeerPlace& where, bool known);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByLast;    // every place, by its latest wrong
    std::set<std::pair<int64_t, std::string>> mCounting;  // the places that never waited, likewise
    // Tries in flight by level and account ("": over all accounts): one
    // each for a request at work, so bounded by the requests the front lets
    // in.
    std::map<std::pair<std::string, std::string>, int> mInFlight;
};

}  // namespace DevServer
