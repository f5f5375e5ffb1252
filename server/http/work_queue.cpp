// server/http/work_queue.cpp
#include "server/http/work_queue.h"

#include <algorithm>
#include <cmath>

namespace DevServer {

namespace {

constexpr double kHalfLifeUs = WorkQueue::kHalfLifeMs * 1000.0;
// Past 2^256 the scaled uses start again from one (some 85 minutes).
constexpr double kMostDoublings = 256;
// A use faded below this is none: its place is forgotten when it has no work.
constexpr double kNoUse = 1e-3;

}  // namespace

WorkQueue::WorkQueue(std::size_t threads, std::chrono::microseconds spin, Clock clock)
    : mThreadCount(threads == 0 ? 1 : threads), mSpin(spin), mClock(std::move(clock)) {
    mEpoch = now();
}

int64_t WorkQueue::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WorkQueue::start() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mRunning) return;
    mRunning = true;
    for (std::size_t i = 0; i < mThreadCount; ++i) mThreads.emplace_back([this] { serve(); });
}

void WorkQueue::stop() {
    std::vector<Work> left;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return;
        mRunning = false;
        while (mWaiting > 0) left.push_back(takeNext().work);
        threads.swap(mThreads);
    }
    mWork.notify_all();
    for (std::thread& t : threads) t.join();
    for (Work& w : left) w(false);
}

bool WorkQueue::submit(const PeerPlace& from, Work work) {
    const std::string& place = from.own();
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return false;
        auto [found, made] = mPlaces.try_emplace(place);
        Place& p = found->second;
        if (p.queued.empty()) {
            // Its turn among the others with work, after those that waited longer.
            if (!made) mIdle.erase(Key{p.used, p.turn, place});
            p.turn = ++mTurns;
            mReady.insert(Key{p.used, p.turn, place});
        }
        p.queued.push_back(std::move(work));
        if (made) makeRoom();
        ++mWaiting;
        mQueued.store(mWaiting, std::memory_order_release);
        // A busy thread takes it when it is done with what it has.
        if (mSleeping > mWaiting - 1) {
            ++mWakeUps;
            wake = true;
        }
    }
    if (wake) mWork.notify_one();
    return true;
}

double WorkQueue::scale(int64_t at) {
    double doublings = static_cast<double>(at - mEpoch) / kHalfLifeUs;
    if (doublings > kMostDoublings) {
        rebase(at);
        doublings = 0;
    }
    return std::exp2(doublings);
}

void WorkQueue::rebase(int64_t at) {
    const double fade = std::exp2(-static_cast<double>(at - mEpoch) / kHalfLifeUs);
    mEpoch = at;
    mReady.clear();
    mIdle.clear();
    for (auto it = mPlaces.begin(); it != mPlaces.end();) {
        Place& p = it->second;
        p.used *= fade;
        if (p.queued.empty() && p.used < kNoUse) {
            it = mPlaces.erase(it);
            continue;
        }
        (p.queued.empty() ? mIdle : mReady).insert(Key{p.used, p.turn, it->first});
        ++it;
    }
}

WorkQueue::Taken WorkQueue::takeNext() {
    Taken taken;
    taken.scale = scale(now());
    taken.charged = mTypical;
    taken.place = std::get<2>(*mReady.begin());
    mReady.erase(mReady.begin());
    Place& p = mPlaces.find(taken.place)->second;
    taken.work = std::move(p.queued.front());
    p.queued.pop_front();
    // Charged now with a piece's usual time, so that another thread does
    // not take this place's next piece as if it had used nothing; set
    // right when the piece is done.
    p.used += taken.charged * taken.scale;
    p.turn = ++mTurns;
    (p.queued.empty() ? mIdle : mReady).insert(Key{p.used, p.turn, taken.place});
    --mWaiting;
    mQueued.store(mWaiting, std::memory_order_release);
    return taken;
}

void WorkQueue::charge(const std::string& place, double amount) {
    auto [found, made] = mPlaces.try_emplace(place);
    Place& p = found->second;
    std::set<Key>& in = p.queued.empty() ? mIdle : mReady;
    if (!made) in.erase(Key{p.used, p.turn, place});
    else p.turn = ++mTurns;
    p.used = std::max(0.0, p.used + amount);
    in.insert(Key{p.used, p.turn, place});
    makeRoom();
}

void WorkQueue::makeRoom() {
    while (mPlaces.size() > kMostPlaces && !mIdle.empty()) {
        mPlaces.erase(std::get<2>(*mIdle.begin()));
        mIdle.erase(mIdle.begin());
    }
}

void WorkQueue::serve() {
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        if (mWaiting > 0) {
            Taken taken = takeNext();
            hold.unlock();
            const int64_t began = now();
            taken.work(true);
            const double spent = static_cast<double>(std::max<int64_t>(now() - began, 1));
            hold.lock();
            mTypical += (spent - mTypical) / 8;
            charge(taken.place, (spent - taken.charged) * taken.scale);
            continue;
        }
        if (!mRunning) return;
        if (mSpin.count() > 0) {
            hold.unlock();
            const auto until = std::chrono::steady_clock::now() + mSpin;
            while (mQueued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
            }
            hold.lock();
            if (mWaiting > 0 || !mRunning) continue;
        }
        ++mSleeping;
        mWork.wait(hold);
        --mSleeping;
    }
}

std::size_t WorkQueue::waiting() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWaiting;
}

std::size_t WorkQueue::wakeUps() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWakeUps;
}

std::size_t WorkQueue::placesKept() {
    std::lock_guard<std::mutex> hold(mLock);
    return mPlaces.size();
}

}  // namespace DevServer
