/*
 * Tests how the scene manager spreads an entity over the render, pick-ray and frustum managers,
 * has model textures generated and drives a scene decoder. The managers take part only once
 * considerAll has handed them over. Entities live in the ocean's entity pool while the managers
 * list their ids, so the tests look at the two places separately. NotingModel and NotingDecoder
 * append to the shared gCalls, which lets one list comparison check both the calls and their
 * order.
 */
#include "engine/scene/scene_manager.h"

#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Korrin;

namespace {

std::vector<std::string> gCalls;

// A model that notes when its textures are generated.
class NotingModel : public TestSupport::NullModel {
public:
    explicit NotingModel(int id) : mId(id) {}
    void generateTexture() override { gCalls.push_back("model " + std::to_string(mId)); }
    int mId;
};

// A decoder that notes its steps; its source never loads.
class NotingDecoder : public G_ABaseSceneDecoder {
public:
    void decodeEntities(G_EntityPool*) override { gCalls.push_back("entities"); }
    void decodeModels(G_ModelPool*, G_MeshPool*, G_TexturePool*) override { gCalls.push_back("models"); }
    void decodeCobjs(G_CollisionObjecPool*, G_ModelPool*) override { gCalls.push_back("cobjs"); }
    void decodeScripts(G_ScriptPool*) override { gCalls.push_back("scripts"); }
    void decodeMeshes(G_MeshPool*) override { gCalls.push_back("meshes"); }
    void decodeTextures(G_TexturePool*) override { gCalls.push_back("textures"); }
    void decodeWorldTree(G_WorldTree*) override { gCalls.push_back("worldTree"); }
    // Failing on purpose lets the last test show that decodeSceneFile goes on to the decoding
    // steps whatever loadFile returns.
    bool loadFile(const char* name) override {
        gCalls.push_back(std::string("load ") + name);
        return false;
    }
    // decodeInOrder comes from the base class and calls back into the overrides above, so the
    // order found in gCalls is the base class's choice and not this fake's.
    void decodeRun() override {
        decodeInOrder(G_DataOcean::getInstance());
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The teardown comes first so that the getInstance calls below return new managers with
        // empty lists. The raw pointers kept here are good until the next teardown.
        Korrin::tearDownEngine();
        gCalls.clear();
        ocean = G_DataOcean::getInstance();
        scene = G_SceneManager::getInstance();
        render = G_RenderManager::getInstance();
        pick = G_PickRayManager::getInstance();
        frustum = G_FrustumManager::getInstance();
    }
    void TearDown() override { Korrin::tearDownEngine(); }

    // The physics manager is passed as null, so every test using this also shows that the scene
    // manager copes without one.
    void considerAll() { scene->setManagersIntoConsideration(render, nullptr, pick, frustum); }
    // Pickable, always in sight, with no pick shape to move.
    G_FrameRenderEntity* entity(int32_t id) {
        // Made with new because an accepting pool takes the entity over. When the pool refuses it,
        // the test has to delete it.
        G_FrameRenderEntity* e = new G_FrameRenderEntity(WRONG_ID, 1, false, id, Vector3f(0, 0, 0),
                                                         Quaternion(), Vector3f(1, 1, 1), true,
                                                         WRONG_ID, true, -1, 0);
        return e;
    }
    bool inRender(int32_t id) {
        const auto& l = render->getNoLights();
        return std::find(l.begin(), l.end(), id) != l.end();
    }
    bool inPick(int32_t id) {
        const auto& l = pick->getListPickableEntityIds();
        return std::find(l.begin(), l.end(), id) != l.end();
    }
    bool inFrustum(int32_t id) {
        const auto& l = frustum->getFrustumEntityIds();
        return std::find(l.begin(), l.end(), id) != l.end();
    }

    G_DataOcean* ocean = nullptr;
    G_SceneManager* scene = nullptr;
    G_RenderManager* render = nullptr;
    G_PickRayManager* pick = nullptr;
    G_FrustumManager* frustum = nullptr;
};

TEST_F(SceneManagerTest, ANewManagerConsidersNothing) {
    EXPECT_EQ(scene->getSceneDecoder(), nullptr);
    EXPECT_EQ(scene->getRenderManager(), nullptr);
    EXPECT_EQ(scene->getPickRayManager(), nullptr);
    EXPECT_EQ(scene->getFrustumManager(), nullptr);
    EXPECT_EQ(scene->getPhysicsManager(), nullptr);
    EXPECT_EQ(G_SceneManager::getInstance(), scene);

    G_FrameRenderEntity* e = entity(5);
    ASSERT_TRUE(ocean->getEntityPool()->put(5, e));
    // With no manager to consider, generating registers nothing, and degenerating still returns
    // true because no manager failed to hold the id.
    scene->generateSpecifiedEntity(e);
    EXPECT_FALSE(inRender(5) || inPick(5) || inFrustum(5));
    EXPECT_TRUE(scene->degenerateSpecifiedEntity(5));
}

TEST_F(SceneManagerTest, EntitiesJoinAndLeaveEveryManager) {
    considerAll();
    EXPECT_EQ(scene->getRenderManager(), render);
    scene->addAndGenerateSpecifiedEntity(entity(5));
    EXPECT_NE(ocean->getEntityPool()->get(5), nullptr);
    EXPECT_TRUE(inRender(5) && inPick(5) && inFrustum(5));

    // Regenerating takes the id out before adding it again, or has the same effect: each list must
    // still have one entry, not two.
    scene->regenerateSpecifiedEntity(5);
    EXPECT_EQ(render->getNoLights().size(), 1u);
    EXPECT_EQ(pick->getListPickableEntityIds().size(), 1u);
    EXPECT_EQ(frustum->getFrustumEntityIds().size(), 1u);

    EXPECT_TRUE(scene->degenerateSpecifiedEntity(5));
    EXPECT_FALSE(inRender(5) || inPick(5) || inFrustum(5));
    EXPECT_NE(ocean->getEntityPool()->get(5), nullptr) << "degenerating leaves the pool alone";

    scene->generateSpecifiedEntity(5);
    EXPECT_TRUE(inRender(5) && inPick(5) && inFrustum(5));
    // The id overload finds its entity through the pool, so an unknown id ends there without
    // touching a manager.
    scene->generateSpecifiedEntity(77);  // not in the pool: nothing
    scene->regenerateSpecifiedEntity(77);
    EXPECT_FALSE(inRender(77));

    // Goes one step further than degenerating: the entity also leaves the pool, so the id cannot
    // be generated again afterwards.
    EXPECT_TRUE(scene->removeAndDegenerateSpecifiedEntitiy(5));
    EXPECT_EQ(ocean->getEntityPool()->get(5), nullptr);
    EXPECT_FALSE(inRender(5) || inPick(5) || inFrustum(5));
}

TEST_F(SceneManagerTest, AnEntityThePoolRefusesIsNotRegistered) {
    considerAll();
    scene->addAndGenerateSpecifiedEntity(entity(5));
    // Two reasons for a refusal: the twin's id 5 is already taken in the pool, and the other
    // entity carries WRONG_ID.
    G_FrameRenderEntity* twin = entity(5);
    G_FrameRenderEntity* unnamed = entity(WRONG_ID);
    TestSupport::CaptureStdout capture;
    scene->addAndGenerateSpecifiedEntity(twin);
    scene->addAndGenerateSpecifiedEntity(unnamed);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("G_SceneManager: entity 5 refused"), std::string::npos) << log;
    // The lists hold ids, so a twin registered by mistake would show up as a second 5 and make a
    // size 2.
    EXPECT_EQ(render->getNoLights().size(), 1u);
    EXPECT_EQ(pick->getListPickableEntityIds().size(), 1u);
    EXPECT_EQ(frustum->getFrustumEntityIds().size(), 1u);
    EXPECT_NE(ocean->getEntityPool()->get(5), twin);
    delete twin;  // still the caller's
    delete unnamed;
}

TEST_F(SceneManagerTest, DegeneratingReportsAManagerThatDidNotHoldTheId) {
    considerAll();
    G_FrameRenderEntity* e = entity(5);
    // Has to be set before the entity is added, because registration is when the flag decides
    // whether the id is listed.
    e->mPickable = false;  // the pick-ray manager never lists it
    scene->addAndGenerateSpecifiedEntity(e);
    // False because the pick-ray manager had no 5, yet the other two lists are empty afterwards:
    // one miss does not stop the removal from the remaining managers.
    EXPECT_FALSE(scene->degenerateSpecifiedEntity(5));
    EXPECT_FALSE(inRender(5) || inFrustum(5));

    G_LightEntity* light = new G_LightEntity(6, 0, true, 1, false);
    ASSERT_TRUE(ocean->getEntityPool()->put(6, light));
    // The light goes straight to the render manager. Only that manager is considered afterwards,
    // so the others not knowing id 6 cannot turn the result false.
    render->addAndGenerateSpecifiedEntity(light);
    scene->setManagersIntoConsideration(render, nullptr, nullptr, nullptr);
    EXPECT_TRUE(scene->degenerateSpecifiedEntity(6)) << "a light leaves the light list";
    EXPECT_TRUE(render->getLights().empty());

    // In the managers but not in the pool: cleared, nothing deleted, false.
    considerAll();
    // Puts id 5 back into the lists after the degeneration above; the entity itself stayed in the
    // pool all along.
    scene->generateSpecifiedEntity(ocean->getEntityPool()->get(5));
    ASSERT_TRUE(inRender(5));
    G_ABaseEntity* kept = ocean->getEntityPool()->get(5);
    // Erasing from the map directly drops the pointer without deleting the entity, so the test
    // owns it from here and deletes it at the end.
    ocean->getEntityPool()->getMap().erase(5);
    EXPECT_FALSE(scene->removeAndDegenerateSpecifiedEntitiy(5));
    EXPECT_FALSE(inRender(5) || inFrustum(5));
    delete kept;
}

TEST_F(SceneManagerTest, GenerateUploadsTheModelsTexturesInIdOrder) {
    scene->generate();
    EXPECT_TRUE(gCalls.empty());
    // Inserted as 3, 1, 2 so that the expected 1, 2, 3 can only come from ordering by id, not from
    // insertion order.
    for (int id : {3, 1, 2}) ASSERT_TRUE(ocean->getModelPool()->put(id, new NotingModel(id)));
    scene->generate();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"model 1", "model 2", "model 3"}));
}

TEST_F(SceneManagerTest, DecodingAFileRunsEveryStepEvenWhenItDoesNotLoad) {
    char name[] = "missing.xml";
    {
        TestSupport::CaptureStdout capture;
        scene->decodeSceneFile(name);
        EXPECT_NE(capture.finish().find("G_SceneManager: no scene decoder set"), std::string::npos);
    }
    EXPECT_TRUE(gCalls.empty());

    NotingDecoder decoder;
    scene->setSceneDecoder(&decoder);
    scene->decodeSceneFile(name);
    // Each step comes after those it draws on: models take the mesh and texture pools, and
    // collision objects take the model pool, as the decoder's parameters show.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"load missing.xml", "worldTree", "textures", "meshes",
                                                "models", "cobjs", "entities", "scripts"}));
}

}  // namespace
