// A refused request keeps nothing: for each handler's ways of refusing,
// the world's data afterwards is byte for byte what it was, whatever the
// handler wrote before it refused; only the session's use is noted, since
// its player is still playing. And a refusal's own text reaches the game
// whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/net/farm_result.h"
#include "client/net/request_params.h"
#include "fuzz/server_request_bodies.h"
#include "fuzz/server_world_checks.h"
#include "protocol/byte_writer.h"
#include "protocol/commands.h"
#include "protocol/list_limits.h"
#include "protocol/statuses.h"
#include "server/handlers/handler.h"
#include "server/protocol/game_packet.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/signed_request.h"

namespace {

using namespace DemoCatalog;
using DevServer::Place;
using DevServer::World;

constexpr uint32_t kAnyRefusal = 0;

void empty(World& world, uint64_t owner, Place place, uint32_t goods) {
    world.changeHeld(owner, place, goods, -static_cast<int64_t>(world.heldCount(owner, place, goods)));
}

void emptyTroughs(World& world, uint64_t owner) {
    for (const DevServer::Held& h : world.products(owner)) world.setProduct(owner, h.goods, 0);
}

// Land `land` of `owner` holds a cow at `stage`.
void cowAt(World& world, uint64_t owner, uint32_t land, uint32_t stage, bool ill) {
    DevServer::Animal a;
    a.id = land;
    a.land = DevServer::kLandHoldsAnimal;
    a.type = kAnimalGoods;
    a.total = World::kGrowSeconds;
    a.age = DevServer::ageForStage(stage, a.total);
    a.ill = ill;
    a.name = findGoods(kAnimalGoods)->name;
    world.saveAnimal(owner, a);
}

void spendAll(World& world, uint64_t id) {
    DevServer::Player p = *world.player(id);
    p.money = 0;
    world.savePlayer(p);
}

std::string counted(const std::string& text) {
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(text.size()));
    w.string(text);
    return w.take();
}

struct Refusal {
    const char* what;
    uint32_t command;
    std::function<void(World&)> prepare;
    std::function<std::string(const ServerFuzz::Actor&)> body;  // behind the session key of a keyed command
    uint32_t status;  // kAnyRefusal: whichever refusal the handler finds first
};

// The game's own body for the command.
std::function<std::string(const ServerFuzz::Actor&)> good(uint32_t command) {
    return [command](const ServerFuzz::Actor& a) {
        return ServerFuzz::goodBody(command, DevServer::findHandler(command)->keyed, a);
    };
}

// The game's own body less its last `bytes`.
std::function<std::string(const ServerFuzz::Actor&)> cut(uint32_t command, std::size_t bytes) {
    return [command, bytes](const ServerFuzz::Actor& a) {
        const std::string body = ServerFuzz::goodBody(command, DevServer::findHandler(command)->keyed, a);
        return body.substr(0, body.size() - bytes);
    };
}

std::function<std::string(const ServerFuzz::Actor&)> bytes(std::string body) {
    return [body](const ServerFuzz::Actor&) { return body; };
}

const auto nothing = [](World&) {};

std::vector<Refusal> refusals() {
    const uint64_t me = kPlayerId, other = kSecondPlayerId;
    const auto wrongPassword = [](const ServerFuzz::Actor& a) {
        ServerFuzz::Actor wrong = a;
        wrong.password = "not-the-password";
        return ServerFuzz::goodBody(kCmdPcUserLogin, false, wrong);
    };
    return {
        {"a login with a wrong password", kCmdPcUserLogin, nothing, wrongPassword, kStatusWrongPassword},
        {"a statue the game lacks", kCmdModyImage, nothing, bytes(std::string(4, '\xff')), kStatusPropRefused},
        {"an empty nickname", kCmdModyNickName, nothing, bytes(counted("")), kStatusPropRefused},
        {"a reap of empty troughs", kCmdReapProduct, [=](World& w) { emptyTroughs(w, me); }, good(kCmdReapProduct),
         kStatusProductGone},
        {"an animal the bag lacks", kCmdAddPet, [=](World& w) { empty(w, me, Place::Bag, kAnimalGoods); },
         good(kCmdAddPet), kStatusLandTaken},
        {"grass the bag lacks", kCmdFeed,
         [=](World& w) {
             empty(w, me, Place::Bag, kGrassGoods);
             DevServer::Pen pen = w.pen(me);
             pen.grass = 0;
             w.savePen(me, pen);
         },
         good(kCmdFeed), kStatusItemGone},
        {"a catch of a young animal", kCmdCatchAnimal, [=](World& w) { cowAt(w, me, 1, kStageGrowing, false); },
         good(kCmdCatchAnimal), kStatusAnimalGone},
        {"a hurry of an animal not ready", kCmdAccouche, [=](World& w) { cowAt(w, me, 2, kStageGrowing, false); },
         good(kCmdAccouche), kStatusServerText},
        {"a cure of a well animal", kCmdCurePet, [=](World& w) { cowAt(w, other, 1, kStageGrowing, false); },
         good(kCmdCurePet), kStatusAlreadyCured},
        {"a drug of an ill animal", kCmdDoEvil, [=](World& w) { cowAt(w, other, 1, kStageGrowing, true); },
         good(kCmdDoEvil), kStatusAlreadyDrugged},
        {"a pen upgrade without money", kCmdUpdateCrib,
         [=](World& w) { spendAll(w, me); },
         good(kCmdUpdateCrib), kAnyRefusal},
        {"a prop the bag lacks", kCmdUseProps,
         [=](World& w) {
             cowAt(w, me, 1, kStageGrowing, false);
             empty(w, me, Place::Bag, kPropsGoods);
         },
         good(kCmdUseProps), kStatusItemGone},
        {"a theft from empty troughs", kCmdSteal, [=](World& w) { emptyTroughs(w, other); }, good(kCmdSteal),
         kStatusProductGone},
        {"a friend made twice", kCmdMakeFriend, [=](World& w) { w.makeFriends(me, kOtherPlayerFirst); },
         good(kCmdMakeFriend), kStatusRequestFailed},
        // Both store each record they read before they find the body cut.
        {"contact records cut short", kCmdFriendImporting, nothing, cut(kCmdFriendImporting, 3), kStatusNotSupported},
        {"invitation records cut short", kCmdEMailInvitation, nothing, cut(kCmdEMailInvitation, 3), kStatusNotSupported},
        {"a purchase beyond the money", kCmdPurchase,
         [=](World& w) { spendAll(w, me); },
         good(kCmdPurchase), kStatusNoMoney},
        {"a sale of goods not held", kCmdSellProduct, [=](World& w) { empty(w, me, Place::Storehouse, kEggGoods); },
         good(kCmdSellProduct), kStatusItemGone},
        {"a present not held", kCmdPresent, [=](World& w) { empty(w, me, Place::Bag, kGrassGoods); }, good(kCmdPresent),
         kStatusItemGone},
        {"a box not held", kCmdSplitPresent, [=](World& w) { empty(w, me, Place::Bag, kMagicBoxGoods); },
         good(kCmdSplitPresent), kStatusItemGone},
        {"an empty message", kCmdSendMsg, nothing,
         [=](const ServerFuzz::Actor&) {
             Korrin::ByteWriter w;
             w.string(counted("") + counted(""));
             w.u64be(other);
             w.u64be(0);
             w.u32be(0);
             return w.take();
         },
         kStatusNotSupported},
        {"a drug on a stranger's farm", kCmdDoEvil, [](World& w) { cowAt(w, 20018, 1, kStageGrowing, false); },
         [](const ServerFuzz::Actor& a) {
             ServerFuzz::Actor toStranger = a;
             toStranger.other = 20018;
             return ServerFuzz::goodBody(kCmdDoEvil, true, toStranger);
         },
         DevServer::kStatusStranger},
    };
}

class Refusals : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServerTest::ServiceTest::SetUp();
        startClock();
        ASSERT_TRUE(data.open(dir.file("world.sqlite")));
    }
    ServerFuzz::WorldFileData data;
};

TEST_F(Refusals, LeaveTheWorldAsItWas) {
    ServerTest::RawClient me = as(kPlayerId);
    ServerFuzz::Actor actor;
    actor.session = me.session();
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.what);
        change(r.prepare);
        const std::string before = data.take();
        const DevServer::HandlerEntry* entry = DevServer::findHandler(r.command);
        ASSERT_NE(entry, nullptr);
        TestSupport::HandMadeParam request(r.command, r.body(actor), entry->keyed);
        const uint32_t code = answer(me, request).errorCode;
        if (r.status == kAnyRefusal)
            EXPECT_NE(code, static_cast<uint32_t>(kStatusSuccess)) << lines.back();
        else
            EXPECT_EQ(code, r.status) << lines.back();
        EXPECT_EQ(ServerFuzz::WorldDump::firstDifference(before, data.take()), "") << lines.back();
    }
}

// A refused request's player is still playing: its session stays live for
// the refresh that needs no password, and the world clock leaves the farm
// alone as one being played.
TEST_F(Refusals, StillNoteThatTheSessionIsInUse) {
    // The requests come a minute after the session is opened: live a
    // session life after them only if they noted its use.
    realTime = DevServer::realMs() + 60000;
    ServerTest::RawClient me = as(kPlayerId);
    const auto live = [this, &me] {
        return service.withWorld([this, &me](World& w) {
            return w.playerBySession(me.session(), realTime + World::kSessionLifeMs).has_value();
        });
    };
    ASSERT_FALSE(live()) << "a session not yet used";
    change([](World& w) { emptyTroughs(w, kPlayerId); });
    Korrin::GReapProductParam reap;
    reap.value = World::kTroughId;
    ASSERT_EQ(answer(me, reap).errorCode, static_cast<uint32_t>(kStatusProductGone)) << lines.back();
    EXPECT_TRUE(live());
}

// A refusal's text longer than the game keeps would reach the player cut,
// maybe inside a character: the player reads a short text instead, and
// the log says why. A text that fits goes as it is.
class RefusalTexts : public ServerTest::WorldTest {};

// The reply head as the game reads it: the refusal's text it keeps.
class HeadText : public Korrin::IFarmResult {
public:
    bool decode(const uint8_t*, uint32_t) override { return false; }
    void handle(Korrin::IParam*) override {}
};

TEST_F(RefusalTexts, ReachTheGameWhole) {
    const std::string fits(kReplyTextLimit, 'a');
    const struct {
        const char* what;
        std::string text;
        bool kept;
    } cases[] = {
        {"as long as the game keeps", fits, true},
        {"one byte longer", fits + "b", false},
        {"characters of three bytes, the last one across the limit", "这只动物现在不能赶产了吧", false},
        {"an empty text", "", true},
    };
    DevServer::GameRequest request;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DevServer::Exchange x(world, request, request.reader());
        const std::string sent = x.refuseWithText(c.text, "the reason");
        EXPECT_EQ(x.code, static_cast<uint32_t>(kStatusServerText));
        std::string reply = DevServer::replyBody(request, x.code, "", sent);
        HeadText head;
        uint32_t used = 0;
        head.parseHead(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()), &used);
        ASSERT_EQ(used, Korrin::kReplyHeadSize);
        EXPECT_EQ(std::string(head.errorText), sent) << "the game keeps every byte sent";
        if (c.kept) {
            EXPECT_EQ(sent, c.text);
            EXPECT_EQ(x.note, "the reason");
        } else {
            EXPECT_EQ(sent, DevServer::Exchange::kTextTooLongShown);
            EXPECT_NE(x.note.find("the reason"), std::string::npos) << x.note;
            EXPECT_NE(x.note.find(std::to_string(c.text.size()) + " bytes"), std::string::npos) << x.note;
        }
    }
}

}  // namespace
