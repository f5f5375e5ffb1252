// A generated farm entered through SceneControl and drawn offscreen: the
// configured part of the scene from decodeScene, then ground, a pen, two
// animals with billboards and an ornament through the entity manager. The
// frame is written as a PNG into the build tree and checked at key pixels.
#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/scene/world_tree.h"
#include "engine/script/script.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using namespace FileWriters;
namespace M = TestSupport::FarmModel;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

IniConfig renderConfig() {
    IniConfig config = farmConfig();
    config.gameRule = {{12, "ground.png", 0}};
    config.scriptEntities = {{9001, 30}};
    config.scripts = {{30, 1, 2, KORRIN_BEHAVIOUR_PLUGIN}};
    return config;
}

Pixel pixelAt(const OffscreenGL& gl, const FarmScene& scene, const Korrin::Vector3f& world) {
    double x = 0, y = 0;
    EXPECT_TRUE(scene.project(world, x, y));
    return gl.pixel(static_cast<int>(x), static_cast<int>(y));
}

TEST(FarmSceneRenderTest, EnteredFarmIsDecodedAndDrawn) {
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    FarmScene scene(kWidth, kHeight, renderConfig());
    ASSERT_TRUE(scene.ok());

    // What decodeScene made from the configuration alone.
    Korrin::G_DataOcean* ocean = scene.manager->getEngineDataOcean();
    std::vector<int> configured;
    for (auto& entry : ocean->getEntityPool()->getMap()) configured.push_back(entry.first);
    EXPECT_EQ(configured, (std::vector<int>{kFarmCameraId, 9001}));
    EXPECT_EQ(ocean->getWorldTree()->height, 12.0f);
    ASSERT_NE(ocean->getTexturePool()->get(Korrin::CFarmSceneDecoder::kTerrainTextureId), nullptr);
    Korrin::G_Script* script = ocean->getScriptPool()->get(30);
    ASSERT_NE(script, nullptr);
    auto runs = reinterpret_cast<int (*)()>(dlsym(script->mLibrary, "testRunCount"));
    ASSERT_NE(runs, nullptr);

    ASSERT_TRUE(scene.addOrnament(M::kGround, Korrin::Vector3f(0, 0, 0)));
    ASSERT_TRUE(scene.addPen(1, Korrin::Vector3f(-150, 0, -100)));
    ASSERT_TRUE(scene.addOrnament(M::kOrnamentNear, Korrin::Vector3f(170, 0, -100)));
    CBaseAnimal* left = scene.addAnimal(1, M::kCow, Korrin::Vector3f(-60, 0, 150));
    CBaseAnimal* right = scene.addAnimal(2, M::kCowCrate, Korrin::Vector3f(60, 0, 150));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Left: a talk bubble (it hides the others); right: state and props boards.
    scene.addBillboards(left, true);
    scene.addBillboards(right, false);
    // One counter: entity and collision object ids never meet and none is
    // above the last id handed out.
    const int last = scene.manager->getFarmSceneDecodePtr()->lastEntityID();
    for (auto& entry : ocean->getCollisionObjecPool()->getMap()) {
        EXPECT_EQ(ocean->getEntityPool()->get(entry.first), nullptr) << entry.first;
        EXPECT_LE(entry.first, last);
    }
    for (auto& entry : ocean->getEntityPool()->getMap()) {
        if (entry.first != kFarmCameraId && entry.first != 9001) {
            EXPECT_LE(entry.first, last);
        }
    }

    const int before = runs();
    EXPECT_EQ(scene.frame(16.0), 0);
    EXPECT_EQ(scene.frame(16.0), 0);
    EXPECT_EQ(runs(), before + 2);
    ASSERT_TRUE(gl.savePng(FARM_RENDER_PNG));
    const Pixel ground = pixelAt(gl, scene, Korrin::Vector3f(0, 0, 40));
    const Pixel pen = pixelAt(gl, scene, Korrin::Vector3f(-150, 60, -100));
    const Pixel tree = pixelAt(gl, scene, Korrin::Vector3f(170, 30, -100));
    const Pixel blue = pixelAt(gl, scene, Korrin::Vector3f(-60, 20, 150));
    const Pixel yellow = pixelAt(gl, scene, Korrin::Vector3f(60, 20, 150));
    EXPECT_TRUE(near(ground, Pixel{0, 160, 0, 255}, 40)) << int(ground.r) << "," << int(ground.g) << "," << int(ground.b);
    EXPECT_TRUE(near(pen, Pixel{255, 0, 0, 255}, 40)) << int(pen.r) << "," << int(pen.g) << "," << int(pen.b);
    EXPECT_TRUE(near(tree, Pixel{120, 120, 120, 255}, 40)) << int(tree.r) << "," << int(tree.g) << "," << int(tree.b);
    EXPECT_TRUE(near(blue, Pixel{0, 0, 255, 255}, 40)) << int(blue.r) << "," << int(blue.g) << "," << int(blue.b);
    EXPECT_TRUE(near(yellow, Pixel{255, 255, 0, 255}, 40)) << int(yellow.r) << "," << int(yellow.g) << ","
                                                          << int(yellow.b);
    // The talk bubble floats above the left animal, white where no text is.
    Korrin::G_ABaseEntity* bubble = ocean->getEntityPool()->get(left->mTalkBillBoardEntityID);
    ASSERT_NE(bubble, nullptr);
    Korrin::Vector3f bubbleTop = bubble->mPosition;
    bubbleTop.y += 25.0f;
    const Pixel board = pixelAt(gl, scene, bubbleTop);
    EXPECT_GT(int(board.r) + board.g + board.b, 600) << int(board.r) << "," << int(board.g) << "," << int(board.b);
    // The right animal's stack: two state billboards and the props board.
    for (int id : {right->mHeadBillBoardEntityID[0], right->mHeadBillBoardEntityID[1], right->mProps->front().entityID}) {
        Korrin::G_ABaseEntity* board = ocean->getEntityPool()->get(id);
        ASSERT_NE(board, nullptr);
        Korrin::Vector3f middle = board->mPosition;
        middle.y += 10.0f;
        const Pixel props = pixelAt(gl, scene, middle);
        EXPECT_TRUE(near(props, Pixel{255, 0, 255, 255}, 40)) << int(props.r) << "," << int(props.g) << ","
                                                             << int(props.b);
    }
    // A removed animal leaves nothing drawn behind.
    EXPECT_TRUE(scene.manager->deleteAnimalEntity(left->mEntityID));
    scene.frame(16.0);
    const Pixel gone = pixelAt(gl, scene, Korrin::Vector3f(-60, 20, 150));
    EXPECT_FALSE(near(gone, Pixel{0, 0, 255, 255}, 40));
}

}  // namespace
