// server/http/connection_table.cpp
#include "server/http/connection_table.h"

#include <algorithm>

#include "server/peer_place.h"

namespace DevServer {

namespace {

// A wide place's bound is never below its own place's: one address alone
// in its network has its own place's whole figure.
std::size_t widest(std::size_t own, std::size_t wide) { return std::max(own, wide); }

}  // namespace

// Rounds to the nearest second by adding half of one before the whole division: 1499 ms gives 1
// and 1500 ms gives 2.
std::string secondsText(std::chrono::milliseconds ms) { return std::to_string((ms.count() + 500) / 1000); }

// Takes the smaller of the two limits, as overdueLocked does for a head, so the text names the
// deadline that was really applied: with 10 s for a head and 20 s for a request it says 10 s.
std::string headOverdue(const ConnectionLimits& limits) {
    return "a head not sent whole within " + secondsText(std::min(limits.head, limits.request)) + " s";
}

std::string requestOverdue(const ConnectionLimits& limits) {
    return "a request not sent whole within " + secondsText(limits.request) + " s";
}

// Compares by three keys in turn: age (older than `young` first), then bytes per millisecond since
// the request began (fewest first), then the earlier beginning. It reads fields the lock guards
// and takes no lock itself; within the table it is called from makeRoom, with the lock held.
bool ConnectionTable::dropsBefore(const Connection& a, const Connection& b, FrontClock::time_point now,
                                  std::chrono::milliseconds young) {
    // Its request's time: from its first byte, or from its accept (or a
    // kept one's last reply) while none has come.
    const auto begun = [](const Connection& c) {
        return c.phase == Phase::Waiting ? c.lastReplyEnd : c.requestStart;
    };
    // A player's connection just made, or just answered and kept, has its
    // request on the way.
    const auto isYoung = [now, young](const Connection& c) {
        return now - (c.phase == Phase::Waiting ? c.lastReplyEnd : c.accepted) < young;
    };
    const bool aYoung = isYoung(a), bYoung = isYoung(b);
    // With just one of them young, the other goes first, whatever their rates. Rates are compared
    // only between two of the same kind.
    if (aYoung != bYoung) return bYoung;
    // Bytes of its request per second of it: a connection silent for long,
    // or trickling, goes before one that sends as a player's game does.
    const auto millis = [now, &begun](const Connection& c) {
        // At least 1 ms, so that a request begun at `now` does not make the rates below divide by
        // zero.
        return std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(now - begun(c)).count());
    };
    // For example, 0 bytes in 5000 ms is a rate of 0 and goes before 500 bytes in 2000 ms, a rate
    // of 0.25.
    const double aRate = static_cast<double>(a.received) / static_cast<double>(millis(a));
    const double bRate = static_cast<double>(b.received) / static_cast<double>(millis(b));
    if (aRate != bRate) return aRate < bRate;
    // Equal rates are common, as silent connections all have 0: of those, the one silent the
    // longest goes first.
    return begun(a) < begun(b);
}

// The phase is checked as well as `whole`, because a request can be answered before its body has
// come whole: one being answered or replied to keeps its connection even then.
bool ConnectionTable::makesRoom(const Connection& c) {
    if (c.whole) return false;
    // One handed over that the library has not started is not yet the
    // front's to shut down, and its request came whole.
    if (c.inLibrary && !c.started) return false;
    return c.phase == Phase::Waiting || c.phase == Phase::Head || c.phase == Phase::Body;
}

// The caller holds the lock, and it stays held while `drop` runs, so `drop` must not call back
// into a method of the table that takes it.
bool ConnectionTable::makeRoom(std::size_t count, const std::function<bool(const Connection&)>& within,
                               FrontClock::time_point now, const Drop& drop) {
    // Plain pointers are enough here: the map's shared pointers keep the connections alive, and
    // nothing is erased until the choice is made.
    std::vector<Connection*> candidates;
    for (auto& entry : mConnections)
        if (within(*entry.second) && makesRoom(*entry.second)) candidates.push_back(entry.second.get());
    // Checked before anything is closed, so a newcomer who is refused in the end costs nobody a
    // connection at this bound.
    if (candidates.size() < count) return false;
    const std::chrono::milliseconds young = mLimits.young;
    // Only the first `count` need to be in order, as no others are closed.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end(),
                      [now, young](const Connection* a, const Connection* b) { return dropsBefore(*a, *b, now, young); });
    for (std::size_t i = 0; i < count; ++i) {
        Connection& c = *candidates[i];
        if (drop) drop(c, c.inLibrary);
        // Set under the same hold of the lock as the drop, so whoever asks madeRoom afterwards
        // sees it, even though the table has forgotten the connection by then.
        c.roomMade = true;
        // The id is copied out because the erase may destroy the connection that `c` refers to.
        const uint64_t id = c.id;
        release(c);
        mConnections.erase(id);
    }
    return true;
}

// Tries the bounds from the narrowest to the widest: own place, wide place, whole server. Room
// made at a narrow one lowers the counts of the wider ones too, so one closed connection can
// satisfy all three. The newcomer is counted only after the last bound has let it in.
ConnectionTable::Admission ConnectionTable::admit(int fd, const std::string& address, const std::string& local,
                                                  FrontClock::time_point now, const Drop& drop) {
    Admission admission;
    PeerPlace peer(address);
    // Both keys are taken as strings now, since `peer` is moved into the connection further down
    // and they are needed after that.
    const std::string place = peer.own();
    const std::string widePlace = peer.wide();
    std::lock_guard<std::mutex> hold(mLock);
    // At a place's bound one of its own connections that holds no whole
    // request makes room: a stranger there holds the place's connections
    // only while each of them has a whole request waiting its turn.
    const auto roomAt = [&](std::unordered_map<std::string, Place>& places, const std::string& key, std::size_t most,
                            bool wide) {
        auto found = places.find(key);
        if (found == places.end() || found->second.connections < most) return true;
        // How many must go for the newcomer to fit: a place holding 64 of 64 needs 64 + 1 - 64 =
        // 1.
        const std::size_t over = found->second.connections + 1 - most;
        const bool made = makeRoom(
            over, [&](const Connection& c) { return wide ? c.peer.wide() == key : c.place == key; }, now, drop);
        // `found` must not be used once room was made: if the closed connections were the place's
        // last, release has erased its record.
        if (made) {
            admission.dropped += over;
            admission.droppedAtPlace += over;
            return true;
        }
        admission.outcome = Admission::RefusedAddress;
        // The flag lives in the place's record, which goes with its last connection, so the next
        // refusal after that counts as a first one again.
        admission.firstRefusal = !found->second.refused;
        admission.placeConnections = found->second.connections;
        admission.wide = wide;
        found->second.refused = true;
        return false;
    };
    if (!roomAt(mPlaces, place, mLimits.connectionsPerPlace, false)) return admission;
    if (!roomAt(mWide, widePlace, widest(mLimits.connectionsPerPlace, mLimits.connectionsPerWide), true))
        return admission;
    // Counts every connection in the table, those in the library included, and any of them that
    // makesRoom accepts may be chosen, whatever its place.
    if (mConnections.size() >= mLimits.connections) {
        const std::size_t over = mConnections.size() + 1 - mLimits.connections;
        if (!makeRoom(over, [](const Connection&) { return true; }, now, drop)) {
            admission.outcome = Admission::RefusedFull;
            return admission;
        }
        admission.dropped += over;
    }
    auto c = std::make_shared<Connection>();
    c->id = mNextId++;
    c->fd = fd;
    c->address = address;
    c->local = local;
    c->place = place;
    c->peer = std::move(peer);
    // All times start at the accept, so that the first-byte deadline and the test for a young
    // connection, which read lastReplyEnd while it waits, work before there has been a reply.
    c->accepted = c->requestStart = c->headEnd = c->replyStart = c->lastReplyEnd = now;
    // Indexing creates the record for a place's first connection, or again for one whose record
    // was erased while room was being made above.
    ++mPlaces[place].connections;
    ++mWide[widePlace].connections;
    mConnections.emplace(c->id, c);
    admission.connection = std::move(c);
    return admission;
}

// Gives back what belongs to one request: its early hand-over, its body's bytes and its download.
// What was given back is cleared on the connection, so a second call changes nothing.
void ConnectionTable::endRequest(Connection& c) {
    endEarly(c);
    // Leaving here also keeps own() and wide() from being called for a connection already
    // released: they index the maps and would create a record for a place that holds no
    // connection.
    if (c.bodyBytes == 0 && !c.downloading) return;
    mBodyBytes -= c.bodyBytes;
    // The two records are in separate maps, so they are never the same one, and creating an entry
    // does not move the others.
    for (Place* p : {&own(c), &wide(c)}) {
        p->bodyBytes -= c.bodyBytes;
        if (c.downloading && p->downloads > 0) --p->downloads;
    }
    c.bodyBytes = 0;
    c.downloading = false;
}

// Like endKept and endWork, it is guarded by the connection's own flag, so it can be called at any
// time and each slot is given back once.
void ConnectionTable::endEarly(Connection& c) {
    if (!c.early) return;
    c.early = false;
    --mEarly;
    for (Place* p : {&own(c), &wide(c)})
        if (p->early > 0) --p->early;
}

void ConnectionTable::endKept(Connection& c) {
    if (!c.kept) return;
    c.kept = false;
    --mKept;
    for (Place* p : {&own(c), &wide(c)})
        if (p->kept > 0) --p->kept;
}

// When a place's last request in flight ends, its two flags for things said once are cleared, so
// the next busy spell is reported anew. Own and wide place reach zero separately.
void ConnectionTable::endWork(Connection& c) {
    if (!c.working) return;
    c.working = false;
    for (Place* p : {&own(c), &wide(c)})
        if (p->inFlight > 0 && --p->inFlight == 0) p->busyRefused = p->goneSaid = false;
}

// Must run once for each connection, under the lock: the counts of connections and of those in the
// library are lowered without a guard. Each caller therefore erases the connection from the table
// along with it.
void ConnectionTable::release(Connection& c) {
    c.released = true;
    // These three come before the places' records are erased below: they look the records up by
    // indexing, and afterwards would bring an erased one back with its counts at zero.
    endRequest(c);
    endKept(c);
    endWork(c);
    if (c.inLibrary) --mInLibrary;
    // A place is kept only while it holds a connection: what it counts
    // ends with its connections.
    auto p = mPlaces.find(c.place);
    if (p != mPlaces.end() && --p->second.connections == 0) mPlaces.erase(p);
    auto w = mWide.find(c.peer.wide());
    if (w != mWide.end() && --w->second.connections == 0) mWide.erase(w);
}

// An id no longer in the table is let pass, as makeRoom or sweep may have forgotten the connection
// first. Ids only count up, so an old one does not hit a newer connection.
void ConnectionTable::forget(uint64_t id) {
    std::lock_guard<std::mutex> hold(mLock);
    auto found = mConnections.find(id);
    if (found == mConnections.end()) return;
    release(*found->second);
    mConnections.erase(found);
}

// Moves the phase forward only: bytes take it from Waiting to Head, a finished head to Body, both
// in one call when the head is already whole. Later calls leave requestStart and headEnd as they
// were, so the deadlines do not start again with each arrival.
void ConnectionTable::arrived(Connection& c, std::size_t bytes, bool headDone, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.phase == Phase::Waiting && bytes > 0) {
        c.phase = Phase::Head;
        c.requestStart = now;
    }
    if (headDone && c.phase != Phase::Body) {
        if (c.phase == Phase::Waiting) c.requestStart = now;
        c.phase = Phase::Body;
        c.headEnd = now;
    }
    // Set, not added: `bytes` is the total waiting in the socket, while bodyBytes adds what each
    // read brought.
    c.received = bytes;
}

// handOverEarly must come first for a long body, since `whole` is derived from `early` here. A
// second call does nothing, so the connection is counted once in the library.
void ConnectionTable::handedOver(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.inLibrary) return;
    c.inLibrary = true;
    c.handedAt = now;
    // Handed over whole, but for a long body still on its way.
    c.whole = !c.early;
    ++mInLibrary;
    // Come whole at its first look: its first byte and its head's end are
    // no later than now.
    if (c.phase == Phase::Waiting) c.requestStart = now;
    if (c.phase != Phase::Body) c.headEnd = now;
    c.phase = Phase::Body;
}

// Being in the table is the test, as sweep may have forgotten a connection that was slow to start.
// Once it is marked started, sweep leaves its end to the library and makeRoom may choose it.
bool ConnectionTable::started(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    if (mConnections.find(c.id) == mConnections.end()) return false;
    c.started = true;
    return true;
}

void ConnectionTable::requestLine(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    // The first request's time began in the front's hands, and its head
    // has ended there. A later one's first byte came within `idle` of the
    // reply before it (the library waits no longer), at a time the library
    // does not tell: its time counts from that reply's end, however it
    // trickles, or from now for one that came before that reply ended.
    if (c.phase == Phase::Waiting) {
        // For example, with a reply ended at 10.0 s and the next request line at 10.8 s, the
        // request counts from 10.0 s, and at a limit of 20 s it is overdue at 30.0 s.
        c.phase = Phase::Head;
        c.requestStart = std::min(c.lastReplyEnd, now);
        c.received = 0;
        c.whole = false;
    }
}

void ConnectionTable::headEnded(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    // A first request is in Body since handedOver, so the end of its head noted there is kept.
    if (c.phase == Phase::Head) c.headEnd = now;
    c.phase = Phase::Body;
    // A kept slot covers the wait for a next request and that request's head. From here on the
    // slot is free for another connection.
    endKept(c);
}

void ConnectionTable::bodyBytes(Connection& c, std::size_t bytes, bool whole) {
    std::lock_guard<std::mutex> hold(mLock);
    c.received += bytes;
    if (whole) {
        c.whole = true;
        // Only the early slot ends with the body's last byte. The bytes in the budget stay counted
        // until the request ends, as the body is still in memory for the handler.
        endEarly(c);
    }
}

// In this phase overdueLocked sets no deadline, and makesRoom does not give the connection up.
void ConnectionTable::answering(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Answering;
}

// `file` chooses which reply deadline runs from now: by default 600 s for a file and 20 s for any
// other reply.
void ConnectionTable::replying(Connection& c, bool file, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Replying;
    c.fileReply = file;
    c.replyStart = now;
}

// Returns the connection to Waiting, with its idle time running from now. A kept slot reserved for
// this reply stays held, and a request in flight is ended by workDone, not here.
void ConnectionTable::finished(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    endRequest(c);
    c.phase = Phase::Waiting;
    c.whole = false;
    c.lastReplyEnd = now;
    c.received = 0;
    c.fileReply = false;
    ++c.requests;
}

bool ConnectionTable::reserveKeptSlot(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    // Decided anew for each reply.
    endKept(c);
    // This reply is not yet in `requests`, hence the 1 added: with a limit of 1000, the 1000th
    // reply finds 999 and gets no slot. With 2048 connections allowed, no slot is given once the
    // library holds 1024.
    if (c.released || c.requests + 1 >= mLimits.keepAliveRequests || now - c.accepted >= mLimits.keepAliveLife ||
        mInLibrary * 2 >= mLimits.connections || mKept >= mLimits.keptConnections)
        return false;
    Place& p = own(c);
    Place& w = wide(c);
    if (p.kept >= mLimits.keptPerPlace || w.kept >= widest(mLimits.keptPerPlace, mLimits.keptPerWide)) return false;
    ++p.kept;
    ++w.kept;
    ++mKept;
    c.kept = true;
    return true;
}

// Sets the connection's hold to `bytes` rather than adding to it: its earlier hold is taken off
// each total before the new one is put on. All three bounds are checked before any total changes,
// so a refusal leaves the earlier hold as it was.
ConnectionTable::BodyHold ConnectionTable::holdBody(Connection& c, std::size_t bytes) {
    std::lock_guard<std::mutex> hold(mLock);
    // Shut down already: what it reads meanwhile is counted nowhere.
    if (c.released) return BodyHold::Held;
    Place& p = own(c);
    Place& w = wide(c);
    if (mBodyBytes - c.bodyBytes + bytes > mLimits.bodyBudget) return BodyHold::PastBudget;
    // For example, with a share of 524288, a place holding 400000 bytes, 100000 of them this
    // connection's, cannot go to 300000 for it: 400000 - 100000 + 300000 = 600000.
    if (p.bodyBytes - c.bodyBytes + bytes > mLimits.bodyShare) return BodyHold::PastShare;
    if (w.bodyBytes - c.bodyBytes + bytes > widest(mLimits.bodyShare, mLimits.bodyShareWide)) return BodyHold::PastWideShare;
    mBodyBytes = mBodyBytes - c.bodyBytes + bytes;
    p.bodyBytes = p.bodyBytes - c.bodyBytes + bytes;
    w.bodyBytes = w.bodyBytes - c.bodyBytes + bytes;
    c.bodyBytes = bytes;
    return BodyHold::Held;
}

bool ConnectionTable::handOverEarly(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    // One already counted is not counted twice, and a released one is let through uncounted, as no
    // later release would give its slot back.
    if (c.early || c.released) return true;
    Place& p = own(c);
    Place& w = wide(c);
    if (mEarly >= mLimits.earlyHandOvers || p.early >= mLimits.earlyHandOversPerPlace ||
        w.early >= widest(mLimits.earlyHandOversPerPlace, mLimits.earlyHandOversPerWide))
        return false;
    ++mEarly;
    ++p.early;
    ++w.early;
    c.early = true;
    return true;
}

// Names all three bounds, as handOverEarly tells only that one of them was reached, not which.
std::string ConnectionTable::earlyRefusal() const {
    return "the server reads as many long bodies at once as it may (" + std::to_string(mLimits.earlyHandOvers) + ", " +
           std::to_string(mLimits.earlyHandOversPerPlace) + " from one address, " +
           std::to_string(mLimits.earlyHandOversPerWide) + " from its network)";
}

// The pieces join into one sentence, such as: a body of 600000 bytes would pass the 524288 bytes
// that one address's long bodies hold at once.
std::string ConnectionTable::bodyRefusal(BodyHold hold, uint64_t bytes) const {
    std::string held;
    switch (hold) {
    case BodyHold::Held: return std::string();
    case BodyHold::PastBudget: held = std::to_string(mLimits.bodyBudget) + " bytes that long bodies"; break;
    case BodyHold::PastShare: held = std::to_string(mLimits.bodyShare) + " bytes that one address's long bodies"; break;
    case BodyHold::PastWideShare:
        held = std::to_string(mLimits.bodyShareWide) + " bytes that one network's long bodies";
        break;
    }
    return "a body of " + std::to_string(bytes) + " bytes would pass the " + held + " hold at once";
}

// Takes no lock: the limits are constant and the connection's peer does not change once it is
// admitted.
std::string ConnectionTable::downloadRefusal(const Connection& c, bool wide) const {
    return wide ? "its network (" + c.peer.wide() + ") has " + std::to_string(mLimits.downloadsPerWide) +
                      " in progress, the most one network may"
                : "it has " + std::to_string(mLimits.downloadsPerPlace) + " in progress, the most one address may";
}

std::string ConnectionTable::downloadRefusalReply(bool wide) {
    return wide ? "too many downloads from one network" : "too many downloads from one address";
}

// The own place is checked first, so `wideRefused` is set only when the address itself still had
// room. A repeated call within one request returns true without counting again.
bool ConnectionTable::startDownload(Connection& c, bool* wideRefused) {
    std::lock_guard<std::mutex> hold(mLock);
    if (wideRefused) *wideRefused = false;
    if (c.downloading || c.released) return true;
    Place& p = own(c);
    Place& w = wide(c);
    if (p.downloads >= mLimits.downloadsPerPlace) return false;
    if (w.downloads >= widest(mLimits.downloadsPerPlace, mLimits.downloadsPerWide)) {
        if (wideRefused) *wideRefused = true;
        return false;
    }
    ++p.downloads;
    ++w.downloads;
    c.downloading = true;
    return true;
}

// `firstRefusal` must not be null, while `wideRefused` may be. Both are cleared first, so they are
// false whenever the request is let in.
bool ConnectionTable::startWork(Connection& c, bool* firstRefusal, bool* wideRefused) {
    std::lock_guard<std::mutex> hold(mLock);
    *firstRefusal = false;
    if (wideRefused) *wideRefused = false;
    if (c.working || c.released) return true;
    Place& p = own(c);
    Place& w = wide(c);
    // The record that is full, the own place's before the wide one's. The refusal is noted in that
    // record, so each of the two has a first refusal of its own.
    Place* full = p.inFlight >= mLimits.inFlightPerPlace ? &p : w.inFlight >= widest(mLimits.inFlightPerPlace, mLimits.inFlightPerWide) ? &w : nullptr;
    if (full) {
        *firstRefusal = !full->busyRefused;
        full->busyRefused = true;
        if (wideRefused) *wideRefused = full == &w;
        return false;
    }
    ++p.inFlight;
    ++w.inFlight;
    c.working = true;
    return true;
}

// Does nothing when no work is counted, so it may come after the connection was released, which
// has ended the work already.
void ConnectionTable::workDone(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    endWork(c);
}

// Looks at the own place only, and with find, so that a place whose last connection has gone gets
// no new record. endWork clears the flag when the place's count falls to zero.
bool ConnectionTable::firstGone(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(c.place);
    if (p == mPlaces.end() || p->second.goneSaid) return false;
    p->second.goneSaid = true;
    return true;
}

// Looked up without creating a record, so asking about an address that holds no connection leaves
// the table unchanged and gives 0.
std::size_t ConnectionTable::inFlight(const std::string& address) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(PeerPlace::ownOf(address));
    return p == mPlaces.end() ? 0 : p->second.inFlight;
}

ConnectionTable::Phase ConnectionTable::phase(const Connection& c) const {
    std::lock_guard<std::mutex> hold(mLock);
    return c.phase;
}

bool ConnectionTable::fileReply(const Connection& c) const {
    std::lock_guard<std::mutex> hold(mLock);
    return c.fileReply;
}

// The locking form for callers outside. sweep holds the lock already and calls overdueLocked, as
// this mutex cannot be taken twice by one thread.
ConnectionTable::Overdue ConnectionTable::overdue(const Connection& c, FrontClock::time_point now) const {
    std::lock_guard<std::mutex> hold(mLock);
    return overdueLocked(c, now);
}

ConnectionTable::Overdue ConnectionTable::overdueLocked(const Connection& c, FrontClock::time_point now) const {
    switch (c.phase) {
    // Before the first reply the wait is measured against firstByte, after it against idle. A kept
    // connection also ends with its life: accepted at 0 s and last answered at 119.5 s, it is
    // overdue at 120 s, not at 120.5 s.
    case Phase::Waiting:
        // A kept connection past its life waits no more.
        return now - c.lastReplyEnd >= (c.requests > 0 ? mLimits.idle : mLimits.firstByte) ||
                       (c.requests > 0 && now - c.accepted >= mLimits.keepAliveLife)
                   ? Overdue::Idle
                   : Overdue::None;
    case Phase::Head:
        return now - c.requestStart >= std::min(mLimits.head, mLimits.request) ? Overdue::Head : Overdue::None;
    case Phase::Body:
        // Counted from the request's first byte, not from its head's end: a head that took 9 s of
        // a 20 s limit leaves 11 s for the body.
        return now - c.requestStart >= mLimits.request ? Overdue::Request : Overdue::None;
    case Phase::Answering:
        return Overdue::None;
    case Phase::Replying:
        return now - c.replyStart >= (c.fileReply ? mLimits.fileReply : mLimits.reply) ? Overdue::Reply
                                                                                         : Overdue::None;
    }
    return Overdue::None;
}

std::size_t ConnectionTable::sweep(FrontClock::time_point now,
                                   const std::function<void(const Connection&, Overdue)>& act) {
    // Held through the whole sweep, so `act` must not call a method of the table that takes the
    // lock.
    std::lock_guard<std::mutex> hold(mLock);
    // Ids are gathered first and erased after the loop, since erasing the current entry would
    // break the walk through the map.
    std::vector<uint64_t> gone;
    for (auto& entry : mConnections) {
        Connection& c = *entry.second;
        // One the library has not started within its time it refused
        // unseen; any other it ends itself.
        Overdue o = Overdue::None;
        if (!c.inLibrary) o = overdueLocked(c, now);
        else if (!c.started && now - c.handedAt >= mLimits.startWithin) o = Overdue::NeverStarted;
        if (o == Overdue::None) continue;
        if (act) act(c, o);
        gone.push_back(c.id);
    }
    for (uint64_t id : gone) {
        auto found = mConnections.find(id);
        release(*found->second);
        mConnections.erase(found);
    }
    return gone.size();
}

std::size_t ConnectionTable::size() {
    std::lock_guard<std::mutex> hold(mLock);
    return mConnections.size();
}

std::size_t ConnectionTable::inLibrary() {
    std::lock_guard<std::mutex> hold(mLock);
    return mInLibrary;
}

// Counted from handOverEarly on, so it can include a connection that handedOver has not yet been
// called for.
std::size_t ConnectionTable::earlyInLibrary() {
    std::lock_guard<std::mutex> hold(mLock);
    return mEarly;
}

// Counted from the slot's reservation, before the reply is sent, until the next request's head
// ends or the slot is otherwise given back.
std::size_t ConnectionTable::keptInLibrary() {
    std::lock_guard<std::mutex> hold(mLock);
    return mKept;
}

std::size_t ConnectionTable::connectionsOf(const std::string& address) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(PeerPlace::ownOf(address));
    return p == mPlaces.end() ? 0 : p->second.connections;
}

std::size_t ConnectionTable::connectionsOfWide(const std::string& address) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mWide.find(PeerPlace::wideOf(address));
    return p == mWide.end() ? 0 : p->second.connections;
}

// `requests` rises in finished, so this is false throughout the first request and true from its
// end on.
bool ConnectionTable::laterRequest(const Connection& c) const {
    std::lock_guard<std::mutex> hold(mLock);
    return c.requests > 0;
}

bool ConnectionTable::madeRoom(const Connection& c) const {
    std::lock_guard<std::mutex> hold(mLock);
    return c.roomMade;
}

std::size_t ConnectionTable::bodyBytesHeld() {
    std::lock_guard<std::mutex> hold(mLock);
    return mBodyBytes;
}

}  // namespace DevServer
