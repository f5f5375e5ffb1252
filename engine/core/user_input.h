// engine/core/user_input.h
// Korrin::G_BaseUserInput, the polled input state of the 3D scene: one touch
// (a held mouse button or finger) with its down, up and drag points, and 256
// key flags. The window procedure imports events; the frame reads them and
// resetUserInput() clears the per-frame flags once the scripts have seen them.
// Window thread only (import and reads happen there); no lock of its own.
// The game derives its own input class from it.
#pragma once

#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class G_BaseUserInput {
public:
    G_BaseUserInput();
    virtual ~G_BaseUserInput();

    // Feeding. Points are window pixels as delivered (y grows downwards).
    void importTouchDown(int x, int y, int id);
    void importTouchUp(int x, int y, int id);
    void importTouchMove(int x, int y);
    void importKeyDown(unsigned char key);
    void importKeyUp(unsigned char key);
    // Moves the points without raising any flag.
    void setTouchDownPoint(float x, float y);
    void setTouchUpPoint(float x, float y);
    void setDragPoint(float x, float y);
    void setDeviceWidthHeight(float width, float height);

    // End-of-frame reset: the per-frame flags drop, the drag point becomes
    // the reference for next frame's drag directions; holds and keys stay.
    void resetUserInput();
    // Forgets every flag, held touch and key; the points stay.
    void resetCompletely();

    bool isTouching(int id) const;
    bool isTouchDown(int id) const;
    bool isTouchUp(int id) const;
    bool isDraging() const;
    // The four directions compare with the drag point of the last reset, so
    // they report movement within one frame only.
    bool isDragingUp() const;
    bool isDragingDown() const;
    bool isDragingLeft() const;
    bool isDragingRight() const;
    bool hasKeyDown() const;
    bool isKeyDown(unsigned char key) const;

    static constexpr int kKeyCount = 256;

    float mDeviceWidth;
    float mDeviceHeight;
    bool mInputChanged;
    bool mTouching;
    int32_t mTouchId;
    bool mTouchDown;
    bool mTouchUp;
    bool mDraging;
    Point2f mTouchDownPoint;
    Point2f mTouchUpPoint;
    Point2f mDragPoint;
    Point2f mPrevDragPoint;
    bool mKeys[kKeyCount];
    // Key-down events minus key-up events: repeats of one key count twice.
    int32_t mKeyDownCount;
};

}  // namespace Korrin
