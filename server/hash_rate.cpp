// server/hash_rate.cpp
#include "server/hash_rate.h"

#include <algorithm>
#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

namespace {

// Whether a bucket whole again at `whole` has a hash left at `at`.
bool hasRoom(int64_t whole, int64_t at, int burst, int64_t everyMs) {
    return std::max(whole, at) - at <= (burst - 1) * everyMs;
}

}  // namespace

HashRate::HashRate(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t HashRate::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void HashRate::forget(const std::string& key) {
    const auto found = mPlaces.find(key);
    if (found == mPlaces.end()) return;
    mByWhole.erase({found->second.allWhole, key});
    mPlaces.erase(found);
}

// The place's record, made when missing: a place or two already whole go
// at each new one, so that the records shrink with the asking; at the
// bound, the one nearest to whole.
HashRate::Place* HashRate::placeFor(const std::string& key, int64_t at) {
    const auto found = mPlaces.find(key);
    if (found != mPlaces.end()) return &found->second;
    for (int i = 0; i < 2 && !mByWhole.empty() && mByWhole.begin()->first <= at; ++i) forget(mByWhole.begin()->second);
    if (mPlaces.size() >= kMostPlaces && !mByWhole.empty()) forget(mByWhole.begin()->second);
    Place& place = mPlaces[key];
    place.whole = place.allWhole = at;
    mByWhole.emplace(at, key);
    return &place;
}

HashRate::Refused HashRate::take(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const std::string key = PeerPlace::ownOf(address);
    Place& place = *placeFor(key, at);
    if (!hasRoom(place.whole, at, kPlaceBurst, kPlaceEveryMs)) return Refused::Place;
    auto record = place.accounts.find(account);
    if (record != place.accounts.end() && !hasRoom(record->second, at, kAccountBurst, kAccountEveryMs))
        return Refused::Account;
    if (record == place.accounts.end()) {
        // Room from records already whole, then from the one nearest to it.
        if (place.accounts.size() >= kMostAccountsPerPlace)
            for (auto it = place.accounts.begin(); it != place.accounts.end();)
                it = it->second <= at ? place.accounts.erase(it) : std::next(it);
        if (place.accounts.size() >= kMostAccountsPerPlace)
            place.accounts.erase(std::min_element(place.accounts.begin(), place.accounts.end(),
                                                  [](const auto& a, const auto& b) { return a.second < b.second; }));
        record = place.accounts.emplace(account, at).first;
    }
    place.whole = std::max(place.whole, at) + kPlaceEveryMs;
    record->second = std::max(record->second, at) + kAccountEveryMs;
    mByWhole.erase({place.allWhole, key});
    place.allWhole = std::max({place.allWhole, place.whole, record->second});
    mByWhole.emplace(place.allWhole, key);
    return Refused::None;
}

bool HashRate::placeMayHash(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mPlaces.find(PeerPlace::ownOf(address));
    return found == mPlaces.end() || hasRoom(found->second.whole, now(), kPlaceBurst, kPlaceEveryMs);
}

std::string HashRate::refusalText(Refused refused, const std::string& account, const std::string& address) {
    const std::string from = address.empty() ? std::string("an unknown address") : address;
    if (refused == Refused::Account)
        return "its hash refused: " + std::to_string(kAccountBurst) + " hashes for " + account + " from " + from +
               ", then one each " + std::to_string(kAccountEveryMs / 1000) + " s";
    return "its hash refused: " + std::to_string(kPlaceBurst) + " hashes from " + from + ", then one each " +
           std::to_string(kPlaceEveryMs / 1000) + " s";
}

std::size_t HashRate::placesKept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mPlaces.size();
}

std::size_t HashRate::accountRecordsKept() {
    std::lock_guard<std::mutex> guard(mLock);
    std::size_t n = 0;
    for (const auto& [key, place] : mPlaces) n += place.accounts.size();
    return n;
}

}  // namespace DevServer
