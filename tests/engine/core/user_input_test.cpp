/*
 * Pins down how G_BaseUserInput turns imported touch, move and key events into flags and points. A
 * case builds a fresh object, feeds it through the import calls and setters, then reads the
 * queries or the public fields. Events gather until resetUserInput ends the frame: it drops the
 * one-frame flags and makes the current drag point the previous one. The direction queries compare
 * those two points, so a case must import, reset and import again to get a known starting point.
 */
#include "engine/core/user_input.h"

#include <gtest/gtest.h>

using Korrin::G_BaseUserInput;

TEST(UserInput, StartsIdle) {
    G_BaseUserInput in;
    EXPECT_FALSE(in.mInputChanged);
    EXPECT_FALSE(in.isTouching(0));
    EXPECT_FALSE(in.isTouchDown(0));
    EXPECT_FALSE(in.isTouchUp(0));
    EXPECT_FALSE(in.isDraging());
    EXPECT_FALSE(in.hasKeyDown());
    // The counter is an int with a cast at the call, since an unsigned char counter wraps at 255
    // and could not reach a larger count.
    for (int k = 0; k < G_BaseUserInput::kKeyCount; ++k)
        EXPECT_FALSE(in.isKeyDown(static_cast<unsigned char>(k))) << k;
    EXPECT_EQ(in.mDeviceWidth, 0.0f);
    EXPECT_EQ(in.mDragPoint.x, 0.0f);
}

TEST(UserInput, TouchDownSetsAllThreePointsAndTheId) {
    G_BaseUserInput in;
    in.importTouchDown(12, 34, 0);
    EXPECT_TRUE(in.mInputChanged);
    EXPECT_TRUE(in.isTouching(0));
    EXPECT_TRUE(in.isTouchDown(0));
    EXPECT_FALSE(in.isTouchDown(1));
    EXPECT_FALSE(in.isTouching(1));
    // A touch starts its drag where it lands. With all three points at (12, 34), the next move is
    // measured from there and not from an older touch.
    for (const Korrin::Point2f* p : {&in.mTouchDownPoint, &in.mDragPoint, &in.mPrevDragPoint}) {
        EXPECT_EQ(p->x, 12.0f);
        EXPECT_EQ(p->y, 34.0f);
    }
}

TEST(UserInput, DownAndUpInOneFrameKeepBothFlags) {
    G_BaseUserInput in;
    in.importTouchDown(5, 6, 0);
    in.importTouchUp(7, 8, 0);
    EXPECT_TRUE(in.mTouchDown);
    EXPECT_TRUE(in.mTouchUp);
    EXPECT_FALSE(in.mTouching);
    EXPECT_TRUE(in.isTouchUp(0));
    EXPECT_EQ(in.mTouchUpPoint.x, 7.0f);
    EXPECT_EQ(in.mTouchUpPoint.y, 8.0f);
    // The up does not move the down point: the game measures the tap from it.
    EXPECT_EQ(in.mTouchDownPoint.x, 5.0f);
}

TEST(UserInput, UpWithAnotherIdTakesTheId) {
    G_BaseUserInput in;
    in.importTouchDown(0, 0, 0);
    // One id is kept for the touch, so the up overwrites the 0 with 2. The down flag of the first
    // event is still set, which is why isTouchDown(2) holds although the down came with id 0.
    in.importTouchUp(0, 0, 2);
    EXPECT_FALSE(in.isTouchDown(0));
    EXPECT_TRUE(in.isTouchDown(2));
    EXPECT_TRUE(in.isTouchUp(2));
}

TEST(UserInput, KeysCountEveryDown) {
    G_BaseUserInput in;
    in.importKeyDown('A');
    in.importKeyDown('A');
    // Two downs make the count 2 and this up makes it 1, while the key's own state is already up.
    // So hasKeyDown and isKeyDown('A') disagree until the second up.
    in.importKeyUp('A');
    EXPECT_TRUE(in.hasKeyDown());
    EXPECT_FALSE(in.isKeyDown('A'));
    in.importKeyUp('A');
    EXPECT_FALSE(in.hasKeyDown());
    in.importKeyDown(255);
    EXPECT_TRUE(in.isKeyDown(255));
    EXPECT_FALSE(in.isKeyDown(254));
    EXPECT_EQ(in.mKeyDownCount, 1);
}

// Each case: the previous frame's drag point is (100, 100); one move this frame.
TEST(UserInput, DragDirectionsCompareWithThePreviousFrame) {
    struct Case { int x, y; bool up, down, left, right; };
    const Case cases[] = {
        {100, 90, true, false, false, false},
        {100, 110, false, true, false, false},
        {90, 100, false, false, true, false},
        {110, 100, false, false, false, true},
        {90, 110, false, true, true, false},
        {100, 100, false, false, false, false},  // back where it was: no direction
    };
    for (const Case& c : cases) {
        G_BaseUserInput in;
        in.importTouchDown(50, 50, 0);
        in.importTouchMove(100, 100);
        // Makes (100, 100) the previous point. The move to (90, 110) then has a smaller x, which
        // is left, and a larger y, which is down.
        in.resetUserInput();
        in.importTouchMove(c.x, c.y);
        EXPECT_TRUE(in.isDraging());
        EXPECT_EQ(in.isDragingUp(), c.up) << c.x << "," << c.y;
        EXPECT_EQ(in.isDragingDown(), c.down) << c.x << "," << c.y;
        EXPECT_EQ(in.isDragingLeft(), c.left) << c.x << "," << c.y;
        EXPECT_EQ(in.isDragingRight(), c.right) << c.x << "," << c.y;
    }
}

TEST(UserInput, DirectionsNeedInputThisFrame) {
    G_BaseUserInput in;
    in.importTouchDown(0, 0, 0);
    in.importTouchMove(30, 40);
    EXPECT_TRUE(in.isDragingRight());
    EXPECT_TRUE(in.isDragingDown());
    in.resetUserInput();
    EXPECT_FALSE(in.isDraging());
    EXPECT_FALSE(in.isDragingUp());
    EXPECT_FALSE(in.isDragingDown());
    EXPECT_FALSE(in.isDragingLeft());
    EXPECT_FALSE(in.isDragingRight());
    // setDragPoint raises no flag, so a moved point alone reports nothing...
    in.setDragPoint(0, 0);
    EXPECT_FALSE(in.isDragingLeft());
    // ...until some input arrives; the directions test the input flag, not the drag flag.
    in.importKeyDown('x');
    // The previous point is still (30, 40) and the current one (0, 0), so both coordinates shrank
    // without any touch move.
    EXPECT_TRUE(in.isDragingLeft());
    EXPECT_TRUE(in.isDragingUp());
    EXPECT_FALSE(in.isDraging());
}

TEST(UserInput, ResetUserInputKeepsHoldsPointsAndKeys) {
    G_BaseUserInput in;
    in.importTouchDown(1, 2, 0);
    in.importTouchMove(3, 4);
    in.importKeyDown('k');
    in.resetUserInput();
    EXPECT_FALSE(in.mInputChanged);
    EXPECT_FALSE(in.mTouchDown);
    EXPECT_FALSE(in.mTouchUp);
    EXPECT_FALSE(in.mDraging);
    EXPECT_TRUE(in.isTouching(0));
    EXPECT_TRUE(in.isKeyDown('k'));
    EXPECT_TRUE(in.hasKeyDown());
    EXPECT_EQ(in.mPrevDragPoint.x, 3.0f);
    EXPECT_EQ(in.mPrevDragPoint.y, 4.0f);
    EXPECT_EQ(in.mTouchDownPoint.x, 1.0f);
}

TEST(UserInput, ResetCompletelyDropsHoldsAndKeysButNotPoints) {
    G_BaseUserInput in;
    in.importTouchDown(1, 2, 0);
    in.importTouchMove(3, 4);
    in.importKeyDown('k');
    // A second down brings the count to 2, so the zero below shows that the count is cleared and
    // not just lowered by one.
    in.importKeyDown('k');
    in.resetCompletely();
    EXPECT_FALSE(in.mInputChanged);
    EXPECT_FALSE(in.isTouching(0));
    EXPECT_FALSE(in.mTouchDown);
    EXPECT_FALSE(in.mDraging);
    EXPECT_FALSE(in.isKeyDown('k'));
    EXPECT_EQ(in.mKeyDownCount, 0);
    EXPECT_EQ(in.mDragPoint.x, 3.0f);
    // The previous drag point is left as the last end-of-frame reset put it.
    EXPECT_EQ(in.mPrevDragPoint.x, 1.0f);
}

TEST(UserInput, SettersMovePointsWithoutFlags) {
    G_BaseUserInput in;
    in.setTouchDownPoint(7.5f, 8.5f);
    in.setTouchUpPoint(1.5f, 2.5f);
    in.setDeviceWidthHeight(800, 600);
    EXPECT_FALSE(in.mInputChanged);
    EXPECT_FALSE(in.mTouchDown);
    // Setting the touch-down point moves both drag points with it, as a real touch down does.
    EXPECT_EQ(in.mDragPoint.y, 8.5f);
    EXPECT_EQ(in.mPrevDragPoint.x, 7.5f);
    EXPECT_EQ(in.mTouchUpPoint.y, 2.5f);
    EXPECT_EQ(in.mDeviceWidth, 800.0f);
    EXPECT_EQ(in.mDeviceHeight, 600.0f);
}
