// server/request_rate.cpp
#include "server/request_rate.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace DevServer {

RequestRate::RequestRate(std::size_t burst, int64_t refillMs, std::function<int64_t()> clock)
    : mPace{static_cast<int>(burst), refillMs > 0 ? refillMs : 1}, mClock(std::move(clock)) {}

int64_t RequestRate::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool RequestRate::take(uint64_t player) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    // A full bucket says nothing a new one would not: those go when the
    // records grow, so they stay as many as the players asking lately.
    if (mBuckets.size() >= mPruneAt) {
        for (auto it = mBuckets.begin(); it != mBuckets.end();)
            it = it->second.rested(at) ? mBuckets.erase(it) : std::next(it);
        mPruneAt = std::max<std::size_t>(1024, 2 * mBuckets.size());
    }
    BurstRate& bucket = mBuckets[player];
    if (!bucket.passes(at, mPace)) return false;
    bucket.take(at, mPace);
    return true;
}

bool RequestRate::mayTake(uint64_t player) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mBuckets.find(player);
    return found == mBuckets.end() || found->second.passes(now(), mPace);
}

std::size_t RequestRate::kept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mBuckets.size();
}

}  // namespace DevServer
