// Billboards above the animals of a generated farm: heights and stacking,
// the talk bubble's gate, ids and text textures, the attribute billboard,
// hiding and showing, and removal; then the ornament model swaps.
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
#include "engine/gui/font/text_texture.h"
#include "engine/physics/collision_object.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using namespace FileWriters;
namespace M = TestSupport::FarmModel;
using Korrin::CFarmSceneDecoder;

// Both helpers ask the singleton on every call instead of keeping a pointer, because the pools
// live only as long as their ocean.
CAnimalPool* animals() { return CGameDataOcean::getInstance()->getAnimalPool(); }
CSceneStatusPool* status() { return CGameDataOcean::getInstance()->getSceneStatusPool(); }

// gtest builds a new fixture object for each test, so every test starts on its own generated farm
// and ids can start from 1 again.
class FarmBillboardTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use the world
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(world.ok()); }

    // Stores the land record under the animal's id, then adds the animal with its entity. Ids must
    // differ within one test. The check is not fatal, so the pointer comes back even when adding
    // fails.
    CBaseAnimal* addAnimal(int id, int type) {
        animals()->putLandInfo(id, false);
        CBaseAnimal* animal = newFarmAnimal(id, M::kCow, type);
        EXPECT_TRUE(world.manager->addAnimalEntity(animal));
        return animal;
    }
    // Needs an animal that is already in the scene with a sphere under mCollisionID. The
    // static_cast does not check the type, and the radius feeds every height formula below.
    float radius(const CBaseAnimal* animal) {
        auto* sphere = static_cast<Korrin::G_SphereCObj*>(world.ocean->getCollisionObjecPool()->get(animal->mCollisionID));
        return sphere->getRadius();
    }
    float animalY(const CBaseAnimal* animal) { return entity(animal->mEntityID)->mPosition.y; }
    // A dynamic_cast of null is null, so this returns null for an id that is no longer pooled as
    // well as for an entity of another type. The tests use that to check removal, while animalY
    // and flagOf need an id that exists.
    Korrin::G_FrameRenderEntity* entity(int id) {
        return dynamic_cast<Korrin::G_FrameRenderEntity*>(world.ocean->getEntityPool()->get(id));
    }
    // A state billboard as the animal actions make one, in `slot`.
    void stateBillboard(CBaseAnimal* animal, int slot) {
        const int id = world.decoder->createEntityID();
        // The entity carries the same id it is pooled under. Its flag of 0x90 is the shown state,
        // which the tests expect back once a bubble that hid it is removed.
        world.ocean->getEntityPool()->put(id, new Korrin::G_FrameRenderEntity(M::kProps, 0x90, false, id));
        animal->mHeadBillBoardEntityID[slot] = id;
    }
    // In these tests 0 means hidden and 0x90 means shown.
    int flagOf(int id) { return entity(id)->mRenderFlag; }

    FarmWorld world;
};

// The lowest billboard stands at the animal's y plus its radius times a factor for its type, and
// each further one 55 higher. With y 0, radius 10 and factor 1.2 the three stand at 12, 67 and
// 122.
TEST_F(FarmBillboardTest, StateAndPropsBillboardsStackAboveTheAnimal) {
    struct Case {
        int type;
        double factor;
    };
    int animalId = 1;
    // 1.2f widened to double is slightly off 1.2. Writing it as a float here repeats the rounding
    // that the expected height needs.
    for (const Case& c : {Case{kFarmAnimalType, 1.2f}, Case{kFarmTallAnimalType, 3.0}}) {
        SCOPED_TRACE(c.type);
        // The id goes up because the animal of the first pass stays on the farm.
        CBaseAnimal* animal = addAnimal(animalId++, c.type);
        // Slots 0 and 2 are filled and 1 stays empty: the stack counts the billboards that exist,
        // so slot 2 stands 55 above slot 0 and not 110.
        stateBillboard(animal, 0);
        stateBillboard(animal, 2);
        Korrin::PROPS_INFO props;
        props.modelID = M::kProps;
        animal->mProps->push_back(props);
        Korrin::PROPS_INFO unknown;
        unknown.modelID = 4444;  // no model record: no billboard
        animal->mProps->push_back(unknown);
        world.manager->addPropsBillBoardEntity(animal);

        // This refers to an element inside mProps, so it is good only until deleteHeadBillBoard
        // empties the list.
        const Korrin::PROPS_INFO& made = animal->mProps->front();
        ASSERT_NE(entity(made.entityID), nullptr);
        // The pickable id is the animal's own second collision object, while the frustum id names
        // a collision object made for this billboard, which has to be in the pool.
        EXPECT_EQ(entity(made.entityID)->mPickableId, animal->mSecondCollisionID);
        EXPECT_EQ(entity(made.entityID)->mFrustumId, made.collisionID);
        EXPECT_NE(world.ocean->getCollisionObjecPool()->get(made.collisionID), nullptr);
        // The props without a model record keep WRONG_ID, and do not stop the entry before them
        // from getting its billboard.
        EXPECT_EQ(animal->mProps->back().entityID, WRONG_ID);
        // The sum is done in double and cast once at the end, so the result is rounded to float a
        // single time.
        const float base = static_cast<float>(animalY(animal) + radius(animal) * c.factor);
        EXPECT_FLOAT_EQ(entity(animal->mHeadBillBoardEntityID[0])->mPosition.y, base);
        EXPECT_FLOAT_EQ(entity(animal->mHeadBillBoardEntityID[2])->mPosition.y, base + 55.0f);
        EXPECT_FLOAT_EQ(entity(made.entityID)->mPosition.y, base + 110.0f);

        // Made once: a second call only logs it.
        const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
        // Capturing starts just before the second call, so the id found in the log can only come
        // from that call.
        CaptureStdout log;
        world.manager->addPropsBillBoardEntity(animal);
        EXPECT_NE(log.finish().find("Animal head billboard : ID = " + std::to_string(made.entityID)),
                  std::string::npos);
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);

        // The ids are copied out because the next call empties mProps and resets the slot; reading
        // them through the reference afterwards would touch a destroyed element.
        const int propsEntity = made.entityID;
        const int stateEntity = animal->mHeadBillBoardEntityID[0];
        // One call removes both kinds of billboard: the props list is emptied, the state slot goes
        // back to WRONG_ID and both entities leave the pool.
        world.manager->deleteHeadBillBoard(animal);
        EXPECT_TRUE(animal->mProps->empty());
        EXPECT_EQ(animal->mHeadBillBoardEntityID[0], WRONG_ID);
        EXPECT_EQ(entity(propsEntity), nullptr);
        EXPECT_EQ(entity(stateEntity), nullptr);
    }
}

// Follows a bubble through its life on two animals at once, so that ids, textures and models of
// one can be told from those of the other when only one bubble is removed.
TEST_F(FarmBillboardTest, TalkBubbleGateIdsTextureAndRemoval) {
    CBaseAnimal* animal = addAnimal(1, kFarmAnimalType);
    CBaseAnimal* other = addAnimal(2, kFarmTallAnimalType);
    stateBillboard(animal, 1);
    entity(animal->mHeadBillBoardEntityID[1])->mRenderFlag = 0x10;  // hidden for another reason

    // Gate: couching, attribute shown, bubble already there.
    struct Gate {
        // Each gate sets one blocking state and takes it back afterwards, so every refusal has a
        // single cause and the animal is free again for the real bubbles.
        const char* name;
        std::function<void()> set, unset;
    };
    const std::vector<Gate> gates = {
        {"couching", [&] { animal->nGrowType = kStageBirth; }, [&] { animal->nGrowType = 1; }},
        {"attribute shown", [&] { animal->mAttriBillBoardEntityID = 77; },
         [&] { animal->mAttriBillBoardEntityID = WRONG_ID; }},
        {"bubble shown",
         [&] {
             // Both ids are needed for a bubble to count as shown. With just one of them set it
             // counts as half made and is replaced, as the end of this test checks.
             animal->mTalkBillBoardEntityID = 78;
             animal->mTalkBillBoardCollisionID = 79;
         },
         [&] {
             animal->mTalkBillBoardEntityID = WRONG_ID;
             animal->mTalkBillBoardCollisionID = WRONG_ID;
         }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        gate.set();
        const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
        // Read before the call because a refused bubble must not use up a model id, or the numbers
        // would drift with every failed attempt.
        const int next = CFarmSceneDecoder::nextTalkModelID();
        world.manager->addTalkBillBoardEntity(500, 501, animal, 1);
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);
        EXPECT_EQ(CFarmSceneDecoder::nextTalkModelID(), next);
        // mTalkValue is the id of the bubble's own model and texture, so WRONG_ID means that
        // neither was assigned.
        EXPECT_EQ(animal->mTalkValue, WRONG_ID);
        gate.unset();
    }

    // Ids are checked relative to this start value, since the counter is static and may have been
    // moved on by earlier tests.
    const int first = CFarmSceneDecoder::nextTalkModelID();
    // Each row holds an entity id and then a collision id, reserved beforehand so that the test
    // can look both up after removal.
    const int ids[2][2] = {{world.decoder->createEntityID(), world.decoder->createEntityID()},
                           {world.decoder->createEntityID(), world.decoder->createEntityID()}};
    world.manager->addTalkBillBoardEntity(ids[0][0], ids[0][1], animal, 0);
    world.manager->addTalkBillBoardEntity(ids[1][0], ids[1][1], other, 1);
    // The counter moves by one for each bubble made: if it stood at N, the first gets N and the
    // second N + 1.
    EXPECT_EQ(animal->mTalkValue, first);
    EXPECT_EQ(other->mTalkValue, first + 1);
    EXPECT_EQ(animal->mAction, 4);
    EXPECT_EQ(animal->mTalkBillBoardEntityID, ids[0][0]);
    for (const CBaseAnimal* a : {animal, other}) {
        // The same number is the key in the texture pool and in the model pool, and the entity
        // refers to it as its model id. All three must agree for the bubble to show its own text.
        auto* text = dynamic_cast<Korrin::G_TextTexture*>(world.ocean->getTexturePool()->get(a->mTalkValue));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(world.ocean->getModelPool()->get(a->mTalkValue), nullptr);
        EXPECT_EQ(entity(a->mTalkBillBoardEntityID)->mModelId, a->mTalkValue);
        EXPECT_EQ(entity(a->mTalkBillBoardEntityID)->mPickableId, a->mSecondCollisionID);
        // Bubbles stay whole inside the window; the head marks are left where they stand.
        EXPECT_TRUE(entity(a->mTalkBillBoardEntityID)->mKeepInView);
    }
    EXPECT_FALSE(entity(animal->mHeadBillBoardEntityID[1])->mKeepInView);
    // One mesh for all bubbles, under the bubble record's id.
    EXPECT_NE(world.ocean->getMeshPool()->get(M::kTalkBubble), nullptr);
    // Nothing is pooled as a mesh under the bubble's own id, which shows that the shared mesh is
    // not copied for each bubble.
    EXPECT_EQ(world.ocean->getMeshPool()->get(first), nullptr);
    // The bubble starts at the height where the lowest head mark would stand, with the same
    // factors of 1.2 and 3.0 for the two animal types.
    EXPECT_FLOAT_EQ(entity(ids[0][0])->mPosition.y, static_cast<float>(animalY(animal) + radius(animal) * 1.2f));
    EXPECT_FLOAT_EQ(entity(ids[1][0])->mPosition.y, animalY(other) + radius(other) * 3.0f);
    // The mark had 0x10 before. Hiding writes 0 over the whole flag instead of clearing single
    // bits.
    EXPECT_EQ(flagOf(animal->mHeadBillBoardEntityID[1]), 0);

    // Moving the animal up by 10 must lift the bubble by 10 as well, because the height is worked
    // out again from the animal's current position.
    entity(animal->mEntityID)->mPosition.y += 10.0f;
    world.manager->modifyTalkBillBoardPos(animal);
    EXPECT_FLOAT_EQ(entity(ids[0][0])->mPosition.y, static_cast<float>(animalY(animal) + radius(animal) * 1.2f));

    // Fetched before removal, since the pool no longer knows the texture afterwards. From then on
    // the pointer is only compared with the waiting list.
    Korrin::G_ABaseTexture* text = world.ocean->getTexturePool()->get(first);
    // Entity, collision object and model leave their pools at once. The texture leaves its pool
    // too, but is parked in the pending list until deleteTexture() is called.
    world.manager->deleteTalkBillBoardEntity(animal);
    EXPECT_EQ(animal->mTalkValue, WRONG_ID);
    EXPECT_EQ(animal->mTalkBillBoardEntityID, WRONG_ID);
    EXPECT_EQ(entity(ids[0][0]), nullptr);
    EXPECT_EQ(world.ocean->getCollisionObjecPool()->get(ids[0][1]), nullptr);
    EXPECT_EQ(world.ocean->getModelPool()->get(first), nullptr);
    EXPECT_EQ(world.ocean->getTexturePool()->get(first), nullptr);
    ASSERT_EQ(world.manager->getPendingTextures().size(), 1u);
    EXPECT_EQ(world.manager->getPendingTextures().front(), text);
    // Showing the mark again writes 0x90, not the 0x10 it had before the bubble, so an earlier
    // flag value is not remembered.
    EXPECT_EQ(flagOf(animal->mHeadBillBoardEntityID[1]), 0x90);
    // The other animal's bubble keeps its model, so removal goes by the animal's own id.
    EXPECT_NE(world.ocean->getModelPool()->get(first + 1), nullptr);
    world.manager->deleteTexture();

    // A half-made bubble (one id set) is removed before the new one is made.
    const int stray = world.decoder->createEntityID();
    world.ocean->getEntityPool()->put(stray, new Korrin::G_FrameRenderEntity(M::kProps, 0x90, false, stray));
    // Only the entity id is set and the collision id is still WRONG_ID, so the gate lets the call
    // through and the stray entity is cleared away first.
    animal->mTalkBillBoardEntityID = stray;
    world.manager->addTalkBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(), animal, 1);
    EXPECT_EQ(entity(stray), nullptr);
    // The id of the removed bubble is not used again: after first and first + 1 the counter gives
    // first + 2.
    EXPECT_EQ(animal->mTalkValue, first + 2);
}

// Making the attribute billboard removes a bubble on the same animal and hides its head marks, so
// the two never stand above it together.
TEST_F(FarmBillboardTest, AttributeBillboardReplacesTheBubbleAndMovesToItsOwnHeight) {
    struct Case {
        int type;
        // The factor when the billboard is made differs from the one used when it is moved. For
        // the tall type with y 0 and radius 10 it is made at 32 and moved to 30.
        double make, move;
    };
    int animalId = 1;
    for (const Case& c : {Case{kFarmAnimalType, 1.2f, 1.0}, Case{kFarmTallAnimalType, 3.2f, 3.0}}) {
        SCOPED_TRACE(c.type);
        CBaseAnimal* animal = addAnimal(animalId++, c.type);
        stateBillboard(animal, 3);
        world.manager->addTalkBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(),
                                              animal, 1);
        // Fatal, because without a bubble in place the replacement checks below would pass without
        // testing anything.
        ASSERT_NE(animal->mTalkValue, WRONG_ID);
        const int id = world.decoder->createEntityID();
        world.manager->addAnimalAttriBillBoardEntity(id, world.decoder->createEntityID(), animal, "level 3");
        EXPECT_EQ(animal->mTalkValue, WRONG_ID);
        EXPECT_EQ(animal->mTalkBillBoardEntityID, WRONG_ID);
        // Unlike a bubble, the attribute billboard takes the fixed record id for its model and
        // texture, not a number from the counter.
        EXPECT_EQ(animal->mAttriBillBoardThirdID, M::kAttribute);
        auto* label = dynamic_cast<Korrin::G_TextTexture*>(world.ocean->getTexturePool()->get(M::kAttribute));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), "level 3");
        EXPECT_TRUE(entity(id)->mKeepInView);
        EXPECT_NE(world.ocean->getModelPool()->get(M::kAttribute), nullptr);
        EXPECT_EQ(flagOf(animal->mHeadBillBoardEntityID[3]), 0);
        const double r = radius(animal);
        EXPECT_FLOAT_EQ(entity(id)->mPosition.y, static_cast<float>(animalY(animal) + r * c.make));
        // No position has changed between the two checks, so the difference in height comes from
        // the factor alone.
        world.manager->modifyAttriBillBoardPos(animal);
        EXPECT_FLOAT_EQ(entity(id)->mPosition.y, static_cast<float>(animalY(animal) + r * c.move));

        // A second one on the same animal is not made.
        world.manager->addAnimalAttriBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(),
                                                     animal, "again");
        // The first entity id is kept, so the ids and the text of the refused call are not taken
        // over.
        EXPECT_EQ(animal->mAttriBillBoardEntityID, id);

        // Clears the attribute billboard and the state marks in one call. The second pass depends
        // on it, because its label uses the same fixed texture id.
        world.manager->delAnimalAllBillBoardEntities(animal);
        EXPECT_EQ(entity(id), nullptr);
        EXPECT_EQ(animal->mAttriBillBoardThirdID, WRONG_ID);
        EXPECT_EQ(world.ocean->getTexturePool()->get(M::kAttribute), nullptr);
        EXPECT_EQ(animal->mHeadBillBoardEntityID[3], WRONG_ID);
        // Empties the list of waiting textures before the next animal adds its own.
        world.manager->deleteTexture();
    }
}

// Every call here gets an animal with no entity to stand above, and must return without making
// anything or changing an id.
TEST_F(FarmBillboardTest, AnimalWithoutEntityGetsNoBillboards) {
    CBaseAnimal* animal = newFarmAnimal(3, M::kCow, kFarmAnimalType);
    animals()->putAnimal(animal);  // pooled, never added to the scene
    Korrin::PROPS_INFO props;
    // The model id is a valid one, so the lack of an entity is the only reason left for making no
    // billboard.
    props.modelID = M::kProps;
    animal->mProps->push_back(props);
    const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
    world.manager->addPropsBillBoardEntity(animal);
    world.manager->addTalkBillBoardEntity(900, 901, animal, 1);
    world.manager->addAnimalAttriBillBoardEntity(902, 903, animal, "x");
    // Moving must also cope with an animal that has neither an entity nor any billboard.
    world.manager->modifyHeadBillBoadPosForEntitiy(animal);
    EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);
    EXPECT_EQ(animal->mProps->front().entityID, WRONG_ID);
    EXPECT_EQ(animal->mTalkBillBoardEntityID, WRONG_ID);
    EXPECT_EQ(animal->mAttriBillBoardEntityID, WRONG_ID);
}

// Farms whose billboard records are missing or broken.
class FarmBillboardConfigTest : public ::testing::Test {};

TEST_F(FarmBillboardConfigTest, MissingRecordsChangeNothingAndAFailedBubbleLeavesNoTexture) {
    {
        // Each case builds its farm in its own block, so the first world is destroyed before the
        // second one is made.
        IniConfig config = farmConfig();
        // The records are dropped by position, so this relies on farmConfig() listing the two
        // billboard records last.
        config.models.pop_back();  // 1041
        config.models.pop_back();  // 1040
        FarmWorld world(config);
        ASSERT_TRUE(world.ok());
        animals()->putLandInfo(1, false);
        CBaseAnimal* animal = newFarmAnimal(1, M::kCow, kFarmAnimalType);
        ASSERT_TRUE(world.manager->addAnimalEntity(animal));
        // A bubble that succeeds may change the action, as the value 4 in the bubble test shows,
        // so the value from before is kept to prove that a failed one leaves it alone.
        const int action = animal->mAction;
        const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
        world.manager->addTalkBillBoardEntity(900, 901, animal, 1);
        world.manager->addAnimalAttriBillBoardEntity(902, 903, animal, "x");
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities);
        EXPECT_EQ(animal->mTalkBillBoardEntityID, WRONG_ID);
        EXPECT_EQ(animal->mAttriBillBoardEntityID, WRONG_ID);
        EXPECT_EQ(animal->mAction, action);
    }
    {
        IniConfig config = farmConfig();
        // Here the record is found but its mesh file is not, so the attempt gets further than in
        // the first case and has something to undo.
        config.models[config.models.size() - 2].mesh = "missing.md2";  // 1040
        FarmWorld world(config);
        ASSERT_TRUE(world.ok());
        animals()->putLandInfo(1, false);
        CBaseAnimal* animal = newFarmAnimal(1, M::kCow, kFarmAnimalType);
        ASSERT_TRUE(world.manager->addAnimalEntity(animal));
        const int next = CFarmSceneDecoder::nextTalkModelID();
        CaptureStdout log;
        world.manager->addTalkBillBoardEntity(900, 901, animal, 1);
        EXPECT_NE(log.finish().find("decodeModels: failed"), std::string::npos);
        EXPECT_EQ(CFarmSceneDecoder::nextTalkModelID(), next);
        EXPECT_EQ(animal->mTalkValue, WRONG_ID);
        EXPECT_EQ(world.ocean->getTexturePool()->get(next), nullptr);
        // The text texture had been made before the mesh failed. It ends up in the waiting list
        // and not in the pool, where it would block the id that the next bubble takes.
        EXPECT_EQ(world.manager->getPendingTextures().size(), 1u);
    }
}

// ---- ornament model swaps ----------------------------------------------------

class FarmOrnamentModelTest : public ::testing::Test {
protected:
    // Puts one ornament of kind 4 and one of kind 5 on the farm, so that a swap of one kind can be
    // told from a swap of the other.
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        // Kind 4's model lives under the id of its first ornament: 9.
        ASSERT_TRUE(world.manager->addOrnament(new CBaseOrnamentation(
            M::kOrnamentOther, -1, false, Korrin::Vector3f(1, 1, 1), Korrin::Quaternion())));
        // Points at the farm's own record of the kind, so the tests see each swap through it
        // without looking it up again.
        kind4 = status()->getOrnamentModelInfo(M::kOrnamentKind);
        ASSERT_NE(kind4, nullptr);
        ASSERT_TRUE(world.manager->addOrnament(new CBaseOrnamentation(
            M::kOrnamentKind5, -1, false, Korrin::Vector3f(2, 2, 2), Korrin::Quaternion())));
    }
    // Static, because it is called to initialise the world member while the fixture is still being
    // built.
    static IniConfig configWithEnvironment() {
        IniConfig config = farmConfig();
        IniEnv env;
        env.id = 1;  // the shop's item 60003 applies environment 1
        // The three pairs cover one that applies, one with an empty model and one whose kind is
        // absent. The kind and its model share an index.
        env.ornamentIds[0] = 5;
        env.modelIds[0] = M::kOrnamentNear;
        env.ornamentIds[1] = 4;
        env.modelIds[1] = 0;  // skipped
        env.ornamentIds[2] = 77;
        env.modelIds[2] = M::kOrnamentNear;  // no such kind on the farm
        config.environments = {env};
        return config;
    }
    FarmWorld world{configWithEnvironment()};
    ORNAMENT_MODELID_INFO* kind4 = nullptr;
};

// A swap builds the new model under the id the kind already uses, so the entity standing on the
// farm shows it without being made again.
TEST_F(FarmOrnamentModelTest, KindFourSwapsModelScaleAndPlace) {
    // Kept to compare addresses after the swap: the same pointer and the same pool size mean that
    // the entity was changed in place.
    Korrin::G_ABaseEntity* tree = world.ocean->getEntityPool()->get(kind4->mEntityID);
    ASSERT_NE(tree, nullptr);
    const int entities = static_cast<int>(world.ocean->getEntityPool()->getMap().size());
    Korrin::G_ABaseTexture* oldTexture = world.ocean->getTexturePool()->get(M::kOrnamentOther);
    world.manager->modifyOrnamentModel(60004);  // theme type 2, model 8
    EXPECT_EQ(kind4->mCurModelID, M::kOrnamentNear);
    EXPECT_EQ(world.ocean->getEntityPool()->get(kind4->mEntityID), tree);
    EXPECT_EQ(static_cast<int>(world.ocean->getEntityPool()->getMap().size()), entities);
    // Made anew, with the new texture: the old one waits for its deletion,
    // so the two cannot share an address (the old model's may be reused).
    Korrin::G_ABaseModel* after = world.ocean->getModelPool()->get(M::kOrnamentOther);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->mTextures.size(), 1u);
    EXPECT_NE(after->mTextures.front(), oldTexture);
    EXPECT_EQ(after->mTextures.front(), world.ocean->getTexturePool()->get(M::kOrnamentOther));
    ASSERT_EQ(world.manager->getPendingTextures().size(), 1u);
    EXPECT_EQ(world.manager->getPendingTextures().front(), oldTexture);
    // Position and scale are taken over from the new model's record and not computed, so exact
    // comparison works here.
    EXPECT_EQ(tree->mPosition.x, 0.0f);
    EXPECT_EQ(tree->mPosition.y, 5.0f);
    EXPECT_EQ(tree->mPosition.z, -900.0f);
    EXPECT_EQ(tree->mScale.x, 1.0f);

    // This overload takes the kind and the model directly instead of a goods id. Going back must
    // restore the first model's place and its scale of 2.
    world.manager->modifyOrnamentModel(M::kOrnamentKind, M::kOrnamentOther);
    EXPECT_EQ(tree->mPosition.x, 1000.0f);
    EXPECT_EQ(tree->mPosition.z, -1800.0f);
    EXPECT_EQ(tree->mScale.x, 2.0f);

    // Nothing for a model id of 0, WRONG_ID or without a record.
    for (int model : {0, WRONG_ID, 4444}) {
        // The current model has to survive each refused call, so all three passes compare with the
        // same id.
        world.manager->modifyOrnamentModel(M::kOrnamentKind, model);
        EXPECT_EQ(kind4->mCurModelID, M::kOrnamentOther);
    }
    // A model that cannot be built leaves the id empty, never null in the pool.
    world.manager->modifyOrnamentModel(M::kOrnamentKind, M::kNoMesh);
    // The map is counted instead of asking get(), because a null result could mean a missing key
    // as well as a key that holds null.
    EXPECT_EQ(world.ocean->getModelPool()->getMap().count(M::kOrnamentOther), 0u);
    world.manager->deleteTexture();
}

// The goods id leads to an environment with several pairs, and an unusable pair must not keep the
// others from being handled.
TEST_F(FarmOrnamentModelTest, EnvironmentAppliesItsPairsInOrderAndSkipsEmptyOnes) {
    CaptureStdout log;
    world.manager->modifyOrnamentModel(60003);  // theme type 1, environment 1
    const std::string text = log.finish();
    EXPECT_EQ(status()->getOrnamentModelInfo(5)->mCurModelID, M::kOrnamentNear);
    // Kind 4 is paired with model 0, so it keeps the model from SetUp.
    EXPECT_EQ(kind4->mCurModelID, M::kOrnamentOther);
    // The space after the 4 is part of the match, so a number such as 40 would not pass.
    EXPECT_NE(text.find("modifyOrnamentTex : sceneType Error = 4 "), std::string::npos);
    world.manager->deleteTexture();
}

}  // namespace
