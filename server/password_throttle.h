// server/password_throttle.h
// Slows the guessing of passwords. After kWrongTries wrong passwords for one
// account from one address within kWindowMs, further tries for that account
// from that address wait: kFirstWaitMs after the last wrong one, doubling
// with each wrong password after it up to kLongestWaitMs. An address is
// also counted over every account it tries, names of no account included:
// after kWrongTriesPerAddress wrong passwords within kWindowMs all its tries
// wait alike. A try that must wait is refused at once, its password
// unchecked, so no thread and no lock is held for the wait; tries from other
// addresses go on as before, and the owner elsewhere still logs in. A right
// password forgets the account's record at that address (not the address's
// count: one's own account must not wipe guesses at others); a record is
// forgotten kWindowMs after its last wrong password.
//
// What it keeps is bounded by addresses, not names: a name of no account
// makes no record, an address keeps kMostAccountsPerAddress accounts' records
// at most, and kMostAddresses addresses at most. Room is made from records
// already forgotten, then from addresses whose tries never waited; a
// record whose waits have started is never dropped for room (a new address
// then goes uncounted until room is made). An IPv6 address counts by its
// /64, the block one machine is handed. Every call costs a few ordered
// look-ups, never a walk over all records.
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
    static constexpr int kWrongTriesPerAddress = 20;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kFirstWaitMs = 30 * 1000;
    static constexpr int64_t kLongestWaitMs = 5 * 60 * 1000;
    static constexpr std::size_t kMostAccountsPerAddress = 8;
    // Some 2 KiB each at most, their accounts' records included: 40 MiB
    // when every one of them is full.
    static constexpr std::size_t kMostAddresses = 20000;

    // Which waits a wrong password started (the log says each once).
    enum Started : unsigned { kNoneStarted = 0, kAccountStarted = 1, kAddressStarted = 2 };

    explicit PasswordThrottle(std::function<int64_t()> clock = {});

    // How long tries for `account` from `address` still wait (ms); 0 when
    // the next may be checked. The address's own wait holds for any account.
    int64_t waitLeft(const std::string& account, const std::string& address);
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
    Tries* accountFor(Place& place, const std::string& account, int64_t at);
    void forget(const std::string& key);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByLast;    // every place, by its latest wrong
    std::set<std::pair<int64_t, std::string>> mCounting;  // the places that never waited, likewise
};

}  // namespace DevServer
