/*
 * Tracks the pointer over a row of buttons and turns it into button states, repaints and commands.
 * The mouse methods set each button's state from the point given and ask the owner to repaint;
 * painting then only picks the picture for that state. Two flags let events outside the strip
 * through: one while a highlight may need clearing, one while the mouse is captured. Buttons get
 * their places from moveTo, so it has to follow the adding of buttons.
 */
#include "app/ui/caption_buttons.h"

#include <algorithm>

using Skin::SkinRect;

void CaptionButtons::addButton(std::unique_ptr<CaptionButton> button) {
    if (!button) return;
    mStrip.right += button->rect.width();
    // The last button added sets the strip's height, while widths add up: three buttons 30 wide
    // make a strip of 90.
    mStrip.bottom = mStrip.top + button->rect.height();
    mButtons.push_back(std::move(button));
    ++mCount;
}

void CaptionButtons::loadImages(CaptionButton& button, int normalId, int hoverId, int pressedId) {
    button.normal = Skin::loadResourceImage(normalId);
    button.hover = Skin::loadResourceImage(hoverId);
    button.pressed = Skin::loadResourceImage(pressedId);
    // If one picture is missing, the rectangle keeps the size it had.
    if (!button.normal.ok() || !button.hover.ok() || !button.pressed.ok()) return;
    button.rect.right = button.rect.left + button.normal.width();
    button.rect.bottom = button.rect.top + button.normal.height();
}

void CaptionButtons::addStandardButton(int command) {
    auto button = std::make_unique<CaptionButton>();
    button->command = command;
    switch (command) {
    case kCaptionMinimise: loadImages(*button, 431, 432, 433); break;
    case kCaptionMaximise: loadImages(*button, 428, 429, 430); break;
    case kCaptionClose: loadImages(*button, 425, 426, 427); break;
    default: break;
    }
    addButton(std::move(button));
}

// Lays the buttons out from left to right in the order they were added, keeping their sizes:
// widths 30 and 40 moved to x = 100 start at 100 and 130.
void CaptionButtons::moveTo(int x, int y) {
    const int w = mStrip.width(), h = mStrip.height();
    mStrip = SkinRect(x, y, x + w, y + h);
    int running = x;
    for (auto& b : mButtons) {
        const int bw = b->rect.width(), bh = b->rect.height();
        b->rect = SkinRect(running, y, running + bw, y + bh);
        running += bw;
    }
}

void CaptionButtons::repaintButton(const CaptionButton& button) {
    if (!mOwner.repaint) return;
    // Repaints 10 pixels beyond the button on each side, held at 0 on the left and top.
    SkinRect r(button.rect.left - 10, button.rect.top - 10, button.rect.right + 10, button.rect.bottom + 10);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    mOwner.repaint(r);
}

void CaptionButtons::repaintStrip() {
    if (mOwner.repaint) mOwner.repaint(mStrip);
}

CaptionButton* CaptionButtons::mouseDown(int x, int y) {
    if (!mStrip.contains(x, y)) return nullptr;
    CaptionButton* pressed = nullptr;
    for (auto& b : mButtons) {
        if (b->rect.contains(x, y)) {
            b->state = 2;
            mHot = true;
            pressed = b.get();
        } else {
            b->state = 0;
        }
        repaintButton(*b);
    }
    if (pressed) {
        if (mOwner.capture) mOwner.capture(true);
        mCaptured = true;
    }
    return pressed;
}

CaptionButton* CaptionButtons::mouseMove(int x, int y) {
    // A hot strip also handles a move outside it, so that the highlight left behind is cleared.
    if (!mStrip.contains(x, y) && !mHot) return nullptr;
    CaptionButton* over = nullptr;
    for (auto& b : mButtons) {
        if (b->rect.contains(x, y)) {
            b->state = 1;
            mHot = true;
            over = b.get();
        } else {
            b->state = 0;
        }
        repaintButton(*b);
    }
    // Clearing mHot here makes further moves outside return at the top without repainting.
    if (over == nullptr && mHot) {
        for (auto& b : mButtons) b->state = 0;
        repaintStrip();
        mHot = false;
    }
    return over;
}

CaptionButton* CaptionButtons::mouseUp(int x, int y) {
    // While captured, a release outside the strip still has to pass, or the mouse would stay
    // captured.
    if (!mStrip.contains(x, y) && !mCaptured) return nullptr;
    CaptionButton* over = nullptr;
    for (auto& b : mButtons) {
        if (b->rect.contains(x, y)) {
            b->state = 1;
            over = b.get();
        } else {
            b->state = 0;
        }
        mHot = true;
        repaintButton(*b);
    }
    if (mCaptured) {
        if (mOwner.capture) mOwner.capture(false);
        mCaptured = false;
    }
    // The command may destroy the owner: nothing of this strip is used after it.
    if (over != nullptr && mOwner.command) {
        // The number and the function are copied to locals, so the call does not run from members
        // that the command may destroy.
        const int command = over->command;
        auto send = mOwner.command;
        send(command);
    }
    return over;
}

void CaptionButtons::ncMouseLeave() {
    for (auto& b : mButtons) b->state = 0;
    repaintStrip();
}

void CaptionButtons::paint(Skin::DialogBackBuffer& canvas) const {
    for (const auto& b : mButtons) {
        const Skin::SkinImage& image = b->state == 2 ? b->pressed : b->state == 1 ? b->hover : b->normal;
        canvas.DrawImageStretched(image, b->rect);
    }
}

void CaptionButtons::removeAll() {
    mButtons.clear();
    mCount = 0;
}
