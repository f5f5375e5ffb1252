// engine/gui/event_manager.cpp
#include "engine/gui/event_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/view_group.h"

namespace Korrin {

G_EventManager* G_EventManager::mInstance = nullptr;

// Creates the manager on the first call, and again on the first call after the current instance
// was destroyed.
G_EventManager* G_EventManager::getInstance() {
    if (mInstance == nullptr) mInstance = new G_EventManager();
    return mInstance;
}

// The first manager built becomes the instance, even when it was not made through getInstance. A
// further one leaves mInstance alone but does take over as the manager that views use.
G_EventManager::G_EventManager() : mPool(G_GUIEntityPool::getInstance()) {
    if (mInstance == nullptr) mInstance = this;
    G_View::setEventManager(this);
}

// Deferred views are deleted before the shared pointers are cleared, so their destructors can
// still reach this manager. Each pointer is cleared only if it refers to this object, which leaves
// another manager's registration intact.
G_EventManager::~G_EventManager() {
    release();
    deleteDeferredViews();
    if (mInstance == this) mInstance = nullptr;
    if (G_View::mEventManager == this) G_View::setEventManager(nullptr);
    logPrint("G_EventManager", "released");
}

// Takes ownership in every case: the event is queued or, when refused, deleted. The caller must
// not touch it afterwards.
void G_EventManager::postEvent(G_Event* event) {
    if (event == nullptr) return;
    if (eventTypeNeedsView(event->mEventType) && event->mSourceViewPtr == nullptr) {
        logPrint("G_EventManager", "postEvent: event of type %d names no view, refused", static_cast<int>(event->mEventType));
        delete event;
        return;
    }
    mQueue.append(event);
}

// Drops the view's events from the queue and the follow-ups, but unlike forgetView keeps the
// pressed, hovered, active and virtual mouse pointers.
void G_EventManager::removeEventByView(G_View* view) {
    // Null would purge raw input, among it a move that must release a held-back up.
    if (view == nullptr) return;
    mQueue.removeByView(view);
    dropFollowUps(view);
}

// Empties the queue and the follow-ups. With two moves queued and a release held back, what
// remains is a single up event.
void G_EventManager::release() {
    mQueue.clear();
    for (G_Event* event : mFollowUps) delete event;
    mFollowUps.clear();
    // The moves a release waited for are gone: it ends its press now.
    mMovesHolding = 0;
    mMovesNotHolding = 0;
    if (mUpPending) queueHeldRelease();
}

// For a view that is going away: besides its events, it clears the manager's own pointers to the
// view, which would otherwise dangle. It does not delete the view.
void G_EventManager::forgetView(G_View* view) {
    if (view == nullptr) return;
    mQueue.removeByView(view);
    dropFollowUps(view);
    // The pointer is no longer over the view that went: pointer state 0.
    if (mCurrentViewDown == view) {
        mCurrentViewDown = nullptr;
        if (mPointerState == 2) mPointerState = 0;
    }
    if (mCurrentViewMove == view) {
        mCurrentViewMove = nullptr;
        if (mPointerState == 1) mPointerState = 0;
    }
    if (mActiveView == view) mActiveView = nullptr;
    if (mVirtualMouse == view) mVirtualMouse = nullptr;
}

// Hands the view over for deletion once no dispatch is running, since a listener may ask for this
// while the view's own method is still on the call stack. Duplicates are not filtered, so hand
// each view over once.
void G_EventManager::deleteAfterDispatch(G_View* view) {
    if (view == nullptr) return;
    std::lock_guard<std::mutex> hold(mDeferredLock);
    mDeferredViews.push_back(view);
}

// The list is swapped out under the lock and the views are deleted outside it. A destructor that
// calls deleteAfterDispatch would otherwise lock the same non-recursive mutex again; a view added
// that way waits for the next call.
void G_EventManager::deleteDeferredViews() {
    std::vector<G_View*> doomed;
    {
        std::lock_guard<std::mutex> hold(mDeferredLock);
        doomed.swap(mDeferredViews);
    }
    for (G_View* view : doomed) delete view;
}

void G_EventManager::queueMouse(eEventType type, G_View* view, int x, int y) {
    postEvent(new G_MouseEvent(type, view, x, y));
}

// Collects an event caused by the one being handled. It goes ahead of input already queued,
// whereas postEvent would put it behind.
void G_EventManager::followWith(eEventType type, G_View* view, int x, int y) {
    mFollowUps.push_back(new G_MouseEvent(type, view, x, y));
}

// Nothing here empties mFollowUps, so prepend has to take the events over and clear the list.
void G_EventManager::handOutFollowUps() {
    mQueue.prepend(mFollowUps);
}

void G_EventManager::dropFollowUps(const G_View* view) {
    // A partition keeps the doomed pointers intact at the end for deletion, where remove_if would
    // leave unspecified values there. The stable form keeps the remaining events in order.
    auto doomed = std::stable_partition(mFollowUps.begin(), mFollowUps.end(),
                                        [view](const G_Event* e) { return e->mSourceViewPtr != view; });
    for (auto it = doomed; it != mFollowUps.end(); ++it) delete *it;
    mFollowUps.erase(doomed, mFollowUps.end());
}

void G_EventManager::queueHeldRelease() {
    // Queued behind the moves it waited for, it waits for them no longer.
    mMovesNotHolding += mMovesHolding;
    mMovesHolding = 0;
    mUpPending = false;
    mPressed = false;
    queueMouse(EVENT_MOUSE_UP, nullptr, mPendingUpX, mPendingUpY);
}

void G_EventManager::importMouseDown(int x, int y) {
    // A release still waiting for its moves came before this press.
    if (mUpPending) queueHeldRelease();
    // Must follow queueHeldRelease, which clears mPressed; the other way round, the moves of this
    // press would be ignored.
    mPressed = true;
    queueMouse(EVENT_MOUSE_DOWN, nullptr, x, y);
}

void G_EventManager::importMouseMove(int x, int y) {
    // Touch-like input: the pointer only counts while the button is held.
    if (!mPressed) return;
    // Counts moves still in the queue; handleMouseMove counts them down again.
    ++mMovesHolding;
    queueMouse(EVENT_MOUSE_MOVE, nullptr, x, y);
}

// A second up first queues the one held back. With three moves waiting, these become
// mMovesNotHolding = 3 and mMovesHolding = 0, so the new up is queued directly behind the earlier
// one. While an up is held, mPressed stays true and further moves prolong the wait.
void G_EventManager::importMouseUp(int x, int y) {
    if (mUpPending) queueHeldRelease();
    if (mMovesHolding > 0) {
        // Held back until the queued moves are handled, so the release stays
        // behind them and behind what they give rise to.
        mUpPending = true;
        mPendingUpX = x;
        mPendingUpY = y;
        return;
    }
    mPressed = false;
    queueMouse(EVENT_MOUSE_UP, nullptr, x, y);
}

// Each recipient gets its own event object, because the queue deletes every event separately. With
// neither view set the key is dropped.
void G_EventManager::importKeyDown(int key, int code) {
    if (mVirtualMouse != nullptr) postEvent(new G_KeyEvent(EVENT_KEY_DOWN, mVirtualMouse, key, code));
    if (mActiveView != nullptr) postEvent(new G_KeyEvent(EVENT_KEY_DOWN, mActiveView, key, code));
}

void G_EventManager::importKeyUp(int key, int code) {
    if (mVirtualMouse != nullptr) postEvent(new G_KeyEvent(EVENT_KEY_UP, mVirtualMouse, key, code));
    if (mActiveView != nullptr) postEvent(new G_KeyEvent(EVENT_KEY_UP, mActiveView, key, code));
}

// Dispatches at once, past the queue, and leaves the event to the caller. Follow-ups are put in
// the queue for processEvent. The depth count covers listeners that call back in here: deferred
// views are deleted when the outermost dispatch ends.
void G_EventManager::sendEvent(G_Event* event) {
    if (event == nullptr) return;
    ++mDispatchDepth;
    dispatch(event);
    handOutFollowUps();
    if (--mDispatchDepth == 0) deleteDeferredViews();
}

// Runs until the queue is empty, including events that listeners post meanwhile. Returns -1 for an
// empty queue, 0 if some click returned 0, and otherwise the last event's result; a click
// returning 0 followed by a key event returning -1 still gives 0.
int G_EventManager::processEvent() {
    G_Event* event = mQueue.takeFirst();
    if (event == nullptr) return -1;
    int result = -1;
    bool clickTaken = false;
    while (event != nullptr) {
        ++mDispatchDepth;
        result = dispatch(event);
        if (event->mEventType == EVENT_MOUSE_CLICKED && result == 0) clickTaken = true;
        delete event;
        handOutFollowUps();
        if (--mDispatchDepth == 0) deleteDeferredViews();
        event = mQueue.takeFirst();
    }
    return clickTaken ? 0 : result;
}

// Raw mouse events go to the handlers that find their view; the other types go to the view they
// name. An event whose class does not fit its type yields -1.
int G_EventManager::dispatch(G_Event* event) {
    const int type = event->mEventType;
    if (type == EVENT_MOUSE_MOVE || type == EVENT_MOUSE_DOWN || type == EVENT_MOUSE_UP) {
        if (G_MouseEvent* mouse = dynamic_cast<G_MouseEvent*>(event)) {
            if (type == EVENT_MOUSE_MOVE) {
                handleMouseMove(mouse);
            } else if (type == EVENT_MOUSE_DOWN) {
                handleMouseDown(mouse);
            } else {
                handleMouseUp(mouse);
            }
        }
        // Raw input never counts as consumed, whatever a listener did.
        return -1;
    }
    G_View* view = event->mSourceViewPtr;
    if (view == nullptr) return -1;
    switch (type) {
        case EVENT_MOUSE_CLICKED:
        case EVENT_MOUSE_ENTERED:
        case EVENT_MOUSE_EXITED:
            if (const G_MouseEvent* mouse = dynamic_cast<const G_MouseEvent*>(event)) return view->processMouseEvent(mouse);
            return -1;
        case EVENT_KEY_UP:
        case EVENT_KEY_DOWN:
            if (const G_KeyEvent* key = dynamic_cast<const G_KeyEvent*>(event)) return view->processKeyEvent(key);
            return -1;
        case EVENT_VIEW_HIDDEN:
        case EVENT_VIEW_SHOWN:
            if (const G_ViewEvent* shown = dynamic_cast<const G_ViewEvent*>(event)) return view->processViewEvent(shown);
            return -1;
        default:
            return -1;
    }
}

// Descends from the root through the child at the point until there is none. Returns null when the
// root has no child there; the root itself is not returned.
G_View* G_EventManager::findDeepestView(int x, int y, bool bringToFront) {
    // The pool may have been replaced since construction.
    mPool = G_GUIEntityPool::getInstance();
    G_View* container = mPool->getViewRoot();
    G_View* deepest = nullptr;
    while (G_View* found = container->getChildViewAt(x, y)) {
        if (bringToFront) {
            // Done at each level, so the whole chain down to the pressed view moves to the end of
            // its groups, not just the deepest view.
            G_ViewGroup* group = dynamic_cast<G_ViewGroup*>(container);
            if (group != nullptr && group->isChild(found)) group->moveToLast(found);
        }
        deepest = found;
        container = found;
    }
    return deepest;
}

int G_EventManager::handleMouseDown(G_MouseEvent* event) {
    // One press at a time: another down is ignored until the pressed view is cleared.
    if (mCurrentViewDown != nullptr) return -1;
    G_View* target = findDeepestView(event->getX(), event->getY(), true);
    if (target == nullptr) return -1;
    event->mSourceViewPtr = target;
    mCurrentViewDown = target;
    // Pointer state 2 means over the pressed view, 1 over some other view, 0 over none. It is set
    // before the view is called, so that a listener leading to forgetView finds the new press and
    // can undo it.
    mPointerState = 2;
    return target->processMouseEvent(event);
}

int G_EventManager::handleMouseUp(G_MouseEvent* event) {
    if (mCurrentViewDown == nullptr && mCurrentViewMove == nullptr) return -1;
    mPointerState = 0;
    const int x = event->getX(), y = event->getY();
    G_View* target = findDeepestView(x, y, false);
    if (target == nullptr) {
        if (mCurrentViewDown != nullptr) {
            mCurrentViewDown->resumeState();
            mCurrentViewDown = nullptr;
        }
        return -1;
    }
    event->mSourceViewPtr = target;
    if (G_View* pressed = mCurrentViewDown) {
        // A click needs press and release on the same view. As a follow-up it is handled after the
        // up itself, and dropFollowUps can still remove it if the view goes during the up.
        if (pressed == target) {
            followWith(EVENT_MOUSE_CLICKED, pressed, x, y);
        } else {
            pressed->resumeState();
        }
    }
    const int result = target->processMouseEvent(event);
    mCurrentViewDown = nullptr;
    mCurrentViewMove = nullptr;
    return result;
}

// A move reaches a view as a move only if the pointer was already over it. Crossing a border
// instead produces follow-ups, the exit before the entry, and records the new view in
// mCurrentViewMove.
int G_EventManager::handleMouseMove(G_MouseEvent* event) {
    const int x = event->getX(), y = event->getY();
    G_View* target = findDeepestView(x, y, false);
    event->mSourceViewPtr = target;
    G_View* const pressed = mCurrentViewDown;
    G_View* const over = mCurrentViewMove;
    int result = -1;
    if (target != nullptr) {
        if (over == target) {
            result = target->processMouseEvent(event);
        } else if (pressed == nullptr) {
            if (over == nullptr) {
                mPointerState = 1;
            } else {
                followWith(EVENT_MOUSE_EXITED, over, x, y);
            }
            mCurrentViewMove = target;
            followWith(EVENT_MOUSE_ENTERED, target, x, y);
        } else if (pressed == target) {
            if (over == nullptr) {
                mCurrentViewMove = target;
                // State 0 means the pointer had left the pressed view and is returning, so it is
                // told of the entry. Right after a down the state is 2, and the first move just
                // records the view.
                if (mPointerState == 0) {
                    mPointerState = 2;
                    followWith(EVENT_MOUSE_ENTERED, pressed, x, y);
                }
            } else {
                mPointerState = 2;
                followWith(EVENT_MOUSE_EXITED, over, x, y);
                mCurrentViewMove = target;
                followWith(EVENT_MOUSE_ENTERED, pressed, x, y);
            }
        } else {
            if (over == nullptr) {
                // No move was recorded since the down, so the pressed view has to be told of the
                // exit here. Pressing A and moving straight to B gives exit A, enter B and state
                // 1.
                if (mPointerState == 2) followWith(EVENT_MOUSE_EXITED, pressed, x, y);
                mPointerState = 1;
            } else if (over == pressed) {
                mPointerState = 1;
                followWith(EVENT_MOUSE_EXITED, pressed, x, y);
            } else {
                followWith(EVENT_MOUSE_EXITED, over, x, y);
            }
            mCurrentViewMove = target;
            followWith(EVENT_MOUSE_ENTERED, target, x, y);
        }
    } else if (over != nullptr) {
        mPointerState = 0;
        followWith(EVENT_MOUSE_EXITED, over, x, y);
        mCurrentViewMove = nullptr;
    } else if (pressed != nullptr && mPointerState == 2) {
        mPointerState = 0;
        followWith(EVENT_MOUSE_EXITED, pressed, x, y);
    }
    // Moves ahead of an already queued release are the older ones, so they are counted off first.
    // With 2 not holding and 1 holding, the third move handled brings mMovesHolding to 0.
    if (mMovesNotHolding > 0) {
        --mMovesNotHolding;
    } else if (mMovesHolding > 0) {
        --mMovesHolding;
    }
    if (mUpPending && mMovesHolding == 0) {
        mUpPending = false;
        mPressed = false;
        // Added last, so the release follows the exits and entries of this final move. It names no
        // view; handleMouseUp finds one from the position.
        followWith(EVENT_MOUSE_UP, nullptr, mPendingUpX, mPendingUpY);
    }
    return result;
}

}  // namespace Korrin
