// A farm loaded from the loopback game server the way the program loads it
// (login, the equipment file's ornaments, the game start) and then run for
// 300 frames offscreen through SceneControl with the farm's own behaviour
// step: the animals wander, the one giving birth stays couched on its nest,
// the 10 s tick sends its request once. Every tenth frame is written as a
// PNG into the build tree.
#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_life.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/farm_server.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

using namespace TestSupport;
using namespace FileWriters;
namespace M = TestSupport::FarmModel;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 300;
constexpr double kFrameMs = 40.0;  // 12 s of farm time: one 10 s tick
constexpr uint64_t kMe = 4242;

IniConfig livingConfig() {
    IniConfig config = farmConfigWithKeys();
    config.gameRule = {{12, "ground.png", 30}};
    // The trough's shadow would darken the whole picture from this camera.
    for (IniModel& m : config.models)
        if (m.id == M::kTrough) m.shadow = IniVector();
    for (int model : {M::kCow, M::kCowCrate}) {
        IniFrames frames;
        frames.modelId = model;
        for (int a = 0; a < 4; ++a) frames.actions[a] = {1, 0, 0};
        config.frames.push_back(frames);
    }
    return config;
}

// The protocol client goes before the scene that it feeds; the scene's
// tear-down frees the reply applier.
struct Connection {
    explicit Connection(const GameTestServer& server) {
        Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        protocol = Korrin::GFarmProtocol::getInstance();
        ok = protocol->setHostURL("http://127.0.0.1/farm/api") && protocol->setProxy("127.0.0.1", server.port());
    }
    ~Connection() {
        protocol->joinLoginLoad();
        Korrin::GFarmProtocol::destroyInstance();
        Korrin::setNetTimeouts(30000, 30000);
    }
    Korrin::GFarmProtocol* protocol = nullptr;
    bool ok = false;
};

TEST(FarmLifeFrames, LoadedFarmLivesForThreeHundredFramesOffscreen) {
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    std::srand(7);
    FarmScene scene(kWidth, kHeight, livingConfig(), true);
    ASSERT_TRUE(scene.ok());
    ASSERT_TRUE(scene.addOrnament(M::kGround, Korrin::Vector3f(0, 0, 0)));
    GameTestServer server(farmResponder(kMe, standardFarm(), standardPets(6)));
    Connection net(server);
    ASSERT_TRUE(net.ok);

    {
        CaptureStdout quiet;
        char password[] = "secret";
        ASSERT_TRUE(net.protocol->PcUserLogin(password, "acc", "ch", true));
        G_WinUserInput::getInstance()->mFarmerID = kMe;
        NetToGameInterface::getInstance()->decodeOrnamentEx();
        ASSERT_TRUE(net.protocol->gameInit(kMe));
        net.protocol->joinLoginLoad();
    }
    std::map<int, Korrin::Vector3f> start;
    Korrin::G_DataOcean* ocean = scene.manager->getEngineDataOcean();
    for (auto& e : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap()) {
        Korrin::G_ABaseEntity* entity = ocean->getEntityPool()->get(e.second->mEntityID);
        ASSERT_NE(entity, nullptr) << e.first;
        start[e.first] = entity->mPosition;
    }
    ASSERT_EQ(start.size(), 6u);
    const std::size_t requestsBefore = server.received().size();

    const std::string folder = FARM_LIFE_FRAMES_DIR;
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < kFrames; ++i) {
        {
            CaptureStdout quiet;
            ASSERT_EQ(scene.frame(kFrameMs), 0) << i;
        }
        if (i % 10 == 9) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%03d.png", i + 1);
            ASSERT_TRUE(gl.savePng(folder + name)) << i;
            std::ifstream written(folder + name, std::ios::binary | std::ios::ate);
            EXPECT_GT(static_cast<long>(written.tellg()), 0L) << name;
        }
    }

    int moved = 0;
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    ASSERT_EQ(animals->getAnimalMap().size(), 6u);
    for (auto& e : animals->getAnimalMap()) {
        Korrin::G_ABaseEntity* entity = ocean->getEntityPool()->get(e.second->mEntityID);
        ASSERT_NE(entity, nullptr) << e.first;
        const Korrin::Vector3f& from = start[e.first];
        if (std::hypot(entity->mPosition.x - from.x, entity->mPosition.z - from.z) > 1.0f) ++moved;
    }
    EXPECT_GT(moved, 0);
    // The animal giving birth (id 5) lies on its nest, counting down.
    const CBaseAnimal* couching = animals->getBaseAnimal(5);
    ASSERT_NE(couching, nullptr);
    EXPECT_EQ(couching->mAction, FarmLife::kActionCouched);
    EXPECT_FLOAT_EQ(ocean->getEntityPool()->get(couching->mEntityID)->mPosition.x, 150.0f);
    // One 10 s tick: the register search went out once.
    auto searches = [&] {
        int n = 0;
        const auto received = server.received();
        for (std::size_t i = requestsBefore; i < received.size(); ++i)
            n += received[i].command == kCmdRegisterInfoSearch;
        return n;
    };
    server.waitForReceived([&](const std::vector<GameRequest>& all) {
        for (std::size_t i = requestsBefore; i < all.size(); ++i)
            if (all[i].command == kCmdRegisterInfoSearch) return true;
        return false;
    });
    EXPECT_EQ(searches(), 1);
}

}  // namespace
