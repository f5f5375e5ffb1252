/*
 * Keeps two pictures of the window: the back buffer, which holds the skin pieces painted for one
 * size, and the surface, a copy of it with buttons, icon and texts added and the view's hole
 * cleared. Changes to them only set a dirty flag, and surface() composes again when it is next
 * asked. The skin has to be loaded before RebuildBackBuffer(), which paints the pieces and takes
 * the caption height from them. Presses go to the caption buttons first; their codes come back
 * through command() to the FrameOps callbacks, any of which may be empty.
 */
#include "app/ui/window_frame.h"

#include <algorithm>

#include "app/ui/skin_text.h"

using Skin::SkinRect;

SkinWindowFrame::SkinWindowFrame(Kind kind, FrameOps ops)
    : mKind(kind), mOps(std::move(ops)), mMaximised(kind == kGameWindow) {
    makeButtons();
}

void SkinWindowFrame::makeButtons() {
    // Both callbacks hold `this`, so the frame has to stay at its address for as long as the
    // buttons live.
    CaptionButtons::Owner owner;
    owner.command = [this](int code) { command(code); };
    owner.repaint = [this](const SkinRect&) { mDirty = true; };
    mButtons = std::make_unique<CaptionButtons>(owner);
    mButtons->addStandardButton(kCaptionMinimise);
    if (mKind == kGameWindow) mButtons->addStandardButton(kCaptionMaximise);
    mButtons->addStandardButton(kCaptionClose);
}

void SkinWindowFrame::setKind(Kind kind) {
    if (kind == mKind) return;
    mKind = kind;
    // This replaces the button object, so a reference taken earlier from captionButtons() is dead
    // afterwards. The new set has another number of buttons, hence the anchor worked out again
    // from the right edge.
    makeButtons();
    mAnchorX = mWidth - mButtons->strip().width();
    mButtons->moveTo(mAnchorX, 0);
    // Forgets the last press, so that one made in the old form cannot pair with one in the new
    // form as a double-click.
    mLastDownMs = -1;
    mDirty = true;
}

// Loading leaves the back buffer's pixels as they are; the new pieces show once PaintFrameSkin()
// or RebuildBackBuffer() has run.
void SkinWindowFrame::LoadFrameSkin() {
    for (std::size_t i = 0; i < kPieceIds.size(); ++i) mPieces[i] = Skin::loadResourceImage(kPieceIds[i]);
    mIcon = Skin::loadResourceImage(kIconResource);
    mDirty = true;
}

// Edges fill what the corners leave, and the centre what the edges leave. With a top-left corner 4
// wide and a top-right corner 6 wide in an 800-pixel window, the top edge runs from 4 to 794.
// Nothing is clamped: a window narrower than its two corners gives an edge whose right lies left
// of its left.
std::array<SkinRect, 9> SkinWindowFrame::pieceRects(int W, int H, const std::array<Skin::SkinImage, 9>& p) {
    auto w = [&](int i) { return p[static_cast<std::size_t>(i)].width(); };
    auto h = [&](int i) { return p[static_cast<std::size_t>(i)].height(); };
    std::array<SkinRect, 9> r;
    r[0] = SkinRect(0, 0, w(0), h(0));
    r[2] = SkinRect(W - w(2), 0, W, h(2));
    r[6] = SkinRect(0, H - h(6), w(6), H);
    r[8] = SkinRect(W - w(8), H - h(8), W, H);
    r[1] = SkinRect(w(0), 0, W - w(2), h(1));
    r[7] = SkinRect(w(6), H - h(7), W - w(8), H);
    r[3] = SkinRect(0, h(0), w(3), H - h(6));
    r[5] = SkinRect(W - w(5), h(2), W, H - h(8));
    r[4] = SkinRect(w(3), h(1), W - w(5), H - h(7));
    return r;
}

std::vector<SkinRect> SkinWindowFrame::regionRows(int W, int H) {
    std::vector<SkinRect> rows;
    if (W <= 0 || H <= 0) return rows;
    for (int y = 0; y < kCutCorner && y < H; ++y) {
        // For a width of 800 the rows run 3 to 797, 2 to 798 and 1 to 799. A row the cut would use
        // up is left out: at width 6 the first row needs more than 6 pixels and is dropped.
        const int cut = kCutCorner - y;
        if (W > 2 * cut) rows.emplace_back(cut, y, W - cut, y + 1);
    }
    if (H > kCutCorner) rows.emplace_back(0, kCutCorner, W, H);
    return rows;
}

void SkinWindowFrame::PaintFrameSkin() {
    // Without the top edge the whole frame stays unpainted.
    if (mBackBuffer.empty() || !mPieces[1].ok()) return;
    const auto r = pieceRects(mWidth, mHeight, mPieces);
    mBackBuffer.copyImageStretched(mPieces[4], r[4], kPieceBackground);
    mBackBuffer.copyImageTiled(mPieces[1], r[1], kPieceBackground);
    mBackBuffer.copyImageStretched(mPieces[3], r[3], kPieceBackground);
    mBackBuffer.copyImageStretched(mPieces[5], r[5], kPieceBackground);
    mBackBuffer.copyImageTiled(mPieces[7], r[7], kPieceBackground);
    // Corners go last, so a corner larger than the edges beside it covers the part of the centre
    // it overlaps.
    for (int corner : {0, 2, 6, 8}) {
        const Skin::SkinImage& piece = mPieces[static_cast<std::size_t>(corner)];
        mBackBuffer.copyImageStretched(piece, r[static_cast<std::size_t>(corner)], kPieceBackground);
    }
}

void SkinWindowFrame::RebuildBackBuffer(int width, int height) {
    mWidth = width;
    mHeight = height;
    mBackBuffer.create(width, height);
    PaintFrameSkin();
    int captionHeight = kSystemCaptionHeight;
    if (mPieces[1].ok()) captionHeight = mPieces[1].height();
    else if (mButtons->count() > 0 && mButtons->strip().height() > 0) captionHeight = mButtons->strip().height();
    // The caption must be set before placeTitle(), which derives the title's rectangle from it.
    mCaption = SkinRect(0, 0, width, captionHeight);
    mAnchorX = width - mButtons->strip().width();
    mButtons->moveTo(mAnchorX, 0);
    placeTitle();
    SetFrameRegion();
    mDirty = true;
}

void SkinWindowFrame::setTitle(const std::string& gbk) {
    mTitle = gbk;
    placeTitle();
    mDirty = true;
}

void SkinWindowFrame::placeTitle() {
    // The title's rectangle ends at least 80 pixels from the caption's left. A title measuring 40
    // ends at 62 and keeps the 80; one measuring 200 moves the end to 222.
    int right = mCaption.left + 80;
    const Skin::SkinFont font = Skin::SkinFont::select(kTitleSize);
    if (font.usable()) right = std::max(right, mCaption.left + 22 + font.measure(mTitle));
    mTitleRect = SkinRect(mCaption.left + 22, 5, right, mCaption.bottom - 5);
}

// Only the pixels go: the size, caption and title rectangles keep their values until the next
// RebuildBackBuffer().
void SkinWindowFrame::FreeBackBuffer() {
    mBackBuffer.create(0, 0);
    mDirty = true;
}

void SkinWindowFrame::SetFrameRegion() {
    if (mOps.setRegion) mOps.setRegion(regionRows(mWidth, mHeight));
}

// Goes by what the window reports, while a double-click goes by mMaximised; the flag is flipped
// here as well, whatever the window said. Without an isMaximised callback the window counts as
// restored, so this asks to maximise.
void SkinWindowFrame::ToggleMaximize() {
    const bool maximised = mOps.isMaximised && mOps.isMaximised();
    if (mOps.setMaximised) mOps.setMaximised(!maximised);
    mMaximised = !mMaximised;
}

SkinRect SkinWindowFrame::innerRect(int top) const {
    return SkinRect(mPieces[3].width(), top, mWidth - mPieces[5].width(), mHeight - mPieces[7].height());
}

// Runs from the title's end to the middle of the caption. In an 800-pixel caption a title ending
// at 450 is past the middle, so the rectangle is 450 to 450 and has no width.
SkinRect SkinWindowFrame::accountRect() const {
    return SkinRect(mTitleRect.right, 5, std::max(mTitleRect.right, mCaption.left + mCaption.width() / 2),
                    mCaption.bottom - 5);
}

void SkinWindowFrame::lButtonDown(int x, int y, int64_t timeMs) {
    // Presses at 1000 and 1400 ms make a double-click, which resets the time to -1, so a third at
    // 1600 starts a new pair. The time is noted before the buttons are asked, so a press on a
    // button counts towards a pair too. A time earlier than the last press never pairs.
    const bool doubleClick = mKind == kGameWindow && mLastDownMs >= 0 && timeMs >= mLastDownMs &&
                             timeMs - mLastDownMs <= kDoubleClickMs;
    mLastDownMs = doubleClick ? -1 : timeMs;
    // The caption buttons take the press first.
    if (mButtons->mouseDown(x, y) != nullptr) return;
    if (!mCaption.contains(x, y)) return;
    if (doubleClick) {
        // The flag, not the window, decides: it starts set, so the first
        // double-click restores and the next one maximises.
        if (mOps.setMaximised) mOps.setMaximised(!mMaximised);
        mMaximised = !mMaximised;
        return;
    }
    mDragging = true;
    if (mOps.beginDrag) mOps.beginDrag(x, y);
}

void SkinWindowFrame::lButtonUp(int x, int y) {
    if (mDragging) {
        mDragging = false;
        if (mOps.endDrag) mOps.endDrag();
    }
    mButtons->mouseUp(x, y);
}

void SkinWindowFrame::mouseMove(int x, int y) {
    if (mDragging && mOps.dragMove) mOps.dragMove();
    mButtons->mouseMove(x, y);
}

void SkinWindowFrame::ncMouseLeave() { mButtons->ncMouseLeave(); }

void SkinWindowFrame::command(int code) {
    switch (code) {
    case kCaptionMinimise:
        if (mOps.minimise) mOps.minimise();
        break;
    case kCaptionMaximise: ToggleMaximize(); break;
    case kCaptionClose:
        if (mOps.close) mOps.close();
        break;
    default: break;
    }
}

const Skin::DialogBackBuffer& SkinWindowFrame::surface(const SkinRect& viewHole) {
    if (!mDirty && viewHole == mLastHole) return mSurface;
    // Starting again from the clean back buffer keeps old texts and button states from piling up.
    mSurface = mBackBuffer;
    if (!mSurface.empty()) {
        mButtons->paint(mSurface);
        if (mKind == kLoginPanel && mIcon.ok()) {
            const int end = kIconPlace + kIconSize;
            mSurface.DrawImageStretched(mIcon, SkinRect(kIconPlace, kIconPlace, end, end));
        }
        Skin::DrawSkinText(mSurface, mTitle, 0xFF000000u, 0, Skin::kAlignNear, "\xCB\xCE\xCC\xE5", mTitleRect,
                           static_cast<float>(kTitleSize));
        if (!mAccount.empty())
            Skin::DrawSkinText(mSurface, mAccount, 0xFF0000FFu, 0, Skin::kAlignNear, "\xCB\xCE\xCC\xE5", accountRect(),
                               12.0f);
        // The hole is cleared last, so anything drawn into the view's area above is cut away as
        // well.
        mSurface.fill(viewHole, 0);
    }
    mLastHole = viewHole;
    mDirty = false;
    // The returned reference is always to the same member, so the number is how a caller can tell
    // that its contents changed.
    ++mSurfaceGeneration;
    return mSurface;
}
