// server/http/connection_table.cpp
#include "server/http/connection_table.h"

#include <sys/socket.h>

#include <algorithm>

#include "server/password_throttle.h"

namespace {

// Bytes the peer sent that the library has not read yet.
bool hasUnreadBytes(int fd) {
    char byte;
    return fd >= 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

}  // namespace

namespace DevServer {

namespace {

constexpr auto kYoung = std::chrono::seconds(1);

bool mayDrop(const ConnectionTable::Connection& c) {
    using Phase = ConnectionTable::Phase;
    return c.started && !c.dropping && c.phase != Phase::Answering && c.phase != Phase::Replying;
}

}  // namespace

bool ConnectionTable::dropsBefore(const Connection& a, const Connection& b, FrontClock::time_point now) {
    const bool aYoung = now - a.accepted < kYoung, bYoung = now - b.accepted < kYoung;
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
    const std::string place = PasswordThrottle::placeOf(address);
    std::lock_guard<std::mutex> hold(mLock);
    Place& p = mPlaces[place];
    if (p.held >= mLimits.connectionsPerAddress) {
        admission.outcome = Admission::RefusedAddress;
        admission.firstRefusal = !p.refused;
        admission.placeHeld = p.held;
        p.refused = true;
        return admission;
    }
    // Room at the bound: the slowest go, counted until the library has
    // seen them end.
    std::size_t live = 0;
    for (const auto& entry : mConnections) live += entry.second->dropping ? 0 : 1;
    if (live >= mLimits.connections) {
        std::vector<Connection*> candidates;
        for (auto& entry : mConnections)
            if (mayDrop(*entry.second)) candidates.push_back(entry.second.get());
        const std::size_t over = live + 1 - mLimits.connections;
        const std::size_t count = std::min(over, candidates.size());
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end(),
                          [now](const Connection* a, const Connection* b) { return dropsBefore(*a, *b, now); });
        for (std::size_t i = 0; i < count; ++i) {
            candidates[i]->dropping = true;
            if (drop) drop(*candidates[i]);
        }
        admission.dropped = count;
    }
    auto c = std::make_shared<Connection>();
    c->id = mNextId++;
    c->fd = fd;
    c->address = address;
    c->local = local;
    c->place = place;
    c->accepted = c->since = now;
    ++p.held;
    mConnections.emplace(c->id, c);
    admission.connection = std::move(c);
    return admission;
}

void ConnectionTable::started(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> hold(mLock);
    connection->started = true;
}

void ConnectionTable::release(const Connection& c) {
    auto p = mPlaces.find(c.place);
    if (p != mPlaces.end() && --p->second.held == 0) mPlaces.erase(p);
}

void ConnectionTable::forget(uint64_t id) {
    std::lock_guard<std::mutex> hold(mLock);
    auto found = mConnections.find(id);
    if (found == mConnections.end()) return;
    release(*found->second);
    mConnections.erase(found);
}

void ConnectionTable::requestLine(Connection& c, std::size_t bytes, FrontClock::time_point now) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Head;
    c.since = now;
    c.received = bytes;
}

void ConnectionTable::headEnded(Connection& c, std::size_t bytes) {
    std::lock_guard<std::mutex> hold(mLock);
    c.phase = Phase::Body;
    c.received += bytes;
}

void ConnectionTable::bodyBytes(Connection& c, std::size_t bytes) {
    std::lock_guard<std::mutex> hold(mLock);
    c.received += bytes;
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
    c.phase = Phase::Waiting;
    c.since = now;
    c.received = 0;
    c.fileReply = false;
    ++c.requests;
}

bool ConnectionTable::lastRequest(const Connection& c, FrontClock::time_point now) const {
    std::lock_guard<std::mutex> hold(mLock);
    return c.requests + 1 >= mLimits.keepAliveRequests || now - c.accepted >= mLimits.keepAliveLife;
}

ConnectionTable::Overdue ConnectionTable::overdue(const Connection& c, FrontClock::time_point now) const {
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
    std::size_t count = 0;
    for (auto& entry : mConnections) {
        Connection& c = *entry.second;
        if (!c.started || c.dropping) continue;
        const Overdue o = overdue(c, now);
        if (o == Overdue::None) continue;
        if (o == Overdue::Idle && hasUnreadBytes(c.fd)) {
            // Its request came while its worker was busy with another
            // connection (a password's hash): not idle; its head's time runs.
            c.phase = Phase::Head;
            c.since = now;
            continue;
        }
        c.dropping = true;
        ++count;
        if (act) act(c, o);
    }
    return count;
}

std::size_t ConnectionTable::size() {
    std::lock_guard<std::mutex> hold(mLock);
    return mConnections.size();
}

std::size_t ConnectionTable::heldBy(const std::string& address) {
    std::lock_guard<std::mutex> hold(mLock);
    auto p = mPlaces.find(PasswordThrottle::placeOf(address));
    return p == mPlaces.end() ? 0 : p->second.held;
}

}  // namespace DevServer
