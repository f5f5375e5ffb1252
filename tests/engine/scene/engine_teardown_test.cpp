/*
 * Checks the order in which tearDownEngine destroys the engine's singletons. A WitnessEntity waits
 * in the entity pool, and its destructor, run while teardown frees that pool, records in gDeaths
 * which singletons still exist at that moment; the test reads the record once teardown has
 * returned. The probes use existingInstance, since getInstance would create the very object being
 * asked about. Each test starts with a teardown of its own because the singletons are shared by
 * the whole process.
 */
#include "engine/scene/engine_teardown.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

using namespace Korrin;

namespace {

// What an entity dying in the pool saw of the engine around it.
struct DeathView {
    bool messengerGone = false;
    bool managersGone = false;
    bool lockAlive = false;
    bool lockFreeForOthers = false;
};

// Kept outside the entity because the record has to outlive it: teardown deletes the entity before
// the test can look.
std::vector<DeathView> gDeaths;

class WitnessEntity : public G_ABaseEntity {
public:
    explicit WitnessEntity(int32_t id) : G_ABaseEntity(id, 0) {}
    ~WitnessEntity() override {
        DeathView seen;
        seen.messengerGone = G_Messenger::existingInstance() == nullptr;
        seen.managersGone = G_RenderManager::existingInstance() == nullptr &&
                            G_FrustumManager::existingInstance() == nullptr &&
                            G_PickRayManager::existingInstance() == nullptr &&
                            G_SceneManager::existingInstance() == nullptr;
        G_ThreadSynchronizer* lock = G_ThreadSynchronizer::existingInstance();
        seen.lockAlive = lock != nullptr;
        if (lock) {
            // Another thread could take the lock now only if nobody holds it.
            seen.lockFreeForOthers = std::async(std::launch::async, [lock] {
                                         lock->requireLock();
                                         lock->releaseLock();
                                         return true;
                                     }).wait_for(TestSupport::kHangGuard) == std::future_status::ready;
        }
        gDeaths.push_back(seen);
    }
};

}  // namespace

TEST(EngineTeardownTest, PoolsDieAfterTheManagersAndMessengerWithTheLockFreeAndStillThere) {
    tearDownEngine();
    // Cleared only after the first teardown, so entities that call destroys are not counted.
    gDeaths.clear();
    G_RenderManager::getInstance();
    G_FrustumManager::getInstance();
    G_PickRayManager::getInstance();
    G_SceneManager::getInstance();
    G_EventManager::getInstance();
    G_GUIManager::getInstance();
    G_DataOcean* ocean = G_DataOcean::getInstance();
    ASSERT_TRUE(ocean->getEntityPool()->put(7, new WitnessEntity(7)));

    tearDownEngine();

    // One record means the pool deleted its entity exactly once. It is an ASSERT because the
    // checks below index gDeaths[0].
    ASSERT_EQ(gDeaths.size(), 1u);
    EXPECT_TRUE(gDeaths[0].messengerGone);
    EXPECT_TRUE(gDeaths[0].managersGone);
    EXPECT_TRUE(gDeaths[0].lockAlive);
    EXPECT_TRUE(gDeaths[0].lockFreeForOthers);

    EXPECT_EQ(G_DataOcean::existingInstance(), nullptr);
    EXPECT_EQ(G_ThreadSynchronizer::existingInstance(), nullptr);
    EXPECT_EQ(G_EventManager::existingInstance(), nullptr);
    EXPECT_EQ(G_GUIManager::existingInstance(), nullptr);
    // A fresh engine starts empty.
    EXPECT_EQ(G_DataOcean::getInstance()->getEntityPool()->get(7), nullptr);
    // The getInstance call above made a new ocean, which must not leak into the next test.
    tearDownEngine();
}

TEST(EngineTeardownTest, NothingToTearDownIsFineAndMakesNothing) {
    tearDownEngine();
    // The first call may still find something to destroy; this one certainly runs with nothing
    // left.
    tearDownEngine();
    EXPECT_EQ(G_DataOcean::existingInstance(), nullptr);
    EXPECT_EQ(G_Messenger::existingInstance(), nullptr);
    EXPECT_EQ(G_ThreadSynchronizer::existingInstance(), nullptr);
}
