// The world's lookups that stand in for reading every account: the key
// search through the name pieces, the animals by kind and farm, and the
// contacts import's matches. Each is held against a plain reading of every
// player, after the changes that move the lookups (a rename, animals moved,
// a world file of the schema before them opened).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/net/farm_result.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/byte_writer.h"
#include "protocol/commands.h"
#include "protocol/goods_types.h"
#include "server/protocol/reply_writer.h"
#include "server/storage/schema.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/signed_request.h"

namespace {

using DevServer::Player;
using DevServer::World;
using ServerTest::RawClient;

// Players of every kind of name: ASCII in both cases, Chinese in UTF-8,
// names shorter than a piece, an account that is another player's id.
struct Named {
    uint64_t id;
    const char* account;
    const char* nickname;
    const char* email;
    const char* phone;
};
const Named kNamed[] = {
    {500001, "alice", "Alice", "a@example.com", "13800000001"},
    {500002, "bob_2", "王小明", "b@example.com", "13800000002"},
    {500003, "carol", "小王", "a@example.com", "13800000001"},
    {500004, "dave.x", "ALICE和王", "", "13800000004"},
    {500005, "eve", "e", "e@example.com", ""},
    {500006, "a@b-c", "ab", "", ""},
    {500007, "500001", "数字", "", "13800000001"},
    {500008, "zed", "aliceAlice", "Z@example.com", ""},
};

void addNamed(World& world) {
    for (const Named& n : kNamed) {
        Player p;
        p.id = n.id;
        p.account = n.account;
        p.nickname = n.nickname;
        p.email = n.email;
        p.phone = n.phone;
        world.savePlayer(p);
    }
}

// What the search finds, read off every player.
std::vector<uint64_t> plainSearch(World& world, const std::string& key, std::size_t most) {
    std::vector<uint64_t> found;
    for (const Player& p : world.players()) {
        if (found.size() >= most) break;
        if (p.nickname.find(key) != std::string::npos || p.account.find(key) != std::string::npos ||
            std::to_string(p.id) == key)
            found.push_back(p.id);
    }
    return found;
}

std::vector<uint64_t> indexedSearch(World& world, const std::string& key, std::size_t most) {
    std::vector<uint64_t> found;
    world.eachPlayerHolding(key, [&](const Player& p) {
        found.push_back(p.id);
        return found.size() < most;
    });
    return found;
}

// Every key against the plain reading, all found or the first few.
void expectSearchesAsPlain(World& world, const char* when) {
    const std::size_t all = static_cast<std::size_t>(-1);
    const struct {
        std::string key;
        std::size_t most;
    } keys[] = {
        {"a", all},           {"a", 2},          {"e", all},         {"Al", all},       {"al", all},
        {"ali", all},         {"lice", all},     {"ALICE", all},     {"aliceAlice", all}, {"alicez", all},
        {"王", all},          {"王小", all},     {"小王", all},      {"\xe7\x8e", all}, {"\x8b\xe5", all},
        {"和王", all},        {"500001", all},   {"500003", all},    {"0500003", all},  {"50000", all},
        {"zz", all},          {"zzzz", all},     {"@", all},         {"a@b-c", all},    {"ce和", all},
        {"新名", all},        {"字", all},       {"\x01", all},
    };
    for (const auto& k : keys)
        EXPECT_EQ(indexedSearch(world, k.key, k.most), plainSearch(world, k.key, k.most))
            << when << ": key \"" << k.key << "\", at most " << k.most;
}

class WorldLookups : public ServerTest::WorldTest {};

TEST_F(WorldLookups, TheKeySearchFindsWhatReadingEveryPlayerFinds) {
    inTransaction([&] { addNamed(world); });
    expectSearchesAsPlain(world, "as written");

    // A new nickname is found by its pieces, the old one no longer.
    inTransaction([&] {
        Player p = *world.player(500003);
        p.nickname = "新名字";
        world.savePlayer(p);
        p = *world.player(500005);
        p.account = "eve2";
        world.savePlayer(p);
    });
    EXPECT_TRUE(indexedSearch(world, "小王", 10).empty());
    expectSearchesAsPlain(world, "after a rename");

    // A registration is found at once.
    inTransaction([&] { ASSERT_TRUE(world.createAccount("newAlice", DevServer::cipherOf("secret1", Korrin::kLoginKeyText))); });
    expectSearchesAsPlain(world, "after a registration");
}

// A world of the schema before the lookups: the same world less their
// tables and triggers.
void makeOlderSchema(World& world) {
    for (const char* sql :
         {"DROP TABLE name_grams", "DROP TABLE name_gram_counts", "DROP TABLE herds", "DROP TABLE kind_totals",
          "UPDATE meta SET value = 6 WHERE key = 'schema'"})
        ASSERT_TRUE(world.db().exec(sql)) << sql << ": " << world.db().error();
    // The triggers on players and animals go with tables of their own.
    for (const char* trigger : {"player_named", "player_renamed", "player_gone", "animal_landed", "animal_moved",
                                "animal_gone"})
        ASSERT_TRUE(world.db().exec(("DROP TRIGGER IF EXISTS " + std::string(trigger)).c_str()));
}

TEST_F(WorldLookups, AnOlderWorldGainsTheLookupsWhenOpened) {
    inTransaction([&] {
        addNamed(world);
        DevServer::Animal a;
        a.land = kLandHoldsAnimal;
        a.type = 100;
        a.id = 1;
        world.saveAnimal(500001, a);
    });
    ASSERT_EQ(DevServer::kSchemaVersion, 7);
    makeOlderSchema(world);
    // Written while the world had no lookups: found after the upgrade too.
    inTransaction([&] {
        Player p = *world.player(500002);
        p.nickname = "后来的名字";
        world.savePlayer(p);
        DevServer::Animal a;
        a.land = kLandHoldsAnimal;
        a.type = 100;
        a.id = 2;
        world.saveAnimal(500001, a);
    });
    world.close();
    std::string error;
    ASSERT_TRUE(world.open(dir.file("world.sqlite"), false, &error)) << error;
    EXPECT_NE(world.openNote().find("schema 6 to 7"), std::string::npos) << world.openNote();
    EXPECT_EQ(indexedSearch(world, "后来", 10), std::vector<uint64_t>{500002});
    expectSearchesAsPlain(world, "after the upgrade");
    EXPECT_EQ(world.farmsWithMore(100, 1, 5), 1u) << "500001's two animals counted from the older world";
}

// The game service answering as a player of the demo world.
class LookupReplies : public ServerTest::ServiceTest {
protected:
    std::string replyTo(RawClient& client, Korrin::IParam& param) {
        const ServerTest::RawReply reply = answer(client, param);
        EXPECT_EQ(reply.errorCode, Korrin::kReplySuccess) << lines.back();
        return reply.body.size() >= Korrin::kReplyHeadSize ? reply.body.substr(Korrin::kReplyHeadSize) : std::string();
    }
    // The animals standing on `owner`'s lands of `type`, read off its farm.
    uint32_t standing(World& world, uint64_t owner, uint32_t type) {
        uint32_t n = 0;
        for (const DevServer::Animal& a : world.animals(owner)) n += a.land == kLandHoldsAnimal && a.type == type;
        return n;
    }
    std::vector<uint32_t> animalKinds() {
        std::vector<uint32_t> kinds;
        for (const DemoCatalog::Goods& g : DemoCatalog::goods())
            if (g.goodsType == kGoodsAnimal) kinds.push_back(g.goodsId);
        return kinds;
    }
    // The two replies as reading every farm makes them.
    std::string plainAnimalRank(World& world) {
        std::vector<std::pair<uint32_t, uint32_t>> counts;
        const std::vector<Player> all = world.players();
        for (uint32_t kind : animalKinds()) {
            uint32_t n = 0;
            for (const Player& p : all) n += standing(world, p.id, kind);
            counts.push_back({kind, n});
        }
        std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        Korrin::ByteWriter w;
        w.u32be(static_cast<uint32_t>(counts.size()));
        for (std::size_t i = 0; i < counts.size(); ++i) {
            w.u32be(counts[i].first);
            w.u32be(static_cast<uint32_t>(i + 1));
        }
        return w.take();
    }
    // The places the expert tables give `me`: {place, kind} of the first five.
    std::string plainExpertPlaces(World& world, uint64_t me) {
        std::vector<std::pair<uint32_t, uint32_t>> ranked;
        const std::vector<Player> all = world.players();
        for (uint32_t kind : animalKinds()) {
            const uint32_t mine = standing(world, me, kind);
            if (mine == 0) continue;
            uint32_t place = 1;
            for (const Player& p : all) place += standing(world, p.id, kind) > mine;
            if (place <= 5 && ranked.size() < 5) ranked.push_back({kind, place});
        }
        Korrin::ByteWriter w;
        w.u32be(static_cast<uint32_t>(ranked.size()));
        for (const auto& r : ranked) {
            w.u32be(r.second);
            w.u32be(r.first);
        }
        return w.take();
    }
    // The {place, kind} of the expert reply, its bonus figures left out.
    static std::string expertPlaces(const std::string& reply) {
        Korrin::ByteWriter w;
        const std::size_t rows = 4 + 5 * 12;
        if (reply.size() < rows + 4) return "short reply";
        w.string(reply.substr(rows, 4));
        for (std::size_t at = rows + 4; at + 16 <= reply.size(); at += 16) w.string(reply.substr(at, 8));
        return w.take();
    }
    void herd(World& world, uint64_t owner, uint32_t first, uint32_t type, uint32_t count, uint32_t land = kLandHoldsAnimal) {
        for (uint32_t i = 0; i < count; ++i) {
            DevServer::Animal a;
            a.id = first + i;
            a.land = land;
            a.type = type;
            a.total = World::kGrowSeconds;
            world.saveAnimal(owner, a);
        }
    }
};

TEST_F(LookupReplies, AnimalRankingAndExpertTablesAsEveryFarmCountsThem) {
    const std::vector<uint32_t> kinds = animalKinds();
    ASSERT_GE(kinds.size(), 3u);
    const uint64_t me = 500001;
    change([&](World& world) {
        addNamed(world);
        // Ties everywhere: two kinds of equal totals, players of as many of
        // a kind as the player, the player sixth in one kind and fifth in
        // another; animals off their lands count for nothing.
        herd(world, me, 1, kinds[0], 2);
        herd(world, me, 3, kinds[1], 1);
        herd(world, me, 4, kinds[2], 3);
        herd(world, me, 7, kinds[2], 4, 0);
        for (uint64_t other = 500002; other <= 500006; ++other) herd(world, other, 1, kinds[0], 3);
        for (uint64_t other = 500002; other <= 500005; ++other) herd(world, other, 10, kinds[1], 2);
        herd(world, 500007, 1, kinds[2], 3);
        herd(world, 500008, 1, kinds[2], 9, 0);
    });
    RawClient client = as(me);
    Korrin::GGetAnimalRankParam rank;
    Korrin::GRankBonusParam expert;
    const auto expectAsPlain = [&](const char* when) {
        const std::string rankReply = replyTo(client, rank);
        const std::string expertReply = replyTo(client, expert);
        service.withWorld([&](World& world) {
            EXPECT_EQ(rankReply, plainAnimalRank(world)) << when;
            EXPECT_EQ(expertPlaces(expertReply), plainExpertPlaces(world, me)) << when;
            return 0;
        });
    };
    expectAsPlain("as written");
    // Animals moved: onto a land, off one, to another kind, to another farm.
    change([&](World& world) {
        herd(world, 500008, 1, kinds[2], 2);
        herd(world, 500002, 1, kinds[0], 1, 0);
        herd(world, 500003, 10, kinds[2], 1);
        herd(world, 500004, 20, kinds[1], 1);
    });
    expectAsPlain("after animals moved");
    // Two more farms pass the player: fourth becomes sixth, out of the tables.
    change([&](World& world) {
        herd(world, 500007, 30, kinds[1], 2);
        herd(world, 500008, 30, kinds[1], 2);
    });
    expectAsPlain("after two more farms passed the player");
}

TEST_F(LookupReplies, ImportedContactsMatchAsReadingEveryPlayer) {
    change([&](World& world) { addNamed(world); });
    const uint64_t me = 500003;
    // Fields in an order where later ones name lower ids, the player's own
    // address among them, an e-mail of two players, a phone of three, an
    // account in another case (no match), an empty field and a repeat.
    const std::vector<std::pair<uint8_t, std::string>> fields = {
        {4, "13800000004"}, {2, "z@example.com"}, {1, "ALICE"},       {2, "Z@example.com"},
        {4, "13800000001"}, {1, "zed"},           {2, ""},            {2, "a@example.com"},
        {1, "bob_2"},       {1, "carol"},         {4, "13800000004"}, {1, "nobody"},
    };
    Korrin::ByteWriter body;
    body.u32be(static_cast<uint32_t>(fields.size()));
    for (const auto& f : fields) {
        body.u8(f.first);
        body.u16be(static_cast<uint16_t>(f.second.size()));
        body.string(f.second);
    }
    TestSupport::HandMadeParam import(kCmdFriendImporting, body.take(), true);
    RawClient client = as(me);
    const std::string reply = replyTo(client, import);

    const std::string expected = service.withWorld([&](World& world) {
        Korrin::ByteWriter records;
        uint32_t matched = 0;
        for (const Player& p : world.players()) {
            if (p.id == me) continue;
            for (const auto& f : fields) {
                const std::string& own = f.first == 1 ? p.account : f.first == 2 ? p.email : p.phone;
                if (f.second.empty() || f.second != own) continue;
                records.u8(f.first);
                DevServer::writeText(records, f.second);
                DevServer::writeFriendHead(records, p, 0);
                DevServer::writeText(records, p.nickname);
                ++matched;
                break;
            }
        }
        Korrin::ByteWriter w;
        w.u32be(matched);
        w.string(records.take());
        return w.take();
    });
    EXPECT_EQ(reply, expected);
    ASSERT_GE(expected.size(), 4u);
    EXPECT_GE(static_cast<uint8_t>(expected[3]), 5) << "the fixture's own five players match, beside the demo world's";
}

}  // namespace
