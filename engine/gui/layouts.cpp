// engine/gui/layouts.cpp
#include "engine/gui/layouts.h"

#include <algorithm>
#include <cstdlib>

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/layout_params.h"

namespace Korrin {

namespace {

using Rules = G_RelativeLayoutParams;

// The cast is valid only for this exact kind, so null views, missing params and other kinds all
// give null.
const G_RelativeLayoutParams* relativeParams(const G_View* view) {
    const G_LayoutParams* p = view ? view->getLayoutParams() : nullptr;
    if (p == nullptr || p->getLayoutParamsType() != G_LayoutParams::KIND_RELATIVE) return nullptr;
    return static_cast<const G_RelativeLayoutParams*>(p);
}

bool contains(const std::vector<const G_View*>& stack, const G_View* view) {
    return std::find(stack.begin(), stack.end(), view) != stack.end();
}

// Keeps a view on a resolving stack for one scope.
class StackEntry {
public:
    // The destructor pops on every way out of the scope, so an early return cannot leave a view
    // marked as resolving.
    StackEntry(std::vector<const G_View*>& stack, const G_View* view) : mStack(stack) { mStack.push_back(view); }
    ~StackEntry() { mStack.pop_back(); }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

private:
    std::vector<const G_View*>& mStack;
};

}  // namespace

G_AbsoluteLayout::G_AbsoluteLayout() {
    mType = CONTROL_ABSOLUTE_LAYOUT;
}

void G_AbsoluteLayout::requestChildLayout(G_View* child) {
    G_ViewGroup::requestChildLayout(child);
}

G_RelativeLayout::G_RelativeLayout() {
    mType = CONTROL_RELATIVE_LAYOUT;
}

void G_RelativeLayout::requestChildLayout(G_View* child) {
    const G_LayoutParams* p = child->getLayoutParams();
    if (p == nullptr) {
        logPrint("view has no layoutParams", "%s", "");
        return;
    }
    if (p->getLayoutParamsType() != G_LayoutParams::KIND_RELATIVE) {
        // Params of other kinds carry no rules, so the base group places those children.
        G_ViewGroup::requestChildLayout(child);
        return;
    }
    const int x = getChildViewX(child);
    const int y = getChildViewY(child);
    const int w = child->getWidth();
    const int h = child->getHeight();
    // Local y counts downward, so the bottom edge y1 is the larger one: x 10, y 20 and a size of
    // 100 by 30 give Rect(10, 110, 50, 20).
    child->setRect(Rect(x, x + w, y + h, y));
}

// Starts from the params' x plus the left margin, then lets each rule that applies replace that
// value instead of adding to it. The map runs in ascending verb order, so the last applicable rule
// wins: with ALIGN_LEFT (0x2) and RIGHT_OF (0x200), RIGHT_OF decides.
int G_RelativeLayout::getChildViewX(const G_View* child) const {
    const G_RelativeLayoutParams* p = relativeParams(child);
    if (p == nullptr) {
        // An anchor placed without rules sits at its params' x.
        const G_LayoutParams* plain = child ? child->getLayoutParams() : nullptr;
        return plain ? plain->getX() : 0;
    }
    const int lm = p->getLeftMargin();
    const int rm = p->getRightMargin();
    int x = p->getX() + lm;
    // Met again while its own place is being worked out: a cycle of rules.
    if (contains(mResolvingX, child)) return x;
    StackEntry entry(mResolvingX, child);

    // Rules that need the child's own width are skipped when it fills the parent, since
    // getParentWidth() is itself worked out from this x. ALIGN_LEFT and RIGHT_OF fix only the left
    // edge and still apply.
    const bool widthApplies = p->getWidth() != G_LayoutParams::FILL_PARENT;
    const Rect& PA = mAbsoluteRect;
    for (const auto& rule : p->getRules()) {
        const int verb = rule.first;
        const G_View* anchor = rule.second;
        int bit = 0;
        // One verb yields at most one horizontal bit. The combined value 3 gives ALIGN_LEFT here
        // and ALIGN_TOP in getChildViewY().
        if (verb & Rules::ALIGN_LEFT) bit = Rules::ALIGN_LEFT;
        else if ((verb & Rules::ALIGN_RIGHT) && widthApplies) bit = Rules::ALIGN_RIGHT;
        else if ((verb & Rules::CENTER_HORIZONTAL) && widthApplies) bit = Rules::CENTER_HORIZONTAL;
        else if ((verb & Rules::LEFT_OF) && widthApplies) bit = Rules::LEFT_OF;
        else if (verb & Rules::RIGHT_OF) bit = Rules::RIGHT_OF;
        if (bit == 0) continue;

        const Rect& VA = anchor->getAbsoluteRect();
        const int anchorWidth = std::abs(VA.x2 - VA.x1);
        // An anchor with a width has been placed, so its window coordinates are made local by
        // subtracting this layout's left edge. With PA.x1 = 100 and an anchor from 150 to 250,
        // RIGHT_OF with a left margin of 5 gives 250 - 100 + 5 = 155.
        if (anchorWidth > 0) {
            switch (bit) {
                case Rules::ALIGN_LEFT: x = VA.x1 - PA.x1 + lm; break;
                case Rules::ALIGN_RIGHT: x = VA.x2 - PA.x1 - rm - child->getWidth(); break;
                case Rules::CENTER_HORIZONTAL: x = VA.x1 - PA.x1 + (anchorWidth - child->getWidth()) / 2; break;
                case Rules::LEFT_OF: x = VA.x1 - PA.x1 - rm - child->getWidth(); break;
                case Rules::RIGHT_OF: x = VA.x2 - PA.x1 + lm; break;
            }
        } else if (anchor->getParent() == child->getParent() && !contains(mResolvingX, anchor)) {
            // The anchor has no placed width yet, so its position is worked out first. That value
            // is already local to this layout, so PA is not subtracted. An anchor that is neither
            // placed nor a sibling leaves x as it was.
            const int ax = getChildViewX(anchor);
            switch (bit) {
                case Rules::ALIGN_LEFT: x = ax + lm; break;
                case Rules::ALIGN_RIGHT: x = ax + anchor->getWidth() - rm - child->getWidth(); break;
                case Rules::CENTER_HORIZONTAL: x = ax + (anchor->getWidth() - child->getWidth()) / 2; break;
                case Rules::LEFT_OF: x = ax - rm - child->getWidth(); break;
                case Rules::RIGHT_OF: x = ax + anchor->getWidth() + lm; break;
            }
        }
    }
    return x;
}

// Works like getChildViewX(), with its own resolving stack and the vertical verbs.
int G_RelativeLayout::getChildViewY(const G_View* child) const {
    const G_RelativeLayoutParams* p = relativeParams(child);
    if (p == nullptr) {
        const G_LayoutParams* plain = child ? child->getLayoutParams() : nullptr;
        return plain ? plain->getY() : 0;
    }
    const int tm = p->getTopMargin();
    const int bm = p->getBottomMargin();
    int y = p->getY() + tm;
    if (contains(mResolvingY, child)) return y;
    // Suppose two unplaced siblings, each 10 high with no offsets or margins, are both BELOW the
    // other. Resolving the first asks for the second, which finds the first on the stack, skips
    // its rule and stays at 0, so the first lands at 10.
    StackEntry entry(mResolvingY, child);

    const bool heightApplies = p->getHeight() != G_LayoutParams::FILL_PARENT;
    const Rect& PA = mAbsoluteRect;
    for (const auto& rule : p->getRules()) {
        const int verb = rule.first;
        const G_View* anchor = rule.second;
        int bit = 0;
        if (verb & Rules::ALIGN_TOP) bit = Rules::ALIGN_TOP;
        else if ((verb & Rules::ALIGN_BOTTOM) && heightApplies) bit = Rules::ALIGN_BOTTOM;
        else if ((verb & Rules::CENTER_VERTICAL) && heightApplies) bit = Rules::CENTER_VERTICAL;
        else if ((verb & Rules::ABOVE) && heightApplies) bit = Rules::ABOVE;
        else if (verb & Rules::BELOW) bit = Rules::BELOW;
        if (bit == 0) continue;

        const Rect& VA = anchor->getAbsoluteRect();
        const int anchorHeight = std::abs(VA.y2 - VA.y1);
        // Window y grows upward and local y downward, so distances are taken from this layout's
        // top edge. With PA.y2 = 300 and an anchor from 200 to 260, the anchor spans 40 to 100
        // locally. BELOW with a top margin of 10 then gives 110, and ABOVE with a bottom margin of
        // 5 and a child 20 high gives 15.
        if (anchorHeight > 0) {
            switch (bit) {
                case Rules::ALIGN_TOP: y = PA.y2 - VA.y2 + tm; break;
                case Rules::ALIGN_BOTTOM: y = PA.y2 - VA.y1 - bm - child->getHeight(); break;
                case Rules::CENTER_VERTICAL: y = PA.y2 - VA.y2 + (anchorHeight - child->getHeight()) / 2; break;
                case Rules::ABOVE: y = PA.y2 - VA.y2 - bm - child->getHeight(); break;
                case Rules::BELOW: y = PA.y2 - VA.y1 + tm; break;
            }
        } else if (anchor->getParent() == child->getParent() && !contains(mResolvingY, anchor)) {
            // Local values already count downward, so the anchor's bottom is ay plus its height
            // and no flip is needed.
            const int ay = getChildViewY(anchor);
            switch (bit) {
                case Rules::ALIGN_TOP: y = ay + tm; break;
                case Rules::ALIGN_BOTTOM: y = ay + anchor->getHeight() - bm - child->getHeight(); break;
                case Rules::CENTER_VERTICAL: y = ay + (anchor->getHeight() - child->getHeight()) / 2; break;
                case Rules::ABOVE: y = ay - bm - child->getHeight(); break;
                case Rules::BELOW: y = ay + anchor->getHeight() + tm; break;
            }
        }
    }
    return y;
}

int G_RelativeLayout::getParentWidth(const G_View* child) const {
    // The room from the child's left edge to the end of this layout, never negative: 200 wide with
    // the child at 150 leaves 50, and at 230 leaves 0.
    return std::max(0, ownWidthForChildren() - getChildViewX(child));
}

int G_RelativeLayout::getParentHeight(const G_View* child) const {
    return std::max(0, ownHeightForChildren() - getChildViewY(child));
}

// A relative child counts up to its right edge plus its right margin, the left margin being part
// of getChildViewX() already: x 20, width 100 and right margin 5 need 125. Other children count by
// width alone. With neither children nor a texture the result is 0.
int G_RelativeLayout::getContentWidth() const {
    int widest = 0;
    for (const G_View* child : mInsertionOrder) {
        const G_RelativeLayoutParams* p = relativeParams(child);
        const int w = child->getWidth();
        widest = std::max(widest, p ? getChildViewX(child) + p->getRightMargin() + w : w);
    }
    if (mTexture != nullptr) widest = std::max(widest, mTexture->getWidth());
    return widest;
}

int G_RelativeLayout::getContentHeight() const {
    int tallest = 0;
    for (const G_View* child : mInsertionOrder) {
        const G_RelativeLayoutParams* p = relativeParams(child);
        const int h = child->getHeight();
        tallest = std::max(tallest, p ? getChildViewY(child) + p->getBottomMargin() + h : h);
    }
    // The layout's own image sets a lower limit, so the result is at least as tall as the texture.
    if (mTexture != nullptr) tallest = std::max(tallest, mTexture->getHeight());
    return tallest;
}

}  // namespace Korrin
