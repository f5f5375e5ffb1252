// app/picture_pacer.h
// PicturePacer: whether a frame draws a picture. The game's step runs at
// every frame whatever it says; the picture is what costs (on a software
// rasteriser most of a frame), so one is drawn only where it can be seen:
//  - none while the window is hidden (iconified or wholly covered);
//  - one at every frame for kActiveMs after the player's input, the window
//    getting the focus, being shown, exposed or resized, or the program
//    changing screens;
//  - else one every kFocusedIdleMs while the window has the focus and every
//    kBackgroundMs while it has not: animals, count-downs, toasts and the
//    clock move without input, so an idle farm still changes, slowly.
// A window starts shown and without the focus; its first frame wakes it.
// Window thread only.
#pragma once

#include <cstdint>

class PicturePacer {
public:
    static constexpr uint64_t kActiveMs = 3000;
    static constexpr uint64_t kFocusedIdleMs = 100;
    static constexpr uint64_t kBackgroundMs = 250;
    // The longest time one picture's animations are advanced by: a window
    // shown again after hours finishes its toasts, and no counter overflows.
    static constexpr double kLongestPictureStepMs = 60000.0;

    void setShown(bool shown, uint64_t nowMs);
    void setFocused(bool focused, uint64_t nowMs);
    // Full rate from now, with a picture at the next frame.
    void wake(uint64_t nowMs);

    // Whether the frame at `nowMs` draws; a true answer counts as drawn, and
    // pictureStepMs() then says how far its animations advance.
    bool due(uint64_t nowMs);
    double pictureStepMs() const { return mPictureStepMs; }

    bool shown() const { return mShown; }
    bool focused() const { return mFocused; }

private:
    bool mShown = true;
    bool mFocused = false;
    bool mWoken = false;
    bool mDrawnOnce = false;
    uint64_t mActiveUntil = 0;
    uint64_t mLastPicture = 0;
    double mPictureStepMs = 0.0;
};
