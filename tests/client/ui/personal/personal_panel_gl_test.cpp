// The personal panel drawn offscreen: the panel open on the farm log as a
// reply left it, and the leave-message detail view over the farm; colours
// read back at key pixels, and both frames written as PNGs into the build
// tree for people to look at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "protocol/commands.h"
#include "tests/client/ui/personal/personal_test_support.h"

using namespace Korrin;
using namespace personal_test;
using TestSupport::Pixel;

namespace {

Pixel colourOf(const char* picture) {
    const uint32_t rgba = FileWriters::findUiPicture(picture)->rgba;
    return Pixel{uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), 255};
}

::testing::AssertionResult pixelIs(Pixel got, Pixel want) {
    got.a = want.a = 0;
    if (TestSupport::near(got, want, 3)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

class PersonalPanelGlTest : public PersonalBench {
protected:
    PersonalPanelGlTest() : PersonalBench(true) {}
    void save(const std::string& name) { gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + name); }
    // Pixels of the view's rectangle near the texts' grey.
    int greyPixels(G_View* v) {
        const Rect& r = v->getAbsoluteRect();
        int count = 0;
        for (int x = r.x1; x < r.x2; ++x)
            for (int y = r.y1; y < r.y2; ++y) {
                Pixel p = gl->pixel(x, y);
                p.a = 0;
                if (TestSupport::near(p, Pixel{77, 77, 77, 0}, 12)) ++count;
            }
        return count;
    }
};

TEST_F(PersonalPanelGlTest, ThePanelOpenOnTheLog) {
    std::vector<Log> logs;
    for (int i = 0; i < 9; ++i) logs.push_back({kFriend, 8, "friend" + std::to_string(i)});
    answer(kCmdGetLogInfo, logPayload(logs));
    sentBy(farmInfo, 1);
    ASSERT_TRUE(untilHandled(5015));
    layout();
    frame();
    frame();
    save("personal_panel_log.png");

    G_View* panel = view(kPersonalPanelId);
    G_View* area = view(kLogPageId)->getParent();
    EXPECT_TRUE(pixelIs(pixelAt(panel, 3, 3), colourOf("title.png")));
    EXPECT_TRUE(pixelIs(pixelAt(area, 3, area->getHeight() - 3), colourOf("infomation.png")));
    EXPECT_TRUE(pixelIs(pixelAt(view(kLogTabId), 1, 1), colourOf("tab_down.png")));
    EXPECT_TRUE(pixelIs(pixelAt(view(kNoticeTabId), 1, 1), colourOf("tab_up.png")));
    // Eight rows of grey text in the log grid, none on the hidden personal page.
    EXPECT_GT(greyPixels(view(kLogGridId)), 200);
    EXPECT_FALSE(view(kPersonalPageId)->isVisible());
}

TEST_F(PersonalPanelGlTest, TheLeaveMessageDetailView) {
    answer(kCmdGetMsg, messagePayload(2, {{100, 501, 1, "Hello from the farm next door", "%s", "neighbour"},
                                    {101, 502, 1, "second", "%s", "other"}}));
    view(kPersonalPanelId)->setVisible(true);
    frame();
    sentBy(view(kLeaveMsgTabId), 1);
    ASSERT_TRUE(untilHandled(5010));
    layout();
    frame();
    click(view(kLeaveMsgViewButtonId));
    layout();
    frame();
    frame();
    save("leave_message_detail.png");

    G_View* detail = view(kLeaveMsgDetailId);
    ASSERT_TRUE(detail->isVisible());
    EXPECT_FALSE(view(kPersonalPanelId)->isVisible());
    EXPECT_TRUE(pixelIs(pixelAt(detail, 2, 2), colourOf("panel.png")));
    EXPECT_TRUE(pixelIs(pixelAt(detail, detail->getWidth() - 3, detail->getHeight() - 3), colourOf("panel.png")));
    // No statue table here: the head keeps its plain red quad.
    EXPECT_TRUE(pixelIs(pixelAt(view(kDetailHeadId), 32, 32), Pixel{255, 0, 0, 255}));
    EXPECT_GT(greyPixels(view(kDetailTextId)), 50);
    EXPECT_TRUE(pixelIs(pixelAt(view(kDetailReplyId), 1, 1), colourOf("button.png")));
}

}  // namespace
