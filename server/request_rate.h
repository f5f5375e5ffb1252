// server/request_rate.h
// Bounds how often one player makes a kind of request: a burst of `burst`,
// then one each `refillMs` (a bucket of tokens). A request past it is
// refused at once, before it reads anything (BurstRate). What it keeps is
// one small record per player who asked within the last burst's refill,
// pruned as it grows.
// Any thread (its own lock); the clock counts milliseconds and is the
// caller's to give (tests), the steady clock otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "server/burst_rate.h"

namespace DevServer {

class RequestRate {
public:
    RequestRate(std::size_t burst, int64_t refillMs, std::function<int64_t()> clock = {});

    // Whether `player` may make one more request now; counted when it may.
    bool take(uint64_t player);
    // Whether it may, counting nothing (a refusal decided early).
    bool mayTake(uint64_t player);

    // Records kept, for tests.
    std::size_t kept();

private:
    int64_t now() const;

    BurstPace mPace;
    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<uint64_t, BurstRate> mBuckets;
    std::size_t mPruneAt = 1024;
};

}  // namespace DevServer
