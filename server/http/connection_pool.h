// server/http/connection_pool.h
// The threads that serve the HTTP listener's connections. A kept connection
// holds its thread while it waits for its next request, so a world of many
// players needs many threads, but a world of one player should not start
// them all: the pool starts a thread only when a connection finds none
// idle, up to its limit, and then connections wait their turn. Idle threads
// stay for the next connection.
// enqueue from the listener's thread; shutdown once, from the thread that
// stops the server.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace DevServer {

class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(std::size_t maxThreads) : mMax(maxThreads > 0 ? maxThreads : 1) {}
    ~ConnectionPool() override;

    void enqueue(std::function<void()> job) override;
    // Lets the queued jobs finish, then ends every thread.
    void shutdown() override;

    std::size_t threads();

private:
    void work();

    const std::size_t mMax;
    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    std::vector<std::thread> mThreads;
    std::size_t mIdle = 0;
    bool mStopping = false;
};

}  // namespace DevServer
