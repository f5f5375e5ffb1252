// The development server's world: growth stages and levels, the clock
// (stages pass, animals eat and fill the trough, friends act on their own),
// persistence across a restart and across a kill, a fresh world on request,
// two players at once, chunked gzip replies through the game's own client,
// and the update files served from the byte the client asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/account_results.h"
#include "client/net/farm_action_replies.h"
#include "client/net/farm_protocol.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/friend_results.h"
#include "client/net/log_message_results.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/social_request_params.h"
#include "client/net/trade_replies.h"
#include "client/net/update_check_reply.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/update/version_file.h"
#include "protocol/commands.h"
#include "server/game_service.h"
#include "server/handlers/handler.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;
using ServerTest::ServerProcess;

TEST(ServerGrowth, StagesAndTheirFirstSecondsAgree) {
    const struct {
        uint32_t age, total, stage;
    } cases[] = {
        {0, 7200, 0},    {719, 7200, 0},  {720, 7200, 1},  {2339, 7200, 1}, {2340, 7200, 2},
        {7199, 7200, 4}, {7200, 7200, 5}, {9000, 7200, 5}, {0, 0, 5},       {5, 10, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(DevServer::stageOf(c.age, c.total), c.stage) << c.age << "/" << c.total;
    for (uint32_t total : {10u, 7200u, 86400u})
        for (uint32_t stage = 0; stage <= 5; ++stage) {
            const uint32_t start = DevServer::ageForStage(stage, total);
            EXPECT_EQ(DevServer::stageOf(start, total), stage) << stage << " of " << total;
            if (start > 0) EXPECT_EQ(DevServer::stageOf(start - 1, total), stage - 1) << stage << " of " << total;
        }
}

TEST(ServerGrowth, LevelsFollowExperience) {
    // A level lasts until its row's experience, as the game reads the table;
    // no experience is level 1.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1},    {199, 1},   {200, 2},    {300, 2},    {599, 2},
                                                   {600, 3},  {1999, 4},  {2000, 5},   {11999, 9},  {12000, 10},
                                                   {15999, 10}, {99999, 10}};
    for (const auto& c : cases) EXPECT_EQ(DevServer::levelFor(c.first), c.second) << c.first;
}

class ServerWorld : public ServerTest::WorldTest {};

TEST_F(ServerWorld, TheClockGrowsFeedsFillsAndLetsFriendsAct) {
    std::vector<DevServer::Animal> before;
    std::size_t logsBefore = 0;
    inTransaction([&] {
        // An ill young animal besides the ill one giving birth.
        DevServer::Animal young = *world.animal(kPlayerId, 2);
        young.ill = true;
        world.saveAnimal(kPlayerId, young);
        before = world.animals(kPlayerId);
        logsBefore = world.logs(kPlayerId, 100).size();
        world.advance(World::kGrowSeconds / 4);
    });
    std::vector<DevServer::Animal> after;
    DevServer::Pen pen;
    std::vector<DevServer::Held> trough;
    inTransaction([&] {
        after = world.animals(kPlayerId);
        pen = world.pen(kPlayerId);
        trough = world.products(kPlayerId);
    });
    ASSERT_EQ(after.size(), before.size());
    int grew = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i].land != DevServer::kLandHoldsAnimal) continue;
        // An ill animal grows as a well one does, as the game counts it.
        if (before[i].ill && before[i].stage() < kStageExpecting)
            EXPECT_GT(after[i].age, before[i].age) << "the ill animal " << after[i].id << " grows";
        EXPECT_GE(after[i].stage(), before[i].stage()) << after[i].id;
        grew += after[i].stage() > before[i].stage() ? 1 : 0;
    }
    EXPECT_GE(grew, 3) << "a quarter of the growth time passes a stage";
    EXPECT_LT(pen.grass, 80u) << "the animals ate from the pen";
    std::vector<DevServer::LogEntry> logs;
    inTransaction([&] { logs = world.logs(kPlayerId, 100); });
    ASSERT_GT(logs.size(), logsBefore) << "friends acted on the farm";
    uint32_t stolen = 0;
    for (std::size_t i = 0; i < logs.size() - logsBefore; ++i)
        stolen += logs[i].kind == static_cast<uint32_t>(DevServer::LogKind::Steal) ? logs[i].count : 0;
    uint32_t products = 0;
    for (const DevServer::Held& h : trough) products += h.count;
    EXPECT_GT(products + stolen, 6u) << "the grown animal filled the trough";
}

TEST_F(ServerWorld, AnEmptyPenLeavesTheAnimalsHungryAndStill) {
    inTransaction([&] {
        // No room for the grass a friend may bring.
        world.savePen(kPlayerId, DevServer::Pen{0, 0, 1});
        world.advance(DevServer::kWorldMealSeconds);
    });
    inTransaction([&] {
        const std::vector<DevServer::Animal> first = world.animals(kPlayerId);
        world.advance(DevServer::kWorldMealSeconds);
        for (const DevServer::Animal& a : world.animals(kPlayerId)) {
            if (a.land != DevServer::kLandHoldsAnimal) continue;
            EXPECT_TRUE(a.hungry) << a.id;
            for (const DevServer::Animal& b : first)
                if (b.id == a.id) EXPECT_EQ(a.age, b.age) << a.id;
        }
    });
}

// Over many turns of the clock, the friends who act on a played farm are
// players no one logs in as: never a demo account, its second game-data set
// or a registered account, even when they are friends of the farm's owner.
TEST_F(ServerWorld, OnlyPlayersNoOneLogsInAsActOnTheirOwn) {
    constexpr uint64_t kTwin = 10007;
    constexpr uint64_t kRegistered = 30000;
    std::set<uint64_t> played = {kPlayerId, kSecondPlayerId, kTwin, kRegistered};
    uint64_t lastLog = 0, lastMessage = 0, lastPresent = 0;
    inTransaction([&] {
        DevServer::Player registered;
        registered.id = kRegistered;
        registered.account = "registered";
        registered.nickname = "registered";
        registered.passwordHash = "hash";
        world.savePlayer(registered);
        world.makeFriends(kSecondPlayerId, kTwin);
        world.makeFriends(kSecondPlayerId, kRegistered);
        world.makeFriends(kPlayerId, kRegistered);
        for (uint64_t farm : played) {
            for (const DevServer::LogEntry& e : world.logs(farm, 1000)) lastLog = std::max(lastLog, e.id);
            for (const DevServer::Message& m : world.messages(farm, 1000)) lastMessage = std::max(lastMessage, m.id);
            for (const DevServer::Present& p : world.presents(farm)) lastPresent = std::max(lastPresent, p.id);
        }
        world.advance(World::kFriendActionSeconds * 40);
    });
    std::map<uint64_t, size_t> acted;  // farm: new entries
    inTransaction([&] {
        for (uint64_t farm : played) {
            for (const DevServer::LogEntry& e : world.logs(farm, 1000)) {
                if (e.id <= lastLog) continue;
                EXPECT_EQ(played.count(e.actor), 0u) << e.text << " on " << farm;
                ++acted[farm];
            }
            for (const DevServer::Message& m : world.messages(farm, 1000))
                if (m.id > lastMessage) EXPECT_EQ(played.count(m.sender), 0u) << m.text << " on " << farm;
            for (const DevServer::Present& p : world.presents(farm))
                if (p.id > lastPresent) EXPECT_EQ(played.count(p.sender), 0u) << p.text << " on " << farm;
        }
    });
    EXPECT_GT(acted[kPlayerId], 10u) << "the friends acted all the same";
    EXPECT_GT(acted[kSecondPlayerId], 10u);
}

// Who asked the demo player to be friends and was not asked back, or was
// asked by it and did not ask back, acts on its farm no more than a
// stranger: the friends of both sides act.
TEST_F(ServerWorld, AnAskAloneNeverActsOnTheFarm) {
    std::set<uint64_t> oneSided;
    uint64_t lastLog = 0;
    inTransaction([&] {
        EXPECT_FALSE(world.askFriend(kPlayerId, kOtherPlayerFirst + 5));
        oneSided = {kOtherPlayerFirst + 5};
        for (uint64_t id : world.askersOf(kPlayerId)) oneSided.insert(id);
        for (const DevServer::LogEntry& e : world.logs(kPlayerId, 1000)) lastLog = std::max(lastLog, e.id);
        world.advance(World::kFriendActionSeconds * 40);
    });
    ASSERT_EQ(oneSided.size(), 3u) << "the demo world's two asks and the demo player's own";
    size_t acted = 0;
    inTransaction([&] {
        for (const DevServer::LogEntry& e : world.logs(kPlayerId, 1000)) {
            if (e.id <= lastLog) continue;
            EXPECT_EQ(oneSided.count(e.actor), 0u) << e.text;
            ++acted;
        }
        for (const DevServer::Message& m : world.messages(kPlayerId, 1000))
            EXPECT_EQ(oneSided.count(m.sender), 0u) << m.text;
        for (const DevServer::Present& p : world.presents(kPlayerId)) EXPECT_EQ(oneSided.count(p.sender), 0u) << p.text;
    });
    EXPECT_GT(acted, 10u) << "the friends acted all the same";
}

// The service in this process: a request's content in, a reply out. Its
// clock stands still, so friends never act in the middle of a test.
class ServerService : public ServerTest::ServiceTest {};

// Encouragement texts come once with each new level.
TEST_F(ServerService, EncouragementComesWithANewLevel) {
    RawClient client(1);
    // A session the world keeps for the demo player.
    const std::string session = service.withWorld([](World& world) {
        world.db().begin();
        const std::string key = "0123456789abcdef0123456789abcdef";
        world.openSession(kPlayerId, key);
        world.db().commit();
        return key;
    });
    client.setSession(session);
    const auto texts = [&] {
        Korrin::GGetUserNotifyInfoParam notify;
        Korrin::IFarmResult* decoded = nullptr;
        const RawReply reply = answer(client, notify);
        EXPECT_EQ(reply.errorCode, Korrin::kReplySuccess);
        EXPECT_TRUE(RawClient::decodes(kCmdGetUserNotify, reply, &decoded));
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        return dynamic_cast<Korrin::GGetUserNotifyResult&>(*decoded).notices.size();
    };
    EXPECT_EQ(texts(), 0u) << "no new level yet";
    service.withWorld([](World& world) {
        world.db().begin();
        DevServer::Player me = *world.player(kPlayerId);
        world.gainExperience(me, 400);
        world.savePlayer(me);
        world.db().commit();
        return 0;
    });
    EXPECT_EQ(texts(), 2u) << "level 4 reached";
    EXPECT_EQ(texts(), 0u) << "once per level";
}

// The game's rules, request by request, against the service in this process.
// Whatever the world stamps (a session's use, farm log entries, messages,
// the day's count of actions) is the request's time, the one the service
// is given, not the system's.
TEST_F(ServerService, StampsComeFromTheRequestsTime) {
    realTime = DevServer::realMs() - 10LL * 24 * 3600 * 1000;
    RawClient me = as(kPlayerId);
    Korrin::GFeedParam feed;
    feed.ownerId = kSecondPlayerId;
    feed.first = kGrassGoods;
    feed.second = 1;
    feed.third = World::kPenId;
    ASSERT_EQ(answer(me, feed).errorCode, Korrin::kReplySuccess) << lines.back();
    Korrin::GSendMsgParam message;
    message.secondText = "hello";
    message.firstId = kSecondPlayerId;
    ASSERT_EQ(answer(me, message).errorCode, Korrin::kReplySuccess) << lines.back();
    service.withWorld([&](World& world) {
        EXPECT_EQ(world.logs(kSecondPlayerId, 1).at(0).time, realTime);
        EXPECT_EQ(world.messages(kSecondPlayerId, 1).at(0).time, realTime);
        EXPECT_EQ(world.actionsToday(kPlayerId, DevServer::LogKind::Feed), 1u);
        EXPECT_TRUE(world.playerBySession(me.session(), realTime + World::kSessionLifeMs));
        EXPECT_FALSE(world.playerBySession(me.session(), realTime + World::kSessionLifeMs + 1));
        return 0;
    });
}

// A present, a new friend and the friends' own doings write no notice: the
// notices reply shows the system's alone, so a player's would only pile up.
TEST_F(ServerService, NoPlayersNoticeIsWritten) {
    const auto notices = [this] {
        return service.withWorld([](World& world) {
            DevServer::Statement& s = world.db().prepare("SELECT COUNT(*) FROM notices");
            const int64_t count = s.step() ? s.integer(0) : -1;
            s.reset();
            return count;
        });
    };
    const int64_t before = notices();
    RawClient me = as(kPlayerId);
    Korrin::GPresentParam present;
    present.first = kGrassGoods;
    present.userId = kSecondPlayerId;
    present.second = 1;
    ASSERT_EQ(answer(me, present).errorCode, Korrin::kReplySuccess) << lines.back();
    Korrin::GMakeFriendParam befriend;
    befriend.id = kOtherPlayerFirst + 9;
    ASSERT_EQ(answer(me, befriend).errorCode, Korrin::kReplySuccess) << lines.back();
    change([](World& world) { world.advance(World::kFriendActionSeconds * 5); });
    EXPECT_EQ(notices(), before);
}

class ServerRules : public ServerService {
protected:
    // The reply decoded by the command's reply class (null when it did not decode).
    template <typename Result>
    std::unique_ptr<Result> decoded(uint32_t command, const RawReply& reply) {
        Korrin::IFarmResult* result = nullptr;
        const bool ok = RawClient::decodes(command, reply, &result);
        std::unique_ptr<Korrin::IFarmResult> kept(result);
        if (!ok) return nullptr;
        return std::unique_ptr<Result>(dynamic_cast<Result*>(kept.release()));
    }
    DevServer::Animal animalOf(uint64_t owner, uint32_t id) {
        return service.withWorld([&](World& world) { return *world.animal(owner, id); });
    }
};

// Fifty drugs a day, counted for each player over every farm; the next one
// is refused with the limit's ErrorCode and leaves the animal well.
TEST_F(ServerRules, DrugsStopAtTheDailyLimit) {
    change([](World& world) {
        for (int i = 0; i < 49; ++i)
            world.addLog(i % 2 ? 10003 : 10004, kPlayerId, DevServer::LogKind::Drug, 0, 1, "earlier today");
    });
    RawClient me = as(kPlayerId);
    const auto drug = [&](RawClient& client, uint64_t owner, uint32_t animal) {
        Korrin::GDoEvilParam param;
        param.ownerId = owner;
        param.animalId = animal;
        const RawReply reply = answer(client, param);
        EXPECT_TRUE(RawClient::decodes(kCmdDoEvil, reply) || reply.errorCode != Korrin::kReplySuccess);
        return reply.errorCode;
    };
    EXPECT_EQ(drug(me, kSecondPlayerId, 1), Korrin::kReplySuccess) << "the fiftieth";
    EXPECT_TRUE(animalOf(kSecondPlayerId, 1).ill);
    EXPECT_EQ(drug(me, kSecondPlayerId, 2), 10059u) << "the fifty-first";
    EXPECT_FALSE(animalOf(kSecondPlayerId, 2).ill);
    EXPECT_EQ(drug(me, 10004, 1), 10059u) << "on another farm as well";
    RawClient other = as(kSecondPlayerId);
    EXPECT_EQ(drug(other, kPlayerId, 1), Korrin::kReplySuccess) << "another player has drugs of their own";
}

// The listed grown animals pair off by kind and each pair breeds one young
// animal, as far as the pen has free lands; the reply lists every young one.
TEST_F(ServerRules, EveryPairBreedsAYoungAnimalWhileThePenHasRoom) {
    const auto grow = [&](const std::vector<std::pair<uint32_t, uint32_t>>& lands) {
        change([&](World& world) {
            for (const auto& land : lands) {
                DevServer::Animal a;
                a.id = land.first;
                a.land = DevServer::kLandHoldsAnimal;
                a.type = land.second;
                a.total = a.age = World::kGrowSeconds;
                world.saveAnimal(kPlayerId, a);
            }
        });
    };
    const auto standing = [&](uint32_t type) {
        uint32_t count = 0;
        for (const DevServer::Animal& a : service.withWorld([](World& world) { return world.animals(kPlayerId); }))
            count += a.land == DevServer::kLandHoldsAnimal && a.type == type ? 1 : 0;
        return count;
    };
    RawClient me = as(kPlayerId);
    const auto breed = [&](std::list<unsigned int> ids) {
        Korrin::GProcreateParam param;
        param.ownerId = kPlayerId;
        param.ids = ids;
        const RawReply reply = answer(me, param);
        EXPECT_EQ(reply.errorCode, Korrin::kReplySuccess);
        const auto result = decoded<Korrin::GProcreateResult>(kCmdProcreate, reply);
        return result ? static_cast<int>(result->entries) : -1;
    };
    // Six lands hold animals and two are empty: room for two more.
    grow({{1, kAnimalGoods}, {2, kAnimalGoods}, {3, kAnimalGoods}, {4, kAnimalGoods}, {5, 40002}, {6, 40003}});
    EXPECT_EQ(breed({1, 5, 1}), 0) << "a cow and a sheep make no pair; the cow listed twice counts once";
    EXPECT_EQ(breed({1, 2, 5}), 1) << "a pair of cows; the sheep has no mate";
    EXPECT_EQ(standing(kAnimalGoods), 5u);
    EXPECT_EQ(standing(40002), 1u);
    // Two more grown cows: three pairs, and one free land left.
    grow({{5, kAnimalGoods}, {6, kAnimalGoods}});
    EXPECT_EQ(breed({1, 2, 3, 4, 5, 6}), 1) << "three pairs, one free land";
    EXPECT_EQ(standing(kAnimalGoods), 8u);
    EXPECT_EQ(breed({1, 2}), 0) << "the pen is full";
}

// Every herbage the add-herbage panel offers goes into the trough, and the
// hungry animals eat their rations from it at once, as the game feeds them
// when grass arrives; a prop used on animals does not, and the bag keeps it.
TEST_F(ServerRules, EveryTroughHerbageFeedsThePen) {
    RawClient me = as(kPlayerId);
    const struct {
        uint32_t goods, count, code;
    } cases[] = {
        {kGrassGoods, 5, Korrin::kReplySuccess},
        {kHerbageGoods, 2, Korrin::kReplySuccess},
        {kPropsGoods, 1, 10014},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        const auto held = [&] {
            return service.withWorld([&](World& world) { return world.heldCount(kPlayerId, DevServer::Place::Bag, c.goods); });
        };
        const uint32_t before = held();
        const uint32_t grass = service.withWorld([](World& world) { return world.pen(kPlayerId).grass; });
        const auto hungry = [&] {
            return service.withWorld([](World& world) {
                uint32_t count = 0;
                for (const DevServer::Animal& a : world.animals(kPlayerId)) count += a.hungry ? 1 : 0;
                return count;
            });
        };
        const uint32_t hungryBefore = hungry();
        if (c.goods == kGrassGoods) ASSERT_GT(hungryBefore, 0u) << "the demo farm's hungry animal";
        Korrin::GFeedParam param;
        param.ownerId = kPlayerId;
        param.first = c.goods;
        param.second = c.count;
        param.third = World::kPenId;
        const RawReply reply = answer(me, param);
        EXPECT_EQ(reply.errorCode, c.code);
        const bool fed = c.code == Korrin::kReplySuccess;
        if (fed) EXPECT_TRUE(RawClient::decodes(kCmdFeed, reply));
        EXPECT_EQ(held(), fed ? before - c.count : before);
        const uint32_t eaten = fed ? hungryBefore * DevServer::kFoodRation : 0;
        EXPECT_EQ(service.withWorld([](World& world) { return world.pen(kPlayerId).grass; }),
                  fed ? grass + c.count - eaten : grass);
        EXPECT_EQ(hungry(), fed ? 0u : hungryBefore);
    }
}

// Recommended and random players are strangers: never the player, a
// game-data set of the player's own account (the demo account has two), or
// a friend; whichever of the two sets asks.
TEST_F(ServerRules, RecommendationsListOnlyStrangers) {
    constexpr uint64_t kTwinId = 10007;
    for (uint64_t asker : {kPlayerId, kTwinId}) {
        SCOPED_TRACE(asker);
        RawClient client = as(asker);
        std::set<uint64_t> excluded = {kPlayerId, kTwinId};
        for (uint64_t f : service.withWorld([&](World& world) { return world.friendsOf(asker); })) excluded.insert(f);
        std::vector<uint64_t> listed;
        for (auto kind : {Korrin::CMoreFriendsParam::POTENTIAL_FIRST, Korrin::CMoreFriendsParam::POTENTIAL_SECOND}) {
            Korrin::CMoreFriendsParam param;
            param.kind = kind;
            const auto result = decoded<Korrin::CMoreFriendsResult>(kCmdMoreFriends, answer(client, param));
            ASSERT_NE(result, nullptr);
            EXPECT_FALSE(result->friends.empty());
            for (const auto& f : result->friends) listed.push_back(f->userID);
        }
        for (int turn = 0; turn < 3; ++turn) {
            Korrin::GGetRandomFriendsParam param;
            param.value = 10;
            const auto result = decoded<Korrin::GGetRandomFriendsResult>(kCmdGetRandomFriends, answer(client, param));
            ASSERT_NE(result, nullptr);
            for (const auto& p : result->players) listed.push_back(p.userID);
        }
        for (uint64_t id : listed) EXPECT_EQ(excluded.count(id), 0u) << id;
    }
}

// A paid purchase costs the account's currency what the game's panel
// totals from the listed money price: price times count times the game's
// volume discount.
TEST_F(ServerRules, PaidPurchasesCostTheListedMoneyPrice) {
    RawClient me = as(kPlayerId);
    std::map<uint32_t, SHOPINFOR> listed;
    for (uint32_t list : {kGoodsAnimal, kGoodsHerbage}) {
        Korrin::GProductDetailsParam param;
        param.value = list;
        const auto result = decoded<Korrin::GProductDetailsResult>(kCmdProductDetails, answer(me, param));
        ASSERT_NE(result, nullptr);
        for (const auto& r : result->records) {
            SHOPINFOR& shop = listed[r->goodsID];
            shop.mShopListType = static_cast<int>(list);
            shop.mGoodsID = static_cast<int>(r->goodsID);
            shop.mRmb = r->rmb;
        }
    }
    const struct {
        uint32_t goods, count;
    } cases[] = {{40003, 1}, {kPropsGoods, 10}, {kPropsGoods, 3}, {kGrassGoods, 10}, {kHerbageGoods, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.goods) + " x" + std::to_string(c.count));
        ASSERT_EQ(listed.count(c.goods), 1u);
        const SHOPINFOR& shop = listed[c.goods];
        const float total = static_cast<float>(c.count) * shop.mRmb * purchaseDiscountRate(shop, static_cast<int>(c.count));
        const auto coins = [&] { return service.withWorld([](World& world) { return world.player(kPlayerId)->coins; }); };
        const uint32_t before = coins();
        Korrin::GBuyByRMBParam param;
        param.goodsId = c.goods;
        param.count = c.count;
        char* cipher = Korrin::EncryptPwd("123456", me.session().c_str());
        std::snprintf(param.password, sizeof param.password, "%s", cipher);
        std::free(cipher);
        EXPECT_EQ(answer(me, param).errorCode, Korrin::kReplySuccess);
        EXPECT_EQ(before - coins(), static_cast<uint32_t>(std::lround(total)));
    }
}

// The 同城 recommendations are strangers of the player's town, batch after
// batch, each one new until all were shown; then they start over.
TEST_F(ServerRules, TownRecommendationsGoThroughTheTownBatchByBatch) {
    RawClient me = as(kPlayerId);
    const std::string town = service.withWorld([](World& world) { return world.player(kPlayerId)->city; });
    size_t strangers = 0;
    service.withWorld([&](World& world) {
        for (const DevServer::Player& p : world.players())
            strangers += p.city == town && p.id != kPlayerId && p.id != 10007 && !world.areFriends(kPlayerId, p.id);
        return 0;
    });
    ASSERT_GT(strangers, 5u) << "more than one batch";
    const auto batch = [&] {
        Korrin::CMoreFriendsParam param;
        param.kind = Korrin::CMoreFriendsParam::POTENTIAL_FIRST;
        const auto result = decoded<Korrin::CMoreFriendsResult>(kCmdMoreFriends, answer(me, param));
        std::vector<uint64_t> ids;
        if (result)
            for (const auto& f : result->friends) ids.push_back(f->userID);
        return ids;
    };
    std::set<uint64_t> seen;
    std::vector<uint64_t> first;
    for (size_t asked = 0; seen.size() < strangers; ++asked) {
        ASSERT_LT(asked, strangers) << "every batch brings someone new";
        const std::vector<uint64_t> ids = batch();
        ASSERT_FALSE(ids.empty());
        ASSERT_LE(ids.size(), 5u);
        if (first.empty()) first = ids;
        for (uint64_t id : ids) {
            EXPECT_TRUE(seen.insert(id).second) << id << " again before the town was through";
            EXPECT_EQ(service.withWorld([&](World& world) { return world.player(id)->city; }), town) << id;
        }
    }
    EXPECT_EQ(batch(), first) << "then the first batch again";
}

// A farm left idle renews its session with a 1008 of the refresh flag, a
// login as any other: with the player's password it goes on with the
// session; without it, or with another, it is refused with the
// wrong-password code and carries no session, also while the account's
// session is live.
TEST_F(ServerRules, ASessionRefreshNeedsThePassword) {
    RawClient me = as(kPlayerId);
    Korrin::GFetchPackageParam bag;
    ASSERT_EQ(answer(me, bag).errorCode, Korrin::kReplySuccess) << "the session is in use";
    const auto refresh = [&](const char* account, const char* password, uint8_t flag = 1) {
        Korrin::GUserLoginParam param;
        std::snprintf(param.account, sizeof param.account, "%s", account);
        std::snprintf(param.loginName, sizeof param.loginName, "%s", account);
        param.loginFlag = flag;
        if (password) param.password = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        RawClient anyone(1);
        return answer(anyone, param);
    };
    const struct {
        const char* what;
        const char* account;
        const char* password;
    } refused[] = {
        {"no password, as the game sent it", kAccount, nullptr},
        {"an empty one", kAccount, ""},
        {"another one", kAccount, "demo124"},
        {"another account's", kSecondAccount, "nothing"},
        {"no such account", "nobody", kPassword},
    };
    for (const auto& r : refused) {
        const RawReply reply = refresh(r.account, r.password);
        EXPECT_EQ(reply.errorCode, 10065u) << r.what << ": " << lines.back();
        EXPECT_EQ(reply.sessionKey, "") << r.what;
    }

    const RawReply renewed = refresh(kAccount, kPassword);
    ASSERT_EQ(renewed.errorCode, Korrin::kReplySuccess) << lines.back();
    // The world keeps no key it could hand out again: a renewal is a new
    // key, and the one in use goes on too until it is left unused.
    EXPECT_EQ(renewed.sessionKey.size(), 32u);
    EXPECT_NE(renewed.sessionKey, me.session());
    RawClient renewedClient(1);
    renewedClient.setSession(renewed.sessionKey);
    EXPECT_EQ(answer(renewedClient, bag).errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_EQ(answer(me, bag).errorCode, Korrin::kReplySuccess) << lines.back();
    const auto login = decoded<Korrin::GUserLoginResult>(kCmdUserLogin, renewed);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->userID, kPlayerId);
    EXPECT_EQ(login->firstTimeInGame, 0) << "a player in the game already";

    EXPECT_EQ(refresh(kAccount, nullptr, 0).errorCode, 10065u) << "a login without the flag needs its password too";
    change([](World& world) { world.noteSessionUse(kPlayerId, DevServer::realMs() - World::kSessionLifeMs - 60000); });
    EXPECT_EQ(refresh(kAccount, kPassword).errorCode, Korrin::kReplySuccess) << "a session unused for longer: "
                                                                             << lines.back();
}

// A write that fails leaves the world as it was before the request: the
// request is answered with an error (a head and nothing else) and one log
// line says why.
TEST_F(ServerRules, AFailedWriteRollsTheRequestBack) {
    constexpr uint64_t kStranger = kOtherPlayerFirst + 9;
    const auto rows = [&](const char* table) {
        return service.withWorld([table](World& world) {
            DevServer::Statement& s = world.db().prepare((std::string("SELECT COUNT(*) FROM ") + table).c_str());
            const int64_t n = s.step() ? s.integer(0) : -1;
            s.reset();
            return static_cast<size_t>(n);
        });
    };
    std::string many;
    for (int i = 0; i < 4000; ++i) many += "farmer" + std::to_string(i) + "@example.com,";
    const struct {
        const char* name;
        std::function<void(World&)> breakWorld;
        std::function<RawReply(RawClient&)> send;
        std::function<size_t()> state;
    } cases[] = {
        {"the second ask of several is refused",
         [](World& world) {
             const std::string trigger = "CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON main.friends WHEN "
                                         "NEW.friend = " + std::to_string(kStranger + 1) +
                                         " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END";
             ASSERT_TRUE(world.db().exec(trigger.c_str()));
         },
         [&](RawClient& me) {
             std::vector<uint64_t> ids = {kStranger, kStranger + 1};
             Korrin::CAddMultiFriends param;
             param.ids = &ids;
             return answer(me, param);
         },
         [&] { return rows("friends"); }},
        {"the world file is full",
         [](World& world) {
             DevServer::Statement& s = world.db().prepare("PRAGMA page_count");
             const int64_t pages = s.step() ? s.integer(0) : 0;
             s.reset();
             ASSERT_GT(pages, 0);
             ASSERT_TRUE(world.db().exec(("PRAGMA max_page_count = " + std::to_string(pages + 2)).c_str()));
         },
         [&](RawClient& me) {
             Korrin::GUpLoadParam param;
             param.text = many;
             return answer(me, param);
         },
         [&] { return rows("contacts"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient me = as(kPlayerId);
        const size_t before = c.state();
        service.withWorld([&](World& world) {
            c.breakWorld(world);
            return 0;
        });
        const size_t linesBefore = lines.size();
        const RawReply reply = c.send(me);
        EXPECT_EQ(reply.errorCode, 10004u);
        EXPECT_EQ(reply.body.size(), Korrin::kReplyHeadSize);
        EXPECT_EQ(c.state(), before) << "nothing of the request stays";
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_NE(lines.back().find("refused 10004 (world not saved: "), std::string::npos) << lines.back();
    }
}

// The program with a world of the test's.
class ServerProgram : public ::testing::Test {
protected:
    // A copy of the made world: making one is most of a server's start.
    void SetUp() override { ServerTest::copyOfMadeWorld(dir); }
    std::string worldFile() const { return dir.file("world.sqlite"); }
    // The demo player's money as the world has it, through a fresh login.
    static int moneyOf(uint16_t port) {
        RawClient client(port);
        if (!client.login(kAccount, kPassword)) return -1;
        Korrin::GGetUserInfoParam info;
        info.userId = kPlayerId;
        const RawReply reply = client.send(info);
        Korrin::IFarmResult* decoded = nullptr;
        if (!RawClient::decodes(kCmdGetUserInfo, reply, &decoded)) return -2;
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        return static_cast<int>(dynamic_cast<Korrin::GGetUserInfoResult&>(*decoded).values[3]);
    }
    static bool buyCow(RawClient& client) {
        Korrin::GPurchaseParam buy;
        buy.first = kGoodsAnimal;
        buy.second = kAnimalGoods;
        buy.third = 1;
        return client.send(buy).errorCode == Korrin::kReplySuccess;
    }

    TestSupport::TempDir dir;
};

TEST_F(ServerProgram, AcknowledgedChangesOutliveAStopAndAKill) {
    const struct {
        const char* how;
        bool kill;
    } endings[] = {{"stopped", false}, {"killed", true}};
    int expected = 5000;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        {
            ServerProcess server(dir, worldFile(), {"--speed", "0.001"});
            ASSERT_NE(server.port(), 0) << server.log();
            RawClient client(server.port());
            ASSERT_TRUE(client.login(kAccount, kPassword));
            ASSERT_TRUE(buyCow(client));
            expected -= 300;
            if (ending.kill)
                EXPECT_EQ(server.kill(), 128 + SIGKILL);
            else
                EXPECT_EQ(server.stop(), 0) << server.log();
        }
        ServerProcess again(dir, worldFile(), {"--speed", "0.001"});
        ASSERT_NE(again.port(), 0) << again.log();
        EXPECT_EQ(moneyOf(again.port()), expected);
        again.stop();
    }
    ServerProcess fresh(dir, worldFile(), {"--reset"});
    ASSERT_NE(fresh.port(), 0) << fresh.log();
    EXPECT_EQ(moneyOf(fresh.port()), 5000) << "--reset starts the world afresh";
}

// A speed the world cannot run at is refused with a line that says so.
TEST_F(ServerProgram, AnImpossibleSpeedIsRefused) {
    for (const char* speed : {"nan", "inf", "-inf", "0", "-1", "1e9", "1e400", "0.0001", "fast", ""}) {
        SCOPED_TRACE(speed);
        ServerProcess server(dir, worldFile(), {"--speed", speed});
        EXPECT_EQ(server.port(), 0);
        EXPECT_EQ(server.stop(), 2);
        EXPECT_NE(server.log().find("zorvo_dev_server: --speed " + std::string(speed) +
                                    ": the speed must be a number of world seconds per real second from 0.001 to 1000"),
                  std::string::npos)
            << server.log();
    }
}

TEST_F(ServerProgram, AStagePassesWhileThePlayerWaits) {
    // Fast enough that a stage passes within a minute's growth, and the
    // world a real second before its next minute, at which animals grow.
    constexpr double kSpeed = 500;
    {
        World world;
        std::string error;
        ASSERT_TRUE(world.open(worldFile(), false, &error)) << error;
        const int64_t beforeMinute = DevServer::minuteSecondsAt(kSpeed) - static_cast<int64_t>(kSpeed);
        world.db().prepare("UPDATE meta SET value = ? WHERE key = 'clock'").bind(1, beforeMinute).run();
        ASSERT_EQ(world.clock(), beforeMinute);
    }
    ServerProcess server(dir, worldFile(), {"--speed", "500"});
    ASSERT_NE(server.port(), 0) << server.log();
    RawClient client(server.port());
    ASSERT_TRUE(client.login(kAccount, kPassword));
    const auto stages = [&client] {
        Korrin::GPetsInfoParam pets;
        pets.id = kPlayerId;
        Korrin::IFarmResult* decoded = nullptr;
        std::map<uint32_t, uint32_t> byId;
        if (!RawClient::decodes(kCmdPetsInfo, client.send(pets), &decoded)) return byId;
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        for (const auto& group : dynamic_cast<Korrin::GFarmPetsInfoResult&>(*decoded).groups)
            byId[group->pet->animalID] = group->pet->nGrowType;
        return byId;
    };
    const std::map<uint32_t, uint32_t> first = stages();
    ASSERT_EQ(first.count(2), 1u);
    // Animals grow at each real minute: on a busy machine the first reply
    // may come after the first of them, and the next is a minute later.
    constexpr int kNextMinuteMs = 60 * 1000;
    EXPECT_TRUE(TestSupport::XClient::waitFor([&] { return stages()[2] > first.at(2); },
                                              kNextMinuteMs + TestSupport::XClient::kWaitMs))
        << "animal 2 stays at stage " << first.at(2);
}

TEST_F(ServerProgram, TwoPlayersAtOnceSeeEachOthersActions) {
    ServerProcess server(dir, worldFile(), {"--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    RawClient demo(server.port()), second(server.port());
    ASSERT_TRUE(demo.login(kAccount, kPassword));
    ASSERT_TRUE(second.login(kSecondAccount, kSecondPassword));
    EXPECT_NE(demo.session(), second.session());

    // Both play at the same time; every request is answered.
    std::atomic<int> answered{0};
    const auto play = [&answered](RawClient* client, uint64_t farm) {
        for (int i = 0; i < 25; ++i) {
            Korrin::GPetsInfoParam pets;
            pets.id = farm;
            answered += client->send(pets).errorCode == Korrin::kReplySuccess ? 1 : 0;
        }
    };
    std::thread one(play, &demo, kSecondPlayerId), two(play, &second, kPlayerId);
    one.join();
    two.join();
    EXPECT_EQ(answered.load(), 50);

    // The demo player steals on the second player's farm and leaves a message.
    Korrin::GStealProductParam steal;
    steal.friendId = kSecondPlayerId;
    steal.productId = World::kTroughId;
    ASSERT_EQ(demo.send(steal).errorCode, Korrin::kReplySuccess);
    Korrin::GSendMsgParam message;
    message.secondText = "hello from demo";
    message.firstId = kSecondPlayerId;
    ASSERT_EQ(demo.send(message).errorCode, Korrin::kReplySuccess);

    // The second player's farm log shows the theft (the game's kind 8), the
    // leave messages the message.
    Korrin::GLogsParam logs;
    logs.ownerId = kSecondPlayerId;
    logs.count = 48;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(RawClient::decodes(kCmdGetLogInfo, second.send(logs), &decoded));
    std::unique_ptr<Korrin::IFarmResult> kept(decoded);
    std::set<std::pair<uint64_t, uint32_t>> entries;
    for (const auto& log : dynamic_cast<Korrin::GGetLogInfoResult&>(*decoded).logs)
        entries.insert({log->authorID, log->type});
    EXPECT_EQ(entries.count({kPlayerId, 8u}), 1u);

    Korrin::GGetMsgParam read;
    read.a1 = kSecondPlayerId;
    ASSERT_TRUE(RawClient::decodes(kCmdGetMsg, second.send(read), &decoded));
    kept.reset(decoded);
    const auto& messages = dynamic_cast<Korrin::GGetMsgResult&>(*decoded).messages;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front()->text, "hello from demo");
    EXPECT_EQ(messages.front()->secondID, kPlayerId);
}

// The game's own client reads the chunked, gzip-encoded replies: login and
// the farm.
TEST_F(ServerProgram, ChunkedGzipRepliesReachTheGame) {
    ServerProcess server(dir, worldFile(), {"--chunked-gzip", "--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    std::atomic<uint64_t> tick{1000000};
    protocol->setTickSource([&tick] { return tick += 1000; });
    ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/"));
    ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
    char password[] = "demo123";
    {
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(protocol->PcUserLogin(password, kAccount, "", true));
        ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    }
    EXPECT_EQ(CPersonalInforPool::getInstance()->getMyPersonalInfor()->userID, kPlayerId);
    int friends = 0;
    for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList()) friends += f->realEntry;
    EXPECT_EQ(friends, 5);
    Korrin::GFarmProtocol::destroyInstance();
    for (NET_RET_INFO& r : G_WinUserInput::getInstance()->mNetRetInfos) delete static_cast<std::string*>(r.payload);
    G_WinUserInput::getInstance()->mNetRetInfos.clear();
    delete NetToGameInterface::existingInstance();
    Korrin::setNetTimeouts(30000, 30000);
}

// A friend's game reaches a hosted world at the host's address: the update
// it is offered is listed, and served, at that address too.
TEST_F(ServerProgram, AHostedWorldOffersItsUpdateAtTheAddressItIsReachedOn) {
    ServerProcess server(dir, worldFile(), {"--offer-update", "--listen", "127.0.0.2", "--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    RawClient client(server.port(), "127.0.0.2");
    Korrin::GMatchFilesParam check;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(RawClient::decodes(kCmdMatchFiles, client.send(check), &decoded));
    std::unique_ptr<Korrin::IFarmResult> kept(decoded);
    const VersionReport& report = dynamic_cast<Korrin::GMatchFilesResult&>(*decoded).report;
    ASSERT_FALSE(report.files.empty());
    for (const FileToCheck* f : report.files) {
        SCOPED_TRACE(f->path);
        const std::string url = f->url, prefix = "http://127.0.0.2:";
        ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
        httplib::Client files("127.0.0.2", std::atoi(url.c_str() + prefix.size()));
        auto res = files.Get(url.substr(url.find('/', prefix.size())).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(static_cast<int>(res->body.size()), f->size);
    }
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(ServerProgram, AnOfferedUpdateListsFilesServedFromTheAskedByte) {
    ServerProcess server(dir, worldFile(), {"--offer-update", "--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    RawClient client(server.port());
    Korrin::GMatchFilesParam check;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(RawClient::decodes(kCmdMatchFiles, client.send(check), &decoded));
    std::unique_ptr<Korrin::IFarmResult> kept(decoded);
    const VersionReport& report = dynamic_cast<Korrin::GMatchFilesResult&>(*decoded).report;
    EXPECT_GT(report.programVersion, Korrin::kClientVersionNumber);
    ASSERT_EQ(report.files.size(), 2u);
    std::map<std::string, const FileToCheck*> byPath;
    for (const FileToCheck* f : report.files) byPath[f->path] = f;
    ASSERT_EQ(byPath.count("ZorvoHelper.exe"), 1u);
    ASSERT_EQ(byPath.count("notice.dat"), 1u);
    EXPECT_EQ(byPath["ZorvoHelper.exe"]->type, FileToCheck::kProgramFile);
    const FileToCheck& resource = *byPath["notice.dat"];

    std::ifstream in(worldFile() + ".update/notice.dat", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(static_cast<int>(whole.size()), resource.size);
    // The listed address, then the game's own range line and the usual one.
    const std::string url = resource.url;
    const std::size_t hostEnd = url.find('/', std::string("http://").size());
    const std::string host = url.substr(7, hostEnd - 7);
    httplib::Client files(host.substr(0, host.find(':')), std::atoi(host.c_str() + host.find(':') + 1));
    const struct {
        const char* range;
        std::size_t from;
        int status;
    } cases[] = {{nullptr, 0, 200}, {"byte=1000-", 1000, 206}, {"bytes=5-", 5, 206}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "whole");
        httplib::Headers headers;
        if (c.range) headers.emplace("Range", c.range);
        auto res = files.Get(url.substr(hostEnd).c_str(), headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, whole.substr(c.from));
    }
    auto missing = files.Get("/update/../world.sqlite");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404) << "nothing outside the update folder";
}

}  // namespace

namespace {

// What one player keeps of others is bounded, however much one request
// sends: contacts, invitations, and asks nobody answered (one request
// naming every player of the world included). An ask back still makes
// friends at the bound.
TEST_F(ServerService, WhatAPlayerKeepsOfOthersIsBounded) {
    const auto count = [&](const std::string& sql) {
        return service.withWorld([&](World& world) {
            DevServer::Statement& s = world.db().prepare(sql.c_str());
            s.bind(1, static_cast<int64_t>(kPlayerId));
            const int64_t n = s.step() ? s.integer(0) : -1;
            s.reset();
            return static_cast<size_t>(n);
        });
    };
    RawClient me = as(kPlayerId);
    const std::string tooLong(World::kContactTextMost + 1, 'x');
    for (int upload = 0; upload < 2; ++upload) {
        std::string text = tooLong + ",";
        for (size_t i = 0; i < World::kMostContacts * 3 / 4; ++i)
            text += "c" + std::to_string(upload) + "_" + std::to_string(i) + "@example.com,";
        Korrin::GUpLoadParam param;
        param.text = text;
        EXPECT_EQ(answer(me, param).errorCode, Korrin::kReplySuccess) << lines.back();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM contacts WHERE owner = ?"), World::kMostContacts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contacts WHERE owner = ? AND length(address) > 255"), 0u);

    std::string invitations;
    for (size_t i = 0; i < World::kMostInvitations + 50; ++i) invitations += "i" + std::to_string(i) + "@example.com,";
    Korrin::GInviteFriendsParam invite;
    invite.text = invitations;
    EXPECT_EQ(answer(me, invite).errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_EQ(count("SELECT COUNT(*) FROM invitations WHERE owner = ?"), World::kMostInvitations);

    // More players than the bound, each asked at once.
    std::vector<uint64_t> ids = service.withWorld([](World& world) {
        std::vector<uint64_t> made;
        world.db().begin();
        for (size_t i = 0; i < World::kMostPendingAsks + 20; ++i)
            if (auto p = world.createAccount("asked" + std::to_string(i), DevServer::cipherOf("secret1", Korrin::kLoginKeyText)))
                made.push_back(p->id);
        world.db().commit();
        return made;
    });
    ASSERT_EQ(ids.size(), World::kMostPendingAsks + 20);
    const size_t pendingBefore = service.withWorld([](World& world) { return world.pendingAsksOf(kPlayerId); });
    ASSERT_LT(pendingBefore, World::kMostPendingAsks);
    Korrin::CAddMultiFriends several;
    several.ids = &ids;
    EXPECT_EQ(answer(me, several).errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_EQ(service.withWorld([](World& world) { return world.pendingAsksOf(kPlayerId); }), World::kMostPendingAsks);
    Korrin::GMakeFriendParam one;
    one.id = ids.back();
    EXPECT_NE(answer(me, one).errorCode, Korrin::kReplySuccess) << "one more ask: " << lines.back();
    // The last one asks first: asking back makes friends, at the bound too.
    service.withWorld([&](World& world) {
        world.db().begin();
        world.askFriend(ids.back(), kPlayerId);
        return world.db().commit();
    });
    EXPECT_EQ(answer(me, one).errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_TRUE(service.withWorld([&](World& world) { return world.areFriends(kPlayerId, ids.back()); }));
}

}  // namespace
