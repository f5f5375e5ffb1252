// The three panel widgets: the standard button's own deferred textures and
// look, the carrying button's drawing order and click pass-through, and the
// six-int layout parameters against the toolkit's own.
#include "client/ui/widgets/panel_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/asset/png_texture.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::Journal;
using TestSupport::Pixel;
using TestSupport::RecordingListener;
using TestSupport::SolidTexture;

namespace {

// Two fixtures are used: one checks views, textures and listeners without drawing, the other draws
// real frames and reads pixels back. The pixel tests compare colours with a small tolerance and
// take the expected ones from the pictures of the test pack or from a blend worked out by hand.
// Tests that loop over cases empty the root after each one, because the textures and journals
// their views use are locals of the loop body.
Pixel pixelOf(uint32_t rgba) {
    return Pixel{static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8),
                 255};
}

// The alphas are cleared on the by-value copies, so only the colours count and the callers' pixels
// stay unchanged. The tolerance takes up rounding in drawing and blending.
bool rgbNear(Pixel a, Pixel b, int tolerance = 3) {
    a.a = b.a = 0;
    return TestSupport::near(a, b, tolerance);
}

class PanelWidgetsTest : public TestSupport::UiFixture {};
class PanelWidgetsGlTest : public TestSupport::UiGlFixture {};

// Two buttons are made so that sharing can be noticed: each must register its own pair of
// textures, and none of the four may be decoded before a draw.
TEST_F(PanelWidgetsTest, JButtonRegistersItsOwnTwoDeferredTexturesAndFixedLook) {
    auto* first = new G_JButton("OK");
    auto* second = new G_JButton("");
    root->addView(first, new G_JRelativeLayoutParams(75, 23, 0, 0));
    root->addView(second, new G_JRelativeLayoutParams(75, 23, 0, 40));

    std::vector<G_ABaseTexture*> all;
    for (G_JButton* b : {first, second}) {
        const struct {
            G_ABaseTexture* texture;
            const char* file;
        } expected[] = {{b->getTexture(), "button.png"}, {b->getTexMouseDown(), "button_down.png"}};
        for (const auto& e : expected) {
            auto* png = dynamic_cast<G_Png*>(e.texture);
            // Fatal, since every check after it reads through the cast pointer.
            ASSERT_NE(png, nullptr) << e.file;
            EXPECT_EQ(png->mFileName, e.file);
            EXPECT_EQ(png->mPackageFilePath, "./resource/TUIRes.vxt");
            EXPECT_EQ(png->mMode, 0);
            EXPECT_EQ(png->getImageData(), nullptr) << "decoded before its first draw";
            EXPECT_EQ(png->m_texID, kNoTexture);
            EXPECT_EQ(G_GUIEntityPool::getInstance()->getTextureCount(png), 1);
            all.push_back(png);
        }
        EXPECT_EQ(b->getTextColor(), 0x50281DFFu);  // (80, 40, 29)
        EXPECT_EQ(b->getFontStyle(), 4);
        EXPECT_EQ(b->getFontSize(), 12);
        EXPECT_EQ(b->getTexMouseMove(), nullptr);
    }
    // std::unique only drops equal neighbours, so the pointers are sorted first. It returns the
    // end of the range only when all four differ.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "buttons share texture objects";
    EXPECT_EQ(first->getText(), "OK");
    EXPECT_EQ(second->getText(), "");
    expectTexturesInPack(root);

    // The textures outlive the button.
    G_ABaseTexture* normal = first->getTexture();
    // After the removal the texture pointer serves only as a key for the count, which must still
    // be 1.
    root->removeView(first);
    EXPECT_EQ(G_GUIEntityPool::getInstance()->getTextureCount(normal), 1);
}

TEST_F(PanelWidgetsGlTest, JButtonShowsThePackPicturesNormallyAndWhilePressed) {
    auto* button = new G_JButton("");
    root->addView(button, new G_JRelativeLayoutParams(75, 23, 100, 100));
    layout();
    // One point, the button's centre, is used both to read the pixel and to place the mouse, so
    // the press is sure to hit what is being measured.
    const Rect& r = button->getAbsoluteRect();
    const int x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
    frame();
    EXPECT_TRUE(rgbNear(gl->pixel(x, y), pixelOf(FileWriters::findUiPicture("button.png")->rgba)));
    // Pressing alone changes nothing on the screen; the other picture appears with the next frame,
    // so each mouse step is followed by one.
    events->importMouseDown(x, y);
    frame();
    EXPECT_TRUE(rgbNear(gl->pixel(x, y), pixelOf(FileWriters::findUiPicture("button_down.png")->rgba)));
    events->importMouseUp(x, y);
    frame();
    EXPECT_TRUE(rgbNear(gl->pixel(x, y), pixelOf(FileWriters::findUiPicture("button.png")->rgba)));
}

// A half-transparent white view carried n times over a red face: each draw
// blends it once more, so the count of draws shows in the colour.
TEST_F(PanelWidgetsGlTest, ButtonExDrawsItsCarriedViewsAfterItsFaceInListOrder) {
    struct Case {
        int carried;
        bool buttonVisible;
    } cases[] = {{0, true}, {1, true}, {2, true}, {1, false}};
    // The last case hides the button but expects its carried view to be drawn all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carried << " carried, button visible " << c.buttonVisible);
        // The textures live only for this round, so the views using them must be removed before
        // the round ends.
        SolidTexture red(8, 8, 0xFF0000FFu), white(8, 8, 0xFFFFFFFFu);
        auto* button = new G_ButtonEx();
        button->setTexture(&red);
        root->addView(button, new G_RelativeLayoutParams(40, 40, 100, 100));
        // The carried view's own group is hidden, so only the button draws it.
        auto* holder = new G_RelativeLayout();
        auto* overlay = new G_View();
        overlay->setTexture(&white);
        overlay->setAlpha(0.5f);
        holder->addView(overlay, new G_RelativeLayoutParams(40, 40, 100, 100));
        root->addView(holder, new G_RelativeLayoutParams(-1, -1, 0, 0));
        // Hiding the group stops the tree from drawing the overlay but leaves it its place from
        // the layout, which the button's draw relies on.
        holder->setVisible(false);
        // The same view is added several times on purpose: the list keeps duplicates and draws the
        // view once per entry.
        for (int i = 0; i < c.carried; ++i) button->addChildView(overlay);
        if (!c.buttonVisible) button->setVisible(false);
        layout();
        frame();

        // Starts from the red face, or from black when the button is hidden, and mixes in half
        // white per carried entry. One entry gives (1, 0.5, 0.5), two give (1, 0.75, 0.75), and
        // one over a hidden button gives (0.5, 0.5, 0.5).
        float expected[3] = {c.buttonVisible ? 1.0f : 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < c.carried; ++i)
            for (float& channel : expected) channel = channel * 0.5f + 0.5f;
        const Pixel want{static_cast<uint8_t>(std::lround(expected[0] * 255)),
                         static_cast<uint8_t>(std::lround(expected[1] * 255)),
                         static_cast<uint8_t>(std::lround(expected[2] * 255)), 255};
        // The button is 40 by 40 at 100, 100, so its centre lies at 120, 120 from the top left.
        // Pixel rows are counted from the bottom, hence the subtraction.
        const Pixel got = gl->pixel(120, kScreenH - 120);
        EXPECT_TRUE(rgbNear(got, want, 4)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
        root->removeAllViews();
        frame();
    }
}

// The same click is made with and without carrying. The icon covers x 80 to 100 and y 55 to 75,
// wholly inside the button, so its centre belongs to both views: the icon, added later, takes the
// click when it is not carried, and the button takes it when it is.
TEST_F(PanelWidgetsTest, ButtonExCarriedViewsTakeNoClickAndOutliveTheButton) {
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried" : "not carried");
        // Declared before the views, whose listeners write into it; they are removed again before
        // it goes out of scope.
        Journal journal;
        auto* button = new G_ButtonEx();
        button->addMouseListener(new RecordingListener("button", &journal));
        root->addView(button, new G_RelativeLayoutParams(60, 30, 50, 50));
        button->setId(1);
        auto* icon = new G_View();
        icon->addMouseListener(new RecordingListener("icon", &journal));
        root->addView(icon, new G_RelativeLayoutParams(20, 20, 80, 55));  // over the button's right half
        icon->setId(2);
        if (carried) button->addChildView(icon);
        layout();
        click(icon);
        const std::string hit = carried ? "button clicked 1" : "icon clicked 2";
        EXPECT_NE(std::find(journal.begin(), journal.end(), hit), journal.end());
        const std::string missed = carried ? "icon clicked 2" : "button clicked 1";
        EXPECT_EQ(std::find(journal.begin(), journal.end(), missed), journal.end());

        root->removeView(button);
        frame();
        EXPECT_TRUE(root->isChild(icon));
        // Carrying a view makes it unclickable, and it stays so after the button is gone.
        EXPECT_EQ(icon->isClickable(), !carried);
        root->removeAllViews();
        frame();
    }
}

// Each case places a subject by rules on the group and on a sibling anchor;
// both parameter classes must give the same rectangle.
TEST_F(PanelWidgetsTest, JRelativeLayoutParamsLayOutLikeRelativeLayoutParams) {
    struct Case {
        int width, height, x, y;
        std::vector<std::pair<int, bool>> rules;  // verb, anchored on the sibling (else the group)
        int left, top, right, bottom;
    } cases[] = {
        {40, 20, 7, 9, {}, 0, 0, 0, 0},
        {40, 20, 0, 0, {{0x10, false}, {0x20, false}}, 0, 0, 0, 0},
        {-1, 20, 3, 0, {{0x8, false}}, 0, 0, 0, 15},
        {-2, -2, 0, 0, {{0x1, false}, {0x4, false}}, 0, 69, 5, 0},
        {30, 30, 0, 0, {{0x80, true}, {0x200, true}}, 4, 6, 0, 0},
        {30, 30, 0, 0, {{0x40, true}, {0x100, true}}, 0, 0, 3, 2},
        {-1, -1, 0, 0, {{0x2, true}}, 11, 0, 0, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        Rect rects[2];
        // Kind 0 is the toolkit's class and kind 1 the six-int one. Everything else is built anew
        // in the same way, so a difference can only come from the parameters.
        for (int kind = 0; kind < 2; ++kind) {
            auto* group = new G_RelativeLayout();
            root->addView(group, new G_RelativeLayoutParams(400, 300, 0, 0));
            auto* anchor = new G_View();
            group->addView(anchor, new G_RelativeLayoutParams(50, 40, 120, 90));
            auto* subject = new G_TextView();
            subject->setText("abc");
            // The two extra ints are deliberately odd values, 77 and -5: the rectangles have to
            // match regardless, so they must have no influence on the layout.
            G_RelativeLayoutParams* params = kind == 0
                                                 ? new G_RelativeLayoutParams(c.width, c.height, c.x, c.y)
                                                 : new G_JRelativeLayoutParams(c.width, c.height, c.x, c.y, 77, -5);
            // The derived class has to report the same kind as its base, so that a group asking
            // for the kind treats both alike.
            EXPECT_EQ(params->getLayoutParamsType(), G_LayoutParams::KIND_RELATIVE);
            params->mLeftMargin = c.left;
            params->mTopMargin = c.top;
            params->mRightMargin = c.right;
            params->mBottomMargin = c.bottom;
            for (const auto& rule : c.rules) params->addRule(rule.first, rule.second ? anchor : group);
            group->addView(subject, params);
            layout();
            // A copy, because the subject is removed on the next line, before the two kinds are
            // compared.
            rects[kind] = subject->getRect();
            root->removeAllViews();
        }
        EXPECT_EQ(rects[0].x1, rects[1].x1);
        EXPECT_EQ(rects[0].x2, rects[1].x2);
        EXPECT_EQ(rects[0].y1, rects[1].y1);
        EXPECT_EQ(rects[0].y2, rects[1].y2);
        // Guards against both classes agreeing on an empty rectangle. Checking one of them is
        // enough once the edges are equal.
        EXPECT_GT(rects[1].x2 - rects[1].x1, 0);
    }
}

}  // namespace
