// The caption-button strip: layout from its pictures, and the state and
// command sequences of press, drag, release, hover and leave.
#include <gtest/gtest.h>

#include <map>

#include "app/ui/caption_buttons.h"

using Skin::SkinRect;

namespace {

// 26 x 32 pictures whose colour tells the resource number.
Skin::SkinImage fakeResource(int id) {
    // Nine numbers, three for each of the three buttons. The number sits in the colour's low bits,
    // so a painted pixel tells which picture was used.
    if (id < 425 || id > 433) return Skin::SkinImage();
    return Skin::SkinImage(26, 32, 0xFF000000u | static_cast<uint32_t>(id));
}
Skin::SkinImage noResource(int) { return Skin::SkinImage(); }

// Builds a strip of three buttons ending at x = 800 and records what it asks of its owner:
// commands and capture changes in order, repaints as a count.
class CaptionButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the buttons are added, since their sizes come from the loaded
        // pictures.
        Skin::setResourceLoader(fakeResource);
        CaptionButtons::Owner owner;
        owner.command = [this](int c) { commands.push_back(c); };
        owner.repaint = [this](const SkinRect&) { ++repaints; };
        owner.capture = [this](bool on) { captures.push_back(on); };
        strip = std::make_unique<CaptionButtons>(owner);
        strip->addStandardButton(kCaptionMinimise);
        strip->addStandardButton(kCaptionMaximise);
        strip->addStandardButton(kCaptionClose);
        // Three pictures of 26 make the strip 78 wide, so it starts at 800 - 78 = 722.
        strip->moveTo(800 - strip->strip().width(), 0);
    }
    // The loader is shared by all of Skin, so it is reset to keep the fake pictures out of other
    // tests.
    void TearDown() override { Skin::setResourceLoader(nullptr); }
    // The states left to right: 0 is normal, 1 hover, 2 pressed.
    std::vector<int> states() const {
        std::vector<int> s;
        for (const auto& b : strip->buttons()) s.push_back(b->state);
        return s;
    }

    std::unique_ptr<CaptionButtons> strip;
    std::vector<int> commands;
    std::vector<bool> captures;
    int repaints = 0;
};

// Centres of the three buttons after moveTo: 722..748, 748..774, 774..800.
constexpr int kMinX = 735, kMaxX = 761, kCloseX = 787, kY = 16;

}  // namespace

TEST_F(CaptionButtonsTest, StripLaysButtonsLeftToRightAtTheAnchor) {
    EXPECT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->strip(), SkinRect(722, 0, 800, 32));
    EXPECT_EQ(strip->buttons()[0]->rect, SkinRect(722, 0, 748, 32));
    EXPECT_EQ(strip->buttons()[2]->rect, SkinRect(774, 0, 800, 32));
    EXPECT_EQ(strip->buttons()[1]->command, kCaptionMaximise);
}

TEST_F(CaptionButtonsTest, PictureThatFailsLeavesAnEmptyButton) {
    // Replaces the loader SetUp installed; the fixture's own strip already has its pictures. The
    // empty Owner leaves every callback unset.
    Skin::setResourceLoader(noResource);
    CaptionButtons bare(CaptionButtons::Owner{});
    bare.addStandardButton(kCaptionClose);
    EXPECT_TRUE(bare.buttons()[0]->rect.empty());
    EXPECT_EQ(bare.strip().width(), 0);
    // An empty rectangle contains no point, so even its own corner hits nothing.
    EXPECT_EQ(bare.mouseDown(0, 0), nullptr);
}

TEST_F(CaptionButtonsTest, PressDragOffReleaseSendsNothing) {
    ASSERT_NE(strip->mouseDown(kMinX, kY), nullptr);
    EXPECT_EQ(states(), (std::vector<int>{2, 0, 0}));
    EXPECT_TRUE(strip->captured());
    // Leaving the button while held returns it to normal, but capture lasts until the release, so
    // the strip still gets the mouse-up far outside itself.
    strip->mouseMove(400, 200);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(strip->mouseUp(400, 200), nullptr);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(strip->captured());
    // Capture is taken once at the press and given back once at the release; the move between them
    // asks for nothing.
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));
}

TEST_F(CaptionButtonsTest, PressOutsideReleaseOverSendsThatCommand) {
    EXPECT_EQ(strip->mouseDown(300, kY), nullptr);
    EXPECT_FALSE(strip->captured());
    // The release alone decides the command: it goes to the button under the pointer, even though
    // the press hit none. That button then shows hover, as the pointer is still over it.
    strip->mouseUp(kCloseX, kY);
    EXPECT_EQ(commands, (std::vector<int>{kCaptionClose}));
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1}));

    // A press that starts on one button and ends on another: the other's command.
    strip->mouseDown(kMinX, kY);
    strip->mouseMove(kMaxX, kY);
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 0}));  // held and over: hover, not pressed
    strip->mouseUp(kMaxX, kY);
    // The list still holds the close command from the first half, so the second release added
    // exactly one.
    EXPECT_EQ(commands, (std::vector<int>{kCaptionClose, kCaptionMaximise}));
}

TEST_F(CaptionButtonsTest, HoverAndLeave) {
    EXPECT_EQ(strip->mouseMove(300, kY), nullptr);
    // Moving where no button changes state must not cause a repaint.
    EXPECT_EQ(repaints, 0);
    EXPECT_NE(strip->mouseMove(kMaxX, kY), nullptr);
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(strip->hot());
    // Off the strip: everything back to normal, the hot flag cleared.
    EXPECT_EQ(strip->mouseMove(300, kY), nullptr);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(strip->hot());

    strip->mouseMove(kCloseX, kY);
    // Leaving the window brings no further mouse move, so this call alone must clear the hover,
    // and without sending a command.
    strip->ncMouseLeave();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(commands.empty());
}

TEST_F(CaptionButtonsTest, PaintShowsThePictureOfEachState) {
    Skin::DialogBackBuffer canvas(800, 40, 0);
    strip->mouseDown(kMinX, kY);
    // Dragging from the pressed minimise button to close makes the first normal again and the
    // second hover, so one paint shows two states.
    strip->mouseMove(kCloseX, kY);
    strip->paint(canvas);
    // Minimise normal (431), maximise normal (428), close hover (426).
    EXPECT_EQ(canvas.pixel(kMinX, kY), 0xFF000000u | 431u);
    EXPECT_EQ(canvas.pixel(kMaxX, kY), 0xFF000000u | 428u);
    EXPECT_EQ(canvas.pixel(kCloseX, kY), 0xFF000000u | 426u);
    strip->mouseDown(kMaxX, kY);
    strip->paint(canvas);
    // Maximise's pictures start at 428 for normal, and pressed is state 2: 428 + 2 = 430.
    EXPECT_EQ(canvas.pixel(kMaxX, kY), 0xFF000000u | 430u);
}
