// tests/support/scene_stand_ins.h
// Stand-ins for the collaborators of SceneControl, for tests that build the
// scene controller or a script interface without the real part: each holds
// the engine lock and the game data ocean where the real one would (the
// entity manager's stand-in also hands out the real farm scene decoder), and
// otherwise does nothing.
// Window thread only.
#pragma once

#include "client/game/scene_parts.h"

namespace Korrin {
class G_ABaseSceneDecoder;
class G_ThreadSynchronizer;
}  // namespace Korrin

class CGameDataOcean;

class StandInEntityManager : public FarmEntityManagerPart {
public:
    StandInEntityManager();
    // The farm entity manager owns the game data ocean; so does its stand-in.
    ~StandInEntityManager() override;
    Korrin::G_ThreadSynchronizer* getLock() override { return mLock; }
    CGameDataOcean* getGameDataOcean() override { return mOcean; }
    // The real farm scene decoder, made on the first call.
    Korrin::G_ABaseSceneDecoder* getSceneDecoder() override;

private:
    Korrin::G_ThreadSynchronizer* mLock;
    CGameDataOcean* mOcean;
};

class StandInFarmUI : public FarmUIPart {
public:
    void createUI(CFarmScriptInterface*) override {}
    void LogicProcess(CFarmScriptInterface*) override {}
};

class StandInNetUI : public NetUIPart {
public:
    void processRusult() override {}
};

class StandInNetApplier : public NetApplierPart {};
class StandInNetOwner : public NetOwnerPart {};

class StandInCamera : public FarmCameraPart {
public:
    void update(int) override {}
};

class StandInBehaviour : public FarmBehaviourPart {
public:
    void scriptRun(int, CFarmScriptInterface*) override {}
};

namespace TestSupport {

// Every part of the scene controller a stand-in.
SceneParts standInSceneParts();

}  // namespace TestSupport
