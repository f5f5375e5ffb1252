// server/http/connection_table.cpp
#include "server/http/connection_table.h"

#include <algorithm>

#include "server/peer_place.h"

namespace DevServer {

std::string secondsText(std::chrono::milliseconds ms) { return std::to_string((ms.count() + 500) / 1000); }

std::string headOverdue(const ConnectionLimits& limits) {
    return "a head not sent whole within " + secondsText(std::min(limits.head, limits.request)) + " s";
}

std::string requestOverdue(const ConnectionLimits& limits) {
    return "a request not sent whole within " + secondsText(limits.request) + " s";
}

bool ConnectionTable::dropsBefore(const Connection& a, const Connection& b, FrontClock::time_point now,
                                  std::chrono::milliseconds young) {
    const bool aYoung = now - a.accepted < young, bYoung = now - b.accepted < young;
    if (aYoung != bYoung) return bYoung;
    // Bytes of its request per second of it: a connection silent for long,
    // or trickling, goes before one that sends as a player's game does.
    const auto millis = [now](const Connection& c) {
        return std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(now - c.since).count());
    };
    const double aRate = static_cast<double>(a.received) / static_cast<double>(millis(a));
    const double bRate = static_cast<double>(b.received) / static_cast<double>(millis(b));
    if (aRate != bRate) return aRate < bRate;
    return a.since < b.since;
}

ConnectionTable::Admission ConnectionTable::admit(int fd, const std::string& address, const std::string& local,
                                                  FrontClock::time_point now,
                                                  const std::function<void(const Connection&)>& drop) {
    Admission admission;
    PeerPlace peer(address);
    const std::string place = peer.own();
    std::lock_guard<std::mutex> hold(mLock);
    auto found = mPlaces.find(place);
    if (found != mPlaces.end() && found->second.connections >= mLimits.connectionsPerAddress) {
        admission.outcome = Admission::RefusedAddress;
        admission.firstRefusal = !found->second.refused;
        admission.placeConnections = found->second.connections;
        found->second.refused = true;
        return admission;
    }
    if (mConnections.size() >= mLimits.connections) {
        // Room at the bound: only a connection the front still holds itself
        // can be closed at once; one the library holds ends by its own
        // deadline.
        std::vector<Connection*> candidates;
        for (auto& entry : mConnections)
            if (!entry.second->inLibrary) candidates.push_back(entry.second.get());
        const std::size_t over = mConnections.size() + 1 - mLimits.connections;
        if (candidates.size() < over) {
            admission.outcome = Admission::RefusedFull;
            return admission;
        }
        const std::chrono::milliseconds young = mLimits.young;
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(over), candidates.end(),
                          [now, young](const Connection* a, const Connection* b) { return dropsBefore(*a, *b, now, young); });
        for (std::size_t i = 0; i < over; ++i) {
            if (drop) drop(*candidates[i]);
            const uint64_t id = candidates[i]->id;
            release(*candidates[i]);
            mConnections.erase(id);
        }
        admission.dropped = over;
    }
    auto c = std::make_shared<Connection>();
    c->id = mNextId++;
    c->fd = fd;
    c->address = address;
    c->local = local;
    c->place = place;
    c->peer = std::move(peer);
    c->accepted = c->since = now;
    ++mPlaces[place].connections;
    mConnections.emplace(c->id, c);
    admission.connection = std::move(c);
    return admission;
}

void ConnectionTable::endRequest(Connection& c) {
    endEarly(c);
    auto p = mPlaces.find(c.place);
    mBodyBytes -= c.bodyBytes;
    if (p != mPlaces.end()) p->second.bodyBytes -= c.bodyBytes;
    c.bodyBytes = 0;
    if (c.downloading) {
        if (p != mPlaces.end() && p->second.downloads > 0) --p->second.downloads;
        c.downloading = false;
    }
}

void ConnectionTable::endEarly(Connection& c) {
    if (!c.early) return;
    c.early = false;
    --mEarly;
    auto p = mPlaces.find(c.place);
    if (p != mPlaces.end()) --p->second.early;
}

void ConnectionTable::endKept(Connection& c) {
    if (!c.kept) return;
    c.kept = false;
    --mKept;
    auto p = mPlaces.find(c.place);
    if (p != mPlaces.end()) --p->second.kept;
}

void ConnectionTable::endWork(Connection& c) {
    if (!c.working) return;
    c.working = false;
    auto p = mPlaces.find(c.place);
    if (p == mPlaces.end() || p->second.inFlight == 0) return;
    if (--p->second.inFlight == 0) p->second.busyRefused = p->second.goneSaid = false;
}

void ConnectionTable::release(Connection& c) {
    endRequest(c);
    endKept(c);
    endWork(c);
    if (c.inLibrary) --mInLibrary;
    auto p = mPlaces.find(c.place);
    if (p != mPlaces.end() && --p->second.connections == 0) mPlaces.erase(p);
}

void ConnectionTable::forget(uint64_t id) {
    std::lock_guard<std::mutex> hold(mLock);
    auto found = mConnections.find(id);
    if (found == mConnections.end()) return;
    release(*found->second);
    mConnections.erase(found);
}

void ConnectionTable::arrived(Connection& c, std::size_t bytes, bool headDone, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.phase == Phase::Waiting && bytes > 0) {
        c.phase = Phase::Head;
        c.since = now;
    }
    if (headDone) c.phase = Phase::Body;
    c.received = bytes;
}

void ConnectionTable::handedOver(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.inLibrary) return;
    c.inLibrary = true;
    c.handedAt = now;
    ++mInLibrary;
    if (c.phase == Phase::Waiting) c.since = now;
    c.phase = Phase::Head;
}

bool ConnectionTable::started(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    if (mConnections.find(c.id) == mConnections.end()) return false;
    c.started = true;
    return true;
}

void ConnectionTable::requestLine(Connection& c, FrontClock::time_point) {
    std::lock_guard<std::mutex> hold(mLock);
    // The first request's time began in the front's hands, a later one's
    // at the reply before it: its head is due within the head deadline
    // from there, however it trickles.
    if (c.phase == Phase::Waiting) {
        c.phase = Phase::Head;
        c.received = 0;
    }
}

void ConnectionTable::headEnded(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Body;
    endKept(c);
}

void ConnectionTable::bodyBytes(Connection& c, std::size_t bytes, bool whole) {
    std::lock_guard<std::mutex> hold(mLock);
    c.received += bytes;
    if (whole) endEarly(c);
}

void ConnectionTable::answering(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Answering;
}

void ConnectionTable::replying(Connection& c, bool file, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Replying;
    c.fileReply = file;
    c.since = now;
}

void ConnectionTable::finished(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    endRequest(c);
    c.phase = Phase::Waiting;
    c.since = now;
    c.received = 0;
    c.fileReply = false;
    ++c.requests;
}

bool ConnectionTable::keepsAfterReply(Connection& c, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    // Decided anew for each reply.
    endKept(c);
    if (c.requests + 1 >= mLimits.keepAliveRequests || now - c.accepted >= mLimits.keepAliveLife ||
        mInLibrary * 2 >= mLimits.connections || mKept >= mLimits.keptConnections)
        return false;
    auto p = mPlaces.find(c.place);
    if (p == mPlaces.end() || p->second.kept >= mLimits.keptPerPlace) return false;
    ++p->second.kept;
    ++mKept;
    c.kept = true;
    return true;
}

ConnectionTable::BodyHold ConnectionTable::holdBody(Connection& c, std::size_t bytes) {
    std::lock_guard<std::mutex> hold(mLock);
    Place& p = mPlaces[c.place];
    if (mBodyBytes - c.bodyBytes + bytes > mLimits.bodyBudget) return BodyHold::PastBudget;
    if (p.bodyBytes - c.bodyBytes + bytes > mLimits.bodyShare) return BodyHold::PastShare;
    mBodyBytes = mBodyBytes - c.bodyBytes + bytes;
    p.bodyBytes = p.bodyBytes - c.bodyBytes + bytes;
    c.bodyBytes = bytes;
    return BodyHold::Held;
}

bool ConnectionTable::handOverEarly(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.early) return true;
    Place& p = mPlaces[c.place];
    if (mEarly >= mLimits.earlyHandOvers || p.early >= mLimits.earlyHandOversPerPlace) return false;
    ++mEarly;
    ++p.early;
    c.early = true;
    return true;
}

std::string ConnectionTable::earlyRefusal() const {
    return "the server reads as many long bodies at once as it may (" + std::to_string(mLimits.earlyHandOvers) + ", " +
           std::to_string(mLimits.earlyHandOversPerPlace) + " from one address)";
}

bool ConnectionTable::startDownload(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    if (c.downloading) return true;
    Place& p = mPlaces[c.place];
    if (p.downloads >= mLimits.downloadsPerAddress) return false;
    ++p.downloads;
    c.downloading = true;
    return true;
}

bool ConnectionTable::startWork(Connection& c, bool* firstRefusal) {
    std::lock_guard<std::mutex> hold(mLock);
    *firstRefusal = false;
    if (c.working) return true;
    Place& p = mPlaces[c.place];
    if (p.inFlight >= mLimits.inFlightPerAddress) {
        *firstRefusal = !p.busyRefused;
        p.busyRefused = true;
        return false;
    }
    ++p.inFlight;
    c.working = true;
    return true;
}

void ConnectionTable::workDone(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    endWork(c);
}

bool ConnectionTable::firstGone(Connection& c) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(c.place);
    if (p == mPlaces.end() || p->second.goneSaid) return false;
    p->second.goneSaid = true;
    return true;
}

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

ConnectionTable::Overdue ConnectionTable::overdue(const Connection& c, FrontClock::time_point now) const {
    std::lock_guard<std::mutex> hold(mLock);
    return overdueLocked(c, now);
}

ConnectionTable::Overdue ConnectionTable::overdueLocked(const Connection& c, FrontClock::time_point now) const {
    const auto in = now - c.since;
    switch (c.phase) {
    case Phase::Waiting:
        // A kept connection past its life waits no more.
        return in >= mLimits.idle || (c.requests > 0 && now - c.accepted >= mLimits.keepAliveLife) ? Overdue::Idle
                                                                                                   : Overdue::None;
    case Phase::Head:
        return in >= std::min(mLimits.head, mLimits.request) ? Overdue::Head : Overdue::None;
    case Phase::Body:
        return in >= mLimits.request ? Overdue::Request : Overdue::None;
    case Phase::Answering:
        return Overdue::None;
    case Phase::Replying:
        return in >= (c.fileReply ? mLimits.fileReply : mLimits.reply) ? Overdue::Reply : Overdue::None;
    }
    return Overdue::None;
}

std::size_t ConnectionTable::sweep(FrontClock::time_point now,
                                   const std::function<void(const Connection&, Overdue)>& act) {
    std::lock_guard<std::mutex> hold(mLock);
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

std::size_t ConnectionTable::earlyInLibrary() {
    std::lock_guard<std::mutex> hold(mLock);
    return mEarly;
}

std::size_t ConnectionTable::keptInLibrary() {
    std::lock_guard<std::mutex> hold(mLock);
    return mKept;
}

std::size_t ConnectionTable::connectionsOf(const std::string& address) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(PeerPlace::ownOf(address));
    return p == mPlaces.end() ? 0 : p->second.connections;
}

std::size_t ConnectionTable::bodyBytesHeld() {
    std::lock_guard<std::mutex> hold(mLock);
    return mBodyBytes;
}

}  // namespace DevServer
