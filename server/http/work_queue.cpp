// server/http/work_queue.cpp
#include "server/http/work_queue.h"

#include <algorithm>
#include <cmath>

namespace DevServer {

namespace {

// Room is made a quarter of the bound at a time, so that a flood of new
// places pays for one look over them all once in kMostPlaces / 4.
constexpr std::size_t kRoomAtOnce = WorkQueue::kMostPlaces / 4;
constexpr std::size_t kKeptQueue = 16;

}  // namespace

WorkQueue::WorkQueue(std::size_t threads, std::chrono::microseconds spin, Clock clock)
    : mThreadCount(threads == 0 ? 1 : threads), mSpin(spin), mClock(std::move(clock)) {}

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
        while (mRoot.waiting > 0) {
            Taken taken = takeNext();
            settle(taken, 0);
            left.push_back(std::move(taken.work));
        }
        threads.swap(mThreads);
    }
    mWork.notify_all();
    for (std::thread& t : threads) t.join();
    for (Work& w : left) w(false);
}

void WorkQueue::countIdle(const Node& n, bool wasIdle) {
    const bool idle = n.waiting == 0 && n.running == 0;
    if (idle && !wasIdle) ++mIdleNodes;
    if (!idle && wasIdle) --mIdleNodes;
}

bool WorkQueue::submit(const PeerPlace& from, Work work) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        if (!mRunning) return false;
        Node* n = &mRoot;
        bool made = false;
        for (const std::string& key : from.path()) {
            auto [found, fresh] = n->children.try_emplace(key);
            std::unique_ptr<Node>& child = found->second;
            if (fresh) {
                child = std::make_unique<Node>();
                child->parent = n;
                child->key = &found->first;
                ++mNodes;
                ++mIdleNodes;
                made = true;
            }
            n = child.get();
        }
        n->queued.push_back(std::move(work));
        // Each level that had no work takes its turn among its parent's
        // children with work, at its own tag or, if the others have used
        // more since, at theirs.
        for (; n != &mRoot; n = n->parent) {
            const bool wasIdle = n->running == 0 && n->waiting == 0;
            if (n->waiting++ == 0) {
                Node* up = n->parent;
                n->start = std::max(n->finish, up->virtualTime);
                n->turn = ++mTurns;
                n->inTurns = up->turns.insert(Turn{n->start, n->turn, n}).first;
            }
            countIdle(*n, wasIdle);
        }
        ++mRoot.waiting;
        mQueued.store(mRoot.waiting, std::memory_order_release);
        if (made) makeRoom();
        // A busy thread takes it when it is done with what it has.
        if (mSleeping > mRoot.waiting - 1) {
            ++mWakeUps;
            wake = true;
        }
    }
    if (wake) mWork.notify_one();
    return true;
}

WorkQueue::Taken WorkQueue::takeNext() {
    Node* n = &mRoot;
    while (n->next == n->queued.size()) n = n->turns.begin()->node;
    Taken taken;
    taken.place = n;
    taken.charged = std::max<int64_t>(1, std::llround(mTypical));
    taken.work = std::move(n->queued[n->next++]);
    if (n->next == n->queued.size()) {
        n->next = 0;
        n->queued.clear();
        // What a burst needed is not kept for a place that sends one piece at a time.
        if (n->queued.capacity() > kKeptQueue) n->queued.shrink_to_fit();
    }
    // Charged now with a piece's usual time at every level, so that another
    // thread does not take this place's next piece as if it had used
    // nothing; set right when the piece is done.
    for (; n != &mRoot; n = n->parent) {
        Node* up = n->parent;
        auto turn = up->turns.extract(n->inTurns);
        up->virtualTime = n->start;
        n->finish = n->start + taken.charged;
        ++n->running;
        if (--n->waiting > 0) {
            n->start = n->finish;
            n->turn = ++mTurns;
            turn.value() = Turn{n->start, n->turn, n};
            n->inTurns = up->turns.insert(std::move(turn)).position;
        }
    }
    --mRoot.waiting;
    mQueued.store(mRoot.waiting, std::memory_order_release);
    return taken;
}

void WorkQueue::settle(const Taken& taken, int64_t spent) {
    const int64_t amount = spent - taken.charged;
    for (Node* n = taken.place; n != &mRoot; n = n->parent) {
        n->finish += amount;
        --n->running;
        if (n->waiting > 0 && amount != 0) {
            // Its next piece starts where its use now ends, never before
            // the piece its parent last started.
            Node* up = n->parent;
            auto turn = up->turns.extract(n->inTurns);
            n->start = std::max(n->finish, up->virtualTime);
            turn.value().start = n->start;
            n->inTurns = up->turns.insert(std::move(turn)).position;
        }
        countIdle(*n, false);
    }
    makeRoom();
}

void WorkQueue::forget(Node* n) {
    --mNodes;
    --mIdleNodes;
    Node* up = n->parent;
    up->children.erase(up->children.find(*n->key));
}

void WorkQueue::makeRoom() {
    if (mNodes <= kMostPlaces) return;
    // Too few without work to bring the count down now: wait for more
    // rather than look over every place for each of them.
    if (mIdleNodes < mNodes - kMostPlaces && mIdleNodes < kRoomAtOnce) return;
    const std::size_t keep = kMostPlaces - kRoomAtOnce;
    // Those least ahead of their parent go first; a place goes once its
    // narrower places have gone.
    std::vector<std::pair<int64_t, Node*>> idle;
    std::vector<Node*> look;
    idle.reserve(mIdleNodes);
    for (bool forgotten = true; forgotten && mNodes > keep;) {
        idle.clear();
        look.assign(1, &mRoot);
        while (!look.empty()) {
            Node* n = look.back();
            look.pop_back();
            for (auto& [key, child] : n->children) {
                if (!child->children.empty()) look.push_back(child.get());
                else if (child->waiting == 0 && child->running == 0)
                    idle.emplace_back(child->finish - n->virtualTime, child.get());
            }
        }
        const std::size_t count = std::min(idle.size(), mNodes - keep);
        std::nth_element(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(count), idle.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < count; ++i) forget(idle[i].second);
        forgotten = count > 0;
    }
}

void WorkQueue::serve() {
    std::unique_lock<std::mutex> hold(mLock);
    for (;;) {
        if (mRoot.waiting > 0) {
            Taken taken = takeNext();
            hold.unlock();
            const int64_t began = now();
            taken.work(true);
            const int64_t spent = std::max<int64_t>(now() - began, 1);
            hold.lock();
            mTypical += (static_cast<double>(spent) - mTypical) / 8;
            settle(taken, spent);
            continue;
        }
        if (!mRunning) return;
        if (mSpin.count() > 0) {
            hold.unlock();
            const auto until = std::chrono::steady_clock::now() + mSpin;
            while (mQueued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
            }
            hold.lock();
            if (mRoot.waiting > 0 || !mRunning) continue;
        }
        ++mSleeping;
        mWork.wait(hold);
        --mSleeping;
    }
}

std::size_t WorkQueue::waiting() {
    std::lock_guard<std::mutex> hold(mLock);
    return mRoot.waiting;
}

std::size_t WorkQueue::wakeUps() {
    std::lock_guard<std::mutex> hold(mLock);
    return mWakeUps;
}

std::size_t WorkQueue::placesKept() {
    std::lock_guard<std::mutex> hold(mLock);
    return mNodes;
}

}  // namespace DevServer
