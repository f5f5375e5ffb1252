// engine/gui/event_queue.h
// The owning first-in first-out queue behind the event manager.
// Any thread: the window thread appends imported input without the engine
// lock while protocol threads post under it, so the queue guards itself with
// a lock of its own. Events it holds are owned and deleted by it; events
// handed out by takeFirst() belong to the caller.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/gui/event.h"

namespace Korrin {

class EventQueue {
public:
    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Takes ownership; null is ignored.
    void append(G_Event* event);
    // Takes ownership of every event (nulls ignored) and puts them, in their
    // order, before every queued event; `events` is left empty.
    void prepend(std::vector<G_Event*>& events);
    // The oldest event, now owned by the caller; null when empty.
    G_Event* takeFirst();
    // Deletes every queued event that concerns `view`; others keep their order.
    // Returns how many were deleted.
    int removeByView(const G_View* view);
    // Deletes every queued event.
    void clear();

    std::size_t size() const;
    bool empty() const;
    // (type, view) of every queued event, oldest first: for diagnostics.
    std::vector<std::pair<eEventType, G_View*>> snapshot() const;

private:
    mutable std::mutex mLock;
    std::deque<G_Event*> mEvents;
};

}  // namespace Korrin
