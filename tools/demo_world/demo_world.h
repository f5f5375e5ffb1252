// tools/demo_world/demo_world.h
// The demo's world, shared by the demo-data generator and the development
// server so that both sides agree on every id: the farm's configuration
// (models, camera, goods and their pictures) and its model pack, and the game
// server's side held in memory: the demo player, two friends, a farm each
// with pens, troughs holding products and animals in several growth stages,
// the shop's three lists, the bag and the storehouse; its update check
// finds the client current.
// DemoWorld::respond answers one request. The server's connection threads
// call it at the same time; one lock guards the world.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/world/demo_catalog.h"
#include "tests/support/config_ini_writer.h"
#include "tests/support/farm_server.h"
#include "tests/support/game_test_server.h"
#include "tests/support/pack_writer.h"

namespace DemoWorld {

// The ids shared with the development server come from its catalogue.
using DemoCatalog::kAccount;
using DemoCatalog::kPassword;
using DemoCatalog::kPlayerId;
using DemoCatalog::kFriendIds;
using DemoCatalog::kAnimalGoods;
using DemoCatalog::kGrassGoods;
using DemoCatalog::kPropsGoods;
using DemoCatalog::kHerbageGoods;
using DemoCatalog::kPresentGoods;
using DemoCatalog::kOrnamentGoods;
using DemoCatalog::kEggGoods;
using DemoCatalog::kMilkGoods;
// Login answers: accepted, and a wrong account or password.
constexpr uint32_t kLoginAccepted = 10000;
constexpr uint32_t kWrongPassword = 10065;
constexpr uint32_t kSuccess = 10000;
// Trade refusals: the player cannot pay; a request the world cannot place.
constexpr uint32_t kNoMoney = 10034;
constexpr uint32_t kNetworkFailure = 10002;

// What catching a grown animal and placing a new one give.
constexpr uint32_t kCatchExperience = 30;
constexpr uint32_t kPlaceExperience = 10;
constexpr uint32_t kGrownStage = 5;
// The key of the demo's pen: the pen the game feeds, whose grass its
// animals eat.
constexpr int kPenKey = 0;

// The farm configuration ".\config.ini" holds, pointing at `host`:`port`.
TestSupport::IniConfig config(const std::string& host, int port);
// The files of "resource/MRes.vxt" (MD2 meshes and their skins).
std::vector<TestSupport::PackFile> modelPackFiles();
// The pictures the farm takes from "resource/TUIRes.vxt" beside the
// interface's own: the terrain.
std::vector<TestSupport::PackFile> farmPictureFiles();
// The equipment file ".\SceneConfig.ini": the ground and the trees every
// farm shows, placed once at game entry.
std::string sceneConfigFile();

struct Farmer {
    uint64_t id = 0;
    std::string nickname;  // UTF-8
    std::string account;
    uint32_t level = 1;
    uint32_t experience = 0;
    uint32_t money = 0;
    uint32_t headPicture = 1;
    TestSupport::FarmLayout layout;
    std::vector<TestSupport::FarmPet> pets;
};

struct Goods {
    uint32_t goodsId = 0;
    uint32_t count = 0;
    uint32_t goodsType = 0;
    std::string name;  // UTF-8
    uint32_t price = 0;
    uint32_t useKind = 0;  // a prop's use on animals (1: growth time shown)
};

class World {
public:
    World();

    // The reply to one request; requests that are not game packets, or whose
    // signature fails, get a 404. A command the world does not know yet is
    // answered with an empty success and one log line.
    TestSupport::ReplyScript respond(const TestSupport::GameRequest& request);
    // Lines the world logs (one per request), written by `log` when set.
    void setLog(void (*log)(const std::string& line)) { mLog = log; }

    // The reply payloads, also for tests.
    std::string loginPayload(const Farmer& farmer) const;
    std::string friendsPayload() const;
    std::string shopPayload(uint32_t listType) const;
    std::string bagPayload() const;
    std::string storehousePayload() const;
    // A player's details (command 1004): statue, experience, level, money,
    // nickname and account.
    std::string userInfoPayload(const Farmer& farmer) const;
    // A grown animal of the demo player's farm caught (command 2016): the new
    // experience and level, the gain, the product it gives; it leaves the
    // farm. Empty (refused) for an animal that is not grown or not there.
    std::string catchPayload(uint32_t animalId);
    // An animal of the bag placed on an empty land of the demo player's farm
    // (command 2014): the new experience and level, the gain, and the new
    // animal's record. Empty (refused) when the bag holds no such animal or
    // the land is not an empty one.
    std::string placePayload(uint32_t goodsId, uint32_t landId);
    // A prop of the bag used on an animal of the demo player's farm (command
    // 2026): the animal carries it from then on. False when the animal, the
    // prop or its kind does not match, or the animal already carries that kind.
    bool useProp(uint32_t animalId, uint32_t kind, uint32_t goodsId);
    const Farmer* farmer(uint64_t id) const;
    // How many of that goods the bag holds.
    uint32_t bagCount(uint32_t goodsId) const;

private:
    std::string payloadFor(const TestSupport::GameRequest& request, uint32_t* code);
    // The trades, under the world's lock: a purchase (4002), one sale
    // (4001), everything sold (4003).
    std::string purchase(const TestSupport::GameRequest& request, uint32_t* code);
    std::string sell(const TestSupport::GameRequest& request);
    std::string sellAll();
    // One of the bag's goods taken out; false when it holds none.
    bool takeFromBag(uint32_t goodsId, uint32_t goodsType);
    void note(const std::string& line) const;

    mutable std::mutex mLock;
    std::map<uint64_t, Farmer> mFarmers;
    std::vector<Goods> mShop;
    std::vector<Goods> mBag;
    std::vector<Goods> mStorehouse;
    void (*mLog)(const std::string& line) = nullptr;
};

}  // namespace DemoWorld
