/*
 * Two times decide each picture: the end of the active period, which wake() only moves later, and
 * the last picture's time, which the idle intervals count from.
 */
#include "app/picture_pacer.h"

#include <algorithm>

void PicturePacer::setShown(bool shown, uint64_t nowMs) {
    if (shown && !mShown) wake(nowMs);
    mShown = shown;
}

void PicturePacer::setFocused(bool focused, uint64_t nowMs) {
    if (focused && !mFocused) wake(nowMs);
    mFocused = focused;
}

void PicturePacer::wake(uint64_t nowMs) {
    mWoken = true;
    mActiveUntil = std::max(mActiveUntil, nowMs + kActiveMs);
}

bool PicturePacer::due(uint64_t nowMs) {
    if (!mShown) return false;
    if (!mDrawnOnce) wake(nowMs);
    bool draw = mWoken || nowMs < mActiveUntil;
    // Woken at 1000, frames draw until 3999; with focus and a last picture at 3990, the next comes
    // at 4090.
    if (!draw) {
        const uint64_t interval = mFocused ? kFocusedIdleMs : kBackgroundMs;
        draw = nowMs >= mLastPicture + interval;
    }
    if (!draw) return false;
    // The first picture advances nothing, having no earlier one to measure from.
    const double since = mDrawnOnce && nowMs > mLastPicture ? static_cast<double>(nowMs - mLastPicture) : 0.0;
    mPictureStepMs = std::min(since, kLongestPictureStepMs);
    mLastPicture = nowMs;
    mDrawnOnce = true;
    mWoken = false;
    return true;
}
