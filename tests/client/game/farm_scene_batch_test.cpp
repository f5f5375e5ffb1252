// The farm scene decoder's batch path on a generated farm: generateData
// takes new ids for every pooled farm object in one pass and prepares their
// models, collision objects and entities; decodeRun pools them. Also the
// animal's entity on its own and the camera built from the camera record.
#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_status_pool.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/physics/collision_object.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Found by the vector comparison through the record's own namespace.
bool operator==(const COLOBJ& a, const COLOBJ& b) {
    // All three fields must match, so comparing two lists checks ids, models and shape types, and
    // with them the order and the length.
    return a.id == b.id && a.modelId == b.modelId && a.type == b.type;
}

namespace {

using namespace TestSupport;
using namespace FileWriters;
namespace M = TestSupport::FarmModel;

CSceneStatusPool* status() { return CGameDataOcean::getInstance()->getSceneStatusPool(); }
CAnimalPool* animals() { return CGameDataOcean::getInstance()->getAnimalPool(); }

// Returns a heap object that the tests hand to addCrib and do not delete themselves. key is the
// number under which getBaseCrib finds the pen later: 3 in the first test, 4 in the second.
CBaseCrib* pen(int model, int key) {
    return new CBaseCrib(model, key, 0, 4, 0, 0, Korrin::Vector3f(10, 0, 20), Korrin::Quaternion());
}

// The ids come in the map's own order, so the lists compared with this result must be written in
// that order, with the camera's id behind the generated ones.
std::vector<int> entityIds(Korrin::G_DataOcean* ocean) {
    std::vector<int> ids;
    for (auto& entry : ocean->getEntityPool()->getMap()) ids.push_back(entry.first);
    return ids;
}

// googletest builds a new fixture object for each test, so no test sees the FarmWorld member of
// another.
class FarmSceneBatchTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a world that was not built.
    void SetUp() override { ASSERT_TRUE(world.ok()); }

    // One object of each kind, added the usual way.
    void addOneOfEach() {
        // The helper has to return void, because the ASSERT macros leave a function with a plain
        // return. The keys given here (pen 3, trough 2, animal 7, product 9001) are the ones the
        // test looks the objects up by.
        G_DataOceanManager* manager = world.manager;
        ASSERT_TRUE(manager->addCrib(pen(M::kPen, 3)));
        ASSERT_TRUE(manager->addLookum(
            new CBaseLookum(M::kTrough, 2, 0, Korrin::Vector3f(-5, 0, 5), Korrin::Quaternion())));
        ASSERT_TRUE(manager->addOrnament(
            new CBaseOrnamentation(M::kOrnamentNear, -1, false, Korrin::Vector3f(0, 0, -100), Korrin::Quaternion())));
        animals()->putLandInfo(7, false);
        ASSERT_TRUE(manager->addAnimalEntity(newFarmAnimal(7, M::kCow, kFarmAnimalType)));
        manager->addProduct(
            new CBaseProduct(M::kEggs, 1, Korrin::Vector3f(1, 2, 3), Korrin::Quaternion(), 9001, 2, "egg"));
        // This site is a local and is gone when the helper returns, so the test reads the pooled
        // one by its model id and keeps no pointer to this one.
        BaseBirthSite site;
        site.mModelID = M::kBirthSite;
        site.mLookumType = 20;
        ASSERT_TRUE(manager->addBirthSite(&site));
    }

    FarmWorld world;
};

// Checks three stages: new ids and pending lists with the pools untouched after generateData,
// filled pools and emptied lists after the first decodeRun, and a scene without the farm after the
// second.
TEST_F(FarmSceneBatchTest, GenerateDataTakesIdsInKindOrderAndDecodeRunPoolsTheFarm) {
    // The context has to exist before decodeRun, which puts a texture into the pool for each of
    // the six models.
    TestSupport::OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    addOneOfEach();
    Korrin::CFarmSceneDecoder* decoder = world.decoder;
    // Measured after the objects were added, so a later difference could come only from
    // generateData.
    const std::size_t entitiesBefore = world.ocean->getEntityPool()->getMap().size();
    // The expected ids are offsets from this value, so the test does not depend on how many ids
    // were used up while the objects were added.
    const int last = decoder->lastEntityID();

    decoder->generateData();

    // Pens, troughs, ornaments, animals, products, birth sites; per object
    // collision id, pick id when pickable, entity id.
    CBaseCrib* crib = status()->getBaseCrib(3);
    CBaseLookum* lookum = status()->getBaseLookum(2);
    // Taking the first entry is enough because a single ornament was added; its key is not one the
    // test chose.
    CBaseOrnamentation* ornament = status()->getOrnamentMap().begin()->second;
    CBaseAnimal* animal = animals()->getBaseAnimal(7);
    CBaseProduct* product = status()->getBaseProduct(9001);
    BaseBirthSite* site = status()->getBaseBirthSiteByModelID(M::kBirthSite);
    struct Ids {
        int collision, pick, entity;
    };
    const std::vector<std::pair<const char*, Ids>> got = {
        {"pen", {crib->mCollisionID, crib->mSecondCollisionID, crib->mEntityID}},
        {"trough", {lookum->mCollisionID, lookum->mSecondCollisionID, lookum->mEntityID}},
        {"ornament", {ornament->mCollisionID, ornament->mSecondCollisionID, ornament->mEntityID}},
        {"animal", {animal->mCollisionID, animal->mSecondCollisionID, animal->mEntityID}},
        {"product", {product->mCollisionID, product->mSecondCollisionID, product->mEntityID}},
        {"birth site", {site->mCollisionID, site->mSecondCollisionID, site->mEntityID}},
    };
    // Kinds without a pick id take two numbers, the others three: 3 * 2 + 3 * 3 = 15. With last =
    // 20 the pen gets 21 and 22, the trough 23, 24 and 25, and the ornament goes on at 26.
    // WRONG_ID marks a pick id that was not assigned. The rows must stay in the same order as
    // those of got.
    const std::vector<Ids> expected = {{last + 1, WRONG_ID, last + 2},  {last + 3, last + 4, last + 5},
                                       {last + 6, WRONG_ID, last + 7},  {last + 8, last + 9, last + 10},
                                       {last + 11, last + 12, last + 13}, {last + 14, WRONG_ID, last + 15}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i].first);
        EXPECT_EQ(got[i].second.collision, expected[i].collision);
        EXPECT_EQ(got[i].second.pick, expected[i].pick);
        EXPECT_EQ(got[i].second.entity, expected[i].entity);
    }
    EXPECT_EQ(decoder->lastEntityID(), last + 15);

    // One model per object, in the same kind order in which the ids were handed out.
    EXPECT_EQ(decoder->pendingModelIDs(),
              (std::vector<int>{M::kPen, M::kTrough, M::kOrnamentNear, M::kCow, M::kEggs, M::kBirthSite}));
    // Six collision ids and three pick ids give nine records. The entity ids have none, which is
    // why last + 2 and last + 5 are left out. The pick shape differs by model: a box for the
    // trough, a sphere for the cow and the eggs.
    const std::vector<COLOBJ> cObjs = {
        {last + 1, M::kPen, Korrin::kCObjSphere},          {last + 3, M::kTrough, Korrin::kCObjSphere},
        {last + 4, M::kTrough, Korrin::kCObjOBBbox},       {last + 6, M::kOrnamentNear, Korrin::kCObjSphere},
        {last + 8, M::kCow, Korrin::kCObjSphere},       {last + 9, M::kCow, Korrin::kCObjSphere},
        {last + 11, M::kEggs, Korrin::kCObjSphere},     {last + 12, M::kEggs, Korrin::kCObjSphere},
        {last + 14, M::kBirthSite, Korrin::kCObjSphere},
    };
    EXPECT_TRUE(decoder->pendingCobjs() == cObjs);
    std::vector<int> pendingIds;
    for (Korrin::G_ABaseEntity* entity : decoder->pendingEntities()) pendingIds.push_back(entity->mEntityId);
    EXPECT_EQ(pendingIds, (std::vector<int>{last + 2, last + 5, last + 7, last + 10, last + 13, last + 15}));
    // Index 3 is the animal, the fourth kind in the batch. The cast is unchecked, so a change of
    // the kind order must change this index too.
    auto* animalEntity = static_cast<Korrin::G_FrameRenderEntity*>(decoder->pendingEntities()[3]);
    // The entity refers to its collision objects by id alone: the animal's second collision id
    // becomes the pickable id and the first one the frustum id.
    EXPECT_EQ(animalEntity->mPickableId, last + 9);
    EXPECT_EQ(animalEntity->mFrustumId, last + 8);
    EXPECT_EQ(animalEntity->mModelId, M::kCow);
    // The animal stays where it stands: the batch does not place it anew.
    EXPECT_EQ(animalEntity->mPosition.x, animal->mPosition.x);
    EXPECT_EQ(animalEntity->mPosition.z, animal->mPosition.z);
    // The trough keeps the flags its tools restore; the ornament kind names
    // the ornament's new ids.
    EXPECT_EQ(lookum->mState, 0x41);
    ORNAMENT_MODELID_INFO* info = status()->getOrnamentModelInfo(M::kOrnamentKind);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mEntityID, last + 7);
    EXPECT_EQ(info->mCollisionID, last + 6);
    // Nothing is pooled before decodeRun.
    EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entitiesBefore);
    // The size alone would miss one entity replaced by another, so the pen's new id is looked up
    // as well.
    EXPECT_EQ(world.ocean->getEntityPool()->get(last + 2), nullptr);

    TestSupport::CaptureStdout quiet;
    decoder->decodeRun();
    quiet.finish();
    // The list is exact: entities pooled earlier under other ids must be gone, and the configured
    // camera stands beside the six farm entities.
    EXPECT_EQ(entityIds(world.ocean), (std::vector<int>{last + 2, last + 5, last + 7, last + 10, last + 13,
                                                        last + 15, kFarmCameraId}));
    for (const COLOBJ& c : cObjs) {
        SCOPED_TRACE(c.id);
        Korrin::G_ABaseCObj* cObj = world.ocean->getCollisionObjecPool()->get(c.id);
        ASSERT_NE(cObj, nullptr);
        EXPECT_EQ(cObj->mType, c.type);
    }
    // Together with the loop above this proves that the pool holds the recorded objects and no
    // others.
    EXPECT_EQ(world.ocean->getCollisionObjecPool()->getMap().size(), cObjs.size());
    // The body runs only if a model is still waiting, and then names each one in the failure text.
    for (int model : decoder->pendingModelIDs()) ADD_FAILURE() << "still pending: " << model;
    // Model, mesh and texture are each filed in their own pool under the same model id.
    for (int model : {M::kPen, M::kTrough, M::kOrnamentNear, M::kCow, M::kEggs, M::kBirthSite}) {
        SCOPED_TRACE(model);
        EXPECT_NE(world.ocean->getModelPool()->get(model), nullptr);
        EXPECT_NE(world.ocean->getMeshPool()->get(model), nullptr);
        EXPECT_NE(world.ocean->getTexturePool()->get(model), nullptr);
    }
    EXPECT_TRUE(decoder->pendingEntities().empty());
    EXPECT_TRUE(decoder->pendingCobjs().empty());

    // Consumed: the next run builds only the configured scene again.
    TestSupport::CaptureStdout quietAgain;
    decoder->decodeRun();
    quietAgain.finish();
    // decodeRun does not gather farm objects by itself, so generateData has to run again before
    // they can reappear.
    EXPECT_EQ(entityIds(world.ocean), (std::vector<int>{kFarmCameraId}));
    EXPECT_TRUE(world.ocean->getCollisionObjecPool()->getMap().empty());
}

TEST_F(FarmSceneBatchTest, UndrawnKindsAndMissingModelRecords) {
    G_DataOceanManager* manager = world.manager;
    // A pen and an animal of the undrawn entity kind, an animal whose model
    // record is missing.
    ASSERT_TRUE(manager->addCrib(pen(M::kUndrawnKind, 4)));
    animals()->putLandInfo(5, false);
    animals()->putLandInfo(6, false);
    TestSupport::CaptureStdout addLog;
    // Both adds report failure, yet the animals stay in the pool under their keys; the lookups of
    // 5 and 6 below rely on that.
    EXPECT_FALSE(manager->addAnimalEntity(newFarmAnimal(5, M::kUndrawnKind, kFarmAnimalType)));
    EXPECT_FALSE(manager->addAnimalEntity(newFarmAnimal(6, 12345, kFarmAnimalType)));
    addLog.finish();
    CBaseAnimal* unknown = animals()->getBaseAnimal(6);
    ASSERT_NE(unknown, nullptr);
    // Kept so that the test can show that later batches leave this animal's id as it was.
    const int unknownEntity = unknown->mEntityID;
    Korrin::CFarmSceneDecoder* decoder = world.decoder;

    // Stale entities of an earlier batch are freed by the next one (the
    // sanitizer's leak check would tell).
    decoder->generateData();
    // Read between the two runs, so the ids below belong to the second one. Running the batch
    // again hands out new numbers and does not reuse those of the first run.
    const int last = decoder->lastEntityID();
    TestSupport::CaptureStdout log;
    decoder->generateData();
    const std::string text = log.finish();

    EXPECT_NE(text.find("generateData: EntityType Unknow"), std::string::npos);
    CBaseCrib* crib = status()->getBaseCrib(4);
    // Unlike the pen in the first test, this model is pickable, so the pen takes three ids even
    // though no entity is built for it.
    EXPECT_EQ(crib->mCollisionID, last + 1);
    EXPECT_EQ(crib->mSecondCollisionID, last + 2);
    EXPECT_EQ(crib->mEntityID, last + 3);
    // The undrawn animal takes its ids but no collision objects; the one
    // without a model record takes nothing.
    CBaseAnimal* undrawn = animals()->getBaseAnimal(5);
    EXPECT_EQ(undrawn->mCollisionID, last + 4);
    EXPECT_EQ(undrawn->mSecondCollisionID, last + 5);
    EXPECT_EQ(undrawn->mEntityID, last + 6);
    EXPECT_EQ(unknown->mEntityID, unknownEntity);
    // Three ids for the pen and three for the undrawn animal make six; the animal without a record
    // adds none.
    EXPECT_EQ(decoder->lastEntityID(), last + 6);
    EXPECT_TRUE(decoder->pendingEntities().empty());
    EXPECT_TRUE(decoder->pendingCobjs() == (std::vector<COLOBJ>{{last + 1, M::kUndrawnKind, Korrin::kCObjSphere},
                                                                {last + 2, M::kUndrawnKind, Korrin::kCObjSphere}}));
    // Listed once, although the pen and the animal both name this model and the batch ran twice.
    EXPECT_EQ(decoder->pendingModelIDs(), (std::vector<int>{M::kUndrawnKind}));

    std::vector<COLOBJ> none;
    // A null animal and one without a model record are both turned away before an id is taken or a
    // record appended, as the empty list and the unchanged counter show.
    EXPECT_EQ(decoder->decodeAnimal(nullptr, none), nullptr);
    EXPECT_EQ(decoder->decodeAnimal(unknown, none), nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(decoder->lastEntityID(), last + 6);
}

TEST_F(FarmSceneBatchTest, DecodeAnimalBuildsOneEntityAndItsCollisionRecords) {
    // The animal is never put into a pool: decodeAnimal works on the pointer it is given, and the
    // test keeps ownership.
    std::unique_ptr<CBaseAnimal> animal(newFarmAnimal(9, M::kCowCrate, kFarmAnimalType));
    animal->mPosition.setValues(30.0f, 0.0f, -40.0f);
    // An arbitrary first record, there to tell appending from overwriting.
    std::vector<COLOBJ> cObjs = {{1, 2, 3}};
    Korrin::CFarmSceneDecoder* decoder = world.decoder;
    const int last = decoder->lastEntityID();
    // The caller owns the returned entity. The ids come in the batch's order: collision, pick,
    // entity.
    std::unique_ptr<Korrin::G_ABaseEntity> entity(decoder->decodeAnimal(animal.get(), cObjs));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(animal->mCollisionID, last + 1);
    EXPECT_EQ(animal->mSecondCollisionID, last + 2);
    EXPECT_EQ(animal->mEntityID, last + 3);
    EXPECT_EQ(entity->mEntityId, last + 3);
    EXPECT_EQ(entity->mPosition.x, 30.0f);
    EXPECT_EQ(entity->mPosition.z, -40.0f);
    // Appended behind what the list held.
    EXPECT_TRUE(cObjs == (std::vector<COLOBJ>{{1, 2, 3},
                                              {last + 1, M::kCowCrate, Korrin::kCObjSphere},
                                              {last + 2, M::kCowCrate, Korrin::kCObjOBBbox}}));
    // Nothing pooled.
    EXPECT_EQ(world.ocean->getEntityPool()->get(last + 3), nullptr);
    EXPECT_EQ(world.ocean->getCollisionObjecPool()->get(last + 1), nullptr);
}

TEST(FarmSceneDecoderCamera, DedodeCameraBuildsFromTheRecordOrLogsFailure) {
    {
        // This world ends with its block, before the second one is built, because the game pools
        // are reached through a single shared instance.
        FarmWorld world;
        ASSERT_TRUE(world.ok());
        const std::size_t pooled = world.ocean->getEntityPool()->getMap().size();
        // The camera is returned without being pooled, so the test has to free it; the unchanged
        // pool size below confirms this.
        std::unique_ptr<Korrin::G_CameraEntity> camera(world.decoder->dedodeCamera());
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->mEntityId, kFarmCameraId);
        EXPECT_EQ(camera->getEye().y, 300.0f);
        EXPECT_EQ(camera->getEye().z, 700.0f);
        EXPECT_EQ(camera->getCenter().y, 40.0f);
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), pooled);
    }
    IniConfig config = farmConfig();
    // Only the camera record is removed. The world still loads, so the null result comes from the
    // missing record and not from a failed setup.
    config.camera.clear();
    FarmWorld world(config);
    ASSERT_TRUE(world.ok());
    TestSupport::CaptureStdout log;
    EXPECT_EQ(world.decoder->dedodeCamera(), nullptr);
    EXPECT_NE(log.finish().find("dedodeCamera:    failed"), std::string::npos);
}

}  // namespace
