// tests/server/work_queue_test.cpp
#include "server/http/work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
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

// A thread of work on a clock the test moves: each piece costs what it
// says, so that what each place used is known exactly.
struct Timed {
    std::atomic<int64_t> clock{1'000'000};
    std::mutex lock;
    std::vector<std::string> order;
    DevServer::WorkQueue queue{1, std::chrono::microseconds(0), [this] { return clock.load(); }};

    Timed() { queue.start(); }
    void submit(const std::string& place, const std::string& name, int64_t costUs) {
        ASSERT_TRUE(queue.submit(place, [this, name, costUs](bool run) {
            if (!run) return;
            clock += costUs;
            std::lock_guard<std::mutex> hold(lock);
            order.push_back(name);
        }));
    }
    // Queues `pieces` (place, count, cost each) behind a piece that holds
    // the thread, then lets them run; returns the order they ran in.
    std::vector<std::string> run(const std::vector<std::tuple<std::string, int, int64_t>>& pieces) {
        Gate gate;
        {
            std::lock_guard<std::mutex> hold(lock);
            order.clear();
        }
        EXPECT_TRUE(queue.submit("holder", [&](bool run) {
            if (run) gate.enterAndWait();
        }));
        gate.waitEntered();
        std::map<std::string, int> numbered;  // each place's pieces in the order it submitted them
        std::size_t count = 0;
        for (const auto& [place, n, cost] : pieces)
            for (int i = 0; i < n; ++i, ++count) submit(place, place + std::to_string(numbered[place]++), cost);
        EXPECT_EQ(queue.waiting(), count);
        gate.release();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (queue.waiting() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        // Every piece is taken: the stop lets those running finish.
        queue.stop();
        queue.start();
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(order.size(), count);
        return order;
    }
};

std::vector<std::string> firstOf(const std::vector<std::string>& order, std::size_t n) {
    return std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(std::min(n, order.size())));
}

// Places that keep the thread alike take turns, in the order it came
// within a place: a place with one piece waits behind at most one piece of
// each other place, however many another queued before it.
TEST(WorkQueue, TakesEachPlaceInTurn) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, int, int64_t>> queued;  // place, pieces, each one's µs, as submitted
        std::vector<std::string> order;                             // the first pieces taken: place and its piece
    } cases[] = {
        {"a stranger's hundred, then a friend's one",
         {{"stranger", 100, 1000}, {"friend", 1, 1000}},
         {"stranger0", "friend0", "stranger1", "stranger2"}},
        {"three places", {{"a", 3, 1000}, {"b", 1, 1000}, {"c", 2, 1000}}, {"a0", "b0", "c0", "a1", "c1", "a2"}},
        {"a place's later pieces behind its earlier ones",
         {{"a", 2, 1000}, {"b", 2, 1000}, {"a", 1, 1000}},
         {"a0", "b0", "a1", "b1", "a2"}},
        {"turns by the time used: a long piece against short ones",
         {{"long", 3, 10'000}, {"short", 12, 1000}},
         {"long0", "short0", "short1", "short2", "short3", "short4", "short5", "short6", "short7", "short8", "short9",
          "long1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed timed;
        EXPECT_EQ(firstOf(timed.run(c.queued), c.order.size()), c.order);
    }
}

// What a place used lately decides its turn: a friend who has used next to
// nothing goes before every stranger that kept the thread busy, however many
// they are and whatever they queued first; a stranger that stopped long ago
// counts as new again; a place that has used much waits behind the places
// that used less until it is their like.
TEST(WorkQueue, APlaceThatUsedLittleGoesBeforeThoseThatKeptTheThreadBusy) {
    {
        SCOPED_TRACE("a friend among strangers that used the thread");
        Timed timed;
        timed.run({{"s1", 5, 50'000}, {"s2", 5, 50'000}, {"s3", 5, 50'000}});
        const auto order = timed.run({{"s1", 2, 50'000}, {"s2", 2, 50'000}, {"s3", 2, 50'000}, {"friend", 1, 50'000}});
        EXPECT_EQ(firstOf(order, 1), std::vector<std::string>{"friend0"});
    }
    for (const int64_t minutes : {10, 120}) {
        SCOPED_TRACE("a use " + std::to_string(minutes) + " minutes past is forgotten");
        Timed timed;
        timed.run({{"old", 5, 50'000}});
        timed.clock += minutes * 60 * 1'000'000LL;
        timed.run({{"recent", 1, 1000}});
        EXPECT_EQ(firstOf(timed.run({{"recent", 1, 1000}, {"old", 1, 1000}}), 1), std::vector<std::string>{"old0"});
    }
}

// What the queue keeps of places that have no work is bounded: strangers
// from more places than it keeps leave it at its bound.
TEST(WorkQueue, KeepsTheUseOfABoundedNumberOfPlaces) {
    Timed timed;
    std::vector<std::tuple<std::string, int, int64_t>> pieces;
    for (std::size_t i = 0; i < DevServer::WorkQueue::kMostPlaces + 500; ++i)
        pieces.emplace_back("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                                std::to_string(i % 256),
                            1, 100);
    timed.run(pieces);
    EXPECT_LE(timed.queue.placesKept(), DevServer::WorkQueue::kMostPlaces);
    EXPECT_GT(timed.queue.placesKept(), DevServer::WorkQueue::kMostPlaces / 2) << "the use of places forgotten early";
}
