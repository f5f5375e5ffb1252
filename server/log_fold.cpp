// server/log_fold.cpp
#include "server/log_fold.h"

#include <algorithm>
#include <chrono>

#include "server/peer_place.h"

namespace DevServer {

namespace {

// The second value of each pace is the time one line costs, in ms: at 10 lines a minute it would
// be 6000.
constexpr BurstPace kPlacePace{LogFold::kPlaceBurst, LogFold::kMinuteMs / LogFold::kPlaceLinesPerMinute};
constexpr BurstPace kWidePace{LogFold::kWidePlaceBurst, LogFold::kMinuteMs / LogFold::kWidePlaceLinesPerMinute};
constexpr BurstPace kAllPace{LogFold::kAllBurst, LogFold::kMinuteMs / LogFold::kAllLinesPerMinute};

// Seconds are rounded up and are at least 1, so 1500 ms reads "2 s" and 0 ms "1 s"; whole minutes
// are rounded down.
std::string spanText(int64_t ms) {
    if (ms < LogFold::kMinuteMs) return "in the last " + std::to_string(std::max<int64_t>(1, (ms + 999) / 1000)) + " s";
    const int64_t minutes = ms / LogFold::kMinuteMs;
    return minutes == 1 ? "in the last minute" : "in the last " + std::to_string(minutes) + " minutes";
}

const std::string& rateText() {
    static const std::string text = "(the log takes " + std::to_string(LogFold::kPlaceLinesPerMinute) +
                                    " a minute a place, " + std::to_string(LogFold::kWidePlaceLinesPerMinute) +
                                    " a wide place, " + std::to_string(LogFold::kAllLinesPerMinute) + " in all)";
    return text;
}

}  // namespace

// now() reads mClock, so mClock has to be declared before mMinuteStart in the class: members are
// initialised in the order of their declaration.
LogFold::LogFold(Writer write, std::function<int64_t()> clock)
    : mWrite(std::move(write)), mClock(std::move(clock)), mMinuteStart(now()) {}

int64_t LogFold::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Decides under the lock and writes after letting it go, so a slow writer does not hold up other
// threads' decisions. The writer can therefore be called from several threads at once. Text
// without a place is written at once and counts against no pace.
void LogFold::line(const std::string& place, const std::string& text) {
    if (place.empty()) {
        if (mWrite) mWrite(text);
        return;
    }
    std::vector<std::string> counts;
    bool passes = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        const int64_t at = now();
        // Closes the old minute before this line is judged, so a refusal now counts in the new
        // one. It must also come before the placeFor calls, because countsOf erases records and
        // would leave their pointers dangling.
        if (at - mMinuteStart >= kMinuteMs) countsOf(at, &counts);
        const PeerPlace where(place);
        const std::string& key = where.own();
        // The wide place's record first: making room for the place's then
        // never drops it.
        Place* wide = nullptr;
        if (where.hasWide()) {
            wide = placeFor(where.wide(), at);
            // With no room for a record, the wide places that have none share this one pace
            // between them; mUnkept does the same for single places.
            if (wide == nullptr) wide = &mUnkeptWide;
        }
        Place* from = placeFor(key, at);
        if (from == nullptr) from = &mUnkept;
        // All three paces are asked before any is charged, so a line that one of them refuses uses
        // up nothing of the other two.
        passes = from->pace.passes(at, kPlacePace) && (!wide || wide->pace.passes(at, kWidePace)) &&
                 mAll.passes(at, kAllPace);
        if (passes) {
            from->pace.take(at, kPlacePace);
            if (wide) wide->pace.take(at, kWidePace);
            // The loss is booked on the line's own place, even when the wide or overall pace
            // refused it. The increment runs for mUnkept too, but only a kept place's first loss
            // puts its key in mCounted, so each key is there once.
            mAll.take(at, kAllPace);
        } else if (from->leftOut++ == 0 && from != &mUnkept) {
            mCounted.push_back(key);
        }
    }
    write(counts);
    if (passes && mWrite) mWrite(text);
}

// Writes the counts of a finished minute even when no further line comes to trigger them.
void LogFold::tick() {
    std::vector<std::string> counts;
    {
        std::lock_guard<std::mutex> guard(mLock);
        const int64_t at = now();
        if (at - mMinuteStart >= kMinuteMs) countsOf(at, &counts);
    }
    write(counts);
}

// Does not wait for the minute to be over; the span in the text is then the shorter time since the
// last counts.
void LogFold::flush() {
    std::vector<std::string> counts;
    {
        std::lock_guard<std::mutex> guard(mLock);
        countsOf(now(), &counts);
    }
    write(counts);
}

std::size_t LogFold::placesKept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mPlaces.size();
}

// mRecent runs from the latest used key to the stalest, and each record holds its own position in
// it, so moving one to the front needs no search. Null means the records are full and the stalest
// cannot go yet. Needs mLock held.
LogFold::Place* LogFold::placeFor(const std::string& key, int64_t at) {
    const auto found = mPlaces.find(key);
    if (found != mPlaces.end()) {
        mRecent.splice(mRecent.begin(), mRecent, found->second.recent);
        return &found->second;
    }
    if (mPlaces.size() >= kMostPlaces) {
        // The place longest without a line goes, if it would pass in full again.
        const auto stalest = mPlaces.find(mRecent.back());
        // A record with lines left out has its key in mCounted, and countsOf looks that key up
        // with at(), which throws if the record is gone.
        if (!stalest->second.pace.rested(at) || stalest->second.leftOut != 0) return nullptr;
        mPlaces.erase(stalest);
        mRecent.pop_back();
    }
    mRecent.push_front(key);
    Place& made = mPlaces[key];
    made.recent = mRecent.begin();
    return &made;
}

// Needs mLock held. It only builds the texts; the callers write them once the lock is released.
void LogFold::countsOf(int64_t at, std::vector<std::string>* out) {
    const std::string span = spanText(at - mMinuteStart);
    mMinuteStart = at;
    // The places that lost the most are named; the others share a line.
    std::vector<std::pair<uint64_t, const std::string*>> counted;
    counted.reserve(mCounted.size());
    for (const std::string& key : mCounted) {
        Place& place = mPlaces.at(key);
        counted.emplace_back(place.leftOut, &key);
        place.leftOut = 0;
    }
    const std::size_t named = std::min(counted.size(), kNamedPlacesPerMinute);
    // Only the named places need sorting. Equal counts go by key, so the order does not depend on
    // which place lost a line first.
    std::partial_sort(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(named), counted.end(),
                      [](const auto& a, const auto& b) {
                          return a.first > b.first || (a.first == b.first && *a.second < *b.second);
                      });
    for (std::size_t i = 0; i < named; ++i)
        out->push_back("left out " + std::to_string(counted[i].first) + " lines from " + *counted[i].second + " " +
                       span + " " + rateText());
    // If two places were named and the counts were 9, 5, 3 and 1, the rest would be 4 lines from 2
    // more places, plus those of mUnkept.
    uint64_t rest = mUnkept.leftOut;
    for (std::size_t i = named; i < counted.size(); ++i) rest += counted[i].first;
    if (rest > 0) {
        std::string from;
        if (counted.size() > named) from = std::to_string(counted.size() - named) + " more places";
        if (mUnkept.leftOut > 0)
            from += (from.empty() ? "" : " and from ") + std::string("places past the ") + std::to_string(kMostPlaces) +
                    " the log tells apart";
        out->push_back("left out " + std::to_string(rest) + " lines from " + from + " " + span + " " + rateText());
    }
    mUnkept.leftOut = 0;
    // `counted` points at the strings in mCounted, so this waits until the texts are built.
    mCounted.clear();
    // Places whose lines would pass in full again are let go.
    for (auto it = mRecent.begin(); it != mRecent.end();) {
        const auto found = mPlaces.find(*it);
        // Being rested is enough here, unlike in placeFor: the counts were all set to 0 above and
        // mCounted is empty, so nothing refers to an erased record.
        if (found->second.pace.rested(at)) {
            mPlaces.erase(found);
            it = mRecent.erase(it);
        } else {
            ++it;
        }
    }
}

void LogFold::write(const std::vector<std::string>& lines) const {
    if (!mWrite) return;
    for (const std::string& text : lines) mWrite(text);
}

}  // namespace DevServer
