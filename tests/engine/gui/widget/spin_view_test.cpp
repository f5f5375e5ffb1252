// Spin views stepped by real clicks on their buttons, and progress bars.
#include "engine/gui/widget/spin_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/engine/gui/widget/widget_fixture.h"

using namespace Korrin;
using namespace WidgetTest;
using FontTest::compareImages;
using FontTest::Image;
using TestSupport::Journal;
using TestSupport::Pixel;
using TestSupport::SolidTexture;

namespace {

// Reads the spin view's value inside the game's own click listener.
class ValueProbe : public G_MouseListener {
public:
    // Both pointers are borrowed, so the spin view and the vector must still exist whenever a
    // click is delivered.
    ValueProbe(G_SpinView* spin, std::vector<float>* seen) : mSpin(spin), mSeen(seen) {}
    // Reading the value inside the callback shows whether the step was already applied when the
    // game's listener runs; reading it after the click could not tell the two orders apart.
    void mouseClicked(const G_MouseEvent&) override { mSeen->push_back(mSpin->getValue()); }

private:
    G_SpinView* mSpin;
    std::vector<float>* mSeen;
};

// Adds a spin view and clicks at fixed window positions, which match the geometry given below and
// have to move with it.
class SpinViewTest : public WidgetFixture {
protected:
    // A 146 x 40 spin view at the window's top-left corner: minus button
    // over x 0..50, field over x 54..92, plus button over x 96..146 (clipped
    // at 128), all in window rows 24..64.
    G_SpinView* addSpin(eValueType type = VALUE_TYPE_INT, eSpinStyle style = SPIN_STYLE_BUTTONS) {
        G_SpinView* spin = new G_SpinView(type, style);
        root->addView(spin, new G_LayoutParams(146, 40, 0, 0));
        // The buttons get their rectangles here; clicks are aimed by position, so they need a
        // finished layout.
        layout();
        return spin;
    }
    // Queues the press and the release together, so one call makes one complete step.
    void clickAt(int x, int y) {
        events->importMouseDown(x, y);
        events->importMouseUp(x, y);
        events->processEvent();
    }
    void clickMinus() { clickAt(20, 44); }
    // The plus button spans x 96 to 146 but the window ends at 128, so 120 lies in the part that
    // can be hit.
    void clickPlus() { clickAt(120, 44); }
};

TEST_F(SpinViewTest, IntegerSpinStepsByClicksAndStopsAtItsMaximum) {
    G_SpinView* spin = addSpin();
    EXPECT_EQ(spin->getType(), 0x541);
    EXPECT_EQ(spin->getEditView()->getText(), "0");
    // The buttons are laid out at the edges, the field in the middle.
    EXPECT_EQ(spin->GetSubButton()->getAbsoluteRect().x1, 0);
    EXPECT_EQ(spin->GetAddButton()->getAbsoluteRect().x2, 146);
    EXPECT_EQ(spin->getEditView()->getAbsoluteRect().x1, (146 - 38) / 2);
    clickPlus();
    EXPECT_EQ(spin->getEditView()->getText(), "1");
    // From 1, a hundred more steps would give 101; the text stays at 99, the default maximum.
    for (int i = 0; i < 100; ++i) clickPlus();
    EXPECT_EQ(spin->getEditView()->getText(), "99");
    EXPECT_FLOAT_EQ(spin->getValue(), 99.0f);
    clickMinus();
    EXPECT_EQ(spin->getEditView()->getText(), "98");
    spin->setValue(0.0f);
    // The default minimum is 0, so a step down from there changes nothing.
    clickMinus();
    EXPECT_EQ(spin->getEditView()->getText(), "0");
}

TEST_F(SpinViewTest, TheGamesListenersSeeTheSteppedValue) {
    G_SpinView* spin = addSpin();
    std::vector<float> seen;
    spin->addAddListener(new ValueProbe(spin, &seen));
    spin->addSubListener(new ValueProbe(spin, &seen));
    Journal journal;
    spin->addEnterNumListener(new TestSupport::RecordingListener("field", &journal));
    // The recorded entries end in the id of the view that was hit, so the field gets one that can
    // be recognised.
    spin->getEditView()->setId(5);
    clickPlus();
    clickPlus();
    clickMinus();
    // Up, up, down from 0 gives 1, 2, 1: each listener sees the value after its own step.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 1.0f}));
    // x 70 falls between 54 and 92, inside the field and clear of both buttons.
    clickAt(70, 44);
    EXPECT_EQ(journal, (Journal{"field down 5", "field up 5", "field clicked 5"}));
}

TEST_F(SpinViewTest, BoundsPullTheValueAndSetValueStoresAnything) {
    struct Step {
        const char* what;
        void (*apply)(G_SpinView&);
        const char* shown;
    } steps[] = {
        {"value 15", [](G_SpinView& s) { s.setValue(15.0f); }, "15"},
        {"max 10 pulls it down", [](G_SpinView& s) { s.setMaxValue(10.0f); }, "10"},
        {"value 150 above the max is kept", [](G_SpinView& s) { s.setValue(150.0f); }, "150"},
        {"value 7.9 is truncated", [](G_SpinView& s) { s.setValue(7.9f); }, "7"},
        {"value 2", [](G_SpinView& s) { s.setValue(2.0f); }, "2"},
        {"min 5 pulls it up", [](G_SpinView& s) { s.setMinValue(5.0f); }, "5"},
        {"step 3", [](G_SpinView& s) { s.setInterval(3.9f); s.add(); }, "8"},
        {"clamped at the max", [](G_SpinView& s) { s.add(); }, "10"},
        {"value -7.9", [](G_SpinView& s) { s.setValue(-7.9f); }, "-7"},
        {"sub clamps to the min", [](G_SpinView& s) { s.sub(); }, "5"},
    };
    G_SpinView* spin = addSpin();
    // The steps share one spin view and build on each other, so their order matters. With a
    // minimum of 5 and a maximum of 10, the interval 3.9 is cut to 3: 5 + 3 = 8, then 11 is
    // clamped to 10. Later -7.9 is cut towards zero to -7, and -7 - 3 = -10 is raised to 5. Only
    // steps and bound changes clamp; setValue does not.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.apply(*spin);
        EXPECT_EQ(spin->getEditView()->getText(), s.shown);
    }
}

TEST_F(SpinViewTest, DecimalSpinShowsOneDecimal) {
    G_SpinView* spin = addSpin(VALUE_TYPE_FLOAT);
    EXPECT_EQ(spin->getEditView()->getText(), "0");  // the first text is the integer 0
    spin->setInterval(-0.5f);                      // added to the default step 1.0
    // The step is now 1.0 - 0.5 = 0.5. An integer spin behaves differently: there the interval
    // replaces the step.
    clickPlus();
    EXPECT_EQ(spin->getEditView()->getText(), "0.5");
    EXPECT_FLOAT_EQ(spin->getValue(), 0.5f);
    spin->setValue(3.25f);
    // 3.25 lies exactly halfway between 3.2 and 3.3, and the shown text is the lower one.
    EXPECT_EQ(spin->getEditView()->getText(), "3.2");
    spin->setMaxValue(2.0f);
    // Lowering the maximum pulls 3.25 down to 2, and the text keeps its decimal even for a whole
    // number.
    EXPECT_EQ(spin->getEditView()->getText(), "2.0");
}

TEST_F(SpinViewTest, FieldOnlyStyleAndUnknownValueType) {
    G_SpinView* field = addSpin(VALUE_TYPE_INT, SPIN_STYLE_FIELD_ONLY);
    EXPECT_EQ(field->GetSubButton(), nullptr);
    EXPECT_EQ(field->GetAddButton(), nullptr);
    int deaths = 0;
    field->addAddListener(new TestSupport::RecordingListener("x", nullptr, &deaths));
    // Without a plus button the listener is destroyed during the call, so a caller must not use it
    // afterwards.
    EXPECT_EQ(deaths, 1);  // nothing to own it
    // Has to cope with the missing button, as there is nothing to put the textures on.
    field->setSubButtonTexture(nullptr, nullptr);

    // A value type outside the enumeration makes setting, stepping and bounding have no effect:
    // the value reads 0 and the text stays empty.
    G_SpinView odd(static_cast<eValueType>(7), SPIN_STYLE_BUTTONS);
    odd.setValue(4.0f);
    odd.add();
    odd.setMaxValue(1.0f);
    EXPECT_FLOAT_EQ(odd.getValue(), 0.0f);
    EXPECT_EQ(odd.getEditView()->getText(), "");
}

TEST_F(SpinViewTest, TexturesGoToTheButtonsAndField) {
    SolidTexture up(4, 4, 0xFF0000FFu), down(4, 4, 0x00FF00FFu), box(4, 4, 0x0000FFFFu);
    G_SpinView* spin = addSpin();
    spin->setSubButtonTexture(&up, &down);
    spin->setAddButtonTexture(&up, &down);
    spin->setEditViewTexture(&box);
    EXPECT_EQ(spin->GetSubButton()->getTexture(), &up);
    EXPECT_EQ(spin->GetSubButton()->getTexMouseDown(), &down);
    EXPECT_EQ(spin->GetAddButton()->getDrawnTexture(), &up);
    EXPECT_EQ(spin->getEditView()->getTexture(), &box);
    frame();
    EXPECT_EQ(gl.pixel(20, 44), (Pixel{255, 0, 0, 255}));
    // The point (60, 30) is near the field's lower left corner, away from the number in the
    // middle.
    EXPECT_EQ(gl.pixel(60, 30), (Pixel{0, 0, 255, 255}));
    root->removeView(spin);  // before the textures go
}

// Uses the fixture unchanged; the separate name groups the progress bar tests.
class ProgressBarTest : public WidgetFixture {};

TEST_F(ProgressBarTest, ProgressCutsThePictureAndClamps) {
    G_ProgressBar* bar = new G_ProgressBar;
    EXPECT_EQ(bar->getType(), 0x341);
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.0f);
    root->addView(bar, new G_LayoutParams(100, 20, 10, 10));
    // Hides the bar's own background, so the backdrop shows where the progress view ends. The
    // progress view keeps its own opacity.
    bar->setAlpha(0.0f);
    // A picture whose left half is red and right half green.
    std::vector<uint32_t> pixels;
    // Four identical rows of two red and two green texels, so the colour depends on x alone.
    for (int i = 0; i < 4; ++i)
        for (uint32_t c : {0xFF0000FFu, 0xFF0000FFu, 0x00FF00FFu, 0x00FF00FFu}) pixels.push_back(c);
    SolidTexture picture(4, 4, pixels);
    bar->setProgressTexture(&picture);
    EXPECT_EQ(bar->getProgressTexture(), &picture);
    layout();

    bar->setProgress(0.25f);
    const G_View* progress = bar->getProgressView();
    EXPECT_EQ(progress->getLayoutParams()->getWidth(), 25);
    EXPECT_EQ(progress->getAbsoluteRect().x1, 10);
    EXPECT_EQ(progress->getAbsoluteRect().x2, 35);
    // The right texture coordinate equals the progress: the picture is cut, not squeezed into the
    // smaller width.
    EXPECT_FLOAT_EQ(progress->getDrawnTexCoord(1).x, 0.25f);
    frame();
    // The left quarter of the picture is red only: nothing of the green shows.
    EXPECT_EQ(gl.pixel(12, 44), (Pixel{255, 0, 0, 255}));
    // The visible part runs from x 10 to 35. Were the whole picture squeezed into it, green would
    // begin near 22 and this pixel would be green.
    EXPECT_EQ(gl.pixel(33, 44), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(40, 44), (Pixel{0, 0, 64, 255}));

    struct Case {
        float in, stored;
        int width;
    } cases[] = {{1.7f, 1.0f, 100}, {-3.0f, 0.0f, 0}, {0.5f, 0.5f, 50}, {std::nanf(""), 0.0f, 0}};
    // Values outside 0 to 1 are clamped before they are stored. NaN compares false with
    // everything, so a plain pair of range checks would let it through; it has to end up as 0.
    for (const Case& c : cases) {
        bar->setProgress(c.in);
        EXPECT_FLOAT_EQ(bar->getProgress(), c.stored);
        EXPECT_EQ(progress->getLayoutParams()->getWidth(), c.width);
    }
    // The picture is a local of this test and goes away before the fixture's teardown, so the bar
    // pointing at it must leave the tree first.
    root->removeView(bar);
}

TEST_F(ProgressBarTest, FillWidthBarGivesNoProgressWidthBelowOne) {
    G_ProgressBar* bar = new G_ProgressBar;
    root->addView(bar, new G_LayoutParams(-1, 20, 0, 0));
    layout();
    bar->setProgress(0.9f);
    // The width is computed from the layout parameter, not from the laid-out size: -1 * 0.9 = -0.9
    // is cut to 0. Only full progress yields -1, which means fill the parent.
    EXPECT_EQ(bar->getProgressView()->getLayoutParams()->getWidth(), 0);
    bar->setProgress(1.0f);
    EXPECT_EQ(bar->getProgressView()->getLayoutParams()->getWidth(), -1);
}

TEST_F(ProgressBarTest, CaptionIsCentredOverTheBar) {
    G_ProgressBar* bar = new G_ProgressBar;
    bar->setAlpha(0.0f);
    root->addView(bar, new G_LayoutParams(100, 20, 10, 10));
    bar->getContentView()->setText("50%");
    // Text is white by default and would vanish against the white progress view.
    bar->getContentView()->setTextColor(Rgb(0.0f, 0.0f, 0.0f));
    layout();
    bar->setProgress(0.5f);
    bar->getContentView()->setTextLayoutStyle(48);
    frame();
    Image want = backdrop();
    // The progress view itself is white (no texture), half the bar.
    for (int y = kScreenH - 30; y < kScreenH - 10; ++y)
        for (int x = 10; x < 60; ++x) want.set(x, y, 0xFFFFFFFFu);
    // The caption is 24 wide and starts at 10 + 38 = 48, so it crosses the progress edge at x 60
    // and has to be drawn over both halves.
    drawLine(want, "50%", 10 + (100 - 24) / 2, kScreenH - 10 - 2 - 1, 0x000000FFu);
    EXPECT_EQ(compareImages(want, screen()), "");
}

}  // namespace
