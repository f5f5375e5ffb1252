// Every animal of the shown farm leaves the game pool and the engine:
// entities, billboards (state, props, talk, attribute), collision objects,
// models and land slots, with nothing left behind; a visit does it and
// leaves the refresh word for the farm step.
#include <gtest/gtest.h>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm/farm_animals.h"
#include "client/ui/social/friend_visit.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/scene_stand_ins.h"

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

// Compares the sizes of the entity, collision and model pools from before the animals were added
// with those after their removal, so whatever the world loads for itself does not disturb the
// checks. addAnimal marks the land and hands a new animal to the entity manager, and the first
// test then hangs billboards on two of three such animals. That test goes through showVisitedFarm,
// the way a visit does, while the second calls removeEveryFarmAnimal directly on a farm that holds
// an ornament.
class FarmAnimalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves farm null, and gtest still runs TearDown; deleting a null pointer
        // does nothing, so that path needs no check.
        ASSERT_TRUE(world.ok());
        farm = new CFarmScriptInterface(world.manager, &net);
        farm->setUserInput(G_WinUserInput::getInstance());
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so world and net, which farm
        // was given pointers to, still exist at this point.
        Korrin::GFarmProtocol::destroyInstance();
        delete farm;
    }

    CAnimalPool* animals() { return CGameDataOcean::getInstance()->getAnimalPool(); }
    std::size_t entities() { return world.ocean->getEntityPool()->getMap().size(); }
    std::size_t collisions() { return world.ocean->getCollisionObjecPool()->getMap().size(); }
    std::size_t models() { return world.ocean->getModelPool()->getMap().size(); }
    CBaseAnimal* addAnimal(int id, int model) {
        animals()->putLandInfo(id, true);
        CBaseAnimal* animal = newFarmAnimal(id, model, kFarmAnimalType);
        // EXPECT, because gtest's ASSERT macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_TRUE(world.manager->addAnimalEntity(animal));
        return animal;
    }

    FarmWorld world;
    StandInNetOwner net;
    CFarmScriptInterface* farm = nullptr;
};

TEST_F(FarmAnimalsTest, EveryAnimalLeavesWithItsBillboards) {
    CaptureStdout quiet;
    const std::size_t entitiesBefore = entities();
    const std::size_t collisionsBefore = collisions();
    const std::size_t modelsBefore = models();

    CBaseAnimal* talking = addAnimal(1, M::kCow);
    Korrin::PROPS_INFO props;
    props.modelID = M::kProps;
    talking->mProps->push_back(props);
    world.manager->addPropsBillBoardEntity(talking);
    world.manager->addTalkBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(), talking, 1);
    CBaseAnimal* labelled = addAnimal(2, M::kCowCrate);
    world.manager->addAnimalAttriBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(),
                                                 labelled, "level 3");
    addAnimal(3, M::kCow);
    // An animal record no entity shows.
    animals()->putLandInfo(4, true);
    // This record has a land slot but no entity, so a removal that walked the entities alone would
    // leave it in the pool and land 4 marked as used.
    ASSERT_TRUE(animals()->putAnimal(newFarmAnimal(4, M::kCow, kFarmAnimalType)));
    // Three animals account for three entities; growing by more than three proves that billboards
    // were really added before the visit.
    ASSERT_GT(entities(), entitiesBefore + 3);

    // Cleared first, so the word checked at the end can only have been set after this point.
    world.manager->mRefreshWord = 0;
    showVisitedFarm(Korrin::G_GUIManager::getInstance(), farm);
    quiet.finish();

    EXPECT_TRUE(animals()->getAnimalMap().empty());
    EXPECT_EQ(entities(), entitiesBefore);
    EXPECT_EQ(collisions(), collisionsBefore);
    // The animals' models, the bubble's and the label's go; the props
    // billboards' model is the entity manager's shared one and stays loaded.
    EXPECT_LE(models(), modelsBefore + 1);
    // The count above allows one extra model and this loop says which one it may be. It walks the
    // whole pool, so it also needs a world that starts without other models.
    for (auto& entry : world.ocean->getModelPool()->getMap())
        EXPECT_EQ(entry.first, M::kProps) << "model " << entry.first << " stays";
    // The slots stay in the map after the removal; what changes is their used flag, which
    // addAnimal and the bare record had set to true.
    for (auto [land, used] : animals()->getLandInfoMap()) EXPECT_FALSE(used) << land;
    EXPECT_EQ(world.manager->mRefreshWord, kVisitRefreshWord);
    world.manager->deleteTexture();
}

TEST_F(FarmAnimalsTest, AFarmWithoutAnimalsKeepsItsOtherObjects) {
    CaptureStdout quiet;
    ASSERT_TRUE(world.manager->addOrnament(new CBaseOrnamentation(M::kOrnamentNear, -1, false, Korrin::Vector3f(0, 0, -100),
                                                                  Korrin::Quaternion())));
    // Counted with the ornament already in the pool, so a removal that took more than animals
    // would lower the number.
    const std::size_t before = entities();
    removeEveryFarmAnimal(CGameDataOcean::getInstance(), world.manager);
    quiet.finish();
    EXPECT_EQ(entities(), before);
}

}  // namespace
