// The small views of the level-up toast and pictures, the farm-loading
// overlay, the float log line and the down-time box, drawn offscreen: what
// each builder makes, the level-up run's timing by frames, the down-time
// box under the farm's count-down step, and the float log's click, which
// reaches the farm-info button only as a click posted for the next frame.
#include "client/ui/hud/small_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/farm_life.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

class CountClicks : public G_MouseListener {
public:
    explicit CountClicks(int* count) : mCount(count) {}
    void mouseClicked(const G_MouseEvent&) override { ++*mCount; }

private:
    int* mCount;
};

// Size and place of a laid-out view, x and y from the screen's top left.
struct Box {
    int x, y, w, h;
    bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

void PrintTo(const Box& b, std::ostream* os) { *os << b.w << "x" << b.h << " at " << b.x << "," << b.y; }

class SmallPanelsTest : public TestSupport::UiGlFixture {
protected:
    void SetUp() override {
        UiGlFixture::SetUp();
        ui = buildFarmUI({FarmUIBuilders::loadingEffect, FarmUIBuilders::toastUpdateTip,
                          FarmUIBuilders::toastUpdatePic, FarmUIBuilders::farmLoading, FarmUIBuilders::floatLog,
                          FarmUIBuilders::downTime});
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    Box boxOf(G_View* v) {
        const Rect& r = v->getAbsoluteRect();
        return {r.x1, kScreenH - r.y2, r.x2 - r.x1, r.y2 - r.y1};
    }
    std::string textureName(G_View* v) { return v->getTexture() ? v->getTexture()->mFileName : ""; }

    CFarmUI* ui = nullptr;
};

TEST_F(SmallPanelsTest, BuildersMakeTheViewsTheirUsersFind) {
    // The level-up toast: hidden, centred, 700 ms then a 300 ms fade, its
    // text the placeholder until a user writes it.
    auto* toast = dynamic_cast<G_Toast*>(view(kUpdateTipToastId));
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(toast->getParent(), ui->getRootView());
    EXPECT_EQ(toast->getDuration(), 700);
    EXPECT_EQ(text(kUpdateTipTextId), str_tips2);
    EXPECT_EQ(textureName(view(kUpdateTipTextId)->getParent()), "message_bg.png");
    toast->show();
    frame(10.0);
    layout();
    EXPECT_EQ(boxOf(toast), (Box{225, 270, 350, 60}));
    EXPECT_EQ(boxOf(toast->getView()), (Box{225, 270, 350, 60}));

    // The level-up pictures: 13 frames at 200 ms, once, centred.
    auto* run = dynamic_cast<G_BlinkView*>(view(kUpdatePicturesId));
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->isVisible());
    EXPECT_EQ(run->getPictureCount(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(run->getPicture(i)->mFileName, "upgrade_" + std::to_string(i + 1) + ".png");
    EXPECT_EQ(boxOf(run), (Box{272, 236, 256, 128}));

    // The float log: left and bottom of the screen, clickable, not modal,
    // its line transparent over it.
    G_View* log = view(kFloatLogPanelId);
    EXPECT_EQ(boxOf(log), (Box{5, kScreenH - 60 - 32, 280, 32}));
    EXPECT_TRUE(log->isClickable());
    EXPECT_FALSE(log->isModal());
    auto* line = static_cast<G_TextView*>(view(kFloatLogTextId));
    EXPECT_EQ(line->getParent(), log);
    EXPECT_EQ(boxOf(line), (Box{5, kScreenH - 60 - 32, 280, 38}));
    EXPECT_FLOAT_EQ(line->getAlpha(), 0.0f);
    EXPECT_TRUE(line->isClickable());

    // The down-time box in the upper right corner: the clock, then "10".
    auto* box = static_cast<G_ViewGroup*>(view(kDownTimePanelId));
    EXPECT_EQ(boxOf(box), (Box{kScreenW - 10 - 100, 70, 100, 52}));
    EXPECT_EQ(textureName(box), "message_bg.png");
    G_View* clock = box->getInsertionOrder().front();
    EXPECT_EQ(boxOf(clock), (Box{kScreenW - 10 - 100 + 8, 72, 48, 48}));
    EXPECT_EQ(textureName(clock), "clock.png");
    EXPECT_EQ(text(kDownTimeTextId), "10");
    const Box count = boxOf(view(kDownTimeTextId));
    EXPECT_EQ(count.x + count.w, kScreenW - 10 - 18);
    EXPECT_EQ(count.y, 70 + 20);

    // The farm-loading overlay: beside the root, hidden, its blink of six
    // frames at 100 ms in the middle; nothing registers it.
    const std::vector<G_View*>& content = root->getInsertionOrder();
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0], ui->getRootView());
    auto* overlay = static_cast<G_ViewGroup*>(content[1]);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.5f);
    ASSERT_EQ(overlay->getInsertionOrder().size(), 1u);
    auto* spinner = static_cast<G_BlinkView*>(overlay->getInsertionOrder().front());
    EXPECT_EQ(spinner->getPictureCount(), 6);
    EXPECT_EQ(spinner->getIntervalTime(), 100);
    EXPECT_FLOAT_EQ(spinner->getAlpha(), 0.7f);
    EXPECT_EQ(boxOf(spinner), (Box{377, 277, 45, 45}));
    expectTexturesInPack(content[0]);
    expectTexturesInPack(overlay);
}

TEST_F(SmallPanelsTest, LevelUpPicturesPlayOnceAt200MsEach) {
    auto* run = static_cast<G_BlinkView*>(view(kUpdatePicturesId));
    run->start();
    std::vector<int> shown;
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(run->isVisible()) << i;
        shown.push_back(run->getCurrentPicture());
        frame(200.0);
    }
    frame(200.0);
    EXPECT_FALSE(run->isVisible());
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(shown, expected);
}

TEST_F(SmallPanelsTest, DownTimeShowsTenUntilTheCountDownStepWritesOrHidesIt) {
    EXPECT_TRUE(view(kDownTimePanelId)->isVisible());
    EXPECT_EQ(text(kDownTimeTextId), "10");
    FarmLife life;
    life.mCountDownSeconds = 7;
    life.showDownTime();
    EXPECT_EQ(text(kDownTimeTextId), std::string("7") + str_Sec) << "the seconds with their unit";
    EXPECT_TRUE(view(kDownTimePanelId)->isVisible());
    life.mCountDownSeconds = 0;
    life.showDownTime();
    EXPECT_FALSE(view(kDownTimePanelId)->isVisible());
}

TEST_F(SmallPanelsTest, FloatLogClickPostsTheFarmInfoClickOnlyWhenAllowed) {
    int opened = 0;
    auto* button = new G_Button();
    button->addMouseListener(new CountClicks(&opened));
    ui->getRootView()->addView(button, new G_RelativeLayoutParams(10, 10, 700, 0));
    gui->registerView(kFarmInfoButtonId, button);
    auto* personal = new G_RelativeLayout();
    ui->getRootView()->addView(personal, new G_RelativeLayoutParams(10, 10, 700, 20));
    layout();

    const struct {
        const char* what;
        bool registered, panelShown, loading, posts;
    } cases[] = {
        {"personal panel not built", false, false, false, false},
        {"personal panel open", true, true, false, false},
        {"loading view running", true, false, true, false},
        {"panel built and hidden, nothing loading", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.registered)
            gui->registerView(kPersonalPanelId, personal);
        else
            gui->unregisterView(kPersonalPanelId);
        personal->setVisible(c.panelShown);
        view(kLoadingViewId)->setVisible(c.loading);
        frame();
        opened = 0;

        // The listener itself only posts: the click waits in the queue.
        NotifyShowListener listener;
        {
            TestSupport::CaptureStdout out;
            listener.mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, view(kFloatLogPanelId), 0, 0));
            const std::string said = out.finish();
            EXPECT_NE(said.find("NotifyShowListener start listener : \n"), std::string::npos) << said;
            EXPECT_EQ(said.find("visible: \n") != std::string::npos, c.posts) << said;
        }
        EXPECT_EQ(opened, 0);
        const auto queued = events->getQueuedEvents();
        ASSERT_EQ(queued.size(), c.posts ? 1u : 0u);
        if (c.posts) {
            EXPECT_EQ(queued.front().first, EVENT_MOUSE_CLICKED);
            EXPECT_EQ(queued.front().second, button);
        }
        frame();
        EXPECT_EQ(opened, c.posts ? 1 : 0);

        // A real click on the line reaches the button through the queue.
        opened = 0;
        click(view(kFloatLogTextId));
        EXPECT_EQ(opened, c.posts ? 1 : 0);
    }
}

TEST_F(SmallPanelsTest, FloatLogClickWithoutTheFarmInfoButtonPostsNothing) {
    auto* personal = new G_RelativeLayout();
    ui->getRootView()->addView(personal, new G_RelativeLayoutParams(10, 10, 700, 20));
    gui->registerView(kPersonalPanelId, personal);
    personal->setVisible(false);
    layout();
    frame();
    click(view(kFloatLogPanelId));
    EXPECT_EQ(events->getQueueSize(), 0u);
}

}  // namespace
