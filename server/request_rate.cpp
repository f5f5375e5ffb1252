// server/request_rate.cpp
#include "server/request_rate.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace DevServer {

RequestRate::RequestRate(std::size_t burst, int64_t refillMs, std::function<int64_t()> clock)
    : mBurst(burst), mRefillMs(refillMs > 0 ? refillMs : 1), mClock(std::move(clock)) {}

int64_t RequestRate::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double RequestRate::tokensAt(const Bucket& b, int64_t at) const {
    const double refilled = at > b.at ? static_cast<double>(at - b.at) / static_cast<double>(mRefillMs) : 0.0;
    return std::min(static_cast<double>(mBurst), b.tokens + refilled);
}

bool RequestRate::take(uint64_t player) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    // A full bucket says nothing a new one would not: those go when the
    // records grow, so they stay as many as the players asking lately.
    if (mBuckets.size() >= mPruneAt) {
        for (auto it = mBuckets.begin(); it != mBuckets.end();)
            it = tokensAt(it->second, at) >= static_cast<double>(mBurst) ? mBuckets.erase(it) : std::next(it);
        mPruneAt = std::max<std::size_t>(1024, 2 * mBuckets.size());
    }
    auto found = mBuckets.find(player);
    if (found == mBuckets.end()) found = mBuckets.emplace(player, Bucket{static_cast<double>(mBurst), at}).first;
    Bucket& b = found->second;
    b.tokens = tokensAt(b, at);
    b.at = at;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

bool RequestRate::mayTake(uint64_t player) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mBuckets.find(player);
    return found == mBuckets.end() || tokensAt(found->second, now()) >= 1.0;
}

std::size_t RequestRate::kept() {
    std::lock_guard<std::mutex> guard(mLock);
    return mBuckets.size();
}

}  // namespace DevServer
