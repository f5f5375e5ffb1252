// app/ui/window_frame.h
// SkinWindowFrame: the skinned outline of the game window and of the login
// panel, painted from nine small pictures (corners at their size, edges
// tiled or stretched, the centre stretched) into a window-sized back buffer,
// with the caption band that drags the window, the caption buttons
// (minimise, maximise or restore, close), the title and account texts, and
// the window's outline with its top corners cut by 3 pixels. What it does to
// the real window goes through FrameOps, so the rules are tested without one.
// Window thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/caption_buttons.h"
#include "app/ui/dialog_back_buffer.h"

// What the frame asks of its window.
struct FrameOps {
    std::function<void()> minimise;
    // Maximise to the work area (true) or restore (false).
    std::function<void(bool)> setMaximised;
    // Whether the window shows maximised now.
    std::function<bool()> isMaximised;
    std::function<void()> close;
    // A caption drag: begins at the press (window pixels), follows the pointer, ends.
    std::function<void(int, int)> beginDrag;
    std::function<void()> dragMove;
    std::function<void()> endDrag;
    // The outline, as rows of the window's shape.
    std::function<void(const std::vector<Skin::SkinRect>&)> setRegion;
};

class SkinWindowFrame {
public:
    // The login panel's form: minimise and close, the program icon before
    // the title, no double-click.
    enum Kind { kGameWindow, kLoginPanel };

    // Resource numbers of the nine pieces, in load order: top-left, top,
    // top-right, left, centre, right, bottom-left, bottom, bottom-right.
    static constexpr std::array<int, 9> kPieceIds = {210, 211, 212, 213, 214, 215, 216, 217, 129};
    // Laid behind the pieces' transparent pixels.
    static constexpr uint32_t kPieceBackground = 0x00E2E2E2u;
    static constexpr int kCutCorner = 3;
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 505;
    // Caption height without a top piece and without caption buttons.
    static constexpr int kSystemCaptionHeight = 25;
    // The title's font size.
    static constexpr int kTitleSize = 14;
    // The program icon of the login panel's form, 16 x 16 at (5, 5).
    static constexpr int kIconResource = 128;
    static constexpr int kIconPlace = 5;
    static constexpr int kIconSize = 16;
    static constexpr int64_t kDoubleClickMs = 500;

    SkinWindowFrame(Kind kind, FrameOps ops);
    Kind kind() const { return mKind; }
    // The window's frame takes the other form: its caption buttons are made
    // again at the anchor; the maximised flag stays.
    void setKind(Kind kind);

    // The nine pictures from the program's resources.
    void LoadFrameSkin();
    // A new back buffer of the window's size with the frame painted into it;
    // the caption, anchor and title rectangles and the caption strip follow,
    // and the outline is set.
    void RebuildBackBuffer(int width, int height);
    void FreeBackBuffer();
    void PaintFrameSkin();
    void SetFrameRegion();
    void ToggleMaximize();

    // The nine rectangles for pieces of these sizes in a w x h window, in
    // load order.
    static std::array<Skin::SkinRect, 9> pieceRects(int width, int height, const std::array<Skin::SkinImage, 9>& pieces);
    // The window's outline as rows: the first three rows shortened by 3, 2
    // and 1 pixels at both ends, the rest whole.
    static std::vector<Skin::SkinRect> regionRows(int width, int height);

    // Pointer input in window coordinates (y down).
    void lButtonDown(int x, int y, int64_t timeMs);
    void lButtonUp(int x, int y);
    void mouseMove(int x, int y);
    void ncMouseLeave();
    // The caption buttons' command message.
    void command(int code);

    // The title rectangle grows to the right to hold the whole title, and
    // the account text starts after it.
    void setTitle(const std::string& gbk);
    // Shown once logged in; empty shows nothing.
    void setAccount(const std::string& gbk) { mAccount = gbk; mDirty = true; }
    // The picture of the window now: the back buffer, the caption buttons
    // and the caption texts; `viewHole` (window coordinates) is left clear
    // for the game view.
    const Skin::DialogBackBuffer& surface(const Skin::SkinRect& viewHole);
    unsigned int surfaceGeneration() const { return mSurfaceGeneration; }

    // Inside the left, right and bottom edges, from `top` down.
    Skin::SkinRect innerRect(int top) const;
    const Skin::SkinRect& captionRect() const { return mCaption; }
    const Skin::SkinRect& titleRect() const { return mTitleRect; }
    Skin::SkinRect accountRect() const;
    int anchorX() const { return mAnchorX; }
    bool maximisedFlag() const { return mMaximised; }
    bool dragging() const { return mDragging; }
    CaptionButtons& captionButtons() { return *mButtons; }
    const Skin::DialogBackBuffer& backBuffer() const { return mBackBuffer; }

private:
    void makeButtons();
    void placeTitle();

    Kind mKind;
    FrameOps mOps;
    std::array<Skin::SkinImage, 9> mPieces;
    Skin::SkinImage mIcon;
    Skin::DialogBackBuffer mBackBuffer;
    Skin::DialogBackBuffer mSurface;
    Skin::SkinRect mLastHole;
    bool mDirty = true;
    unsigned int mSurfaceGeneration = 0;
    std::unique_ptr<CaptionButtons> mButtons;
    Skin::SkinRect mCaption;
    Skin::SkinRect mTitleRect;
    int mAnchorX = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mMaximised;
    bool mDragging = false;
    int64_t mLastDownMs = -1;
    std::string mTitle;
    std::string mAccount;
};
