// engine/gui/view.cpp
#include "engine/gui/view.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/asset/asset.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"

namespace Korrin {

// Runs the life of one widget: its place on screen, its visual state, its listeners and its
// clean-up. A layout pass enters at requestLayout, where the parent sets the local rectangle and
// the view derives absolute and clipped rectangles from the parent's own, so a parent must be laid
// out before its children. Pointer events enter at processMouseEvent, which steps the state of the
// source view, then runs listeners or hands the event up to the parent. The event manager pointer
// is shared by all views and may be null, in which case showing and hiding queue nothing.
G_EventManager* G_View::mEventManager = nullptr;

namespace {

// Deletes each distinct listener once: one listener may sit in the list twice.
template <typename Listener>
void deleteListeners(std::vector<Listener*>& listeners) {
    // The set collapses duplicates: a list of a, b, a deletes a and b once each. The list is
    // emptied before the deletes, so it holds no dangling pointer while the listeners' destructors
    // run.
    std::set<Listener*> distinct(listeners.begin(), listeners.end());
    listeners.clear();
    for (Listener* l : distinct) delete l;
}

}  // namespace

// Starts as wrap content at 0, 0, so a view given no other params takes the size of its content.
G_View::G_View()
    : mLayoutParams(new G_LayoutParams(G_LayoutParams::WRAP_CONTENT, G_LayoutParams::WRAP_CONTENT, 0, 0)) {}

// Leaves the shared registries before freeing what it owns. A child deleted through removeView or
// removeAllViews is already out of its parent's lists, so the parent is not called back here.
G_View::~G_View() {
    // Deleted directly while still held by a group: the group lets go first.
    // (The root is its own parent and its lists are gone by now.)
    if (mParent != nullptr && mParent != this && mParent->isChild(this)) mParent->forgetChild(this);
    if (G_EventManager* manager = G_EventManager::existingInstance()) manager->forgetView(this);
    if (G_GUIEntityPool* pool = G_GUIEntityPool::existingInstance()) pool->forgetView(this);
    G_RelativeLayoutParams::forgetAnchor(this);
    deleteListeners(mMouseListeners);
    deleteListeners(mKeyListeners);
    delete mLayoutParams;
}

void G_View::draw(double) {
    if (mVisible) G_ABaseGUIEntity::draw();
}

G_View* G_View::getViewById(int id) {
    return (id > 0 && id == mId) ? this : nullptr;
}

void G_View::requestLayout() {
    if (mParent == nullptr) return;
    G_ViewGroup* parent = mParent;
    // The parent writes mLocalRect in this call, so it has to come before anything that reads L.
    parent->requestChildLayout(this);

    const Rect& L = mLocalRect;
    const Rect parentAbs = parent->getAbsoluteRect();
    Rect A;
    A.x1 = L.x1 + parentAbs.x1;
    A.x2 = L.x2 + parentAbs.x1;
    // Local y runs down from the parent's top and absolute y runs up, so y is flipped against the
    // parent's top edge. With a parent spanning y 0 to 600, a child at y 20 and 50 high has L.y2 =
    // 20 and L.y1 = 70, which gives A.y2 = 580 and A.y1 = 530.
    A.y2 = parentAbs.y2 - L.y2;
    A.y1 = A.y2 - std::abs(L.y2 - L.y1);
    mAbsoluteRect = A;
    mClippedRect = A;
    // Read after the assignment: the root is its own parent and so is never
    // clipped against its stale rectangle.
    const Rect PR = parent->getClippedRect();
    Rect& R = mClippedRect;
    // Each edge is clamped to both sides of the parent. A view wholly outside collapses to zero
    // size on the nearest edge: x 820 to 920 against a parent ending at 800 becomes 800 to 800.
    if (A.x1 < PR.x1) R.x1 = PR.x1; else if (A.x1 > PR.x2) R.x1 = PR.x2;
    if (A.x2 > PR.x2) R.x2 = PR.x2; else if (A.x2 < PR.x1) R.x2 = PR.x1;
    if (A.y1 < PR.y1) R.y1 = PR.y1; else if (A.y1 > PR.y2) R.y1 = PR.y2;
    if (A.y2 > PR.y2) R.y2 = PR.y2; else if (A.y2 < PR.y1) R.y2 = PR.y1;

    // A clipped view shows the visible part of its image, not a squeezed whole.
    for (unsigned int i = 0; i < VERTEX_NUM; ++i) mDrawnTexCoords[i].init(mTexCoords[i].x, mTexCoords[i].y);
    const float w = static_cast<float>(std::abs(L.x2 - L.x1));
    const float h = static_cast<float>(std::abs(L.y2 - L.y1));
    const Point2f& T0 = mTexCoords[LEFT_LOWER];
    const Point2f& T1 = mTexCoords[RIGHT_LOWER];
    const Point2f& T2 = mTexCoords[LEFT_UPPER];
    // Each cut edge moves its two texture corners by the hidden share of the size. A view from -25
    // to 75 in a parent starting at 0 loses 25 of 100, so coordinates 0 to 1 start at 0.25. The
    // strict comparisons hold only when the view has a size, so w and h are not zero in the
    // divisions.
    if (A.x1 < PR.x1 && PR.x1 < A.x2) {
        const float s = T0.x + (T1.x - T0.x) * static_cast<float>(PR.x1 - A.x1) / w;
        mDrawnTexCoords[LEFT_LOWER].x = s;
        mDrawnTexCoords[LEFT_UPPER].x = s;
    }
    if (A.x1 < PR.x2 && PR.x2 < A.x2) {
        const float s = T0.x + (T1.x - T0.x) * static_cast<float>(PR.x2 - A.x1) / w;
        mDrawnTexCoords[RIGHT_LOWER].x = s;
        mDrawnTexCoords[RIGHT_UPPER].x = s;
    }
    if (A.y1 < PR.y1 && PR.y1 < A.y2) {
        const float t = T0.y + (T2.y - T0.y) * static_cast<float>(PR.y1 - A.y1) / h;
        mDrawnTexCoords[LEFT_LOWER].y = t;
        mDrawnTexCoords[RIGHT_LOWER].y = t;
    }
    if (A.y1 < PR.y2 && PR.y2 < A.y2) {
        const float t = T0.y + (T2.y - T0.y) * static_cast<float>(PR.y2 - A.y1) / h;
        mDrawnTexCoords[LEFT_UPPER].y = t;
        mDrawnTexCoords[RIGHT_UPPER].y = t;
    }
    updateVertexBuffer();
    updateCoordBuffer();
}

void G_View::setAlpha(float alpha) {
    G_ABaseGUIEntity::setAlpha(alpha);
}

void G_View::androidResume() {
    // The name died with the old context; deleting it could hit a texture that the new context
    // gave the same name.
    if (mOwnTexture != nullptr && mOwnTexture->m_texID != kNoTexture) mOwnTexture->m_texID = kNoTexture;
}

void G_View::releaseTexture() {
    if (mOwnTexture == nullptr) return;
    mOwnTexture->releaseImage();
    mOwnTexture->deleteTexture();
}

void G_View::updateState(eEventType type) {
    // A click gives back the state the press saved.
    static const ClickRule kRestore = {[](eViewState saved, eViewState) { return saved; }, true};
    stepState(type, kRestore);
}

void G_View::stepState(eEventType type, const ClickRule& rule) {
    const G_View* pressed = mEventManager ? mEventManager->getCurrentViewDown() : nullptr;
    // A state saved before any hover is -1: it reads as normal.
    const bool hoverSaved = mHoverSavedState != -1;
    const eViewState savedAtHover = hoverSaved ? static_cast<eViewState>(mHoverSavedState) : VIEW_STATE_NORMAL;
    switch (type) {
        case EVENT_MOUSE_DOWN:
            // A plain click runs: enter saves normal and shows mouse over, press saves mouse over
            // and shows pressed, the click restores mouse over, and exit restores normal.
            mSavedState = mState;
            mState = VIEW_STATE_PRESSED;
            break;
        case EVENT_MOUSE_UP:
            // The pressed view itself keeps its state on release; the click step settles it.
            if (this != pressed && (hoverSaved || rule.releaseWithoutHoverResets)) mState = savedAtHover;
            break;
        case EVENT_MOUSE_CLICKED:
            mState = rule.afterClick(mSavedState, mState);
            break;
        case EVENT_MOUSE_ENTERED:
            // Coming back while still pressed shows pressed again and leaves mHoverSavedState
            // alone, so the state from before the first hover is not lost.
            if (this == pressed) {
                mState = VIEW_STATE_PRESSED;
            } else {
                mHoverSavedState = mState;
                mState = VIEW_STATE_MOUSE_OVER;
            }
            break;
        case EVENT_MOUSE_EXITED:
            // Dragging off the pressed view shows mouse over rather than the saved state, as the
            // press is still held.
            mState = this == pressed ? VIEW_STATE_MOUSE_OVER : savedAtHover;
            break;
        default:
            break;
    }
    updateTextureState();
}

// Goes back to the state saved at the last press, or normal if there was none.
void G_View::resumeState() {
    mState = mSavedState;
    updateTextureState();
}

int G_View::processMouseEvent(const G_MouseEvent* event) {
    if (event == nullptr) return -1;
    // Only the source view steps its state, not the ancestors the event climbs to. This happens
    // before the enable test, so a disabled view still changes state. A click then resets the
    // other members of its radio group.
    if (event->mSourceViewPtr == this) {
        updateState(event->mEventType);
        if (event->mEventType == EVENT_MOUSE_CLICKED && mParent != nullptr) mParent->updateGroupViewsState(this);
    }
    if (!mEnable || mMouseListeners.empty()) {
        // A disabled view or one without listeners passes the event up. The root is its own
        // parent, so without the second test this would recurse forever.
        if (mParent != nullptr && mParent != this) return mParent->processMouseEvent(event);
        return -1;
    }
    // By index: a listener may add or remove listeners of this view.
    for (std::size_t i = 0; i < mMouseListeners.size(); ++i) {
        G_MouseListener* listener = mMouseListeners[i];
        switch (event->mEventType) {
            case EVENT_MOUSE_MOVE: listener->mouseMove(*event); break;
            case EVENT_MOUSE_DOWN: listener->mouseDown(*event); break;
            case EVENT_MOUSE_UP: listener->mouseUp(*event); break;
            case EVENT_MOUSE_CLICKED: listener->mouseClicked(*event); break;
            case EVENT_MOUSE_ENTERED: listener->mouseEntered(*event); break;
            case EVENT_MOUSE_EXITED: listener->mouseExited(*event); break;
            default: break;
        }
    }
    return 0;
}

int G_View::processKeyEvent(const G_KeyEvent* event) {
    // An enabled view answers 0 for a key event whether or not it has key listeners.
    if (!mEnable || event == nullptr) return -1;
    for (std::size_t i = 0; i < mKeyListeners.size(); ++i) {
        if (event->mEventType == EVENT_KEY_UP) {
            mKeyListeners[i]->keyUp(*event);
        } else if (event->mEventType == EVENT_KEY_DOWN) {
            mKeyListeners[i]->keyDown(*event);
        }
    }
    return 0;
}

int G_View::processViewEvent(const G_ViewEvent* event) {
    if (!mEnable || event == nullptr) return -1;
    // The view released is the event's source, which need not be the view handling the event.
    if (event->mEventType == EVENT_VIEW_HIDDEN && event->mSourceViewPtr != nullptr) {
        event->mSourceViewPtr->releaseTexture();
    }
    return 0;
}

// Measures the texture now drawn, which can differ from the view's own texture.
int G_View::getContentWidth() const {
    return mTexture ? mTexture->getWidth() : 0;
}

int G_View::getContentHeight() const {
    return mTexture ? mTexture->getHeight() : 0;
}

void G_View::resetLayout() {
    mAbsoluteRect = Rect();
}

G_View* G_View::getChildViewAt(int, int) {
    return nullptr;
}

void G_View::updateTextureState() {}

void G_View::setTexture(G_ABaseTexture* texture) {
    // The drawn texture follows only if it was the own one; another texture put in its place
    // stays. The test needs the old mOwnTexture, so it comes before the assignment.
    if (mOwnTexture == mTexture) mTexture = texture;
    mOwnTexture = texture;
}

bool G_View::isAttached() const {
    return mParent != nullptr && mParent->isChild(const_cast<G_View*>(this));
}

void G_View::setVisible(bool visible) {
    // Only a real change queues an event: showing a visible view or hiding a hidden one does
    // nothing.
    if (mVisible && !visible) {
        if (mEventManager) mEventManager->postEvent(new G_ViewEvent(EVENT_VIEW_HIDDEN, this));
    } else if (!mVisible && visible) {
        if (mEventManager) mEventManager->postEvent(new G_ViewEvent(EVENT_VIEW_SHOWN, this));
        if (isAttached()) mParent->moveToLast(this);
    }
    mVisible = visible;
}

void G_View::setModal(bool modal) {
    // The flag is set before the move because moveToLast picks the layer from it. Clearing it
    // leaves the view where it stands until its next move.
    mModal = modal;
    if (modal && isAttached()) mParent->moveToLast(this);
}

void G_View::setKeptOnTop(bool keptOnTop) {
    mKeptOnTop = keptOnTop;
    if (keptOnTop && isAttached()) mParent->moveToLast(this);
}

void G_View::setState(eViewState state) {
    mState = state;
    updateTextureState();
}

void G_View::setGroupId(unsigned int groupId) {
    // Outside a parent only the id is stored; addView enters the view into the radio group later.
    if (!isAttached()) {
        mGroupId = static_cast<int>(groupId);
        return;
    }
    // The old entry is looked up by the current id, so it must go before mGroupId changes.
    if (mGroupId != -1) mParent->removeViewFromGroup(this);
    mGroupId = static_cast<int>(groupId);
    mParent->addViewToGroup(this);
}

void G_View::setLayoutParams(G_LayoutParams* params) {
    // Without the same-pointer test the view would delete its params and then keep the dead
    // pointer.
    if (params == nullptr || params == mLayoutParams) return;
    delete mLayoutParams;
    mLayoutParams = params;
}

int G_View::getWidth() const {
    if (mLayoutParams == nullptr) return 0;
    // The width may be a marker instead of pixels: fill parent is resolved upwards through the
    // parent, wrap content downwards through the content.
    const int width = mLayoutParams->getWidth();
    if (width == G_LayoutParams::FILL_PARENT) return getParentWidth();
    if (width == G_LayoutParams::WRAP_CONTENT) return getContentWidth();
    return width;
}

int G_View::getHeight() const {
    if (mLayoutParams == nullptr) return 0;
    const int height = mLayoutParams->getHeight();
    if (height == G_LayoutParams::FILL_PARENT) return getParentHeight();
    if (height == G_LayoutParams::WRAP_CONTENT) return getContentHeight();
    return height;
}

int G_View::getParentWidth() const {
    // The parent receives the asking child, because a layout may offer each child a different
    // width.
    return mParent ? mParent->getParentWidth(this) : 0;
}

int G_View::getParentHeight() const {
    return mParent ? mParent->getParentHeight(this) : 0;
}

void G_View::addMouseListener(G_MouseListener* listener) {
    if (listener != nullptr) mMouseListeners.push_back(listener);
}

// After this the view no longer deletes the listener, so the caller must see to its lifetime.
void G_View::removeMouseListener(G_MouseListener* listener) {
    mMouseListeners.erase(std::remove(mMouseListeners.begin(), mMouseListeners.end(), listener),
                          mMouseListeners.end());
}

void G_View::clearMouseListener() {
    deleteListeners(mMouseListeners);
}

void G_View::addKeyListener(G_KeyListener* listener) {
    if (listener != nullptr) mKeyListeners.push_back(listener);
}

void G_View::removeKeyListener(G_KeyListener* listener) {
    mKeyListeners.erase(std::remove(mKeyListeners.begin(), mKeyListeners.end(), listener), mKeyListeners.end());
}

void G_View::clearKeyListener() {
    deleteListeners(mKeyListeners);
}

}  // namespace Korrin
