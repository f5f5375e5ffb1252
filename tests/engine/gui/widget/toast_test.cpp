// Toasts and blink views driven frame by frame through draw(elapsed), with
// the drawn frames read back.
#include "engine/gui/widget/toast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/engine/gui/widget/widget_fixture.h"

using namespace Korrin;
using namespace WidgetTest;
using TestSupport::Pixel;
using TestSupport::SolidTexture;

namespace {

// Equals the fixture's clear colour, so reading it back means nothing was drawn over that pixel in
// the frame.
const Pixel kBackdropPixel{0, 0, 64, 255};

// Adds one to the caller's counter when it is destroyed, which shows when its owner deletes it.
// The counter must outlive the view.
class CountedView : public G_View {
public:
    explicit CountedView(int* deaths) : mDeaths(deaths) {}
    ~CountedView() override { ++*mDeaths; }

private:
    int* mDeaths;
};

// Writes callbacks to a log in the order they arrive. A non-null animation adds a question mark to
// the entry, so a test that expects plain "repeat" and "end" also checks that the pointer passed
// was null.
class AnimationLog : public G_AnimationListener {
public:
    AnimationLog(std::vector<std::string>* log, int* deaths) : mLog(log), mDeaths(deaths) {}
    ~AnimationLog() override { ++*mDeaths; }
    void onAnimationEnd(G_Animation* a) override { mLog->push_back(a ? "end?" : "end"); }
    void onAnimationRepeat(G_Animation* a) override { mLog->push_back(a ? "repeat?" : "repeat"); }
    void onAnimationStart(G_Animation*) override { mLog->push_back("start"); }

private:
    std::vector<std::string>* mLog;
    int* mDeaths;
};

class ToastTest : public WidgetFixture {
protected:
    // A toast over the whole window with a white 16 x 16 content centred in
    // it (around pixel (64, 32)).
    G_Toast* addToast() {
        G_Toast* toast = new G_Toast;
        // The tree owns the toast from here on, so tests drop it with root->removeView and never
        // delete it themselves.
        root->addView(toast, new G_LayoutParams(-1, -1, 0, 0));
        toast->setView(new G_View, new G_LayoutParams(16, 16, 56, 24));
        // Runs after the content is set, because the content needs its position before a frame is
        // read. Its left edge is (128 - 16) / 2 = 56 and its top edge (64 - 16) / 2 = 24.
        layout();
        return toast;
    }
    // The content's pixel after one frame of `ms`.
    Pixel after(double ms) {
        frame(ms);
        return gl.pixel(64, 32);
    }
    // Counts matching entries still waiting in the queue. The tests never drain it, so counts add
    // up over a toast's life, including the hidden event its constructor queues.
    static int queued(eEventType type, G_View* view) {
        int n = 0;
        for (const auto& e : G_EventManager::getInstance()->getQueuedEvents()) n += e.first == type && e.second == view;
        return n;
    }
};

TEST_F(ToastTest, NewToastIsHiddenModalAndQueuesOneHiddenEvent) {
    G_Toast* toast = new G_Toast;
    EXPECT_EQ(toast->getType(), 0x1011);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_TRUE(toast->isModal());
    EXPECT_FALSE(toast->isClickable());
    EXPECT_FLOAT_EQ(toast->getAlpha(), 0.0f);
    EXPECT_EQ(queued(EVENT_VIEW_HIDDEN, toast), 1);
    root->addView(toast, nullptr);
    G_View* later = new G_View;
    root->addView(later, nullptr);
    // The toast was added before the other view, yet it comes last in the draw order, so that
    // order is not simply the order of insertion.
    EXPECT_EQ(root->getDrawOrder().back(), toast);  // toasts stay on top
}

TEST_F(ToastTest, DelayThenFullOpacityThenALinearFade) {
    G_Toast* toast = addToast();
    toast->setDelayedTime(500);
    toast->show();
    EXPECT_EQ(queued(EVENT_VIEW_SHOWN, toast), 1);
    // The frame that brings the time to exactly 500 ms still draws nothing; the content first
    // appears in the next one.
    for (int t = 100; t <= 500; t += 100) EXPECT_EQ(after(100), kBackdropPixel) << t;
    // Nine opaque frames, ending at 1400 ms. The default duration of 1000 ms counts from the end
    // of the delay, so it runs out at 1500.
    for (int t = 600; t < 1500; t += 100) EXPECT_EQ(after(100), (Pixel{255, 255, 255, 255})) << t;
    EXPECT_FLOAT_EQ(toast->getFadeAlpha(), 1.0f);
    // From 1500 ms after show the duration is over: every frame fades by dt / 1000.
    const Pixel first = after(250);
    // This frame runs from 1400 to 1650 ms and fades by its whole 250 ms, not just the 150 past
    // the limit: 1 - 250 / 1000 = 0.75.
    EXPECT_FLOAT_EQ(toast->getFadeAlpha(), 0.75f);
    // White at 0.75 over the backdrop: 255 * 0.75 = 191 for red and green, and 191 + 64 * 0.25 =
    // 207 for blue.
    EXPECT_TRUE(rgbNear(first, Pixel{191, 191, 207, 255}));
    after(250);
    after(250);
    EXPECT_FLOAT_EQ(toast->getFadeAlpha(), 0.25f);
    EXPECT_TRUE(toast->isVisible());
    // 0.25 - 0.3 falls below zero, which ends the fade and hides the toast within the same frame.
    EXPECT_EQ(after(300), kBackdropPixel);  // below zero: hidden
    EXPECT_FALSE(toast->isVisible());
    // One event comes from the constructor and one from the end of the fade.
    EXPECT_EQ(queued(EVENT_VIEW_HIDDEN, toast), 2);
    EXPECT_FLOAT_EQ(toast->getView()->getAlpha(), 1.0f);  // ready for the next show
}

TEST_F(ToastTest, ShowWhileVisibleRestartsWithoutASecondEvent) {
    G_Toast* toast = addToast();
    toast->setDuration(200);
    toast->show();
    after(150);
    after(150);
    after(150);
    // The time passes 200 ms in the second frame, so the second and third each take off 0.15,
    // leaving about 0.7.
    EXPECT_LT(toast->getFadeAlpha(), 1.0f);
    toast->show();
    EXPECT_EQ(queued(EVENT_VIEW_SHOWN, toast), 1);
    EXPECT_FLOAT_EQ(toast->getFadeAlpha(), 1.0f);
    // Opaque at 150 of 200 ms, so show() also reset the clock; carrying on from the earlier 450 ms
    // would have kept it fading.
    EXPECT_EQ(after(150), (Pixel{255, 255, 255, 255}));
    toast->cancel();
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(after(10), kBackdropPixel);
}

TEST_F(ToastTest, NoFadeTimeHidesWhenTheDurationEnds) {
    // Zero and negative fade times all mean no fade. They must not end up as a divisor or make the
    // alpha grow.
    for (int fade : {0, -1, -1000}) {
        SCOPED_TRACE(fade);
        G_Toast* toast = addToast();
        toast->setDisappearTime(fade);
        toast->setDuration(300);
        toast->show();
        EXPECT_EQ(after(200), (Pixel{255, 255, 255, 255}));
        after(0.0);  // a frame of no time must not stall the toast
        EXPECT_TRUE(toast->isVisible());
        // 200 + 0 + 100 reaches the duration of 300 exactly, and that is enough to hide the toast
        // in this very frame.
        after(100);
        EXPECT_FALSE(toast->isVisible());
        EXPECT_EQ(gl.pixel(64, 32), kBackdropPixel);
        EXPECT_FLOAT_EQ(toast->getView()->getAlpha(), 1.0f);
        // Removes this round's toast so that the next round's is the only one covering the sampled
        // pixel.
        root->removeView(toast);
    }
}

TEST_F(ToastTest, NewContentReplacesAndDeletesTheOldOne) {
    int deaths = 0;
    G_Toast* toast = addToast();
    toast->setView(new CountedView(&deaths), nullptr);
    EXPECT_EQ(toast->getChildCount(), 1u);
    // Centred at its own size: a wrap-content view without texture is 0 x 0.
    EXPECT_EQ(toast->getView()->getLayoutParams()->getWidth(), -2);
    toast->setView(new G_View, new G_LayoutParams(8, 8, 0, 0));
    // The old content is deleted inside setView itself, not at a later frame or when the toast
    // dies.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(toast->getChildCount(), 1u);
}

TEST_F(ToastTest, ContentTakenAwayByAnyRoadIsForgotten) {
    // The game may remove or delete the content itself; the toast must not
    // keep a pointer to it (getView, alpha changes and the next setView use it).
    struct Road { const char* name; void (*takeAway)(G_Toast*); };
    // Lambdas without captures convert to plain function pointers, so each way of losing the
    // content fits in one table. In the last one the toast is not called at all and has to learn
    // of the loss from the view's destruction.
    for (Road road : {Road{"removeView", [](G_Toast* t) { t->removeView(t->getView()); }},
                      Road{"removeAllViews", [](G_Toast* t) { t->removeAllViews(); }},
                      Road{"delete", [](G_Toast* t) { delete t->getView(); }}}) {
        G_Toast* toast = addToast();
        ASSERT_NE(toast->getView(), nullptr) << road.name;
        road.takeAway(toast);
        EXPECT_EQ(toast->getView(), nullptr) << road.name;
        // Both this call and the setView after it would touch a freed view if the toast still held
        // the old pointer.
        toast->setViewsAlpha(0.5f);
        toast->setView(new G_View, nullptr);
        EXPECT_EQ(toast->getChildCount(), 1u) << road.name;
        root->removeView(toast);
    }
}

TEST_F(ToastTest, ViewsAlphaReachesChildGroupsButNotTheToast) {
    G_Toast* toast = new G_Toast;
    root->addView(toast, nullptr);
    G_ViewGroup* group = new G_ViewGroup;
    G_View* inner = new G_View;
    group->addView(inner, nullptr);
    toast->setView(group, nullptr);
    toast->setViewsAlpha(0.4f);
    EXPECT_FLOAT_EQ(group->getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(inner->getAlpha(), 0.4f);
    // The toast keeps the zero alpha from its constructor; only what lies below it changes.
    EXPECT_FLOAT_EQ(toast->getAlpha(), 0.0f);
}

class BlinkViewTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        for (uint32_t c : {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu})
            pictures.push_back(new SolidTexture(4, 4, c));
    }
    // The views go first, since they hold pointers to the pictures without owning them. The
    // pictures are then deleted here, exactly once.
    void TearDown() override {
        WidgetFixture::TearDown();
        for (SolidTexture* p : pictures) delete p;
    }
    // Takes a count of at most four, the number of pictures made in SetUp. The view stays hidden
    // until a test calls start().
    G_BlinkView* addBlink(int count) {
        G_BlinkView* blink = new G_BlinkView;
        root->addView(blink, new G_LayoutParams(8, 8, 0, 0));
        for (int i = 0; i < count; ++i) blink->addPicture(pictures[i]);
        layout();
        return blink;
    }
    // The index of the picture drawn by each of `frames` frames of `ms`.
    std::vector<int> run(G_BlinkView* blink, int frames, double ms) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            frame(ms);
            // Rows count up from the bottom, so (4, 60) lies in the middle of the 8 x 8 view at
            // the top left of the window.
            const Pixel p = gl.pixel(4, kScreenH - 4);
            int index = -1;
            for (int k = 0; k < 4; ++k) {
                const uint32_t c = k == 0 ? 0xFF0000FFu : k == 1 ? 0x00FF00FFu : k == 2 ? 0x0000FFFFu : 0xFFFF00FFu;
                if (p == Pixel{uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}) index = k;
            }
            shown.push_back(blink->isVisible() || index >= 0 ? index : -1);
        }
        return shown;
    }
    std::vector<SolidTexture*> pictures;
};

TEST_F(BlinkViewTest, NewBlinkViewIsHiddenAndStartShowsIt) {
    G_BlinkView* blink = addBlink(2);
    EXPECT_EQ(blink->getType(), 0x2011);
    EXPECT_FALSE(blink->isVisible());
    EXPECT_TRUE(blink->isModal());
    EXPECT_FALSE(blink->isClickable());
    EXPECT_EQ(run(blink, 1, 10), (std::vector<int>{-1}));
    blink->start();
    EXPECT_TRUE(blink->isVisible());
    EXPECT_EQ(run(blink, 1, 10), (std::vector<int>{0}));
}

TEST_F(BlinkViewTest, TotalBlinkTimeIsSpreadOverThePictures) {
    G_BlinkView* blink = addBlink(4);
    blink->setTotalBlinkTime(1000);
    blink->start();
    EXPECT_EQ(blink->getIntervalTime(), 250);
    // The interval is 1000 / 4 = 250 ms, or two frames. The frame that completes an interval still
    // draws the old picture, and the next one shows the change.
    EXPECT_EQ(run(blink, 12, 125), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1}));
    blink->setTotalBlinkTime(1000);
    blink->setIntervalTime(100);
    // Setting an interval clears the total. Otherwise the next start() would work out 250 again
    // and overwrite the 100.
    EXPECT_EQ(blink->getTotalBlinkTime(), 0);
    blink->start();
    EXPECT_EQ(blink->getIntervalTime(), 100);
}

TEST_F(BlinkViewTest, RepeatCountEndsTheRunAndTellsTheListenerOnce) {
    std::vector<std::string> log;
    int deaths = 0;
    G_BlinkView* blink = addBlink(3);
    blink->setAnimationListener(new AnimationLog(&log, &deaths));
    blink->setRepeatCount(2);
    blink->start();
    // The count is of whole passes: two passes of three pictures fill six frames at the default
    // 100 ms, and then the view hides itself.
    EXPECT_EQ(run(blink, 8, 100), (std::vector<int>{0, 1, 2, 0, 1, 2, -1, -1}));
    EXPECT_FALSE(blink->isVisible());
    // "repeat" is sent only between passes, so two passes give one, and the last pass gives "end"
    // instead.
    EXPECT_EQ(log, (std::vector<std::string>{"repeat", "end"}));
    root->removeView(blink);
    EXPECT_EQ(deaths, 1);  // the listener goes with the view
}

TEST_F(BlinkViewTest, ReverseModeRunsBackAndForth) {
    G_BlinkView* blink = addBlink(3);
    blink->setRepeatMode(REPEAT_MODE_REVERSE);
    blink->start();
    // Each pass shows all three pictures, so the one at the turning point is drawn twice in a row.
    EXPECT_EQ(run(blink, 9, 100), (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
}

TEST_F(BlinkViewTest, UnknownRepeatModeRestartsLikeModeZero) {
    G_BlinkView* blink = addBlink(2);
    blink->setRepeatMode(static_cast<eRepeatMode>(9));
    blink->start();
    EXPECT_EQ(run(blink, 5, 100), (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(BlinkViewTest, ElapsedTimeIsTruncatedAndTheExcessDropped) {
    G_BlinkView* blink = addBlink(4);
    blink->start();
    // 99.9 counts as 99, so one frame falls short of 100 ms and the second reaches 198 and
    // switches. The 98 left over is thrown away; carrying it on would switch again one frame later
    // and give 0, 0, 1, 2.
    EXPECT_EQ(run(blink, 6, 99.9), (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST_F(BlinkViewTest, BadIndexesAndRemovedPicturesKeepTheRunInside) {
    G_BlinkView* blink = addBlink(3);
    EXPECT_EQ(blink->getPicture(3), nullptr);
    EXPECT_EQ(blink->getPicture(-1), nullptr);
    // Indexes outside the list are ignored; setting at the index just past the end does not
    // append.
    blink->setPicture(3, pictures[3]);
    blink->setPicture(-1, pictures[3]);
    EXPECT_EQ(blink->getPictureCount(), 3);
    blink->setPicture(1, pictures[3]);
    EXPECT_EQ(blink->getPicture(1), pictures[3]);
    blink->start();
    run(blink, 2, 100);  // now at picture 2
    EXPECT_EQ(blink->getCurrentPicture(), 2);
    blink->removePicture(2);
    blink->removePicture(7);
    // The current picture was the last one and is gone, so the run moves back to index 1, which
    // now holds picture 3, and then wraps to 0.
    EXPECT_EQ(run(blink, 2, 100), (std::vector<int>{3, 0}));
    // This overload removes by pointer. It leaves a single picture, and the run stays on it
    // whatever its index was before.
    blink->removePicture(pictures[0]);
    EXPECT_EQ(blink->getPictureCount(), 1);
    EXPECT_EQ(run(blink, 3, 100), (std::vector<int>{3, 3, 3}));
    blink->removeAllPictures();
    EXPECT_FALSE(blink->isVisible());
    EXPECT_EQ(blink->getPictureCount(), 0);
    blink->start();
    // Starting with an empty list must draw nothing and must not fail while looking for a next
    // picture.
    EXPECT_EQ(run(blink, 2, 100), (std::vector<int>{-1, -1}));
}

TEST_F(BlinkViewTest, PauseKeepsThePlaceAndStopRewinds) {
    G_BlinkView* blink = addBlink(4);
    blink->start();
    run(blink, 2, 100);
    blink->pause();
    EXPECT_FALSE(blink->isVisible());
    run(blink, 5, 100);  // hidden: time does not pass
    blink->resume();
    // Two frames had moved the run to picture 2, and it goes on from there; the five hidden frames
    // did not advance it.
    EXPECT_EQ(run(blink, 2, 100), (std::vector<int>{2, 3}));
    blink->stop();
    EXPECT_FALSE(blink->isVisible());
    blink->resume();
    EXPECT_EQ(run(blink, 1, 100), (std::vector<int>{0}));
}

TEST_F(BlinkViewTest, PicturesAreReleasedAndForgotten) {
    G_BlinkView* blink = addBlink(2);
    blink->start();
    run(blink, 2, 100);
    // Keeps the GL name, because the next call clears the field and the test still has to ask GL
    // about it.
    const unsigned int name = pictures[0]->m_texID;
    ASSERT_NE(name, kNoTexture);
    blink->androidResume();
    EXPECT_EQ(pictures[0]->m_texID, kNoTexture);
    // androidResume only forgets the name and leaves the GL object alone, unlike releaseTexture
    // below, which deletes it as well.
    EXPECT_TRUE(glIsTexture(name));
    // Draws both pictures again, so the second one has a live texture name for the release check.
    run(blink, 2, 100);
    const unsigned int second = pictures[1]->m_texID;
    blink->releaseTexture();
    EXPECT_EQ(pictures[1]->m_texID, kNoTexture);
    EXPECT_FALSE(glIsTexture(second));
    root->removeView(blink);
}

}  // namespace
