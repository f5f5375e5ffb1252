// The farm action replies: each class takes its whole payload and refuses
// truncated ones; then, on a farm loaded from the loopback game server, the
// player's actions go from request to changed farm: reaping into the
// storehouse, catching, stealing, births, cures, drugs, feeding, props and
// the price tip, each leaving the record the interface shows.
#include "client/net/farm_action_replies.h"

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/config_records.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "protocol/byte_writer.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/reply_writer.h"
#include "tests/client/net/scripted_farm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace Korrin;
using namespace TestSupport;

namespace {



// One product as it stands in a reply: type, goods id, count, value and a name field of 30 bytes,
// 46 bytes together. The catch reply leaves the count out, which makes 42.
std::string product(uint32_t type, uint32_t goods, uint32_t count, uint32_t value, const std::string& name,
                    bool withCount = true) {
    ByteWriter w;
    w.u32be(type);
    w.u32be(goods);
    if (withCount) w.u32be(count);
    w.u32be(value);
    w.string(fixedField(name, 30));
    return w.take();
}

// One line of the reap-all reply: 50 bytes, with two further numbers between the count and the
// name that these tests leave at 0.
std::string reapAllLine(uint32_t type, uint32_t goods, uint32_t count, const std::string& name) {
    return u32s({type, goods, count, 0, 0}) + fixedField(name, 30);
}

// The price tip that ends many replies. Kind, amount and text are written even when the present
// byte is 0, so an empty tip still takes up its bytes. Kind 1 adds money and kind 2 adds
// experience.
std::string tail(uint8_t present = 0, uint32_t kind = 0, uint32_t amount = 0, const std::string& text = "") {
    ByteWriter w;
    w.u8(present);
    w.u32be(kind);
    w.u32be(amount);
    return w.take() + lengthText(text);
}

// One 74-byte animal record.
std::string pet(uint32_t id, uint32_t type = kFarmAnimalType, uint32_t growType = 1) {
    // Built by the fixture's own group writer, so the record has the same layout as in the animal
    // list.
    FarmPet p;
    p.id = id;
    p.type = type;
    p.growType = growType;
    p.name = "bo";
    const std::string group = petsPayload({p});
    // The record stands first in the group; cutting at kWireSize drops whatever the group adds
    // after it.
    return group.substr(0, tag_PET_INFO::kWireSize);
}

// The 66-byte pet state: the animal record without id and land status.
std::string petState(uint32_t growType = 2) { return pet(0, kFarmAnimalType, growType).substr(8); }

}  // namespace

TEST(FarmActionReplies, PayloadsAcceptedAndRefused) {
    // The four leading numbers are total experience, level, experience gained and the number of
    // products that follow.
    const std::string reap = u32s({100, 3, 7, 1}) + product(53, 7001, 2, 5, "egg") + tail(1, 1, 10, "ok");
    const std::string addPet = u32s({1, 2, 3, 4}) + pet(9);
    const std::string feed = u32s({1, 2, 3, 4, 5, 6});
    // One animal is caught at a time, so the product comes without its count and the fourth number
    // does not announce any lines.
    const std::string catchAnimal = u32s({500, 4, 20, 0}) + product(54, 40001, 0, 9, "cow", false) + tail();
    const std::string birth = u32s({1, 2, 3, 4, 5, 6}) + petState() + tail();
    const std::string cure = u32s({1, 2, 3, 4}) + petState() + tail();
    const std::string drug = petState() + tail();
    const std::string procreate = u32s({1}) + product(1, 2, 3, 4, "x") + pet(3);
    // The seventh number, 2, says how many animal records follow before the tip.
    const std::string birthAll = u32s({1, 2, 3, 4, 5, 6, 2}) + pet(1) + pet(2) + tail();
    // Here the fourth number counts the lines. A count larger than the lines present must be
    // refused, as the case with 9 and no lines checks.
    const std::string reapAll = u32s({1, 2, 3, 2}) + reapAllLine(53, 7001, 1, "egg") + reapAllLine(54, 9, 1, "c") + tail();
    const std::string steal = u32s({2}) + product(53, 7001, 1, 0, "egg") + product(53, 7002, 1, 0, "m") + tail();
    struct Case {
        const char* name;
        // A factory instead of an object, because each decode below needs a result that has not
        // been used before.
        std::function<IFarmResult*()> make;
        std::string payload;
        bool ok;
        // Null where the log is not checked, as in the accepted cases.
        const char* refusal = nullptr;  // the log line of the refusal
    };
    const Case cases[] = {
        {"1012", [] { return new GReapResult; }, reap, true},
        {"1012 none, empty tip", [] { return new GReapResult; }, u32s({1, 2, 3, 0}) + tail(), true},
        {"1012 tip plus one byte", [] { return new GReapResult; }, reap + "x", false, "wrong data size!\n"},
        {"2014", [] { return new GAddPetResult; }, addPet, true},
        {"2014 one byte more", [] { return new GAddPetResult; }, addPet + "x", false, "wrong data!\n"},
        {"2015", [] { return new GFeedResult; }, feed, true},
        {"2015 one byte more", [] { return new GFeedResult; }, feed + "x", false, "wrong data!\n"},
        {"2016", [] { return new GCatchAnimalResult; }, catchAnimal, true},
        {"2017", [] { return new GAccoucheResult; }, birth, true},
        {"2018", [] { return new GCurePetResult; }, cure, true},
        {"2019", [] { return new GDoEvilResult; }, drug, true},
        {"2022", [] { return new GProcreateResult; }, procreate, true},
        {"2022 one byte more", [] { return new GProcreateResult; }, procreate + "x", false, "wrong data size!\n"},
        {"2024", [] { return new GAccoucheAllResult; }, birthAll, true},
        {"2024 short head", [] { return new GAccoucheAllResult; }, u32s({1, 2, 3}), false, "wrong data size"},
        {"2025", [] { return new GReapAllResult; }, reapAll, true},
        {"2025 count past end", [] { return new GReapAllResult; }, u32s({1, 2, 3, 9}) + tail(), false,
         "wrong data size\n"},
        {"2026 head only", [] { return new UsePropsResult; }, "", true},
        {"6006 head only", [] { return new GUseOrnamentResult; }, "", true},
        {"5003", [] { return new GStealResult; }, steal, true},
        {"5003 count past end", [] { return new GStealResult; }, u32s({3}) + tail(), false, "wrong data size!\n"},
        {"5014", [] { return new GStealAllResult; }, steal, true},
        {"5014 count past end", [] { return new GStealAllResult; }, u32s({3}) + tail(), false, "wrong data!\n"},
    };
    for (const Case& c : cases) {
        // A result fresh from the factory, so success starts out unset.
        std::unique_ptr<IFarmResult> result(c.make());
        std::string log;
        // replyBody puts the common head with status 10000 in front, so a refusal can only come
        // from the payload.
        EXPECT_EQ(decodeQuietly(*result, replyBody(10000, c.payload), &log), c.ok) << c.name;
        EXPECT_EQ(result->success, c.ok) << c.name;
        if (c.refusal) EXPECT_NE(log.find(c.refusal), std::string::npos) << c.name << ": " << log;
        // A refused payload is not cut further: shortening "one byte more" by one would give a
        // good payload.
        if (!c.ok) continue;
        // Every cut of an accepted payload is refused.
        for (std::size_t cut = 0; cut < c.payload.size(); ++cut) {
            // A new object for each cut; one that had decoded before could still show success. The
            // replies with only a head have an empty payload and skip this loop.
            std::unique_ptr<IFarmResult> shorter(c.make());
            EXPECT_FALSE(decodeQuietly(*shorter, replyBody(10000, c.payload.substr(0, cut)))) << c.name << " cut " << cut;
            EXPECT_FALSE(shorter->success) << c.name << " cut " << cut;
        }
    }
}

TEST(FarmActionReplies, FieldsAsTheyArrive) {
    // Checks where each number lands, using different values so that two swapped fields would be
    // noticed.
    GCatchAnimalResult caught;
    ASSERT_TRUE(decodeQuietly(caught, replyBody(10000, u32s({500, 4, 20, 0}) + product(54, 40001, 0, 9, "cow", false) +
                                                        tail(1, 2, 250, "tip"))));
    EXPECT_EQ(caught.prize.experience, 500u);
    EXPECT_EQ(caught.prize.experienceGained, 20u);
    EXPECT_EQ(caught.product.productID, 54u);
    EXPECT_EQ(caught.product.second, 40001u);
    EXPECT_EQ(caught.product.third, 1u);  // not on the wire: one animal
    EXPECT_EQ(caught.product.fourth, 9u);
    EXPECT_STREQ(caught.product.name, "cow");
    EXPECT_TRUE(caught.tip.read);
    EXPECT_EQ(caught.tip.second, 250u);
    EXPECT_EQ(caught.tip.text, "tip");

    // A broken tail fails the reply and leaves the tip unread.
    GStealResult stolen;
    // The count of 0 and the numbers of the tip are whole; the 15 bytes end inside the text, so
    // the failure comes at the very last field.
    EXPECT_FALSE(decodeQuietly(stolen, replyBody(10000, u32s({0}) + tail(1, 1, 5, "abc").substr(0, 15))));
    EXPECT_FALSE(stolen.tip.read);
}

namespace {

// Gives these tests a suite name of their own while the set-up stays in ScriptedFarm.
class ActionFarm : public ScriptedFarm {};

}  // namespace

TEST_F(ActionFarm, ReapMovesTheProductIntoTheStorehouse) {
    // The test needs a ripe product and its trough from the loaded farm; without them the later
    // checks would prove nothing.
    ASSERT_NE(game->getSceneStatusPool()->getBaseProduct(kFarmProductGoods), nullptr);
    ASSERT_NE(trough(), nullptr);
    // The reply reaps 2 of these 3, which leaves the 1 checked below.
    trough()->ExistProduct = 3;
    input->mLookAtList = {trough()->mEntityID};
    // Total experience 900, level 6, gain 77 and one product. The first two replace the player's
    // values, and the gain goes into the posted record.
    script(1012, 10000, u32s({900, 6, 77, 1}) + product(53, kFarmProductGoods, 2, 5, "egg") + tail());
    {
        CaptureStdout quiet;
        // The checks follow straight after the call, so the reply has to be fully applied by the
        // time it returns.
        ASSERT_TRUE(protocol->reapProduct(kFarmProductGoods, true));
    }
    EXPECT_EQ(me->totalExp, 900);
    EXPECT_EQ(me->level, 6);
    // The product leaves the scene's map even though the trough still holds one.
    EXPECT_EQ(game->getSceneStatusPool()->getBaseProduct(kFarmProductGoods), nullptr);
    EXPECT_EQ(trough()->ExistProduct, 1);
    // The reaped trough also leaves the look-at list, or the player would be led back to it.
    EXPECT_TRUE(input->mLookAtList.empty());
    // The storehouse finds an item by product type and goods id together.
    STOREINFOR* item = game->getStoreHouse()->getStorageInfor(53, kFarmProductGoods);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mCount, 2);
    EXPECT_EQ(item->mValue, 5);
    EXPECT_EQ(item->mName, "egg");
    // The reply has no picture fields, so directory and file come from the client's own data.
    EXPECT_EQ(item->mPicDir, "store");
    EXPECT_EQ(item->mPicFile, "egg.png");
    // Takes the records out as well as returning them, so the next call sees only what was posted
    // since.
    const auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdReapProduct);
    EXPECT_EQ(posted[0].status, 10000);
    EXPECT_EQ(posted[0].value, 77);
    EXPECT_EQ(posted[0].text, std::string(str_fengshou_hanzi_tip) + "egg2pc ");
    EXPECT_EQ(G_DataOceanManager::getInstance()->mRefreshWord, 16);

    // A product whose trough is gone changes nothing.
    {
        CaptureStdout capture;
        // The first reap already removed this product, so the call finds nothing to work on, logs
        // it and leaves the storehouse alone.
        net->harvestProductMsg(kFarmProductGoods, 1, "egg", 0);
        EXPECT_NE(capture.finish().find("in fengShouProductMsg or nGoodsID"), std::string::npos);
    }
    EXPECT_EQ(item->mCount, 2);
}

TEST_F(ActionFarm, CatchFreesTheSlotAndNamesTheAnimalById) {
    CBaseAnimal* cow = animal(3);
    ASSERT_NE(cow, nullptr);
    me->money = 100;
    // The cow is the last of two and the index stands on it, so removing it must bring the index
    // back to 0 instead of leaving it past the end.
    input->mLookAtList = {animal(1)->mEntityID, cow->mEntityID};
    input->mLookAtIndex = 1;
    // The tip is kind 1 with 30, so the money goes from 100 to 130. The 500 and 4 are the new
    // total experience and level.
    script(2016, 10000, u32s({500, 4, 20, 0}) + product(54, 40001, 0, 9, "cow", false) + tail(1, 1, 30, "tip"));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->catchAnimal(3, true));
    }
    EXPECT_FALSE(game->getAnimalPool()->getLandInfoMap()[3]);
    EXPECT_EQ(me->level, 4);
    EXPECT_EQ(me->totalExp, 500);
    EXPECT_EQ(me->money, 130);  // the tip
    EXPECT_EQ(input->mLookAtList.size(), 1u);
    EXPECT_EQ(input->mLookAtIndex, 0);
    STOREINFOR* item = game->getStoreHouse()->getStorageInfor(54, 40001);
    ASSERT_NE(item, nullptr);  // kept even without a storage icon
    // The count was not in the reply; decoding sets it to 1.
    EXPECT_EQ(item->mCount, 1);
    EXPECT_TRUE(item->mPicFile.empty());
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdCatchAnimal);
    // The animal's id travels in reserved, so the interface can tell which one was caught.
    EXPECT_EQ(posted[0].reserved, 3);
    EXPECT_EQ(posted[0].text, "+20");

    // An animal no longer in the pool: its slot is freed, nothing is posted.
    game->getAnimalPool()->getLandInfoMap()[77] = true;
    tag_PRODUCT_INFO p;
    tag_PRIZE_INFO prize;
    {
        // Calls the handler directly with a slot marked as taken but no animal behind it. The slot
        // has to be freed before the animal is looked up, or it would stay taken.
        CaptureStdout quiet;
        net->harvestAnimal(77, p, prize);
    }
    EXPECT_FALSE(game->getAnimalPool()->getLandInfoMap()[77]);
    EXPECT_TRUE(takeRecords().empty());

    // A success whose payload does not decode is a failed catch.
    script(2016, 10000, u32s({500, 4}));
    {
        CaptureStdout quiet;
        // The scripted payload is eight bytes long, far short of a catch reply, although its
        // status says success.
        ASSERT_TRUE(protocol->catchAnimal(4, true));
    }
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdCatchAnimal);
    // The client puts 10019 in place of the server's 10000, so the interface shows a failure, and
    // animal 4 stays on the farm.
    EXPECT_EQ(posted[0].status, 10019);
    EXPECT_NE(animal(4), nullptr);
}

TEST_F(ActionFarm, StealingFollowsItsLookAtRule) {
    CBaseLookum* t = trough();
    ASSERT_NE(t, nullptr);
    // Index on the second-to-last element; the trough is the first.
    input->mLookAtList = {t->mEntityID, animal(1)->mEntityID, animal(2)->mEntityID, animal(3)->mEntityID};
    // With four entries, index 2 is the second-to-last. The trough is removed from position 0, and
    // the index follows it there.
    input->mLookAtIndex = 2;
    script(5003, 10000, u32s({1}) + product(53, kFarmProductGoods, 1, 0, "egg") + tail());
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->stealProduct(kUser, static_cast<uint32_t>(t->mLookumID), true));
    }
    EXPECT_EQ(input->mLookAtList.size(), 3u);
    EXPECT_EQ(input->mLookAtIndex, 0);  // rule A: the removed position
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdSteal);
    // Unlike the text for reaping, this one has no space after the last product.
    EXPECT_EQ(posted[0].text, std::string(str_steal_tip) + "egg1pc");

    // Rule B with the index on the second-to-last element gives 0; removing an
    // element before an index that stays below the last keeps the position.
    input->mLookAtList = {animal(1)->mEntityID, animal(2)->mEntityID, animal(3)->mEntityID, animal(4)->mEntityID};
    input->mLookAtIndex = 2;
    // Animal 2 leaves from position 1. The list is now 1, 3, 4 and the index drops from 2 to 0.
    net->drugActMsg(2, 10000);
    EXPECT_EQ(input->mLookAtIndex, 0);
    EXPECT_TRUE(animal(2)->mIll);
    input->mLookAtIndex = 0;
    // Animal 3 is now at position 1. It is removed although the status is a failure, and the index
    // moves to 1, where animal 4 has taken its place.
    net->drugActMsg(3, 10001);
    EXPECT_EQ(input->mLookAtIndex, 1);
    // Status 10001 must not make the animal ill; the failure shows only in the list and in the
    // posted record.
    EXPECT_FALSE(animal(3)->mIll);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].act, kCmdDoEvil);
    EXPECT_EQ(posted[1].status, 10001);

    // Stealing everything from an empty farm posts status 2 and asks for the
    // troughs again.
    const int before = requestsOf(kCmdFetchBucketInfo, 0);
    script(5014, 10000, u32s({0}) + tail());
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->stealAll(kUser, true));
    }
    EXPECT_EQ(requestsOf(kCmdFetchBucketInfo, before + 1), before + 1);
    posted = takeRecords();
    // At least one, since the trough request that follows may post a record of its own.
    ASSERT_GE(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdStealAll);
    // The server answered 10000, but a theft that brought nothing is shown with its own status, 2.
    EXPECT_EQ(posted[0].status, 2);
    // A single theft with nothing in it posts nothing.
    net->stealMsgEX({}, 31, true);
    EXPECT_TRUE(takeRecords().empty());
}

TEST_F(ActionFarm, ReapAllListsTroughProductsThenAnimalsByGoodsId) {
    // The lines come mixed on purpose. The two for animal 9 are added up, 1 + 2 = 3, while hen,
    // with id 3, goes before ox, and the trough product goes before both.
    script(2025, 10000,
           u32s({800, 5, 12, 4}) + reapAllLine(54, 9, 1, "ox") + reapAllLine(53, kFarmProductGoods, 2, "egg") +
               reapAllLine(54, 3, 1, "hen") + reapAllLine(54, 9, 2, "ox") + tail());
    input->mLookAtList = {trough()->mEntityID};
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->reapAll(true));
    }
    EXPECT_TRUE(game->getSceneStatusPool()->getProductMap().empty());
    EXPECT_TRUE(input->mLookAtList.empty());
    EXPECT_EQ(me->level, 5);
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    // The experience gained goes into text and the list of what was reaped into extraText, so the
    // interface can show them apart.
    EXPECT_EQ(posted[0].text, "+12");
    EXPECT_EQ(posted[0].extraText, std::string(str_steal_tip) + "egg2pc" + "hen1" + str_zhi_tip + " ox3" +
                                       str_zhi_tip + " ");

    // Nothing to reap: status 1, still every product and the list cleared.
    {
        CaptureStdout quiet;
        net->harvest_ALL({}, 1, 1, 1);
    }
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].status, 1);
}

TEST_F(ActionFarm, BirthCureAndAddedAnimal) {
    // Birth: the request's animal id, the pet state's fields.
    script(2017, 10000, u32s({300, 3, 15, 0, 0, 0}) + petState(5) + tail());
    {
        CaptureStdout quiet;
        // The pet state in the reply has no id, so the newborn's mother is found through the 2 of
        // the request.
        ASSERT_TRUE(protocol->accouche(kUser, 2, true));
    }
    ASSERT_NE(animal(2), nullptr);
    // The 5 was put into the pet state by petState(5), which shows that the reply's fields reach
    // the animal.
    EXPECT_EQ(animal(2)->nGrowType, 5);
    EXPECT_EQ(animal(2)->mAction, 1);
    EXPECT_EQ(me->totalExp, 300);
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdAccouche);
    EXPECT_EQ(posted[0].text, "+15");

    // Cure: money added, ill flag cleared, a zero gain makes no text.
    animal(1)->mIll = true;
    // The fourth number of the reply is added to this: 10 + 25 = 35. The same 25 appears as the
    // record's value.
    me->money = 10;
    script(2018, 10000, u32s({310, 3, 0, 25}) + petState() + tail());
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->curePet(kUser, 1, true));
    }
    EXPECT_FALSE(animal(1)->mIll);
    EXPECT_EQ(me->money, 35);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value, 25);
    // The gain in the reply is 0, and a "+0" would be pointless, so the record has no text.
    EXPECT_FALSE(posted[0].hasText);
    // A failed cure of an animal not in the pool changes nothing.
    net->doctorAnimalFailed(99, 10051);
    EXPECT_TRUE(takeRecords().empty());

    // An animal added from the bag takes one of two out of it.
    BAGINFOR* item = new BAGINFOR;
    item->mGoodsType = 51;
    // The goods id equals the type of the animal that pet(40) describes; this match is how the
    // right bag entry is found.
    item->mGoodsID = kFarmAnimalType;
    item->mCount = 2;
    game->getBags()->putBagInfor(item);
    script(2014, 10000, u32s({320, 3, 5, 0}) + pet(40));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->addPet(40, 1, true));
    }
    ASSERT_NE(animal(40), nullptr);
    // One of the two is used up. The entry remains because its count has not reached 0.
    EXPECT_EQ(game->getBags()->getBagInfor(51, kFarmAnimalType)->mCount, 1);
    EXPECT_EQ(G_DataOceanManager::getInstance()->mRefreshWord, 17);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdAddPet);
    EXPECT_EQ(posted[0].text, "+5");

    // Every animal gives birth: nests are held back until the animals arrive.
    script(2024, 10000, u32s({330, 3, 5, 0, 0, 0, 1}) + pet(1) + tail());
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->accoucheAll(kUser, true));
    }
    // The animals are fetched again after the births, on top of the request made when the farm was
    // loaded.
    EXPECT_GE(requestsOf(kCmdPetsInfo, 2), 2);
    posted = takeRecords();
    ASSERT_GE(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdAccoucheAll);
    EXPECT_EQ(posted[0].status, 10000);
}

TEST_F(ActionFarm, FeedingTakesGrassFromTheBag) {
    BAGINFOR* grass = new BAGINFOR;
    grass->mGoodsType = 50;
    grass->mGoodsID = kGrassGoods;
    // Exactly what the reply reports as used, so the entry must end at 0 and disappear.
    grass->mCount = 5;
    game->getBags()->putBagInfor(grass);
    // a (total exp), b, c (value), d, e (grass used), f (new grass amount)
    script(2015, 10000, u32s({700, 0, 9, 0, 5, 60}));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->feed(kUser, kGrassGoods, 5, 0, true));
    }
    // The 60 replaces the amount in the crib and is not added to it.
    EXPECT_EQ(game->getSceneStatusPool()->getCrib(0)->mGrassNum, 60);
    // Grass that runs out is erased from the bag, unlike the props in the next test.
    EXPECT_EQ(game->getBags()->getBagInfor(50, kGrassGoods), nullptr);
    EXPECT_NE(me->totalExp, 700);  // my own farm: my experience stays
    const auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdFeed);
    EXPECT_EQ(posted[0].value, 9);
    EXPECT_EQ(posted[0].text, str_add_Grass_succeed_tip);
}

TEST_F(ActionFarm, PropsShowTheNextTargetsTimeAndGoFirst) {
    BAGINFOR* props = new BAGINFOR;
    props->mGoodsType = 50;
    props->mGoodsID = kPropsGoods;
    // Starts at 0 to show that using a prop neither takes the count below 0 nor erases the entry.
    props->mCount = 0;
    game->getBags()->putBagInfor(props);
    // Animal 2 is next once animal 1 leaves the list. It has 3930 seconds to go: 1 hour, 5 minutes
    // and 30 seconds.
    animal(2)->mTotalTime = 65 * 60 + 30;
    animal(2)->mTimeUsed = 0;
    input->mLookAtList = {animal(1)->mEntityID, animal(2)->mEntityID};
    input->mLookAtIndex = 0;
    // A record that is already waiting, so the order can be checked: the prop's record has to go
    // in front of it.
    input->mNetRetInfos.push_back(NET_RET_INFO{3001, 10000, 0, nullptr, nullptr, 0});
    script(2026, 10000, "");
    {
        CaptureStdout quiet;
        // The payload is empty, so the animal and the goods id applied below come from the
        // request.
        ASSERT_TRUE(protocol->useProps(kUser, 1, 1, kPropsGoods, true));
    }
    EXPECT_EQ(input->mLookAtList.size(), 1u);
    ASSERT_NE(animal(1)->mProps, nullptr);
    ASSERT_EQ(animal(1)->mProps->size(), 1u);
    EXPECT_EQ(animal(1)->mProps->front().goodsID, kPropsGoods);
    EXPECT_EQ(animal(1)->mProps->front().modelID, FarmModel::kProps);
    EXPECT_EQ(game->getBags()->getBagInfor(50, kPropsGoods)->mCount, 0);  // not below 0, not erased
    const auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].act, kCmdUseProps);  // before the record that was waiting
    EXPECT_EQ(posted[0].value, kPropsGoods);
    EXPECT_EQ(posted[1].act, kCmdFetchPackage);

    // A failed use only updates the look-at list.
    script(2026, 10063, "");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->useProps(kUser, 2, 1, kPropsGoods, true));
    }
    // Animal 2 is taken off the list even though the use failed, so the player does not come back
    // to it.
    EXPECT_TRUE(input->mLookAtList.empty());
    // An animal that has not had a prop may have no list, which counts as 0 here.
    EXPECT_EQ(animal(2)->mProps ? animal(2)->mProps->size() : 0u, 0u);
}

TEST_F(ActionFarm, PlacedOrnamentGoesFirstAndARefusalIsOnlyReported) {
    // Again a waiting record, this time to be overtaken by the ornament's.
    input->mNetRetInfos.push_back(NET_RET_INFO{3001, 10000, 0, nullptr, nullptr, 0});
    script(6006, 10000, "");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->useOrnament(kOrnamentGoods, true));
    }
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].act, kCmdUseOrnament);
    EXPECT_EQ(posted[0].status, 10000);
    // The reply has only a head, so the goods id in the record is the one from the request.
    EXPECT_EQ(posted[0].value, kOrnamentGoods);
    EXPECT_EQ(posted[1].act, kCmdFetchPackage);

    script(6006, 10066, "");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->useOrnament(kOrnamentGoods, true));
    }
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].status, 10066);
    // A refusal leaves the value at 0, so the interface is not told of an ornament that was not
    // placed.
    EXPECT_EQ(posted[0].value, 0);
}

TEST_F(ActionFarm, PriceTipLevelsUpWhileTheTableAllows) {
    LevelExpPool* table = game->getLevelExpPool();
    // Level 3 needs 100, level 4 needs 150 and level 5 needs 200.
    for (int grade : {3, 4, 5}) table->putGradeExp(GRADE_EXP{grade, 100 + 50 * (grade - 3), 0});
    me->level = 3;
    me->totalExp = 50;
    // 50 + 250 = 300. Less 100 for level 3 leaves 200, less 150 for level 4 leaves 50, and 50 is
    // short of the 200 for level 5.
    net->decodePriceTip("tip", 2, 250);
    EXPECT_EQ(me->level, 5);
    EXPECT_EQ(me->totalExp, 50);
    // Level 6 is missing from the table: the climb stops there.
    net->decodePriceTip("tip", 2, 1000);
    // 50 + 1000 = 1050, less 200 for level 5, gives level 6 with 850 left over. The rest is kept,
    // not lost.
    EXPECT_EQ(me->level, 6);
    EXPECT_EQ(me->totalExp, 850);
    // A level needing nothing ends the climb too, without dividing by it.
    table->putGradeExp(GRADE_EXP{6, 0, 0});
    net->decodePriceTip("tip", 2, 10);
    EXPECT_EQ(me->level, 6);
    EXPECT_EQ(me->totalExp, 860);
    me->money = 5;
    // Kind 1 is money, 5 + 7 = 12, and it is paid even when the tip has no text.
    net->decodePriceTip("", 1, 7);
    EXPECT_EQ(me->money, 12);
    // A kind that is neither 1 nor 2 leaves the money as it was.
    net->decodePriceTip("", 3, 7);
    EXPECT_EQ(me->money, 12);
}
