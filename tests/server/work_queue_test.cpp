// tests/server/work_queue_test.cpp
#include "server/http/work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/wait.h"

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

// What a place used decides its turn: a friend who has used next to
// nothing goes before every stranger that kept the thread busy, however many
// they are and whatever they queued first. Use is forgotten once the others
// have used as much since, not by time alone: a place that used much waits
// behind one that used little however long ago that was.
TEST(WorkQueue, APlaceThatUsedLittleGoesBeforeThoseThatKeptTheThreadBusy) {
    {
        SCOPED_TRACE("a friend among strangers that used the thread");
        Timed timed;
        timed.run({{"s1", 5, 50'000}, {"s2", 5, 50'000}, {"s3", 5, 50'000}});
        const auto order = timed.run({{"s1", 2, 50'000}, {"s2", 2, 50'000}, {"s3", 2, 50'000}, {"friend", 1, 50'000}});
        EXPECT_EQ(firstOf(order, 1), std::vector<std::string>{"friend0"});
    }
    struct Case {
        const char* what;
        int64_t minutes;       // how long the clock moves on after "old" used the thread
        int recentPieces;      // what "recent" used since, in pieces of 50 ms ("old" used five)
        const char* first;
    } cases[] = {
        {"two hours pass, and another used less since", 120, 1, "recent0"},
        {"at once, another used more since", 0, 6, "old0"},
        {"ten minutes pass, and another used more since", 10, 6, "old0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed timed;
        timed.run({{"old", 5, 50'000}});
        timed.clock += c.minutes * 60 * 1'000'000LL;
        timed.run({{"recent", c.recentPieces, 50'000}});
        EXPECT_EQ(firstOf(timed.run({{"recent", 1, 1000}, {"old", 1, 1000}}), 1), std::vector<std::string>{c.first});
    }
}

std::string v6(unsigned site, unsigned net) {
    char text[48];
    std::snprintf(text, sizeof text, "2001:db8:%x:%x::1", site, net);
    return text;
}

std::string v4(unsigned network, unsigned host) {
    return "10." + std::to_string(network / 256) + "." + std::to_string(network % 256) + "." + std::to_string(host);
}

std::size_t positionOf(const std::vector<std::string>& order, const std::string& name) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

// Places nest, and a place that used nothing does not go before one that
// used a little long ago: a friend's piece waits behind at most one piece of
// each other place with work at its level, and as much more of each as the
// friend is ahead of them (here its own last piece). Strangers' fresh
// addresses in one prefix weigh as that one prefix, however many they are.
// First the friend and a regular took turns for a while, so that the
// others' use is well past nothing; then the clock moves on by 10 s.
TEST(WorkQueue, AFriendWaitsBehindAtMostOnePieceAndItsLeadOfEachOtherPlace) {
    constexpr int64_t kPiece = 1000;
    struct Case {
        const char* what;
        std::string friendAt, regular;
        int regularAfter;  // pieces the regular ran after the friend's last (two: the friend is ahead of no one)
        std::vector<std::tuple<std::string, int, int64_t>> strangers;
        std::size_t mostBefore;  // the bound: pieces that may run before the friend's
    };
    std::vector<Case> cases;
    {
        Case c{"2,000 fresh /64s of one /48, the friend in another", v6(1, 0), v6(2, 0), 0, {}, 2};
        for (unsigned i = 0; i < 2000; ++i) c.strangers.emplace_back(v6(3, i), 1, kPiece);
        cases.push_back(c);
    }
    {
        Case c{"200 fresh addresses of one /24, the friend in another", v4(1, 1), v4(2, 1), 0, {}, 2};
        for (unsigned i = 0; i < 200; ++i) c.strangers.emplace_back(v4(3, i), 1, kPiece);
        cases.push_back(c);
    }
    {
        // Both the regular and the strangers in the friend's /48, each in a
        // /56 of their own: the friend weighs as one /56 against theirs.
        Case c{"256 fresh /64s of one /56, the friend in another /56 of the same /48", v6(1, 0x000), v6(1, 0x100), 0,
               {}, 2};
        for (unsigned i = 0; i < 256; ++i) c.strangers.emplace_back(v6(1, 0x200 + i), 2, kPiece);
        cases.push_back(c);
    }
    {
        Case c{"50 busy /48s, the friend ahead of no one", v6(1, 0), v6(2, 0), 2, {}, 50};
        for (unsigned i = 0; i < 50; ++i) c.strangers.emplace_back(v6(100 + i, 0), 3, kPiece);
        cases.push_back(c);
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed timed;
        timed.run({{c.friendAt, 5, kPiece}, {c.regular, 5, kPiece}});
        if (c.regularAfter > 0) timed.run({{c.regular, c.regularAfter, kPiece}});
        timed.clock += 10'000'000;
        c.strangers.emplace_back(c.friendAt, 1, kPiece);
        const std::vector<std::string> order = timed.run(c.strangers);
        EXPECT_LE(positionOf(order, c.friendAt + "0"), c.mostBefore);
    }
}

// Two threads: a friend's piece runs on one while the other takes pieces
// past the moment, an hour and more after the queue began, where use kept
// on a fading scale would be rescaled (85 minutes and 20 seconds). The
// friend's piece is charged what it took, whatever happened while it ran:
// its next piece still waits behind no more than its lead of the
// strangers' pieces, not behind them all.
TEST(WorkQueue, APieceIsChargedItsOwnTimeHoweverLongTheQueueHasRun) {
    constexpr int64_t kPiece = 1000;
    std::atomic<int64_t> clock{1'000'000};
    DevServer::WorkQueue queue(2, std::chrono::microseconds(0), [&] { return clock.load(); });
    queue.start();
    std::mutex lock;
    std::vector<std::string> order;
    std::atomic<int> done{0};
    auto piece = [&](const std::string& name, Gate* gate = nullptr) {
        return [&, name, gate](bool run) {
            if (!run) return;
            clock += kPiece;
            {
                std::lock_guard<std::mutex> hold(lock);
                order.push_back(name);
            }
            if (gate) gate->enterAndWait();
            ++done;
        };
    };
    const std::string friendAt = v6(1, 0);
    ASSERT_TRUE(queue.submit(friendAt, piece("friend")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 1; }));
    clock = 1'000'000 + 5120 * 1'000'000LL - kPiece;
    Gate friendRuns, otherHeld, holder;
    ASSERT_TRUE(queue.submit(friendAt, piece("friend", &friendRuns)));
    friendRuns.waitEntered();
    ASSERT_TRUE(queue.submit(v6(2, 0), piece("stranger")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 2; }));
    ASSERT_TRUE(queue.submit("other", piece("other", &otherHeld)));
    otherHeld.waitEntered();
    // The friend's thread takes the holder only once the friend's piece is
    // charged, and then runs the rest alone.
    friendRuns.release();
    ASSERT_TRUE(queue.submit("holder", piece("holder", &holder)));
    holder.waitEntered();
    {
        std::lock_guard<std::mutex> hold(lock);
        order.clear();
    }
    for (unsigned i = 0; i < 500; ++i) ASSERT_TRUE(queue.submit(v6(3, i), piece("stranger")));
    ASSERT_TRUE(queue.submit(friendAt, piece("friend")));
    holder.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return queue.waiting() == 0; }));
    otherHeld.release();
    queue.stop();
    ASSERT_EQ(order.size(), 501u);
    // Its lead is its two pieces, against the strangers' /48 that used none.
    EXPECT_LE(positionOf(order, "friend"), 3u);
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

// One-off places at every level (a /64 in a /56 in a /48 each) past the
// bound many times over keep the queue within it, while a piece runs on
// the other thread throughout: its place is kept until its charge comes
// back, and is charged then.
TEST(WorkQueue, KeepsABoundedNumberOfPlacesOfEveryLevel) {
    std::atomic<int64_t> clock{1'000'000};
    DevServer::WorkQueue queue(2, std::chrono::microseconds(0), [&] { return clock.load(); });
    queue.start();
    Gate held;
    std::atomic<int> done{0};
    const std::string friendAt = v6(0xffff, 0);
    ASSERT_TRUE(queue.submit(friendAt, [&](bool run) {
        if (run) held.enterAndWait();
        ++done;
    }));
    held.waitEntered();
    constexpr unsigned kBatch = 1000;
    std::size_t most = 0;
    for (unsigned batch = 0; batch < 100; ++batch) {
        // Queued behind a piece that holds the other thread, so that it is
        // not woken for each.
        Gate gate;
        ASSERT_TRUE(queue.submit("holder", [&](bool run) {
            if (run) gate.enterAndWait();
        }));
        gate.waitEntered();
        for (unsigned i = 0; i < kBatch; ++i) {
            const unsigned n = batch * kBatch + i;
            ASSERT_TRUE(queue.submit(v6(n / 100, (n % 100) / 10 * 0x100 + n % 10), [&](bool) { ++clock; }));
        }
        gate.release();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return queue.waiting() == 0; }));
        most = std::max(most, queue.placesKept());
    }
    EXPECT_LE(most, DevServer::WorkQueue::kMostPlaces);
    clock += 1'000'000;
    held.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 1; }));
    // The held piece's second is the friend's: a fresh stranger goes first.
    // One thread is held, so that the other takes the two in turn.
    Gate gate, other;
    std::mutex lock;
    std::vector<std::string> order;
    ASSERT_TRUE(queue.submit("holder", [&](bool run) {
        if (run) gate.enterAndWait();
    }));
    ASSERT_TRUE(queue.submit("holder", [&](bool run) {
        if (run) other.enterAndWait();
    }));
    gate.waitEntered();
    other.waitEntered();
    for (const std::string& at : {friendAt, v6(0xfffe, 0)})
        ASSERT_TRUE(queue.submit(at, [&, at](bool run) {
            std::lock_guard<std::mutex> hold(lock);
            if (run) order.push_back(at);
        }));
    gate.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return queue.waiting() == 0; }));
    other.release();
    queue.stop();
    EXPECT_EQ(order, (std::vector<std::string>{v6(0xfffe, 0), friendAt}));
}
