// Buttons, toggles and edit texts driven by real input sequences through the
// event manager, with the state backgrounds read back from the frame.
#include "engine/gui/widget/button.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/engine/gui/widget/widget_fixture.h"

using namespace Korrin;
using namespace WidgetTest;
using FontTest::compareImages;
using FontTest::Image;
using TestSupport::Journal;
using TestSupport::Pixel;
using TestSupport::SolidTexture;

namespace {

// Button-like views are placed in a small window, mouse events are fed through the event manager,
// and the result is judged by view state, drawn texture and pixels read from the frame. The
// fixture's helpers queue input and then call processEvent, because states are checked after that
// call. Tests that read pixels lay the tree out first, and rows count upwards from the bottom of
// the window. The textures belong to the fixture and outlive the views that point at them.
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class ButtonTest : public WidgetFixture {
protected:
    // A 40 x 20 button 10 pixels from the left and top; its centre is (30, 44).
    template <typename T = G_Button>
    T* addButton(int x = 10, int id = 1) {
        // Any default-constructible view type can be placed this way, which is how the toggle
        // tests reuse the helper.
        T* button = new T;
        root->addView(button, new G_LayoutParams(40, 20, x, 10));
        button->setId(id);
        return button;
    }
    // Down and up are both queued before one processEvent call, so a whole click is handled in a
    // single pass.
    void click(int x, int y) {
        events->importMouseDown(x, y);
        events->importMouseUp(x, y);
        events->processEvent();
    }
    // Leaves the mouse button held, so the pressed state can be examined before release() ends it.
    void press(int x, int y) {
        events->importMouseDown(x, y);
        events->processEvent();
    }
    void release(int x, int y) {
        events->importMouseUp(x, y);
        events->processEvent();
    }
    // Draws a new frame on each call, so the pixel reflects the state at that moment and not an
    // earlier frame.
    Pixel at(int x, int y) {
        frame();
        return gl.pixel(x, y);
    }

    // The packed colours are in RGBA order with red in the top byte: 0xFF0000FF is opaque red.
    SolidTexture* red = new SolidTexture(8, 8, 0xFF0000FFu);
    SolidTexture* green = new SolidTexture(8, 8, 0x00FF00FFu);
    SolidTexture* blue = new SolidTexture(8, 8, 0x0000FFFFu);

    // The base teardown has to come first: the views hold plain pointers to these textures, which
    // must stay valid until it is done.
    void TearDown() override {
        WidgetFixture::TearDown();
        delete red;
        delete green;
        delete blue;
    }
};

TEST_F(ButtonTest, PressedTextureShowsWhilePressedAndTheOwnTextureAfter) {
    G_Button* button = addButton();
    EXPECT_EQ(button->getType(), 0x31);
    button->setTexture(red);
    button->setTexMouseDown(green);
    layout();
    EXPECT_EQ(at(30, 44), kRed);
    press(30, 44);
    EXPECT_EQ(button->getState(), VIEW_STATE_PRESSED);
    // The drawn texture changes with the state, while the button's own texture stays stored and
    // returns on release.
    EXPECT_EQ(button->getDrawnTexture(), green);
    EXPECT_EQ(at(30, 44), kGreen);
    release(30, 44);
    EXPECT_EQ(button->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(at(30, 44), kRed);
}

TEST_F(ButtonTest, PressedColourReplacesTheTextureUntilNormalAgain) {
    G_Button* textured = addButton(10, 1);
    textured->setTexture(red);
    // Half intensity is 0.5 * 255 = 127.5, so the pixel comparisons against 128 allow a small
    // tolerance.
    textured->setColorMouseDown(Rgba(0.5f, 0.5f, 0.5f, 1.0f));
    G_Button* plain = addButton(70, 2);
    plain->setColorMouseDown(Rgba(0.5f, 0.5f, 0.5f, 1.0f));
    layout();
    press(30, 44);
    // While a state colour is shown no texture is drawn, so the grey is not tinted by the red
    // texture.
    EXPECT_EQ(textured->getDrawnTexture(), nullptr);
    EXPECT_TRUE(TestSupport::near(at(30, 44), Pixel{128, 128, 128, 255}));
    release(30, 44);
    EXPECT_EQ(at(30, 44), kRed);

    EXPECT_EQ(at(90, 44), kWhite);  // no texture: a white rectangle
    click(90, 44);
    // Back in state 0 without an own texture or a normal colour: still grey.
    EXPECT_EQ(plain->getState(), VIEW_STATE_NORMAL);
    EXPECT_TRUE(TestSupport::near(at(90, 44), Pixel{128, 128, 128, 255}));
    // Now the normal state has a colour of its own, so the release at the end of the next click
    // replaces the pressed grey.
    plain->setColorMouseUp(Rgba(0.0f, 0.0f, 1.0f, 1.0f));
    click(90, 44);
    EXPECT_EQ(at(90, 44), kBlue);
}

TEST_F(ButtonTest, NormalColourAlphaMakesTheButtonTranslucentAtOnce) {
    G_Button* button = addButton();
    button->setColorMouseUp(Rgba(1.0f, 1.0f, 1.0f, 0.3f));
    // The alpha follows the colour's fourth component immediately, before any layout, frame or
    // state change.
    EXPECT_FLOAT_EQ(button->getAlpha(), 0.3f);
    layout();
    // 30% white over (0, 0, 64).
    EXPECT_TRUE(rgbNear(at(30, 44), Pixel{76, 76, 121, 255}));
    // Entering the normal state again does not bring back the colour's 0.3. At 0.8, white gives
    // 0.8 * 255 = 204, and blue adds 0.2 * 64 to reach about 217.
    button->setAlpha(0.8f);
    button->setState(VIEW_STATE_NORMAL);
    EXPECT_TRUE(rgbNear(at(30, 44), Pixel{204, 204, 217, 255}));
}

TEST_F(ButtonTest, DragFromOneButtonToAnotherShowsMouseOverAndGivesNoClick) {
    Journal journal;
    G_Button* a = addButton(10, 1);
    G_Button* b = addButton(70, 2);
    a->setTexture(red);
    a->setTexMouseDown(green);
    a->setColorMouseMove(Rgba(0.0f, 0.0f, 1.0f, 1.0f));
    b->setTexture(red);
    b->setTexMouseMove(blue);
    a->addMouseListener(new TestSupport::RecordingListener("a", &journal));
    b->addMouseListener(new TestSupport::RecordingListener("b", &journal));
    layout();

    // The press on A and the move onto B are processed together, with the button still held when
    // the states are read.
    events->importMouseDown(30, 44);
    events->importMouseMove(90, 44);
    events->processEvent();
    // A, pressed but left, shows its mouse-over colour; B shows its mouse-over texture.
    EXPECT_EQ(a->getState(), VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(b->getState(), VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(at(30, 44), kBlue);
    EXPECT_EQ(at(90, 44), kBlue);
    EXPECT_EQ(b->getDrawnTexture(), blue);

    events->importMouseUp(90, 44);
    events->processEvent();
    EXPECT_EQ(a->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(at(30, 44), kRed);
    // B receives the up event because the mouse is over it, but neither button gets a click, since
    // the press and the release hit different views.
    EXPECT_EQ(journal, (Journal{"a down 1", "a exited 1", "b entered 2", "b up 2"}));
}

TEST_F(ButtonTest, ListenersGetDownUpClickedInOneFrame) {
    Journal journal;
    G_Button* button = addButton();
    button->addMouseListener(new TestSupport::RecordingListener("ok", &journal));
    layout();
    events->importMouseDown(30, 44);
    events->importMouseUp(30, 44);
    EXPECT_EQ(events->processEvent(), 0);
    // The click is reported after the up event, and all three arrive from one processEvent call.
    EXPECT_EQ(journal, (Journal{"ok down 1", "ok up 1", "ok clicked 1"}));
}

TEST_F(ButtonTest, StateTextureSetterFollowsWhatIsShown) {
    G_Button* button = addButton();
    button->setTexture(red);
    button->setTexMouseMove(green);
    button->setState(VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(button->getDrawnTexture(), green);
    button->setTexMouseMove(blue);
    EXPECT_EQ(button->getDrawnTexture(), blue);
    EXPECT_EQ(button->getTexMouseMove(), blue);
    button->setTexMouseDown(green);  // not shown: only stored
    EXPECT_EQ(button->getDrawnTexture(), blue);
    EXPECT_EQ(button->getTexMouseDown(), green);
    // A state shown by its texture and entered again switches to its colour.
    button->setColorMouseMove(Rgba(0.0f, 1.0f, 0.0f, 1.0f));
    // With both a texture and a colour set, each entry into the state swaps between them: the
    // texture gives way to the colour here, and the next call brings the texture back.
    button->setState(VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(button->getDrawnTexture(), nullptr);
    button->setState(VIEW_STATE_MOUSE_OVER);
    EXPECT_EQ(button->getDrawnTexture(), blue);
}

TEST_F(ButtonTest, ContentSizeIsTheLargerOfTextAndTexture) {
    // Declared before the button so that it is destroyed after it.
    SolidTexture wide(128, 8, 0xFFFFFFFFu);
    G_Button button;
    button.setPadding(2, 2, 1, 1);
    button.setText("abcdefg");  // 56 + 4 = 60 wide, 18 high
    EXPECT_EQ(button.getContentWidth(), 60);
    EXPECT_EQ(button.getContentHeight(), 18);
    button.setTexture(&wide);
    // Width and height are chosen separately: 128 comes from the texture, without padding, and 18
    // from the text, as the texture is only 8 high.
    EXPECT_EQ(button.getContentWidth(), 128);
    EXPECT_EQ(button.getContentHeight(), 18);
}

TEST_F(ButtonTest, CaptionIsCentredOverTheBackground) {
    G_Button* button = addButton();
    button->setTexture(red);
    button->setText("ab");
    layout();
    frame();
    Image want = backdrop();
    for (int y = kScreenH - 30; y < kScreenH - 10; ++y)
        for (int x = 10; x < 50; ++x) want.set(x, y, 0xFF0000FFu);
    // Two glyphs are 16 wide, so the caption starts at 10 + 12 = 22. A 16-row line in 20 rows
    // leaves 2 above it, and the last 1 turns the upper edge into the topmost pixel row.
    drawLine(want, "ab", 10 + (40 - 16) / 2, kScreenH - 10 - 2 - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(ButtonTest, ToggleStaysPressedUntilClickedAgain) {
    G_Toggle* toggle = addButton<G_Toggle>();
    EXPECT_EQ(toggle->getType(), 0x8011);
    toggle->setTexture(red);
    toggle->setTexMouseDown(green);
    layout();
    click(30, 44);
    EXPECT_EQ(toggle->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(at(30, 44), kGreen);
    click(30, 44);
    EXPECT_EQ(toggle->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(at(30, 44), kRed);

    // A state set from code counts like one reached by clicking, so the next click switches the
    // toggle off.
    toggle->setState(VIEW_STATE_PRESSED);
    click(30, 44);
    EXPECT_EQ(toggle->getState(), VIEW_STATE_NORMAL);
}

TEST_F(ButtonTest, ToggleDraggedAwayAndReleasedElsewhereKeepsItsState) {
    G_Toggle* toggle = addButton<G_Toggle>();
    layout();
    events->importMouseDown(30, 44);
    events->importMouseMove(100, 5);  // off every view
    events->processEvent();
    EXPECT_EQ(toggle->getState(), VIEW_STATE_MOUSE_OVER);
    events->importMouseMove(30, 44);  // back onto it
    events->processEvent();
    // The mouse button is still held, so coming back shows the pressed state again.
    EXPECT_EQ(toggle->getState(), VIEW_STATE_PRESSED);
    events->importMouseMove(100, 5);
    events->importMouseUp(100, 5);
    events->processEvent();
    // No click: the toggle returns to the state it had before the press.
    EXPECT_EQ(toggle->getState(), VIEW_STATE_NORMAL);
}

TEST_F(ButtonTest, StateTexturesAreReleasedAndForgotten) {
    G_Button* button = addButton();
    button->setTexture(red);
    button->setTexMouseMove(green);
    button->setTexMouseDown(blue);
    // Nothing has been drawn yet, so the textures need GL names before losing them can be
    // observed.
    green->generateTexture();
    blue->generateTexture();
    const unsigned int greenName = green->m_texID;
    button->androidResume();
    EXPECT_EQ(green->m_texID, kNoTexture);
    EXPECT_EQ(blue->m_texID, kNoTexture);
    // Resuming forgets the id without deleting the GL object, which is why the old name is still a
    // texture. releaseTexture below deletes the object as well.
    EXPECT_TRUE(glIsTexture(greenName));
    blue->generateTexture();
    const unsigned int blueName = blue->m_texID;
    button->releaseTexture();
    EXPECT_EQ(blue->m_texID, kNoTexture);
    EXPECT_FALSE(glIsTexture(blueName));
}

TEST_F(ButtonTest, EditTextIsCentredWithoutBackground) {
    G_EditText* edit = new G_EditText;
    root->addView(edit, new G_LayoutParams(40, 20, 10, 10));
    EXPECT_EQ(edit->getType(), 0x811);
    // 48 is 16 | 32, centring in both directions.
    EXPECT_EQ(edit->getTextLayoutStyle(), 48);
    EXPECT_FLOAT_EQ(edit->getAlpha(), 1.0f);
    edit->setText("7");
    layout();
    frame();
    Image want = backdrop();
    // One 8-pixel glyph in a width of 40 starts at (40 - 8) / 2 = 16. The alpha is 1, yet the
    // expected image has nothing but the digit over the backdrop.
    drawLine(want, "7", 10 + 16, kScreenH - 10 - 2 - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
}

}  // namespace
