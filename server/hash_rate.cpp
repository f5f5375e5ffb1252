// server/hash_rate.cpp
#include "server/hash_rate.h"

#include <algorithm>
#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

namespace {

constexpr BurstPace kPlacePace{HashRate::kPlaceBurst, HashRate::kPlaceEveryMs};
constexpr BurstPace kWidePace{HashRate::kWideBurst, HashRate::kWideEveryMs};
constexpr BurstPace kAccountPace{HashRate::kAccountBurst, HashRate::kAccountEveryMs};
constexpr BurstPace kKnownPace{HashRate::kKnownBurst, HashRate::kKnownEveryMs};

// The wide place of `place`, or none where it has none.
const std::string* wideOf(const PeerPlace& place) { return place.hasWide() ? &place.wide() : nullptr; }

}  // namespace

HashRate::HashRate(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t HashRate::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void HashRate::forget(std::string key) {
    const auto found = mPlaces.find(key);
    if (found == mPlaces.end()) return;
    mByWhole.erase({found->second.allWhole, key});
    mPlaces.erase(found);
}

// A record or two already whole go at each hash, so that the records
// shrink with the asking; at the bound, those nearest to whole. Made before
// the hash's records are looked up, which it then never drops.
void HashRate::makeRoom(int64_t at) {
    for (int i = 0; i < 2 && !mByWhole.empty() && mByWhole.begin()->first <= at; ++i) forget(mByWhole.begin()->second);
    while (mPlaces.size() + 2 > kMostPlaces && !mByWhole.empty()) forget(mByWhole.begin()->second);
}

HashRate::Place& HashRate::placeFor(const std::string& key, int64_t at) {
    const auto found = mPlaces.find(key);
    if (found != mPlaces.end()) return found->second;
    Place& place = mPlaces[key];
    place.allWhole = at;
    mByWhole.emplace(at, key);
    return place;
}

void HashRate::keepWhole(const std::string& key, Place& place, int64_t whole) {
    mByWhole.erase({place.allWhole, key});
    place.allWhole = std::max(place.allWhole, whole);
    mByWhole.emplace(place.allWhole, key);
}

HashRate::Known* HashRate::knownFor(const std::string& place, const std::string& account, int64_t at) {
    const auto found = mKnown.find({place, account});
    if (found == mKnown.end()) return nullptr;
    if (at - found->second.used < kKnownForgottenMs) return &found->second;
    forgetKnown(found);
    return nullptr;
}

void HashRate::forgetKnown(std::map<PairKey, Known>::iterator pair) {
    mKnownByUse.erase({pair->second.used, pair->first});
    for (const std::string* key : {&pair->first.first, static_cast<const std::string*>(&pair->second.wide)}) {
        const auto count = mKnownAt.find(*key);
        if (count != mKnownAt.end() && --count->second == 0) mKnownAt.erase(count);
    }
    mKnown.erase(pair);
}

HashRate::Refused HashRate::take(const std::string& account, const std::string& address, Taken* taken) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    if (taken) *taken = Taken{false, false, account, address};
    if (Known* pair = knownFor(where.own(), account, at); pair && pair->rate.passes(at, kKnownPace)) {
        pair->rate.take(at, kKnownPace);
        if (taken) taken->taken = taken->known = true;
        return Refused::None;
    }
    makeRoom(at);
    Place& place = placeFor(where.own(), at);
    if (!place.rate.passes(at, kPlacePace)) return Refused::Place;
    const std::string* wideKey = wideOf(where);
    Place* wide = wideKey ? &placeFor(*wideKey, at) : nullptr;
    if (wide && !wide->rate.passes(at, kWidePace)) return Refused::WidePlace;
    auto record = place.accounts.find(account);
    if (record != place.accounts.end() && !record->second.passes(at, kAccountPace)) return Refused::Account;
    if (record == place.accounts.end()) {
        // Room from records already whole, then from the one nearest to it.
        if (place.accounts.size() >= kMostAccountsPerPlace)
            for (auto it = place.accounts.begin(); it != place.accounts.end();)
                it = it->second.rested(at) ? place.accounts.erase(it) : std::next(it);
        if (place.accounts.size() >= kMostAccountsPerPlace)
            place.accounts.erase(std::min_element(
                place.accounts.begin(), place.accounts.end(),
                [](const auto& a, const auto& b) { return a.second.whole() < b.second.whole(); }));
        record = place.accounts.emplace(account, BurstRate()).first;
    }
    place.rate.take(at, kPlacePace);
    record->second.take(at, kAccountPace);
    keepWhole(where.own(), place, std::max(place.rate.whole(), record->second.whole()));
    if (wide) {
        wide->rate.take(at, kWidePace);
        keepWhole(*wideKey, *wide, wide->rate.whole());
    }
    if (taken) taken->taken = true;
    return Refused::None;
}

void HashRate::giveBack(const Taken& taken) {
    if (!taken.taken) return;
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(taken.address);
    if (taken.known) {
        if (Known* pair = knownFor(where.own(), taken.account, at)) pair->rate.giveBack(kKnownPace);
        return;
    }
    const auto place = mPlaces.find(where.own());
    if (place != mPlaces.end()) {
        place->second.rate.giveBack(kPlacePace);
        const auto record = place->second.accounts.find(taken.account);
        if (record != place->second.accounts.end()) record->second.giveBack(kAccountPace);
    }
    const std::string* wideKey = wideOf(where);
    const auto wide = wideKey ? mPlaces.find(*wideKey) : mPlaces.end();
    if (wide != mPlaces.end()) wide->second.rate.giveBack(kWidePace);
}

bool HashRate::mayHash(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    if (const Known* pair = knownFor(where.own(), account, at); pair && pair->rate.passes(at, kKnownPace))
        return true;
    const auto place = mPlaces.find(where.own());
    if (place != mPlaces.end() && !place->second.rate.passes(at, kPlacePace)) return false;
    const std::string* wideKey = wideOf(where);
    const auto wide = wideKey ? mPlaces.find(*wideKey) : mPlaces.end();
    return wide == mPlaces.end() || wide->second.rate.passes(at, kWidePace);
}

void HashRate::tried(bool right, const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    if (!right) return;
    const auto found = mKnown.find({where.own(), account});
    if (found != mKnown.end()) {
        mKnownByUse.erase({found->second.used, found->first});
        found->second.used = at;
        mKnownByUse.emplace(at, found->first);
        return;
    }
    // Pairs unused too long make room; none still in use is displaced.
    while (!mKnownByUse.empty() && at - mKnownByUse.begin()->first >= kKnownForgottenMs)
        forgetKnown(mKnown.find(mKnownByUse.begin()->second));
    const auto countAt = [this](const std::string& key) {
        const auto count = mKnownAt.find(key);
        return count == mKnownAt.end() ? std::size_t{0} : count->second;
    };
    if (mKnown.size() >= kMostKnown || countAt(where.own()) >= kMostKnownPerPlace) return;
    if (where.hasWide() && countAt(where.wide()) >= kMostKnownPerWidePlace) return;
    const PairKey key{where.own(), account};
    Known& pair = mKnown[key];
    pair.used = at;
    pair.wide = where.hasWide() ? where.wide() : std::string();
    mKnownByUse.emplace(at, key);
    ++mKnownAt[where.own()];
    if (!pair.wide.empty()) ++mKnownAt[pair.wide];
}

bool HashRate::known(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    return knownFor(PeerPlace::ownOf(address), account, now()) != nullptr;
}

std::string HashRate::refusalText(Refused refused, const std::string& account, const std::string& address) {
    const std::string from = PeerPlace::shownOf(address);
    const auto pace = [](int burst, int64_t everyMs) {
        return std::to_string(burst) + " hashes, then one each " + std::to_string(everyMs / 1000) + " s";
    };
    switch (refused) {
    case Refused::Account:
        return "its hash refused: for " + account + " from " + from + ", " + pace(kAccountBurst, kAccountEveryMs);
    case Refused::WidePlace:
        return "its hash refused: from " + PeerPlace::wideOf(address) + " around " + from + ", " +
               pace(kWideBurst, kWideEveryMs);
    default:
        return "its hash refused: from " + from + ", " + pace(kPlaceBurst, kPlaceEveryMs);
    }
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

std::size_t HashRate::knownKept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mKnown.size();
}

}  // namespace DevServer
