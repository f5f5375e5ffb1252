// What the development server tells the player where a rule decides it:
// leave messages a page at a time (pages capped), notices after the newest
// the game has shown (replies capped, cut-short requests refused), the
// system's notices alone, the species ranking among friends, the scene and
// slot models each farm reply names, the money a cure earns, the visit a
// player leaves in another farm's log, a short balance told before the
// payment password is asked, a registered account bound and paying without
// one, the first time in the game, a new account's
// level, the experience added grass earns, what harvest-all
// stored, the telephone in friend records, the pen grades, and the demo
// friends' farms that always hold something to cure and something to drug.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "client/net/account_results.h"
#include "client/net/farm_action_replies.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/friend_results.h"
#include "client/net/log_message_results.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "protocol/password_cipher.h"
#include "protocol/statuses.h"
#include "server/game_service.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;

// The rules asked of the service in this process.
class PlayerRules : public ServerTest::ServiceTest {
protected:
    template <typename Work>
    auto read(Work&& work) {
        return service.withWorld([&](World& world) { return work(world); });
    }
    // The reply to `param`, decoded by the command's reply class; null when
    // refused or not decodable.
    template <typename Result>
    std::unique_ptr<Result> ask(RawClient& client, uint32_t command, Korrin::IParam& param) {
        const RawReply reply = answer(client, param);
        EXPECT_EQ(reply.errorCode, Korrin::kReplySuccess) << lines.back();
        Korrin::IFarmResult* result = nullptr;
        const bool ok = RawClient::decodes(command, reply, &result);
        std::unique_ptr<Korrin::IFarmResult> kept(result);
        if (!ok || reply.errorCode != Korrin::kReplySuccess) return nullptr;
        return std::unique_ptr<Result>(dynamic_cast<Result*>(kept.release()));
    }
    // A page of `farm`'s leave messages, `size` to a page, as the board asks.
    std::unique_ptr<Korrin::GGetMsgResult> askMessages(RawClient& client, uint64_t farm, uint32_t page,
                                                       uint32_t size) {
        Korrin::GGetMsgParam param;
        param.a1 = farm;
        param.a2 = 1;
        param.a4 = page;
        param.a5 = size;
        return ask<Korrin::GGetMsgResult>(client, kCmdGetMsg, param);
    }
};

// Six messages on a farm: the board asks five to a page, as the game does,
// and every page carries the farm's whole count.
TEST_F(PlayerRules, LeaveMessagesComeAPageAtATime) {
    constexpr uint64_t kFarm = 10005;
    change([](World& world) {
        for (int i = 1; i <= 6; ++i) world.addMessage(10003, kFarm, "message " + std::to_string(i));
    });
    RawClient me = as(kPlayerId);
    const struct {
        uint32_t page, size;
        std::vector<std::string> texts;  // newest first
    } cases[] = {
        {1, 5, {"message 6", "message 5", "message 4", "message 3", "message 2"}},
        {2, 5, {"message 1"}},
        {3, 5, {}},
        {2, 4, {"message 2", "message 1"}},
        {0, 5, {"message 6", "message 5", "message 4", "message 3", "message 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " of " + std::to_string(c.size));
        const auto reply = askMessages(me, kFarm, c.page, c.size);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->a, 6u) << "the total";
        std::vector<std::string> texts;
        for (const auto& m : reply->messages) texts.push_back(m->text);
        EXPECT_EQ(texts, c.texts);
    }
}

// The game asks for the notices published after the newest it has shown:
// they come oldest first, as many as it asks for, behind the number of all
// it has not seen. The page it sends changes nothing.
TEST_F(PlayerRules, NoticesComeAfterTheNewestTheGameHasShown) {
    change([](World& world) {
        for (int i = 1; i <= 3; ++i) world.addNotice("notice " + std::to_string(i), "text");
    });
    const std::vector<DevServer::Notice> all = read([](World& world) { return world.systemNotices(0, 100); });
    ASSERT_EQ(all.size(), 5u) << "the demo world's two notices and the three";
    const std::vector<std::string> titles = {"欢迎来到Zorvo牧场", "商店上新", "notice 1", "notice 2", "notice 3"};
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i].title, titles[i]) << "oldest first";
    RawClient me = as(kPlayerId);
    const struct {
        uint64_t seen;
        uint32_t page, count;
        uint32_t unseen;
        std::vector<std::string> titles;
    } cases[] = {
        {0, 1, 48, 5, titles},
        {0, 1, 0, 5, titles},
        {0, 1, 2, 5, {titles[0], titles[1]}},
        {all[1].id, 1, 2, 3, {"notice 1", "notice 2"}},
        {all[3].id, 1, 2, 1, {"notice 3"}},
        {all[3].id, 2, 2, 1, {"notice 3"}},
        {all[1].id, 0, 48, 3, {"notice 1", "notice 2", "notice 3"}},
        {all[4].id, 1, 48, 0, {}},
        {~0ull, 1, 48, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.seen) + ", page " + std::to_string(c.page) + " of " +
                     std::to_string(c.count));
        Korrin::GGetSysNotyParam param;
        param.noticeId = c.seen;
        param.third = c.page;
        param.fourth = c.count;
        const auto reply = ask<Korrin::GGetSysNotyResult>(me, kCmdGetSysNoty, param);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->first, c.unseen);
        std::vector<std::string> got;
        for (const auto& n : reply->notices) got.push_back(n->title);
        EXPECT_EQ(got, c.titles);
    }
}

// However many notices the game has not seen, one reply carries at most 48
// (the most the game asks for); the next request, after the last of them,
// brings the rest.
TEST_F(PlayerRules, ANoticeReplyIsCappedAndTheNextTakesUp) {
    change([](World& world) {
        for (int i = 1; i <= 60; ++i) world.addNotice("notice " + std::to_string(i), "text");
    });
    const std::vector<DevServer::Notice> all = read([](World& world) { return world.systemNotices(0, 100); });
    ASSERT_EQ(all.size(), 62u);
    RawClient me = as(kPlayerId);
    std::vector<uint64_t> received;
    uint64_t seen = 0;
    const struct {
        uint32_t count;
        std::size_t sent;
    } asks[] = {{0xFFFFFFFFu, 48}, {0x80000000u, 14}, {49, 0}};
    for (const auto& a : asks) {
        SCOPED_TRACE("after " + std::to_string(seen) + ", " + std::to_string(a.count));
        Korrin::GGetSysNotyParam param;
        param.noticeId = seen;
        param.third = 1;
        param.fourth = a.count;
        const auto reply = ask<Korrin::GGetSysNotyResult>(me, kCmdGetSysNoty, param);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->first, all.size() - received.size());
        EXPECT_EQ(reply->notices.size(), a.sent);
        for (const auto& n : reply->notices) received.push_back(n->noticeID);
        if (!reply->notices.empty()) seen = reply->notices.back()->noticeID;
    }
    std::vector<uint64_t> ids;
    for (const DevServer::Notice& n : all) ids.push_back(n.id);
    EXPECT_EQ(received, ids) << "48, then the other 14, then none; each once, in order";
}

// The notices tab shows what the system publishes to every player: a
// player's own news (a present, a new friend) is in no one's notices, the
// player's own or a friend's.
TEST_F(PlayerRules, NoticesHoldOnlyTheSystems) {
    change([](World& world) {
        world.addNotice("停服维护", "今晚十点停服维护一小时。");
    });
    const std::vector<std::string> system = {"欢迎来到Zorvo牧场", "商店上新", "停服维护"};
    for (uint64_t id : {kPlayerId, kSecondPlayerId}) {
        SCOPED_TRACE(id);
        RawClient client = as(id);
        Korrin::GGetSysNotyParam param;
        param.third = 1;
        param.fourth = 48;
        const auto reply = ask<Korrin::GGetSysNotyResult>(client, kCmdGetSysNoty, param);
        ASSERT_NE(reply, nullptr);
        std::vector<std::string> titles;
        for (const auto& n : reply->notices) titles.push_back(n->title);
        EXPECT_EQ(titles, system);
    }
}

// A request of `command` whose body is sent as given.
class BodyParam : public Korrin::IParam {
public:
    BodyParam(uint32_t command, std::string body) : mCommand(command), mBody(std::move(body)) {}
    bool serialise(unsigned char** packet, unsigned int* length) override {
        return pack(mCommand, packet, length, [this](Korrin::ByteWriter& out) { out.string(mBody); });
    }

private:
    uint32_t mCommand;
    std::string mBody;
};

// A notices request cut anywhere past its session key is refused as
// undecodable, not read as a request for every notice; the whole one is
// answered.
TEST_F(PlayerRules, ANoticesRequestCutShortIsRefused) {
    RawClient me = as(kPlayerId);
    Korrin::GGetSysNotyParam whole;
    whole.third = 1;
    whole.fourth = 48;
    const std::string content = me.content(&whole, whole);
    const std::string body = content.substr(
        Korrin::kRequestHeaderSize, content.size() - Korrin::kRequestHeaderSize - Korrin::kSignatureSize);
    ASSERT_GT(body.size(), Korrin::kSessionKeySize);
    for (std::size_t size = Korrin::kSessionKeySize; size <= body.size(); ++size) {
        SCOPED_TRACE(size);
        BodyParam cut(kCmdGetSysNoty, body.substr(0, size));
        const RawReply reply = answer(me, cut);
        EXPECT_EQ(reply.errorCode, size == body.size() ? kStatusSuccess : kStatusNotSupported)
            << lines.back();
    }
}

// However large a page the leave-message request asks for, one reply
// carries at most 60 messages; the total still counts them all.
TEST_F(PlayerRules, ALeaveMessagePageIsCapped) {
    constexpr uint64_t kFarm = 10005;
    change([](World& world) {
        for (int i = 1; i <= 75; ++i) world.addMessage(10003, kFarm, "message " + std::to_string(i));
    });
    const uint32_t total = read([](World& world) { return world.messageCount(kFarm); });
    RawClient me = as(kPlayerId);
    const struct {
        uint32_t page, size;
        std::size_t shown;
    } cases[] = {
        {1, 0xFFFFFFFFu, 60}, {1, 61, 60}, {1, 60, 60}, {1, 0, 60},
        {2, 0xFFFFFFFFu, total - 60}, {2, 0x80000000u, total - 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " of " + std::to_string(c.size));
        const auto reply = askMessages(me, kFarm, c.page, c.size);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->a, total);
        EXPECT_EQ(reply->messages.size(), c.shown);
    }
}

// The animal page of the rankings ranks the player among the friends by how
// many animals of one species each keeps, however many of it a stranger
// keeps; the player's place and count head the reply.
TEST_F(PlayerRules, TheSpeciesRankingHoldsOnlyThePlayerAndFriends) {
    constexpr uint64_t kStranger = kOtherPlayerFirst;
    std::set<uint64_t> ranked = {kPlayerId};
    read([&](World& world) {
        for (uint64_t id : world.friendsOf(kPlayerId)) ranked.insert(id);
        EXPECT_FALSE(world.areFriends(kPlayerId, kStranger));
        return 0;
    });
    const auto kept = [&](uint64_t owner, uint32_t type) {
        return read([&](World& world) {
            uint32_t count = 0;
            for (const DevServer::Animal& a : world.animals(owner))
                count += a.land == DevServer::kLandHoldsAnimal && a.type == type ? 1 : 0;
            return count;
        });
    };
    RawClient me = as(kPlayerId);
    for (const Goods& g : goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        SCOPED_TRACE(g.name);
        // The stranger keeps more of the species than anybody.
        change([&](World& world) {
            for (uint32_t land = 1; land <= kStartLands; ++land) {
                DevServer::Animal a;
                a.id = land;
                a.land = DevServer::kLandHoldsAnimal;
                a.type = g.goodsId;
                a.total = a.age = World::kGrowSeconds;
                a.name = g.name;
                world.saveAnimal(kStranger, a);
            }
        });
        Korrin::GGetRankParam param;
        param.first = 3;
        param.second = g.goodsId;
        const auto reply = ask<Korrin::GGetRankResult>(me, kCmdGetRank, param);
        ASSERT_NE(reply, nullptr);
        std::set<uint64_t> rows;
        uint32_t previous = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < reply->rows.size(); ++i) {
            const Korrin::tag_RankInfo& row = *reply->rows[i];
            rows.insert(row.userID);
            EXPECT_EQ(row.score, kept(row.userID, g.goodsId)) << row.userID;
            EXPECT_LE(row.score, previous) << "in order";
            previous = row.score;
            if (row.userID == kPlayerId) EXPECT_EQ(reply->a, i + 1) << "the player's place";
        }
        EXPECT_EQ(rows, ranked);
        EXPECT_EQ(reply->b, kept(kPlayerId, g.goodsId)) << "the player's own count";
    }
}

// Every farm reply names a scene and two slot models that the game has
// records of, for the slots they go to, each as the farm itself uses them:
// a place where the farm uses no theme ornament shows the first theme's,
// never 0, so a friend's farm does not keep the visitor's ground.
TEST_F(PlayerRules, AFarmReplyNamesItsOwnRealSceneAndModels) {
    const Theme& spring = themes().front();
    const Theme& autumn = themes().back();
    constexpr uint64_t kAutumnGround = 10004, kAutumnSlots = 10005, kAllAutumn = 10006;
    change([&](World& world) {
        const auto dress = [&](uint64_t farm, std::initializer_list<int> places) {
            for (int place : places) {
                world.ownOrnament(farm, autumn.parts[place].goodsId);
                world.useOrnament(farm, autumn.parts[place].goodsId, true);
            }
        };
        dress(kAutumnGround, {0});
        dress(kAutumnSlots, {1, 2});
        dress(kAllAutumn, {0, 1, 2});
    });
    const FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    const auto hasScene = [&](uint32_t id) {
        return std::any_of(config.environments.begin(), config.environments.end(),
                           [id](const FileWriters::IniEnv& e) { return e.id == static_cast<int32_t>(id); });
    };
    const auto kindOf = [&](uint32_t model) {
        for (const FileWriters::IniModel& m : config.models)
            if (m.id == static_cast<int32_t>(model)) return m.kind;
        return -1;
    };
    const auto values = [](const Theme& scene, const Theme& fifth, const Theme& fourth) {
        return std::vector<uint32_t>{static_cast<uint32_t>(scene.parts[0].value),
                                     static_cast<uint32_t>(fifth.parts[2].value),
                                     static_cast<uint32_t>(fourth.parts[1].value)};
    };
    const struct {
        const char* name;
        uint64_t farm;
        std::vector<uint32_t> shown;  // the scene, the model of slot 5, of slot 4
    } cases[] = {
        {"a friend's farm using no theme ornament", kSecondPlayerId, values(spring, spring, spring)},
        {"the player's farm in spring", kPlayerId, values(spring, spring, spring)},
        {"the autumn ground alone", kAutumnGround, values(autumn, spring, spring)},
        {"autumn's tree and windmill alone", kAutumnSlots, values(spring, autumn, autumn)},
        {"all of autumn", kAllAutumn, values(autumn, autumn, autumn)},
    };
    RawClient me = as(kPlayerId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Korrin::GFarmConfigParam param;
        param.id = c.farm;
        const auto reply = ask<Korrin::GFarmConfigResult>(me, kCmdFarmConfig, param);
        ASSERT_NE(reply, nullptr);
        const std::vector<uint32_t> shown(std::begin(reply->ornamentValues), std::end(reply->ornamentValues));
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(hasScene(shown[0])) << "scene " << shown[0];
        EXPECT_EQ(kindOf(shown[1]), Slot::kThird) << "model " << shown[1];
        EXPECT_EQ(kindOf(shown[2]), Slot::kSecond) << "model " << shown[2];
    }
}

// A cure on the player's own farm earns experience but no money; a cure on
// a friend's farm earns money too, and the reply says how much.
TEST_F(PlayerRules, OnlyACureOnAFriendsFarmEarnsMoney) {
    change([](World& world) {
        for (uint64_t farm : {kPlayerId, kSecondPlayerId}) {
            DevServer::Animal a = *world.animal(farm, 1);
            a.ill = true;
            world.saveAnimal(farm, a);
        }
    });
    RawClient me = as(kPlayerId);
    const struct {
        uint64_t farm;
        uint32_t earned;
    } cases[] = {{kPlayerId, 0}, {kSecondPlayerId, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.farm);
        const DevServer::Player before = read([](World& world) { return *world.player(kPlayerId); });
        Korrin::GCurePetParam param;
        param.ownerId = c.farm;
        param.animalId = 1;
        const auto reply = ask<Korrin::GCurePetResult>(me, kCmdCurePet, param);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->values[3], c.earned) << "the money the reply gives the game";
        const DevServer::Player after = read([](World& world) { return *world.player(kPlayerId); });
        EXPECT_EQ(after.money, before.money + c.earned);
        EXPECT_GT(after.experience, before.experience);
        EXPECT_FALSE(read([&](World& world) { return world.animal(c.farm, 1)->ill; }));
    }
}

// The add-herbage panel promises a point of experience for every 10 grass
// added: fewer than 10 earn none, and the rest of a ten earns nothing.
TEST_F(PlayerRules, AddedGrassEarnsAPointForEveryTen) {
    const struct {
        uint32_t grass;
        uint32_t earned;
    } cases[] = {{4, 0}, {9, 0}, {10, 1}, {25, 2}};
    RawClient me = as(kPlayerId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grass);
        change([&](World& world) {
            DevServer::Pen pen = world.pen(kPlayerId);
            pen.grass = 0;
            pen.capacity = 1000;
            world.savePen(kPlayerId, pen);
            world.changeHeld(kPlayerId, DevServer::Place::Bag, kGrassGoods, c.grass);
        });
        const DevServer::Player before = read([](World& world) { return *world.player(kPlayerId); });
        Korrin::GFeedParam param;
        param.ownerId = kPlayerId;
        param.first = kGrassGoods;
        param.second = c.grass;
        const auto reply = ask<Korrin::GFeedResult>(me, kCmdFeed, param);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->values[4], c.grass) << "all of it went into the pen";
        EXPECT_EQ(reply->values[2], c.earned) << "the gain the game floats";
        const DevServer::Player after = read([](World& world) { return *world.player(kPlayerId); });
        EXPECT_EQ(after.experience, before.experience + c.earned);
        EXPECT_EQ(reply->values[0], after.experience);
    }
}

// A registered account starts at level 1 with no experience, and has the
// first row's whole span to earn before level 2; its pen takes grass.
TEST_F(PlayerRules, ANewAccountStartsAtLevelOneWithAPenForGrass) {
    RawClient anyone(1);
    Korrin::GRegisterAccountParam param;
    std::snprintf(param.account, sizeof param.account, "%s", "newcomer");
    std::snprintf(param.password, sizeof param.password, "%s",
                  DevServer::cipherOf("pw1234", Korrin::kLoginKeyText).c_str());
    ASSERT_EQ(answer(anyone, param).errorCode, kStatusSuccess) << lines.back();
    const DevServer::Player p = read([](World& world) { return *world.playerByAccount("newcomer"); });
    EXPECT_EQ(p.experience, 0u);
    EXPECT_EQ(p.level, 1u);
    ASSERT_FALSE(levels().empty());
    EXPECT_EQ(levels().front().level, 1u);
    EXPECT_GT(levels().front().leaveAt, 0u) << "a span to earn before level 2";
    const DevServer::Pen pen = read([&p](World& world) { return world.pen(p.id); });
    EXPECT_EQ(pen.grass, 0u);
    EXPECT_EQ(pen.capacity, DevServer::kPenCapacity) << "room for grass, as every farm has";
}

// Opening another player's farm leaves a visit in that farm's log; opening
// one's own farm, or the same farm again with nothing in between, does not.
TEST_F(PlayerRules, AVisitIsWrittenInTheVisitedFarmsLog) {
    const auto visits = [&](uint64_t farm) {
        return read([&](World& world) {
            std::vector<uint64_t> visitors;
            for (const DevServer::LogEntry& e : world.logs(farm, 1000))
                if (e.kind == static_cast<uint32_t>(DevServer::LogKind::Visit)) visitors.push_back(e.actor);
            return visitors;
        });
    };
    const auto open = [&](RawClient& client, uint64_t farm) {
        Korrin::GFarmConfigParam param;
        param.id = farm;
        EXPECT_NE(ask<Korrin::IFarmResult>(client, kCmdFarmConfig, param), nullptr);
    };
    // What the game is told of the farm's log: the entries it shows, and
    // the count it takes as news.
    const auto told = [&](RawClient& client, uint64_t farm) {
        Korrin::GLogsParam log;
        log.ownerId = farm;
        const auto entries = ask<Korrin::GGetLogInfoResult>(client, kCmdGetLogInfo, log);
        Korrin::GGetStateParam state;
        state.ownerId = farm;
        const auto news = ask<Korrin::GGetStateResult>(client, kCmdGetState, state);
        return std::make_pair(entries ? entries->logs.size() : 0u, news ? news->b : 0u);
    };
    change([](World& world) {
        world.addLog(kSecondPlayerId, 10003, DevServer::LogKind::Steal, kEggGoods, 1, "steal");
    });
    const std::vector<uint64_t> mineBefore = visits(kPlayerId), friendBefore = visits(kSecondPlayerId);
    RawClient me = as(kPlayerId), other = as(kSecondPlayerId);
    const auto toldBefore = told(other, kSecondPlayerId);
    ASSERT_EQ(toldBefore, std::make_pair(std::size_t{1}, 1u)) << "the steal";

    open(me, kPlayerId);
    EXPECT_EQ(visits(kPlayerId), mineBefore) << "one's own farm";
    open(me, kSecondPlayerId);
    std::vector<uint64_t> friendNow = visits(kSecondPlayerId);
    ASSERT_EQ(friendNow.size(), friendBefore.size() + 1);
    EXPECT_EQ(friendNow.front(), kPlayerId);
    const DevServer::LogEntry newest = read([](World& world) { return world.logs(kSecondPlayerId, 1).front(); });
    EXPECT_EQ(newest.text, "小农夫来农场逛了逛");
    open(me, kSecondPlayerId);
    EXPECT_EQ(visits(kSecondPlayerId).size(), friendNow.size()) << "the same farm loaded again";

    open(other, kPlayerId);
    std::vector<uint64_t> mineNow = visits(kPlayerId);
    ASSERT_EQ(mineNow.size(), mineBefore.size() + 1) << "and the other way round";
    EXPECT_EQ(mineNow.front(), kSecondPlayerId);

    // The game has no sentence for a visit: it neither shows one nor counts it.
    EXPECT_EQ(told(other, kSecondPlayerId), toldBefore);
}

// Hurrying all of a friend's animals at once leaves a line in the friend's
// log for each animal, as hurrying one does; hurrying one's own, none.
TEST_F(PlayerRules, HurryingAllOfAFriendsAnimalsIsWrittenInTheirLog) {
    const uint32_t expecting = DevServer::ageForStage(kStageExpecting, World::kGrowSeconds);
    const auto twoReady = [&](uint64_t farm) {
        change([&](World& world) {
            world.savePen(farm, DevServer::Pen{100, 100, 1});
            world.setProduct(farm, productOf(kAnimalGoods), 0);
            for (uint32_t land : {1u, 2u}) {
                DevServer::Animal a;
                a.id = land;
                a.land = DevServer::kLandHoldsAnimal;
                a.type = kAnimalGoods;
                a.total = World::kGrowSeconds;
                a.age = expecting;
                a.name = "ready";
                world.saveAnimal(farm, a);
            }
        });
    };
    // The hurries in `farm`'s log: their actors, and the goods each names.
    const auto hurries = [&](uint64_t farm) {
        return read([&](World& world) {
            std::vector<std::pair<uint64_t, uint32_t>> found;
            for (const DevServer::LogEntry& e : world.logs(farm, 1000, logKindBit(DevServer::LogKind::Hurry)))
                found.emplace_back(e.actor, e.goods);
            return found;
        });
    };
    const auto hurryAll = [&](RawClient& client, uint64_t farm) {
        Korrin::GAccoucheAllParam param;
        param.id = farm;
        EXPECT_EQ(answer(client, param).errorCode, Korrin::kReplySuccess) << lines.back();
    };
    RawClient me = as(kPlayerId), other = as(kSecondPlayerId);

    twoReady(kSecondPlayerId);
    const auto before = hurries(kSecondPlayerId);
    hurryAll(me, kSecondPlayerId);
    auto after = hurries(kSecondPlayerId);
    ASSERT_EQ(after.size(), before.size() + 2) << lines.back();
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(after[i], std::make_pair(kPlayerId, kAnimalGoods)) << i;

    twoReady(kSecondPlayerId);
    hurryAll(other, kSecondPlayerId);
    EXPECT_EQ(hurries(kSecondPlayerId).size(), after.size()) << "one's own farm";
}

// A purchase with the account's currency that the balance cannot pay is
// refused for the balance before the payment password is looked at, so no
// one types a password for it; one the balance can pay asks for it.
TEST_F(PlayerRules, AShortBalanceIsToldBeforeThePaymentPasswordIsAsked) {
    RawClient me = as(kPlayerId);
    const uint32_t coins = read([](World& world) { return world.player(kPlayerId)->coins; });
    const uint32_t price = moneyCost(findGoods(40003)->price, 1, false);
    ASSERT_GT(price, 0u);
    const uint32_t beyond = coins / price + 1;
    const std::string right = DevServer::cipherOf("123456", me.session().c_str());
    ASSERT_FALSE(right.empty());
    const struct {
        const char* name;
        uint32_t count;
        std::string password;
        uint32_t code;
    } cases[] = {
        {"beyond the balance, no password", beyond, "", kStatusCurrencyShort},
        {"beyond the balance, a wrong password", beyond, "wrong", kStatusCurrencyShort},
        {"beyond the balance, the password", beyond, right, kStatusCurrencyShort},
        {"within the balance, no password", 1, "", kStatusPayPasswordNeeded},
        {"within the balance, a wrong password", 1, "wrong", kStatusWrongPassword},
        {"within the balance, the password", 1, right, kStatusSuccess},
    };
    uint32_t left = coins;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Korrin::GBuyByRMBParam param;
        param.goodsId = 40003;
        param.count = c.count;
        std::snprintf(param.password, sizeof param.password, "%s", c.password.c_str());
        EXPECT_EQ(answer(me, param).errorCode, c.code) << lines.back();
        if (c.code == kStatusSuccess) left -= price;
        EXPECT_EQ(read([](World& world) { return world.player(kPlayerId)->coins; }), left);
    }
}

// A registered account is bound to the payment service (the world's own
// pay page tops it up) and has set no payment password: the account check
// says so, and a purchase with the account's currency goes through without
// one once the balance pays for it. A short balance is told as for every
// account.
TEST_F(PlayerRules, ARegisteredAccountIsBoundAndPaysWithoutAPaymentPassword) {
    RawClient anyone(1);
    Korrin::GRegisterAccountParam reg;
    std::snprintf(reg.account, sizeof reg.account, "%s", "payer");
    std::snprintf(reg.password, sizeof reg.password, "%s", DevServer::cipherOf("pw1234", Korrin::kLoginKeyText).c_str());
    ASSERT_EQ(answer(anyone, reg).errorCode, kStatusSuccess) << lines.back();
    const uint64_t id = read([](World& world) { return world.playerByAccount("payer")->id; });
    RawClient me = as(id);

    Korrin::GCheckAccountParam check;
    const auto flags = ask<Korrin::GCheckAccountResult>(me, kCmdCheckAccount, check);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->hasBind, 1) << "bound";
    EXPECT_EQ(flags->hasFillPwd, 0) << "no payment password of its own";

    const uint32_t price = moneyCost(findGoods(40003)->price, 1, false);
    ASSERT_GT(price, 0u);
    const struct {
        const char* name;
        uint32_t coins;
        uint32_t code;
        uint32_t coinsAfter, bagAfter;
    } cases[] = {
        {"nothing topped up", 0, kStatusCurrencyShort, 0, 0},
        {"topped up short of the price", price - 1, kStatusCurrencyShort, price - 1, 0},
        {"topped up to the price", price, kStatusSuccess, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change([&](World& world) {
            DevServer::Player p = *world.player(id);
            p.coins = c.coins;
            world.savePlayer(p);
        });
        Korrin::GBuyByRMBParam param;
        param.goodsId = 40003;
        param.count = 1;
        EXPECT_EQ(answer(me, param).errorCode, c.code) << lines.back();
        EXPECT_EQ(read([&](World& world) { return world.player(id)->coins; }), c.coinsAfter);
        EXPECT_EQ(read([&](World& world) { return world.heldCount(id, DevServer::Place::Bag, 40003); }), c.bagAfter);
    }
}

// The login record tells a new account's first login that the player is in
// the game for the first time, and no later login; a login whose record has
// no such byte leaves it for the next one; the demo's players are no new
// accounts. The world keeps what it told, across a restart of the server.
TEST_F(PlayerRules, OnlyANewAccountsFirstLoginIsItsFirstTimeInTheGame) {
    const std::string cipher = DevServer::cipherOf("pw1234", Korrin::kLoginKeyText);
    RawClient anyone(1);
    const auto create = [&](const char* account) {
        Korrin::GRegisterAccountParam param;
        std::snprintf(param.account, sizeof param.account, "%s", account);
        std::snprintf(param.password, sizeof param.password, "%s", cipher.c_str());
        ASSERT_EQ(answer(anyone, param).errorCode, kStatusSuccess) << lines.back();
    };
    // The first-time byte of a 1006 login through `service`; -1 when refused.
    const auto firstTime = [&](DevServer::GameService& server, const char* account, const std::string& password) {
        Korrin::GPcUserLoginParam param;
        param.account = account;
        param.password = password;
        std::string line;
        RawReply reply;
        reply.body = server.answer(anyone.content(nullptr, param), &line);
        Korrin::IFarmResult* result = nullptr;
        const bool decoded = RawClient::decodes(kCmdPcUserLogin, reply, &result);
        std::unique_ptr<Korrin::IFarmResult> kept(result);
        auto* login = dynamic_cast<Korrin::GUserLoginResult*>(result);
        return decoded && login && login->userID != 0 ? int{login->firstTimeInGame} : -1;
    };
    create("newfarmer");
    Korrin::GLoginWithAccountParam byAccount;
    std::snprintf(byAccount.account, sizeof byAccount.account, "%s", "newfarmer");
    std::snprintf(byAccount.password, sizeof byAccount.password, "%s", cipher.c_str());
    ASSERT_EQ(answer(anyone, byAccount).errorCode, kStatusSuccess) << "a login whose record has no first-time byte";
    EXPECT_EQ(firstTime(service, "newfarmer", "wrong"), -1) << "a refused login is none";
    EXPECT_EQ(firstTime(service, "newfarmer", cipher), 1) << "the first login that can tell it";
    EXPECT_EQ(firstTime(service, "newfarmer", cipher), 0) << "the second";
    EXPECT_EQ(firstTime(service, kAccount, DevServer::cipherOf(kPassword, Korrin::kLoginKeyText)), 0)
        << "the demo player";

    create("latecomer");
    service.close();
    DevServer::GameService again(stillClock());
    std::string error;
    ASSERT_TRUE(again.open(dir.file("world.sqlite"), false, &error)) << error;
    EXPECT_EQ(firstTime(again, "latecomer", cipher), 1) << "after a restart";
    EXPECT_EQ(firstTime(again, "latecomer", cipher), 0);
    EXPECT_EQ(firstTime(again, "newfarmer", cipher), 0);
}

// Harvest-all takes the trough's products and catches every grown animal;
// a caught animal leaves the farm and only its output is stored, so the
// reply lists what the storehouse gained: products only, each once.
TEST_F(PlayerRules, HarvestAllNamesWhatItStored) {
    constexpr uint32_t kSheep = 40002;
    const Goods& cow = *findGoods(kAnimalGoods);
    const Goods& sheep = *findGoods(kSheep);
    ASSERT_EQ(productOf(kAnimalGoods), kMilkGoods);
    ASSERT_NE(productOf(kSheep), kMilkGoods);
    change([&](World& world) {
        world.setProduct(kPlayerId, kEggGoods, 4);
        world.setProduct(kPlayerId, kMilkGoods, 2);
        for (uint32_t land = 1; land <= 6; ++land) {
            DevServer::Animal a;
            a.id = land;
            a.land = DevServer::kLandHoldsAnimal;
            a.type = land == 3 ? kSheep : kAnimalGoods;
            a.total = World::kGrowSeconds;
            a.age = land <= 3 ? World::kGrowSeconds : 0;
            world.saveAnimal(kPlayerId, a);
        }
    });
    const auto stored = [&] {
        std::map<uint32_t, uint32_t> counts;
        for (const DevServer::Held& h : read([](World& world) { return world.held(kPlayerId, DevServer::Place::Storehouse); }))
            counts[h.goods] = h.count;
        return counts;
    };
    const std::map<uint32_t, uint32_t> before = stored();
    RawClient me = as(kPlayerId);
    Korrin::GReapAllParam param;
    const auto reply = ask<Korrin::GReapAllResult>(me, kCmdReapAll, param);
    ASSERT_NE(reply, nullptr);
    std::map<uint32_t, uint32_t> listed;
    for (const auto& line : reply->products) {
        EXPECT_EQ(line->values[0], uint32_t{kGoodsLookumProduct}) << "goods " << line->values[1];
        EXPECT_EQ(listed.count(line->values[1]), 0u) << "goods " << line->values[1] << " listed twice";
        listed[line->values[1]] += line->values[2];
        EXPECT_EQ(std::string(line->name), DevServer::goodsName(line->values[1]));
    }
    const std::map<uint32_t, uint32_t> want = {
        {kEggGoods, 4}, {kMilkGoods, 2 + 2 * cow.output}, {productOf(kSheep), sheep.output}};
    EXPECT_EQ(listed, want);
    std::map<uint32_t, uint32_t> gained = stored();
    for (auto& g : gained) g.second -= before.count(g.first) ? before.at(g.first) : 0;
    for (auto it = gained.begin(); it != gained.end();) it = it->second == 0 ? gained.erase(it) : std::next(it);
    EXPECT_EQ(gained, want) << "the storehouse gained what the reply lists";
}

// The text field of a friend record is the friend's telephone, which the
// game reads as a mobile number; a player without one sends nothing there,
// never the account.
TEST_F(PlayerRules, AFriendRecordCarriesTheTelephoneOrNothing) {
    change([](World& world) {
        DevServer::Player p = *world.player(10003);
        p.phone.clear();
        world.savePlayer(p);
    });
    RawClient me = as(kPlayerId);
    Korrin::GFetchFriendsInfoParam param;
    param.first = 1;
    param.second = 6;
    const auto reply = ask<Korrin::GFriendsListResult>(me, kCmdFetchFriendsInfo, param);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->friends.size(), 5u);
    for (const auto& f : reply->friends) {
        SCOPED_TRACE(f->userID);
        const DevServer::Player p = read([&](World& world) { return *world.player(f->userID); });
        EXPECT_EQ(std::string(f->telephone), f->userID == 10003 ? std::string() : p.phone);
        if (p.account != p.phone) EXPECT_NE(std::string(f->telephone), p.account);
    }
}

// The game shows a locked upgrade button, which names the level the next
// grade needs, only while the pen has fewer than 10 lands: every grade but
// the last stays below that, each upgrade adds one land, and the seeded
// farms fit their animals on the lands they start with.
TEST_F(PlayerRules, ThePenGradesStayBelowTenLandsTillTheLast) {
    constexpr uint32_t kLockedBelow = 10;
    const std::vector<PenGrade>& grades = penGrades();
    ASSERT_FALSE(grades.empty());
    uint32_t lands = kStartLands;
    EXPECT_LT(lands, kLockedBelow);
    for (std::size_t i = 0; i < grades.size(); ++i) {
        SCOPED_TRACE(grades[i].lands);
        EXPECT_EQ(grades[i].lands, lands + 1) << "an upgrade adds one land";
        lands = grades[i].lands;
        if (i + 1 < grades.size()) EXPECT_LT(lands, kLockedBelow);
        if (i > 0) EXPECT_GT(grades[i].level, grades[i - 1].level);
    }
    EXPECT_GE(lands, kLockedBelow) << "the last grade hides the button";
    read([](World& world) {
        for (const DevServer::Player& p : world.players()) {
            uint32_t standing = 0, highest = 0;
            for (const DevServer::Animal& a : world.animals(p.id)) {
                standing += a.land == DevServer::kLandHoldsAnimal ? 1 : 0;
                highest = std::max(highest, a.id);
            }
            EXPECT_LE(highest, world.pen(p.id).lands()) << p.id;
            EXPECT_LE(standing, kStartLands) << p.id;
        }
        return 0;
    });
}

// The friends' farms over a long play: at each of several world times, each
// demo friend's farm has an ill animal (for the cure tool) and a young
// healthy one (the drug tool takes growth stages 0 to 2), whatever the
// player cured or drugged there the moment before.
class FriendFarms : public ServerTest::WorldTest {
protected:
    // What is wrong with the farm's targets; "" when both are there.
    std::string missingTargets(uint64_t farm) {
        bool ill = false, young = false;
        for (const DevServer::Animal& a : world.animals(farm)) {
            if (a.land != DevServer::kLandHoldsAnimal) continue;
            ill = ill || a.ill;
            young = young || (!a.ill && a.stage() <= 2);
        }
        return std::string(ill ? "" : "no ill animal ") + (young ? "" : "no young healthy animal");
    }
};

TEST_F(FriendFarms, AlwaysHoldAnIllAndAYoungHealthyAnimal) {
    uint32_t now = 0;
    for (uint32_t step : {0u, 1u, DevServer::kWorldMealSeconds, World::kGrowSeconds / 2, World::kGrowSeconds,
                          World::kGrowSeconds * 3, 86400u, 86400u * 2}) {
        inTransaction([&] {
            world.advance(step);
            now += step;
            for (uint64_t farm : kFriendIds) EXPECT_EQ(missingTargets(farm), "") << farm << " at " << now;
            // The player cures every ill animal and drugs every young one.
            for (uint64_t farm : kFriendIds)
                for (DevServer::Animal a : world.animals(farm)) {
                    if (a.land != DevServer::kLandHoldsAnimal) continue;
                    a.ill = !a.ill && a.stage() <= 2;
                    world.saveAnimal(farm, a);
                }
        });
    }
    inTransaction([&] {
        world.advance(1);
        for (uint64_t farm : kFriendIds) EXPECT_EQ(missingTargets(farm), "") << farm << " after the player acted";
    });
}

// A friend's farm with no young healthy animal left is tended as a farmer
// would: a young animal goes on a free land, or a grown one is harvested
// and a young one takes its land. No animal already there grows younger.
TEST_F(FriendFarms, NoAnimalGrowsYounger) {
    constexpr uint64_t kFarm = 10003;
    const uint32_t expecting = DevServer::ageForStage(kStageExpecting, World::kGrowSeconds);
    const uint32_t breeding = DevServer::ageForStage(kStageBreeding, World::kGrowSeconds);
    const struct {
        const char* what;
        uint32_t standing;     // lands 1 to this hold animals, all ill past breeding
        uint32_t grownLand;    // a grown healthy one stands here (0: none)
        uint32_t youngLand;    // where the young one is to be (0: nowhere)
    } cases[] = {
        {"a free land", 4, 0, 5},
        {"a free land and a grown animal", 4, 2, 5},
        {"no free land, a grown animal", kStartLands, 6, 6},
        {"no free land, none grown", kStartLands, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inTransaction([&] {
            std::map<uint32_t, DevServer::Animal> before;
            for (uint32_t land = 1; land <= kStartLands; ++land) {
                DevServer::Animal a;
                a.id = land;
                if (land <= c.standing) {
                    a.land = DevServer::kLandHoldsAnimal;
                    a.type = kAnimalGoods;
                    a.total = World::kGrowSeconds;
                    a.age = land == c.grownLand ? a.total : land % 2 ? expecting : breeding;
                    a.ill = land != c.grownLand;
                    a.name = "old";
                    before[land] = a;
                }
                world.saveAnimal(kFarm, a);
            }
            world.savePen(kFarm, DevServer::Pen{100, 100, 1});
            const uint32_t stored = world.heldCount(kFarm, DevServer::Place::Storehouse, productOf(kAnimalGoods));
            world.advance(1);
            for (const DevServer::Animal& a : world.animals(kFarm)) {
                if (a.land != DevServer::kLandHoldsAnimal) continue;
                SCOPED_TRACE(a.id);
                if (a.id == c.youngLand) {
                    EXPECT_FALSE(a.ill);
                    EXPECT_LE(a.stage(), kStageBreeding);
                    EXPECT_NE(a.name, "old") << "a new animal";
                    continue;
                }
                ASSERT_EQ(before.count(a.id), 1u) << "no other land was filled";
                EXPECT_EQ(a.name, "old");
                EXPECT_GE(a.age, before[a.id].age);
            }
            const bool harvested = c.grownLand != 0 && c.grownLand == c.youngLand;
            EXPECT_EQ(world.heldCount(kFarm, DevServer::Place::Storehouse, productOf(kAnimalGoods)) > stored,
                      harvested);
        });
    }
}

// A friend's farm whose owner is playing right now is left as it grows.
TEST_F(FriendFarms, AFarmBeingPlayedIsLeftAlone) {
    const int64_t nowMs = DevServer::realMs();
    inTransaction([&] {
        world.catchUp(nowMs);
        world.openSession(kSecondPlayerId, "0123456789abcdef0123456789abcdef");
        world.noteSessionUse(kSecondPlayerId, nowMs);
        std::map<uint32_t, uint32_t> stages;  // animal: stage before
        for (DevServer::Animal a : world.animals(kSecondPlayerId)) {
            a.ill = false;
            world.saveAnimal(kSecondPlayerId, a);
            stages[a.id] = a.stage();
        }
        world.advance(World::kGrowSeconds * 2);
        for (const DevServer::Animal& a : world.animals(kSecondPlayerId)) {
            EXPECT_FALSE(a.ill) << a.id;
            // Growing animals wait, expecting, for a hurry; the others grow up.
            const uint32_t grown =
                stages[a.id] <= kStageExpecting ? kStageExpecting : kStageMature;
            EXPECT_EQ(a.stage(), grown) << a.id;
        }
        EXPECT_EQ(missingTargets(10003), "") << "the farms no one plays";
    });
}

}  // namespace
