// server/http/work_queue.h
// Threads that take work fairly between the places it comes from: the
// world's one thread, which answers the requests that need the world one
// after another without a lock to hand over between them, and a small pool
// beside it for work that may take long (a password's hash, an account
// page) and must not hold the world's requests back.
//
// Fair means by what each place had of the threads lately: the next piece
// taken is the first one queued by the place that used the least thread
// time over the last minute or so (each piece's time counts, fading by half
// every kHalfLifeMs). A friend who logs in now and then has used next to
// nothing and goes before every stranger that keeps the threads busy,
// however many strangers there are; places that all keep them busy take
// turns by the time they use, so a place that queues a hundred pieces
// waits behind each other place's one, and a hash costs its place as much
// as the hundreds of quick requests that take as long. Within a place,
// work is taken in the order it came.
//
// A thread is woken only when it sleeps: while work keeps coming, a busy
// thread takes it without a wake-up each. Any thread submits; stop() runs
// what is queued no more (each is told so) and joins the threads. What it
// keeps is the queued work, and the use of at most kMostPlaces places:
// room is made from those that used the least.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "server/peer_place.h"

namespace DevServer {

class WorkQueue {
public:
    // Called with true on a queue thread, or with false (on the stopping
    // thread) when the queue stops before it ran.
    using Work = std::function<void(bool run)>;
    // Microseconds on a steady clock (tests give their own).
    using Clock = std::function<int64_t()>;

    static constexpr int64_t kHalfLifeMs = 20 * 1000;
    static constexpr std::size_t kMostPlaces = 20000;

    // `spin`: how long an idle thread looks for more work before it sleeps
    // (the world's thread, whose next request is often a few microseconds
    // away: a sleep and a wake-up cost more than that).
    explicit WorkQueue(std::size_t threads, std::chrono::microseconds spin = std::chrono::microseconds(0),
                       Clock clock = {});
    ~WorkQueue() { stop(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void start();
    void stop();
    // Work from `place`, taken after what `place` queued before it and in
    // its place's turn. False (and `work` not called) when the queue is not
    // running.
    bool submit(const PeerPlace& place, Work work);
    bool submit(const std::string& address, Work work) { return submit(PeerPlace(address), std::move(work)); }

    // Work waiting to be taken (tests).
    std::size_t waiting();
    // Times a thread was woken to take work (tests and benchmarks).
    std::size_t wakeUps();
    // Places whose use is kept (tests).
    std::size_t placesKept();

private:
    // A place's use is kept scaled up by how far its time is past mEpoch
    // (use * 2^((t - mEpoch) / half-life)), so that places compare without
    // fading each of them as time goes.
    struct Place {
        std::deque<Work> queued;
        double used = 0;
        uint64_t turn = 0;  // breaks ties: the place that waited longest first
    };
    using Key = std::tuple<double, uint64_t, std::string>;

    void serve();
    int64_t now() const;
    double scale(int64_t at);
    // The next piece in turn, whose it is, what its place was charged for
    // it ahead and at what scale; under the lock, the queue not empty.
    struct Taken {
        Work work;
        std::string place;  // kept here: the place may be forgotten for room while it runs
        double charged = 0;
        double scale = 1;
    };
    Taken takeNext();
    // Adds `amount` of scaled use to `place` and moves it in the orders.
    void charge(const std::string& place, double amount);
    void rebase(int64_t at);
    void makeRoom();

    const std::size_t mThreadCount;
    const std::chrono::microseconds mSpin;
    const Clock mClock;
    std::atomic<std::size_t> mQueued{0};  // mWaiting, read without the lock
    std::mutex mLock;
    std::condition_variable mWork;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<Key> mReady;  // places with work, least used first
    std::set<Key> mIdle;   // places without, least used first (room is made from them)
    int64_t mEpoch = 0;
    uint64_t mTurns = 0;
    double mTypical = 0;  // a piece's usual time (µs): charged when taken, set right when done
    std::size_t mWaiting = 0;
    std::vector<std::thread> mThreads;
    std::size_t mSleeping = 0;
    std::size_t mWakeUps = 0;
    bool mRunning = false;
};

}  // namespace DevServer
