// tests/support/scene_stand_ins.cpp
#include "tests/support/scene_stand_ins.h"

#include "client/game/data_ocean.h"
#include "client/game/farm_scene_decoder.h"
#include "engine/core/thread_synchronizer.h"

StandInEntityManager::StandInEntityManager()
    : mLock(Korrin::G_ThreadSynchronizer::getInstance()), mOcean(CGameDataOcean::getInstance()) {}

StandInEntityManager::~StandInEntityManager() {
    // Deleted only while the singleton is still the object taken in the constructor; if
    // getInstance() now gives another, this pointer may be stale and is left alone.
    if (mOcean == CGameDataOcean::getInstance()) delete mOcean;
}

Korrin::G_ABaseSceneDecoder* StandInEntityManager::getSceneDecoder() {
    return Korrin::CFarmSceneDecoder::getInstance();
}

namespace TestSupport {

SceneParts standInSceneParts() {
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

}  // namespace TestSupport
