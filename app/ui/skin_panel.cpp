/*
 * Passes pointer, key and timer input to the controls a panel owns and composes their picture.
 * controlAt picks the control under the pointer, which then becomes the hovered one or, on a
 * press, the one that holds the mouse until the release; keys and text go to the focused control.
 * surface() paints again only while mDirty is set and otherwise returns the last picture. tick
 * supplies the clock for hover times, so tooltips depend on it being called regularly.
 */
#include "app/ui/skin_panel.h"

#include <cstdlib>

#include "app/ui/skin_image.h"

using Skin::SkinRect;

void SkinControl::setRect(const SkinRect& rect) {
    mRect = rect;
    invalidate();
}

void SkinControl::setVisible(bool visible) {
    mVisible = visible;
    invalidate();
}

void SkinControl::setEnabled(bool enabled) {
    mEnabled = enabled;
    invalidate();
}

void SkinControl::setWindowText(const std::string& text) {
    mText = text;
    invalidate();
}

bool SkinControl::hasFocus() const { return mPanel != nullptr && mPanel->focus() == this; }

// Does nothing until addControl has set mPanel, so setters may run in a constructor, as
// SkinLabel's does.
void SkinControl::invalidate() {
    if (mPanel) mPanel->invalidate();
}

void SkinControl::notifyClick() {
    if (mPanel) mPanel->onCommand(mId);
}

SkinPanel::~SkinPanel() = default;

void SkinPanel::moveTo(int x, int y) {
    mX = x;
    mY = y;
}

void SkinPanel::setupSkin(int width, int height, const std::string& programDir) {
    mBackBuffer.create(width, height);
    if (mBackBuffer.empty()) return;
    const Skin::SkinImage panel = Skin::loadSkinImage(Skin::resolveSkinPath(kPanelSkin, programDir));
    mBackBuffer.DrawImageStretched(panel, SkinRect(0, 0, width, height));
    mBackBuffer.cutRoundedCorners(9, 9);
    invalidate();
}

void SkinPanel::drawImageFile(const SkinRect& rect, const std::string& path, const std::string& programDir) {
    if (mBackBuffer.width() == 0 || mBackBuffer.height() == 0) return;
    mBackBuffer.DrawImageStretched(Skin::loadSkinImage(Skin::resolveSkinPath(path, programDir)), rect);
    invalidate();
}

SkinControl* SkinPanel::addControl(std::unique_ptr<SkinControl> control) {
    if (!control) return nullptr;
    control->mPanel = this;
    // The panel owns the control from here; the returned pointer survives later additions because
    // a growing vector moves only the unique_ptrs.
    mControls.push_back(std::move(control));
    invalidate();
    return mControls.back().get();
}

SkinControl* SkinPanel::control(int id) const {
    for (const auto& c : mControls)
        if (c->id() == id) return c.get();
    return nullptr;
}

void SkinPanel::setFocus(SkinControl* control) {
    if (control == mFocus) return;
    SkinControl* old = mFocus;
    // Changed before onKillFocus, so hasFocus() is already false when the old control hears of its
    // loss.
    mFocus = control;
    if (old) old->onKillFocus();
    invalidate();
}

const Skin::DialogBackBuffer& SkinPanel::surface() {
    if (mDirty) {
        mSurface = mBackBuffer;
        paintContent(mSurface);
        for (const auto& c : mControls)
            if (c->isVisible() && c.get() != mFocus) c->paint(mSurface);
        if (mFocus && mFocus->isVisible()) mFocus->paint(mSurface);
        mDirty = false;
        ++mSurfaceGeneration;
    }
    return mSurface;
}

// Mirrors the paint order of surface(), so the control seen on top gets the press; change both
// together. Hidden and disabled controls let the point through to what lies behind.
SkinControl* SkinPanel::controlAt(int x, int y) const {
    // The focused control lies over the others (a dropped list), then the last added.
    if (mFocus && mFocus->isVisible() && mFocus->isEnabled() && mFocus->rect().contains(x, y)) return mFocus;
    for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
        SkinControl* c = it->get();
        if (c->isVisible() && c->isEnabled() && c->rect().contains(x, y)) return c;
    }
    return nullptr;
}

void SkinPanel::mouseMove(int x, int y) {
    mPointerX = x;
    mPointerY = y;
    if (mDragging) {
        // x and y count from the panel, which moves along: gripped at 10 with the pointer now at
        // 14, a panel at 100 goes to 104 and the pointer is at 10 again.
        moveTo(mX + x - mDragX, mY + y - mDragY);
        return;
    }
    SkinControl* over = controlAt(x, y);
    if (over != mHover) {
        if (mHover) mHover->onMouseLeave();
        mHover = over;
        mHoverSinceMs = mNowMs;
    }
    // A control that holds the mouse hears every move, as a captured window does.
    SkinControl* target = mCapture ? mCapture : over;
    if (target) target->onMouseMove(x, y);
}

void SkinPanel::mouseLeave() {
    mPointerX = kFarAway;
    mPointerY = kFarAway;
    if (mHover) mHover->onMouseLeave();
    mHover = nullptr;
}

void SkinPanel::mouseDown(int x, int y, int64_t timeMs) {
    mNowMs = timeMs;
    const bool doubleClick = mLastDownMs >= 0 && timeMs >= mLastDownMs && timeMs - mLastDownMs <= kDoubleClickMs &&
                             std::abs(x - mLastDownX) <= kDoubleClickSlop &&
                             std::abs(y - mLastDownY) <= kDoubleClickSlop;
    // A third press starts a new pair.
    mLastDownMs = doubleClick ? -1 : timeMs;
    mLastDownX = x;
    mLastDownY = y;
    // Restarts the tooltip delay: tooltipNow refuses a negative time, and the next tick replaces
    // it with the current time if a control is hovered.
    mHoverSinceMs = -1;
    SkinControl* target = controlAt(x, y);
    if (target == nullptr) {
        onLButtonDown(x, y);
        return;
    }
    if (target->takesFocus()) setFocus(target);
    mCapture = target;
    if (doubleClick) target->onLButtonDblClk(x, y);
    else target->onLButtonDown(x, y);
}

void SkinPanel::mouseUp(int x, int y) {
    if (mDragging) {
        mDragging = false;
        return;
    }
    // The control that took the press also hears its release, even outside its rectangle, so it
    // must check the position itself if that matters.
    SkinControl* target = mCapture ? mCapture : controlAt(x, y);
    mCapture = nullptr;
    if (target) target->onLButtonUp(x, y);
}

void SkinPanel::beginDrag(int x, int y) {
    mDragging = true;
    mDragX = x;
    mDragY = y;
}

bool SkinPanel::preTranslateKey(int key) {
    if (key == kKeyEscape) {
        // The standard cancel: the result keeps its value.
        mEnded = true;
        return true;
    }
    return false;
}

void SkinPanel::textInput(const std::string& gbk) {
    if (mFocus && mFocus->isEnabled() && mFocus->isVisible()) mFocus->onText(gbk);
}

// The order matters: the panel's own keys come first, then the focused control, and Tab, Return
// and Space act only when neither has used the key. Tab ignores modifier flags except Shift;
// Return and Space are compared whole, so with a modifier they press nothing.
void SkinPanel::keyDown(int key) {
    if (preTranslateKey(key)) return;
    if (mFocus && mFocus->isEnabled() && mFocus->isVisible() && mFocus->onKeyDown(key)) return;
    if ((key & 0xFFFF) == kKeyTab) {
        focusNext((key & 0x10000) != 0);
        return;
    }
    if ((key == kKeyReturn || key == kKeySpace) && mFocus && mFocus->isEnabled() && mFocus->isVisible())
        onCommand(mFocus->id());
}

void SkinPanel::focusNext(bool backwards) {
    std::vector<SkinControl*> order;
    for (const auto& c : mControls)
        if (c->takesFocus() && c->isVisible() && c->isEnabled()) order.push_back(c.get());
    if (order.empty()) return;
    std::size_t at = order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == mFocus) at = i;
    // If at equals order.size(), the focus is on none of these controls. Adding the size before
    // subtracting keeps the unsigned index from wrapping: from 0 of three, backwards gives (0 + 3
    // - 1) % 3 = 2.
    std::size_t next;
    if (at == order.size()) next = backwards ? order.size() - 1 : 0;
    else next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    setFocus(order[next]);
}

void SkinPanel::tick(int64_t nowMs) {
    mNowMs = nowMs;
    if (mHover && mHoverSinceMs < 0) mHoverSinceMs = nowMs;
    for (const auto& c : mControls) c->onTick(nowMs);
}

bool SkinPanel::tooltipNow(int64_t nowMs, std::string& text, int& x, int& y) const {
    if (mHover == nullptr || mHoverSinceMs < 0 || nowMs - mHoverSinceMs < kTooltipDelayMs) return false;
    text = mHover->tooltip();
    if (text.empty()) return false;
    x = mPointerX + 12;
    y = mPointerY + 20;
    return true;
}

// Only records the result, so a control's handler may call it and carry on; Escape sets mEnded
// alone.
void SkinPanel::endDialog(int result) {
    mResult = result;
    mEnded = true;
}
