// engine/core/user_input.cpp
#include "engine/core/user_input.h"

#include "engine/core/wrong_id.h"

namespace Korrin {

namespace {

void setPoint(Point2f& point, float x, float y) {
    point.x = x;
    point.y = y;
}

}  // namespace

G_BaseUserInput::G_BaseUserInput()
    : mDeviceWidth(0.0f),
      mDeviceHeight(0.0f),
      mInputChanged(false),
      mTouching(false),
      mTouchId(WRONG_ID),
      mTouchDown(false),
      mTouchUp(false),
      mDraging(false),
      mKeys(),
      mKeyDownCount(0) {}

G_BaseUserInput::~G_BaseUserInput() {}

void G_BaseUserInput::importTouchDown(int x, int y, int id) {
    // There is one id for down, held and up alike, so the latest event decides which id the touch
    // queries answer to.
    mTouchId = id;
    mInputChanged = true;
    mTouchDown = true;
    mTouching = true;
    setTouchDownPoint(static_cast<float>(x), static_cast<float>(y));
}

void G_BaseUserInput::importTouchUp(int x, int y, int id) {
    mTouchId = id;
    setPoint(mTouchUpPoint, static_cast<float>(x), static_cast<float>(y));
    mInputChanged = true;
    mTouchUp = true;
    mTouching = false;
}

// Raises the drag flag whether or not a touch is held; isTouching tells the two cases apart.
void G_BaseUserInput::importTouchMove(int x, int y) {
    mInputChanged = true;
    mDraging = true;
    setPoint(mDragPoint, static_cast<float>(x), static_cast<float>(y));
}

void G_BaseUserInput::importKeyDown(unsigned char key) {
    mKeyDownCount += 1;
    mInputChanged = true;
    // An unsigned char ends at 255, so the index stays inside the 256 flags.
    mKeys[key] = true;
}

void G_BaseUserInput::importKeyUp(unsigned char key) {
    mKeyDownCount -= 1;
    mInputChanged = true;
    mKeys[key] = false;
}

// All three points start equal, so a new touch shows no drag direction until it moves. Down at
// (100, 50) and a move to (100, 40) give a y difference of -10, which isDragingUp reports.
void G_BaseUserInput::setTouchDownPoint(float x, float y) {
    setPoint(mTouchDownPoint, x, y);
    setPoint(mDragPoint, x, y);
    setPoint(mPrevDragPoint, x, y);
}

void G_BaseUserInput::setTouchUpPoint(float x, float y) { setPoint(mTouchUpPoint, x, y); }

void G_BaseUserInput::setDragPoint(float x, float y) { setPoint(mDragPoint, x, y); }

void G_BaseUserInput::setDeviceWidthHeight(float width, float height) {
    mDeviceWidth = width;
    mDeviceHeight = height;
}

void G_BaseUserInput::resetUserInput() {
    // Moves within one frame add up, since they leave the reference alone: from y 100 to 90 and
    // then 120 before this reset counts as +20, a drag down.
    mPrevDragPoint = mDragPoint;
    mInputChanged = false;
    mTouchDown = false;
    mTouchUp = false;
    mDraging = false;
}

// The key count and the key flags must be cleared together, because hasKeyDown reads only the
// count and isKeyDown only the flags. mTouchId may keep its old value, as the queries ignore it
// while their flags are false.
void G_BaseUserInput::resetCompletely() {
    mInputChanged = false;
    mTouching = false;
    mTouchDown = false;
    mTouchUp = false;
    mDraging = false;
    mKeyDownCount = 0;
    for (bool& key : mKeys) key = false;
}

bool G_BaseUserInput::isTouching(int id) const { return mTouching && mTouchId == id; }
bool G_BaseUserInput::isTouchDown(int id) const { return mTouchDown && mTouchId == id; }
bool G_BaseUserInput::isTouchUp(int id) const { return mTouchUp && mTouchId == id; }
bool G_BaseUserInput::isDraging() const { return mDraging; }

// Needs mInputChanged because setDragPoint moves the point without raising it. The axes are tested
// apart, so a diagonal move reports two directions at once and an unchanged axis reports neither
// of its two.
bool G_BaseUserInput::isDragingUp() const {
    return mInputChanged && mDragPoint.y - mPrevDragPoint.y < 0.0f;
}
bool G_BaseUserInput::isDragingDown() const {
    return mInputChanged && mDragPoint.y - mPrevDragPoint.y > 0.0f;
}
bool G_BaseUserInput::isDragingLeft() const {
    return mInputChanged && mDragPoint.x - mPrevDragPoint.x < 0.0f;
}
bool G_BaseUserInput::isDragingRight() const {
    return mInputChanged && mDragPoint.x - mPrevDragPoint.x > 0.0f;
}

bool G_BaseUserInput::hasKeyDown() const { return mKeyDownCount > 0; }
bool G_BaseUserInput::isKeyDown(unsigned char key) const { return mKeys[key]; }

}  // namespace Korrin
