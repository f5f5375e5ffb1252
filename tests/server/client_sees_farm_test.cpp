// What the game shows of the development server's farm and trade replies:
// each request goes through the game's protocol client, its reply through
// the game's reply class and applier, and the checks read what the panels
// read (the records, the finished-request records, the toast and hint views).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_life.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_files.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/world_identity.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/trade_replies.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/ornament_shop.h"
#include "client/ui/trade/shop_goods.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/wait.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace DemoCatalog;
using Korrin::GFarmProtocol;

std::string gbk(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Platform::utf8ToGbkText(utf8, out)) << utf8;
    return out;
}

class ClientSeesFarm : public ServerTest::GameClient {
public:
    void SetUp() override {
        GameClient::SetUp();
        if (HasFatalFailure()) return;
        // The views the purchase outcome writes: the toast's text and the
        // "top up first" hint.
        Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
        gui->registerView(kToastText, &toastText);
        gui->registerView(kTopUpHint, &topUpHint);
        topUpHint.setVisible(false);
        quiet = std::make_unique<TestSupport::CaptureStdout>();
        ASSERT_TRUE(login(kAccount, "demo123"));
        loadFarm(kPlayerId);
    }
    void TearDown() override {
        const std::string said = quiet ? quiet->finish() : std::string();
        if (HasFailure()) std::printf("%s", said.c_str());
        GameClient::TearDown();
        Korrin::G_GUIManager::getInstance()->unregisterView(kToastText);
        Korrin::G_GUIManager::getInstance()->unregisterView(kTopUpHint);
    }

    CBaseAnimal* animal(int id) {
        settle();
        return game->getAnimalPool()->getBaseAnimal(id);
    }
    void loadFarm(uint64_t owner) {
        input->mFarmerID = static_cast<int>(owner);
        ASSERT_TRUE(protocol->getMeadowConfig(owner, true));
        // A new animal takes its type from its model; the second list
        // gives every animal the type the world says.
        ASSERT_TRUE(protocol->getPetsInfo(owner, true));
        ASSERT_TRUE(protocol->getPetsInfo(owner, true));
        settle();
    }
    // The last finished-request record of `act`; null when none came.
    const NET_RET_INFO* record(int act) {
        settle();
        const auto& all = input->mNetRetInfos;
        auto it = std::find_if(all.rbegin(), all.rend(), [act](const NET_RET_INFO& r) { return r.act == act; });
        return it == all.rend() ? nullptr : &*it;
    }
    // The shop's record of a theme ornament, as the bag and the shop show it.
    SceneThemeItem* ornament(uint32_t goods) {
        for (CBaseSceneTheme* theme : game->getShop()->getThemeList())
            for (int type = 1; type <= 3; ++type)
                if (theme->blockOfType(type)->mGoodsID == static_cast<int>(goods)) return theme->blockOfType(type);
        ADD_FAILURE() << "no theme ornament " << goods;
        static SceneThemeItem none;
        return &none;
    }
    static std::string textOf(const void* word) { return word ? *static_cast<const std::string*>(word) : std::string(); }
    // The demo's equipment file placed, as the game does at entry: the
    // ground and the ornaments of slots 4 and 5 stand on the farm.
    void placeEquipment() {
        world.dir.write("SceneConfig.ini", DemoWorld::sceneConfigFile());
        ASSERT_TRUE(SceneDataInit::getInstance()->readInfo(SceneDataInit::kFileName));
        NetToGameInterface::getInstance()->decodeOrnamentEx();
    }
    // The model each of the ground, slot 4 and slot 5 shows now.
    std::map<int, int> slotModels() {
        settle();
        std::map<int, int> shown;
        for (int slot : {Slot::kGround, Slot::kSecond, Slot::kThird})
            if (const ORNAMENT_MODELID_INFO* info = game->getSceneStatusPool()->getOrnamentModelInfo(slot))
                shown[slot] = info->mCurModelID;
        return shown;
    }

    static constexpr int kToastText = 17;
    static constexpr int kTopUpHint = 6053;

    Korrin::G_TextView toastText;
    Korrin::G_View topUpHint;
    std::unique_ptr<TestSupport::CaptureStdout> quiet;
};

// A paid purchase shows its success toast; a balance that falls short shows
// the "top up first" hint, and the account keeps its currency.
TEST_F(ClientSeesFarm, PaidPurchaseShowsSuccessOrTopUpHint) {
    char payPassword[] = "123456";
    const Goods& pig = *findGoods(40003);
    const float price = moneyPrice(pig.price);
    protocol->setPendingPurchase(pig.goodsId, 1, price);
    ASSERT_TRUE(protocol->buyProduct(pig.goodsId, 1, payPassword, true));
    EXPECT_FALSE(topUpHint.isVisible()) << "a paid purchase is no order still to pay";
    EXPECT_EQ(toastText.getText(), Korrin::fillUiText(str_order_Zorvoaccount, {static_cast<double>(price)}, 200));
    EXPECT_EQ(me()->balance, 200.0f - price) << "the success asks for the balance again";

    // Ten cows cost more currency than is left.
    const Goods& cow = *findGoods(kAnimalGoods);
    protocol->setPendingPurchase(cow.goodsId, 10, moneyPrice(cow.price) * 10);
    ASSERT_TRUE(protocol->buyProduct(cow.goodsId, 10, payPassword, true));
    EXPECT_TRUE(topUpHint.isVisible()) << "a short balance shows the top-up hint";
    ASSERT_TRUE(protocol->getBalance(true));
    EXPECT_EQ(me()->balance, 200.0f - price);
}

// The balance line and the purchase log speak of the account's currency,
// and every logged row costs what a paid purchase of it charges.
TEST_F(ClientSeesFarm, PurchaseLogIsInTheAccountsCurrency) {
    ASSERT_TRUE(protocol->getBalance(true));
    EXPECT_EQ(me()->balanceText, gbk("兽石余额：200.0"));

    ServerTest::RawClient raw(server.port());
    ASSERT_TRUE(raw.login(kAccount, kPassword));
    Korrin::BuyHistoryParam history;
    history.userId = kPlayerId;
    history.first = 1;
    history.second = 20;
    Korrin::IFarmResult* kept = nullptr;
    ASSERT_TRUE(ServerTest::RawClient::decodes(kCmdBuyHistory, raw.send(history), &kept));
    std::unique_ptr<Korrin::IFarmResult> owned(kept);
    auto* log = dynamic_cast<Korrin::BuyHistoryResult*>(kept);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->records.size(), log->total);
    ASSERT_GT(log->total, 0u);
    float spent = 0.0f;
    for (const auto& row : log->records) {
        const Goods* g = findGoods(row->first);
        ASSERT_NE(g, nullptr) << row->first;
        EXPECT_FLOAT_EQ(row->amount, static_cast<float>(moneyCost(g->price, row->second, false))) << g->name;
        spent += row->amount;
    }
    EXPECT_FLOAT_EQ(log->rate, spent);
}

// The animal purchase panel's facts come from the catalogue: the product's
// name and price, the output and the unit it is counted in ("30斤牛奶"), the
// income and the experience of a catch. Every kind gives a product of its
// own.
TEST_F(ClientSeesFarm, AnimalShopCellsCarryTheCatalogueFacts) {
    ASSERT_TRUE(protocol->fetchProductDetails(kGoodsAnimal, true));
    const std::map<uint32_t, std::string> units = {
        {kMilkGoods, "斤"}, {kEggGoods, "个"}, {kWoolGoods, "斤"}, {kTruffleGoods, "颗"}, {kFurGoods, "两"}};
    std::set<std::string> products;
    // What the output line and the harvest and steal texts read: the unit
    // under kind 53 and the animal's id, or the product's.
    auto unitOf = [](int goodsId) {
        char unit[64] = "";
        CPersonalInforPool::getInstance()->getProductUnit(unit, goodsId, kGoodsLookumProduct);
        return std::string(unit);
    };
    int animals = 0;
    for (const SHOPINFOR* r : game->getShop()->getList(kGoodsAnimal)) {
        const Goods* g = findGoods(static_cast<uint32_t>(r->mGoodsID));
        ASSERT_NE(g, nullptr);
        if (g->goodsType != kGoodsAnimal) continue;
        SCOPED_TRACE(g->name);
        ++animals;
        const Goods& product = *findGoods(productOf(g->goodsId));
        EXPECT_EQ(r->mShortText, gbk(product.name)) << "the product's name, not the animal's";
        EXPECT_TRUE(products.insert(r->mShortText).second) << "another kind gives " << product.name << " too";
        ASSERT_EQ(units.count(product.goodsId), 1u) << product.name;
        EXPECT_EQ(unitOf(r->mGoodsID), gbk(units.at(product.goodsId)));
        EXPECT_EQ(unitOf(static_cast<int>(product.goodsId)), gbk(units.at(product.goodsId)));
        EXPECT_EQ(goodsByProductPrice(*r), static_cast<int>(product.price));
        EXPECT_GT(goodsOutputPerSeason(*r) * goodsSeasons(*r), 0);
        EXPECT_EQ(goodsOutputPerSeason(*r), static_cast<int>(g->output));
        EXPECT_EQ(goodsIncome(*r), goodsOutputPerSeason(*r) * goodsSeasons(*r) * goodsByProductPrice(*r));
        EXPECT_EQ(goodsExperience(*r), static_cast<int>(g->experience));
        EXPECT_GT(goodsExperience(*r), 0);
    }
    EXPECT_EQ(animals, 5);
    // The catch that the shop promises: its experience and its output.
    const CBaseAnimal* grown = animal(6);
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(grown->nGrowType, 5);
    const Goods& kind = *findGoods(static_cast<uint32_t>(grown->mAnimalType));
    const int experience = me()->totalExp;
    ASSERT_TRUE(protocol->catchAnimal(6, true));
    EXPECT_EQ(me()->totalExp, experience + static_cast<int>(kind.experience));
    ASSERT_TRUE(protocol->getStorageInfo(true));
    const STOREINFOR* stored = game->getStoreHouse()->getStorageInfor(kGoodsLookumProduct, static_cast<int>(productOf(kind.goodsId)));
    ASSERT_NE(stored, nullptr);
    EXPECT_GE(stored->mCount, static_cast<int>(kind.output));
}

// Every goods the shop lists, of each of its lists, reaches the game with
// its own name and a description a player can read: not empty, not the
// name again, and no stand-in text.
TEST_F(ClientSeesFarm, ShopGoodsCarryTheirNamesAndDescriptions) {
    const std::string standIn = gbk("演示");
    // The storehouse's products are never listed, but are goods too.
    for (const Goods& g : goods()) {
        SCOPED_TRACE(g.name);
        EXPECT_GT(std::string(g.description).size(), std::string(g.name).size());
        EXPECT_EQ(std::string(g.description).find("演示"), std::string::npos);
    }
    int listed = 0;
    for (uint32_t list : {uint32_t(kGoodsAnimal), uint32_t(kGoodsHerbage), uint32_t(kGoodsProps)}) {
        SCOPED_TRACE(list);
        ASSERT_TRUE(protocol->fetchProductDetails(list, true));
        settle();
        std::list<SHOPINFOR*> shown;
        if (list == kGoodsAnimal)
            game->getShop()->getAnimaShoplList(shown);
        else
            game->getShop()->getPropShopList(shown);
        for (const SHOPINFOR* r : shown) {
            const Goods* g = findGoods(static_cast<uint32_t>(r->mGoodsID));
            ASSERT_NE(g, nullptr) << r->mGoodsID;
            SCOPED_TRACE(g->name);
            ++listed;
            EXPECT_EQ(r->mName, gbk(g->name));
            EXPECT_FALSE(r->mDescription.empty());
            EXPECT_NE(r->mDescription, r->mName);
            EXPECT_EQ(r->mDescription.find(standIn), std::string::npos) << "a stand-in text";
            EXPECT_EQ(r->mDescription.find(r->mName + gbk("：")), std::string::npos) << "the name as its label";
        }
    }
    EXPECT_GE(listed, 10);
}

// Hurrying takes an animal ready to give birth (stage 3, not hungry) into
// couching (stage 4). One couching or grown already was hurried by someone
// faster (the game only sends a hurry for an animal it shows ready); any
// other is refused with the server's own text, which the game shows.
TEST_F(ClientSeesFarm, HurryMovesAReadyAnimalToCouching) {
    ASSERT_NE(animal(4), nullptr);
    ASSERT_EQ(animal(4)->nGrowType, 3);
    ASSERT_TRUE(protocol->accouche(kPlayerId, 4, true));
    const NET_RET_INFO* done = record(2017);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->status, 10000);
    EXPECT_EQ(animal(4)->nGrowType, 4) << "the hurried animal couches";
    // The count-down the game shows: the whole of giving birth, in real
    // seconds at the server's speed, of which the real time the server's
    // clock has gone on since its first request is used: no more than has
    // passed since the server started (a busy machine makes that longer).
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double birthSeconds =
        (DevServer::World::kGrowSeconds -
         DevServer::ageForStage(kStageBirth, DevServer::World::kGrowSeconds)) / kSpeed;
    EXPECT_EQ(animal(4)->mTotalTime, static_cast<int>(std::ceil(birthSeconds)));
    EXPECT_GE(animal(4)->mSecondTimer, 0.0f);
    EXPECT_LE(animal(4)->mSecondTimer, std::ceil(passed)) << passed << " s passed";
    ASSERT_TRUE(protocol->getPetsInfo(kPlayerId, true));
    EXPECT_EQ(animal(4)->nGrowType, 4) << "and the world keeps it so";

    const std::string cannot = gbk("这只动物现在不能赶产");
    const struct {
        int id;
        const char* why;
        int status;
        std::string text;  // the server's, as the game keeps it
    } refused[] = {{1, "in its box", 10090, cannot}, {4, "couching already", 10050, ""}, {6, "grown", 10050, ""}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        ServerTest::dropNetRecords();
        ASSERT_TRUE(protocol->accouche(kPlayerId, static_cast<uint32_t>(r.id), true));
        ASSERT_NE(record(2017), nullptr);
        EXPECT_EQ(record(2017)->status, r.status);
        EXPECT_EQ(textOf(record(2017)->payload), r.text);
    }

    // A friend's farm: every ready animal at once.
    loadFarm(kSecondPlayerId);
    std::vector<int> ready;
    for (const auto& e : game->getAnimalPool()->getAnimalMap())
        if (e.second->nGrowType == 3 && !e.second->mHungry) ready.push_back(e.first);
    ASSERT_FALSE(ready.empty());
    ServerTest::dropNetRecords();
    ASSERT_TRUE(protocol->accoucheAll(kSecondPlayerId, true));
    ASSERT_NE(record(2024), nullptr);
    EXPECT_EQ(record(2024)->status, 10000);
    ASSERT_TRUE(protocol->getPetsInfo(kSecondPlayerId, true));
    for (int id : ready) EXPECT_EQ(animal(id)->nGrowType, 4) << id;
}

// A hurry on a friend's farm: the visitor's game shows the owner's level and
// experience from the reply, and its own from the reply's head; the owner's
// star keeps the owner's figures, one hurry or all at once.
TEST_F(ClientSeesFarm, HurryOnAFriendsFarmKeepsTheOwnersLevel) {
    PERSONALINFOR* owner = game->getPersonalInforPool()->getFriendPersonalInfor();
    // The hurry of one, then of all, each on a friend's farm with an animal
    // ready to give birth.
    std::vector<uint64_t> farms(std::begin(kFriendIds), std::end(kFriendIds));
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "hurry all" : "hurry one");
        std::vector<int> ready;
        while (ready.empty() && !farms.empty()) {
            loadFarm(farms.front());
            for (const auto& e : game->getAnimalPool()->getAnimalMap())
                if (e.second->nGrowType == 3 && !e.second->mHungry) ready.push_back(e.first);
            if (ready.empty()) farms.erase(farms.begin());
        }
        ASSERT_FALSE(ready.empty()) << "no friend's farm has an animal ready";
        const uint64_t farm = farms.front();
        farms.erase(farms.begin());
        ASSERT_TRUE(protocol->getUserInfo(farm, false, true));
        settle();
        ASSERT_EQ(owner->userID, farm);
        const int ownerLevel = owner->level;
        const int ownerExp = owner->totalExp;
        ASSERT_GT(ownerLevel, 1);
        ASSERT_NE(ownerLevel, ownerExp) << "the figures must tell the fields apart";
        const int myLevel = me()->level;
        const int myExp = me()->totalExp;

        ServerTest::dropNetRecords();
        const int act = all ? 2024 : 2017;
        if (all)
            ASSERT_TRUE(protocol->accoucheAll(farm, true));
        else
            ASSERT_TRUE(protocol->accouche(farm, static_cast<uint32_t>(ready.front()), true));
        ASSERT_NE(record(act), nullptr);
        ASSERT_EQ(record(act)->status, 10000);
        EXPECT_EQ(owner->level, ownerLevel) << "the owner's star";
        EXPECT_EQ(owner->totalExp, ownerExp) << "the owner's experience bar";
        EXPECT_GT(me()->totalExp, myExp) << "the visitor gains";
        EXPECT_GE(me()->level, myLevel);
    }
}

// The pen upgrade reads its price and level from the grade rows of the
// configuration; an upgrade adds one land at the row's price.
TEST_F(ClientSeesFarm, PenUpgradeFollowsTheGradeRows) {
    CGoodsConfigPool* grades = game->getGoodsConfigPool();
    const int lands = me()->landSlots;
    EXPECT_EQ(lands, static_cast<int>(kStartLands));
    const PenGrade* next = nextPenGrade(static_cast<uint32_t>(lands));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(grades->getUpdatePrice(lands), static_cast<int>(next->price));
    EXPECT_EQ(grades->getUpdateNeedGrade(lands), static_cast<int>(next->level));
    EXPECT_TRUE(grades->isUpdateAvailable(me()->level, lands));

    const int money = me()->money;
    ASSERT_TRUE(protocol->updateCrib(true));
    ASSERT_NE(record(2021), nullptr);
    EXPECT_EQ(record(2021)->status, 10000);
    ASSERT_TRUE(protocol->getUserInfo(kPlayerId, true, true));
    EXPECT_EQ(me()->money, money - static_cast<int>(next->price));
    ASSERT_TRUE(protocol->getPetsInfo(kPlayerId, true));
    EXPECT_EQ(me()->landSlots, lands + 1);
    ASSERT_TRUE(protocol->addPet(kAnimalGoods, static_cast<uint32_t>(lands + 1), true));
    ASSERT_NE(animal(lands + 1), nullptr) << "an animal stands on the new land";
    // The upgraded pen looks upgraded at once: the reply brings the new
    // grade's birth site, which the game puts in place of the old one.
    CSceneStatusPool* sites = game->getSceneStatusPool();
    const int firstSite = penGrade(kStartLands).siteModel;
    ASSERT_NE(next->siteModel, firstSite);
    EXPECT_NE(sites->getBaseBirthSiteByModelID(next->siteModel), nullptr);
    EXPECT_EQ(sites->getBaseBirthSiteByModelID(firstSite), nullptr);
    EXPECT_EQ(sites->getBaseBirthSiteMap().size(), 1u);
    // And whenever the farm is shown again: a friend's unchanged pen, then
    // mine with its grade.
    loadFarm(kSecondPlayerId);
    EXPECT_NE(sites->getBaseBirthSiteByModelID(firstSite), nullptr);
    loadFarm(kPlayerId);
    EXPECT_NE(sites->getBaseBirthSiteByModelID(next->siteModel), nullptr);
    EXPECT_EQ(sites->getBaseBirthSiteByModelID(firstSite), nullptr);

    // The last row: 10 lands, and no row after it. Below 10 lands a grade
    // the player's level has not reached shows the locked button, whose
    // toast names the level; at 10 the button goes.
    const PenGrade* last = nextPenGrade(static_cast<uint32_t>(lands + 1));
    ASSERT_NE(last, nullptr);
    EXPECT_LT(me()->landSlots, 10);
    EXPECT_FALSE(grades->isUpdateAvailable(static_cast<int>(last->level) - 1, me()->landSlots));
    EXPECT_EQ(grades->getUpdateNeedGrade(me()->landSlots), static_cast<int>(last->level));
    ASSERT_TRUE(protocol->updateCrib(true));
    settle();
    EXPECT_NE(last->siteModel, next->siteModel);
    EXPECT_NE(sites->getBaseBirthSiteByModelID(last->siteModel), nullptr);
    EXPECT_EQ(sites->getBaseBirthSiteByModelID(next->siteModel), nullptr);
    ASSERT_TRUE(protocol->getPetsInfo(kPlayerId, true));
    EXPECT_GE(me()->landSlots, 10);
    EXPECT_EQ(nextPenGrade(static_cast<uint32_t>(me()->landSlots)), nullptr);
    EXPECT_FALSE(grades->isUpdateAvailable(me()->level, me()->landSlots));

    // No row is left: refused, no money taken.
    ASSERT_TRUE(protocol->getUserInfo(kPlayerId, true, true));
    const int before = me()->money;
    ServerTest::dropNetRecords();
    ASSERT_TRUE(protocol->updateCrib(true));
    ASSERT_NE(record(2021), nullptr);
    EXPECT_NE(record(2021)->status, 10000);
    ASSERT_TRUE(protocol->getUserInfo(kPlayerId, true, true));
    EXPECT_EQ(me()->money, before);
}

// The ornament shop shows each theme ornament with its own name,
// description, prices, goods id and days; the scene has its scene record,
// so preview changes the farm's slots. A purchase is used at once: the
// description of one not shown names the ornament of its place it would
// take off the farm (the demo player's farm shows the first theme).
TEST_F(ClientSeesFarm, ThemeOrnamentsCarryTheirOwnFacts) {
    ASSERT_TRUE(protocol->getThemeInfo(true));
    const auto& list = game->getShop()->getThemeList();
    ASSERT_EQ(list.size(), themes().size());
    auto theme = list.begin();
    for (const Theme& t : themes()) {
        SCOPED_TRACE(t.name);
        CBaseSceneTheme* shown = *theme++;
        EXPECT_EQ(shown->mName, gbk(t.name));
        for (int type = 1; type <= 3; ++type) {
            const ThemePart& part = t.parts[type - 1];
            const SceneThemeItem& o = *shown->blockOfType(type);
            EXPECT_EQ(ornamentName(o), gbk(part.name));
            EXPECT_EQ(ornamentName(o).find(".png"), std::string::npos);
            const ThemePart& inPlace = themes().front().parts[type - 1];
            EXPECT_EQ(ornamentDescription(o), &part == &inPlace ? gbk(part.description)
                                                                : gbk(std::string(part.description) + "买下后换下" +
                                                                      inPlace.name));
            EXPECT_EQ(ornamentPayType(o), static_cast<int>(kPayTypeBoth));
            EXPECT_EQ(ornamentCurrencyPrice(o), static_cast<int>(part.price));
            EXPECT_FLOAT_EQ(ornamentMoneyPrice(o), moneyPrice(part.price));
            EXPECT_EQ(o.mGoodsID, static_cast<int>(part.goodsId));
            EXPECT_EQ(ornamentSceneOrModel(o), part.value);
            EXPECT_GT(ornamentDays(o), 0);
            EXPECT_EQ(o.mPicFile, part.picFile) << "its picture from the configuration";
        }
        const Env_ModelID* scene =
            game->getSceneConfigPool()->getEnvInfo(ornamentSceneOrModel(*shown->blockOfType(1)));
        ASSERT_NE(scene, nullptr) << "preview finds the scene";
        EXPECT_EQ(scene->ornamentIDs[0], Slot::kGround);
        EXPECT_EQ(scene->modelIDs[0], t.scene[0].model);
        // Slots 4 and 5 are the other two ornaments': the farm reply names
        // them apart from the scene.
        for (int i = 1; i < Env_ModelID::kSlots; ++i)
            EXPECT_EQ(scene->modelIDs[i], 0) << "slot " << scene->ornamentIDs[i];
    }
}

// A theme ornament used at home changes on the spot what its record names
// (as the shop and the bag apply it), and every later farm reply agrees: the
// tree and the ground stay as the ornaments in use left them, after a visit
// too. A friend's farm, which uses no theme ornament, shows its own ground
// and slot models, not the visitor's.
TEST_F(ClientSeesFarm, ThemeInUseOutlastsFarmRepliesAndVisits) {
    placeEquipment();
    loadFarm(kPlayerId);
    const Theme& spring = themes().front();
    const Theme& autumn = themes().back();
    const std::map<int, int> springShown = {
        {Slot::kGround, Model::kGround}, {Slot::kSecond, spring.parts[1].value}, {Slot::kThird, spring.parts[2].value}};
    ASSERT_EQ(slotModels(), springShown);
    ASSERT_TRUE(protocol->getThemeInfo(true));
    // Autumn's three ornaments bought one at a time, the ground first.
    const struct {
        int slot, model;
    } bought[] = {{Slot::kGround, Model::kAutumnGround},
                  {Slot::kSecond, autumn.parts[1].value},
                  {Slot::kThird, autumn.parts[2].value}};
    std::map<int, int> expected = springShown;
    for (int place = 0; place < 3; ++place) {
        const ThemePart& part = autumn.parts[place];
        SCOPED_TRACE(part.name);
        ServerTest::dropNetRecords();
        ASSERT_TRUE(protocol->purchase(kGoodsOrnament, part.goodsId, 1, 1, true));
        ASSERT_NE(record(kCmdPurchase), nullptr);
        ASSERT_EQ(record(kCmdPurchase)->status, 10000);
        G_DataOceanManager::getInstance()->modifyOrnamentModel(static_cast<int>(part.goodsId));
        expected[bought[place].slot] = bought[place].model;
        EXPECT_EQ(slotModels(), expected) << "on the spot";
        loadFarm(kPlayerId);
        EXPECT_EQ(slotModels(), expected) << "the next farm reply";
        loadFarm(kSecondPlayerId);
        EXPECT_EQ(slotModels(), springShown) << "a friend's farm";
        loadFarm(kPlayerId);
        EXPECT_EQ(slotModels(), expected) << "home again";
    }
}

// The bag's ornaments: not bought, bought and in use, with the purchase
// date; using one and taking its place off change the state the bag shows.
TEST_F(ClientSeesFarm, BagOrnamentsShowStateAndDate) {
    ASSERT_TRUE(protocol->getThemeInfo(true));
    const Theme& used = themes().front();
    const Theme& other = themes().back();
    const auto state = [this](uint32_t goods) { return ornament(goods)->mUsedState; };
    for (const ThemePart& part : used.parts) EXPECT_EQ(state(part.goodsId), 1) << part.goodsId;
    for (const ThemePart& part : other.parts) EXPECT_EQ(state(part.goodsId), -1) << part.goodsId;
    // The date the bag shows is the purchase's, the day the world was made:
    // today's, or yesterday's when midnight came since.
    const auto dateOf = [](std::time_t time) {
        std::tm day{};
        localtime_r(&time, &day);
        return std::to_string(day.tm_year + 1900) + "." + std::to_string(day.tm_mon + 1) + "." +
               std::to_string(day.tm_mday);
    };
    const std::set<std::string> days = {dateOf(ServerTest::madeWorldAt()), dateOf(std::time(nullptr))};
    const std::string shown = ornamentDateText(*ornament(used.parts[1].goodsId));
    EXPECT_EQ(days.count(shown), 1u) << shown << " is neither " << *days.begin() << " nor " << *days.rbegin();

    // Buying the other theme's second ornament puts it in use in place of
    // the first theme's.
    const ThemePart& bought = other.parts[1];
    ASSERT_TRUE(protocol->purchase(kGoodsOrnament, bought.goodsId, 1, 1, true));
    ASSERT_TRUE(protocol->getThemeInfo(true));
    EXPECT_EQ(state(bought.goodsId), 1);
    EXPECT_EQ(state(used.parts[1].goodsId), 0);
    EXPECT_EQ(state(used.parts[0].goodsId), 1) << "the scene stays";
    // The one taken off now says it would take the bought one off in turn.
    const std::string takesOff = gbk(std::string("买下后换下") + bought.name);
    const std::string text = ornamentDescription(*ornament(used.parts[1].goodsId));
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), takesOff.size())), takesOff);
    // The first theme's one again, then the place taken off.
    ASSERT_TRUE(protocol->useOrnament(used.parts[1].goodsId, true));
    ASSERT_TRUE(protocol->getThemeInfo(true));
    EXPECT_EQ(state(used.parts[1].goodsId), 1);
    EXPECT_EQ(state(bought.goodsId), 0);
    ASSERT_TRUE(protocol->useOrnament(Bag_OrnamentAutoAdapter::kSlotCodes[1], true));
    ASSERT_TRUE(protocol->getThemeInfo(true));
    EXPECT_EQ(state(used.parts[1].goodsId), 0);
    EXPECT_EQ(state(bought.goodsId), 0);
    // A theme ornament not bought cannot be used.
    ServerTest::dropNetRecords();
    ASSERT_TRUE(protocol->useOrnament(other.parts[0].goodsId, true));
    ASSERT_TRUE(protocol->getThemeInfo(true));
    EXPECT_EQ(state(other.parts[0].goodsId), -1);
}

// Each animal on the farm is drawn by a model of its own kind, so the game
// knows the kind from the model it makes the animal from; each product in
// the trough is drawn by its own model, which names it, so eggs and milk
// both lie there.
TEST_F(ClientSeesFarm, AnimalsAndProductsShowAsTheirOwnModels) {
    CSceneConfigPool* config = game->getSceneConfigPool();
    std::set<int> kinds;
    for (const auto& e : game->getAnimalPool()->getAnimalMap()) {
        const CBaseAnimal* a = e.second;
        SCOPED_TRACE(a->mAnimalID);
        const MODELTABLE* model = config->searchModel(a->mModelID);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->kind, a->mAnimalType) << "model " << a->mModelID;
        kinds.insert(a->mAnimalType);
    }
    EXPECT_GE(kinds.size(), 4u) << "the demo farm keeps most kinds";
    std::set<int> products;
    for (const auto& e : game->getSceneStatusPool()->getProductMap()) {
        const CBaseProduct* p = e.second;
        const Goods* goods = findGoods(static_cast<uint32_t>(p->mGoodsID));
        ASSERT_NE(goods, nullptr) << p->mGoodsID;
        EXPECT_EQ(goods->goodsType, kGoodsLookumProduct) << p->mGoodsID;
        EXPECT_EQ(p->mModelID, goods->modelId) << goods->name;
        products.insert(p->mGoodsID);
    }
    EXPECT_TRUE(products.count(static_cast<int>(kEggGoods)) && products.count(static_cast<int>(kMilkGoods)))
        << "the demo trough holds eggs and milk";
}

// Reap-all takes the grown animals with the trough; a caught animal leaves
// the farm and its output goes to the storehouse, so the text names the
// output ("<product><count><unit>"), not the animal ("<name>1只").
TEST_F(ClientSeesFarm, ReapAllTellsTheOutputOfTheGrownAnimals) {
    const CBaseAnimal* grown = animal(6);
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(grown->nGrowType, 5);
    const Goods& kind = *findGoods(static_cast<uint32_t>(grown->mAnimalType));
    const std::string product = findGoods(productOf(kind.goodsId))->name;
    ASSERT_TRUE(protocol->reapProduct(31, true)) << "the trough emptied first";
    ASSERT_TRUE(protocol->reapAll(true));
    const NET_RET_INFO* done = record(2025);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->status, 10000);
    const std::string text = textOf(done->extra);
    EXPECT_NE(text.find(gbk(product + std::to_string(kind.output))), std::string::npos) << text;
    EXPECT_EQ(text.find(gbk(std::string(kind.name) + "1") + str_zhi_tip), std::string::npos) << text;
    ASSERT_TRUE(protocol->getPetsInfo(kPlayerId, true));
    for (const auto& e : game->getAnimalPool()->getAnimalMap()) EXPECT_NE(e.second->nGrowType, 5) << e.first;
}

// Another player cures an ill animal of the farm the game shows; the game,
// its view stale, cures it too: the answer is the "someone was faster" of a
// cure, and the game takes the ill mark off at once.
TEST_F(ClientSeesFarm, ASecondCureClearsTheIllMark) {
    loadFarm(kSecondPlayerId);
    int ill = -1;
    for (const auto& e : game->getAnimalPool()->getAnimalMap())
        if (e.second->mIll) ill = e.first;
    ASSERT_NE(ill, -1) << "a friend's farm always holds an ill animal";
    ServerTest::RawClient owner(server.port());
    ASSERT_TRUE(owner.login(kSecondAccount, kSecondPassword));
    Korrin::GCurePetParam cure;
    cure.ownerId = kSecondPlayerId;
    cure.animalId = static_cast<uint32_t>(ill);
    ASSERT_EQ(owner.send(cure).errorCode, Korrin::kReplySuccess);
    ASSERT_TRUE(animal(ill)->mIll) << "the game's view is stale";
    ServerTest::dropNetRecords();
    ASSERT_TRUE(protocol->curePet(kSecondPlayerId, static_cast<uint32_t>(ill), true));
    ASSERT_NE(record(2018), nullptr);
    EXPECT_EQ(record(2018)->status, 10051);
    EXPECT_FALSE(animal(ill)->mIll);
}

// The farm left idle for 19 minutes renews its session with the password
// the player logged in with, and loads the farm again with it.
TEST_F(ClientSeesFarm, TheNineteenMinuteRefreshReachesTheFarm) {
    TestSupport::OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const std::string session = protocol->sessionKey();
    const std::size_t animals = game->getAnimalPool()->getAnimalMap().size();
    ASSERT_GT(animals, 0u);
    // The account text the program keeps at entry, from the login reply.
    me()->account = NetToGameInterface::getInstance()->getLoginMessage();
    ASSERT_EQ(me()->account, kAccount);
    FarmLife life;
    life.mRandom = [] { return 99; };
    CFarmScriptInterface farm{nullptr, nullptr};
    input->mIdleTime = FarmLife::kSessionRefreshMs;
    {
        Korrin::EngineLockGuard lock;
        farm.setTimeElapsed(0.0);
        life.scriptRun(0, &farm);
    }
    settle();
    ASSERT_EQ(life.mSessionRefreshes, 1);
    EXPECT_NE(server.log().find(std::string("(session refresh of ") + kAccount + ": accepted)"), std::string::npos)
        << server.log();
    // The world keeps no key it could hand out again: the game goes on with
    // the refresh's new one, which loads the farm.
    EXPECT_NE(protocol->sessionKey(), session) << "the refresh's own session";
    EXPECT_EQ(protocol->sessionKey().size(), 32u);
    EXPECT_EQ(game->getAnimalPool()->getAnimalMap().size(), animals) << "the farm loaded again";
}

// The world the player logged in to goes while the game runs, and another
// takes its address (a reused address, another user of the host's
// machine), here with an account of the same name and password: the
// refresh asks the world's id first and sends that world nothing, and the
// player is asked to log in again (the login panel knows worlds by their
// ids), not at every frame.
TEST_F(ClientSeesFarm, TheRefreshSendsThePasswordToNoOtherWorldAtItsAddress) {
    TestSupport::OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    ASSERT_EQ(protocol->askLoginWorld(Korrin::kWorldIdWaitMs).size(), 32u) << "as the login panel asks it";
    const std::string session = protocol->sessionKey();
    me()->account = NetToGameInterface::getInstance()->getLoginMessage();
    const uint16_t port = server.port();
    ASSERT_EQ(server.stop(), 0);
    ServerTest::ServerProcess other(dir, dir.file("other.sqlite"), withSpeed({"--port", std::to_string(port)}));
    ASSERT_EQ(other.port(), port) << other.log();
    dropRecords();
    FarmLife life;
    life.mRandom = [] { return 99; };
    CFarmScriptInterface farm{nullptr, nullptr};
    input->mIdleTime = FarmLife::kSessionRefreshMs;
    for (int frame = 0; frame < 2; ++frame) {
        Korrin::EngineLockGuard lock;
        farm.setTimeElapsed(0.0);
        life.scriptRun(0, &farm);
    }
    settle();
    EXPECT_EQ(life.mSessionRefreshes, 1) << "once, not at every frame";
    EXPECT_EQ(other.log().find("command "), std::string::npos) << "no refresh, nor any request: " << other.log();
    const NET_RET_INFO* told = record(kCmdUserLogin);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->status, kStatusSessionExpired) << "the player is asked to log in again";
    EXPECT_EQ(protocol->sessionKey(), session);
}

}  // namespace

namespace {

// The server sending its replies chunked and gzip-encoded: the game's own
// reply reader decodes them, and the farm comes up as from plain replies.
class ChunkedGzipReplies : public ServerTest::GameClient {
public:
    ChunkedGzipReplies() : GameClient({"--chunked-gzip"}) {}
};

TEST_F(ChunkedGzipReplies, TheGameDecodesThemAndItsFarmComesUp) {
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    loadFarm(DemoCatalog::kPlayerId);
    settle();
    EXPECT_NE(game->getAnimalPool()->getBaseAnimal(4), nullptr) << quiet.finish();
    // As the game asks (it takes gzip): chunked, gzip-encoded.
    httplib::Client raw("127.0.0.1", server.port());
    raw.set_decompress(false);
    auto res = raw.Post("/", httplib::Headers{{"Accept-Encoding", "gzip,deflate"}}, "x", "text/html");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_EQ(res->get_header_value("Content-Encoding"), "gzip");
    ASSERT_GE(res->body.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(res->body[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(res->body[1]), 0x8b);
}

}  // namespace
