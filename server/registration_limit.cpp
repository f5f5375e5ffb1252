// server/registration_limit.cpp
#include "server/registration_limit.h"

#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

RegistrationLimit::RegistrationLimit(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t RegistrationLimit::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool RegistrationLimit::mayRegister(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mPlaces.find(PeerPlace::ownOf(address));
    if (found == mPlaces.end()) return true;
    const int64_t at = now();
    int within = 0;
    for (int64_t t : found->second.madeAt) within += at - t < kWindowMs;
    return within < kMostPerAddress;
}

void RegistrationLimit::made(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const std::string key = PeerPlace::ownOf(address);
    auto found = mPlaces.find(key);
    if (found == mPlaces.end()) {
        // Places past their window go first, then the stalest.
        while (!mByLast.empty() &&
               (at - mByLast.begin()->first >= kWindowMs || mPlaces.size() >= kMostAddresses)) {
            mPlaces.erase(mByLast.begin()->second);
            mByLast.erase(mByLast.begin());
        }
        found = mPlaces.emplace(key, Place()).first;
    } else {
        mByLast.erase({found->second.last, key});
    }
    Place& place = found->second;
    while (!place.madeAt.empty() &&
           (at - place.madeAt.front() >= kWindowMs || place.madeAt.size() >= static_cast<std::size_t>(kMostPerAddress)))
        place.madeAt.pop_front();
    place.madeAt.push_back(at);
    place.last = at;
    mByLast.emplace(at, key);
}

}  // namespace DevServer
