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
// both levels; an office or a school (dozens of players behind one /24 or
// /48) mistypes more, which the wide figures leave room for: fifty wrong
// passwords in ten minutes over all its accounts, ten for one of them. A
// carrier's NAT address is one place shared by strangers, and a carrier
// hands a customer a /48: both are counted once, however many places the
// customer holds, so a guesser with a /48 checks kWrongTriesPerWidePlace
// passwords in ten minutes, then one each wait, no more than from one
// address.
//
// A friend at a shared address: a known pair (an account that logged in
// there with its right password, HashRate::known) is not held by the
// waits over all accounts (a stranger's guesses at other accounts cost the
// friend nothing); the account's own waits still hold it, so a stranger
// there guessing that friend's own account makes the friend wait 30 s
// growing to 5 minutes at that place.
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

class PasswordThrottle {
public:
    static constexpr int kWrongTries = 5;
    // An address's wrong passwords over all accounts: a few players behind
    // one router mistyping now and then stay well below it.
    static constexpr int kWrongTriesPerPlace = 20;
    // One account over a wide place: a player's devices on the /64s of its
    // home; an office's players who share one account now and then.
    static constexpr int kWideWrongTries = 10;
    // A wide place's over all accounts: an office's or a school's dozens.
    static constexpr int kWrongTriesPerWidePlace = 50;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kFirstWaitMs = 30 * 1000;
    static constexpr int64_t kLongestWaitMs = 5 * 60 * 1000;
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
    // the next may be checked. The waits over all accounts hold for any
    // account but a known pair (`known`: it logged in right there).
    int64_t waitLeft(const std::string& account, const std::string& address, bool known = false);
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

    static std::string startText(const std::string& account, const std::string& address);
    static std::string addressStartText(const std::string& address);
    static std::string wideStartText(const std::string& account, const std::string& address);
    static std::string wideAddressStartText(const std::string& address);

    // Addresses and account records kept, for tests and benchmarks.
    std::size_t addressesKept();
    std::size_t accountRecordsKept();

private:
    struct Tries {
        std::vector<int64_t> wrongAt;  // the latest wrong passwords within the window
        int waits = 0;                 // wrong passwords that set a wait
        int64_t until = 0;             // tries wait until then
        bool wrong(int64_t at, std::size_t most);
        int64_t waitLeft(int64_t at) const { return until > at ? until - at : 0; }
        bool forgotten(int64_t at) const { return wrongAt.empty() || at - wrongAt.back() >= kWindowMs; }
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
    Tries* accountFor(Place& place, const std::string& account, int64_t at);
    void forget(std::string key);  // a copy: callers pass the key of a record it erases

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByLast;    // every place, by its latest wrong
    std::set<std::pair<int64_t, std::string>> mCounting;  // the places that never waited, likewise
};

}  // namespace DevServer
