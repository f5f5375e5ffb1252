// The harvest tool on a generated farm drawn offscreen: the mature animal
// is the target and keeps its colour, the young one is faded (drawn with
// the blend colour's alpha 0.3 over what lies behind it), near or far. The
// frame is written as a PNG into the build tree.
#include <gtest/gtest.h>

#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/ui/farm/tool_modes.h"
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/event.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

Pixel pixelAt(const OffscreenGL& gl, const FarmScene& scene, const Korrin::Vector3f& world) {
    double x = 0, y = 0;
    EXPECT_TRUE(scene.project(world, x, y));
    return gl.pixel(static_cast<int>(x), static_cast<int>(y));
}

// Colour only: blending leaves its own alpha in the frame.
::testing::AssertionResult nearPixel(Pixel got, Pixel want, int tolerance) {
    got.a = want.a = 255;
    if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                         << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

TEST(ToolFadeGlTest, HarvestFadesTheYoungAnimalAndLeavesTheMatureOne) {
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    FarmScene scene(kWidth, kHeight);
    ASSERT_TRUE(scene.ok());
    ASSERT_TRUE(scene.addOrnament(M::kGround, Korrin::Vector3f(0, 0, 0)));
    CBaseAnimal* young = scene.addAnimal(1, M::kCow, Korrin::Vector3f(-60, 0, 150));
    CBaseAnimal* mature = scene.addAnimal(2, M::kCowCrate, Korrin::Vector3f(60, 0, 150));
    ASSERT_NE(young, nullptr);
    ASSERT_NE(mature, nullptr);
    Korrin::G_EntityPool* entities = scene.manager->getEngineDataOcean()->getEntityPool();
    auto renderOf = [&](const CBaseAnimal* a) { return Korrin::castToRenderEntity(entities->get(a->mEntityID)); };
    mature->nGrowType = 5;
    mature->mRenderFlags = renderOf(mature)->mRenderFlag;
    const int youngFlag = renderOf(young)->mRenderFlag;
    // The first frame of a change draws with the previous frame's culling.
    auto twoFrames = [&] {
        scene.frame(16.0);
        scene.frame(16.0);
    };
    const Korrin::Vector3f youngPoint(-60, 20, 150), maturePoint(60, 20, 150);

    twoFrames();
    const Pixel youngBefore = pixelAt(gl, scene, youngPoint);
    const Pixel matureBefore = pixelAt(gl, scene, maturePoint);
    // What lies behind the young animal, drawn without it.
    renderOf(young)->mRenderFlag = 0;
    twoFrames();
    const Pixel behind = pixelAt(gl, scene, youngPoint);
    renderOf(young)->mRenderFlag = youngFlag;

    CFarmScriptInterface* farm = scene.control->getFarmInterface();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    CMyFengShou harvest(farm);
    harvest.mouseClicked(Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0));
    ASSERT_EQ(input->mTool, 1008);
    ASSERT_EQ(input->mLookAtList, std::vector<int>{mature->mEntityID});
    twoFrames();
    ASSERT_TRUE(gl.savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/tool_fade.png"));

    auto mix = [](uint8_t front, uint8_t back) { return static_cast<uint8_t>(0.3f * front + 0.7f * back + 0.5f); };
    const Pixel blended{mix(youngBefore.r, behind.r), mix(youngBefore.g, behind.g), mix(youngBefore.b, behind.b), 255};
    EXPECT_FALSE(nearPixel(youngBefore, behind, 40));
    EXPECT_TRUE(nearPixel(pixelAt(gl, scene, youngPoint), blended, 12));
    EXPECT_TRUE(nearPixel(pixelAt(gl, scene, maturePoint), matureBefore, 3));

    // Released: the young animal is drawn as before.
    harvest.mouseClicked(Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0));
    twoFrames();
    EXPECT_TRUE(nearPixel(pixelAt(gl, scene, youngPoint), youngBefore, 3));
}

// A faded animal farther off than the ground's middle: it is drawn after
// the ground all the same, so the meadow shows through the animal rather
// than the cleared frame, which the ground could no longer cover. Unfaded,
// it is drawn before the ground, whose hidden part the depth test skips.
TEST(ToolFadeGlTest, AFadedAnimalFarAwayShowsTheGroundThroughIt) {
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    FarmScene scene(kWidth, kHeight);
    ASSERT_TRUE(scene.ok());
    ASSERT_TRUE(scene.addOrnament(M::kGround, Korrin::Vector3f(0, 0, 0)));
    CBaseAnimal* far = scene.addAnimal(1, M::kCow, Korrin::Vector3f(0, 0, -150));
    CBaseAnimal* target = scene.addAnimal(2, M::kCowCrate, Korrin::Vector3f(60, 0, 150));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(target, nullptr);
    Korrin::G_EntityPool* entities = scene.manager->getEngineDataOcean()->getEntityPool();
    auto renderOf = [&](int id) { return Korrin::castToRenderEntity(entities->get(id)); };
    target->nGrowType = 5;
    target->mRenderFlags = renderOf(target->mEntityID)->mRenderFlag;
    auto twoFrames = [&] {
        scene.frame(16.0);
        scene.frame(16.0);
    };
    const Korrin::Vector3f farPoint(0, 20, -150);
    // Where the ground and the far animal stand in the frame's draw order.
    auto drawnAt = [&](auto isIt) {
        const std::list<int>* order = Korrin::G_Messenger::getInstance()->renderInSight;
        int at = 0;
        for (int id : *order) {
            const Korrin::G_ABaseRenderEntity* r = renderOf(id);
            if (r && isIt(id, r)) return at;
            ++at;
        }
        return -1;
    };
    auto groundAt = [&] { return drawnAt([](int, const Korrin::G_ABaseRenderEntity* r) { return r->mModelId == M::kGround; }); };
    auto farAt = [&] { return drawnAt([&](int id, const Korrin::G_ABaseRenderEntity*) { return id == far->mEntityID; }); };
    twoFrames();
    ASSERT_GE(groundAt(), 0);
    EXPECT_LT(farAt(), groundAt());
    const Pixel shown = pixelAt(gl, scene, farPoint);
    const int farFlag = renderOf(far->mEntityID)->mRenderFlag;
    renderOf(far->mEntityID)->mRenderFlag = 0;
    twoFrames();
    const Pixel ground = pixelAt(gl, scene, farPoint);
    renderOf(far->mEntityID)->mRenderFlag = farFlag;

    CMyFengShou harvest(scene.control->getFarmInterface());
    harvest.mouseClicked(Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0));
    ASSERT_EQ(G_WinUserInput::getInstance()->mLookAtList, std::vector<int>{target->mEntityID});
    twoFrames();
    ASSERT_TRUE(gl.savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/tool_fade_far.png"));

    // The frame's draw order: the faded animal after the ground, and last.
    ASSERT_GE(groundAt(), 0);
    EXPECT_GT(farAt(), groundAt());
    EXPECT_EQ(static_cast<std::size_t>(farAt()) + 1, Korrin::G_Messenger::getInstance()->renderInSight->size());

    auto mix = [](uint8_t front, uint8_t back) { return static_cast<uint8_t>(0.3f * front + 0.7f * back + 0.5f); };
    EXPECT_FALSE(nearPixel(shown, ground, 40));
    EXPECT_TRUE(nearPixel(pixelAt(gl, scene, farPoint), Pixel{mix(shown.r, ground.r), mix(shown.g, ground.g),
                                                              mix(shown.b, ground.b), 255}, 12));
    harvest.mouseClicked(Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0));
}

}  // namespace
