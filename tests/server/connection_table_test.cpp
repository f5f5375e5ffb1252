// The connection table's rules, on a clock of the test's own: what a place
// and the server may hold, who makes room at the bound, each phase's
// deadline, and what is given back when a request or connection ends.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/connection_table.h"

namespace {

using Table = DevServer::ConnectionTable;
using Clock = DevServer::FrontClock;

// Admitted at `at`, still in the front's own hands.
std::shared_ptr<Table::Connection> admitted(Table& table, const std::string& address, Clock::time_point at,
                                            std::vector<uint64_t>* dropped = nullptr) {
    Table::Admission a = table.admit(-1, address, "127.0.0.1", at, [dropped](const Table::Connection& c, bool) {
        if (dropped) dropped->push_back(c.id);
    });
    return a.outcome == Table::Admission::Admitted ? a.connection : nullptr;
}

// Its request come whole and handed to the library, now at work.
void working(Table& table, Table::Connection& c, Clock::time_point at) {
    table.handedOver(c, at);
    table.started(c);
    table.answering(c);
}
// Then answered: the library holds it for a next request.
void answered(Table& table, Table::Connection& c, Clock::time_point at) {
    working(table, c, at);
    table.finished(c, at);
}

// Three connections admitted at `t0`, one from each of `from`, still in the
// front's hands: one silent, one trickling its head (60 bytes by its first
// second), one sending at a player's pace (its 6,000 bytes by 9.9 s).
struct Paces {
    std::shared_ptr<Table::Connection> silent, trickling, sending;
};
Paces admittedAtPaces(Table& table, const char* const (&from)[3], Clock::time_point t0) {
    using std::chrono::milliseconds;
    Paces p{admitted(table, from[0], t0), admitted(table, from[1], t0), admitted(table, from[2], t0)};
    table.arrived(*p.trickling, 60, false, t0 + milliseconds(1000));
    table.arrived(*p.sending, 6000, true, t0 + milliseconds(9900));
    return p;
}

// Admitted and at work in the library: it keeps its room at every bound.
std::shared_ptr<Table::Connection> atWork(Table& table, const std::string& address, Clock::time_point at) {
    auto c = admitted(table, address, at);
    if (c) working(table, *c, at);
    return c;
}

}  // namespace

// One address holds a bounded number of connections; an IPv6 address
// counts by its /64, the block one machine is handed, so that one machine
// cannot take a share of the server per address it makes up.
TEST(ConnectionTable, BoundsEachAddressAndEachIPv6Slash64) {
    DevServer::ConnectionLimits limits;
    limits.connectionsPerPlace = 2;
    Table table(limits);
    const auto at = Clock::now();
    const struct {
        const char* address;
        bool admitted;
        bool firstRefusal;
    } cases[] = {
        {"2001:db8:1:2::1", true, false},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", true, false},
        {"2001:db8:1:2:aaaa::1", false, true},  // a third of the same /64
        {"2001:db8:1:2::7", false, false},      // refused again: logged once
        {"2001:db8:1:3::1", true, false},       // the next /64
        {"127.0.0.1", true, false},
        {"127.0.0.1", true, false},
        {"127.0.0.1", false, true},
        {"127.0.0.2", true, false},  // IPv4 addresses each on their own
        {"::1", true, false},
        {"::2", true, false},
        {"::3", false, true},
    };
    std::vector<std::shared_ptr<Table::Connection>> held;
    for (const auto& c : cases) {
        Table::Admission a = table.admit(-1, c.address, "", at, nullptr);
        EXPECT_EQ(a.outcome == Table::Admission::Admitted, c.admitted) << c.address;
        EXPECT_EQ(a.firstRefusal, c.firstRefusal) << c.address;
        if (!a.connection) continue;
        // Each at work: none makes room for the next.
        working(table, *a.connection, at);
        held.push_back(a.connection);
    }
    EXPECT_EQ(table.connectionsOf("2001:db8:1:2::1234"), 2u);
    EXPECT_EQ(table.connectionsOf("2001:db8:1:3::"), 1u);
    // Room again once one of the /64 goes, and a later refusal is logged anew.
    table.forget(held[0]->id);
    EXPECT_EQ(table.admit(-1, "2001:db8:1:2::99", "", at, nullptr).outcome, Table::Admission::Admitted);
    for (const auto& c : held) table.forget(c->id);
    EXPECT_EQ(table.connectionsOf("2001:db8:1:2::99"), 1u);
}

// At the server's bound a new connection gets in: of the connections still
// waiting for their request in the front's hands, the one that has sent the
// least of it for longest goes first (an idle one before a trickling one, a
// trickling one before one sending at a player's pace), a young one only
// after every older one. One the library holds with its request whole is
// never closed for room: with nothing else left the newcomer is refused.
TEST(ConnectionTable, AtTheBoundTheSlowestMakeRoomFirst) {
    using std::chrono::milliseconds;
    DevServer::ConnectionLimits limits;
    limits.connections = 4;
    limits.young = milliseconds(500);
    Table table(limits);
    const auto t0 = Clock::now();
    const auto [idle, trickling, sending] = admittedAtPaces(table, {"127.0.0.10", "127.0.0.11", "127.0.0.12"}, t0);
    const auto library = admitted(table, "127.0.0.13", t0);
    table.handedOver(*library, t0);
    const auto t1 = t0 + std::chrono::seconds(10);
    std::vector<uint64_t> dropped;
    const auto first = admitted(table, "127.0.0.2", t1, &dropped);
    ASSERT_TRUE(first);
    const auto second = admitted(table, "127.0.0.3", t1 + milliseconds(10), &dropped);
    const auto third = admitted(table, "127.0.0.4", t1 + milliseconds(20), &dropped);
    // Now only the young newcomers and the library's one are left.
    const auto fourth = admitted(table, "127.0.0.5", t1 + milliseconds(30), &dropped);
    EXPECT_EQ(dropped, (std::vector<uint64_t>{idle->id, trickling->id, sending->id, first->id}));
    EXPECT_EQ(table.size(), 4u);
    // Every other one in the library: the next is refused, nothing closed.
    for (const auto& c : {second, third, fourth}) table.handedOver(*c, t1);
    Table::Admission full = table.admit(-1, "127.0.0.6", "", t1 + milliseconds(40), [&](const Table::Connection& c, bool) {
        dropped.push_back(c.id);
    });
    EXPECT_EQ(full.outcome, Table::Admission::RefusedFull);
    EXPECT_EQ(dropped.size(), 4u);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.inLibrary(), 4u);
    // While the library holds half the bound, its replies close their
    // connections: the other half stays the front's to make room in.
    EXPECT_FALSE(table.reserveKeptSlot(*second, t1));
    table.forget(third->id);
    table.forget(fourth->id);
    table.forget(library->id);
    EXPECT_TRUE(table.reserveKeptSlot(*second, t1));
}

// Each phase of a connection has its deadline: its first byte within the
// first byte's time of its accept (a later request's within the idle
// time), its head and its body within theirs from that byte, its reply
// within its own (an update file's far longer); a handler at work has
// none, and a kept connection lives a bounded time.
TEST(ConnectionTable, EachPhaseHasItsDeadline) {
    using std::chrono::seconds;
    DevServer::ConnectionLimits limits;
    limits.idle = seconds(1);
    limits.firstByte = seconds(3);
    limits.head = seconds(10);
    limits.request = seconds(20);
    limits.reply = seconds(20);
    limits.fileReply = seconds(600);
    limits.keepAliveLife = seconds(120);
    limits.keepAliveRequests = 3;
    Table table(limits);
    const auto t0 = Clock::now();
    using Overdue = Table::Overdue;
    const auto c = admitted(table, "127.0.0.1", t0);
    // A new connection's first byte may come past the idle time.
    EXPECT_EQ(table.overdue(*c, t0 + std::chrono::milliseconds(2999)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + seconds(3)), Overdue::Idle);
    table.arrived(*c, 30, false, t0 + seconds(1));
    EXPECT_EQ(table.overdue(*c, t0 + seconds(10)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + seconds(11)), Overdue::Head);
    table.arrived(*c, 230, true, t0 + seconds(11));
    EXPECT_EQ(table.overdue(*c, t0 + seconds(20)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + seconds(21)), Overdue::Request);
    table.handedOver(*c, t0 + seconds(11));
    table.started(*c);
    table.answering(*c);
    EXPECT_EQ(table.overdue(*c, t0 + seconds(1000)), Overdue::None);
    table.replying(*c, false, t0 + seconds(30));
    EXPECT_EQ(table.overdue(*c, t0 + seconds(49)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + seconds(50)), Overdue::Reply);
    table.finished(*c, t0 + seconds(50));
    const auto file = admitted(table, "127.0.0.1", t0 + seconds(50));
    table.handedOver(*file, t0 + seconds(50));
    table.started(*file);
    table.replying(*file, true, t0 + seconds(51));
    EXPECT_EQ(table.overdue(*file, t0 + seconds(650)), Overdue::None);
    EXPECT_EQ(table.overdue(*file, t0 + seconds(651)), Overdue::Reply);
    // Its life: past it, its reply closes it.
    EXPECT_TRUE(table.reserveKeptSlot(*c, t0 + seconds(119)));
    EXPECT_FALSE(table.reserveKeptSlot(*c, t0 + seconds(120)));
    // Its requests: the third is its last.
    const auto d = admitted(table, "127.0.0.2", t0);
    table.handedOver(*d, t0);
    table.started(*d);
    table.finished(*d, t0);
    EXPECT_TRUE(table.reserveKeptSlot(*d, t0));
    table.finished(*d, t0);
    EXPECT_FALSE(table.reserveKeptSlot(*d, t0));
    // The sweep closes each overdue connection in the front's hands once,
    // and forgets it; the library's end by its own deadlines.
    const auto silent = admitted(table, "127.0.0.3", t0 + seconds(118));
    const auto heading = admitted(table, "127.0.0.4", t0 + seconds(110));
    table.arrived(*heading, 10, false, t0 + seconds(111));
    std::vector<std::pair<uint64_t, Overdue>> swept;
    const auto act = [&](const Table::Connection& o, Overdue why) { swept.emplace_back(o.id, why); };
    EXPECT_EQ(table.sweep(t0 + seconds(121), act), 2u);
    EXPECT_EQ(table.sweep(t0 + seconds(122), act), 0u);
    std::sort(swept.begin(), swept.end());
    EXPECT_EQ(swept, (std::vector<std::pair<uint64_t, Overdue>>{{silent->id, Overdue::Idle}, {heading->id, Overdue::Head}}));
    EXPECT_EQ(table.size(), 3u);
}

// The budgets a connection holds of: long bodies in memory share one, and
// one address has a bounded number of downloads at once; each is given back
// when its request ends or its connection goes.
TEST(ConnectionTable, BodiesShareABudgetAndDownloadsAreBoundedByAddress) {
    DevServer::ConnectionLimits limits;
    limits.bodyBudget = 1000;
    limits.downloadsPerPlace = 2;
    Table table(limits);
    const auto t0 = Clock::now();
    const auto a = admitted(table, "127.0.0.1", t0);
    const auto b = admitted(table, "127.0.0.2", t0);
    const auto c = admitted(table, "2001:db8::1", t0);
    const auto d = admitted(table, "2001:db8::2", t0);
    const auto e = admitted(table, "2001:db8::3", t0);
    using Hold = Table::BodyHold;
    EXPECT_EQ(table.holdBody(*a, 600), Hold::Held);
    EXPECT_EQ(table.holdBody(*b, 401), Hold::PastBudget);
    EXPECT_EQ(table.holdBody(*b, 400), Hold::Held);
    EXPECT_EQ(table.bodyBytesHeld(), 1000u);
    table.handedOver(*a, t0);
    table.finished(*a, t0);
    EXPECT_EQ(table.bodyBytesHeld(), 400u);
    table.forget(b->id);
    EXPECT_EQ(table.bodyBytesHeld(), 0u);
    // Downloads by /64: the third of one block waits for one to end.
    EXPECT_TRUE(table.startDownload(*c));
    EXPECT_TRUE(table.startDownload(*d));
    EXPECT_FALSE(table.startDownload(*e));
    EXPECT_TRUE(table.startDownload(*a));
    table.finished(*c, t0);
    EXPECT_TRUE(table.startDownload(*e));
    table.forget(d->id);
    EXPECT_TRUE(table.startDownload(*c));
}

// What one place may hold of what strangers could fill: its share of the
// long bodies' memory, its connections handed to the library before their
// request was whole, and the connections the library keeps after a reply
// (each bounded in all too). A friend's place still finds room.
TEST(ConnectionTable, EachPlaceHoldsAShareOfWhatIsNotYetWhole) {
    DevServer::ConnectionLimits limits;
    limits.bodyBudget = 1000;
    limits.bodyShare = 400;
    limits.earlyHandOvers = 3;
    limits.earlyHandOversPerPlace = 2;
    limits.keptConnections = 3;
    limits.keptPerPlace = 2;
    Table table(limits);
    using Hold = Table::BodyHold;
    const auto t0 = Clock::now();
    std::vector<std::shared_ptr<Table::Connection>> stranger, other, friendly;
    for (int i = 0; i < 3; ++i) {
        stranger.push_back(admitted(table, "2001:db8:5:6::" + std::to_string(i + 1), t0));
        other.push_back(admitted(table, "127.0.0.20", t0));
        friendly.push_back(admitted(table, "127.0.0.1", t0));
    }
    // Bodies: one place's share, then the budget.
    EXPECT_EQ(table.holdBody(*stranger[0], 300), Hold::Held);
    EXPECT_EQ(table.holdBody(*stranger[1], 101), Hold::PastShare);
    EXPECT_EQ(table.holdBody(*stranger[1], 100), Hold::Held);
    EXPECT_EQ(table.holdBody(*other[0], 400), Hold::Held);
    EXPECT_EQ(table.holdBody(*friendly[0], 301), Hold::PastBudget);
    EXPECT_EQ(table.holdBody(*friendly[0], 200), Hold::Held);
    // Handed over before whole: the place's bound, then the server's.
    EXPECT_TRUE(table.handOverEarly(*stranger[0]));
    EXPECT_TRUE(table.handOverEarly(*stranger[1]));
    EXPECT_FALSE(table.handOverEarly(*stranger[2]));
    EXPECT_TRUE(table.handOverEarly(*friendly[0]));
    EXPECT_FALSE(table.handOverEarly(*other[0]));
    EXPECT_EQ(table.earlyInLibrary(), 3u);
    // A body come whole, or its request ended, gives its room back.
    table.handedOver(*stranger[0], t0);
    table.bodyBytes(*stranger[0], 300, true);
    EXPECT_EQ(table.earlyInLibrary(), 2u);
    EXPECT_TRUE(table.handOverEarly(*other[0]));
    table.finished(*stranger[0], t0);
    EXPECT_EQ(table.bodyBytesHeld(), 700u);
    table.forget(friendly[0]->id);
    EXPECT_EQ(table.bodyBytesHeld(), 500u);
    EXPECT_EQ(table.earlyInLibrary(), 2u);
    // Kept after a reply: the place's bound, then the server's; a next head
    // come whole ends the keeping.
    for (const auto& c : {stranger[1], stranger[2], other[1], other[2], friendly[1]}) table.handedOver(*c, t0);
    EXPECT_TRUE(table.reserveKeptSlot(*stranger[1], t0));
    EXPECT_TRUE(table.reserveKeptSlot(*stranger[2], t0));
    EXPECT_FALSE(table.reserveKeptSlot(*stranger[0], t0));
    EXPECT_TRUE(table.reserveKeptSlot(*friendly[1], t0));
    EXPECT_FALSE(table.reserveKeptSlot(*other[1], t0));
    EXPECT_EQ(table.keptInLibrary(), 3u);
    table.requestLine(*stranger[2], t0);
    table.headEnded(*stranger[2], t0);
    EXPECT_TRUE(table.reserveKeptSlot(*other[1], t0));
    table.forget(other[1]->id);
    EXPECT_TRUE(table.reserveKeptSlot(*other[2], t0));
    EXPECT_EQ(table.keptInLibrary(), 3u);
}

// A connection handed to the library that it never starts (refused
// unseen: the library closed its socket) is forgotten within its time,
// and nothing of it stays counted; one started stays.
TEST(ConnectionTable, AHandOverTheLibraryNeverStartedIsForgotten) {
    DevServer::ConnectionLimits limits;
    limits.startWithin = std::chrono::seconds(1);
    Table table(limits);
    const auto t0 = Clock::now();
    const auto lost = admitted(table, "127.0.0.9", t0);
    const auto taken = admitted(table, "127.0.0.9", t0);
    EXPECT_EQ(table.holdBody(*lost, 9000), Table::BodyHold::Held);
    ASSERT_TRUE(table.handOverEarly(*lost));
    table.handedOver(*lost, t0 + std::chrono::seconds(5));
    table.handedOver(*taken, t0 + std::chrono::seconds(5));
    EXPECT_TRUE(table.started(*taken));
    std::vector<std::pair<uint64_t, Table::Overdue>> swept;
    const auto act = [&](const Table::Connection& c, Table::Overdue why) { swept.emplace_back(c.id, why); };
    EXPECT_EQ(table.sweep(t0 + std::chrono::milliseconds(5999), act), 0u);
    EXPECT_EQ(table.sweep(t0 + std::chrono::seconds(6), act), 1u);
    EXPECT_EQ(swept, (std::vector<std::pair<uint64_t, Table::Overdue>>{{lost->id, Table::Overdue::NeverStarted}}));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.inLibrary(), 1u);
    EXPECT_EQ(table.connectionsOf("127.0.0.9"), 1u);
    EXPECT_EQ(table.bodyBytesHeld(), 0u);
    EXPECT_EQ(table.earlyInLibrary(), 0u);
    // Started after it was given up: the library must let it go.
    EXPECT_FALSE(table.started(*lost));
}

// Every request keeps its own time. A first request whose head came whole
// in the front's hands is handed over with its times: its head is not
// judged again, and its body is due within the request's time of its
// first byte. A later request on a kept connection counts from the reply
// before it, and the next request's first byte is due within the idle
// time of that reply's end.
TEST(ConnectionTable, EveryRequestKeepsItsOwnTime) {
    using std::chrono::milliseconds;
    using Overdue = Table::Overdue;
    DevServer::ConnectionLimits limits;
    limits.idle = milliseconds(1000);
    limits.head = milliseconds(1000);
    limits.request = milliseconds(5000);
    limits.reply = milliseconds(3000);
    Table table(limits);
    const auto t0 = Clock::now();
    const auto c = admitted(table, "127.0.0.1", t0);
    table.arrived(*c, 20, false, t0 + milliseconds(500));
    table.arrived(*c, 90, true, t0 + milliseconds(900));
    // Its body came 1.6 s after its first byte: past the head's time, within
    // the request's.
    table.handedOver(*c, t0 + milliseconds(2100));
    ASSERT_TRUE(table.started(*c));
    table.requestLine(*c, t0 + milliseconds(2110));
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(2120)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(5499)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(5500)), Overdue::Request);
    table.headEnded(*c, t0 + milliseconds(2120));
    table.answering(*c);
    table.replying(*c, false, t0 + milliseconds(4000));
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(6999)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(7000)), Overdue::Reply);
    table.finished(*c, t0 + milliseconds(6000));
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(6999)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(7000)), Overdue::Idle);
    // A later head, its line read 0.5 s after the reply's end: due within
    // the head's time of that end, its body within the request's.
    table.requestLine(*c, t0 + milliseconds(6500));
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(6999)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(7000)), Overdue::Head);
    table.headEnded(*c, t0 + milliseconds(6900));
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(10999)), Overdue::None);
    EXPECT_EQ(table.overdue(*c, t0 + milliseconds(11000)), Overdue::Request);

    // Whole at its first look: handed over at once, its times from then.
    const auto whole = admitted(table, "127.0.0.2", t0);
    table.handedOver(*whole, t0 + milliseconds(800));
    EXPECT_EQ(table.overdue(*whole, t0 + milliseconds(5799)), Overdue::None);
    EXPECT_EQ(table.overdue(*whole, t0 + milliseconds(5800)), Overdue::Request);
}

// A hand-over the library starts late, as a loaded host's may, is still
// served: only one not started within the start window is forgotten.
TEST(ConnectionTable, AHandOverStartedLateOnALoadedHostIsKept) {
    Table table{DevServer::ConnectionLimits()};
    const auto t0 = Clock::now();
    const auto slow = admitted(table, "127.0.0.9", t0);
    table.handedOver(*slow, t0);
    EXPECT_EQ(table.sweep(t0 + std::chrono::seconds(5), nullptr), 0u);
    EXPECT_TRUE(table.started(*slow));
    EXPECT_EQ(table.size(), 1u);
}

// Every bound of a place counts its wide place too (an IPv4 /24, an IPv6
// /48), each with a figure of its own: strangers holding many /64s of one
// /48, or many addresses of one /24, are held together to the wide figure,
// while a friend in another network is served.
TEST(ConnectionTable, EachBoundOfAPlaceCountsItsWidePlaceToo) {
    using Take = std::function<bool(Table&, const std::string&, Clock::time_point)>;
    // Admitted, then the bound's own step on it.
    const auto admittedThen = [](std::function<bool(Table&, Table::Connection&, Clock::time_point)> step) -> Take {
        return [step](Table& table, const std::string& address, Clock::time_point at) {
            const auto c = admitted(table, address, at);
            return c && step(table, *c, at);
        };
    };
    DevServer::ConnectionLimits base;
    const struct {
        const char* bound;
        std::size_t DevServer::ConnectionLimits::*own;
        std::size_t DevServer::ConnectionLimits::*wide;
        std::size_t ownFigure, wideFigure;
        std::size_t ownTakes, wideTakes;  // what one place, and one network, is given
        Take take;
    } cases[] = {
        {"connections", &DevServer::ConnectionLimits::connectionsPerPlace,
         &DevServer::ConnectionLimits::connectionsPerWide, 2, 3, 2, 3,
         [](Table& table, const std::string& address, Clock::time_point at) {
             return atWork(table, address, at) != nullptr;
         }},
        {"body share", &DevServer::ConnectionLimits::bodyShare, &DevServer::ConnectionLimits::bodyShareWide, 1000,
         1500, 2, 3, admittedThen([](Table& t, Table::Connection& c, Clock::time_point) {
             return t.holdBody(c, 500) == Table::BodyHold::Held;
         })},
        {"early hand-overs", &DevServer::ConnectionLimits::earlyHandOversPerPlace,
         &DevServer::ConnectionLimits::earlyHandOversPerWide, 2, 3, 2, 3,
         admittedThen([](Table& t, Table::Connection& c, Clock::time_point) { return t.handOverEarly(c); })},
        {"kept connections", &DevServer::ConnectionLimits::keptPerPlace, &DevServer::ConnectionLimits::keptPerWide, 2,
         3, 2, 3, admittedThen([](Table& t, Table::Connection& c, Clock::time_point at) {
             t.handedOver(c, at);
             return t.reserveKeptSlot(c, at);
         })},
        {"downloads", &DevServer::ConnectionLimits::downloadsPerPlace,
         &DevServer::ConnectionLimits::downloadsPerWide, 2, 3, 2, 3,
         admittedThen([](Table& t, Table::Connection& c, Clock::time_point) { return t.startDownload(c); })},
        {"requests in flight", &DevServer::ConnectionLimits::inFlightPerPlace,
         &DevServer::ConnectionLimits::inFlightPerWide, 2, 3, 2, 3,
         admittedThen([](Table& t, Table::Connection& c, Clock::time_point) {
             bool first = false;
             return t.startWork(c, &first);
         })},
    };
    const struct {
        const char* family;
        std::string strangers;  // one place each, all of one network
        std::string friendly;   // another network
    } families[] = {
        {"IPv6 /64s of one /48", "2001:db8:7:%x::1", "2001:db8:8::1"},
        {"IPv4 addresses of one /24", "10.0.0.%d", "10.0.1.1"},
    };
    for (const auto& c : cases)
        for (const auto& f : families) {
            DevServer::ConnectionLimits limits = base;
            limits.*(c.own) = c.ownFigure;
            limits.*(c.wide) = c.wideFigure;
            Table table(limits);
            const auto t0 = Clock::now();
            std::size_t taken = 0;
            for (int i = 1; i <= 8; ++i) {
                char address[64];
                std::snprintf(address, sizeof address, f.strangers.c_str(), i);
                if (c.take(table, address, t0)) ++taken;
            }
            EXPECT_EQ(taken, c.wideTakes) << c.bound << ", " << f.family;
            EXPECT_TRUE(c.take(table, f.friendly, t0)) << c.bound << ", " << f.family;
            // Its own place's figure still holds within the network.
            Table alone(limits);
            std::size_t ownTaken = 0;
            for (int i = 0; i < 3; ++i)
                if (c.take(alone, f.friendly, t0)) ++ownTaken;
            EXPECT_EQ(ownTaken, c.ownTakes) << c.bound << ", " << f.family;
        }
}

// With the default figures a place's requests are never refused for their
// number: every connection a place, or its network, may hold can have its
// request handed to a queue to wait its turn (an office behind one
// address, a crowd of one /24 or /48), IPv4 and IPv6 alike.
TEST(ConnectionTable, EveryConnectionAPlaceMayHoldCanHaveItsRequestWait) {
    const DevServer::ConnectionLimits limits;
    const struct {
        const char* crowd;
        const char* address;  // %d: the connection's number
        std::size_t connections;
    } cases[] = {
        {"one IPv4 address", "10.0.0.1", limits.connectionsPerPlace},
        {"one IPv6 /64", "2001:db8:1:2::%x", limits.connectionsPerPlace},
        {"addresses of one /24", "10.0.1.%d", limits.connectionsPerWide},
        {"/64s of one /48", "2001:db8:7:%x::1", limits.connectionsPerWide},
    };
    for (const auto& c : cases) {
        Table table(limits);
        const auto t0 = Clock::now();
        std::vector<std::shared_ptr<Table::Connection>> held;
        std::size_t working = 0;
        for (std::size_t i = 1; i <= c.connections; ++i) {
            char address[64];
            // Two hundred addresses (or /64s) at most: a /24 has fewer than
            // the wide figure.
            std::snprintf(address, sizeof address, c.address, static_cast<int>(i % 200 + 1));
            held.push_back(atWork(table, address, t0));
            ASSERT_TRUE(held.back()) << c.crowd << ": connection " << i;
            bool first = false;
            working += table.startWork(*held.back(), &first) ? 1 : 0;
        }
        EXPECT_EQ(working, c.connections) << c.crowd;
        // The next connection is the connection bound's to refuse: every
        // one there holds a whole request.
        char next[64];
        std::snprintf(next, sizeof next, c.address, static_cast<int>((c.connections + 1) % 200 + 1));
        EXPECT_FALSE(admitted(table, next, t0)) << c.crowd;
    }
}

// At a place's bound, and at its wide place's, a newcomer takes the room of
// one of that place's connections that holds no whole request, whatever
// its state (silent since its accept, trickling its head or body in the
// front's hands or the library's, idle on a kept connection between
// requests, answered and about to close): a stranger who holds them all
// so holds no friend out. The one that sent least for longest goes first,
// and only the full place's: a friend's connection at another address of
// the network keeps its room at its own address's bound. A connection
// whose request is whole (at work, or handed over and not yet started by
// the library) keeps its room: with only those, the newcomer is refused.
TEST(ConnectionTable, AtAPlacesBoundANewcomerTakesTheRoomOfOneHoldingNoWholeRequest) {
    using std::chrono::milliseconds;
    using Step = std::function<void(Table&, Table::Connection&, Clock::time_point)>;
    const Step silent = [](Table&, Table::Connection&, Clock::time_point) {};
    const struct {
        const char* state;
        Step step;
        bool inLibrary;   // shut down for the library to end, not closed
        bool makesRoom;
    } states[] = {
        {"silent since its accept", silent, false, true},
        {"trickling its head", [](Table& t, Table::Connection& c, Clock::time_point at) { t.arrived(c, 10, false, at); },
         false, true},
        {"trickling its short body", [](Table& t, Table::Connection& c, Clock::time_point at) { t.arrived(c, 300, true, at); },
         false, true},
        {"trickling a long body in the library",
         [](Table& t, Table::Connection& c, Clock::time_point at) {
             t.holdBody(c, 4000);
             t.handOverEarly(c);
             t.handedOver(c, at);
             t.started(c);
         },
         true, true},
        {"idle on a kept connection",
         [](Table& t, Table::Connection& c, Clock::time_point at) {
             working(t, c, at);
             t.reserveKeptSlot(c, at);
             t.replying(c, false, at);
             t.finished(c, at);
         },
         true, true},
        {"trickling a later head",
         [](Table& t, Table::Connection& c, Clock::time_point at) {
             answered(t, c, at);
             t.requestLine(c, at);
         },
         true, true},
        {"a later head come whole, its body on the way",
         [](Table& t, Table::Connection& c, Clock::time_point at) {
             answered(t, c, at);
             t.requestLine(c, at);
             t.headEnded(c, at);
         },
         true, true},
        {"a later head without a body, whole",
         [](Table& t, Table::Connection& c, Clock::time_point at) {
             answered(t, c, at);
             t.requestLine(c, at);
             t.headEnded(c, at);
             t.bodyBytes(c, 0, true);
         },
         true, false},
        {"handed over whole, not yet started",
         [](Table& t, Table::Connection& c, Clock::time_point at) { t.handedOver(c, at); }, true, false},
        {"at work", working, true, false},
        {"replying", [](Table& t, Table::Connection& c, Clock::time_point at) {
             working(t, c, at);
             t.replying(c, false, at);
         }, true, false},
    };
    const struct {
        const char* bound;
        bool wide;
        const char* holder;  // %d: the holder's number
        const char* newcomer;
    } bounds[] = {
        {"an address's", false, "10.0.0.9", "10.0.0.9"},
        {"a /64's", false, "2001:db8:1:2::%x", "2001:db8:1:2::99"},
        {"a /24's", true, "10.0.0.%d", "10.0.0.200"},
        {"a /48's", true, "2001:db8:7:%x::1", "2001:db8:7:ffff::1"},
    };
    for (const auto& b : bounds)
        for (const auto& s : states) {
            DevServer::ConnectionLimits limits;
            limits.connectionsPerPlace = b.wide ? 2 : 3;
            limits.connectionsPerWide = b.wide ? 3 : 64;
            const std::size_t most = b.wide ? limits.connectionsPerWide : limits.connectionsPerPlace;
            Table table(limits);
            const auto t0 = Clock::now();
            const auto at = t0 + std::chrono::seconds(5);  // none young
            std::vector<std::shared_ptr<Table::Connection>> held;
            // The first in the state tried; the rest at work.
            for (std::size_t i = 1; i <= most; ++i) {
                char address[64];
                std::snprintf(address, sizeof address, b.holder, static_cast<int>(i));
                held.push_back(i == 1 ? admitted(table, address, t0) : atWork(table, address, t0));
                ASSERT_TRUE(held.back()) << b.bound << ", " << s.state;
            }
            s.step(table, *held.front(), t0 + milliseconds(100));
            std::vector<std::pair<uint64_t, bool>> dropped;
            Table::Admission a = table.admit(-1, b.newcomer, "", at, [&](const Table::Connection& c, bool inLibrary) {
                dropped.emplace_back(c.id, inLibrary);
            });
            const std::string where = std::string(b.bound) + " bound, " + s.state;
            if (!s.makesRoom) {
                EXPECT_EQ(a.outcome, Table::Admission::RefusedAddress) << where;
                EXPECT_EQ(a.wide, b.wide) << where;
                EXPECT_TRUE(dropped.empty()) << where;
                continue;
            }
            EXPECT_EQ(a.outcome, Table::Admission::Admitted) << where;
            EXPECT_EQ(dropped, (std::vector<std::pair<uint64_t, bool>>{{held.front()->id, s.inLibrary}})) << where;
            EXPECT_EQ(a.droppedAtPlace, 1u) << where;
            EXPECT_EQ(table.size(), most) << where;
            EXPECT_TRUE(table.madeRoom(*held.front())) << where;
            // What it held is given back; what it does before the library
            // ends it counts nowhere.
            bool first = false;
            EXPECT_TRUE(table.startWork(*held.front(), &first)) << where;
            EXPECT_EQ(table.keptInLibrary(), 0u) << where;
            EXPECT_EQ(table.earlyInLibrary(), 0u) << where;
            EXPECT_EQ(table.bodyBytesHeld(), 0u) << where;
        }
}

// The slowest of a full place goes first: a silent one before a trickling
// one, a trickling one before one sending at a player's pace, a young one
// (just made, or a kept one just answered) after every older one; and only
// the full place's own: a friend elsewhere in its network keeps its room.
TEST(ConnectionTable, AFullPlacesSlowestMakeRoomAndNoOneElses) {
    using std::chrono::milliseconds;
    DevServer::ConnectionLimits limits;
    limits.connectionsPerPlace = 4;
    limits.young = milliseconds(500);
    Table table(limits);
    const auto t0 = Clock::now();
    const auto friendly = admitted(table, "10.0.0.2", t0);
    const auto [idle, trickling, sending] = admittedAtPaces(table, {"10.0.0.9", "10.0.0.9", "10.0.0.9"}, t0);
    const auto kept = admitted(table, "10.0.0.9", t0);
    const auto t1 = t0 + std::chrono::seconds(10);
    // A kept connection answered just now.
    answered(table, *kept, t1 - milliseconds(100));
    std::vector<uint64_t> dropped;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(admitted(table, "10.0.0.9", t1 + milliseconds(i), &dropped)) << i;
    EXPECT_EQ(dropped, (std::vector<uint64_t>{idle->id, trickling->id, sending->id, kept->id}));
    EXPECT_EQ(table.connectionsOf("10.0.0.2"), 1u);
    EXPECT_EQ(table.connectionsOf("10.0.0.9"), 4u);
}
