// server/registration_limit.cpp
#include "server/registration_limit.h"

#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

// Counts the accounts made from each place in a sliding window, under one lock. mayRegister only
// asks; made() records, and without it nothing counts. Narrow and wide places share mPlaces, each
// under its own key, and mByLast orders those keys by their latest time, so madeAt has to change
// the two together.
RegistrationLimit::RegistrationLimit(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t RegistrationLimit::now() const {
    if (mClock) return mClock();
    // The steady clock does not jump when the system's time is set, so windows keep their length.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string RegistrationLimit::refusalText(const std::string& address) {
    const PeerPlace where(address);
    return std::to_string(kMostPerPlace) + " accounts made from " + where.own() + " or " +
           std::to_string(kMostPerWidePlace) + " from " + where.wide() + " within the hour";
}

int RegistrationLimit::madeWithin(const std::string& key, int64_t at) const {
    const auto found = mPlaces.find(key);
    if (found == mPlaces.end()) return 0;
    int within = 0;
    // Adds 1 for a true comparison; a time exactly kWindowMs old no longer counts.
    for (int64_t t : found->second.madeAt) within += at - t < kWindowMs;
    return within;
}

bool RegistrationLimit::mayRegister(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    if (madeWithin(where.own(), at) >= kMostPerPlace) return false;
    // A place of one level has no second bound to pass.
    return !where.hasWide() || madeWithin(where.wide(), at) < kMostPerWidePlace;
}

void RegistrationLimit::made(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    madeAt(where.own(), kMostPerPlace, at);
    // Without a wider place wide() is own(), and one account would be recorded twice under the
    // same key.
    if (where.hasWide()) madeAt(where.wide(), kMostPerWidePlace, at);
}

void RegistrationLimit::madeAt(const std::string& key, int most, int64_t at) {
    auto found = mPlaces.find(key);
    if (found == mPlaces.end()) {
        // Places past their window go first, then the stalest.
        while (!mByLast.empty() &&
               (at - mByLast.begin()->first >= kWindowMs || mPlaces.size() >= kMostAddresses)) {
            // mPlaces goes first: the key is read from the mByLast entry that the next line
            // erases.
            mPlaces.erase(mByLast.begin()->second);
            mByLast.erase(mByLast.begin());
        }
        found = mPlaces.emplace(key, Place()).first;
    } else {
        // The entry is found by its old time, so it must go before last changes.
        mByLast.erase({found->second.last, key});
    }
    Place& place = found->second;
    while (!place.madeAt.empty() &&
           (at - place.madeAt.front() >= kWindowMs || place.madeAt.size() >= static_cast<std::size_t>(most)))
        place.madeAt.pop_front();
    // The loop above left fewer than `most` times, so the list never outgrows its bound, and a
    // full list is enough for madeWithin to reach it.
    place.madeAt.push_back(at);
    place.last = at;
    mByLast.emplace(at, key);
}

}  // namespace DevServer
