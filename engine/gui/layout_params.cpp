// engine/gui/layout_params.cpp
#include "engine/gui/layout_params.h"

#include <iterator>
#include <set>

namespace Korrin {

namespace {

// Anchor -> the relative params holding a rule on it. Never destroyed, so
// views that die during static destruction still find it.
std::map<const G_View*, std::set<G_RelativeLayoutParams*>>& paramsByAnchor() {
    static auto* index = new std::map<const G_View*, std::set<G_RelativeLayoutParams*>>();
    return *index;
}

}  // namespace

G_LayoutParams::G_LayoutParams(int width, int height, int x, int y)
    : mKind(KIND_PLAIN), mX(x), mY(y), mWidth(width), mHeight(height) {}

G_LayoutParams::~G_LayoutParams() {}

G_MarginLayoutParams::G_MarginLayoutParams(int width, int height, int x, int y)
    : G_LayoutParams(width, height, x, y) {
    // The base constructor has already set its own kind, so each subclass overwrites it here. The
    // last constructor to run decides what getLayoutParamsType() reports.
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

G_RelativeLayoutParams::G_RelativeLayoutParams(const G_RelativeLayoutParams& other)
    : G_MarginLayoutParams(other), mRules(other.mRules) {
    // A copy must enter itself in the index, or forgetAnchor() would miss it and leave its rules
    // pointing at a dead view.
    enterAnchors();
}

G_RelativeLayoutParams& G_RelativeLayoutParams::operator=(const G_RelativeLayoutParams& other) {
    if (this == &other) return *this;
    // Has to come before mRules is replaced, because leaveAnchors() finds the index entries
    // through the old rules.
    leaveAnchors();
    G_MarginLayoutParams::operator=(other);
    mRules = other.mRules;
    enterAnchors();
    return *this;
}

G_RelativeLayoutParams::~G_RelativeLayoutParams() { leaveAnchors(); }

bool G_RelativeLayoutParams::addRule(int verb, G_View* anchor) {
    if (anchor == nullptr) return false;
    // The combined verb is 0x1 | 0x2 = 3, a key of its own in the map, so it can stand beside
    // separate ALIGN_TOP and ALIGN_LEFT rules.
    if (verb == ALIGN_TOP_LEFT) verb = ALIGN_TOP | ALIGN_LEFT;
    // keeps an existing rule's first anchor
    if (mRules.emplace(verb, anchor).second) paramsByAnchor()[anchor].insert(this);
    return true;
}

void G_RelativeLayoutParams::enterAnchors() {
    for (const auto& rule : mRules) paramsByAnchor()[rule.second].insert(this);
}

void G_RelativeLayoutParams::leaveAnchors() {
    auto& index = paramsByAnchor();
    for (const auto& rule : mRules) {
        auto found = index.find(rule.second);
        // Two rules may share an anchor. The first one can already have removed the whole entry,
        // and the second then finds nothing.
        if (found == index.end()) continue;
        found->second.erase(this);
        if (found->second.empty()) index.erase(found);
    }
}

// Only compares the view's address and never dereferences it, so it can be called while the view
// is being destroyed.
void G_RelativeLayoutParams::forgetAnchor(const G_View* view) {
    auto& index = paramsByAnchor();
    auto found = index.find(view);
    if (found == index.end()) return;
    // The holders are moved out before their entry is erased. Rules on other anchors stay, along
    // with their index entries.
    const std::set<G_RelativeLayoutParams*> holders = std::move(found->second);
    index.erase(found);
    for (G_RelativeLayoutParams* params : holders) {
        for (auto rule = params->mRules.begin(); rule != params->mRules.end();) {
            rule = rule->second == view ? params->mRules.erase(rule) : std::next(rule);
        }
    }
}

G_GridViewLayoutParams::G_GridViewLayoutParams(int width, int height)
    : G_LayoutParams(width, height, 0, 0) {
    mKind = KIND_GRID_VIEW;
}

}  // namespace Korrin
