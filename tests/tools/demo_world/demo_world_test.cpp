// The demo world as the development server serves it, through the game's
// own protocol client and appliers over the demo configuration: only the
// demo password logs in; the player's farm loads with its pen, trough,
// products and animals in every growth stage; each friend's farm loads by
// its owner id and an unknown owner gets none; the shop's lists, the bag,
// the storehouse and the friend list arrive whole.
#include "tools/demo_world/demo_world.h"

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/game_test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TestSupport::GameRequest;

class DemoWorldTest : public ::testing::Test {
protected:
    DemoWorldTest()
        : world(DemoWorld::config("127.0.0.1", 80)),
          server([this](const GameRequest& r) { return demo.respond(r); }) {}

    void SetUp() override {
        ASSERT_TRUE(world.ok());
        Korrin::setNetTimeouts(2000, 2000);
        protocol = Korrin::GFarmProtocol::getInstance();
        // Each request a second after the last: no throttle refuses one.
        protocol->setTickSource([this] { return tick += 1000; });
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/"));
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        Korrin::setNetTimeouts(30000, 30000);
    }

    // The login state after one synchronous login.
    int login(const char* account, const char* password) {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%s", password);
        TestSupport::CaptureStdout quiet;
        EXPECT_TRUE(protocol->PcUserLogin(text, account, "", true));
        return NetToGameInterface::getInstance()->getLoginState();
    }
    // Loads the layout and the animals of one farm, as entering it does.
    void loadFarm(uint64_t owner) {
        G_WinUserInput::getInstance()->mFarmerID = static_cast<int>(owner);
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(protocol->getMeadowConfig(owner, true));
        ASSERT_TRUE(protocol->getPetsInfo(owner, true));
    }
    std::set<int> growthStages() {
        std::set<int> stages;
        for (const auto& entry : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap())
            stages.insert(entry.second->nGrowType);
        return stages;
    }

    TestSupport::FarmWorld world;
    DemoWorld::World demo;
    TestSupport::GameTestServer server;
    Korrin::GFarmProtocol* protocol = nullptr;
    std::atomic<uint64_t> tick{1000000};
};

TEST_F(DemoWorldTest, OnlyTheDemoAccountWithItsPasswordLogsIn) {
    const struct {
        const char* account;
        const char* password;
        int state;
    } cases[] = {{"demo", "wrong", 2}, {"other", "demo123", 2}, {"demo", "", 2}, {"demo", "demo123", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        EXPECT_EQ(login(c.account, c.password), c.state);
    }
    // The accepted login gave the player's record and its name text.
    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    EXPECT_EQ(me->userID, DemoWorld::kPlayerId);
    EXPECT_EQ(me->level, 3);
    EXPECT_EQ(NetToGameInterface::getInstance()->getLoginMessage(), "demo");
}

TEST_F(DemoWorldTest, ThePlayersFarmHasItsObjectsAndAnimalsInEveryStage) {
    ASSERT_EQ(login("demo", "demo123"), 0);
    loadFarm(DemoWorld::kPlayerId);
    CSceneStatusPool* status = CGameDataOcean::getInstance()->getSceneStatusPool();
    ASSERT_NE(status->getCrib(DemoWorld::kPenKey), nullptr);
    EXPECT_EQ(status->getCrib(DemoWorld::kPenKey)->mGrassNum, 80);
    CBaseLookum* trough = status->getLookum(TestSupport::kFarmTroughKind);
    ASSERT_NE(trough, nullptr);
    EXPECT_EQ(trough->ExistProduct, 2);
    EXPECT_EQ(growthStages(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    EXPECT_TRUE(animals->getBaseAnimal(3)->mHungry);
    EXPECT_TRUE(animals->getBaseAnimal(5)->mIll);
}

class DemoFriendFarm : public DemoWorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoFriendFarm, LoadsByItsOwnersId) {
    const std::set<int> stages[] = {{2, 3, 5}, {1, 4}};
    ASSERT_EQ(login("demo", "demo123"), 0);
    const DemoWorld::Farmer* owner = demo.farmer(DemoWorld::kFriendIds[GetParam()]);
    ASSERT_NE(owner, nullptr);
    loadFarm(owner->id);
    EXPECT_EQ(CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap().size(), owner->pets.size());
    EXPECT_EQ(growthStages(), stages[GetParam()]);
    EXPECT_NE(CGameDataOcean::getInstance()->getSceneStatusPool()->getCrib(DemoWorld::kPenKey), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothFriends, DemoFriendFarm, ::testing::Values(0, 1));

TEST_F(DemoWorldTest, AnUnknownOwnerGetsNoFarm) {
    ASSERT_EQ(login("demo", "demo123"), 0);
    loadFarm(DemoWorld::kPlayerId + 100);
    EXPECT_TRUE(CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap().empty());
    EXPECT_EQ(CGameDataOcean::getInstance()->getSceneStatusPool()->getCrib(DemoWorld::kPenKey), nullptr);
}

TEST_F(DemoWorldTest, ShopBagStorehouseAndFriendsArriveWhole) {
    ASSERT_EQ(login("demo", "demo123"), 0);
    TestSupport::CaptureStdout quiet;
    for (uint32_t list : {51u, 50u, 10u}) ASSERT_TRUE(protocol->fetchProductDetails(list, true));
    ASSERT_TRUE(protocol->getPackageInfo(true));
    ASSERT_TRUE(protocol->getStorageInfo(true));
    ASSERT_TRUE(protocol->getFriendsInfo(0, 6, true));
    quiet.finish();

    CGameDataOcean* game = CGameDataOcean::getInstance();
    CShop* shop = game->getShop();
    // Grass leads the animal list; herbage and props share one list.
    ASSERT_EQ(shop->getList(51).size(), 2u);
    EXPECT_EQ(shop->getList(51).front()->mGoodsID, static_cast<int>(DemoWorld::kGrassGoods));
    EXPECT_EQ(shop->getList(50).size(), 3u);
    ASSERT_NE(shop->getShopInfor(51, DemoWorld::kAnimalGoods), nullptr);
    EXPECT_EQ(shop->getShopInfor(51, DemoWorld::kAnimalGoods)->mYuanBao, 300);
    EXPECT_EQ(game->getBags()->getList().size(), 6u);
    EXPECT_EQ(game->getStoreHouse()->getStorageList().size(), 2u);
    const std::list<FRIEND_FARM_INFOR*>& friends = CPersonalInforPool::getInstance()->getFriendList();
    std::vector<uint64_t> ids;
    for (const FRIEND_FARM_INFOR* f : friends) {
        if (!f->realEntry) continue;
        ids.push_back(f->userID);
        const DemoWorld::Farmer* farmer = demo.farmer(f->userID);
        ASSERT_NE(farmer, nullptr);
        EXPECT_EQ(f->level(), static_cast<int>(farmer->level));
        EXPECT_EQ(f->money(), static_cast<int>(farmer->money));
        EXPECT_EQ(f->experience(), static_cast<int>(farmer->experience));
    }
    EXPECT_EQ(ids, (std::vector<uint64_t>{DemoWorld::kFriendIds[0], DemoWorld::kFriendIds[1]}));
}

TEST_F(DemoWorldTest, NoGameRequestGetsANotFound) {
    const TestSupport::ReplyScript reply = demo.respond(GameRequest{});
    ASSERT_EQ(reply.pieces.size(), 1u);
    EXPECT_EQ(reply.pieces[0].rfind("HTTP/1.1 404", 0), 0u);
}

}  // namespace

// Every animal model has a frame table, and each action stays inside its
// mesh: a frame past the mesh's last stops the animal and floods the log.
TEST(DemoWorldConfig, EveryAnimalModelActsWithinItsMeshFrames) {
    const TestSupport::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    std::map<std::string, int> meshFrames;
    for (const TestSupport::PackFile& file : DemoWorld::modelPackFiles()) {
        // The MD2 header's frame count is its eleventh 32-bit word.
        if (file.bytes.size() < 44 || file.bytes.compare(0, 4, "IDP2") != 0) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(file.bytes.data()) + 40;
        meshFrames[file.name] = b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
    }
    int animals = 0;
    for (const TestSupport::IniModel& model : config.models) {
        if (model.kind != TestSupport::kFarmAnimalType) continue;
        ++animals;
        ASSERT_EQ(meshFrames.count(model.mesh), 1u) << model.mesh;
        const int count = meshFrames[model.mesh];
        int tables = 0;
        for (const TestSupport::IniFrames& frames : config.frames) {
            if (frames.modelId != model.id) continue;
            ++tables;
            for (const TestSupport::IniFrameAction& action : frames.actions) {
                EXPECT_EQ(action.enabled, 1) << model.id;
                EXPECT_LE(0, action.first) << model.id;
                EXPECT_LE(action.first, action.last) << model.id;
                EXPECT_LT(action.last, count) << model.id;
            }
        }
        EXPECT_EQ(tables, 1) << model.id;
    }
    EXPECT_GE(animals, 2);
}

namespace {

// Buying and selling through the client's own requests and appliers: the
// money and the storehouse change on both sides.
TEST_F(DemoWorldTest, TradesMoveMoneyGoodsAndProducts) {
    ASSERT_EQ(login("demo", "demo123"), 0);
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(protocol->fetchProductDetails(51, true));
    ASSERT_TRUE(protocol->getStorageInfo(true));
    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    ASSERT_EQ(me->money, 5000);

    // Two cows at 300.
    ASSERT_TRUE(protocol->purchase(51, DemoWorld::kAnimalGoods, 2, 1, true));
    EXPECT_EQ(me->money, 4400);
    // Twenty cows are more than the money left: refused, nothing changes.
    ASSERT_TRUE(protocol->purchase(51, DemoWorld::kAnimalGoods, 20, 1, true));
    EXPECT_EQ(me->money, 4400);

    // Five of the twelve eggs at 5, then everything left: 7 eggs and 4 milk.
    CStoreHouse* store = CGameDataOcean::getInstance()->getStoreHouse();
    ASSERT_TRUE(protocol->sellProduct(53, DemoWorld::kEggGoods, 5, true));
    EXPECT_EQ(me->money, 4425);
    ASSERT_NE(store->getStorageInfor(53, DemoWorld::kEggGoods), nullptr);
    EXPECT_EQ(store->getStorageInfor(53, DemoWorld::kEggGoods)->mCount, 7);
    ASSERT_TRUE(protocol->sellAllProduct(true));
    EXPECT_EQ(me->money, 4425 + 35 + 48);
    EXPECT_TRUE(store->getStorageList().empty());
    ASSERT_TRUE(protocol->getStorageInfo(true));
    EXPECT_TRUE(store->getStorageList().empty()) << "the server's storehouse is empty too";
    quiet.finish();

    // Each trade left its record for the panels; the refusal its code.
    std::vector<std::pair<int, int>> records;
    for (const NET_RET_INFO& r : G_WinUserInput::getInstance()->mNetRetInfos) {
        if (r.act == 4001 || r.act == 4002 || r.act == 4003) records.emplace_back(r.act, r.status);
        G_WinUserInput::releaseOwnedWords(const_cast<NET_RET_INFO&>(r));
        delete static_cast<std::string*>(r.payload);
    }
    G_WinUserInput::getInstance()->mNetRetInfos.clear();
    EXPECT_EQ(records, (std::vector<std::pair<int, int>>{{4002, 10000}, {4002, 10034}, {4001, 10000}, {4001, 10000}}));
}

}  // namespace

namespace {

// A player's details and a caught animal through the client's own requests
// and appliers: a friend's details fill the shown friend's record; the grown
// animal gives its experience and leaves the farm, a second catch is refused.
TEST_F(DemoWorldTest, UserInformationAndCatchingAGrownAnimal) {
    ASSERT_EQ(login("demo", "demo123"), 0);
    loadFarm(DemoWorld::kPlayerId);
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(protocol->getUserInfo(DemoWorld::kFriendIds[0], false, true));
    const PERSONALINFOR* buddy = CPersonalInforPool::getInstance()->getFriendPersonalInfor();
    EXPECT_EQ(buddy->userID, DemoWorld::kFriendIds[0]);
    EXPECT_EQ(buddy->level, 5);
    EXPECT_EQ(buddy->money, 8000);
    EXPECT_EQ(buddy->totalExp, 2100);

    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    const int before = me->totalExp;
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    ASSERT_NE(animals->getBaseAnimal(6), nullptr);
    ASSERT_TRUE(protocol->catchAnimal(6, true));
    EXPECT_EQ(me->totalExp, before + static_cast<int>(DemoWorld::kCatchExperience));
    ASSERT_TRUE(protocol->catchAnimal(6, true));
    EXPECT_EQ(me->totalExp, before + static_cast<int>(DemoWorld::kCatchExperience));
    ASSERT_TRUE(protocol->catchAnimal(1, true));  // not grown
    quiet.finish();

    std::vector<std::pair<int, int>> records;
    for (const NET_RET_INFO& r : G_WinUserInput::getInstance()->mNetRetInfos) {
        if (r.act == 1004 || r.act == 2016) records.emplace_back(r.act, r.status);
        if (r.act == 1004) delete static_cast<uint64_t*>(r.payload);
        if (r.act == 2016) delete static_cast<std::string*>(r.payload);
    }
    G_WinUserInput::getInstance()->mNetRetInfos.clear();
    // One friend's details, one catch; the refused ones say the animal is gone.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0], std::make_pair(1004, 10000));
    EXPECT_EQ(records[1], std::make_pair(2016, 10000));
    for (std::size_t i = 2; i < records.size(); ++i) EXPECT_EQ(records[i], std::make_pair(2016, 10019)) << i;
}

}  // namespace
