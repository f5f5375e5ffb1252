// app/ui/caption_buttons.h
// CaptionButtons: the strip of skinned caption buttons (minimise, maximise or
// restore, close) of the game window's frame and of the login panel. Each
// button shows one of three pictures for its state (0 normal, 1 hover,
// 2 pressed); a release over a button sends its command to the owner,
// wherever the press began.
// Owned by its window or panel; used on the window thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/ui/dialog_back_buffer.h"

// Commands the caption buttons send (the owner's command message 0x13A6).
constexpr int kCaptionCommandMessage = 0x13A6;
constexpr int kCaptionMinimise = 300;
constexpr int kCaptionMaximise = 301;
constexpr int kCaptionClose = 302;

struct CaptionButton {
    Skin::SkinRect rect;
    int command = 0;
    Skin::SkinImage normal;
    Skin::SkinImage pressed;
    Skin::SkinImage hover;
    // 0 normal, 1 hover, 2 pressed
    int state = 0;
};

class CaptionButtons {
public:
    // What the strip asks of its owner window.
    struct Owner {
        // The command message, sent at once.
        std::function<void(int command)> command;
        // Invalidate this rectangle and update at once.
        std::function<void(const Skin::SkinRect&)> repaint;
        // Take (true) or release (false) the mouse.
        std::function<void(bool)> capture;
    };

    explicit CaptionButtons(Owner owner) : mOwner(std::move(owner)) {}

    // Appends the button: the strip grows by its width and takes its height.
    void addButton(std::unique_ptr<CaptionButton> button);
    // The three pictures by resource number; the rectangle takes the normal
    // picture's size at its top-left corner, unless one fails to load.
    void loadImages(CaptionButton& button, int normalId, int hoverId, int pressedId);
    // Adds the buttons of these commands with their standard pictures.
    void addStandardButton(int command);
    void moveTo(int x, int y);

    // Points in the owner's client coordinates; each returns the button
    // concerned, or null.
    CaptionButton* mouseDown(int x, int y);
    CaptionButton* mouseMove(int x, int y);
    CaptionButton* mouseUp(int x, int y);
    void ncMouseLeave();
    void paint(Skin::DialogBackBuffer& canvas) const;
    void removeAll();

    const Skin::SkinRect& strip() const { return mStrip; }
    int count() const { return mCount; }
    const std::vector<std::unique_ptr<CaptionButton>>& buttons() const { return mButtons; }
    bool captured() const { return mCaptured; }
    bool hot() const { return mHot; }

private:
    void repaintButton(const CaptionButton& button);
    void repaintStrip();

    Owner mOwner;
    bool mCaptured = false;
    std::vector<std::unique_ptr<CaptionButton>> mButtons;
    Skin::SkinRect mStrip;
    int mCount = 0;
    bool mHot = false;
};
