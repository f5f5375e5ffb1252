// The toasts, the loading effect and the confirmation dialog drawn
// offscreen: timing by frames, colours read back at key pixels, and the
// frames written as PNGs into the build tree for people to look at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::Pixel;

namespace {

// Unpacks the picture's packed colour with red in the top byte and scales each channel by alpha,
// which is what a translucent picture leaves over the black frame: a channel of 200 at 0.7 reads
// back as 140. The lookup result is used unchecked, so the name must be one the picture table
// knows.
Pixel colourOf(const char* picture, float alpha = 1.0f) {
    const uint32_t rgba = FileWriters::findUiPicture(picture)->rgba;
    auto channel = [&](int shift) { return static_cast<uint8_t>(std::lround(((rgba >> shift) & 0xFF) * alpha)); };
    return Pixel{channel(24), channel(16), channel(8), 255};
}

// Both pixels are taken by value, so zeroing their alpha leaves the caller's alone and limits the
// comparison to red, green and blue.
bool rgbNear(Pixel a, Pixel b, int tolerance = 3) {
    a.a = b.a = 0;
    return TestSupport::near(a, b, tolerance);
}

::testing::AssertionResult pixelIs(const Pixel& got, const Pixel& want) {
    if (rgbNear(got, want)) return ::testing::AssertionSuccess();
    // The channels are cast to int because a uint8_t would be streamed as a character.
    return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

const Pixel kBlack{0, 0, 0, 255};
const Pixel kDarkGrey{77, 77, 77, 255};

class FarmUIGlTest : public TestSupport::UiGlFixture {
protected:
    // The base set-up comes first because the builders need the interface it prepares. Five
    // builders run here, so a test that wants another panel must add its builder to this list.
    void SetUp() override {
        UiGlFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect,
                     FarmUIBuilders::magicBoxToast, FarmUIBuilders::dialogs});
    }
    void save(const std::string& name) { gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + name); }
};

TEST_F(FarmUIGlTest, EachToastStaysForItsDurationThenFadesOutIn300Ms) {
    const struct {
        int id, duration;
    } toasts[] = {{14, 1500}, {97, 1500}, {5130, 1500}, {5122, 3000}};
    // The toasts run one after another, and each is hidden again by the end of its turn, so none
    // is drawn over the next.
    for (const auto& t : toasts) {
        SCOPED_TRACE(t.id);
        auto* toast = static_cast<G_Toast*>(view(t.id));
        toast->show();
        // Stops 50 ms short of the end, at 1450 for a duration of 1500, where the toast must still
        // be at full alpha.
        frame(t.duration - 50.0);
        EXPECT_TRUE(toast->isVisible());
        EXPECT_FLOAT_EQ(toast->getFadeAlpha(), 1.0f);
        frame(100.0);  // 50 ms into the fade
        EXPECT_TRUE(toast->isVisible());
        // The expected alpha counts the whole 100 ms step towards the fade: 1 - 100/300, about
        // 0.667.
        EXPECT_NEAR(toast->getFadeAlpha(), 1.0f - 100.0f / 300.0f, 1e-4);
        frame(150.0);  // 250 ms into the fade
        EXPECT_TRUE(toast->isVisible());
        // The steps since the last full-alpha frame now add up to 350 ms, more than the 300 ms
        // fade, so the toast must have hidden itself.
        frame(100.0);
        EXPECT_FALSE(toast->isVisible());
    }
}

// The message toast drawn: its background over the black frame, the
// second of two texts given in one frame in dark grey, shown once.
TEST_F(FarmUIGlTest, MessageToastShowsTheSecondOfTwoTextsOnce) {
    showMessageToast(gui, "first message");
    // No frame runs between the two calls, so this text has to replace the first one rather than
    // queue behind it.
    showMessageToast(gui, "Hi");
    layout();
    frame();
    save("message_toast.png");
    G_View* toast = view(14);
    auto* text = static_cast<G_TextView*>(view(17));
    EXPECT_EQ(text->getText(), "Hi");
    // Two points near opposite corners show that the background covers the whole toast; the point
    // 3 pixels left of it must still be black.
    EXPECT_TRUE(pixelIs(pixelAt(toast, 3, 3), colourOf("message_bg.png")));
    EXPECT_TRUE(pixelIs(pixelAt(toast, 346, 56), colourOf("message_bg.png")));
    EXPECT_TRUE(pixelIs(pixelAt(toast, -3, 30), kBlack));
    // The text is centred in the frame; its inked pixels are dark grey, the
    // others show the background.
    const Rect& r = text->getAbsoluteRect();
    EXPECT_NEAR((r.x1 + r.x2) / 2.0, (toast->getAbsoluteRect().x1 + toast->getAbsoluteRect().x2) / 2.0, 1.0);
    int ink = 0, other = 0;
    for (int y = r.y1; y < r.y2; ++y) {
        for (int x = r.x1; x < r.x2; ++x) {
            const Pixel p = gl->pixel(x, y);
            if (rgbNear(p, kDarkGrey)) ++ink;
            else if (rgbNear(p, colourOf("message_bg.png"))) ++other;
        }
    }
    EXPECT_GT(ink, 10);
    // Ink and background together must fill the rectangle: in one of 20 by 12 they add up to 240.
    // A leftover of the first message in another shade would break the sum.
    EXPECT_EQ(ink + other, (r.x2 - r.x1) * (r.y2 - r.y1));
    frame(1500.0);
    frame(301.0);
    EXPECT_FALSE(toast->isVisible());
    // Hiding the toast does not repaint what was already drawn, so one more frame is needed before
    // the pixel is read.
    frame();
    EXPECT_TRUE(pixelIs(pixelAt(toast, 3, 3), kBlack));
}

TEST_F(FarmUIGlTest, LoadingEffectCyclesItsSixFramesEvery100Ms) {
    auto* loading = static_cast<G_BlinkView*>(view(1199));
    startLoadingEffect(gui);
    frame(1.0);
    static const char* const kFrames[] = {"loading_01.png", "loading_02.png", "loading_03.png",
                                          "loading_04.png", "loading_05.png", "loading_06.png"};
    // Eight steps go past the sixth picture, so steps 6 and 7 must show pictures 0 and 1 again.
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(loading->getCurrentPicture(), step % 6);
        // Draws the current picture without advancing time, so the pixel and the index belong to
        // the same step.
        frame(0.0);
        EXPECT_TRUE(pixelIs(pixelAt(loading, 22, 22), colourOf(kFrames[step % 6], 0.7f)));
        frame(100.0);
    }
    EXPECT_TRUE(loading->isVisible()) << "the loading effect stopped by itself";
    stopLoadingEffect(gui);
    frame();
    EXPECT_TRUE(pixelIs(pixelAt(loading, 22, 22), kBlack));
}

TEST_F(FarmUIGlTest, ConfirmationDialogDrawsItsPanelButtonsAndPressedState) {
    G_View* dialog = view(13);
    static_cast<G_TextView*>(view(18))->setText(gbk("确定要注销吗？"));
    dialog->setVisible(true);
    layout();
    frame();
    save("dialog_13.png");
    // The buttons are found by caption, and the assertions below stop the test before a missing
    // one is dereferenced.
    G_View* ok = findByText(dialog, str_btn_ok);
    G_View* cancel = findByText(dialog, str_btn_cancel);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(pixelIs(pixelAt(dialog, 2, 2), colourOf("little_panel.png")));
    EXPECT_TRUE(pixelIs(pixelAt(dialog, dialog->getWidth() - 3, dialog->getHeight() - 3), colourOf("little_panel.png")));
    EXPECT_TRUE(pixelIs(pixelAt(ok, 1, 1), colourOf("button.png")));
    EXPECT_TRUE(pixelIs(pixelAt(cancel, 1, 1), colourOf("button.png")));
    // The buttons stand 50 and 140 pixels in, 15 above the bottom edge.
    EXPECT_EQ(ok->getAbsoluteRect().x1 - dialog->getAbsoluteRect().x1, 50);
    EXPECT_EQ(cancel->getAbsoluteRect().x1 - dialog->getAbsoluteRect().x1, 140);
    // y grows upwards here, so y1 is the lower edge and the difference is the gap below the
    // button.
    EXPECT_EQ(ok->getAbsoluteRect().y1 - dialog->getAbsoluteRect().y1, 15);
    // The dialog is centred on the screen.
    const Rect& d = dialog->getAbsoluteRect();
    // For a centred view the two edges add up to the screen size. The tolerance of 1 allows for an
    // odd remainder, which cannot be split evenly.
    EXPECT_NEAR(d.x1 + d.x2, kScreenW, 1);
    EXPECT_NEAR(d.y1 + d.y2, kScreenH, 1);

    const Rect& r = ok->getAbsoluteRect();
    // Only the press is sent, with no release, so the button is still held down when the frame is
    // drawn.
    events->importMouseDown(r.x1 + 2, r.y1 + 2);
    frame();
    save("dialog_13_ok_pressed.png");
    EXPECT_TRUE(pixelIs(pixelAt(ok, 1, 1), colourOf("button_down.png")));
    // The press must change the picked button alone.
    EXPECT_TRUE(pixelIs(pixelAt(cancel, 1, 1), colourOf("button.png")));
}

}  // namespace
