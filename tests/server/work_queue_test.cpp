// tests/server/work_queue_test.cpp
#include "server/http/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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

// The world's thread takes one place's work in the order it came, and
// while it is busy more work costs no wake-up: it takes the next when it is
// done.
TEST(WorkQueue, TakesWorkInOrderWithoutAWakeUpEach) {
    DevServer::WorkQueue queue(1);
    queue.start();
    Gate gate;
    std::mutex lock;
    std::vector<int> order;
    ASSERT_TRUE(queue.submit("127.0.0.1", [&](bool run) {
        if (run) gate.enterAndWait();
    }));
    gate.waitEntered();
    const std::size_t before = queue.wakeUps();
    constexpr int kMany = 200;
    for (int i = 0; i < kMany; ++i)
        ASSERT_TRUE(queue.submit("127.0.0.1", [&, i](bool run) {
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
        queue.submit("10.0.0.1", [&](bool run) {
            if (run) gate.enterAndWait();
        });
    gate.waitEntered();
    for (int i = 0; i < 5; ++i) queue.submit("10.0.0." + std::to_string(i % 2), [&](bool run) { ++(run ? ran : told); });
    std::thread stopping([&] { queue.stop(); });
    gate.release();
    stopping.join();
    EXPECT_EQ(ran.load() + told.load(), 5);
    EXPECT_FALSE(queue.submit("10.0.0.1", [&](bool) { ++ran; }));
}

// Work is taken from the places that have some in turn, in the order it came
// within a place: a place with one piece waits behind at most one piece of
// each other place, however many another queued before it.
TEST(WorkQueue, TakesEachPlaceInTurn) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> queued;  // place, pieces, in the order submitted
        std::vector<std::string> order;                   // the first pieces taken: place and its piece
    } cases[] = {
        {"a stranger's hundred, then a friend's one",
         {{"stranger", 100}, {"friend", 1}},
         {"stranger0", "friend0", "stranger1", "stranger2"}},
        {"three places",
         {{"a", 3}, {"b", 1}, {"c", 2}},
         {"a0", "b0", "c0", "a1", "c1", "a2"}},
        {"a place's later pieces behind its earlier ones",
         {{"a", 2}, {"b", 2}, {"a", 1}},
         {"a0", "b0", "a1", "b1", "a2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevServer::WorkQueue queue(1);
        queue.start();
        Gate gate;
        std::mutex lock;
        std::vector<std::string> order;
        ASSERT_TRUE(queue.submit("holder", [&](bool run) {
            if (run) gate.enterAndWait();
        }));
        gate.waitEntered();
        std::size_t pieces = 0;
        std::map<std::string, int> numbered;  // each place's pieces in the order it submitted them
        for (const auto& [place, count] : c.queued) {
            for (int i = 0; i < count; ++i, ++pieces) {
                const std::string name = place + std::to_string(numbered[place]++);
                ASSERT_TRUE(queue.submit(place, [&, name](bool run) {
                    std::lock_guard<std::mutex> hold(lock);
                    if (run) order.push_back(name);
                }));
            }
        }
        EXPECT_EQ(queue.waiting(), pieces);
        gate.release();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (queue.waiting() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        queue.stop();
        ASSERT_EQ(order.size(), pieces);
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c.order.size())),
                  c.order);
    }
}
