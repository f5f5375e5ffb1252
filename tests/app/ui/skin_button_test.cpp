// The image button on a panel: the picture of each state, the pressed shift,
// the grey disabled picture, clicks and double-clicks, the caption ellipsis,
// the tooltip and the check lines of a missing picture.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ui/check_log.h"
#include "app/ui/skin_button.h"
#include "app/ui/skin_text.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/capture_stdout.h"

using Skin::SkinRect;

namespace {

// Keeps the id of each command the panel receives, in order, so a test can tell one click from two
// and from none.
class RecordingPanel : public SkinPanel {
public:
    void onCommand(int id) override { commands.push_back(id); }
    std::vector<int> commands;
};

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The panel gets its size and skin before the button is added. Right and bottom edges are
        // exclusive, so the button covers x 10 to 69 and y 10 to 29 of the 100 x 60 panel.
        panel.setupSkin(100, 60, skins.path());
        auto owned = std::make_unique<CBtnBF>(7, SkinRect(10, 10, 70, 30));
        // The plain pointer is taken before the move empties `owned`; the panel then holds the
        // button, so the pointer must not outlive it.
        button = owned.get();
        panel.addControl(std::move(owned));
        button->SetImages("./UI/button.png", "./UI/button_down.png", "./UI/button_down.png", "", "");
    }
    // Reads through surface(), as the tests do before they check what was last drawn.
    uint32_t at(int x, int y) { return panel.surface().pixel(x, y); }

    // Members are destroyed in reverse order, so the skin directory and the fonts outlive the
    // panel that was set up with them.
    SkinTest::ProgramDir skins;
    SkinTest::Fonts fonts;
    RecordingPanel panel;
    CBtnBF* button = nullptr;
};

}  // namespace

TEST_F(SkinButtonTest, PictureOfEachStateAndThePressedShift) {
    EXPECT_EQ(at(10, 10), SkinTest::kButtonColour);
    EXPECT_EQ(at(5, 5), SkinTest::kPanelColour);
    EXPECT_EQ(button->lastDrawRect(), SkinRect(10, 10, 70, 30));

    panel.mouseMove(20, 20);
    EXPECT_TRUE(button->hovering());
    EXPECT_EQ(at(10, 10), SkinTest::kButtonDownColour);  // the hover picture

    panel.mouseDown(20, 20, 0);
    (void)panel.surface();
    // One pixel right and down; the right and bottom edges stay.
    EXPECT_EQ(button->lastDrawRect(), SkinRect(11, 11, 70, 30));
    // The shifted picture starts at (11, 11), which uncovers the panel at the button's old corner.
    EXPECT_EQ(at(10, 10), SkinTest::kPanelColour);
    EXPECT_EQ(at(11, 11), SkinTest::kButtonDownColour);
    EXPECT_EQ(at(69, 29), SkinTest::kButtonDownColour);

    panel.mouseUp(20, 20);
    (void)panel.surface();
    EXPECT_EQ(button->lastDrawRect(), SkinRect(10, 10, 70, 30));
    EXPECT_EQ(panel.commands, (std::vector<int>{7}));

    // The pointer leaves: the normal picture again.
    panel.mouseMove(90, 50);
    EXPECT_EQ(at(10, 10), SkinTest::kButtonColour);
}

TEST_F(SkinButtonTest, DisabledShowsGreyPictureAndGreyCaptionWhateverTheMouse) {
    button->setCaption("OK");
    button->setEnabled(false);
    const uint32_t g = SkinTest::kButtonColour;
    // The weighted sum of the three channels; adding 0.5 makes the truncating cast round to the
    // nearest level.
    const int level = static_cast<int>(0.3 * Skin::redOf(g) + 0.59 * Skin::greenOf(g) + 0.11 * Skin::blueOf(g) + 0.5);
    // Step 0 leaves the mouse alone, step 1 hovers and step 2 presses. The release comes after the
    // loop, so the last step is checked with the button still held.
    for (int step = 0; step < 3; ++step) {
        if (step == 1) panel.mouseMove(20, 20);
        if (step == 2) panel.mouseDown(20, 20, 0);
        // This pixel read comes first so that the text colour and image checked below belong to
        // the current step's drawing.
        EXPECT_EQ(at(10, 10), Skin::argb(255, level, level, level)) << step;
        EXPECT_EQ(button->lastTextColour(), CBtnBF::kDisabledTextColour);
        EXPECT_EQ(button->lastImage(), &button->disabledImage());
    }
    panel.mouseUp(20, 20);
    EXPECT_TRUE(panel.commands.empty());
}

TEST_F(SkinButtonTest, DoubleClickIsASecondClick) {
    struct Case {
        bool asClick;
        int64_t secondPressMs;
        // Two presses 200 ms apart give two commands with the setting on, but one with it off. At
        // 900 ms the second press gives its own command.
        size_t clicks;
    } cases[] = {{true, 200, 2}, {false, 200, 1}, {true, 900, 2}};
    for (const Case& c : cases) {
        // The cases share one panel, so earlier commands would add to this count.
        panel.commands.clear();
        button->setDoubleClickAsClick(c.asClick);
        panel.mouseDown(20, 20, 10000);
        panel.mouseUp(20, 20);
        panel.mouseDown(20, 20, 10000 + c.secondPressMs);
        panel.mouseUp(20, 20);
        EXPECT_EQ(panel.commands.size(), c.clicks) << c.asClick << " " << c.secondPressMs;
        // Far from the pair, so the next case starts fresh.
        panel.mouseDown(95, 55, 50000);
        panel.mouseUp(95, 55);
    }
}

TEST_F(SkinButtonTest, ReleaseOffTheButtonIsNoClick) {
    panel.mouseDown(20, 20, 0);
    panel.mouseMove(90, 50);
    panel.mouseUp(90, 50);
    EXPECT_TRUE(panel.commands.empty());
    // The release happens outside the button, yet it must still clear the pressed state.
    EXPECT_FALSE(button->pressed());
}

TEST_F(SkinButtonTest, CaptionCentredAndCutAfterItsLastWholeWord) {
    button->setCaption("OK Cancel Now");
    Skin::DialogBackBuffer expected = panel.backBuffer();
    expected.DrawImageStretched(Skin::loadSkinImage("./UI/button.png"), SkinRect(10, 10, 70, 30));
    // The full caption does not fit the 60-pixel width. The cut falls after "OK", not inside
    // "Cancel", and the dots follow directly.
    Skin::DrawGdiText(expected, "OK...", 0x00555555u, 12, "", Skin::DT_CENTER, 400, SkinRect(10, 10, 70, 30),
                      Skin::DT_SINGLELINE | Skin::DT_VCENTER);
    // Compares the whole panel, so a stray pixel outside the button fails too.
    EXPECT_EQ(panel.surface().image().pixels(), expected.image().pixels());
    // The window text, when set, takes the caption's place.
    button->setWindowText("Go");
    Skin::DialogBackBuffer go = panel.backBuffer();
    go.DrawImageStretched(Skin::loadSkinImage("./UI/button.png"), SkinRect(10, 10, 70, 30));
    Skin::DrawGdiText(go, "Go", 0x00555555u, 12, "", Skin::DT_CENTER, 400, SkinRect(10, 10, 70, 30),
                      Skin::DT_SINGLELINE | Skin::DT_VCENTER);
    EXPECT_EQ(panel.surface().image().pixels(), go.image().pixels());
}

TEST_F(SkinButtonTest, TooltipOnlyWithText) {
    (void)panel.surface();
    EXPECT_FALSE(button->hasTooltip());
    panel.mouseMove(20, 20);
    panel.tick(0);
    std::string text;
    int x = 0, y = 0;
    // Even 5000 ms after the tick at 0, a button without text offers no tooltip.
    EXPECT_FALSE(panel.tooltipNow(5000, text, x, y));

    button->setTooltipText("Close the box");
    // Makes the panel draw again with the text set before the tooltip is asked for. The pointer
    // still rests on the button from the move above.
    panel.invalidate();
    (void)panel.surface();
    EXPECT_TRUE(button->hasTooltip());
    EXPECT_FALSE(panel.tooltipNow(100, text, x, y));
    // The limit is inclusive: exactly kTooltipDelayMs after the tick at 0 is enough, while 100 ms
    // is too early.
    ASSERT_TRUE(panel.tooltipNow(SkinPanel::kTooltipDelayMs, text, x, y));
    EXPECT_EQ(text, "Close the box");
}

TEST_F(SkinButtonTest, MissingNormalPictureWritesCheckLinesAndKeepsWorking) {
    std::ostringstream log;
    CheckLog::instance().attach(&log);
    {
        // The inner scope ends the capture before the expectations run, so only the output of
        // SetImages is held back.
        TestSupport::CaptureStdout quiet;
        button->SetImages("./UI/none.png", "./UI/none.png", "./UI/none.png", "", "");
    }
    // `log` is a local, so the shared instance must let go of it before the test ends.
    CheckLog::instance().attach(nullptr);
    EXPECT_NE(log.str().find("[Warn] MyASSERT_R! DrawFunc::IsImageOk(m_pBmpNormal)\n"), std::string::npos)
        << log.str();
    // The grey picture made from the good image in SetUp must not survive the failed load.
    EXPECT_FALSE(button->disabledImage().ok());
    button->setCaption("OK");
    // With no picture the panel shows through at the corner, and the click below still counts.
    EXPECT_EQ(at(10, 10), SkinTest::kPanelColour);
    panel.mouseDown(20, 20, 0);
    panel.mouseUp(20, 20);
    EXPECT_EQ(panel.commands, (std::vector<int>{7}));
}
