// server/password_throttle.cpp
#include "server/password_throttle.h"

#include "server/peer_place.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace DevServer {

PasswordThrottle::PasswordThrottle(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t PasswordThrottle::now() const {
    // An empty std::function tests false, which is how a throttle built without a clock gets the
    // steady one.
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True for the wrong password that starts the waits.
bool PasswordThrottle::Tries::wrong(int64_t at, std::size_t most) {
    // A window without a wrong password clears waits and until as well, so the doubling starts
    // over at the first wait.
    if (forgotten(at)) *this = Tries();
    // Old times leave from the front, and room is made for the new one, so wrongAt never holds
    // more than `most` entries: with 5 held and most 5, the oldest goes.
    while (!wrongAt.empty() && (at - wrongAt.front() >= kWindowMs || wrongAt.size() >= most))
        wrongAt.erase(wrongAt.begin());
    wrongAt.push_back(at);
    // Once waits have started, each further wrong password sets a new one, even if fewer than
    // `most` are left within the window.
    if (waits == 0 && wrongAt.size() < most) return false;
    // With waits at 0, 1, 2, 3 this gives 30, 60, 120, 240 s; the next would be 480 s and is cut
    // to 300. Capping the shift at 10 keeps it in range however large waits grows.
    until = at + std::min(kFirstWaitMs << std::min(waits, 10), kLongestWaitMs);
    return ++waits == 1;
}

std::vector<std::pair<std::string, bool>> PasswordThrottle::levelsHolding(const PeerPlace& where, bool known) {
    std::vector<std::pair<std::string, bool>> levels;
    // A known pair gets its own place alone, so the callers need no check of their own to skip the
    // wide level.
    if (!known && where.hasWide()) levels.emplace_back(where.wide(), true);
    levels.emplace_back(where.own(), false);
    return levels;
}

int64_t PasswordThrottle::waitLeft(const std::string& account, const std::string& address, bool known) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    // The longest wait of all the counts that apply wins; a level without a record adds nothing,
    // and none is made by asking.
    int64_t left = 0;
    for (const auto& [key, wide] : levelsHolding(PeerPlace(address), known)) {
        const auto found = mPlaces.find(key);
        if (found == mPlaces.end()) continue;
        const Place& place = found->second;
        if (!known) left = std::max(left, place.all.waitLeft(at));
        const auto record = place.accounts.find(account);
        // With an empty name only the waits over all accounts can apply.
        if (!account.empty() && record != place.accounts.end()) left = std::max(left, record->second.waitLeft(at));
    }
    return left;
}

int PasswordThrottle::Tries::roomLeft(int figure, int64_t at) const {
    if (waits > 0) return 1;
    // Times are counted against the clock here because wrong() drops old ones only when the next
    // wrong password comes.
    const auto within = std::count_if(wrongAt.begin(), wrongAt.end(), [&](int64_t t) { return at - t < kWindowMs; });
    return figure - static_cast<int>(within);
}

// The counts a try is in flight in: its account's at each level that holds
// it, and, but for a known pair, each level's over all accounts (keyed by
// no account's name).
std::vector<std::pair<std::string, std::string>> PasswordThrottle::inFlightKeys(const std::string& account,
                                                                                   const PeerPlace& where, bool known) {
    std::vector<std::pair<std::string, std::string>> keys;
    // An unknown pair at an address with a wide place gets four keys: the account and "" at the
    // wide place, then both at its own. A known pair gets one.
    for (const auto& [key, wide] : levelsHolding(where, known)) {
        keys.emplace_back(key, account);
        if (!known) keys.emplace_back(key, std::string());
    }
    return keys;
}

bool PasswordThrottle::startTry(const std::string& account, const std::string& address, bool known) {
    // endTry skips an empty name in the same way, so neither side touches mInFlight for it.
    if (account.empty()) return true;
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    const PeerPlace where(address);
    // Every count is checked before any is raised, so a refusal leaves nothing to undo.
    for (const auto& [level, name] : inFlightKeys(account, where, known)) {
        const bool wide = level != where.own();
        const int figure = name.empty() ? (wide ? kWrongTriesPerWidePlace : kWrongTriesPerPlace)
                                        : (wide ? kWideWrongTries : kWrongTries);
        int room = figure;
        const auto found = mPlaces.find(level);
        // A place whose last wrong password is a window old gives its full figure, as placeFor
        // would count it afresh.
        if (found != mPlaces.end() && at - found->second.last < kWindowMs) {
            const Place& place = found->second;
            const auto record = name.empty() ? place.accounts.end() : place.accounts.find(name);
            if (name.empty()) room = place.all.roomLeft(figure, at);
            else if (record != place.accounts.end() && !record->second.forgotten(at))
                room = record->second.roomLeft(figure, at);
        }
        const auto inFlight = mInFlight.find({level, name});
        // With 3 wrong passwords for an account at its own place the room is 5 - 3 = 2: two tries
        // may be in flight there and a third is refused. Once waits began the room is 1.
        if ((inFlight == mInFlight.end() ? 0 : inFlight->second) >= room) return false;
    }
    for (const auto& key : inFlightKeys(account, where, known)) ++mInFlight[key];
    return true;
}

void PasswordThrottle::endTryLocked(const std::string& account, const PeerPlace& where, bool known) {
    // The keys are worked out again, not stored, so `known` must be what startTry was given;
    // another value would lower other counts and leave some raised.
    for (const auto& key : inFlightKeys(account, where, known)) {
        const auto inFlight = mInFlight.find(key);
        // A count that reaches zero is erased, which keeps the map to tries at work.
        if (inFlight != mInFlight.end() && --inFlight->second <= 0) mInFlight.erase(inFlight);
    }
}

unsigned PasswordThrottle::endTry(const std::string& account, const std::string& address, bool known,
                                  Outcome outcome) {
    if (account.empty()) return kNoneStarted;
    std::lock_guard<std::mutex> guard(mLock);
    const PeerPlace where(address);
    // The keys are released before the outcome is counted, but both happen under the guard above,
    // so no other thread sees the state between.
    endTryLocked(account, where, known);
    if (outcome == Outcome::Right) rightLocked(account, where);
    return outcome == Outcome::Wrong ? wrongLocked(account, where) : kNoneStarted;
}

int PasswordThrottle::triesInFlight() {
    std::lock_guard<std::mutex> guard(mLock);
    // Adds up counts, not requests: one try of an unknown pair at an address with a wide place
    // adds 4.
    int n = 0;
    for (const auto& [key, count] : mInFlight) n += count;
    return n;
}

void PasswordThrottle::forget(std::string key) {
    const auto found = mPlaces.find(key);
    if (found == mPlaces.end()) return;
    // Both sets are keyed by the time in `last`, so they must be cleared while the record still
    // exists. Erasing from mCounting does nothing for a place that has waited.
    mByLast.erase({found->second.last, key});
    mCounting.erase({found->second.last, key});
    mPlaces.erase(found);
}

// The address's place, made when missing; nullptr when every place kept
// holds waits that run or may grow.
PasswordThrottle::Place* PasswordThrottle::placeFor(const std::string& key, int64_t at) {
    const auto found = mPlaces.find(key);
    if (found != mPlaces.end() && at - found->second.last < kWindowMs) return &found->second;
    // Dropping the whole record also clears its accounts and its waited mark.
    if (found != mPlaces.end()) forget(key);  // counted afresh
    // A forgotten place or two go at each new one, so that the records
    // shrink with the guessing; then, when full, the stalest that never
    // waited.
    for (int i = 0; i < 2 && !mByLast.empty() && at - mByLast.begin()->first >= kWindowMs; ++i)
        forget(mByLast.begin()->second);
    // mCounting holds just the places that never waited, oldest first, so its first entry is the
    // one to give up; a place with started waits can't be chosen here.
    if (mPlaces.size() >= kMostAddresses && !mCounting.empty()) forget(mCounting.begin()->second);
    if (mPlaces.size() >= kMostAddresses) return nullptr;
    Place& place = mPlaces[key];
    // `last` and the entries in both sets must carry the same time, or forget and wrongAt would
    // not find them again.
    place.last = at;
    mByLast.emplace(at, key);
    mCounting.emplace(at, key);
    return &place;
}

// The account's record at `place`, made when missing; nullptr when the
// place holds kMostAccountsPerPlace records whose waits started.
PasswordThrottle::Tries* PasswordThrottle::accountFor(Place& place, const std::string& account, int64_t at) {
    const auto found = place.accounts.find(account);
    // A forgotten record may be returned as it is, since Tries::wrong resets it before counting.
    if (found != place.accounts.end()) return &found->second;
    // Forgotten records are swept only when the place is full, a walk over at most
    // kMostAccountsPerPlace entries.
    if (place.accounts.size() >= kMostAccountsPerPlace) {
        for (auto it = place.accounts.begin(); it != place.accounts.end();)
            it = it->second.forgotten(at) ? place.accounts.erase(it) : std::next(it);
    }
    // Still full after the sweep means no record here is forgotten, so each has at least one time
    // and wrongAt.back() is valid.
    if (place.accounts.size() >= kMostAccountsPerPlace) {
        auto stalest = place.accounts.end();
        for (auto it = place.accounts.begin(); it != place.accounts.end(); ++it)
            if (it->second.waits == 0 &&
                (stalest == place.accounts.end() || it->second.wrongAt.back() < stalest->second.wrongAt.back()))
                stalest = it;
        if (stalest == place.accounts.end()) return nullptr;
        place.accounts.erase(stalest);
    }
    // The new record is empty, and an empty one counts as forgotten; the caller adds its first
    // wrong password at once.
    return &place.accounts[account];
}

unsigned PasswordThrottle::wrongAt(const std::string& key, bool wide, const std::string& account, int64_t at) {
    Place* place = placeFor(key, at);
    // With no room for the place, this level goes uncounted and the account's count at it is
    // skipped too.
    if (!place) return kNoneStarted;
    unsigned started = kNoneStarted;
    if (place->all.wrong(at, wide ? kWrongTriesPerWidePlace : kWrongTriesPerPlace))
        started |= wide ? kWideAddressStarted : kAddressStarted;
    // When accountFor finds no room, the wrong password has still been counted over all accounts
    // above.
    if (!account.empty())
        if (Tries* tries = accountFor(*place, account, at); tries && tries->wrong(at, wide ? kWideWrongTries : kWrongTries))
            started |= wide ? kWideAccountStarted : kAccountStarted;
    // Taken before waited can change, because it tells whether the key is in mCounting now.
    const bool counting = !place->waited;
    // Once set, waited stays until the place is forgotten, even if a right password erases the
    // account whose waits set it.
    place->waited = place->waited || place->all.waits > 0 || (started & (kAccountStarted | kWideAccountStarted));
    // The old entries go before `last` moves, as they can be found only by the old time; the new
    // ones follow with the new time. A place whose waits have just started isn't put back into
    // mCounting.
    mByLast.erase({place->last, key});
    if (counting) mCounting.erase({place->last, key});
    place->last = at;
    mByLast.emplace(at, key);
    if (!place->waited) mCounting.emplace(at, key);
    return started;
}

// Each level is counted whole before the next is looked up: making room
// for one may drop the other's record, never one in use.
unsigned PasswordThrottle::wrongLocked(const std::string& account, const PeerPlace& where) {
    // Read once, so both levels store the same time for one wrong password.
    const int64_t at = now();
    unsigned started = wrongAt(where.own(), false, account, at);
    if (where.hasWide()) started |= wrongAt(where.wide(), true, account, at);
    return started;
}

unsigned PasswordThrottle::wrong(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    return wrongLocked(account, PeerPlace(address));
}

void PasswordThrottle::rightLocked(const std::string& account, const PeerPlace& where) {
    for (const std::string& key : where.path()) {
        const auto found = mPlaces.find(key);
        // Only the account's record goes; the place's `all`, `waited` and `last` stay, and so does
        // its position in both sets.
        if (found != mPlaces.end()) found->second.accounts.erase(account);
    }
}

void PasswordThrottle::right(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    rightLocked(account, PeerPlace(address));
}

std::string PasswordThrottle::tried(std::optional<bool> right, const std::string& account, bool accountExists,
                                    const std::string& address) {
    // No lock is taken in this method: right() and wrong() take mLock themselves, and std::mutex
    // can't be locked twice by one thread.
    if (!right) return std::string();
    if (*right) {
        this->right(account, address);
        return std::string();
    }
    // An unknown name is passed on as empty, so no account bit can come back and startedText won't
    // put the name in the log line.
    return startedText(wrong(accountExists ? account : std::string(), address), account, address);
}

std::string PasswordThrottle::startedText(unsigned started, const std::string& account, const std::string& address) {
    // One wrong password can start several waits: started = 5 is kAccountStarted with
    // kWideAccountStarted and gives two texts, each led by "; ".
    std::string said;
    if (started & kAccountStarted) said += "; " + startText(account, address);
    if (started & kAddressStarted) said += "; " + addressStartText(address);
    if (started & kWideAccountStarted) said += "; " + wideStartText(account, address);
    if (started & kWideAddressStarted) said += "; " + wideAddressStartText(address);
    return said;
}

std::size_t PasswordThrottle::addressesKept() {
    std::lock_guard<std::mutex> guard(mLock);
    // Wide places count as well, and so do forgotten places not yet dropped by placeFor.
    return mPlaces.size();
}

std::size_t PasswordThrottle::accountRecordsKept() {
    std::lock_guard<std::mutex> guard(mLock);
    std::size_t n = 0;
    for (const auto& [key, place] : mPlaces) n += place.accounts.size();
    return n;
}

namespace {

std::string waitsText() {
    // Gives "30 s growing to 5 minutes" from 30,000 and 300,000 ms. Both divisions drop the
    // remainder, so the figures should stay whole seconds and whole minutes.
    return "tries from there wait, " + std::to_string(PasswordThrottle::kFirstWaitMs / 1000) + " s growing to " +
           std::to_string(PasswordThrottle::kLongestWaitMs / 60000) + " minutes";
}

}  // namespace

std::string PasswordThrottle::startText(const std::string& account, const std::string& address) {
    return std::to_string(kWrongTries) + " wrong passwords for " + account + " from " + PeerPlace::shownOf(address) +
           " within " + std::to_string(kWindowMs / 60000) + " minutes: its " + waitsText();
}

std::string PasswordThrottle::addressStartText(const std::string& address) {
    return std::to_string(kWrongTriesPerPlace) + " wrong passwords from " + PeerPlace::shownOf(address) + " within " +
           std::to_string(kWindowMs / 60000) + " minutes, over all accounts: every account's " + waitsText();
}


std::string PasswordThrottle::wideStartText(const std::string& account, const std::string& address) {
    // Names the wide place and the place the last wrong password came from, since the ones before
    // it may have come from other places inside it.
    return std::to_string(kWideWrongTries) + " wrong passwords for " + account + " from " +
           PeerPlace::wideOf(address) + " around " + PeerPlace::shownOf(address) + " within " +
           std::to_string(kWindowMs / 60000) + " minutes: its " + waitsText();
}

std::string PasswordThrottle::wideAddressStartText(const std::string& address) {
    return std::to_string(kWrongTriesPerWidePlace) + " wrong passwords from " + PeerPlace::wideOf(address) +
           " around " + PeerPlace::shownOf(address) + " within " + std::to_string(kWindowMs / 60000) +
           " minutes, over all accounts: every account's " + waitsText();
}

}  // namespace DevServer
