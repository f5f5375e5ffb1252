// Absolute and relative placement: every rule against a laid-out anchor and
// against one not laid out yet, fill-parent children, cycles of rules,
// anchors without relative params, and content size.
#include "engine/gui/layouts.h"

#include <gtest/gtest.h>

#include "engine/gui/layout_params.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using RP = G_RelativeLayoutParams;

namespace {

// A 200 x 100 relative layout at x 10, y 20 of a 400 x 300 window.
class RelativeLayoutTest : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        layout = new G_RelativeLayout();
        root->addView(layout, new G_LayoutParams(200, 100, 10, 20));
    }
    void layOut() { root->requestLayout(400, 300); }
    static RP* params(int w, int h, int x, int y, int l = 0, int t = 0, int r = 0, int b = 0) {
        RP* p = new RP(w, h, x, y);
        p->setMargin(l, t, r, b);
        return p;
    }
    G_RelativeLayout* layout = nullptr;
};

void expectLocal(const G_View* v, int x1, int x2, int y1, int y2, const std::string& what) {
    EXPECT_EQ(v->getRect().x1, x1) << what;
    EXPECT_EQ(v->getRect().x2, x2) << what;
    EXPECT_EQ(v->getRect().y1, y1) << what;
    EXPECT_EQ(v->getRect().y2, y2) << what;
}

}  // namespace

TEST_F(RelativeLayoutTest, NoRulesPlacesAtXYPlusMargins) {
    G_View* plain = new G_View();
    layout->addView(plain, params(100, 30, 5, 10));
    G_View* margined = new G_View();
    layout->addView(margined, params(100, 30, 5, 10, 2, 3, 9, 9));
    layOut();
    expectLocal(plain, 5, 105, 40, 10, "plain");
    expectLocal(margined, 7, 107, 43, 13, "margined");
    EXPECT_EQ(layout->getAbsoluteRect().y2, 280);
    EXPECT_EQ(plain->getAbsoluteRect().y2, 270);
}

// Sibling S: 60 x 40 at 50, 30 (layout coordinates). The child is 20 x 10
// with margins 1, 2, 3, 4. Each rule must give the same place whether S was
// added before the child (measured) or after it (computed).
TEST_F(RelativeLayoutTest, EachRuleGivesTheSamePlaceWhateverTheOrderOfAdding) {
    struct Case { int verb; int x, y; } cases[] = {
        {RP::ALIGN_TOP, 1, 32},         {RP::ALIGN_LEFT, 51, 2},   {RP::ALIGN_RIGHT, 87, 2},
        {RP::ALIGN_BOTTOM, 1, 56},      {RP::CENTER_HORIZONTAL, 70, 2}, {RP::CENTER_VERTICAL, 1, 45},
        {RP::ABOVE, 1, 16},             {RP::BELOW, 1, 72},        {RP::LEFT_OF, 27, 2},
        {RP::RIGHT_OF, 111, 2},
    };
    for (const Case& c : cases) {
        for (bool anchorFirst : {true, false}) {
            layout->removeAllViews();
            G_View* sibling = new G_View();
            G_View* child = new G_View();
            RP* p = params(20, 10, 0, 0, 1, 2, 3, 4);
            p->addRule(c.verb, sibling);
            if (anchorFirst) layout->addView(sibling, params(60, 40, 50, 30));
            layout->addView(child, p);
            if (!anchorFirst) layout->addView(sibling, params(60, 40, 50, 30));
            layOut();
            const std::string what = "verb " + std::to_string(c.verb) + (anchorFirst ? " measured" : " computed");
            expectLocal(child, c.x, c.x + 20, c.y + 10, c.y, what);
        }
    }
}

TEST_F(RelativeLayoutTest, TheParentAsAnchor) {
    G_View* corner = new G_View();
    RP* p = params(30, 20, 0, 0, 0, 0, 5, 6);
    p->addRule(RP::ALIGN_RIGHT, layout);
    p->addRule(RP::ALIGN_BOTTOM, layout);
    layout->addView(corner, p);
    G_View* centred = new G_View();
    RP* q = params(50, 21, 0, 0);
    q->addRule(RP::CENTER_HORIZONTAL, layout);
    q->addRule(RP::CENTER_VERTICAL, layout);
    layout->addView(centred, q);
    layOut();
    expectLocal(corner, 165, 195, 94, 74, "bottom-right corner");
    expectLocal(centred, 75, 125, 60, 39, "centred");
}

TEST_F(RelativeLayoutTest, LaterVerbWinsAndCentringTruncates) {
    G_View* anchor = new G_View();
    layout->addView(anchor, params(101, 10, 0, 0));
    G_View* both = new G_View();
    RP* p = params(10, 10, 0, 0, 4, 0, 0, 0);
    p->addRule(RP::RIGHT_OF, anchor);
    p->addRule(RP::ALIGN_LEFT, anchor);
    layout->addView(both, p);
    G_View* centred = new G_View();
    RP* q = params(50, 10, 0, 0);
    q->addRule(RP::CENTER_HORIZONTAL, anchor);
    layout->addView(centred, q);
    layOut();
    EXPECT_EQ(both->getRect().x1, 105);  // RIGHT_OF (0x200) acts after ALIGN_LEFT (0x2)
    EXPECT_EQ(centred->getRect().x1, 25);
}

TEST_F(RelativeLayoutTest, FillParentIgnoresRightCentreAndLeftOf) {
    G_View* anchor = new G_View();
    layout->addView(anchor, params(40, 40, 100, 0));
    G_View* filler = new G_View();
    RP* p = params(-1, -1, 15, 20, 0, 0, 7, 7);
    p->addRule(RP::ALIGN_RIGHT, anchor);
    p->addRule(RP::CENTER_HORIZONTAL, anchor);
    p->addRule(RP::LEFT_OF, anchor);
    p->addRule(RP::ALIGN_BOTTOM, anchor);
    p->addRule(RP::ABOVE, anchor);
    layout->addView(filler, p);
    layOut();
    // Stretches from its place to the layout's edges; the far margins are not subtracted.
    expectLocal(filler, 15, 200, 100, 20, "filler");
}

TEST_F(RelativeLayoutTest, RulesInACycleEnd) {
    G_View* a = new G_View();
    G_View* b = new G_View();
    G_View* self = new G_View();
    RP* pa = params(10, 10, 3, 0);
    RP* pb = params(20, 10, 7, 0);
    pa->addRule(RP::RIGHT_OF, b);
    pb->addRule(RP::RIGHT_OF, a);
    pa->addRule(RP::BELOW, b);
    pb->addRule(RP::BELOW, a);
    RP* ps = params(5, 5, 2, 2);
    ps->addRule(RP::RIGHT_OF, self);
    ps->addRule(RP::BELOW, self);
    layout->addView(a, pa);
    layout->addView(b, pb);
    layout->addView(self, ps);
    layOut();
    // a is placed from b's computed place (b's own rule meets the cycle and
    // counts a as not laid out); b is then placed after the measured a.
    expectLocal(a, 27, 37, 20, 10, "a");
    expectLocal(b, 37, 57, 30, 20, "b");
    expectLocal(self, 2, 7, 7, 2, "anchored on itself");
}

TEST_F(RelativeLayoutTest, AnchorWithoutRelativeParamsUsesItsXY) {
    G_View* child = new G_View();
    G_View* plainAnchor = new G_View();
    RP* p = params(10, 10, 0, 0);
    p->addRule(RP::RIGHT_OF, plainAnchor);
    p->addRule(RP::BELOW, plainAnchor);
    layout->addView(child, p);
    layout->addView(plainAnchor, new G_LayoutParams(30, 15, 70, 5));
    layOut();
    expectLocal(plainAnchor, 70, 100, 20, 5, "anchor placed as a plain group places it");
    expectLocal(child, 100, 110, 30, 20, "child");
}

TEST_F(RelativeLayoutTest, AnchorOutsideNotYetLaidOutContributesNothing) {
    G_View* child = new G_View();
    G_View* outsider = new G_View();
    RP* p = params(10, 10, 4, 6);
    p->addRule(RP::RIGHT_OF, outsider);
    layout->addView(child, p);
    root->addView(outsider, new G_LayoutParams(30, 30, 300, 0));
    layOut();
    expectLocal(child, 4, 14, 16, 6, "child");
}

TEST_F(RelativeLayoutTest, ContentSize) {
    G_RelativeLayout* wrap = new G_RelativeLayout();
    layout->addView(wrap, params(-2, -2, 0, 0));
    EXPECT_EQ(wrap->getContentWidth(), 0);
    wrap->addView(new G_View(), params(40, 20, 10, 3, 0, 0, 5, 2));
    EXPECT_EQ(wrap->getContentWidth(), 55);
    EXPECT_EQ(wrap->getContentHeight(), 25);
    wrap->addView(new G_View(), new G_LayoutParams(60, 8, 100, 100));  // other params: size alone
    EXPECT_EQ(wrap->getContentWidth(), 60);
    EXPECT_EQ(wrap->getContentHeight(), 25);
    layOut();
    EXPECT_EQ(wrap->getRect().x2 - wrap->getRect().x1, 60);
}

TEST_F(RelativeLayoutTest, AbsoluteLayoutPlacesAtXY) {
    G_AbsoluteLayout* abs = new G_AbsoluteLayout();
    EXPECT_EQ(abs->getType(), 0xC1);
    EXPECT_EQ(layout->getType(), 0x141);
    layout->addView(abs, params(100, 50, 0, 0));
    G_View* v = new G_View();
    abs->addView(v, new G_AbsoluteLayoutParams(10, 20, 30, 40));
    layOut();
    expectLocal(v, 30, 40, 60, 40, "absolute child");
}

// A rule never outlives its anchor: removing or deleting the anchor drops the
// rules naming it (in this layout and elsewhere), and the next layout places
// the child as if the rule had never been given.
TEST_F(RelativeLayoutTest, RulesForgetAnAnchorThatDies) {
    G_View* anchor = new G_View();
    layout->addView(anchor, params(30, 20, 40, 10));
    G_View* child = new G_View();
    RP* p = params(10, 10, 4, 6);
    p->addRule(RP::RIGHT_OF, anchor);
    p->addRule(RP::BELOW, anchor);
    layout->addView(child, p);
    G_RelativeLayout* other = new G_RelativeLayout();
    root->addView(other, new G_LayoutParams(100, 100, 250, 0));
    G_View* far = new G_View();
    RP* q = params(10, 10, 2, 3);
    q->addRule(RP::ALIGN_LEFT, anchor);
    q->addRule(RP::ALIGN_TOP, far);  // a rule on another anchor stays
    other->addView(far, params(5, 5, 0, 0));
    other->addView(new G_View(), q);
    layOut();
    expectLocal(child, 70, 80, 40, 30, "anchored");

    RP copy(*p);
    layout->removeView(anchor);
    EXPECT_TRUE(p->getRules().empty());
    EXPECT_TRUE(copy.getRules().empty());
    ASSERT_EQ(q->getRules().size(), 1u);
    EXPECT_EQ(q->getRules().begin()->second, far);
    layOut();
    expectLocal(child, 4, 14, 16, 6, "without its anchor");

    // Deleted directly, not through its group: forgotten all the same.
    G_View* second = new G_View();
    layout->addView(second, params(30, 20, 40, 10));
    RP* r = params(10, 10, 0, 0);
    r->addRule(RP::LEFT_OF, second);
    G_View* third = new G_View();
    layout->addView(third, r);
    delete second;
    EXPECT_TRUE(r->getRules().empty());
    layOut();
    expectLocal(third, 0, 10, 10, 0, "without its deleted anchor");
}
