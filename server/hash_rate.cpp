// server/hash_rate.cpp
#include "server/hash_rate.h"

#include <algorithm>
#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

namespace {

// Each pace is a burst and then a step in milliseconds: that many hashes at once, then one more
// per step, as refusalText words it. A hash outside the known pairs must pass the address, its
// wide place if it has one, and the account at that address; a known pair spends a bucket of its
// own.
constexpr BurstPace kPlacePace{HashRate::kPlaceBurst, HashRate::kPlaceEveryMs};
constexpr BurstPace kWidePace{HashRate::kWideBurst, HashRate::kWideEveryMs};
constexpr BurstPace kAccountPace{HashRate::kAccountBurst, HashRate::kAccountEveryMs};
constexpr BurstPace kKnownPace{HashRate::kKnownBurst, HashRate::kKnownEveryMs};

// The wide place of `place`, or none where it has none.
const std::string* wideOf(const PeerPlace& place) { return place.hasWide() ? &place.wide() : nullptr; }

// The header's reckoning of what a stranger gets, its pairs included, at
// some 50 ms a hash: kept true to the figures.
constexpr int64_t kHashMs = 50, kMinuteMs = 60 * 1000;
// Known pairs draw on their own buckets, so the worst case adds every pair's burst to the place's
// own. Changing a figure in the header stops the build at the asserts below until they are
// reckoned again.
constexpr int64_t kPlaceAtOnce = HashRate::kPlaceBurst + HashRate::kMostKnownPerPlace * HashRate::kKnownBurst;
constexpr int64_t kPlaceAMinute = kMinuteMs / HashRate::kPlaceEveryMs +
                                  HashRate::kMostKnownPerPlace * (kMinuteMs / HashRate::kKnownEveryMs);
constexpr int64_t kWideAtOnce = HashRate::kWideBurst + HashRate::kMostKnownPerWidePlace * HashRate::kKnownBurst;
constexpr int64_t kWideAMinute = kMinuteMs / HashRate::kWideEveryMs +
                                 HashRate::kMostKnownPerWidePlace * (kMinuteMs / HashRate::kKnownEveryMs);
// Two threads at 50 ms a hash: 2 * 60000 / 50 = 2400 hashes a minute.
constexpr int64_t kBothThreadsAMinute = 2 * kMinuteMs / kHashMs;
static_assert(kPlaceAtOnce == 280 && kPlaceAtOnce * kHashMs / 1000 == 14, "at one address: 280 at once, 14 s");
static_assert(kPlaceAMinute == 132 && kPlaceAMinute * kHashMs * 100 / kMinuteMs == 11, "then 132 a minute, 11 %");
static_assert(kWideAtOnce == 580 && kWideAtOnce * kHashMs / 1000 == 29, "at a wide place: 580 at once, 29 s");
// 270 * 50 * 100 / 60000 is 22.5, which integer division cuts to 22.
static_assert(kWideAMinute == 270 && kWideAMinute * kHashMs * 100 / kMinuteMs == 22, "then 270 a minute, 22 %");
// The factor 10 keeps one decimal: 24000 / 270 gives 88, so 8.8 wide places, some 9. Without pairs
// a wide place gets 30 a minute, and 2400 / 30 = 80.
static_assert(kBothThreadsAMinute * 10 / kWideAMinute == 88 &&
                  kBothThreadsAMinute / (kMinuteMs / HashRate::kWideEveryMs) == 80,
              "some 9 wide places keep both side threads busy, 80 without their pairs");

}  // namespace

// An empty clock leaves now() on the steady clock. A given clock is called while mLock is held, so
// it must not call back into this object.
HashRate::HashRate(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t HashRate::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The key comes by value because makeRoom passes the string inside the very mByWhole entry that is
// erased here. Both containers must lose the record together, or makeRoom would later find a key
// with no place behind it.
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

// A new record counts as whole from this moment, so one made for a hash that is then refused can
// be dropped by the next makeRoom.
HashRate::Place& HashRate::placeFor(const std::string& key, int64_t at) {
    const auto found = mPlaces.find(key);
    if (found != mPlaces.end()) return found->second;
    Place& place = mPlaces[key];
    place.own = newBucket();
    place.allWhole = at;
    mByWhole.emplace(at, key);
    return place;
}

// The index entry is found by its old time, so it has to go before allWhole changes. The time only
// moves forward: with 5000 kept, a whole time of 4000 leaves 5000, since another account's bucket
// in the same place may still need it.
void HashRate::keepWhole(const std::string& key, Place& place, int64_t whole) {
    mByWhole.erase({place.allWhole, key});
    place.allWhole = std::max(place.allWhole, whole);
    mByWhole.emplace(place.allWhole, key);
}

// Looking a pair up does not renew it; only keepKnown moves its time of use. A pair found too old
// is dropped here, so even a mere question can change the maps. The caller holds mLock.
HashRate::Known* HashRate::knownFor(const std::string& place, const std::string& account, int64_t at) {
    const auto found = mKnown.find({place, account});
    if (found == mKnown.end()) return nullptr;
    if (at - found->second.used < kKnownForgottenMs) return &found->second;
    forgetKnown(found);
    return nullptr;
}

// Undoes what keepKnown added: the entry by use, then one count at the address and one at the wide
// place. The pair itself goes last, because the lines before still read its key and wide text.
void HashRate::forgetKnown(std::map<PairKey, Known>::iterator pair) {
    mKnownByUse.erase({pair->second.used, pair->first});
    for (const std::string* key : {&pair->first.first, static_cast<const std::string*>(&pair->second.wide)}) {
        const auto count = mKnownAt.find(*key);
        // A count that reaches zero is removed, so mKnownAt holds only places that have pairs.
        if (count != mKnownAt.end() && --count->second == 0) mKnownAt.erase(count);
    }
    mKnown.erase(pair);
}

HashRate::Refused HashRate::take(const std::string& account, const std::string& address, Taken* taken) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    Taken unkept;
    Taken& counted = taken ? *taken : unkept;
    counted = Taken();
    counted.account = account;
    counted.address = address;
    // A known pair with hashes left spends its own bucket alone, so strangers using up the address
    // do not hold it back. Once its bucket is spent, it falls through to the shared paces below.
    if (Known* pair = knownFor(where.own(), account, at); pair && pair->bucket.rate.passes(at, kKnownPace)) {
        counted.pair = takeStep(pair->bucket, at, kKnownPace);
        counted.taken = counted.known = true;
        return Refused::None;
    }
    makeRoom(at);
    Place& place = placeFor(where.own(), at);
    // All paces are asked before any is charged, so a refusal costs no bucket a step.
    if (!place.own.rate.passes(at, kPlacePace)) return Refused::Place;
    const std::string* wideKey = wideOf(where);
    // This may insert into mPlaces while the reference to the first place is still in use, so the
    // container must keep references valid across insertion.
    Place* wide = wideKey ? &placeFor(*wideKey, at) : nullptr;
    if (wide && !wide->own.rate.passes(at, kWidePace)) return Refused::WidePlace;
    auto record = place.accounts.find(account);
    if (record != place.accounts.end() && !record->second.rate.passes(at, kAccountPace)) return Refused::Account;
    if (record == place.accounts.end()) {
        // Room from records already whole, then from the one nearest to it.
        if (place.accounts.size() >= kMostAccountsPerPlace)
            for (auto it = place.accounts.begin(); it != place.accounts.end();)
                it = it->second.rate.rested(at) ? place.accounts.erase(it) : std::next(it);
        if (place.accounts.size() >= kMostAccountsPerPlace)
            place.accounts.erase(std::min_element(
                place.accounts.begin(), place.accounts.end(),
                [](const auto& a, const auto& b) { return a.second.rate.whole() < b.second.rate.whole(); }));
        record = place.accounts.emplace(account, newBucket()).first;
    }
    counted.place = takeStep(place.own, at, kPlacePace);
    counted.accountAtPlace = takeStep(record->second, at, kAccountPace);
    // The place may be dropped only when both its own bucket and this account's are whole, hence
    // the later of the two times.
    keepWhole(where.own(), place, std::max(place.own.rate.whole(), record->second.rate.whole()));
    if (wide) {
        counted.wide = takeStep(wide->own, at, kWidePace);
        keepWhole(*wideKey, *wide, wide->own.rate.whole());
    }
    counted.taken = true;
    return Refused::None;
}

// The run is read after the take, so the step describes the bucket as this hash left it.
HashRate::Taken::Step HashRate::takeStep(Bucket& bucket, int64_t at, const BurstPace& pace) {
    bucket.rate.take(at, pace);
    return Taken::Step{bucket.record, bucket.rate.run()};
}

// The key alone cannot tell whether this is still the same bucket: the place may have been dropped
// and made anew since the take. The record number is compared so that a step goes back only where
// it was taken.
void HashRate::giveStepBack(Bucket& bucket, const Taken::Step& step, const BurstPace& pace) {
    if (bucket.record == step.record) bucket.rate.giveBack(pace, step.run);
}

// Places are looked up with find and not placeFor, so giving back never creates a record; whatever
// was dropped meanwhile is skipped. allWhole is not lowered, which at worst keeps a record
// somewhat longer.
void HashRate::giveBack(const Taken& taken) {
    if (!taken.taken) return;
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(taken.address);
    if (taken.known) {
        if (Known* pair = knownFor(where.own(), taken.account, at)) giveStepBack(pair->bucket, taken.pair, kKnownPace);
        return;
    }
    const auto place = mPlaces.find(where.own());
    if (place != mPlaces.end()) {
        giveStepBack(place->second.own, taken.place, kPlacePace);
        const auto record = place->second.accounts.find(taken.account);
        if (record != place->second.accounts.end()) giveStepBack(record->second, taken.accountAtPlace, kAccountPace);
    }
    const std::string* wideKey = wideOf(where);
    const auto wide = wideKey ? mPlaces.find(*wideKey) : mPlaces.end();
    if (wide != mPlaces.end()) giveStepBack(wide->second.own, taken.wide, kWidePace);
}

// Takes nothing and makes no place record; a place without one passes. The account's own pace is
// not asked, so take may still refuse with Refused::Account after a true here.
bool HashRate::mayHash(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    if (const Known* pair = knownFor(where.own(), account, at); pair && pair->bucket.rate.passes(at, kKnownPace))
        return true;
    const auto place = mPlaces.find(where.own());
    if (place != mPlaces.end() && !place->second.own.rate.passes(at, kPlacePace)) return false;
    const std::string* wideKey = wideOf(where);
    const auto wide = wideKey ? mPlaces.find(*wideKey) : mPlaces.end();
    return wide == mPlaces.end() || wide->second.own.rate.passes(at, kWidePace);
}

// A wrong password leaves the known pairs as they were. No lock is taken here, because keepKnown
// takes the non-recursive mLock itself.
void HashRate::tried(bool right, const std::string& account, const std::string& address) {
    if (right) keepKnown(account, address);
}

void HashRate::registered(const std::string& account, const std::string& address) { keepKnown(account, address); }

void HashRate::keepKnown(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    const auto found = mKnown.find({where.own(), account});
    // A pair already kept only gets a new time of use. Its bucket stays as it is, so a right
    // password does not refill it.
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
    // At a bound the new pair is simply not kept, and the account goes on under the paces of its
    // address.
    if (mKnown.size() >= kMostKnown || countAt(where.own()) >= kMostKnownPerPlace) return;
    if (where.hasWide() && countAt(where.wide()) >= kMostKnownPerWidePlace) return;
    const PairKey key{where.own(), account};
    Known& pair = mKnown[key];
    pair.bucket = newBucket();
    pair.used = at;
    // The wide key is stored with the pair so that forgetKnown can lower the same count without
    // the address.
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
    // Refused::Place ends here, and so would any other value passed in.
    default:
        return "its hash refused: from " + from + ", " + pace(kPlaceBurst, kPlaceEveryMs);
    }
}

// Addresses and wide places share mPlaces, so both are counted.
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

// Pairs past their time are still counted until a lookup or a new pair drops them.
std::size_t HashRate::knownKept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mKnown.size();
}

}  // namespace DevServer
