// client/game/scene_parts.cpp
#include "client/game/scene_parts.h"

#include "client/game/data_ocean.h"
#include "client/game/farm_camera.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_life.h"
#include "client/game/farm_scene_decoder.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "engine/core/thread_synchronizer.h"

// The lock and the ocean are looked up once here and kept for the life of the object.
StandInEntityManager::StandInEntityManager()
    : mLock(Korrin::G_ThreadSynchronizer::getInstance()), mOcean(CGameDataOcean::getInstance()) {}

// Each field receives a factory, not an object: nothing is built until the field is called, and
// every call builds a new part.
SceneParts SceneParts::standIns() {
    SceneParts parts;
    parts.entityManager = [] { return new StandInEntityManager(); };
    parts.farmUI = [] { return new StandInFarmUI(); };
    parts.netUI = [] { return new StandInNetUI(); };
    parts.netApplier = [] { return new StandInNetApplier(); };
    parts.netOwner = [] { return new StandInNetOwner(); };
    parts.camera = [] { return new StandInCamera(); };
    parts.behaviour = [] { return new StandInBehaviour(); };
    return parts;
}

SceneParts SceneParts::defaults() {
    // Must come first: the assignments below overwrite single factories, and a field not assigned
    // here keeps the one from standIns.
    SceneParts parts = standIns();
    parts.entityManager = [] { return G_DataOceanManager::getInstance(); };
    parts.camera = [] { return new FarmCameraController(); };
    parts.behaviour = [] { return new FarmLife(); };
    parts.farmUI = [] { return new CFarmUIPart(); };
    parts.netUI = [] { return new NetUIControlPart(); };
    return parts;
}

StandInEntityManager::~StandInEntityManager() {
    // The comparison leaves the ocean alone when the kept pointer is no longer the current
    // instance.
    if (mOcean == CGameDataOcean::getInstance()) delete mOcean;
}

Korrin::G_ABaseSceneDecoder* StandInEntityManager::getSceneDecoder() {
    return Korrin::CFarmSceneDecoder::getInstance();
}
