// engine/gui/layout_params.cpp
#include "engine/gui/layout_params.h"

namespace Korrin {

G_LayoutParams::G_LayoutParams(int width, int height, int x, int y)
    : mKind(KIND_PLAIN), mX(x), mY(y), mWidth(width), mHeight(height) {}

G_LayoutParams::~G_LayoutParams() {}

G_MarginLayoutParams::G_MarginLayoutParams(int width, int height, int x, int y)
    : G_LayoutParams(width, height, x, y) {
    mKind = KIND_MARGIN;
}

void G_MarginLayoutParams::setMargin(int left, int top, int right, int bottom) {
    mLeftMargin = left;
    mTopMargin = top;
    mRightMargin = right;
    mBottomMargin = bottom;
}

G_AbsoluteLayoutParams::G_AbsoluteLayoutParams(int width, int height, int x, int y)
    : G_LayoutParams(width, height, x, y) {
    mKind = KIND_ABSOLUTE;
}

G_RelativeLayoutParams::G_RelativeLayoutParams(int width, int height, int x, int y)
    : G_MarginLayoutParams(width, height, x, y) {
    mKind = KIND_RELATIVE;
}

bool G_RelativeLayoutParams::addRule(int verb, G_View* anchor) {
    if (anchor == nullptr) return false;
    if (verb == ALIGN_TOP_LEFT) verb = ALIGN_TOP | ALIGN_LEFT;
    mRules.emplace(verb, anchor);  // keeps an existing rule's first anchor
    return true;
}

G_GridViewLayoutParams::G_GridViewLayoutParams(int width, int height)
    : G_LayoutParams(width, height, 0, 0) {
    mKind = KIND_GRID_VIEW;
}

}  // namespace Korrin
