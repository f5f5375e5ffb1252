// server/pending_hash.cpp
#include "server/pending_hash.h"

#include "server/peer_place.h"

namespace DevServer {

bool PendingHash::take(HashRate& hashes, PasswordThrottle* throttle, const std::string& account,
                       const std::string& address, bool passwordTry, std::string* why) {
    // A request asks for one hash at a time. One held before that was made
    // ends as a drop ends it; one not yet made is this round's, made with
    // it: spent, its try ended uncounted.
    if (mMade) drop();
    else if (mTry) mThrottle->endTry(mTaken.account, mTaken.address, mKnown, PasswordThrottle::Outcome::Uncounted);
    forget();
    const bool known = hashes.known(account, address);
    const bool inFlight = passwordTry && throttle;
    if (inFlight && !throttle->startTry(account, address, known)) {
        *why = "tries for " + account + " from " + PeerPlace::shownOf(address) +
               " in flight fill what its wrong passwords leave";
        return false;
    }
    const HashRate::Refused refused = hashes.take(account, address, &mTaken);
    if (refused != HashRate::Refused::None) {
        if (inFlight) throttle->endTry(account, address, known, PasswordThrottle::Outcome::Uncounted);
        *why = HashRate::refusalText(refused, account, address);
        return false;
    }
    mHashes = &hashes;
    mThrottle = inFlight ? throttle : nullptr;
    mTry = inFlight;
    mKnown = known;
    return true;
}

void PendingHash::made(std::optional<bool> found) {
    if (!mTaken.taken) return;
    mMade = true;
    mFound = found;
}

bool PendingHash::checked(bool right, unsigned* started) {
    const bool counted = mTry;
    *started = counted ? mThrottle->endTry(mTaken.account, mTaken.address, mKnown,
                                           right ? PasswordThrottle::Outcome::Right : PasswordThrottle::Outcome::Wrong)
                       : PasswordThrottle::kNoneStarted;
    forget();
    return counted;
}

void PendingHash::drop() {
    if (!mTaken.taken) return;
    if (mTry) {
        // Made and not found right (a check whose answer is unknown too):
        // a wrong password.
        const bool wrong = mMade && mFound != std::optional<bool>(true);
        mThrottle->endTry(mTaken.account, mTaken.address, mKnown,
                          wrong ? PasswordThrottle::Outcome::Wrong : PasswordThrottle::Outcome::Uncounted);
    }
    if (!mMade) mHashes->giveBack(mTaken);
    forget();
}

void PendingHash::forget() {
    mTaken = HashRate::Taken();
    mTry = mMade = false;
    mFound.reset();
}

std::string countChecked(PendingHash* held, PasswordThrottle* throttle, std::optional<bool> right,
                         const std::string& account, bool accountExists, const std::string& address) {
    unsigned started = PasswordThrottle::kNoneStarted;
    if (right && held && held->checked(*right, &started))
        return PasswordThrottle::startedText(started, account, address);
    return throttle ? throttle->tried(right, account, accountExists, address) : std::string();
}

}  // namespace DevServer
