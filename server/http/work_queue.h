// server/http/work_queue.h
// Threads that take work fairly between the places it comes from: the
// world's one thread, which answers the requests that need the world one
// after another without a lock to hand over between them, and a small pool
// beside it for work that may take long (a password's hash, an account
// page) and must not hold the world's requests back. Work is taken in turn
// from each place that has some (an IPv4 address, an IPv6 /64: the key the
// caller gives), in the order it came within a place, so a place with one
// piece waits behind at most one piece of each other place, however many
// another has queued. A thread is woken only when it sleeps: while work
// keeps coming, a busy thread takes it without a wake-up each.
// Any thread submits; stop() runs what is queued no more (each is told so)
// and joins the threads. What it keeps is the queued work and one entry for
// each place that has some.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace DevServer {

class WorkQueue {
public:
    // Called with true on a queue thread, or with false (on the stopping
    // thread) when the queue stops before it ran.
    using Work = std::function<void(bool run)>;

    // `spin`: how long an idle thread looks for more work before it sleeps
    // (the world's thread, whose next request is often a few microseconds
    // away: a sleep and a wake-up cost more than that).
    explicit WorkQueue(std::size_t threads, std::chrono::microseconds spin = std::chrono::microseconds(0))
        : mThreadCount(threads == 0 ? 1 : threads), mSpin(spin) {}
    ~WorkQueue() { stop(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void start();
    void stop();
    // Work from `place`, taken after what `place` queued before it and in
    // its place's turn. False (and `work` not called) when the queue is not
    // running.
    bool submit(const std::string& place, Work work);

    // Work waiting to be taken (tests).
    std::size_t waiting();
    // Times a thread was woken to take work (tests and benchmarks).
    std::size_t wakeUps();

private:
    void serve();
    // The next piece in turn, under the lock; the queue is not empty.
    Work takeNext();

    const std::size_t mThreadCount;
    const std::chrono::microseconds mSpin;
    std::atomic<std::size_t> mQueued{0};  // mWaiting, read without the lock
    std::mutex mLock;
    std::condition_variable mWork;
    // Each place's work in the order it came, and the places that have
    // some in the order of their turns.
    std::unordered_map<std::string, std::deque<Work>> mByPlace;
    std::deque<std::string> mTurns;
    std::size_t mWaiting = 0;
    std::vector<std::thread> mThreads;
    std::size_t mSleeping = 0;
    std::size_t mWakeUps = 0;
    bool mRunning = false;
};

}  // namespace DevServer
