// engine/gui/event_queue.cpp
#include "engine/gui/event_queue.h"

#include <algorithm>

namespace Korrin {

EventQueue::~EventQueue() {
    clear();
}

// Nulls are turned away here and in prepend(), so removeByView() and snapshot() can look into each
// entry without a check.
void EventQueue::append(G_Event* event) {
    if (event == nullptr) return;
    std::lock_guard<std::mutex> hold(mLock);
    mEvents.push_back(event);
}

void EventQueue::prepend(std::vector<G_Event*>& events) {
    {
        std::lock_guard<std::mutex> hold(mLock);
        // Walking backwards makes push_front keep the order: with C queued, {A, B} pushes B, then
        // A, and gives A, B, C.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (*it != nullptr) mEvents.push_front(*it);
        }
    }
    // The queue owns the events now; the caller must not be left with pointers to them.
    events.clear();
}

G_Event* EventQueue::takeFirst() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mEvents.empty()) return nullptr;
    G_Event* first = mEvents.front();
    mEvents.pop_front();
    return first;
}

int EventQueue::removeByView(const G_View* view) {
    std::vector<G_Event*> doomed;
    {
        std::lock_guard<std::mutex> hold(mLock);
        // The partition leaves the view's events at the tail: for view A, the queue A1, B, A2
        // becomes B, A1, A2 and `keep` stands at A1.
        auto keep = std::stable_partition(mEvents.begin(), mEvents.end(),
                                          [view](const G_Event* e) { return e->mSourceViewPtr != view; });
        doomed.assign(keep, mEvents.end());
        mEvents.erase(keep, mEvents.end());
    }
    // Deleted outside the lock: an event's destructor may be user code.
    for (G_Event* e : doomed) delete e;
    return static_cast<int>(doomed.size());
}

void EventQueue::clear() {
    std::deque<G_Event*> doomed;
    {
        std::lock_guard<std::mutex> hold(mLock);
        // Swapping empties the queue under the lock and leaves the deletions for after it; a
        // destructor that came back to this queue would otherwise block on a mutex its own thread
        // holds.
        doomed.swap(mEvents);
    }
    for (G_Event* e : doomed) delete e;
}

std::size_t EventQueue::size() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mEvents.size();
}

bool EventQueue::empty() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mEvents.empty();
}

std::vector<std::pair<eEventType, G_View*>> EventQueue::snapshot() const {
    std::lock_guard<std::mutex> hold(mLock);
    std::vector<std::pair<eEventType, G_View*>> out;
    out.reserve(mEvents.size());
    for (const G_Event* e : mEvents) out.emplace_back(e->mEventType, e->mSourceViewPtr);
    return out;
}

}  // namespace Korrin
