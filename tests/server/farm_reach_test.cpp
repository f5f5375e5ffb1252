// Who may reach whom: every command that names another player (a farm's
// owner, a message's or a present's receiver), sent by a stranger and by a
// friend of that player. The stranger is refused as on a stranger's farm,
// the log says why, and the world keeps every byte; the friend is served.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
            for (uint64_t visitor : {kFriend, kStranger, kOwnSecondSet}) {
                world.changeHeld(visitor, DevServer::Place::Bag, kGrassGoods, 20);
                world.changeHeld(visitor, DevServer::Place::Bag, kPropsGoods, 1);
            }
        });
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
    std::set<uint32_t> covered;
    for (const Row& row : rows()) {
        SCOPED_TRACE("command " + std::to_string(row.command));
        covered.insert(row.command);
        prepareFarm();
        const std::string before = data.take();
        std::unique_ptr<Korrin::IParam> request = row.make(kFarm);
        EXPECT_EQ(answer(stranger, *request).errorCode, static_cast<uint32_t>(kStatusStranger)) << lines.back();
        EXPECT_NE(lines.back().find("no friend"), std::string::npos) << lines.back();
        EXPECT_EQ(ServerFuzz::WorldDump::firstDifference(before, data.take()), "") << "the stranger's request kept";
        request = row.make(kFarm);
        EXPECT_EQ(answer(buddy, *request).errorCode, row.forFriend) << lines.back();
    }
    // A command added to the rules is tried here too.
    for (const DevServer::ReachRule& rule : DevServer::reachRules())
        EXPECT_EQ(covered.count(rule.command), 1u) << "command " << rule.command << " is not tried";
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
