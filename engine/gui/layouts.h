// engine/gui/layouts.h
// The two general layouts. G_AbsoluteLayout places children at the x, y of
// their params. G_RelativeLayout places them by rules relative to anchor
// views (align with an edge, centre on, or sit beside), measuring an anchor
// by its real rectangle when it has been laid out in this pass and by its
// computed position otherwise, so placements do not depend on the order in
// which children were added.
// Rules that refer to each other in a cycle end: an anchor met again while
// its own position is being computed counts as not laid out.
// No lock: callers hold the engine lock.
#pragma once

#include <vector>

#include "engine/gui/view_group.h"

namespace Korrin {

class G_AbsoluteLayout : public G_ViewGroup {
public:
    G_AbsoluteLayout();
    void requestChildLayout(G_View* child) override;
};

class G_RelativeLayout : public G_ViewGroup {
public:
    G_RelativeLayout();

    int getContentWidth() const override;
    int getContentHeight() const override;
    void requestChildLayout(G_View* child) override;
    // The layout's own width less the child's X (never negative): a
    // fill-parent child stretches from its place to the layout's right edge.
    int getParentWidth(const G_View* child) const override;
    int getParentHeight(const G_View* child) const override;

private:
    int getChildViewX(const G_View* child) const;
    int getChildViewY(const G_View* child) const;

    // Views whose X (or Y) is being computed, outermost first: the guard
    // against rules that refer to each other in a cycle.
    mutable std::vector<const G_View*> mResolvingX;
    mutable std::vector<const G_View*> mResolvingY;
};

}  // namespace Korrin
