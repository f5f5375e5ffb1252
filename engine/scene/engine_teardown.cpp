// engine/scene/engine_teardown.cpp
#include "engine/scene/engine_teardown.h"

#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/physics/physics_manager.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_manager.h"

namespace Korrin {

// Takes each singleton from existingInstance() rather than getInstance(), so shutdown does not
// build a manager merely to destroy it. Where one does not exist the pointer is null, and delete
// on null does nothing.
void tearDownEngine() {
    // Managers first: they hold pointers into the messenger and the pools.
    delete G_FrustumManager::existingInstance();
    delete G_RenderManager::existingInstance();
    delete G_ScriptManager::existingInstance();
    delete G_PickRayManager::existingInstance();
    delete G_PhysicsManager::existingInstance();
    // Events may name views, which the GUI entity pool owns.
    delete G_EventManager::existingInstance();
    delete G_GUIManager::existingInstance();
    delete G_SceneManager::existingInstance();
    delete G_Messenger::existingInstance();
    // The explicit null test is needed because a member function is called here before the delete.
    // release() has to come first, since it works on the pools of an ocean that must still exist.
    if (G_DataOcean* ocean = G_DataOcean::existingInstance()) {
        ocean->release();
        delete ocean;
    }
    GLAT::release();
    delete G_ThreadSynchronizer::existingInstance();
}

}  // namespace Korrin
