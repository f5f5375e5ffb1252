// engine/gui/event_manager.h
// G_EventManager: the process-wide queue between window input and the view
// tree. It owns every queued event, resolves raw mouse input to the view
// under the pointer, tracks the pressed view and the view the pointer is
// over, turns a release on the pressed view into a click and hands each
// event to its view.
// Input is handled in the order it came: what a raw mouse event gives rise
// to (the click of a release, the exit and entry of a move, a release held
// behind a move) is handed out before any later event, so the next press
// meets the views as the last click left them (a panel it opened covers
// what lies under it, a view it hid takes no more clicks).
// Lifetime: created by the first getInstance(), deleted by the game's
// shutdown. Threads: the imports and processEvent() run on the window thread
// (processEvent under the engine lock); postEvent() may come from any thread.
// The queue has its own lock, so appending is safe from both sides.
// Views forget themselves here when they die (forgetView), so the tracked
// views never dangle; a view removed while an event is being dispatched is
// deleted only after that event.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/gui/event.h"
#include "engine/gui/event_queue.h"

namespace Korrin {

class G_GUIEntityPool;

class G_EventManager {
public:
    static G_EventManager* getInstance();
    // The manager if it exists; never creates one.
    static G_EventManager* existingInstance() { return mInstance; }

    G_EventManager();
    ~G_EventManager();
    G_EventManager(const G_EventManager&) = delete;
    G_EventManager& operator=(const G_EventManager&) = delete;

    // Takes ownership of the event. Null is ignored; an event of types 3 to 9
    // without a view is refused (logged and deleted).
    void postEvent(G_Event* event);
    // Deletes every queued event of `view`; the others keep their order.
    void removeEventByView(G_View* view);

    void setActiveView(G_View* view) { mActiveView = view; }
    G_View* getActiveView() { return mActiveView; }
    void setVirtualMouse(G_View* view) { mVirtualMouse = view; }
    G_View* getVirtualMouse() { return mVirtualMouse; }
    G_View* getCurrentViewDown() const { return mCurrentViewDown; }
    G_View* getCurrentViewMove() const { return mCurrentViewMove; }

    // Deletes every queued event; the tracked views stay. A release held
    // behind deleted moves is queued: it still ends its press.
    void release();

    // Window input: x, y in window pixels, origin bottom-left.
    void importMouseDown(int x, int y);
    void importMouseMove(int x, int y);
    void importMouseUp(int x, int y);
    void importKeyDown(int key, int code);
    void importKeyUp(int key, int code);

    // Processes the event at once, as one of the queue; the caller keeps it.
    void sendEvent(G_Event* event);
    // Drains the queue, events queued meanwhile included. -1 on an empty
    // queue; 0 when a view's listener took a click among them (the farm must
    // not act on that click too); otherwise the result of the last event
    // (0: a view consumed it).
    int processEvent();

    // Called when a view dies or leaves the tree: its queued events go and it
    // stops being the pressed, hovered, active or virtual-mouse view.
    void forgetView(G_View* view);
    // True while an event is being handed to views.
    bool isDispatching() const { return mDispatchDepth.load() > 0; }
    // Hands a view that was taken out of the tree during dispatch over for
    // deletion once the current event is done.
    void deleteAfterDispatch(G_View* view);

    std::size_t getQueueSize() const { return mQueue.size(); }
    std::vector<std::pair<eEventType, G_View*>> getQueuedEvents() const { return mQueue.snapshot(); }

private:
    int dispatch(G_Event* event);
    int handleMouseDown(G_MouseEvent* event);
    int handleMouseUp(G_MouseEvent* event);
    int handleMouseMove(G_MouseEvent* event);
    G_View* findDeepestView(int x, int y, bool bringToFront);
    void queueMouse(eEventType type, G_View* view, int x, int y);
    // An event the raw event being handled gives rise to.
    void followWith(eEventType type, G_View* view, int x, int y);
    // Puts the follow-ups before every queued event, in their order.
    void handOutFollowUps();
    void dropFollowUps(const G_View* view);
    // Queues the release held behind moves: later input came after it.
    void queueHeldRelease();
    void deleteDeferredViews();

    EventQueue mQueue;
    G_GUIEntityPool* mPool = nullptr;
    G_View* mActiveView = nullptr;
    G_View* mVirtualMouse = nullptr;
    G_View* mCurrentViewDown = nullptr;
    G_View* mCurrentViewMove = nullptr;
    int mPointerState = 0;
    // Import state, touched only on the window thread.
    bool mPressed = false;
    // Moves imported and not yet handled: those a release waits behind, and
    // those queued ahead of a release that is queued already.
    int mMovesHolding = 0;
    int mMovesNotHolding = 0;
    bool mUpPending = false;
    int mPendingUpX = 0;
    int mPendingUpY = 0;

    // Window thread, during dispatch only.
    std::vector<G_Event*> mFollowUps;

    std::atomic<int> mDispatchDepth{0};
    std::mutex mDeferredLock;
    std::vector<G_View*> mDeferredViews;

    static G_EventManager* mInstance;
};

}  // namespace Korrin
