// tests/server/work_queue_test.cpp
#include "server/http/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A latch the first piece of work waits on, so that the rest queue behind it.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;

    void enterAndWait() {
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        changed.notify_all();
        changed.wait(hold, [&] { return open; });
    }
    void waitEntered() {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return entered; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
};

}  // namespace

// The world's thread takes its work in the order it came, and while it is
// busy more work costs no wake-up: it takes the next when it is done.
TEST(WorkQueue, TakesWorkInOrderWithoutAWakeUpEach) {
    DevServer::WorkQueue queue(1);
    queue.start();
    Gate gate;
    std::mutex lock;
    std::vector<int> order;
    ASSERT_TRUE(queue.submit([&](bool run) {
        if (run) gate.enterAndWait();
    }));
    gate.waitEntered();
    const std::size_t before = queue.wakeUps();
    constexpr int kMany = 200;
    for (int i = 0; i < kMany; ++i)
        ASSERT_TRUE(queue.submit([&, i](bool run) {
            std::lock_guard<std::mutex> hold(lock);
            if (run) order.push_back(i);
        }));
    EXPECT_EQ(queue.waiting(), static_cast<std::size_t>(kMany));
    EXPECT_EQ(queue.wakeUps(), before) << "work handed to a busy thread woke it";
    gate.release();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (queue.waiting() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    queue.stop();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kMany));
    for (int i = 0; i < kMany; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

// A stop runs nothing more: what is queued is told it will not run (the
// front answers those requests busy), and later work is not taken.
TEST(WorkQueue, AStopTellsWhatItWillNotRun) {
    DevServer::WorkQueue queue(2);
    queue.start();
    Gate gate;
    std::atomic<int> ran{0}, told{0};
    for (int i = 0; i < 2; ++i)
        queue.submit([&](bool run) {
            if (run) gate.enterAndWait();
        });
    gate.waitEntered();
    for (int i = 0; i < 5; ++i) queue.submit([&](bool run) { ++(run ? ran : told); });
    std::thread stopping([&] { queue.stop(); });
    gate.release();
    stopping.join();
    EXPECT_EQ(ran.load() + told.load(), 5);
    EXPECT_FALSE(queue.submit([&](bool) { ++ran; }));
}
