// server/pending_try.cpp
#include "server/pending_try.h"

#include "server/peer_place.h"

namespace DevServer {

// Carries one password hash from its take to its end, by checked() or by drop(). A password's try
// is started in the throttle before HashRate is asked for the hash. mTaken.taken says whether
// there is anything to end: both endings return at once without it and clear it when done, so the
// destructor's drop() does nothing after checked().
bool PendingTry::take(HashRate& hashes, PasswordThrottle* throttle, const std::string& account,
                      const std::string& address, bool passwordTry, std::string* why) {
    // A request asks for one hash at a time: one asked before is settled.
    checked();
    const bool known = hashes.known(account, address);
    const bool inFlight = passwordTry && throttle;
    if (inFlight && !throttle->startTry(account, address, known)) {
        *why = "tries for " + account + " from " + PeerPlace::shownOf(address) +
               " in flight fill what its wrong passwords leave";
        return false;
    }
    const HashRate::Refused refused = hashes.take(account, address, &mTaken);
    if (refused != HashRate::Refused::None) {
        // The try began above; without this it would stay in flight with no holder to end it.
        if (inFlight) throttle->endTry(account, address, known);
        *why = HashRate::refusalText(refused, account, address);
        return false;
    }
    mHashes = &hashes;
    mThrottle = inFlight ? throttle : nullptr;
    mTry = inFlight;
    mKnown = known;
    mMade = false;
    return true;
}

void PendingTry::checked() {
    if (!mTaken.taken) return;
    if (mTry) mThrottle->endTry(mTaken.account, mTaken.address, mKnown);
    mTaken = HashRate::Taken();
    mTry = mMade = false;
}

void PendingTry::drop() {
    if (!mTaken.taken) return;
    if (mTry) {
        mThrottle->endTry(mTaken.account, mTaken.address, mKnown);
        if (mMade) mThrottle->wrong(mTaken.account, mTaken.address);
    }
    // A hash already made stays spent. giveBack needs mTaken, so it comes before the reset.
    if (!mMade) mHashes->giveBack(mTaken);
    mTaken = HashRate::Taken();
    mTry = mMade = false;
}

}  // namespace DevServer
