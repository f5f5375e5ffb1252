// tests/support/engine_reset.cpp
#include "tests/support/engine_reset.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"

namespace TestSupport {

// Deletes the four manager singletons, then the messenger they point into, and last empties the
// data ocean, which is released in place rather than deleted; callers must drop pointers to these
// objects that they fetched earlier.
void resetEngine() {
    // Managers first: they hold pointers into the messenger.
    delete Korrin::G_FrustumManager::getInstance();
    delete Korrin::G_PickRayManager::getInstance();
    delete Korrin::G_RenderManager::getInstance();
    delete Korrin::G_SceneManager::getInstance();
    delete Korrin::G_Messenger::getInstance();
    Korrin::G_DataOcean::getInstance()->release();
}

}  // namespace TestSupport
