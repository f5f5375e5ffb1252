// engine/gui/view_group.h
// G_ViewGroup: a view that owns child views. It keeps them in draw order
// (back to front, which is also the z-order: normal views, then modal views,
// then toasts) and in insertion order (the order of layout), finds the child
// under a point, and runs radio groups among its children.
// G_ViewRoot: the group at the top of the one view tree, its own parent,
// sized to the window. The GUI entity pool owns it.
// Ownership: a group owns its children (and so their params and listeners)
// from addView until removeView, removeAllViews or its own destruction.
// A child removed while the event manager is dispatching an event leaves the
// tree at once and is deleted when that event is done.
// No lock: every caller holds the engine lock; drawing runs on the window thread.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "engine/gui/view.h"

namespace Korrin {

class G_ViewGroup : public G_View {
    friend class G_View;

public:
    G_ViewGroup();
    ~G_ViewGroup() override;

    void draw(double elapsed) override;
    // This group when id > 0 equals its own id; else the first match among
    // the children in draw order, depth first.
    G_View* getViewById(int id) override;
    void requestLayout() override;
    void androidResume() override;
    void releaseTexture() override;
    int getContentWidth() const override;
    int getContentHeight() const override;
    void resetLayout() override;
    // The topmost visible, clickable child that is modal or holds the point
    // (edges inclusive); null when none.
    G_View* getChildViewAt(int x, int y) override;

    // --- virtual operations the group adds, in slot order ---
    // (child, params): null child -1; otherwise 0. Non-null params replace
    // the child's; a view held by another group is refused (-1).
    virtual int addView(G_View* child, G_LayoutParams* params);
    virtual void setViewsAlpha(float alpha);
    // Fills the child's local rectangle from its params.
    virtual void requestChildLayout(G_View* child);
    virtual void requestChildrenLayout();
    // The width a fill-parent child gets.
    virtual int getParentWidth(const G_View* child) const;
    virtual int getParentHeight(const G_View* child) const;
    // Resets every other view of the clicked view's radio group to normal.
    virtual void updateGroupViewsState(G_View* view);

    // Deletes a child (a view that is not a child is refused with a log line).
    void removeView(G_View* view);
    void removeAllViews();
    bool isChild(G_View* view) const;
    // Position in draw order; null when out of range.
    G_View* getChildView(unsigned int index) const;
    unsigned int getChildCount() const { return static_cast<unsigned int>(mDrawOrder.size()); }
    // Z-order placement: normal views below modal views below views kept on
    // top below toasts; last within its layer.
    void moveToLast(G_View* view);
    // moveToLast, then appended to the insertion order.
    void addToLast(G_View* view);

    const std::vector<G_View*>& getDrawOrder() const { return mDrawOrder; }
    const std::vector<G_View*>& getInsertionOrder() const { return mInsertionOrder; }
    // The views registered in one radio group (empty when there is none).
    std::list<G_View*> getGroupViews(unsigned int groupId) const;

protected:
    using G_View::getParentHeight;
    using G_View::getParentWidth;

    // Called when a child leaves the group by any road (removed, all removed,
    // or deleted directly), so a group that keeps its own pointer to a child
    // can forget it. Not called for children left when the group itself dies.
    virtual void onChildLeft(G_View* child);

    void addViewToGroup(G_View* view);
    void addViewToGroup(G_View* view, unsigned int groupId);
    void removeViewFromGroup(G_View* view);
    void deleteGroupViews(unsigned int groupId);

    // The width or height this group resolves to for its own fill-parent
    // children: a number, or what its parent offers it (0 without one).
    int ownWidthForChildren() const;
    int ownHeightForChildren() const;

    std::vector<G_View*> mDrawOrder;
    std::vector<G_View*> mInsertionOrder;
    std::map<unsigned int, std::list<G_View*>> mRadioGroups;

private:
    // Takes a child that is being deleted directly out of both orders and
    // its radio group, so the group never holds a freed view.
    void forgetChild(G_View* child);
    // Deletes a child that has left both orders, or hands it to the event
    // manager when an event is being dispatched.
    static void disposeChild(G_View* child, bool mayDefer);
    static void forgetSubtree(G_View* view);
    void removeAllViews(bool mayDefer);
};

class G_ViewRoot : public G_ViewGroup {
public:
    G_ViewRoot();
    ~G_ViewRoot() override;

    // Children only: the root has no quad of its own and ignores its visibility.
    void draw(double elapsed) override;
    int getParentWidth(const G_View* child) const override;
    int getParentHeight(const G_View* child) const override;

    using G_ViewGroup::requestLayout;
    // Sizes the root to the window and lays the whole tree out.
    void requestLayout(int width, int height);
};

}  // namespace Korrin
