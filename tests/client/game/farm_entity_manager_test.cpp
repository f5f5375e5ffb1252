// The farm entity manager on a generated farm: ids, pools, collision objects
// and entities of each kind of farm object, their removal, shared models,
// refused adds and the random placement of animals.
#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_status_pool.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/physics/collision_object.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

// Drives the manager through its add, modify and delete calls and judges each one by what it
// leaves in the entity, collision, model, mesh, texture and record pools. Small builders make the
// records handed to the manager, Counts compares pool sizes before and after a call, and expected
// ids are worked out from the decoder's last id. Each test gets its own FarmWorld, while the
// game-side pools are reached through the CGameDataOcean singleton. An animal's land entry is put
// in as false before the animal is added. Textures of released models wait in a pending list until
// deleteTexture empties it.
CSceneStatusPool* status() { return CGameDataOcean::getInstance()->getSceneStatusPool(); }
CAnimalPool* animals() { return CGameDataOcean::getInstance()->getAnimalPool(); }

// The key is what getBaseCrib and deleteCrib look a pen up by, so two pens may share a model but
// not a key.
CBaseCrib* pen(int model, int key) {
    return new CBaseCrib(model, key, 0, 4, 0, 0, Korrin::Vector3f(10, 0, 20), Korrin::Quaternion());
}
// The kind doubles as the lookup key for getBaseLookum and deleteLookum, so a second trough of the
// same kind is refused whatever its position.
CBaseLookum* trough(int model, int kind) {
    return new CBaseLookum(model, kind, 0, Korrin::Vector3f(-5, 0, 5), Korrin::Quaternion());
}
CBaseProduct* product(int model, int goodsId) {
    return new CBaseProduct(model, 1, Korrin::Vector3f(1, 2, 3), Korrin::Quaternion(), goodsId, 2, "egg");
}
// No key is passed in here, which is why the tests remove an ornament by its entity id.
CBaseOrnamentation* ornament(int model) {
    return new CBaseOrnamentation(model, -1, false, Korrin::Vector3f(0, 0, -100), Korrin::Quaternion());
}

// Sizes of every pool a farm object touches.
struct Counts {
    // Only sizes are compared, so one entry swapped for another would go unnoticed; the tests add
    // lookups by id where identity matters. A new field also has to go into operator== and, at the
    // same position, into the initialiser in counts().
    std::size_t entities, cObjs, models, meshes, textures, animals, pens, troughs, products, ornaments, sites;
    bool operator==(const Counts& o) const {
        return entities == o.entities && cObjs == o.cObjs && models == o.models && meshes == o.meshes &&
               textures == o.textures && animals == o.animals && pens == o.pens && troughs == o.troughs &&
               products == o.products && ornaments == o.ornaments && sites == o.sites;
    }
};
// The braces fill Counts by position. Since the fields are all size_t, two swapped lines would
// still compile and merely mislabel the sizes.
Counts counts(Korrin::G_DataOcean* ocean) {
    return {ocean->getEntityPool()->getMap().size(),  ocean->getCollisionObjecPool()->getMap().size(),
            ocean->getModelPool()->getMap().size(),   ocean->getMeshPool()->getMap().size(),
            ocean->getTexturePool()->getMap().size(), animals()->getAnimalMap().size(),
            status()->getCribMap().size(),            status()->getLookumMap().size(),
            status()->getProductMap().size(),         status()->getOrnamentMap().size(),
            status()->getBaseBirthSiteMap().size()};
}

class FarmEntityManagerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
    // world.manager and world.ocean without checking them again.
    void SetUp() override { ASSERT_TRUE(world.ok()); }
    FarmWorld world;
};

TEST_F(FarmEntityManagerTest, EachKindGetsItsIdsObjectsAndEntityAndLeavesNothingOnRemoval) {
    G_DataOceanManager* manager = world.manager;
    // The three callbacks are run in the order add, entityId, remove. entityId has to come
    // straight after add, because the ornament's version reads the decoder's last id, which the
    // next build would move on.
    struct Kind {
        const char* name;
        int model;
        bool pickable;
        int pickType;
        std::function<bool()> add;
        // The entity id of the object just added.
        std::function<int()> entityId;
        std::function<bool(int)> remove;
    };
    // Captured by reference: the animal's add callback assigns it and its entityId callback reads
    // it. It must therefore outlive kinds and is not read once the animal has been removed.
    CBaseAnimal* animal = nullptr;
    const std::vector<Kind> kinds = {
        {"animal", M::kCowCrate, true, Korrin::kCObjOBBbox,
         [&] { return manager->addAnimalEntity(animal = newFarmAnimal(7, M::kCowCrate, kFarmAnimalType)); },
         [&] { return animal->mEntityID; }, [&](int id) { return manager->deleteAnimalEntity(id); }},
        {"pen", M::kPen, false, 0, [&] { return manager->addCrib(pen(M::kPen, 3)); },
         [&] { return status()->getBaseCrib(3)->mEntityID; }, [&](int) { return manager->deleteCrib(3); }},
        {"trough", M::kTrough, true, Korrin::kCObjOBBbox, [&] { return manager->addLookum(trough(M::kTrough, 2)); },
         [&] { return status()->getBaseLookum(2)->mEntityID; }, [&](int) { return manager->deleteLookum(2); }},
        {"ornament", M::kOrnamentNear, false, 0, [&] { return manager->addOrnament(ornament(M::kOrnamentNear)); },
         [&] { return world.decoder->lastEntityID(); }, [&](int id) { return manager->deleteOrnament(id); }},
        {"product", M::kEggs, true, Korrin::kCObjSphere,
         [&] {
             // The result of the add is taken from the pool lookup, because the callback has to
             // return a bool and the call itself is used for its effect only.
             manager->addProduct(product(M::kEggs, 9001));
             return status()->getBaseProduct(9001) != nullptr;
         },
         [&] { return status()->getBaseProduct(9001)->mEntityID; },
         [&](int id) { return manager->deleteProduct(id); }},
        {"birth site", M::kBirthSite, false, 0,
         [&] {
             // This object dies when the callback returns, so the entity id is read later through
             // the pool's lookup by model id and not through this variable.
             BaseBirthSite site;
             site.mModelID = M::kBirthSite;
             site.mLookumType = 20;
             return manager->addBirthSite(&site);
         },
         [&] { return status()->getBaseBirthSiteByModelID(M::kBirthSite)->mEntityID; },
         [&](int id) { return manager->deleteBirthSite(id); }},
    };
    animals()->putLandInfo(7, false);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Taken afresh for each kind, so anything left behind is reported under the kind that left
        // it.
        const Counts before = counts(world.ocean);
        const int last = world.decoder->lastEntityID();
        ASSERT_TRUE(kind.add());
        const int entityId = kind.entityId();
        // Collision id, pick id when pickable, entity id: consecutive.
        const int collisionId = last + 1;
        const int pickId = kind.pickable ? last + 2 : WRONG_ID;
        // With last = 100, a pickable kind gets collision id 101, pick id 102 and entity id 103. A
        // kind that can't be picked gets collision id 101 and entity id 102, and its pick id stays
        // WRONG_ID.
        EXPECT_EQ(entityId, kind.pickable ? last + 3 : last + 2);
        // The cast gives null both when the pool has no such entity and when it is of another
        // type, so the assertion below covers both.
        auto* entity = dynamic_cast<Korrin::G_FrameRenderEntity*>(world.ocean->getEntityPool()->get(entityId));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->mModelId, kind.model);
        EXPECT_EQ(entity->mFrustumId, collisionId);
        EXPECT_EQ(entity->mPickableId, pickId);
        EXPECT_EQ(entity->mPickable, kind.pickable);
        EXPECT_EQ(entity->mRenderPrio, 3);
        EXPECT_EQ(entity->mStartFrame, 0);
        EXPECT_EQ(entity->mEndFrame, 1);
        EXPECT_FLOAT_EQ(entity->mStandardMillionsec, 200.0f);
        Korrin::G_ABaseCObj* sphere = world.ocean->getCollisionObjecPool()->get(collisionId);
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->mType, Korrin::kCObjSphere);
        // For a kind that can't be picked, last + 2 is the entity's own id, so this lookup means
        // something only inside the branch below.
        Korrin::G_ABaseCObj* pick = world.ocean->getCollisionObjecPool()->get(last + 2);
        if (kind.pickable) {
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->mType, kind.pickType);
        }
        EXPECT_NE(world.ocean->getModelPool()->get(kind.model), nullptr);
        // Textures are pooled under the model id. The pointer is kept because the texture leaves
        // the pool on removal and is then recognised in the pending list by its address.
        Korrin::G_ABaseTexture* texture = world.ocean->getTexturePool()->get(kind.model);
        ASSERT_NE(texture, nullptr);

        ASSERT_TRUE(kind.remove(entityId));
        EXPECT_EQ(counts(world.ocean), before);
        EXPECT_EQ(world.ocean->getModelPool()->get(kind.model), nullptr);
        ASSERT_EQ(manager->getPendingTextures().size(), 1u);
        EXPECT_EQ(manager->getPendingTextures().front(), texture);
        // The same removal a second time must report false, since its record is already gone.
        EXPECT_FALSE(kind.remove(entityId));
        // Needed in every round: otherwise the next kind would find two pending textures and fail
        // the check for exactly one.
        manager->deleteTexture();
        EXPECT_TRUE(manager->getPendingTextures().empty());
    }
    // The ornament kind remembers where its model lives.
    ORNAMENT_MODELID_INFO* info = status()->getOrnamentModelInfo(M::kOrnamentKind);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mPlacedModelID, M::kOrnamentNear);
    EXPECT_EQ(info->mCurModelID, M::kOrnamentNear);
}

TEST_F(FarmEntityManagerTest, TroughKeepsItsFlagsAndShadowAndGetsThemBack) {
    ASSERT_TRUE(world.manager->addLookum(trough(M::kTrough, 2)));
    CBaseLookum* lookum = status()->getBaseLookum(2);
    auto* entity = dynamic_cast<Korrin::G_FrameRenderEntity*>(world.ocean->getEntityPool()->get(lookum->mEntityID));
    ASSERT_NE(entity, nullptr);
    ASSERT_NE(entity->mShadowScale, nullptr);
    EXPECT_FLOAT_EQ(entity->mShadowScale->x, 30.0f);
    EXPECT_EQ(lookum->mState, 0x41);
    // Zeroing the flag first gives the next check its force: 0x41 can then only come from the
    // recover call.
    entity->mRenderFlag = 0;
    world.manager->recoverLookumEntityRendFlag();
    EXPECT_EQ(entity->mRenderFlag, 0x41);
}

TEST_F(FarmEntityManagerTest, SharedModelsAreReleasedOnlyAsTheirKindSays) {
    G_DataOceanManager* manager = world.manager;
    Korrin::G_ModelPool* models = world.ocean->getModelPool();
    // Animals and products keep a model another record still uses.
    for (int id : {1, 2}) {
        animals()->putLandInfo(id, false);
        ASSERT_TRUE(manager->addAnimalEntity(newFarmAnimal(id, M::kCow, kFarmAnimalType)));
    }
    manager->addProduct(product(M::kEggs, 11));
    manager->addProduct(product(M::kEggs, 12));
    // Animal 2 and product 12 still use the two models, so these first removals must leave both
    // models pooled and queue no texture.
    ASSERT_TRUE(manager->deleteAnimalEntity(animals()->getBaseAnimal(1)->mEntityID));
    ASSERT_TRUE(manager->deleteProduct(status()->getBaseProduct(11)->mEntityID));
    EXPECT_NE(models->get(M::kCow), nullptr);
    EXPECT_NE(models->get(M::kEggs), nullptr);
    EXPECT_TRUE(manager->getPendingTextures().empty());
    // The last user of each model goes here, so both models are released and two textures queue
    // up, one for the cow and one for the eggs.
    ASSERT_TRUE(manager->deleteAnimalEntity(animals()->getBaseAnimal(2)->mEntityID));
    ASSERT_TRUE(manager->deleteProduct(status()->getBaseProduct(12)->mEntityID));
    EXPECT_EQ(models->get(M::kCow), nullptr);
    EXPECT_EQ(models->get(M::kEggs), nullptr);
    EXPECT_EQ(manager->getPendingTextures().size(), 2u);
    // A pen always releases, even when another pen draws the same model.
    ASSERT_TRUE(manager->addCrib(pen(M::kPen, 1)));
    ASSERT_TRUE(manager->addCrib(pen(M::kPen, 2)));
    // Pen 2 is still on the farm, yet the shared model goes and the pending list grows from two to
    // three.
    ASSERT_TRUE(manager->deleteCrib(1));
    EXPECT_EQ(models->get(M::kPen), nullptr);
    EXPECT_EQ(manager->getPendingTextures().size(), 3u);

    CaptureStdout log;
    manager->deleteTexture();
    const std::string text = log.finish();
    EXPECT_NE(text.find("deleteTexture: begin = "), std::string::npos);
    EXPECT_NE(text.find("deleteTexture: end"), std::string::npos);
    EXPECT_TRUE(manager->getPendingTextures().empty());
}

TEST_F(FarmEntityManagerTest, RefusedAddsBuildNothing) {
    G_DataOceanManager* manager = world.manager;
    animals()->putLandInfo(5, false);
    ASSERT_TRUE(manager->addAnimalEntity(newFarmAnimal(5, M::kCow, kFarmAnimalType)));
    ASSERT_TRUE(manager->addCrib(pen(M::kPen, 3)));
    ASSERT_TRUE(manager->addLookum(trough(M::kTrough, 2)));
    manager->addProduct(product(M::kEggs, 9));
    // Declared outside the cases because the pooled birth site case passes this same object again
    // through a reference capture.
    BaseBirthSite site;
    site.mModelID = M::kBirthSite;
    ASSERT_TRUE(manager->addBirthSite(&site));
    // result is what add must return, and log is a text that must appear in the output, or null
    // when the output isn't checked.
    struct Case {
        const char* name;
        std::function<bool()> add;
        bool result;
        const char* log;
    };
    // The return value alone doesn't tell a refusal: a pen with a taken key returns true although
    // nothing is added, so the loop also compares pool sizes and the last id. In the null records
    // case, || reaches the next call only if the one before returned false, so a single true fails
    // the case.
    const std::vector<Case> cases = {
        {"animal id pooled", [&] { return manager->addAnimalEntity(newFarmAnimal(5, M::kCow, 1)); }, false,
         "addAnimalEntity: animal 5 is already on the farm"},
        {"pen key pooled", [&] { return manager->addCrib(pen(M::kPen, 3)); }, true, "add crib  error : exist"},
        {"trough kind pooled", [&] { return manager->addLookum(trough(M::kTrough, 2)); }, false,
         "addLookum: trough kind 2 is already on the farm"},
        {"product pooled",
         [&] {
             // The false returned below is fixed by the callback, so for products the proof of
             // refusal lies in the unchanged counts and the logged text.
             manager->addProduct(product(M::kEggs, 9));
             return false;
         },
         false, "addProduct: product 9 is already on the farm"},
        {"birth site pooled", [&] { return manager->addBirthSite(&site); }, false, "addBirthSite: "},
        {"pen without model record", [&] { return manager->addCrib(pen(4444, 8)); }, false, nullptr},
        {"trough without model record", [&] { return manager->addLookum(trough(4444, 8)); }, false, nullptr},
        {"ornament without model record", [&] { return manager->addOrnament(ornament(4444)); }, false,
         "decodeModels: failed"},
        {"product without model record",
         [&] {
             // Goods id 8 is not in use, so the refusal comes from the missing model record and
             // not from a duplicate.
             manager->addProduct(product(4444, 8));
             return false;
         },
         false, "decodeModels: failed"},
        {"null records",
         [&] { return manager->addCrib(nullptr) || manager->addOrnament(nullptr) || manager->addLookum(nullptr); },
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts before = counts(world.ocean);
        // A refused add must not use up an id either, or the ids of later objects would shift.
        const int last = world.decoder->lastEntityID();
        CaptureStdout log;
        EXPECT_EQ(c.add(), c.result);
        const std::string text = log.finish();
        EXPECT_EQ(counts(world.ocean), before);
        EXPECT_EQ(world.decoder->lastEntityID(), last);
        if (c.log) {
            EXPECT_NE(text.find(c.log), std::string::npos) << text;
        }
    }
    // The refused animal 5 carried type 1, so finding kFarmAnimalType here shows that the pooled
    // record was not overwritten, as long as that constant differs from 1.
    EXPECT_EQ(animals()->getBaseAnimal(5)->mAnimalType, kFarmAnimalType);
    EXPECT_FALSE(manager->deleteColObj(123456));
    CaptureStdout log;
    EXPECT_FALSE(manager->deleteCrib(77));
    EXPECT_FALSE(manager->deleteLookum(77));
    EXPECT_NE(log.finish().find("delete Crib :  found unknow type"), std::string::npos);
}

TEST_F(FarmEntityManagerTest, ModifyCribOfAnUnknownKeyStillAdds) {
    CaptureStdout log;
    // Modifying removes the old pen and then adds the new one. The failed removal is logged but
    // doesn't stop the add, so an unknown key ends up as a plain add.
    EXPECT_TRUE(world.manager->modifyCrib(42, pen(M::kPen, 42)));
    EXPECT_NE(log.finish().find("delete Crib :  found unknow type"), std::string::npos);
    EXPECT_NE(status()->getBaseCrib(42), nullptr);
}

TEST_F(FarmEntityManagerTest, UndrawnEntityKindKeepsRecordWithoutEntity) {
    G_DataOceanManager* manager = world.manager;
    const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
    CaptureStdout log;
    // For a pen, an entity kind that can't be drawn still counts as success: the record and both
    // collision objects stay, and only the entity is absent.
    ASSERT_TRUE(manager->addCrib(pen(M::kUndrawnKind, 6)));
    EXPECT_NE(log.finish().find("generateData: EntityType Unknow"), std::string::npos);
    CBaseCrib* crib = status()->getBaseCrib(6);
    ASSERT_NE(crib, nullptr);
    EXPECT_NE(world.ocean->getCollisionObjecPool()->get(crib->mCollisionID), nullptr);
    EXPECT_NE(world.ocean->getCollisionObjecPool()->get(crib->mSecondCollisionID), nullptr);
    EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);

    // An animal: false, and not even collision objects.
    const std::size_t cObjs = world.ocean->getCollisionObjecPool()->getMap().size();
    animals()->putLandInfo(9, false);
    EXPECT_FALSE(manager->addAnimalEntity(newFarmAnimal(9, M::kUndrawnKind, kFarmAnimalType)));
    // A false from addAnimalEntity doesn't mean that nothing was stored: unlike a refused
    // duplicate, this animal stays in the pool and can be looked up.
    ASSERT_NE(animals()->getBaseAnimal(9), nullptr);
    EXPECT_EQ(world.ocean->getCollisionObjecPool()->getMap().size(), cObjs);
    EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);
    // Without a model record the animal is kept with no ids at all.
    animals()->putLandInfo(10, false);
    EXPECT_FALSE(manager->addAnimalEntity(newFarmAnimal(10, 4444, kFarmAnimalType)));
    ASSERT_NE(animals()->getBaseAnimal(10), nullptr);
    EXPECT_EQ(animals()->getBaseAnimal(10)->mCollisionID, WRONG_ID);
    // The land entry was put in as false, so the failed add has still marked the land as taken.
    EXPECT_TRUE(animals()->getLandInfoMap()[10]);
}

TEST_F(FarmEntityManagerTest, AnimalsArePlacedAtRandomOnTheGroundAndFreeTheirLandOnRemoval) {
    // Twenty animals give twenty random draws, so the bounds below are tried on more than one
    // lucky position.
    for (int id = 1; id <= 20; ++id) {
        animals()->putLandInfo(id, false);
        CBaseAnimal* animal = newFarmAnimal(id, M::kCow, kFarmAnimalType);
        // A start that placement must overwrite: it lies about 7071 from the origin, far beyond
        // the 250 allowed below, and its height of 77 is not the expected 0.
        animal->mPosition.setValues(5000.0f, 77.0f, 5000.0f);
        ASSERT_TRUE(world.manager->addAnimalEntity(animal));
        const Korrin::Vector3f& p = animal->mPosition;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LT(std::sqrt(p.x * p.x + p.z * p.z), 250.0f);
        const Korrin::Quaternion& q = animal->mRotation;
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        // With x and z at zero the turn is about the vertical axis, where w is the cosine and y
        // the sine of half the angle. A turn of 60 degrees gives w = 0.866 and y = 0.5, whose
        // squares add up to 1.
        EXPECT_NEAR(q.w * q.w + q.y * q.y, 1.0f, 1e-5f);
        EXPECT_GE(q.w, 0.0f);  // at most a half turn
        Korrin::G_ABaseEntity* entity = world.ocean->getEntityPool()->get(animal->mEntityID);
        ASSERT_NE(entity, nullptr);
        // The entity must carry the drawn position and not the 5000 set above, so placement has to
        // happen before the entity is built.
        EXPECT_EQ(entity->mPosition.x, p.x);
        EXPECT_TRUE(animals()->getLandInfoMap()[id]);
    }
    const int entityId = animals()->getBaseAnimal(3)->mEntityID;
    ASSERT_TRUE(world.manager->deleteAnimalEntity(entityId));
    // Removal sets the entry back to false, which is the state the add started from.
    EXPECT_FALSE(animals()->getLandInfoMap()[3]);
    EXPECT_EQ(world.ocean->getEntityPool()->get(entityId), nullptr);
}

TEST_F(FarmEntityManagerTest, ModifyAnimalRebuildsItWithTheNewModel) {
    animals()->putLandInfo(4, false);
    ASSERT_TRUE(world.manager->addAnimalEntity(newFarmAnimal(4, M::kCow, kFarmAnimalType)));
    CBaseAnimal* animal = animals()->getBaseAnimal(4);
    // Copied before the modify call, because the rebuilt animal gets a new entity and the old id
    // is needed to show that the old one is gone.
    const int oldEntity = animal->mEntityID;
    // The pool's own record and entity id field may be passed.
    ASSERT_TRUE(world.manager->modifyAnimalEntity(animal->mEntityID, animal, M::kCowCrate));
    // Looked up again by animal id, because the rebuild may have replaced the record that the
    // earlier pointer refers to.
    CBaseAnimal* now = animals()->getBaseAnimal(4);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->mModelID, M::kCowCrate);
    EXPECT_EQ(world.ocean->getEntityPool()->get(oldEntity), nullptr);
    EXPECT_NE(world.ocean->getEntityPool()->get(now->mEntityID), nullptr);
    // This animal was the only user of the cow model, so changing its model must release the old
    // one.
    EXPECT_EQ(world.ocean->getModelPool()->get(M::kCow), nullptr);
}

}  // namespace
