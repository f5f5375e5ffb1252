// server/pending_try.h
// A password hash between its take (HashRate) and its check, kept by the
// request across its rounds (GameService::Answer, a page's change). A
// password's try is in flight in the throttle meanwhile
// (PasswordThrottle::startTry), so that tries in parallel stop where tries
// one after another would. A request that ends without its check (its
// client gone, the server stopping, a wait begun meanwhile) gives the hash
// back when it was never made; a try whose hash was made and never checked
// counts as a wrong password, so that dropping requests once their hashes
// are made is no way past the account's figure nor the rate.
// One request's: the thread at work on it, then whichever ends it.
#pragma once

#include <string>

#include "server/hash_rate.h"
#include "server/password_throttle.h"

namespace DevServer {

class PendingTry {
public:
    PendingTry() = default;
    ~PendingTry() { drop(); }
    PendingTry(const PendingTry&) = delete;
    PendingTry& operator=(const PendingTry&) = delete;

    // A hash for `account` from `address`: a password's try
    // (`passwordTry`, counted in flight in `throttle`, when given) or a new
    // hash (a registration's, a payment password's). False, nothing
    // counted, with the log's words in `why`, when it may not be made.
    bool take(HashRate& hashes, PasswordThrottle* throttle, const std::string& account, const std::string& address,
              bool passwordTry, std::string* why);
    // Its hash was worked out.
    void made() { mMade = mTaken.taken; }
    // Its password was checked (the throttle counts it as tried): the hash
    // stays spent, the try is no longer in flight.
    void checked();
    bool held() const { return mTaken.taken; }

private:
    void drop();

    HashRate* mHashes = nullptr;
    PasswordThrottle* mThrottle = nullptr;
    HashRate::Taken mTaken;
    bool mTry = false;    // in flight in mThrottle
    bool mKnown = false;  // as the throttle was told
    bool mMade = false;
};

}  // namespace DevServer
