// The farm scene replies: each class accepts its whole payload and refuses
// truncated or over-long ones as its wire rules say; and against the loopback
// game server a login followed by the game start (gameInit) builds the
// farm in the pools and the scene, ornaments and land slots included, while
// the same start again changes nothing.
#include "client/net/farm_scene_replies.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_files.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "protocol/byte_writer.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace Korrin;
using namespace TestSupport;

namespace {



// Adds one default record to the standard farm's third list, so that the layout payload used for
// the cut checks below carries bytes for that list too.
FarmLayout layoutWithThird() {
    FarmLayout layout = standardFarm();
    layout.third.push_back(FarmPlaced());
    return layout;
}

}  // namespace

// Runs a table of payloads through fresh reply objects. A row's factory builds one object for the
// payload as given and another for each cut of it, so nothing left by one decode can influence the
// next verdict.
TEST(FarmSceneReplies, PayloadsAcceptedAndRefused) {
    const std::string twoPets = petsPayload(standardPets(2));
    const std::string layout = layoutPayload(layoutWithThird());
    // Clearing the values makes the layout payload end before them; the table expects that shorter
    // form to be accepted as well, which is why a cut of the full layout at that point can decode.
    FarmLayout noValues = standardFarm();
    noValues.ornamentValues.clear();
    const std::string layoutNoValues = layoutPayload(noValues);
    const std::string buckets = bucketsPayload({{31, {FarmProduct(), FarmProduct()}}});
    // The 2 matches the two equipment records that follow. With 12 bytes of numbers and 72 of
    // records the payload has 84 bytes; dropping the last one leaves the 71 record bytes of the
    // refused row.
    const std::string crib = u32s({5, 6, 2}) + equipRecord(FarmPlaced()) + equipRecord(FarmPlaced());
    const std::string talk = u32s({1, 2, 7, 0, 2}) + "hi" + u32s({0, 0});
    struct Case {
        const char* name;
        std::function<IFarmResult*()> make;
        std::string payload;
        bool ok;
        bool leftOverAllowed = false;  // cuts may then still decode
    };
    // The same pet bytes with ten extra are refused as 1009 and accepted as 2023, which pins the
    // difference between the two classes. The row {0, 0, 0, 1} announces a record with no bytes
    // behind it, while {0, 9} announces none and its four spare bytes are let through.
    const Case cases[] = {
        {"1009 empty", [] { return new GFarmPetsInfoResult; }, "", true},
        {"1009 two", [] { return new GFarmPetsInfoResult; }, twoPets, true},
        {"1009 ten left over", [] { return new GFarmPetsInfoResult; }, twoPets + std::string(10, 'x'), false},
        {"2023 ten left over", [] { return new GGrowUpResult; }, twoPets + std::string(10, 'x'), true, true},
        {"1011 whole", [] { return new GFarmConfigResult; }, layout, true},
        {"1011 one byte more", [] { return new GFarmConfigResult; }, layout + "x", false},
        {"1011 without values", [] { return new GFarmConfigResult; }, layoutNoValues, true},
        {"1011 count past end", [] { return new GFarmConfigResult; }, u32s({0, 0, 0, 1}), false},
        {"1013 whole", [] { return new GFetchBucketInfoResult; }, buckets, true},
        {"1013 none, extra bytes", [] { return new GFetchBucketInfoResult; }, u32s({0, 9}), true, true},
        {"2021 whole", [] { return new GUpdateCribResult; }, crib, true},
        {"2021 71 bytes of records", [] { return new GUpdateCribResult; }, crib.substr(0, crib.size() - 1), false},
        {"7017 whole", [] { return new AnimalTalkResult; }, talk, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IFarmResult> result(c.make());
        EXPECT_EQ(decodeQuietly(*result, replyBody(10000, c.payload)), c.ok) << c.name;
        EXPECT_EQ(result->success, c.ok) << c.name;
        // Every shorter cut of an accepted payload that ends inside a record
        // is refused (cuts at a record boundary may be a shorter farm).
        if (!c.ok || c.payload.empty() || c.leftOverAllowed) continue;
        // More than eight tenths of the cuts, rounded down, must be refused: for the 84-byte crib
        // payload 84 * 8 / 10 is 67, so at least 68 of its cuts. An empty payload has no cuts and
        // 0 > 0 would fail, hence its skip above.
        int refused = 0;
        for (std::size_t cut = 0; cut < c.payload.size(); ++cut) {
            std::unique_ptr<IFarmResult> shorter(c.make());
            if (!decodeQuietly(*shorter, replyBody(10000, c.payload.substr(0, cut)))) ++refused;
        }
        EXPECT_GT(refused, static_cast<int>(c.payload.size()) * 8 / 10) << c.name;
    }
}

TEST(FarmSceneReplies, LayoutFieldsAndOptionalOrnamentValues) {
    FarmLayout layout = standardFarm();
    // Sends one value where the result has room for at least three: 77 must land in slot 0 and the
    // slots without bytes must read 0.
    layout.ornamentValues = {77};
    GFarmConfigResult result;
    ASSERT_TRUE(decodeQuietly(result, replyBody(10000, layoutPayload(layout))));
    ASSERT_EQ(result.birthSites.size(), 1u);
    ASSERT_EQ(result.cribs.size(), 1u);
    ASSERT_EQ(result.lookums.size(), 1u);
    ASSERT_EQ(result.products.size(), 1u);
    EXPECT_EQ(result.products[0]->lookumID, 31u);
    EXPECT_EQ(result.cribs[0]->third, 40u);
    EXPECT_EQ(result.ornamentValues[0], 77u);
    EXPECT_EQ(result.ornamentValues[1], 0u);
    EXPECT_EQ(result.ornamentValues[2], 0u);
}

namespace {

// Pairs the farm world with a loopback server that answers for one user with the standard farm and
// six pets. gtest runs TearDown before the members are destroyed, so the protocol is gone while
// the server and the world still exist.
class LoadedFarm : public ::testing::Test {
protected:
    static constexpr uint64_t kUser = 4242;
    LoadedFarm() : world(farmConfigWithKeys()), server(farmResponder(kUser, standardFarm(), standardPets(6))) {}
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        protocol = GFarmProtocol::getInstance();
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
    }
    void TearDown() override {
        // The protocol singleton goes first, then the interface; deleting a null pointer is
        // harmless if none was made. The timeouts are set back because they outlast the fixture
        // and would apply to later tests.
        GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        setNetTimeouts(30000, 30000);
    }
    // The game entry: the equipment file's ornaments, then gameInit's farm,
    // animal, shop and talk requests, then its login-load thread.
    bool loadFarm() {
        CaptureStdout quiet;
        // A load thread from an earlier start has to be finished before a new start, as the test
        // calls this twice.
        TestSupport::waitUntil([&] { return protocol->loginLoadDone(); });
        NetToGameInterface::getInstance()->decodeOrnamentEx();
        const bool started = protocol->gameInit(kUser);
        // Joining here means the thread is done with the pools when the caller reads them; the
        // result of gameInit is kept until then.
        protocol->joinLoginLoad();
        return started;
    }
    // Two fixed ornaments: one of kind 4 (model 9, the layout reply turns it
    // into model 8) and the kind-5 one.
    void writeEquipment() {
        Korrin::tag_EQUIP_INFO kind4, kind5;
        kind4.id = 71;
        kind4.modelID = FarmModel::kOrnamentOther;
        kind4.position[2] = -300.0f;
        kind4.rotation[3] = 1.0f;
        kind5.id = 72;
        kind5.modelID = FarmModel::kOrnamentKind5;
        kind5.position[0] = 300.0f;
        kind5.rotation[3] = 1.0f;
        // The ornaments take the way through the file, written and read back, so the later load
        // places what readInfo produced. The ASSERT macros need this helper to return void.
        ASSERT_TRUE(SceneDataInit::writeInfo({&kind4, &kind5}, SceneDataInit::kFileName));
        ASSERT_TRUE(SceneDataInit::getInstance()->readInfo(SceneDataInit::kFileName));
    }
    // Everything a farm load builds, by its ids.
    std::map<std::string, std::vector<int>> snapshot() {
        // A pool without entries gets no key, so a pool emptied by the second start makes the maps
        // differ as surely as a changed id does.
        std::map<std::string, std::vector<int>> s;
        CSceneStatusPool* status = CGameDataOcean::getInstance()->getSceneStatusPool();
        for (auto& e : status->getCribMap()) s["crib"].push_back(e.second->mEntityID);
        for (auto& e : status->getLookumMap()) s["lookum"].push_back(e.second->mEntityID);
        for (auto& e : status->getProductMap()) s["product"].push_back(e.second->mEntityID);
        for (auto& e : status->getBaseBirthSiteMap()) s["site"].push_back(e.second->mEntityID);
        for (auto& e : status->getOrnamentMap()) s["ornament"].push_back(e.second->mModelID);
        for (auto& e : status->getOrnamentModelMap()) s["ornament model"].push_back(e.second->mCurModelID);
        for (auto& e : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap())
            s["animal"].push_back(e.second->mEntityID);
        // Packs the key and its flag into one number: key 5 gives 11 when set and 10 when clear,
        // so a change of either shows in the comparison.
        for (auto& e : CGameDataOcean::getInstance()->getAnimalPool()->getLandInfoMap())
            s["land"].push_back(e.first * 2 + e.second);
        return s;
    }

    FarmWorld world;
    GameTestServer server;
    GFarmProtocol* protocol = nullptr;
};

}  // namespace

TEST_F(LoadedFarm, LoginThenGameInitBuildsTheFarmOnce) {
    // The ornaments have to be in SceneDataInit before loadFarm, whose decodeOrnamentEx call comes
    // before the layout reply that changes the kind-4 model.
    writeEquipment();
    char password[] = "secret";
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->PcUserLogin(password, "acc", "ch", true));
    }
    G_WinUserInput* input = G_WinUserInput::getInstance();
    input->mFarmerID = kUser;
    ASSERT_TRUE(loadFarm());

    CGameDataOcean* game = CGameDataOcean::getInstance();
    CSceneStatusPool* status = game->getSceneStatusPool();
    ASSERT_NE(status->getCrib(kFarmPenKey), nullptr);
    EXPECT_EQ(status->getCrib(kFarmPenKey)->mGrassNum, 40);
    EXPECT_EQ(status->getCrib(kFarmPenKey)->mCapacity, 100);
    ASSERT_NE(status->getLookum(kFarmTroughKind), nullptr);
    EXPECT_EQ(status->getLookum(kFarmTroughKind)->mLookumID, 31);
    ASSERT_NE(status->getBaseProduct(kFarmProductGoods), nullptr);
    ASSERT_NE(status->getBaseBirthSiteByType(kFarmBirthSiteKind), nullptr);
    CAnimalPool* animals = game->getAnimalPool();
    ASSERT_EQ(animals->getAnimalMap().size(), 6u);
    EXPECT_EQ(game->getPersonalInforPool()->getMyPersonalInfor()->landSlots, 6);
    Korrin::G_DataOcean* engine = world.ocean;
    for (auto& e : animals->getAnimalMap()) {
        EXPECT_NE(engine->getEntityPool()->get(e.second->mEntityID), nullptr) << e.first;
        EXPECT_EQ(e.second->mAction, 1);
    }
    // The animal giving birth (stage 4) stands on its nest.
    CBaseAnimal* couching = animals->getBaseAnimal(5);
    ASSERT_NE(couching, nullptr);
    EXPECT_EQ(couching->nGrowType, 4);
    EXPECT_FLOAT_EQ(engine->getEntityPool()->get(couching->mEntityID)->mPosition.x, 150.0f);
    EXPECT_EQ(couching->mModelID, FarmModel::kCow);
    EXPECT_EQ(animals->getBaseAnimal(1)->mModelID, FarmModel::kCowCrate);
    // Every animal stands on its land slot.
    ASSERT_EQ(animals->getLandInfoMap().size(), 6u);
    for (auto& e : animals->getLandInfoMap()) {
        EXPECT_TRUE(e.second) << e.first;
        EXPECT_NE(animals->getBaseAnimal(e.first), nullptr) << e.first;
    }
    // Both fixed ornaments placed; the layout's values gave kind 4 model 8.
    EXPECT_EQ(status->getOrnamentMap().size(), 2u);
    ASSERT_NE(status->getOrnamentModelInfo(FarmModel::kOrnamentKind), nullptr);
    EXPECT_EQ(status->getOrnamentModelInfo(FarmModel::kOrnamentKind)->mCurModelID, FarmModel::kOrnamentNear);
    // The shop lists and the talk texts were asked for on the same start.
    int shopLists = 0, talks = 0;
    // Each comparison adds 0 or 1. The requests are counted before the second start, so the three
    // shop lists and the one talk request belong to the first.
    for (const GameRequest& r : server.received()) {
        shopLists += r.command == kCmdProductDetails;
        talks += r.command == kCmdAnimalTalk;
    }
    EXPECT_EQ(shopLists, 3);
    EXPECT_EQ(talks, 1);

    const auto first = snapshot();
    // The entity total catches what the snapshot cannot: an entity made again without a place in
    // the listed pools, left over beside the old one.
    const std::size_t entities = engine->getEntityPool()->getMap().size();
    ASSERT_TRUE(loadFarm());
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(engine->getEntityPool()->getMap().size(), entities);
    // One record per applied reply: layout and animals, twice.
    int layouts = 0, animalLists = 0;
    // The records of both starts are still in the list because nothing in the test clears it
    // between them, hence two of each kind.
    for (const NET_RET_INFO& info : input->mNetRetInfos) {
        layouts += info.act == kCmdFarmConfig;
        animalLists += info.act == kCmdPetsInfo;
    }
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(animalLists, 2);
}
