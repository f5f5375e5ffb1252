// Parameter kinds, constructor argument order and the relative rules.
#include "engine/gui/layout_params.h"

#include <gtest/gtest.h>

#include "engine/gui/view.h"

using namespace Korrin;

TEST(LayoutParams, KindsAndConstructorOrder) {
    struct Case {
        G_LayoutParams* params;
        // Expected values, in constructor order after the kind. The kinds are separate single
        // bits, the negative sizes come back unchanged, and the grid params take no position, so x
        // and y read 0.
        int kind, width, height, x, y;
    } cases[] = {
        {new G_LayoutParams(100, 30, 5, 10), 2, 100, 30, 5, 10},
        {new G_MarginLayoutParams(100, 30, 5, 10), 4, 100, 30, 5, 10},
        {new G_AbsoluteLayoutParams(-1, -2, 7, 8), 8, -1, -2, 7, 8},
        {new G_RelativeLayoutParams(100, 30, 5, 10), 16, 100, 30, 5, 10},
        {new G_GridViewLayoutParams(40, 50), 32, 40, 50, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.params->getLayoutParamsType(), c.kind);
        EXPECT_EQ(c.params->getWidth(), c.width);
        EXPECT_EQ(c.params->getHeight(), c.height);
        EXPECT_EQ(c.params->getX(), c.x);
        EXPECT_EQ(c.params->getY(), c.y);
        delete c.params;  // through the base: the virtual destructor frees the rules too
    }
}

TEST(LayoutParams, MarginsStartAtZeroAndAreSetInOrder) {
    G_RelativeLayoutParams p(1, 1, 0, 0);
    EXPECT_EQ(p.getLeftMargin() + p.getTopMargin() + p.getRightMargin() + p.getBottomMargin(), 0);
    // Four different values, so two swapped sides would show.
    p.setMargin(1, 2, 3, 4);
    EXPECT_EQ(p.getLeftMargin(), 1);
    EXPECT_EQ(p.getTopMargin(), 2);
    EXPECT_EQ(p.getRightMargin(), 3);
    EXPECT_EQ(p.getBottomMargin(), 4);
}

TEST(LayoutParams, AddRuleKeepsFirstAnchorRefusesNullAndFoldsTopLeft) {
    // Declared before p, so the rules are destroyed before the views they name.
    G_View a, b;
    G_RelativeLayoutParams p(1, 1, 0, 0);
    EXPECT_TRUE(p.addRule(G_RelativeLayoutParams::BELOW, &a));
    // Returns true although the verb is already taken; the first anchor stays and b is dropped.
    EXPECT_TRUE(p.addRule(G_RelativeLayoutParams::BELOW, &b));
    EXPECT_FALSE(p.addRule(G_RelativeLayoutParams::ABOVE, nullptr));
    EXPECT_TRUE(p.addRule(G_RelativeLayoutParams::ALIGN_TOP_LEFT, &b));
    const auto& rules = p.getRules();
    // Four calls leave two entries: BELOW under 0x80, still naming a, and ALIGN_TOP_LEFT folded
    // into key 3, the top and left bits together. The null anchor left no entry behind.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules.at(0x80), &a);
    EXPECT_EQ(rules.at(3), &b);
    EXPECT_EQ(rules.count(0x40), 0u);
    EXPECT_EQ(rules.count(0x10000000), 0u);
}
