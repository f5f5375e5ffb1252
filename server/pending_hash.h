// server/pending_hash.h
// A password hash held by a request between its take (HashRate) and its
// check, across the request's rounds (GameService::Answer, a page's
// change): a login's or a password check's, a registration's, a payment
// password's. A password's try is in flight in the throttle meanwhile
// (PasswordThrottle::startTry), so that tries in parallel stop where tries
// one after another would. A request that ends without its check (its
// client gone, the server stopping, a wait begun meanwhile) gives the hash
// back when it was never made. A try whose hash was made is counted by
// what its check found: a wrong password as wrong, so that dropping
// requests once their hashes are made is no way past the account's figure
// nor the rate; a right one as nothing, the hash spent. Never as wrong:
// a player whose login its game gave up on has done nothing wrong. Nor as
// right: a right password forgets the account's wrong ones there, and a
// request ended after its hash may have ended because of a wait that
// others' guesses began meanwhile, which its check's round was refused
// for. The try ends and is counted in one step (PasswordThrottle::endTry).
// One request's: the thread at work on it, then whichever ends it.
#pragma once

#include <optional>
#include <string>

#include "server/hash_rate.h"
#include "server/password_throttle.h"

namespace DevServer {

class PendingHash {
public:
    PendingHash() = default;
    ~PendingHash() { drop(); }
    PendingHash(const PendingHash&) = delete;
    PendingHash& operator=(const PendingHash&) = delete;

    // A hash for `account` from `address`: a password's try
    // (`passwordTry`, counted in flight in `throttle`, when given) or a new
    // hash (a registration's, a payment password's). False, nothing
    // counted, with the log's words in `why`, when it may not be made.
    bool take(HashRate& hashes, PasswordThrottle* throttle, const std::string& account, const std::string& address,
              bool passwordTry, std::string* why);
    // Its hash was worked out; `found`: what the check of its password
    // found (PasswordWork::finish), none where it checked none.
    void made(std::optional<bool> found);
    // Its password was checked and found `right`: the hash stays spent. A
    // try in flight ends and is counted as found in the same step: true
    // then, with the waits it started in `started`. False when it held no
    // try: the caller counts the password (PasswordThrottle::tried).
    bool checked(bool right, unsigned* started);
    bool held() const { return mTaken.taken; }

private:
    void drop();
    void forget();

    HashRate* mHashes = nullptr;
    PasswordThrottle* mThrottle = nullptr;
    HashRate::Taken mTaken;
    bool mTry = false;    // in flight in mThrottle
    bool mKnown = false;  // as the throttle was told
    bool mMade = false;
    std::optional<bool> mFound;  // once made
};

// A password checked and found `right` (none: its check put off for its
// hash, which counts nothing), counted once: by the end of the try `held`
// has in flight, in the same step, or else by `throttle`
// (PasswordThrottle::tried). What the request's log line adds.
std::string countChecked(PendingHash* held, PasswordThrottle* throttle, std::optional<bool> right,
                         const std::string& account, bool accountExists, const std::string& address);

}  // namespace DevServer
