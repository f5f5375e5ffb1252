// engine/gui/widget/toast.h
// The two timed widgets; both advance only inside draw(elapsed ms), so they
// run while visible and drawn, and change their own visibility (queuing the
// same hidden and shown events as G_View::setVisible).
// G_Toast shows one content view for a while after an optional delay and
// then fades it out. G_BlinkView shows a list of pictures one after another
// and tells its animation listener when a pass repeats or the run ends.
// A toast owns its content view (as a child); a blink view owns its
// animation listener but not its pictures.
// The event manager must exist before either is shown or hidden.
// No lock: callers hold the engine lock; drawing on the window thread.
#pragma once

#include <vector>

#include "engine/gui/event.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view.h"

namespace Korrin {

class G_ABaseTexture;
class G_LayoutParams;

class G_Toast : public G_RelativeLayout {
public:
    // Modal, not clickable, hidden (queues one hidden event).
    G_Toast();

    void draw(double elapsed) override;
    // Every direct child's alpha (a child group's children too); the
    // toast's own alpha stays.
    void setViewsAlpha(float alpha) override;

    // Replaces (and deletes) the content view; null params centre it at its
    // own size.
    void setView(G_View* view, G_LayoutParams* params);
    G_View* getView() { return mContentView; }
    void setDuration(int milliseconds) { mDuration = milliseconds; }
    int getDuration() { return mDuration; }
    // Milliseconds of the fade-out; 0 or less hides at once when the
    // duration ends.
    void setDisappearTime(int milliseconds) { mDisappearTime = milliseconds; }
    void setDelayedTime(int milliseconds) { mDelayedTime = milliseconds; }
    // Restarts the timing at full opacity and brings the toast to the front.
    void show();
    // Hides at once.
    void cancel();
    float getFadeAlpha() const { return mFadeAlpha; }

protected:
    // The content view may be removed or deleted by the game itself.
    void onChildLeft(G_View* child) override;

private:
    int mDuration = 1000;
    int mDisappearTime = 1000;
    int mDelayedTime = 0;
    double mElapsed = 0.0;
    G_View* mContentView = nullptr;
    float mFadeAlpha = 1.0f;
};

enum eRepeatMode : int {
    REPEAT_MODE_RESTART = 0,
    REPEAT_MODE_REVERSE = 1
};

class G_BlinkView : public G_View {
public:
    // Modal, not clickable, not visible.
    G_BlinkView();
    ~G_BlinkView() override;

    // Shows the current picture and advances the run.
    void draw(double elapsed) override;
    void androidResume() override;
    void releaseTexture() override;

    void addPicture(G_ABaseTexture* picture);
    // An index outside the pictures changes nothing / gives null.
    void setPicture(int index, G_ABaseTexture* picture);
    G_ABaseTexture* getPicture(int index);
    void removePicture(int index);
    // Every occurrence.
    void removePicture(G_ABaseTexture* picture);
    void removeAllPictures();
    int getPictureCount() const { return static_cast<int>(mPictures.size()); }
    // Also clears the total blink time.
    void setIntervalTime(int milliseconds);
    int getIntervalTime() { return mIntervalTime; }
    // When positive, start() spreads it over the pictures.
    void setTotalBlinkTime(int milliseconds) { mTotalBlinkTime = milliseconds; }
    int getTotalBlinkTime() { return mTotalBlinkTime; }
    // Unknown modes restart like REPEAT_MODE_RESTART.
    void setRepeatMode(eRepeatMode mode) { mRepeatMode = mode; }
    eRepeatMode getRepeatMode() { return mRepeatMode; }
    // Passes to run; -1 endless.
    void setRepeatCount(int count) { mRepeatCount = count; }
    int getRepeatCount() { return mRepeatCount; }
    // Takes ownership (an earlier listener is deleted).
    void setAnimationListener(G_AnimationListener* listener);
    G_AnimationListener* getAnimationListener() { return mListener; }
    int getCurrentPicture() const { return mCurrentPicture; }

    // From the first picture, shown.
    void start();
    // Hidden, keeping the place in the run.
    void pause();
    void resume();
    // Back to the first picture, hidden.
    void stop();

private:
    void resetRun();
    void keepIndexInside();

    eRepeatMode mRepeatMode = REPEAT_MODE_RESTART;
    int mRepeatCount = -1;
    int mRepeatsDone = 0;
    int mDirection = 1;
    std::vector<G_ABaseTexture*> mPictures;
    int mIntervalTime = 100;
    int mTotalBlinkTime = 0;
    int mElapsed = 0;
    int mCurrentPicture = 0;
    G_AnimationListener* mListener = nullptr;
};

}  // namespace Korrin
