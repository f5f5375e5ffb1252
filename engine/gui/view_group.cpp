// engine/gui/view_group.cpp
#include "engine/gui/view_group.h"

#include <algorithm>
#include <cstdlib>

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"

namespace Korrin {

namespace {

// Draw layers, bottom to top: plain views, modal views, views kept on top,
// toasts.
int layerOf(const G_View* view) {
    // The tests run from the highest layer down, so the strongest flag wins: a modal view that is
    // also kept on top lands in layer 2, and a toast is in layer 3 whatever its flags.
    if (view->getType() == CONTROL_TOAST) return 3;
    if (view->isKeptOnTop()) return 2;
    return view->isModal() ? 1 : 0;
}

}  // namespace

G_ViewGroup::G_ViewGroup() {
    mType = CONTROL_VIEW_GROUP;
}

G_ViewGroup::~G_ViewGroup() {
    // A dying group deletes its children now, whatever is being dispatched.
    removeAllViews(false);
}

// An invisible group hides its whole subtree. Its own quad goes first, then the children from
// bottom to top, so later ones cover earlier ones.
void G_ViewGroup::draw(double elapsed) {
    if (!mVisible) return;
    G_ABaseGUIEntity::draw();
    for (G_View* child : mDrawOrder) child->draw(elapsed);
}

// Depth first, this group before its children. If two views share an id, the one met first in draw
// order is found, so moving a view to the front can change the answer.
G_View* G_ViewGroup::getViewById(int id) {
    if (id > 0 && id == mId) return this;
    for (G_View* child : mDrawOrder) {
        if (G_View* found = child->getViewById(id)) return found;
    }
    return nullptr;
}

// The whole subtree is reset first, so no rectangle of an earlier pass is taken for a current one.
// The group is then placed before its children, which measure from its absolute and clipped
// rectangles.
void G_ViewGroup::requestLayout() {
    resetLayout();
    G_View::requestLayout();
    requestChildrenLayout();
}

void G_ViewGroup::androidResume() {
    G_View::androidResume();
    for (G_View* child : mDrawOrder) child->androidResume();
}

void G_ViewGroup::releaseTexture() {
    G_View::releaseTexture();
    for (G_View* child : mDrawOrder) child->releaseTexture();
}

// The farthest right edge of the children, or the background texture if that is wider. Children at
// x 10 with width 100 and at x 50 with width 80 reach 110 and 130; with a texture of 120 the
// result is 130.
int G_ViewGroup::getContentWidth() const {
    int widest = 0;
    for (const G_View* child : mInsertionOrder) {
        const G_LayoutParams* p = child->getLayoutParams();
        widest = std::max(widest, (p ? p->getX() : 0) + child->getWidth());
    }
    if (mTexture != nullptr) widest = std::max(widest, mTexture->getWidth());
    return widest;
}

int G_ViewGroup::getContentHeight() const {
    int tallest = 0;
    for (const G_View* child : mInsertionOrder) {
        const G_LayoutParams* p = child->getLayoutParams();
        tallest = std::max(tallest, (p ? p->getY() : 0) + child->getHeight());
    }
    if (mTexture != nullptr) tallest = std::max(tallest, mTexture->getHeight());
    return tallest;
}

void G_ViewGroup::resetLayout() {
    mAbsoluteRect = Rect();
    for (G_View* child : mInsertionOrder) child->resetLayout();
}

G_View* G_ViewGroup::getChildViewAt(int x, int y) {
    // Walks from the top down so the view seen in front wins. A modal child matches at every
    // point, even outside its rectangle, which keeps input from the views below it.
    for (auto it = mDrawOrder.rbegin(); it != mDrawOrder.rend(); ++it) {
        G_View* child = *it;
        if (child->isVisible() && child->isClickable() && (child->isModal() || child->isPointIn(x, y))) return child;
    }
    return nullptr;
}

int G_ViewGroup::addView(G_View* child, G_LayoutParams* params) {
    if (child == nullptr) return -1;
    G_ViewGroup* holder = child->getParent();
    // A view taken out of a group may still point at it, so only a parent that really holds the
    // view blocks the move. On refusal neither the child nor its params change hands.
    if (holder != nullptr && holder != this && holder != child && holder->isChild(child)) {
        // Two owners would delete it twice.
        logPrint("G_ViewGroup", "addView: the view already belongs to another group, refused");
        return -1;
    }
    child->setParent(this);
    child->setLayoutParams(params);
    // Must run before addToLast, while isChild still tells a new child from one added again;
    // otherwise a new child would miss its radio group. Adding a view twice leaves a single radio
    // entry.
    if (child->getGroupId() != -1 && !isChild(child)) addViewToGroup(child);
    addToLast(child);
    return 0;
}

// One level deep: a child that is a group receives setAlpha, not setViewsAlpha.
void G_ViewGroup::setViewsAlpha(float alpha) {
    setAlpha(alpha);
    for (G_View* child : mDrawOrder) child->setAlpha(alpha);
}

void G_ViewGroup::requestChildLayout(G_View* child) {
    const G_LayoutParams* p = child->getLayoutParams();
    if (p == nullptr) {
        logPrint("view has no layoutParams", "%s", "");
        return;
    }
    const int w = child->getWidth();
    const int h = child->getHeight();
    // The edges are left, right, bottom, top with y running down, so the third is the larger one:
    // x 10, y 20 and size 100 by 50 give 10, 110, 70, 20.
    child->setRect(Rect(p->getX(), p->getX() + w, p->getY() + h, p->getY()));
}

void G_ViewGroup::requestChildrenLayout() {
    // By index: a child's layout may not change the list, but stays safe if it does.
    for (std::size_t i = 0; i < mInsertionOrder.size(); ++i) mInsertionOrder[i]->requestLayout();
}

// Wrap content is treated like fill parent here. Measuring the content would ask a fill-parent
// child for its width, which asks this group again and never ends. A wrapping group inside a plain
// group 300 wide therefore offers its children 300.
int G_ViewGroup::ownWidthForChildren() const {
    if (mLayoutParams == nullptr) return 0;
    const int width = mLayoutParams->getWidth();
    if (width != G_LayoutParams::FILL_PARENT && width != G_LayoutParams::WRAP_CONTENT) return width;
    if (mParent == nullptr || mParent == this) return 0;
    return mParent->getParentWidth(this);
}

int G_ViewGroup::ownHeightForChildren() const {
    if (mLayoutParams == nullptr) return 0;
    const int height = mLayoutParams->getHeight();
    if (height != G_LayoutParams::FILL_PARENT && height != G_LayoutParams::WRAP_CONTENT) return height;
    if (mParent == nullptr || mParent == this) return 0;
    return mParent->getParentHeight(this);
}

int G_ViewGroup::getParentWidth(const G_View*) const {
    return ownWidthForChildren();
}

int G_ViewGroup::getParentHeight(const G_View*) const {
    return ownHeightForChildren();
}

// Called when a member is clicked: the others return to normal, while the clicked view keeps the
// state its own click rule left.
void G_ViewGroup::updateGroupViewsState(G_View* view) {
    if (view == nullptr || view->getGroupId() == -1) return;
    auto found = mRadioGroups.find(static_cast<unsigned int>(view->getGroupId()));
    if (found == mRadioGroups.end()) return;
    for (G_View* other : found->second) {
        if (other != view) other->setState(VIEW_STATE_NORMAL);
    }
}

void G_ViewGroup::removeView(G_View* view) {
    if (view == nullptr || !isChild(view)) {
        logPrint("G_ViewGroup", "removeView: the view is not a child of this group, refused");
        return;
    }
    // The child leaves the lists before it is disposed of, so its destructor finds itself no
    // longer held and does not call forgetChild again.
    forgetChild(view);
    disposeChild(view, true);
}

// Unlinks without deleting. It also runs from the destructor of a directly deleted child.
void G_ViewGroup::forgetChild(G_View* child) {
    mDrawOrder.erase(std::remove(mDrawOrder.begin(), mDrawOrder.end(), child), mDrawOrder.end());
    mInsertionOrder.erase(std::remove(mInsertionOrder.begin(), mInsertionOrder.end(), child), mInsertionOrder.end());
    if (child->getGroupId() != -1) removeViewFromGroup(child);
    onChildLeft(child);
}

// Hook for groups that keep their own pointers to children. The child may already be in its base
// destructor, so an override must not rely on its derived parts.
void G_ViewGroup::onChildLeft(G_View*) {}

void G_ViewGroup::removeAllViews() {
    removeAllViews(true);
}

void G_ViewGroup::removeAllViews(bool mayDefer) {
    std::vector<G_View*> children;
    // The children move to a local list first: each destructor then gets false from isChild and
    // cannot alter the list being walked.
    children.swap(mDrawOrder);
    mInsertionOrder.clear();
    mRadioGroups.clear();
    for (G_View* child : children) {
        onChildLeft(child);
        disposeChild(child, mayDefer);
    }
}

void G_ViewGroup::disposeChild(G_View* child, bool mayDefer) {
    G_EventManager* manager = G_EventManager::existingInstance();
    if (mayDefer && manager != nullptr && manager->isDispatching()) {
        // Its listeners may still be running: take it out of every registry
        // now and delete it once the event is done. It no longer points at
        // its old group, which may be gone by then.
        forgetSubtree(child);
        child->setParent(nullptr);
        manager->deleteAfterDispatch(child);
        return;
    }
    // Its destructor (and those of its descendants) forget it everywhere.
    delete child;
}

// Descendants are dropped from the registries too, as events and ids can refer to them directly.
// They stay linked to their own groups, which delete them later.
void G_ViewGroup::forgetSubtree(G_View* view) {
    if (G_EventManager* manager = G_EventManager::existingInstance()) manager->forgetView(view);
    if (G_GUIEntityPool* pool = G_GUIEntityPool::existingInstance()) pool->forgetView(view);
    if (G_ViewGroup* group = dynamic_cast<G_ViewGroup*>(view)) {
        for (G_View* child : group->mDrawOrder) forgetSubtree(child);
    }
}

bool G_ViewGroup::isChild(G_View* view) const {
    return std::find(mDrawOrder.begin(), mDrawOrder.end(), view) != mDrawOrder.end();
}

// The index counts in draw order, so it changes whenever a view is brought to the front. Past the
// end gives null.
G_View* G_ViewGroup::getChildView(unsigned int index) const {
    return index < mDrawOrder.size() ? mDrawOrder[index] : nullptr;
}

void G_ViewGroup::moveToLast(G_View* view) {
    if (view == nullptr || view == this) return;
    // Taking the view out first keeps it from appearing twice, and lets addToLast use this for a
    // view not yet listed.
    mDrawOrder.erase(std::remove(mDrawOrder.begin(), mDrawOrder.end(), view), mDrawOrder.end());
    // Last among the views of its layer, below every view of a higher one.
    const int layer = layerOf(view);
    // With layers 0, 0, 1, 3 a plain view goes in before the 1 and a modal one before the 3.
    mDrawOrder.insert(std::find_if(mDrawOrder.begin(), mDrawOrder.end(),
                                   [layer](const G_View* v) { return layerOf(v) > layer; }),
                      view);
}

void G_ViewGroup::addToLast(G_View* view) {
    if (view == nullptr || view == this) return;
    moveToLast(view);
    // A view added again keeps its first place here; only its draw position changes.
    if (std::find(mInsertionOrder.begin(), mInsertionOrder.end(), view) == mInsertionOrder.end()) {
        mInsertionOrder.push_back(view);
    }
}

std::list<G_View*> G_ViewGroup::getGroupViews(unsigned int groupId) const {
    auto found = mRadioGroups.find(groupId);
    return found == mRadioGroups.end() ? std::list<G_View*>() : found->second;
}

void G_ViewGroup::addViewToGroup(G_View* view) {
    if (view == nullptr || view->getGroupId() == -1) return;
    // The group is created on its first member.
    mRadioGroups[static_cast<unsigned int>(view->getGroupId())].push_back(view);
}

void G_ViewGroup::addViewToGroup(G_View* view, unsigned int groupId) {
    if (view == nullptr) return;
    view->setGroupId(groupId);
    addViewToGroup(view);
}

void G_ViewGroup::removeViewFromGroup(G_View* view) {
    if (view->getGroupId() == -1) {
        logPrint("view's groupId can not be -1", "%s", "");
        return;
    }
    auto found = mRadioGroups.find(static_cast<unsigned int>(view->getGroupId()));
    if (found == mRadioGroups.end()) return;
    // Drops every entry of the view. An emptied group is erased with it, so the map keeps no empty
    // lists from removals.
    found->second.remove(view);
    if (found->second.empty()) mRadioGroups.erase(found);
}

void G_ViewGroup::deleteGroupViews(unsigned int groupId) {
    // Only the grouping goes: the views stay children and keep their group id.
    mRadioGroups.erase(groupId);
}

G_ViewRoot::G_ViewRoot() {
    mType = CONTROL_VIEW_ROOT;
    // Being its own parent lets the root go through the same layout code as other views, but every
    // walk up the tree must stop where a view equals its parent.
    mParent = this;
    setLayoutParams(new G_LayoutParams(G_LayoutParams::FILL_PARENT, G_LayoutParams::FILL_PARENT, 0, 0));
}

G_ViewRoot::~G_ViewRoot() {}

// Draws no quad of its own and does not look at its visible flag.
void G_ViewRoot::draw(double elapsed) {
    for (G_View* child : mDrawOrder) child->draw(elapsed);
}

int G_ViewRoot::getParentWidth(const G_View*) const {
    // Read from the rectangle, not the params: the root's fill-parent size resolves to this, where
    // asking upwards would lead back to itself.
    return std::abs(mLocalRect.x2 - mLocalRect.x1);
}

int G_ViewRoot::getParentHeight(const G_View*) const {
    return std::abs(mLocalRect.y2 - mLocalRect.y1);
}

void G_ViewRoot::requestLayout(int width, int height) {
    // The size must be in both rectangles before the base call: the local one answers the root's
    // own fill-parent request, and the absolute top edge is what its y is flipped against. The
    // group version of requestLayout would reset that edge first, so the base version is called
    // directly.
    mLocalRect.x2 = width;
    mLocalRect.y1 = height;
    mAbsoluteRect.x2 = width;
    mAbsoluteRect.y2 = height;
    G_View::requestLayout();
    requestChildrenLayout();
}

}  // namespace Korrin
