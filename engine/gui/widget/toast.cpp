/*
 * Runs a fading message and a picture sequence as two small state machines. For the toast, show
 * and cancel set the clock, the fade and the children's alpha together, and draw then takes it
 * through waiting, showing, fading and hiding. For the blink view, start and stop reset the place
 * in the run, while draw puts the current picture into mTexture and steps on. Replacing or
 * removing pictures also repairs mTexture and the index, so neither refers to an entry that has
 * gone.
 */
#include "engine/gui/widget/toast.h"

#include <algorithm>

#include "engine/asset/asset.h"
#include "engine/gui/layout_params.h"

namespace Korrin {

G_Toast::G_Toast() {
    mType = CONTROL_TOAST;
    setModal(true);
    setClickable(false);
    G_View::setAlpha(0.0f);
    cancel();
}

void G_Toast::setViewsAlpha(float alpha) {
    for (G_View* child : mDrawOrder) {
        if (isGroupType(child->getType()))
            static_cast<G_ViewGroup*>(child)->setViewsAlpha(alpha);
        else
            child->setAlpha(alpha);
    }
}

// The old content goes first, even when the new view is null. Params that addView did not accept
// are deleted here; the refused view is not, and the toast is then left without content.
void G_Toast::setView(G_View* view, G_LayoutParams* params) {
    if (mContentView != nullptr && isChild(mContentView)) removeView(mContentView);
    mContentView = nullptr;
    if (view == nullptr) {
        delete params;
        return;
    }
    if (params == nullptr) {
        G_RelativeLayoutParams* centred = new G_RelativeLayoutParams(-2, -2, 0, 0);
        centred->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, this);
        centred->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, this);
        params = centred;
    }
    if (addView(view, params) == 0) {
        mContentView = view;
    } else {
        delete params;
    }
}

void G_Toast::onChildLeft(G_View* child) {
    if (child == mContentView) mContentView = nullptr;
}

void G_Toast::show() {
    mElapsed = 0.0;
    mFadeAlpha = 1.0f;
    setViewsAlpha(1.0f);
    setVisible(true);
}

void G_Toast::cancel() {
    mElapsed = 0.0;
    mFadeAlpha = 0.0f;
    setViewsAlpha(0.0f);
    setVisible(false);
}

void G_Toast::draw(double elapsed) {
    if (!mVisible) return;
    mElapsed += elapsed;
    if (mElapsed <= mDelayedTime) return;
    // With delay 200, duration 1000, fade 400 and frames of 100 ms, fading starts at 1200 with
    // alpha 0.75 and reaches 0 at 1500. Only a value below 0 hides, so that happens at 1600.
    if (mElapsed - mDelayedTime >= mDuration) {
        // Without a fade time the toast hides at once: no division by zero,
        // and no toast that never goes away.
        if (mDisappearTime > 0) {
            mFadeAlpha -= static_cast<float>(elapsed / mDisappearTime);
            setViewsAlpha(mFadeAlpha);
        }
        if (mDisappearTime <= 0 || mFadeAlpha < 0.0f) {
            mElapsed = 0.0;
            setViewsAlpha(1.0f);  // full opacity for the next show
            setVisible(false);
        }
    }
    G_RelativeLayout::draw(elapsed);
}

G_BlinkView::G_BlinkView() {
    mType = CONTROL_BLINK_VIEW;
    setModal(true);
    setClickable(false);
    mVisible = false;  // created hidden, without a hidden event
}

G_BlinkView::~G_BlinkView() { delete mListener; }

void G_BlinkView::setAnimationListener(G_AnimationListener* listener) {
    // Setting the same listener again must not delete the one being kept.
    if (listener == mListener) return;
    delete mListener;
    mListener = listener;
}

void G_BlinkView::addPicture(G_ABaseTexture* picture) { mPictures.push_back(picture); }

void G_BlinkView::setPicture(int index, G_ABaseTexture* picture) {
    if (index < 0 || index >= getPictureCount()) return;
    if (mTexture == mPictures[index]) mTexture = nullptr;
    mPictures[index] = picture;
}

G_ABaseTexture* G_BlinkView::getPicture(int index) {
    if (index < 0 || index >= getPictureCount()) return nullptr;
    return mPictures[index];
}

void G_BlinkView::removePicture(int index) {
    if (index < 0 || index >= getPictureCount()) return;
    // The view must not go on holding a picture that its owner may now free.
    if (mTexture == mPictures[index]) mTexture = nullptr;
    mPictures.erase(mPictures.begin() + index);
    // Removing the last of three pictures while it is current moves the index from 2 to 1.
    keepIndexInside();
}

void G_BlinkView::removePicture(G_ABaseTexture* picture) {
    if (mTexture == picture) mTexture = nullptr;
    mPictures.erase(std::remove(mPictures.begin(), mPictures.end(), picture), mPictures.end());
    keepIndexInside();
}

void G_BlinkView::removeAllPictures() {
    stop();
    mTexture = nullptr;
    mPictures.clear();
}

void G_BlinkView::setIntervalTime(int milliseconds) {
    mIntervalTime = milliseconds;
    // A total left in place would make the next start() overwrite this interval.
    mTotalBlinkTime = 0;
}

void G_BlinkView::resetRun() {
    mElapsed = 0;
    mCurrentPicture = 0;
    mRepeatsDone = 0;
    mDirection = 1;
}

void G_BlinkView::keepIndexInside() {
    const int count = getPictureCount();
    if (mCurrentPicture >= count) mCurrentPicture = count > 0 ? count - 1 : 0;
    if (mCurrentPicture < 0) mCurrentPicture = 0;
}

void G_BlinkView::start() {
    resetRun();
    setVisible(true);
    // Whole division: a total of 1000 over 3 pictures gives 333 each. Pictures added later do not
    // change the interval until the next start().
    if (mTotalBlinkTime > 0 && !mPictures.empty()) mIntervalTime = mTotalBlinkTime / getPictureCount();
}

void G_BlinkView::pause() { setVisible(false); }
void G_BlinkView::resume() { setVisible(true); }

void G_BlinkView::stop() {
    resetRun();
    setVisible(false);
}

void G_BlinkView::draw(double elapsed) {
    if (!mVisible || mPictures.empty()) return;
    keepIndexInside();
    mTexture = mPictures[mCurrentPicture];
    G_ABaseGUIEntity::draw();

    mElapsed = static_cast<int>(mElapsed + elapsed);
    if (mElapsed < mIntervalTime) return;
    mCurrentPicture += mDirection;
    // The time restarts from 0 rather than carrying the excess over, so a long frame still
    // advances by one picture only.
    mElapsed = 0;
    if (mCurrentPicture == getPictureCount() || mCurrentPicture == -1) {
        // A count of 2 gives two passes: the first end makes mRepeatsDone 1 and repeats, the
        // second makes it 2 and ends. In reverse mode each direction is a pass.
        if (mRepeatCount == -1 || ++mRepeatsDone < mRepeatCount) {
            if (mListener) mListener->onAnimationRepeat(nullptr);
            if (mRepeatMode == REPEAT_MODE_REVERSE) {
                mDirection = -mDirection;
                // Steps back inside the list, so the end picture shows twice: three pictures run
                // 0, 1, 2, 2, 1, 0, 0, 1.
                mCurrentPicture += mDirection;
            } else {
                mDirection = 1;
                mCurrentPicture = 0;
            }
        } else {
            // Stopping before the listener is told lets it call start() without having that undone
            // here.
            stop();
            if (mListener) mListener->onAnimationEnd(nullptr);
        }
    }
    // The listener may have changed the pictures during its call.
    keepIndexInside();
}

void G_BlinkView::androidResume() {
    // The ids are only forgotten here, not deleted as in releaseTexture, because names from a lost
    // GL context no longer refer to anything.
    for (G_ABaseTexture* picture : mPictures)
        if (picture) picture->m_texID = kNoTexture;
}

void G_BlinkView::releaseTexture() {
    for (G_ABaseTexture* picture : mPictures) {
        if (!picture) continue;
        picture->releaseImage();
        picture->deleteTexture();
    }
}

}  // namespace Korrin
