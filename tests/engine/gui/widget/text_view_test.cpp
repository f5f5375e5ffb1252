// Text views: splitting by style, placement by gravity and padding, per-line
// clipping, the width limit, and the drawn frame read back.
#include "engine/gui/widget/text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/asset/tga_texture.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "tests/engine/gui/widget/widget_fixture.h"

using namespace Korrin;
using namespace WidgetTest;
using FontTest::compareImages;
using FontTest::Image;
using TestSupport::Pixel;

namespace {

// Text views are given text, style, gravity, padding and size, and are then examined through their
// split lines, their per-line font objects and the pixels of the frame. Setting a text splits and
// measures it and marks the view dirty; drawing a visible view renders the lines into font objects
// and clears the mark. Tests that read fonts or clipped rectangles therefore draw a frame first.
// Expected images start from the bare backdrop and get reference lines drawn at computed
// positions, with rows counted from the bottom.
const std::string kZhong = "\xD6\xD0";
// Both strings are two bytes that make one glyph. Such a glyph is 16 pixels wide, twice an ASCII
// one, so byte counts and pixel widths still agree at 8 pixels per byte.
const std::string kWen = "\xCE\xC4";

// Places text views directly under the root, so their offsets are window offsets.
class TextViewTest : public WidgetFixture {
protected:
    // A text view at (x, y) from the window's top-left, w x h.
    G_TextView* addTextView(int w, int h, int x, int y) {
        G_TextView* view = new G_TextView;
        root->addView(view, new G_LayoutParams(w, h, x, y));
        return view;
    }
};

TEST_F(TextViewTest, NewViewDrawsItsTextWhiteAtTheTopLeftWithoutBackground) {
    G_TextView* view = addTextView(64, 32, 10, 5);
    EXPECT_EQ(view->getType(), 0x11);
    // The literal 0 picks the integer overload and becomes the text "0".
    view->setText(0);
    layout();
    frame();
    Image want = backdrop();
    // The view's upper edge is at kScreenH - 5, and the topmost pixel row lies one below that
    // edge.
    drawLine(want, "0", 10, kScreenH - 5 - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
    // Drawing the frame rendered the text, which clears the dirty mark.
    EXPECT_FALSE(view->isDirty());
}

TEST_F(TextViewTest, MixedChineseAndAsciiLinesAreDrawnInTheirColour) {
    G_TextView* view = addTextView(120, 40, 4, 2);
    view->setStyle(TEXT_STYLE_MULTI_LINE);
    view->setTextColor(Rgb(1.0f, 1.0f, 0.0f));
    view->setLineSpace(2);
    view->setText("Hi " + kZhong + kWen + "\n" + kWen + "ok");
    layout();
    frame();
    Image want = backdrop();
    drawLine(want, "Hi " + kZhong + kWen, 4, kScreenH - 2 - 1, 0xFFFF00FFu);
    // The second line sits 18 rows lower: 16 for the line and 2 for the line space.
    drawLine(want, kWen + "ok", 4, kScreenH - 2 - 1 - 18, 0xFFFF00FFu);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(TextViewTest, SplittingFollowsTheStyle) {
    struct Case {
        eTextViewStyle style;
        int layoutWidth;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {TEXT_STYLE_SINGLE_LINE, 100, "ab\ncd", {"ab"}},
        {TEXT_STYLE_SINGLE_LINE, 100, "\nab", {"\nab"}},
        {TEXT_STYLE_MULTI_LINE, 100, "a\n\nb", {"a", "", "b"}},
        {TEXT_STYLE_MULTI_LINE, 100, "\nab\ncd", {"\nab\ncd"}},
        {TEXT_STYLE_MULTI_LINE, 100, "ab\n", {"ab"}},
        // Wrapping at 100 - 0 pixels: twelve ASCII glyphs fit, the 13th wraps.
        {TEXT_STYLE_AUTO_RETURN, 100, "abcdefghijklmnop", {"abcdefghijkl", "mnop"}},
        {TEXT_STYLE_AUTO_RETURN, 96, "abcdefghijklmnop", {"abcdefghijkl", "mnop"}},
        {TEXT_STYLE_AUTO_RETURN, 100, "abcdefghijk" + kZhong + "x", {"abcdefghijk", kZhong + "x"}},
        {TEXT_STYLE_AUTO_RETURN, 100, "ab\ncd", {"ab", "cd"}},
        {TEXT_STYLE_AUTO_RETURN, -2, "ab\ncd", {"ab", "cd"}},
        // Glyphs wider than the line get one each: the split always ends.
        {TEXT_STYLE_AUTO_RETURN, -1, "ab" + kZhong, {"a", "b", kZhong}},
        {TEXT_STYLE_AUTO_RETURN, 12, "ab" + kZhong + "c", {"a", "b", kZhong, "c"}},
    };
    // A newline at the very start is kept and stops a newline split altogether, and one at the end
    // adds no empty line. When wrapping at 100, twelve glyphs take 96 and a thirteenth would need
    // 104. Eleven glyphs plus a double-width one also need 88 + 16 = 104, so that glyph moves down
    // whole. A width of -2 splits at newlines only, while -1 is taken as a width too small for any
    // glyph.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        G_TextView view;
        // The wrap width comes from the layout parameters, so no layout pass is needed here.
        view.setLayoutParams(new G_LayoutParams(c.layoutWidth, 20, 0, 0));
        view.setStyle(c.style);
        view.setText(c.text);
        EXPECT_EQ(view.getLines(), c.lines);
    }
    // Wrapping needs layout parameters (a view always has them unless set
    // otherwise; this one is given wrap content and stays a multi-line split).
    G_TextView wrapped;
    wrapped.setStyle(TEXT_STYLE_AUTO_RETURN);
    wrapped.setText("ab\ncd");
    EXPECT_EQ(wrapped.getLines(), (std::vector<std::string>{"ab", "cd"}));
}

TEST_F(TextViewTest, GravityCentresEachLineAndTheBlock) {
    G_TextView* view = addTextView(120, 60, 4, 2);
    view->setStyle(TEXT_STYLE_MULTI_LINE);
    // 48 is 16 | 32, horizontal and vertical centring together.
    view->setTextLayoutStyle(48);
    view->setText("abcde\nabcdefghij");
    layout();
    frame();
    const std::vector<G_ImageFont*>& fonts = view->getFonts();
    // Each line gets a font object of its own, in line order.
    ASSERT_EQ(fonts.size(), 2u);
    // (120 - 40) / 2 = 40 and (120 - 80) / 2 = 20 from the view's left edge.
    EXPECT_EQ(fonts[0]->getClippedRect().x1, 4 + 40);
    EXPECT_EQ(fonts[1]->getClippedRect().x1, 4 + 20);
    // Block of 32 rows centred in 60: 14 rows below the top.
    const int top = kScreenH - 2;
    EXPECT_EQ(fonts[0]->getClippedRect().y2, top - 14);
    EXPECT_EQ(fonts[1]->getClippedRect().y1, top - 14 - 32);
    Image want = backdrop();
    drawLine(want, "abcde", 44, top - 14 - 1);
    // The second line starts 16 rows below the first, and its x differs because each line is
    // centred by its own width.
    drawLine(want, "abcdefghij", 24, top - 14 - 16 - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(TextViewTest, GravityAndPaddingPlaceTheText) {
    struct Case {
        int gravity;
        int left, top;  // expected offset of a 3-glyph line in a 100 x 40 view
    } cases[] = {
        {3, 5, 2},
        {0, 5, 2},
        {2 | 8, 5, 40 - 4 - 16},
        {4 | 1, 100 - 7 - 24, 2},
        {4 | 8, 100 - 7 - 24, 40 - 4 - 16},
        {16 | 32, (100 - 24) / 2, (40 - 16) / 2},
        {0x10000000, 5, 2},
    };
    // Bit 4 aligns right and bit 8 aligns bottom; without them, or with an unknown bit, the text
    // stays at the top left padding. Right alignment gives 100 - 7 - 24 = 69 and bottom gives 40 -
    // 4 - 16 = 20. Centring ignores the padding: (100 - 24) / 2 = 38, where the padded area would
    // give 37.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        G_TextView* view = addTextView(100, 40, 10, 10);
        // The order is left, right, top, bottom.
        view->setPadding(5, 7, 2, 4);
        view->setTextLayoutStyle(c.gravity);
        view->setText("abc");
        layout();
        frame();
        const Rect r = view->getFonts().at(0)->getClippedRect();
        EXPECT_EQ(r.x1, 10 + c.left);
        EXPECT_EQ(r.y2, kScreenH - 10 - c.top);
        // Takes the view away so the next case starts with an empty window at the same spot.
        root->removeView(view);
    }
    G_TextView* placed = addTextView(100, 40, 10, 10);
    placed->setText("abc");
    placed->setTextPos(30, 11);
    // Setting a position replaces the gravity with 1024, and the text is then placed by its offset
    // from the view's top left: 10 + 30 = 40 across.
    EXPECT_EQ(placed->getTextLayoutStyle(), 1024);
    layout();
    frame();
    EXPECT_EQ(placed->getFonts().at(0)->getClippedRect().x1, 40);
    EXPECT_EQ(placed->getFonts().at(0)->getClippedRect().y2, kScreenH - 10 - 11);
}

TEST_F(TextViewTest, LineSpaceSeparatesLines) {
    G_TextView* view = addTextView(100, 60, 0, 0);
    view->setStyle(TEXT_STYLE_MULTI_LINE);
    view->setLineSpace(4);
    view->setText("ab\ncd");
    // Two lines of 16 with 4 between them; no space is added after the last line.
    EXPECT_EQ(view->getTextHeight(), 36);
    EXPECT_EQ(view->getContentHeight(), 36);
    layout();
    frame();
    EXPECT_EQ(view->getFonts()[0]->getClippedRect().y1, kScreenH - 16);
    // The lower edge of the second line is 16 + 4 + 16 = 36 rows below the top.
    EXPECT_EQ(view->getFonts()[1]->getClippedRect().y1, kScreenH - 36);
}

TEST_F(TextViewTest, LineCutByTheViewKeepsItsScale) {
    // The view is 10 rows high: the 16-row line loses its bottom 6 rows.
    G_TextView* view = addTextView(64, 10, 20, 8);
    view->setText("Wx");
    layout();
    frame();
    const G_ImageFont* font = view->getFonts().at(0);
    const int viewTop = kScreenH - 8, viewBottom = viewTop - 10;
    EXPECT_EQ(font->getClippedRect().y1, viewBottom);
    EXPECT_EQ(font->getClippedRect().y2, viewTop);
    // The lower texture coordinate moves up by the 6 hidden rows of 16, so the visible rows keep
    // their size and are not squashed.
    EXPECT_FLOAT_EQ(font->getDrawnTexCoord(0).y, 6.0f / 16.0f);
    EXPECT_FLOAT_EQ(font->getDrawnTexCoord(2).y, 1.0f);
    Image want = backdrop();
    drawLine(want, "Wx", 20, viewTop - 1);
    // The reference line is drawn whole and the rows below the view are then wiped, which gives
    // the same cut as the clipping.
    for (int y = 0; y < viewBottom; ++y)
        for (int x = 0; x < kScreenW; ++x) want.set(x, y, kBackdrop);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(TextViewTest, LineCutAtTheRightOfItsParent) {
    G_AbsoluteLayout* panel = new G_AbsoluteLayout;
    // Keeps the panel's own background out of the frame; its rectangle still clips the child.
    panel->setAlpha(0.0f);
    root->addView(panel, new G_LayoutParams(30, 40, 0, 0));
    G_TextView* view = new G_TextView;
    panel->addView(view, new G_AbsoluteLayoutParams(60, 20, 6, 0));
    view->setText("abcdef");
    layout();
    frame();
    const G_ImageFont* font = view->getFonts().at(0);
    EXPECT_EQ(font->getClippedRect().x2, 30);
    // The view starts at x 6 and the panel ends at 30, leaving 24 pixels of text. The coordinate
    // is relative to a texture 64 wide, not to the 48 pixels of the text.
    EXPECT_FLOAT_EQ(font->getDrawnTexCoord(1).x, 24.0f / 64.0f);
    Image want = backdrop();
    drawLine(want, "abcdef", 6, kScreenH - 1);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 30; x < kScreenW; ++x) want.set(x, y, kBackdrop);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(TextViewTest, EmptyTextKeepsTheShownLinesAndBlanksReplaceThem) {
    G_TextView* view = addTextView(64, 20, 0, 0);
    view->setText("abc");
    layout();
    frame();
    view->setText("");
    // An empty text is stored but does not mark the view dirty, so the lines already rendered stay
    // on screen.
    EXPECT_FALSE(view->isDirty());
    frame();
    Image want = backdrop();
    drawLine(want, "abc", 0, kScreenH - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
    EXPECT_EQ(view->getText(), "");

    // Gives the space an empty glyph, so a text of blanks renders without visible pixels. Blanks
    // are the way to clear a shown text.
    ascii.setGlyph(' ', {});
    view->setText("  ");
    EXPECT_TRUE(view->isDirty());
    frame();
    EXPECT_EQ(compareImages(backdrop(), screen()), "");
}

TEST_F(TextViewTest, TextWiderThan1024PixelsIsNotRendered) {
    G_TextView* view = addTextView(120, 20, 0, 0);
    // Something has to be rendered first, so that it can be seen to remain when the wide text is
    // refused.
    view->setText("ok");
    layout();
    frame();
    const Image before = screen();
    view->setText(std::string(130, 'w'));
    // 130 glyphs of 8 pixels are 1040. The text is still measured in full even though it is not
    // rendered.
    EXPECT_EQ(view->getTextWidth(), 1040);
    frame();
    EXPECT_EQ(compareImages(before, screen()), "");
    // 128 * 8 = 1024 is the widest line that still renders; the limit itself is allowed.
    view->setText(std::string(128, 'w'));
    frame();
    EXPECT_EQ(view->getFonts().at(0)->getTextWidth(), 1024);
}

TEST_F(TextViewTest, WrapContentViewIsSizedByItsText) {
    G_TextView* view = new G_TextView;
    root->addView(view, new G_LayoutParams(-2, -2, 3, 4));
    view->setPadding(1, 2, 3, 4);
    layout();
    // The text arrives after the layout pass, and the rectangles below already fit it, so setting
    // a text also updates a view that wraps its content.
    view->setText("abc" + kZhong);
    // Three ASCII glyphs and one double-width glyph make 24 + 16 = 40, plus 1 + 2 of horizontal
    // padding. The height is 16 plus 3 + 4.
    EXPECT_EQ(view->getContentWidth(), 40 + 3);
    EXPECT_EQ(view->getContentHeight(), 16 + 7);
    EXPECT_EQ(view->getAbsoluteRect().x2 - view->getAbsoluteRect().x1, 43);
    EXPECT_EQ(view->getAbsoluteRect().y2 - view->getAbsoluteRect().y1, 23);
}

TEST_F(TextViewTest, SettersMarkDirtyOnlyWhenSomethingChanged) {
    G_TextView view;
    view.setTextColor(Rgb(1.0f, 0.0f, 0.0f));
    view.setFontSize(10);
    // With no text there is nothing to render again; the colour is stored all the same.
    EXPECT_FALSE(view.isDirty());  // no text yet
    EXPECT_EQ(view.getTextColor(), 0xFF0000FFu);
    view.setText("a");
    EXPECT_TRUE(view.isDirty());
    struct Change {
        const char* what;
        void (*apply)(G_TextView&);
        bool dirty;
    } changes[] = {
        {"same colour", [](G_TextView& v) { v.setTextColor(Rgb(1.0f, 0.0f, 0.0f)); }, false},
        {"new colour", [](G_TextView& v) { v.setTextColor(Rgb(0.0f, 1.0f, 0.0f)); }, true},
        {"same size", [](G_TextView& v) { v.setFontSize(10); }, false},
        {"new size", [](G_TextView& v) { v.setFontSize(12); }, true},
        {"same style", [](G_TextView& v) { v.setFontStyle(1); }, false},
        {"new font style", [](G_TextView& v) { v.setFontStyle(4); }, true},
        {"same split", [](G_TextView& v) { v.setStyle(TEXT_STYLE_SINGLE_LINE); }, false},
        {"new split", [](G_TextView& v) { v.setStyle(TEXT_STYLE_MULTI_LINE); }, true},
        {"same text", [](G_TextView& v) { v.setText("a"); }, false},
        {"float text", [](G_TextView& v) { v.setText(1.5f); }, true},
    };
    // Each change is applied to a fresh view with the same starting values, so one case cannot
    // influence the next. Setting font style 1 counts as no change, so 1 is the default.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        G_TextView fresh;
        fresh.setTextColor(Rgb(1.0f, 0.0f, 0.0f));
        fresh.setFontSize(10);
        fresh.setText("a");
        // Without this draw the view would still be dirty from setText, and the cases that expect
        // no change would fail.
        fresh.draw(0.0);  // not laid out: renders, clears dirty
        ASSERT_FALSE(fresh.isDirty());
        c.apply(fresh);
        EXPECT_EQ(fresh.isDirty(), c.dirty);
    }
    G_TextView number;
    number.setText(1.5f);
    // A float is written with six decimals, not in its shortest form.
    EXPECT_EQ(number.getText(), "1.500000");
}

TEST_F(TextViewTest, AlphaReachesTheLinesThatExist) {
    G_TextView* view = addTextView(64, 40, 0, 0);
    view->setStyle(TEXT_STYLE_MULTI_LINE);
    view->setText("a");
    layout();
    frame();
    view->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(view->getAlpha(), 0.5f);
    // The alpha is handed on to the font objects that exist at the time of the call.
    EXPECT_FLOAT_EQ(view->getFonts()[0]->getAlpha(), 0.5f);
    view->setText("a\nb");
    frame();
    EXPECT_FLOAT_EQ(view->getFonts()[0]->getAlpha(), 0.5f);
    // The first line's font object is reused and keeps 0.5. The second is created after setAlpha
    // and starts at 1, so a caller wanting even opacity has to set the alpha again once new lines
    // exist.
    EXPECT_FLOAT_EQ(view->getFonts()[1]->getAlpha(), 1.0f);
}

TEST_F(TextViewTest, ReleasedOrLostTexturesAreRenderedAgain) {
    G_TextView* view = addTextView(64, 20, 0, 0);
    view->setText("abc");
    layout();
    frame();
    // The name is copied now because releasing resets m_texID, and glIsTexture needs the old
    // value.
    const unsigned int name = view->getFonts()[0]->getTexture()->m_texID;
    view->releaseTexture();
    EXPECT_EQ(view->getFonts()[0]->getTexture()->m_texID, kNoTexture);
    EXPECT_FALSE(glIsTexture(name));
    // Being dirty is what makes the next frame render the text again after its texture is gone.
    EXPECT_TRUE(view->isDirty());
    frame();
    EXPECT_NE(view->getFonts()[0]->getTexture()->m_texID, kNoTexture);
    // Resuming also resets the id and marks the view dirty, so the following frame has to restore
    // the same picture.
    view->androidResume();
    EXPECT_EQ(view->getFonts()[0]->getTexture()->m_texID, kNoTexture);
    EXPECT_TRUE(view->isDirty());
    frame();
    Image want = backdrop();
    drawLine(want, "abc", 0, kScreenH - 1);
    EXPECT_EQ(compareImages(want, screen()), "");
}

TEST_F(TextViewTest, HiddenViewDoesNotRender) {
    G_TextView* view = addTextView(64, 20, 0, 0);
    view->setText("abc");
    view->setVisible(false);
    layout();
    frame();
    EXPECT_TRUE(view->isDirty());
    // Font objects are created when the text is rendered, not when it is set, so a hidden view has
    // none and stays dirty until it is shown.
    EXPECT_TRUE(view->getFonts().empty());
    EXPECT_EQ(compareImages(backdrop(), screen()), "");
}

// The watcher below captures nothing, so it reports through this variable at namespace scope.
std::vector<std::string> gShown;

// The watcher hears each text once when a visible view renders it, again
// when it changes, never for a hidden view, an empty text or a frame that
// renders nothing new.
TEST_F(TextViewTest, TheWatcherHearsEachTextAViewShows) {
    // The vector outlives a single run, so texts left from a repeated run in the same process have
    // to go.
    gShown.clear();
    G_TextView::setShownTextWatcher([](const std::string& text) { gShown.push_back(text); });
    G_TextView* shown = addTextView(64, 20, 0, 0);
    G_TextView* hidden = addTextView(64, 20, 0, 30);
    G_TextView* empty = addTextView(64, 20, 0, 60);
    shown->setText("abc");
    hidden->setText("hid");
    hidden->setVisible(false);
    // This view gets a colour but no text, so it has nothing to report.
    empty->setTextColor(Rgb(1.0f, 0.0f, 0.0f));
    layout();
    frame();
    // A second frame without changes must not report "abc" again.
    frame();
    shown->setText(kZhong + kWen);
    frame();
    // The watcher is shared by all text views and would otherwise stay installed for later tests.
    // The text set next shows that nothing is reported once it is removed.
    G_TextView::setShownTextWatcher(nullptr);
    shown->setText("after");
    frame();
    EXPECT_EQ(gShown, (std::vector<std::string>{"abc", kZhong + kWen}));
}

}  // namespace
