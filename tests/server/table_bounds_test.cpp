// Every table a request adds rows to, driven past its bound through the
// service: what it keeps, and what the request past the bound is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/account_results.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/byte_writer.h"
#include "protocol/commands.h"
#include "server/password_throttle.h"
#include "server/world/bounds.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;
namespace Bounds = DevServer::Bounds;

// 86,400,000 ms: added to realTime it gives the same time on the next day.
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

class TableBounds : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        // Set before the base starts the service, so the tests begin at a fixed time and their
        // daily and rate limits don't depend on when they are run.
        realTime = 1700000000000;
        ServiceTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone; without this check
        // the setup would carry on with a service that never started.
        ASSERT_FALSE(HasFatalFailure());
        startClock();
    }
    // Rows of `sql`, whose one parameter is bound to `id`.
    int64_t count(const std::string& sql, int64_t id) {
        return service.withWorld([&](World& world) {
            DevServer::Statement& s = world.db().prepare(sql.c_str());
            s.bind(1, id);
            // A query without a row gives -1, which can't equal a bound or an expected count of 0,
            // so it shows up as a failure.
            const int64_t n = s.step() ? s.integer(0) : -1;
            // prepare hands out a reference, so the statement lives on after this call. It is
            // reset once the value has been read, to leave no query open for the next user.
            s.reset();
            return n;
        });
    }
    // A new player with plenty of money, logged in.
    RawClient newPlayer(const std::string& account, uint64_t* id) {
        change([&](World& world) {
            // The password is stored in the same enciphered form that the session case sends at
            // login, so the two must keep using the same text and key. The account name must not
            // be taken yet, as the result is used unchecked.
            auto p = world.createAccount(account, DevServer::cipherOf("secret1", Korrin::kLoginKeyText));
            // Both kinds of money are filled so that no purchase in a long loop is refused for
            // lack of it.
            p->coins = 1000000;
            p->money = 1000000;
            world.savePlayer(*p);
            *id = p->id;
        });
        // Relies on change having run its function by the time it returns, since the id is written
        // in there.
        return as(*id);
    }
    // The address matters where limits are kept per place: the login and feedback cases pass their
    // own.
    uint32_t send(RawClient& client, Korrin::IParam& param, const std::string& address = "127.0.0.1") {
        return answer(client, param, address).errorCode;
    }
    RawReply message(RawClient& client, uint64_t to, const std::string& text) {
        Korrin::GSendMsgParam p;
        p.secondText = text;
        p.firstId = to;
        return answer(client, p);
    }
};

const uint32_t kOk = Korrin::kReplySuccess;

// (command, table, bound, what the request past it gets): each filled to its
// bound and one past, through the game's own requests.
TEST_F(TableBounds, EachTableKeepsItsBoundAndSaysWhatHappensPastIt) {
    // A case is run as fill, then a count of rows for id, which must equal bound exactly. Keeping
    // too few rows fails just as keeping too many does.
    struct Case {
        const char* what;
        std::function<void()> fill;    // to the bound and past it, checking each answer
        const char* rows;              // the rows kept, for the id below
        // A function rather than a value because the buyer's id is not known until fill has made
        // the player; it is called after fill.
        std::function<int64_t()> id;
        std::size_t bound;
    };
    // Shared by the purchase and session cases: each one's newPlayer overwrites it, and the count
    // that follows reads it through the reference.
    uint64_t buyer = 0;
    RawClient me = as(kPlayerId);
    // The message, log and present cases all work on this friend. The log case fills nothing
    // itself and counts the lines left by the messages, so it has to stay after them.
    const uint64_t board = kFriendIds[0];
    const Case cases[] = {
        {"e-mail invitations (7021): past the bound and past a field's length, not kept",
         [&] {
             // Three batches of 101 make 303 entries. One in each is too long, which leaves 300
             // that may be kept, so the bound can be at most 300 for this case to reach it.
             for (int batch = 0; batch < 3; ++batch) {
                 Korrin::ByteWriter body;
                 // The number of entries announced here must match the loop below.
                 body.u32be(101);
                 for (int i = 0; i < 101; ++i) {
                     // The first address is 2000 + 12 = 2012 bytes long. The others carry batch
                     // and index, as in b1_7, so no two are alike and none can be merged as a
                     // duplicate.
                     const std::string email = i == 0 ? std::string(2000, 'x') + "@example.com"
                                                      : "b" + std::to_string(batch) + "_" + std::to_string(i) + "@example.com";
                     body.u16be(2);
                     body.string("hi");
                     body.u16be(static_cast<uint16_t>(email.size()));
                     body.string(email);
                 }
                 TestSupport::HandMadeParam p(kCmdEMailInvitation, body.take(), true);
                 // Entries past the bound or too long are left out without a refusal: the request
                 // as a whole still succeeds.
                 EXPECT_EQ(send(me, p), kOk) << lines.back();
             }
             EXPECT_EQ(count("SELECT COUNT(*) FROM invitations WHERE owner = ? AND length(address) > 255", kPlayerId), 0);
         },
         "SELECT COUNT(*) FROM invitations WHERE owner = ?", [] { return int64_t(kPlayerId); }, Bounds::kInvitations},
        {"a board's messages (5007): a sender's day refused past its bound, a board's oldest dropped",
         [&] {
             // One character too many is refused. It must not count towards the day either, as the
             // loop below still expects the full day's number to be accepted.
             EXPECT_EQ(message(me, board, std::string(Bounds::kMessageCharacters + 1, 'a')).errorCode,
                       static_cast<uint32_t>(kStatusNotSupported));
             for (std::size_t i = 0; i < Bounds::kMessagesPerDay; ++i)
                 ASSERT_EQ(message(me, board, "day one " + std::to_string(i)).errorCode, kOk) << lines.back();
             EXPECT_EQ(message(me, board, "one more").errorCode, static_cast<uint32_t>(kStatusServerText));
             // A new day gives the sender a fresh allowance, which the ten messages below need in
             // order to push the board past its own bound.
             realTime += kDayMs;
             startClock();
             as(kPlayerId);  // the same key, live again on the new day
             // The last character takes three bytes in UTF-8, so each text is exactly
             // kMessageCharacters long but two bytes more. Being accepted shows that characters
             // are counted, not bytes.
             for (int i = 0; i < 10; ++i)
                 EXPECT_EQ(message(me, board, std::string(Bounds::kMessageCharacters - 1, 'b') + "牧").errorCode, kOk)
                     << lines.back();
             EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE receiver = ? AND text = 'day one 0'", board), 0)
                 << "the oldest dropped";
             // The counterpart to the dropped message: a late one of the first day is still there.
             // The number 199 is written out, so kMessagesPerDay must be at least 200 for that
             // message to exist.
             EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE receiver = ? AND text = 'day one 199'", board), 1);
         },
         "SELECT COUNT(*) FROM messages WHERE receiver = ?", [&] { return int64_t(board); }, Bounds::kBoardMessages},
        // Each message to another's board leaves a line in its farm log.
        {"a farm's log: its oldest dropped", [] {}, "SELECT COUNT(*) FROM farm_log WHERE owner = ?",
         [&] { return int64_t(board); }, Bounds::kFarmLog},
        {"presents waiting (2027): refused past the bound; received ones not kept",
         [&] {
             // Must cover two full rounds of presents at one grass each, so 1000 is enough while
             // kWaitingPresents is 500 or less.
             change([&](World& world) { world.changeHeld(kPlayerId, DevServer::Place::Bag, kGrassGoods, 1000); });
             const auto give = [&] {
                 Korrin::GPresentParam p;
                 p.first = kGrassGoods;
                 p.userId = board;
                 p.second = 1;
                 return send(me, p);
             };
             for (std::size_t i = 0; i < Bounds::kWaitingPresents; ++i) ASSERT_EQ(give(), kOk) << lines.back();
             EXPECT_EQ(give(), static_cast<uint32_t>(kStatusServerText)) << lines.back();
             RawClient friendOf = as(board);
             Korrin::GReceivePresentParam receive;
             // One receive request takes all waiting presents, and the count of 0 shows that their
             // rows are gone.
             EXPECT_EQ(send(friendOf, receive), kOk);
             EXPECT_EQ(count("SELECT COUNT(*) FROM presents WHERE receiver = ?", board), 0);
             // Filling up again shows that received presents free their places, and leaves the
             // table at its bound for the count after fill.
             for (std::size_t i = 0; i < Bounds::kWaitingPresents; ++i) ASSERT_EQ(give(), kOk) << lines.back();
         },
         "SELECT COUNT(*) FROM presents WHERE receiver = ?", [&] { return int64_t(board); }, Bounds::kWaitingPresents},
        {"the purchase record (4004): its oldest dropped",
         [&] {
             RawClient client = newPlayer("buyer1", &buyer);
             // The five purchases past the bound must succeed like the others: a full record gives
             // up old rows and doesn't stop the player from buying.
             for (std::size_t i = 0; i < Bounds::kPurchases + 5; ++i) {
                 Korrin::GBuyByRMBParam p;
                 p.goodsId = kGrassGoods;
                 p.count = 1;
                 ASSERT_EQ(send(client, p), kOk) << lines.back();
             }
         },
         "SELECT COUNT(*) FROM purchases WHERE owner = ?", [&] { return int64_t(buyer); }, Bounds::kPurchases},
        {"session keys (1006): the oldest end",
         [&] {
             newPlayer("loggedin1", &buyer);
             std::string first;
             // After the first login kSessions + 2 more follow, so its key is among those that
             // have to end, whether or not newPlayer's own login took a place too.
             for (std::size_t i = 0; i < Bounds::kSessions + 3; ++i) {
                 Korrin::GPcUserLoginParam p;
                 p.account = "loggedin1";
                 p.password = DevServer::cipherOf("secret1", Korrin::kLoginKeyText);
                 RawClient anyone(1);
                 // Each from a machine of its own: one address's hashes for
                 // an account come a few at once.
                 const RawReply reply = answer(anyone, p, "10.0.9." + std::to_string(i + 1));
                 ASSERT_EQ(reply.errorCode, kOk) << lines.back();
                 // Kept to prove below which session ended; the row count alone would not tell.
                 if (i == 0) first = reply.sessionKey;
             }
             RawClient oldest(1);
             // Puts the first login's key on a client that did not log in itself. A plain balance
             // request then shows whether the service still accepts that key.
             oldest.setSession(first);
             Korrin::GGetBalanceParam balance;
             EXPECT_EQ(send(oldest, balance), static_cast<uint32_t>(kStatusSessionExpired)) << lines.back();
         },
         "SELECT COUNT(*) FROM sessions WHERE player = ?", [&] { return int64_t(buyer); }, Bounds::kSessions},
        {"feedback (1000) from one address: its oldest dropped; longer than the dialog takes, refused",
         [&] {
             RawClient anyone(1);
             Korrin::GFeedbackParam tooLong;
             tooLong.contact = "me";
             tooLong.content = std::string(Bounds::kFeedbackCharacters + 1, 'x');
             EXPECT_EQ(send(anyone, tooLong, "10.0.0.7"), static_cast<uint32_t>(kStatusNotSupported));
             // Five go past the bound, so numbers 0 to 4 are dropped and 5 to kFeedbackPerPlace +
             // 4 stay, which is exactly kFeedbackPerPlace rows.
             for (std::size_t i = 0; i < Bounds::kFeedbackPerPlace + 5; ++i) {
                 Korrin::GFeedbackParam p;
                 p.contact = "farmer@example.com";
                 // The first text is just as long as allowed: kFeedbackCharacters - 2 letters and
                 // two Chinese characters. In bytes it is four longer, so a limit counted in bytes
                 // would refuse it.
                 p.content = i == 0 ? std::string(Bounds::kFeedbackCharacters - 2, 'y') + "牧场"
                                    : "反馈 " + std::to_string(i);
                 EXPECT_TRUE(RawClient::decodes(kCmdFeedback, answer(anyone, p, "10.0.0.7"))) << lines.back();
             }
             Korrin::GFeedbackParam elsewhere;
             elsewhere.content = "另一个地址";
             EXPECT_TRUE(RawClient::decodes(kCmdFeedback, answer(anyone, elsewhere, "10.0.0.8"))) << lines.back();
             // The query needs no id, so the comparison with 0 merely uses up the one parameter
             // that count binds. The other address has its single row, apart from the full first
             // place.
             EXPECT_EQ(count("SELECT COUNT(*) FROM feedback WHERE place = '10.0.0.8' AND ? = 0", 0), 1);
             // Joins the text with the bound 4, giving the fifth feedback sent, the newest of
             // those that had to go.
             EXPECT_EQ(count("SELECT COUNT(*) FROM feedback WHERE content = '反馈 ' || ?", 4), 0) << "the oldest dropped";
         },
         "SELECT COUNT(*) FROM feedback WHERE place = '10.0.0.7' AND ? = 0", [] { return int64_t(0); },
         Bounds::kFeedbackPerPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT inside fill returns from that lambda alone. The count below and the remaining
        // cases still run, so one failure can be followed by others that it caused.
        c.fill();
        EXPECT_EQ(count(c.rows, c.id()), static_cast<int64_t>(c.bound));
    }
}

// Friends of both sides are bounded, asking back included; an ask that
// would pass it is refused and makes nothing.
TEST_F(TableBounds, FriendsStopAtTheirBound) {
    std::vector<uint64_t> others;
    change([&](World& world) {
        const std::size_t have = world.friendCount(kPlayerId);
        // Makes one player more than there is room for. With a bound of 100 and 4 friends at the
        // start, for example, it makes 97: 96 become friends and the last one is left over.
        for (std::size_t i = 0; have + i < Bounds::kFriends + 1; ++i) {
            DevServer::Player p;
            p.id = 500000 + i;
            p.account = "friend" + std::to_string(i);
            p.nickname = p.account;
            world.savePlayer(p);
            others.push_back(p.id);
        }
        // Stops before the last player. Writing i + 1 < size() avoids the unsigned wrap that
        // size() - 1 would have on an empty list.
        for (std::size_t i = 0; i + 1 < others.size(); ++i) world.makeFriends(kPlayerId, others[i]);
        // The leftover player has an open ask, so the request sent below is an asking back, which
        // would otherwise make the two friends.
        world.askFriend(others.back(), kPlayerId);
    });
    // The refusal means something only if the player stands exactly at the bound, so the test ends
    // here if not.
    ASSERT_EQ(service.withWorld([](World& world) { return world.friendCount(kPlayerId); }), Bounds::kFriends);
    RawClient me = as(kPlayerId);
    Korrin::GMakeFriendParam back;
    back.id = others.back();
    EXPECT_EQ(send(me, back), static_cast<uint32_t>(kStatusRequestFailed)) << lines.back();
    EXPECT_FALSE(service.withWorld([&](World& world) { return world.areFriends(kPlayerId, others.back()); }));
}

// A key whose pieces every name holds but few names hold whole reads no
// more than its bound of rows: what those rows found is the answer, and a
// name past them is not looked at.
TEST_F(TableBounds, ASearchReadsABoundedNumberOfRowsWhateverItsKey) {
    constexpr std::size_t kRows = 50;
    change([&](World& world) {
        // Every name holds "abc", "bcd" and "cda"; only a few hold "abcda".
        for (std::size_t i = 0; i < 4 * kRows; ++i) {
            DevServer::Player p;
            p.id = 600000 + i;
            // For example abcd7cda: it holds the pieces abc, bcd and cda, but the number in the
            // middle keeps it from holding abcda.
            p.account = "abcd" + std::to_string(i) + "cda";
            // The two real matches are numbers 10 and 150: one among the first 50 rows, the other
            // beyond them but within the first 200.
            p.nickname = i == 10 || i == 3 * kRows ? "xabcdax" : "n" + std::to_string(i);
            world.savePlayer(p);
        }
    });
    const auto found = [&](const std::string& key, std::size_t rows) {
        std::vector<uint64_t> ids;
        service.withWorld([&](World& world) {
            // The callback takes each player it is given, so the limit on rows is what bounds the
            // result.
            world.eachPlayerHolding(key, [&](const DevServer::Player& p) {
                ids.push_back(p.id);
                return true;
            }, rows);
            return 0;
        });
        return ids;
    };
    EXPECT_EQ(found("abcda", kRows), std::vector<uint64_t>{600010}) << "the name past the rows read is not found";
    EXPECT_EQ(found("abcda", 4 * kRows), (std::vector<uint64_t>{600010, 600000 + 3 * kRows}));
    // All the accounts made above end in cda, so nothing is filtered out and the result is as long
    // as the number of rows allowed.
    EXPECT_EQ(found("cda", kRows).size(), kRows);
    EXPECT_EQ(found("", kRows).size(), kRows) << "the empty key reads no more";
}

// One account's searches and recommendations are limited in rate: a burst,
// then one each refill; another account's go on.
TEST_F(TableBounds, AnAccountsSearchesAreLimitedInRate) {
    RawClient me = as(kPlayerId);
    RawClient other = as(kSecondPlayerId);
    const auto search = [&](RawClient& client, uint16_t kind) {
        Korrin::CMoreFriendsParam p;
        p.kind = kind;
        p.key = "demo";
        return send(client, p);
    };
    // Alternates recommendations (even i) and key searches (odd i), to show that both draw on one
    // allowance and not on one each.
    for (std::size_t i = 0; i < Bounds::kSearchBurst; ++i)
        EXPECT_EQ(search(me, i % 2 ? Korrin::CMoreFriendsParam::BY_KEY : Korrin::CMoreFriendsParam::POTENTIAL_SECOND),
                  kOk)
            << lines.back();
    EXPECT_EQ(search(me, Korrin::CMoreFriendsParam::BY_KEY), static_cast<uint32_t>(kStatusServerText)) << lines.back();
    // The third kind is refused as well, so changing the kind gains no further search.
    EXPECT_EQ(search(me, Korrin::CMoreFriendsParam::POTENTIAL_FIRST), static_cast<uint32_t>(kStatusServerText));
    EXPECT_EQ(search(other, Korrin::CMoreFriendsParam::BY_KEY), kOk) << "another account";
    // One refill allows exactly one search: the first below succeeds and the second is refused.
    // The two refusals above must not have used up any of it.
    realTime += Bounds::kSearchRefillMs;
    EXPECT_EQ(search(me, Korrin::CMoreFriendsParam::BY_KEY), kOk) << "one more after a refill";
    EXPECT_EQ(search(me, Korrin::CMoreFriendsParam::BY_KEY), static_cast<uint32_t>(kStatusServerText));
}

// A search past its account's rate holds nobody back: once its key has
// searched, it is refused before it waits for anything, also while the
// world is held by another request.
TEST_F(TableBounds, ASearchPastItsRateIsRefusedBeforeItWaits) {
    RawClient me = as(kPlayerId);
    Korrin::CMoreFriendsParam p;
    p.kind = Korrin::CMoreFriendsParam::BY_KEY;
    p.key = "demo";
    // Spends the whole burst, and also lets this key search successfully first, which the early
    // refusal depends on.
    for (std::size_t i = 0; i < Bounds::kSearchBurst; ++i) EXPECT_EQ(send(me, p), kOk) << lines.back();
    // Built before the world is held, so the thread has nothing to do but hand the finished
    // request to the service.
    const std::string request = me.content(&p, p);
    std::atomic<bool> answered{false};
    std::string line;
    // Declared outside the lambda so that it can be joined after the world is released. Joining
    // inside would deadlock if the search did wait for the world.
    std::thread searching;
    service.withWorld([&](World&) {
        searching = std::thread([&] {
            service.answer(request, &line, std::string(), "127.0.0.1");
            answered = true;
        });
        // A search that waits makes the test fail after 60 seconds instead of hanging: the world
        // is then released and the thread can finish.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!answered && std::chrono::steady_clock::now() < end) std::this_thread::yield();
        EXPECT_TRUE(answered.load()) << "the search waited for the world";
        EXPECT_EQ(service.waitingForWorld(), 0u);
        return 0;
    });
    // The join has to come before line is read, as the thread writes that string without a lock.
    // It also keeps request and answered alive for as long as the thread uses them.
    searching.join();
    // The log line tells why the request was refused, so another quick failure can't pass for the
    // refusal by rate.
    EXPECT_NE(line.find("search refused before the lock: past its rate"), std::string::npos) << line;
}

}  // namespace
