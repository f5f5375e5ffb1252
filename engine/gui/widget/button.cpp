/*
 * Gives a text view a background that follows its state. updateTextureState picks a texture or a
 * plain colour for the state and puts it on the quad; the setters mainly store what it picks from.
 * The toggle reuses all of this and changes only what a click does to the state, while the edit
 * text differs from a text view in its starting values.
 */
#include "engine/gui/widget/button.h"

#include <algorithm>

#include "engine/asset/asset.h"
#include "engine/gui/event_manager.h"

namespace Korrin {

namespace {

constexpr int kCentred = 48;

}  // namespace

G_Button::G_Button() {
    mType = CONTROL_BUTTON;
    mGravity = kCentred;
    // Undoes the transparent background a text view starts with. The white set next matters too,
    // because G_TextView::draw hides the background of a black view without a texture.
    G_TextView::setAlpha(1.0f);
    setColor(Rgb(1.0f, 1.0f, 1.0f));
    setBlendColor(Rgb(1.0f, 1.0f, 1.0f));
}

void G_Button::setAlpha(float alpha) {
    G_TextView::setAlpha(alpha);
    // With a normal colour set, showState reads this alpha back on the return to normal, so a fade
    // survives a hover or a press.
    mColorMouseUp.a = alpha;
}

void G_Button::androidResume() {
    G_TextView::androidResume();
    // The id is only forgotten here, whereas releaseTexture deletes the texture.
    if (mTexMouseMove) mTexMouseMove->m_texID = kNoTexture;
    if (mTexMouseDown) mTexMouseDown->m_texID = kNoTexture;
}

void G_Button::releaseTexture() {
    G_TextView::releaseTexture();
    if (mTexMouseMove) mTexMouseMove->deleteTexture();
    if (mTexMouseDown) mTexMouseDown->deleteTexture();
}

int G_Button::processMouseEvent(const G_MouseEvent* event) { return G_TextView::processMouseEvent(event); }

int G_Button::getContentWidth() const {
    const int text = G_TextView::getContentWidth();
    // The larger of the two, not their sum: a text 80 wide on a texture 50 wide gives 80.
    return mTexture ? std::max(text, mTexture->getWidth()) : text;
}

int G_Button::getContentHeight() const {
    const int text = G_TextView::getContentHeight();
    return mTexture ? std::max(text, mTexture->getHeight()) : text;
}

void G_Button::setTexMouseMove(G_ABaseTexture* texture) {
    if (mTexMouseMove != nullptr && mTexture == mTexMouseMove) mTexture = texture;
    mTexMouseMove = texture;
}

void G_Button::setTexMouseDown(G_ABaseTexture* texture) {
    if (mTexMouseDown != nullptr && mTexture == mTexMouseDown) mTexture = texture;
    mTexMouseDown = texture;
}

void G_Button::setColorMouseMove(Rgba color) {
    mColorMouseMove = color;
    mHasColorMouseMove = true;
}

void G_Button::setColorMouseDown(Rgba color) {
    mColorMouseDown = color;
    mHasColorMouseDown = true;
}

void G_Button::setColorMouseUp(Rgba color) {
    mColorMouseUp = color;
    mHasColorMouseUp = true;
    G_TextView::setAlpha(color.a);
}

void G_Button::showState(G_ABaseTexture* texture, bool hasColor, const Rgba& color) {
    if (texture != nullptr && mTexture != texture) {
        mTexture = texture;
    } else if (hasColor) {
        mTexture = nullptr;
        setColor(Rgb(color.r, color.g, color.b));
        // The base call leaves the text's alpha and mColorMouseUp.a alone. Through setAlpha, a
        // pressed colour with alpha 0.5 would overwrite the normal alpha, and the button would
        // stay half transparent after the release.
        G_ABaseGUIEntity::setAlpha(color.a);
    }
}

void G_Button::updateTextureState() {
    switch (mState) {
        case VIEW_STATE_NORMAL:
            if (mOwnTexture != nullptr) {
                mTexture = mOwnTexture;
            } else if (mHasColorMouseUp) {
                showState(nullptr, true, mColorMouseUp);
            }
            break;
        case VIEW_STATE_MOUSE_OVER: showState(mTexMouseMove, mHasColorMouseMove, mColorMouseMove); break;
        case VIEW_STATE_PRESSED: showState(mTexMouseDown, mHasColorMouseDown, mColorMouseDown); break;
        default: break;
    }
}

G_Toggle::G_Toggle() { mType = CONTROL_TOGGLE; }

void G_Toggle::updateState(eEventType type) {
    // A click flips between pressed and normal; a release elsewhere never
    // drops a toggle that was not hovered back to normal.
    static const ClickRule kFlip = {[](eViewState saved, eViewState current) {
                                        if (saved == VIEW_STATE_PRESSED) return VIEW_STATE_NORMAL;
                                        if (saved == VIEW_STATE_NORMAL) return VIEW_STATE_PRESSED;
                                        return current;
                                    },
                                    false};
    stepState(type, kFlip);
}

G_EditText::G_EditText() {
    mType = CONTROL_EDIT_TEXT;
    // Opaque, so that a texture set on the field is seen; without one, the black field still draws
    // no background.
    G_TextView::setAlpha(1.0f);
    mGravity = kCentred;
}

}  // namespace Korrin
