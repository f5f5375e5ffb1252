// server/burst_rate.h
// A burst-and-rate bound: a burst of `burst`, then one each `everyMs`. It
// is kept as one time, at which the bucket is whole again: a step may be
// taken while that lies at most burst - 1 steps ahead of now, and each
// step puts it one step further. Every limiter of the server (requests,
// password hashes, log lines) counts with it. A step given back comes back
// only within the run it was taken in (the steps since the bucket last
// started from whole): a bucket that has rested whole since holds nothing
// that step paid for.
// A value: its owner's lock guards it.
#pragma once

#include <cstdint>

namespace DevServer {

// How much a bound lets through: a burst, then one each `everyMs`.
struct BurstPace {
    int burst;
    int64_t everyMs;
};

class BurstRate {
public:
    // Whether one more step may be taken at `now`.
    bool passes(int64_t now, const BurstPace& pace) const {
        return mWhole - now <= static_cast<int64_t>(pace.burst - 1) * pace.everyMs;
    }
    // Takes one step at `now`, whether or not it passes.
    void take(int64_t now, const BurstPace& pace) {
        if (mWhole <= now) {
            mWhole = now;
            ++mRuns;
        }
        mWhole += pace.everyMs;
    }
    // The run a step taken now belongs to: the times it started from whole.
    uint64_t run() const { return mRuns; }
    // Gives back a step of run `run` that turned out not to be spent (a
    // hash never made): as if it had not been taken, or whole already.
    // Nothing once a later run has begun.
    void giveBack(const BurstPace& pace, uint64_t run) {
        if (run == mRuns) mWhole -= pace.everyMs;
    }
    // Whether the bucket is whole: it then says nothing a new one would not.
    bool rested(int64_t now) const { return mWhole <= now; }
    // When it is whole again.
    int64_t whole() const { return mWhole; }

private:
    int64_t mWhole = 0;
    uint64_t mRuns = 0;
};

}  // namespace DevServer
