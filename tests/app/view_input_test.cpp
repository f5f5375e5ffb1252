/*
 * Feeds made-up window events to routeViewInput and checks both places they reach: the touch state
 * in G_BaseUserInput, which takes y as the event gives it, and the GUI event queue. The tests run
 * processEvent to deliver queued events to the views' listeners, which write to the journal. The
 * fixture lays its views out at a height of 480, the same height the tests pass for turning y
 * over.
 */
#include "app/view_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/user_input.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view.h"
#include "engine/gui/view_group.h"
#include "platform/window/game_window.h"
#include "tests/support/view_fixtures.h"

namespace {

using Platform::WindowEvent;
using Platform::WindowEventType;
using TestSupport::Journal;

WindowEvent viewEvent(WindowEventType type, int x, int y, int key = 0) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.key = key;
    return e;
}

// A 480-pixel-high view with a 50 x 50 view (id 7) in its top-left corner.
class ViewInputTest : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        corner = new Korrin::G_View();
        corner->setId(7);
        corner->addMouseListener(new TestSupport::RecordingListener("corner", &journal));
        root->addView(corner, new Korrin::G_LayoutParams(50, 50, 0, 0));
        root->requestLayout(800, 480);
    }
    Journal journal;
    Korrin::G_View* corner = nullptr;
    Korrin::G_BaseUserInput input;
};

// One click has to land in the corner view and also leave its raw y in the touch points. At y 49
// it is inside the 50-pixel view, at 51 past it; y 50, the edge itself, is not pinned down.
TEST_F(ViewInputTest, WidgetsGetYFromTheBottomAndTheFarmFromTheTop) {
    const struct {
        int y;
        bool hitsCorner;
    } cases[] = {{0, true}, {5, true}, {49, true}, {51, false}, {470, false}};
    for (const auto& c : cases) {
        journal.clear();
        EXPECT_TRUE(routeViewInput(viewEvent(WindowEventType::ViewPress, 10, c.y), 480, input, *events));
        EXPECT_TRUE(routeViewInput(viewEvent(WindowEventType::ViewRelease, 10, c.y), 480, input, *events));
        events->processEvent();
        // The empty check comes first because front() may not be called on an empty journal; rfind
        // at position 0 makes this a prefix match.
        EXPECT_EQ(!journal.empty() && journal.front().rfind("corner down", 0) == 0, c.hitsCorner) << c.y;
        EXPECT_EQ(input.mTouchDownPoint.x, 10.0f);
        EXPECT_EQ(input.mTouchDownPoint.y, static_cast<float>(c.y));
        EXPECT_EQ(input.mTouchUpPoint.y, static_cast<float>(c.y));
        EXPECT_TRUE(input.isTouchUp(0));
        // Clears the touch-up, so that the next case can't pass isTouchUp on this one's release.
        input.resetUserInput();
    }
}

TEST_F(ViewInputTest, MovesDragTheTouchAndOtherEventsAreNotTheViews) {
    routeViewInput(viewEvent(WindowEventType::ViewPress, 100, 100), 480, input, *events);
    EXPECT_TRUE(routeViewInput(viewEvent(WindowEventType::ViewMove, 130, 90), 480, input, *events));
    EXPECT_TRUE(input.isDraging());
    EXPECT_EQ(input.mDragPoint.x, 130.0f);
    EXPECT_EQ(input.mDragPoint.y, 90.0f);
    // These events carry the point (1, 1), so a drag point still at x 130 shows that none of them
    // moved it.
    for (WindowEventType other : {WindowEventType::CaptionPress, WindowEventType::CaptionMove, WindowEventType::Resize,
                                  WindowEventType::Paint, WindowEventType::CloseRequest}) {
        EXPECT_FALSE(routeViewInput(viewEvent(other, 1, 1), 480, input, *events));
    }
    EXPECT_EQ(input.mDragPoint.x, 130.0f);
}

// Key 1 drops the fractions and steps left by 2: 100.7 becomes 100, then 98. Each key 3 steps
// right by 2, giving 100 and 102, and the last two keys leave x there.
TEST_F(ViewInputTest, KeysOneAndThreeNudgeTheTouchAndAreStillKeys) {
    events->setActiveView(corner);  // key events go to the active view
    input.importTouchDown(100, 60, 0);
    input.setDragPoint(100.7f, 60.9f);
    const struct {
        int key;
        float x;
    } cases[] = {{0x31, 98.0f}, {0x33, 100.0f}, {0x33, 102.0f}, {'A', 102.0f}, {0x0D, 102.0f}};
    for (const auto& c : cases) {
        EXPECT_TRUE(routeViewInput(viewEvent(WindowEventType::KeyDown, 0, 0, c.key), 480, input, *events));
        EXPECT_EQ(input.mDragPoint.x, c.x) << c.key;
        EXPECT_EQ(input.mDragPoint.y, 60.0f) << c.key;  // the truncated y
    }
    // processEvent is not called in this test, so all five key events are still queued, the
    // nudging ones included.
    const auto queued = events->getQueuedEvents();
    ASSERT_EQ(queued.size(), 5u);
    for (const auto& q : queued) {
        EXPECT_EQ(q.first, Korrin::EVENT_KEY_DOWN);
        EXPECT_EQ(q.second, corner);
    }
}

}  // namespace

// A press whose release the view never saw (let go in the caption band, or
// over a panel that opened meanwhile) is ended without a click, and the
// next click, on another view, is that view's.
TEST_F(ViewInputTest, APressEndedElsewhereClicksNothingAndFreesTheNextClick) {
    auto* other = new Korrin::G_View();
    other->setId(8);
    other->addMouseListener(new TestSupport::RecordingListener("other", &journal));
    root->addView(other, new Korrin::G_LayoutParams(50, 50, 100, 0));
    root->requestLayout(800, 480);
    routeViewInput(viewEvent(WindowEventType::ViewPress, 10, 10), 480, input, *events);
    events->processEvent();
    // Takes the place of the missing release. The processEvent after it lets a wrong click reach
    // the journal before the next press starts.
    endViewPress(*events);
    events->processEvent();
    routeViewInput(viewEvent(WindowEventType::ViewPress, 110, 10), 480, input, *events);
    routeViewInput(viewEvent(WindowEventType::ViewRelease, 110, 10), 480, input, *events);
    events->processEvent();
    for (const std::string& line : journal) EXPECT_EQ(line.find("corner clicked"), std::string::npos) << line;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "other clicked 8"), journal.end());
}
