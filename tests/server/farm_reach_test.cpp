// Who may reach whom: every command that names another player (a farm's
// owner, a message's or a present's receiver), sent by a stranger, by one
// who asked to be friends and by a friend of both sides. The first two are
// refused as on a stranger's farm, the log says why, and the world keeps
// every byte; the friend is served. Every command is decided for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/net/friend_results.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "fuzz/server_world_checks.h"
#include "protocol/commands.h"
#include "protocol/growth_stages.h"
#include "protocol/statuses.h"
#include "server/handlers/handler.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using DevServer::kStatusStranger;

constexpr uint64_t kFarm = kPlayerId;         // whose farm, board and presents
constexpr uint64_t kFriend = kSecondPlayerId;  // one of its friends
constexpr uint64_t kStranger = 20018;          // no friend of it
constexpr uint64_t kOwnSecondSet = 10007;      // the farm account's other game-data set
constexpr uint64_t kAsker = 20019;             // asks to be the farm's friend

using MakeParam = std::function<std::unique_ptr<Korrin::IParam>(uint64_t named)>;

template <typename P, typename Fill>
MakeParam param(Fill fill) {
    return [fill](uint64_t named) {
        auto p = std::make_unique<P>();
        fill(*p, named);
        return std::unique_ptr<Korrin::IParam>(std::move(p));
    };
}

// Each command aimed at the named player's farm, where the world of
// prepareFarm lets a friend do it.
struct Row {
    uint32_t command;
    MakeParam make;
    uint32_t forFriend;  // what a friend is answered
};

std::vector<Row> rows() {
    using namespace Korrin;
    const auto onFarm = [](IKeyIdParam& p, uint64_t named) { p.id = named; };
    const auto animal = [](uint32_t id) {
        return [id](IKeyOwnerAnimalParam& p, uint64_t named) { p.ownerId = named, p.animalId = id; };
    };
    const auto herd = [](IKeyIdListParam& p, uint64_t named) { p.ownerId = named, p.ids = {1, 2, 3}; };
    return {
        {kCmdGetUserInfo, param<GGetUserInfoParam>([](GGetUserInfoParam& p, uint64_t n) { p.userId = n; }), kStatusSuccess},
        {kCmdFarmConfig, param<GFarmConfigParam>(onFarm), kStatusSuccess},
        {kCmdPetsInfo, param<GPetsInfoParam>(onFarm), kStatusSuccess},
        {kCmdFetchBucketInfo, param<GFetchBucketInfoParam>(onFarm), kStatusSuccess},
        {kCmdGrowUp, param<GGrowUpParam>(herd), kStatusSuccess},
        {kCmdGetState, param<GGetStateParam>([](GGetStateParam& p, uint64_t n) { p.ownerId = n; }), kStatusSuccess},
        {kCmdFeed, param<GFeedParam>([](GFeedParam& p, uint64_t n) { p.ownerId = n, p.first = kGrassGoods, p.second = 5; }),
         kStatusSuccess},
        {kCmdAccouche, param<GAccoucheParam>(animal(3)), kStatusSuccess},
        {kCmdAccoucheAll, param<GAccoucheAllParam>(onFarm), kStatusSuccess},
        {kCmdCurePet, param<GCurePetParam>(animal(1)), kStatusSuccess},
        {kCmdDoEvil, param<GDoEvilParam>(animal(2)), kStatusSuccess},
        // Breeding and props are the owner's alone, a friend's farm or not.
        {kCmdProcreate, param<GProcreateParam>(herd), kStatusPropRefused},
        {kCmdUseProps,
         param<UsePropsParam>([](UsePropsParam& p, uint64_t n) {
             p.userId = n, p.first = 2, p.second = findGoods(kPropsGoods)->useKind, p.third = kPropsGoods;
         }),
         kStatusPropUnusable},
        {kCmdSteal,
         param<GStealProductParam>([](GStealProductParam& p, uint64_t n) { p.friendId = n, p.productId = World::kTroughId; }),
         kStatusSuccess},
        {kCmdStealAll, param<GStealAllParam>(onFarm), kStatusSuccess},
        {kCmdGetLogInfo, param<GLogsParam>([](GLogsParam& p, uint64_t n) { p.ownerId = n, p.count = 10; }), kStatusSuccess},
        {kCmdGetMsg, param<GGetMsgParam>([](GGetMsgParam& p, uint64_t n) { p.a1 = n, p.a4 = 1, p.a5 = 10; }), kStatusSuccess},
        {kCmdSendMsg, param<GSendMsgParam>([](GSendMsgParam& p, uint64_t n) { p.secondText = "你好", p.firstId = n; }),
         kStatusSuccess},
        {kCmdPresent,
         param<GPresentParam>([](GPresentParam& p, uint64_t n) { p.first = kGrassGoods, p.userId = n, p.second = 1; }),
         kStatusSuccess},
    };
}

class FarmReach : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServerTest::ServiceTest::SetUp();
        startClock();
        ASSERT_TRUE(data.open(dir.file("world.sqlite")));
    }

    // Something on the farm for every action: an ill animal (land 1), a
    // young healthy one (2), one expecting (3), products in the trough,
    // room for grass; and grass and props in each visitor's bag.
    void prepareFarm() {
        change([](World& world) {
            for (uint32_t land = 1; land <= 3; ++land) {
                DevServer::Animal a;
                a.id = land;
                a.land = DevServer::kLandHoldsAnimal;
                a.type = kAnimalGoods;
                a.total = World::kGrowSeconds;
                a.name = findGoods(kAnimalGoods)->name;
                const uint32_t stage = land == 1 ? kStageMature : land == 2 ? kStageGrowing : kStageExpecting;
                a.age = DevServer::ageForStage(stage, a.total);
                a.ill = land == 1;
                world.saveAnimal(kFarm, a);
            }
            world.setProduct(kFarm, kEggGoods, 4);
            DevServer::Pen pen = world.pen(kFarm);
            pen.grass = 0;
            world.savePen(kFarm, pen);
            for (uint64_t visitor : {kFriend, kStranger, kOwnSecondSet, kAsker}) {
                world.changeHeld(visitor, DevServer::Place::Bag, kGrassGoods, 20);
                world.changeHeld(visitor, DevServer::Place::Bag, kPropsGoods, 1);
            }
        });
    }

    // Every row's command at the farm, from `stranger` (refused as on a
    // stranger's farm, the log saying why, every byte of the world kept)
    // and from `buddy` (answered as a friend is); either may be null.
    // Returns the commands tried.
    std::set<uint32_t> tryEveryRow(ServerTest::RawClient* stranger, ServerTest::RawClient* buddy) {
        std::set<uint32_t> covered;
        for (const Row& row : rows()) {
            SCOPED_TRACE("command " + std::to_string(row.command));
            covered.insert(row.command);
            prepareFarm();
            if (stranger) {
                const std::string before = data.take();
                std::unique_ptr<Korrin::IParam> request = row.make(kFarm);
                EXPECT_EQ(answer(*stranger, *request).errorCode, static_cast<uint32_t>(kStatusStranger)) << lines.back();
                EXPECT_NE(lines.back().find("no friend"), std::string::npos) << lines.back();
                EXPECT_EQ(ServerFuzz::WorldDump::firstDifference(before, data.take()), "") << "the stranger's request kept";
            }
            if (buddy) {
                std::unique_ptr<Korrin::IParam> request = row.make(kFarm);
                EXPECT_EQ(answer(*buddy, *request).errorCode, row.forFriend) << lines.back();
            }
        }
        return covered;
    }

    // The players `who`'s friend list (5001) or 认识我的人 (5017) shows.
    std::set<uint64_t> listed(ServerTest::RawClient& who, uint32_t command) {
        std::unique_ptr<Korrin::IKeyTwoValuesParam> ask;
        if (command == kCmdFetchFriendsInfo)
            ask = std::make_unique<Korrin::GFetchFriendsInfoParam>();
        else
            ask = std::make_unique<Korrin::GGetSomeOneKnowMeParam>();
        ask->first = 1;
        ask->second = 100;
        Korrin::IFarmResult* decoded = nullptr;
        EXPECT_TRUE(ServerTest::RawClient::decodes(command, answer(who, *ask), &decoded)) << lines.back();
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        std::set<uint64_t> ids;
        if (const auto* list = dynamic_cast<Korrin::GFriendsListResult*>(decoded))
            for (const auto& f : list->friends) ids.insert(f->userID);
        return ids;
    }

    // `from` asks each of `ids` to be friends, with the one-player request
    // (5008, one id) or the several-player one (5009).
    uint32_t ask(ServerTest::RawClient& from, uint32_t command, std::vector<uint64_t> ids) {
        if (command == kCmdMakeFriend) {
            Korrin::GMakeFriendParam one;
            one.id = ids.front();
            return answer(from, one).errorCode;
        }
        Korrin::CAddMultiFriends several;
        several.ids = &ids;
        return answer(from, several).errorCode;
    }

    ServerFuzz::WorldFileData data;
};

TEST_F(FarmReach, StrangersAreRefusedAndFriendsServed) {
    service.withWorld([](World& world) {
        EXPECT_TRUE(world.areFriends(kFarm, kFriend));
        EXPECT_FALSE(world.areFriends(kFarm, kStranger));
        EXPECT_FALSE(world.areFriends(kFarm, kOwnSecondSet));
        return 0;
    });
    ServerTest::RawClient stranger = as(kStranger);
    ServerTest::RawClient buddy = as(kFriend);
    const std::set<uint32_t> covered = tryEveryRow(&stranger, &buddy);
    // A command added to the rules is tried here too.
    for (const DevServer::ReachRule& rule : DevServer::reachRules())
        EXPECT_EQ(covered.count(rule.command), 1u) << "command " << rule.command << " is not tried";
}

// An ask to be friends opens no farm: every act of the asker on it is
// refused and changes nothing, for one player asked (5008) as for three at
// once (5009), until the farm's owner asks back, as from its 认识我的人;
// then the two are friends of both sides and the asker is served. The
// friend lists (5001) hold only friends of both sides; 认识我的人 (5017)
// who asked and was not asked back.
TEST_F(FarmReach, AnAskOpensTheFarmOnlyOnceTheOtherAsksBack) {
    for (uint32_t command : {kCmdMakeFriend, kCmdAddMultiFriends}) {
        SCOPED_TRACE("asked with " + std::to_string(command));
        const uint64_t asker = command == kCmdMakeFriend ? kStranger : kAsker;
        ServerTest::RawClient from = as(asker);
        ServerTest::RawClient owner = as(kFarm);
        EXPECT_EQ(listed(owner, kCmdGetSomeOneKnowMe).count(asker), 0u);

        const std::vector<uint64_t> farms = command == kCmdMakeFriend ? std::vector<uint64_t>{kFarm}
                                                                      : std::vector<uint64_t>{kFarm, 10003, 10004};
        ASSERT_EQ(ask(from, command, farms), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
        EXPECT_NE(lines.back().find("asked"), std::string::npos) << lines.back();
        EXPECT_EQ(listed(from, kCmdFetchFriendsInfo).count(kFarm), 0u);
        EXPECT_EQ(listed(owner, kCmdFetchFriendsInfo).count(asker), 0u);
        EXPECT_EQ(listed(owner, kCmdGetSomeOneKnowMe).count(asker), 1u);
        EXPECT_EQ(listed(from, kCmdGetSomeOneKnowMe).count(kFarm), 0u);
        tryEveryRow(&from, nullptr);
        for (uint64_t other : farms) {
            Korrin::GFarmConfigParam layout;
            layout.id = other;
            EXPECT_EQ(answer(from, layout).errorCode, static_cast<uint32_t>(kStatusStranger)) << other;
        }
        EXPECT_EQ(ask(from, command, {kFarm}),
                  static_cast<uint32_t>(command == kCmdMakeFriend ? kStatusRequestFailed : kStatusSuccess))
            << "asking again adds nothing: " << lines.back();

        ASSERT_EQ(ask(owner, command, {asker}), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
        EXPECT_NE(lines.back().find("friends with"), std::string::npos) << lines.back();
        EXPECT_EQ(listed(from, kCmdFetchFriendsInfo).count(kFarm), 1u);
        EXPECT_EQ(listed(owner, kCmdFetchFriendsInfo).count(asker), 1u);
        EXPECT_EQ(listed(owner, kCmdGetSomeOneKnowMe).count(asker), 0u);
        tryEveryRow(nullptr, &from);
    }
}

// Every command the server answers was decided for where it is
// registered: one that names another player's farm or a receiver has its
// row in the reach table, and every row's command is registered so. A
// command added without a decision, or named so without a row, fails here.
TEST(ReachTable, EveryCommandIsDecidedAndEachReachedOneHasARow) {
    using DevServer::Names;
    std::set<uint32_t> ruled;
    for (const DevServer::ReachRule& rule : DevServer::reachRules())
        EXPECT_TRUE(ruled.insert(rule.command).second) << "two rows of command " << rule.command;
    std::set<uint32_t> reached;
    for (const DevServer::HandlerEntry& entry : DevServer::handlerTable()) {
        SCOPED_TRACE("command " + std::to_string(entry.command));
        EXPECT_NE(entry.names, Names::Undecided);
        if (entry.names != Names::Reached) continue;
        reached.insert(entry.command);
        // The reach is checked against the session's player.
        EXPECT_TRUE(entry.keyed);
        EXPECT_EQ(ruled.count(entry.command), 1u) << "names another player's farm and has no row";
    }
    EXPECT_EQ(reached, ruled);
}

// The account's other game-data set is asked for its details when the
// player picks it; it is no friend, so its farm stays closed.
TEST_F(FarmReach, TheAccountsOtherSetIsToldItsDetailsOnly) {
    ServerTest::RawClient otherSet = as(kOwnSecondSet);
    const struct {
        uint32_t command;
        uint32_t status;
    } cases[] = {
        {kCmdGetUserInfo, kStatusSuccess},
        {kCmdFarmConfig, kStatusStranger},
        {kCmdCurePet, kStatusStranger},
    };
    const std::vector<Row> all = rows();
    for (const auto& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        prepareFarm();
        for (const Row& row : all) {
            if (row.command != c.command) continue;
            std::unique_ptr<Korrin::IParam> request = row.make(kFarm);
            EXPECT_EQ(answer(otherSet, *request).errorCode, c.status) << lines.back();
        }
    }
}

// One's own farm and a farm the world lacks are no stranger's: the first
// is served, the second answered as before, by the handler.
TEST_F(FarmReach, OwnFarmIsServedAndAMissingOneLeftToTheHandler) {
    ServerTest::RawClient owner = as(kFarm);
    prepareFarm();
    Korrin::GCurePetParam cure;
    cure.ownerId = kFarm;
    cure.animalId = 1;
    EXPECT_EQ(answer(owner, cure).errorCode, static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    Korrin::GFarmConfigParam missing;
    missing.id = 99999;
    EXPECT_EQ(answer(owner, missing).errorCode, static_cast<uint32_t>(kStatusServerBusy)) << lines.back();
    EXPECT_NE(lines.back().find("no farm 99999"), std::string::npos) << lines.back();
}

}  // namespace
