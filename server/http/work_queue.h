// server/http/work_queue.h
// Threads that take work fairly between the places it comes from: the
// world's one thread, which answers the requests that need the world one
// after another without a lock to hand over between them, and a small pool
// beside it for work that may take long (a password's hash, an account
// page) and must not hold the world's requests back.
//
// Fair by levels, the way places nest (PeerPlace::path()): the thread time
// is shared between the widest places with work (IPv4 /24s, IPv6 /48s)
// first, then within each between its next places (/56s in a /48), and so
// on down to an address or a /64, inside which work is taken in the order
// it came. Strangers holding a whole /48 weigh as one against a friend in
// another, however many of its /64s they use; a friend in their /48 but
// another /56 weighs as one against all of them within it.
//
// At each level a place keeps a tag, the thread time (µs) it has used, and
// its parent keeps the tag at which it last started a child's piece. The
// next piece is from the child with work whose tag is least (the one that
// waited longest among equals). A child that had no work starts again at
// its own tag or its parent's, whichever is later: a place that used
// nothing does not go before one that used a little long ago, and past use
// is forgotten exactly when the others have used as much since. Nothing
// fades with the clock, so nothing is ever rescaled: tags grow only by the
// threads' time, centuries from the end of an int64_t. A piece is charged a
// piece's usual time when it is taken, along its whole path (so that a
// second thread does not take the same place's next piece as if it had used
// nothing), and set right to the time it took when it is done.
//
// The bound: a piece from a place with no other work waits, beyond the
// pieces already running, for at most this much of each other wide place
// with work: one piece, and as much thread time as its own wide place is
// ahead of its parent's tag (what it used that the others have not caught
// up on; for a place that submits one piece now and then, at most that
// piece). Likewise at each narrower level within its own wide place.
// However many places come, a friend whose pieces are like the strangers'
// waits behind at most two pieces of each other wide place with work, and
// behind one once the others have used as much as it since.
//
// A thread is woken only when it sleeps: while work keeps coming, a busy
// thread takes it without a wake-up each. Any thread submits; stop() runs
// what is queued no more (each is told so) and joins the threads. What it
// keeps is the queued work and at most kMostPlaces places of every level
// (places with work queued or running are never forgotten, so there are
// more only when three quarters of that many have work, which the front's
// bounds keep from happening). A place with no work whose tag is not ahead
// of its parent's says no more than a new one would; room is made from the
// places without work least ahead, a quarter of the bound at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/peer_place.h"

namespace DevServer {

class WorkQueue {
public:
    // Called with true on a queue thread, or with false (on the stopping
    // thread) when the queue stops before it ran.
    using Work = std::function<void(bool run)>;
    // Microseconds on a steady clock (tests give their own).
    using Clock = std::function<int64_t()>;

    static constexpr std::size_t kMostPlaces = 20000;

    // `spin`: how long an idle thread looks for more work before it sleeps
    // (the world's thread, whose next request is often a few microseconds
    // away: a sleep and a wake-up cost more than that).
    explicit WorkQueue(std::size_t threads, std::chrono::microseconds spin = std::chrono::microseconds(0),
                       Clock clock = {});
    ~WorkQueue() { stop(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void start();
    void stop();
    // Work from `place`, taken after what `place` queued before it and in
    // its place's turn at every level. False (and `work` not called) when
    // the queue is not running.
    bool submit(const PeerPlace& place, Work work);
    bool submit(const std::string& address, Work work) { return submit(PeerPlace(address), std::move(work)); }

    // Work waiting to be taken (tests).
    std::size_t waiting();
    // Times a thread was woken to take work (tests and benchmarks).
    std::size_t wakeUps();
    // Places kept, of every level: a /48, its /56 and its /64 are three
    // (tests).
    std::size_t placesKept();

private:
    struct Node;
    // A child with work in its parent's turns: least tag first, then the
    // one that waited longest.
    struct Turn {
        int64_t start;
        uint64_t turn;
        Node* node;
        bool operator<(const Turn& o) const { return start != o.start ? start < o.start : turn < o.turn; }
    };
    // One place at one level. Its work, when it is the narrowest place,
    // waits in `queued` from `next` on (a vector: a one-off place costs no
    // block of a deque); its children with work wait in `turns`.
    struct Node {
        Node* parent = nullptr;
        const std::string* key = nullptr;  // its parent's key for it
        std::unordered_map<std::string, std::unique_ptr<Node>> children;
        std::set<Turn> turns;
        std::set<Turn>::iterator inTurns;  // valid while waiting > 0
        std::vector<Work> queued;
        std::size_t next = 0;
        int64_t finish = 0;   // thread time used (µs), in its parent's reckoning
        int64_t start = 0;    // the tag its next piece starts at, while it has work
        int64_t virtualTime = 0;  // the start of the child it last took from
        uint64_t turn = 0;
        std::size_t waiting = 0;  // pieces queued here and below
        std::size_t running = 0;  // pieces taken here and below and not yet set right
    };

    void serve();
    int64_t now() const;
    // The next piece in turn and the place it is from, charged ahead along
    // its path; under the lock, the queue not empty.
    struct Taken {
        Work work;
        Node* place = nullptr;  // kept while the piece runs: a place with work running is not forgotten
        int64_t charged = 0;
    };
    Taken takeNext();
    // Sets right what `taken` was charged: it took `spent` µs.
    void settle(const Taken& taken, int64_t spent);
    void countIdle(const Node& n, bool wasIdle);
    void makeRoom();
    void forget(Node* n);

    const std::size_t mThreadCount;
    const std::chrono::microseconds mSpin;
    const Clock mClock;
    std::atomic<std::size_t> mQueued{0};  // mRoot.waiting, read without the lock
    std::mutex mLock;
    std::condition_variable mWork;
    Node mRoot;
    std::size_t mNodes = 0;
    std::size_t mIdleNodes = 0;  // with nothing queued or running (room can be made from them)
    uint64_t mTurns = 0;
    double mTypical = 0;  // a piece's usual time (µs): charged when taken, set right when done
    std::vector<std::thread> mThreads;
    std::size_t mSleeping = 0;
    std::size_t mWakeUps = 0;
    bool mRunning = false;
};

}  // namespace DevServer
