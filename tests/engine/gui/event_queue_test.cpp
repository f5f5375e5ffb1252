// Posting, purging and emptying the event queue, and its safety when the
// window thread imports while another thread posts.
#include "engine/gui/event_queue.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/layout_params.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::GuiFixture;

namespace {

// Makes deletion observable: each destroyed event adds one to a counter owned by the test, so a
// leak shows as a count that is too low.
class CountingEvent : public G_Event {
public:
    CountingEvent(eEventType type, G_View* view, int* deaths) : G_Event(type, view), mDeaths(deaths) {}
    ~CountingEvent() override { ++*mDeaths; }

private:
    // Borrowed, so the counter must outlive the event; the tests declare it before the queue or
    // vector that holds the events.
    int* mDeaths;
};

}  // namespace

// The events alternate a, b, a, b, a, so purging a has to unlink from the front, the middle and
// the back while the two for b keep their order.
TEST(EventQueue, KeepsOrderAndOwnsEvents) {
    int deaths = 0;
    G_View a, b;
    {
        EventQueue q;
        // A null event is ignored rather than stored, so later walks over the queue never meet
        // one.
        q.append(nullptr);
        EXPECT_TRUE(q.empty());
        q.append(new CountingEvent(EVENT_MOUSE_CLICKED, &a, &deaths));
        q.append(new CountingEvent(EVENT_MOUSE_ENTERED, &b, &deaths));
        q.append(new CountingEvent(EVENT_MOUSE_EXITED, &a, &deaths));
        q.append(new CountingEvent(EVENT_VIEW_SHOWN, &b, &deaths));
        q.append(new CountingEvent(EVENT_VIEW_HIDDEN, &a, &deaths));
        // The purge deletes what it unlinks at once, which is why the count is already 3 on the
        // next line.
        EXPECT_EQ(q.removeByView(&a), 3);
        EXPECT_EQ(deaths, 3);
        auto left = q.snapshot();
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0].first, EVENT_MOUSE_ENTERED);
        EXPECT_EQ(left[1].first, EVENT_VIEW_SHOWN);

        // Ownership passes to the caller here, hence the explicit delete; that makes four deaths
        // and leaves one event for the destructor.
        G_Event* first = q.takeFirst();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->mEventType, EVENT_MOUSE_ENTERED);
        delete first;
        EXPECT_EQ(q.size(), 1u);
    }
    EXPECT_EQ(deaths, 5);  // the queue's destructor deleted the last one
}

using EventManagerQueue = GuiFixture;

TEST_F(EventManagerQueue, PostRefusesViewlessEventsOfViewTypes) {
    int deaths = 0;
    events->postEvent(nullptr);
    EXPECT_EQ(events->getQueueSize(), 0u);
    for (int type = 0; type <= 9; ++type) {
        TestSupport::CaptureStdout out;
        events->postEvent(new CountingEvent(static_cast<eEventType>(type), nullptr, &deaths));
        const std::string log = out.finish();
        // Relies on the numeric order of eEventType: 0 to 2 may be posted without a view, 3 to 9
        // may not. Inserting or reordering enumerators shifts this limit.
        const bool refused = type >= 3;
        EXPECT_EQ(events->getQueueSize(), refused ? 0u : 1u) << "type " << type;
        // A refused event is deleted by postEvent itself, since the caller has already given it
        // away; an accepted one is still alive in the queue.
        EXPECT_EQ(deaths, refused ? 1 : 0) << "type " << type;
        EXPECT_EQ(log.find("G_EventManager: ") == 0, refused) << log;
        // Must come before the reset, or a deletion made while emptying the queue would be counted
        // against the next type.
        events->release();
        deaths = 0;
    }
}

TEST_F(EventManagerQueue, SendingViewlessEventsDropsThemAndLeavesThemToTheCaller) {
    // sendEvent bypasses postEvent's check: dispatch must skip the null view,
    // queue nothing, press nothing, and not delete what the caller owns.
    int deaths = 0;
    const eEventType types[] = {EVENT_MOUSE_CLICKED, EVENT_MOUSE_ENTERED, EVENT_MOUSE_EXITED,
                                EVENT_KEY_UP,        EVENT_KEY_DOWN,      EVENT_VIEW_HIDDEN,
                                EVENT_VIEW_SHOWN};
    {
        // The vector keeps ownership during the sends. It sits in an inner scope so that its
        // destruction, one death for each of the seven types, can be checked afterwards.
        std::vector<std::unique_ptr<CountingEvent>> sent;
        TestSupport::CaptureStdout out;
        for (eEventType type : types) {
            sent.push_back(std::make_unique<CountingEvent>(type, nullptr, &deaths));
            events->sendEvent(sent.back().get());
            EXPECT_EQ(sent.back()->mSourceViewPtr, nullptr) << "type " << type;
        }
        EXPECT_EQ(out.finish(), "");
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(events->getQueueSize(), 0u);
        EXPECT_EQ(events->getCurrentViewDown(), nullptr);
    }
    EXPECT_EQ(deaths, 7);
}

TEST_F(EventManagerQueue, RemoveByViewAndReleaseKeepTrackedViews) {
    G_View* a = new G_View();
    G_View* b = new G_View();
    root->addView(a, new G_LayoutParams(10, 10, 0, 0));
    root->addView(b, new G_LayoutParams(10, 10, 20, 0));
    root->requestLayout(100, 100);
    // Imported y runs upwards: in a window 100 high, 95 lies 5 below the top and so falls inside
    // view a, which is 10 high.
    events->importMouseDown(5, 95);
    // The press is tracked only once the imported event is processed, and processing also empties
    // the queue for the counts below.
    events->processEvent();
    ASSERT_EQ(events->getCurrentViewDown(), a);

    for (int i = 0; i < 3; ++i) events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, a, 0, 0));
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_ENTERED, b, 0, 0));
    events->postEvent(new G_ViewEvent(EVENT_VIEW_SHOWN, b));
    events->removeEventByView(a);
    auto left = events->getQueuedEvents();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].first, EVENT_MOUSE_ENTERED);
    EXPECT_EQ(left[1].first, EVENT_VIEW_SHOWN);

    // Purging "no view" must not throw away raw input.
    events->importMouseMove(7, 90);
    events->removeEventByView(nullptr);
    // The two events for b plus the raw move, which is still queued although a null view was
    // purged.
    EXPECT_EQ(events->getQueueSize(), 3u);

    events->release();
    EXPECT_EQ(events->getQueueSize(), 0u);
    // Neither the purge of a's events nor release clears the pressed view; only queued events go.
    EXPECT_EQ(events->getCurrentViewDown(), a);
}

TEST_F(EventManagerQueue, DestructorLogsReleased) {
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_DOWN, nullptr, 1, 1));
    TestSupport::CaptureStdout out;
    delete events;
    // Cleared because events belongs to the fixture and would otherwise dangle after the delete.
    events = nullptr;
    EXPECT_EQ(out.finish(), "G_EventManager: released\n\n");
    EXPECT_EQ(G_EventManager::existingInstance(), nullptr);
}

// The window thread imports clicks and processes them while a protocol
// thread posts clicked events under the engine lock: nothing is lost.
TEST_F(EventManagerQueue, PostingThreadAndWindowThreadLoseNothing) {
    // A plain int is enough: listeners run inside processEvent, which only the window side calls
    // here, even for events posted by the other thread.
    struct Counter : G_MouseListener {
        explicit Counter(int* n) : n(n) {}
        void mouseClicked(const G_MouseEvent&) override { ++*n; }
        int* n;
    };
    int byWindow = 0, byProgram = 0;
    G_View* button = new G_View();
    button->addMouseListener(new Counter(&byWindow));
    G_View* remote = new G_View();
    remote->addMouseListener(new Counter(&byProgram));
    root->addView(button, new G_LayoutParams(50, 50, 0, 0));
    root->addView(remote, new G_LayoutParams(50, 50, 60, 0));
    // The button covers x 0 to 50 and remote 60 to 110, so the clicks at x 10 reach only the
    // button and each counter has a single source.
    root->requestLayout(200, 100);

    constexpr int kPosts = 2000;
    constexpr int kClicks = 500;
    G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance();
    // Holds the posting thread back until the window loop is about to start, so that the two
    // really overlap.
    std::atomic<bool> go{false};
    std::thread protocol([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kPosts; ++i) {
            // Taken anew for each post, so the window thread can get the lock between posts
            // instead of waiting for all 2000.
            EngineLockGuard hold(lock);
            events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, remote, 0, 0));
        }
    });
    go.store(true);
    for (int i = 0; i < kClicks; ++i) {
        // Imports come without the engine lock, as the window procedure calls them.
        events->importMouseDown(10, 90);
        events->importMouseUp(10, 90);
        EngineLockGuard hold(lock);
        events->processEvent();
    }
    // Posts made after the loop's last pass are still queued, so the thread must finish before the
    // final processEvent, or some could arrive too late to be counted.
    protocol.join();
    {
        EngineLockGuard hold(lock);
        events->processEvent();
    }
    // Each down and up pair yields one click, so 500 pairs give 500.
    EXPECT_EQ(byWindow, kClicks);
    EXPECT_EQ(byProgram, kPosts);
    EXPECT_EQ(events->getQueueSize(), 0u);
}
