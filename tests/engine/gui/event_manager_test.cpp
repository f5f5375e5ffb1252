// Window input turned into listener calls: the recorded callback sequences,
// the view states along the way and processEvent's results.
#include "engine/gui/event_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::Journal;

namespace {

// Records "<name> <callback> <event view id> <state of the listening view>".
class StateLog : public G_MouseListener, public G_KeyListener {
public:
    StateLog(const char* name, Journal* journal, G_View* owner) : mName(name), mJournal(journal), mOwner(owner) {}
    void mouseClicked(const G_MouseEvent& e) override { note("clicked", e); }
    void mouseDown(const G_MouseEvent& e) override { note("down", e); }
    void mouseEntered(const G_MouseEvent& e) override { note("entered", e); }
    void mouseExited(const G_MouseEvent& e) override { note("exited", e); }
    void mouseUp(const G_MouseEvent& e) override { note("up", e); }
    void mouseMove(const G_MouseEvent& e) override { note("move", e); }
    void keyDown(const G_KeyEvent& e) override { note("keydown", e); }
    void keyUp(const G_KeyEvent& e) override { note("keyup", e); }

private:
    void note(const char* what, const G_Event& e) {
        mJournal->push_back(mName + " " + what + " " + std::to_string(e.mSourceViewPtr->getId()) + " s" +
                            std::to_string(mOwner->getState()));
    }
    std::string mName;
    Journal* mJournal;
    G_View* mOwner;
};

// Only the click: presses, releases, moves and hovering reach nothing.
class ClickOnly : public G_MouseListener {
public:
    explicit ClickOnly(Journal* journal) : mJournal(journal) {}
    void mouseClicked(const G_MouseEvent& e) override { mJournal->push_back("click " + std::to_string(e.getX())); }

private:
    Journal* mJournal;
};

// A click that does something to the tree, as a tour's buttons and the help
// button that opens a tour do.
class ClickAction : public G_MouseListener {
public:
    ClickAction(const char* name, Journal* journal, std::function<void()> action)
        : mName(name), mJournal(journal), mAction(std::move(action)) {}
    void mouseClicked(const G_MouseEvent&) override {
        mJournal->push_back(mName + " clicked");
        if (mAction) mAction();
    }

private:
    std::string mName;
    Journal* mJournal;
    std::function<void()> mAction;
};

// A window 200 x 100 with button A (id 1) at x 0..50 and B (id 2) at
// x 100..150, both y 50..100 in window coordinates.
class EventManagerTest : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        a = new G_View();
        a->setId(1);
        a->addMouseListener(new StateLog("a", &journal, a));
        b = new G_View();
        b->setId(2);
        b->addMouseListener(new StateLog("b", &journal, b));
        root->addView(a, new G_LayoutParams(50, 50, 0, 0));
        root->addView(b, new G_LayoutParams(50, 50, 100, 0));
        root->requestLayout(200, 100);
    }
    Journal journal;
    G_View* a = nullptr;
    G_View* b = nullptr;
};

}  // namespace

TEST_F(EventManagerTest, EmptyQueueAnswersMinusOne) {
    EXPECT_EQ(events->processEvent(), -1);
}

TEST_F(EventManagerTest, DownAndUpOnOneViewGiveDownUpClicked) {
    events->importMouseDown(10, 90);
    events->importMouseUp(10, 90);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"a down 1 s2", "a up 1 s2", "a clicked 1 s0"}));
    EXPECT_EQ(events->getCurrentViewDown(), nullptr);
    EXPECT_EQ(a->getState(), VIEW_STATE_NORMAL);
}

TEST_F(EventManagerTest, DragFromOneViewOntoAnotherGivesNoClick) {
    events->importMouseDown(10, 90);
    events->importMouseMove(120, 90);
    events->importMouseUp(120, 90);
    EXPECT_EQ(events->getQueueSize(), 2u);  // the release waits for the move
    EXPECT_EQ(events->processEvent(), -1);  // the last event is the raw release
    EXPECT_EQ(journal, (Journal{"a down 1 s2", "a exited 1 s1", "b entered 2 s1", "b up 2 s0"}));
    EXPECT_EQ(a->getState(), VIEW_STATE_NORMAL);  // back to its state before the press
    EXPECT_EQ(b->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(events->getCurrentViewDown(), nullptr);
    EXPECT_EQ(events->getCurrentViewMove(), nullptr);
}

TEST_F(EventManagerTest, DragAwayAndBackShowsMouseOverThenPressed) {
    events->importMouseDown(10, 90);
    events->importMouseMove(120, 90);
    EXPECT_EQ(events->processEvent(), 0);  // the last event is B's entered
    events->importMouseMove(20, 90);
    events->processEvent();
    events->importMouseMove(25, 90);
    events->importMouseUp(25, 90);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"a down 1 s2", "a exited 1 s1", "b entered 2 s1", "b exited 2 s0",
                                "a entered 1 s2", "a move 1 s2", "a up 1 s2", "a clicked 1 s0"}));
}

TEST_F(EventManagerTest, ClickPostedByProgramActsLikeARealClick) {
    a->setGroupId(3);
    b->setGroupId(3);
    b->setState(VIEW_STATE_PRESSED);
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, a, 0, 0));
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"a clicked 1 s0"}));
    EXPECT_EQ(b->getState(), VIEW_STATE_NORMAL);  // radio sibling reset
}

TEST_F(EventManagerTest, ReleaseHeldBackWhileAMoveIsQueued) {
    events->importMouseDown(10, 90);
    events->importMouseMove(20, 90);
    events->importMouseUp(20, 90);
    auto queued = events->getQueuedEvents();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].first, EVENT_MOUSE_DOWN);
    EXPECT_EQ(queued[1].first, EVENT_MOUSE_MOVE);
    // Still pressed: a further move is queued, and the release still waits.
    events->importMouseMove(22, 90);
    EXPECT_EQ(events->getQueueSize(), 3u);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"a down 1 s2", "a move 1 s2", "a up 1 s2", "a clicked 1 s0"}));
    // Released: moves are dropped at import again.
    events->importMouseMove(30, 90);
    EXPECT_EQ(events->getQueueSize(), 0u);
}

// Several clicks may wait for one frame: each is pressed, released and
// clicked before the next press meets the views, so the next one meets what
// the last one opened or closed, never the views that are covered by then,
// and never a view that is hidden by then.
TEST_F(EventManagerTest, InputBehindAClickMeetsTheViewsThatClickLeft) {
    Journal clicks;
    G_View* cover = new G_View();
    cover->setId(3);
    cover->setKeptOnTop(true);
    root->addView(cover, new G_LayoutParams(200, 100, 0, 0));
    root->requestLayout(200, 100);
    cover->addMouseListener(new ClickAction("cover", &clicks, [cover] { cover->setVisible(false); }));
    a->addMouseListener(new ClickAction("a", &clicks, [cover] { cover->setVisible(true); }));
    b->addMouseListener(new ClickAction("b", &clicks, nullptr));
    const struct {
        const char* name;
        bool coverShown;
        int firstX;
        Journal want;
    } cases[] = {
        {"a click that opens the cover over b", false, 10, {"a clicked", "cover clicked"}},
        {"a click that closes the cover over b", true, 120, {"cover clicked", "b clicked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cover->setVisible(c.coverShown);
        events->processEvent();
        clicks.clear();
        for (int x : {c.firstX, 120}) {
            events->importMouseDown(x, 90);
            events->importMouseUp(x, 90);
        }
        EXPECT_EQ(events->processEvent(), 0);
        EXPECT_EQ(clicks, c.want);
    }
    // A press behind a click a view took: the frame still answers 0, so the
    // farm does not act on that click too.
    clicks.clear();
    events->importMouseDown(120, 90);
    events->importMouseUp(120, 90);
    events->importMouseDown(180, 10);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(clicks, (Journal{"b clicked"}));
    // Its release, over no view, is the farm's: no view clicks again, and
    // none is left pressed.
    events->importMouseUp(180, 10);
    EXPECT_EQ(events->processEvent(), -1);
    EXPECT_EQ(clicks, (Journal{"b clicked"}));
    for (G_View* v : {a, b, cover}) EXPECT_NE(v->getState(), VIEW_STATE_PRESSED) << v->getId();
}

// Clicks that wait for one frame keep their own releases, whether or not the
// pointer moved while pressed: each is clicked, and nothing stays pressed.
TEST_F(EventManagerTest, EachClickOfAFrameKeepsItsOwnRelease) {
    Journal clicks;
    a->addMouseListener(new ClickOnly(&clicks));
    b->addMouseListener(new ClickOnly(&clicks));
    const struct {
        const char* name;
        bool firstMoved;
        bool secondMoved;
    } cases[] = {
        {"a still click, then one that moved", false, true},
        {"a click that moved, then a still one", true, false},
        {"two clicks that moved", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        for (auto [x, moved] : {std::pair<int, bool>{10, c.firstMoved}, {120, c.secondMoved}}) {
            events->importMouseDown(x, 90);
            if (moved) events->importMouseMove(x + 2, 90);
            events->importMouseUp(x + 2, 90);
        }
        events->processEvent();
        EXPECT_EQ(clicks, (Journal{"click 12", "click 122"}));
        EXPECT_EQ(events->getCurrentViewDown(), nullptr);
    }
}

TEST_F(EventManagerTest, DownOnEmptySpacePressesNothing) {
    events->importMouseDown(180, 10);
    events->importMouseMove(20, 90);
    events->importMouseUp(20, 90);
    EXPECT_EQ(events->processEvent(), -1);
    EXPECT_EQ(journal, (Journal{"a entered 1 s1", "a up 1 s0"}));
}

TEST_F(EventManagerTest, SecondDownDuringAPressIsIgnored) {
    events->importMouseDown(10, 90);
    EXPECT_EQ(events->processEvent(), -1);  // a listener ran, but raw input answers -1
    events->importMouseDown(120, 90);
    events->processEvent();
    EXPECT_EQ(events->getCurrentViewDown(), a);
    EXPECT_EQ(journal, (Journal{"a down 1 s2"}));
}

TEST_F(EventManagerTest, MovesWithoutAPressAreDroppedAtImport) {
    events->importMouseMove(10, 90);
    EXPECT_EQ(events->getQueueSize(), 0u);
}

TEST_F(EventManagerTest, ReleaseOutsideEveryViewResumesThePressedView) {
    a->setState(VIEW_STATE_MOUSE_OVER);
    events->importMouseDown(10, 90);
    events->importMouseUp(180, 10);
    EXPECT_EQ(events->processEvent(), -1);
    EXPECT_EQ(a->getState(), VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(events->getCurrentViewDown(), nullptr);
}

TEST_F(EventManagerTest, PressBringsEachLevelToTheFront) {
    G_ViewGroup* back = new G_ViewGroup();
    G_ViewGroup* front = new G_ViewGroup();
    root->addView(back, new G_LayoutParams(60, 40, 0, 60));
    root->addView(front, new G_LayoutParams(60, 40, 30, 60));
    G_View* inner = new G_View();
    back->addView(inner, new G_LayoutParams(10, 10, 0, 0));
    back->addView(new G_View(), new G_LayoutParams(10, 10, 20, 0));
    root->requestLayout(200, 100);
    events->importMouseDown(5, 35);  // inside back only, on inner
    events->processEvent();
    EXPECT_EQ(root->getDrawOrder().back(), back);
    EXPECT_EQ(back->getDrawOrder().back(), inner);
    EXPECT_EQ(events->getCurrentViewDown(), inner);
}

TEST_F(EventManagerTest, ListenerOfClicksOnlyHearsOnlyClicks) {
    Journal clicks;
    G_View* c = new G_View();
    c->addMouseListener(new ClickOnly(&clicks));
    root->addView(c, new G_LayoutParams(20, 20, 170, 0));
    root->requestLayout(200, 100);
    events->importMouseDown(175, 95);
    events->importMouseMove(176, 95);
    events->importMouseMove(120, 90);
    events->importMouseMove(176, 95);
    events->importMouseUp(176, 95);
    events->processEvent();
    events->importMouseMove(176, 95);
    events->processEvent();
    EXPECT_EQ(clicks, (Journal{"click 176"}));
}

TEST_F(EventManagerTest, KeysGoToTheVirtualMouseThenTheActiveView) {
    events->importKeyDown(13, -1);
    EXPECT_EQ(events->getQueueSize(), 0u);  // nobody to receive keys
    a->addKeyListener(new StateLog("ka", &journal, a));
    b->addKeyListener(new StateLog("kb", &journal, b));
    events->setActiveView(a);
    events->setVirtualMouse(b);
    events->importKeyDown(13, -1);
    events->importKeyUp(13, -1);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"kb keydown 2 s0", "ka keydown 1 s0", "kb keyup 2 s0", "ka keyup 1 s0"}));
}

TEST_F(EventManagerTest, ViewUnderADragThatIsRemovedIsForgotten) {
    events->importMouseDown(10, 90);
    events->importMouseMove(120, 90);
    events->processEvent();
    ASSERT_EQ(events->getCurrentViewMove(), b);
    root->removeView(b);
    EXPECT_EQ(events->getCurrentViewMove(), nullptr);
    events->importMouseMove(20, 90);
    events->importMouseUp(20, 90);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(journal, (Journal{"a down 1 s2", "a exited 1 s1", "b entered 2 s1", "a entered 1 s2", "a up 1 s2",
                                "a clicked 1 s0"}));
}

TEST_F(EventManagerTest, SendEventProcessesAtOnceAndLeavesTheEventToTheCaller) {
    G_MouseEvent click(EVENT_MOUSE_CLICKED, b, 7, 7);
    events->sendEvent(&click);
    events->sendEvent(nullptr);
    EXPECT_EQ(journal, (Journal{"b clicked 2 s0"}));
    EXPECT_EQ(click.mSourceViewPtr, b);
}
