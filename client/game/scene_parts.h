// client/game/scene_parts.h
// The collaborators of SceneControl that other parts of the library build:
// the farm entity manager (with the engine lock and the farm scene decoder),
// the in-game interface (CFarmUI), the finished-request dispatcher
// (NetUIControl), the reply applier (NetToGameInterface), the protocol owner
// (CGameNetInterface), the farm camera block (FarmCameraController) and the
// farm behaviour step. SceneControl reaches each through the interface here
// and destroys each through its virtual destructor in its tear-down order.
//
// SceneControl builds with SceneParts::defaults(): the real farm entity
// manager (G_DataOceanManager, client/game/farm_entity_manager.h), the farm
// camera (FarmCameraController, client/game/farm_camera.h), the farm
// behaviour step (FarmLife, client/game/farm_life.h), the in-game interface
// (CFarmUIPart, client/ui/farm_ui.h), the finished-request dispatcher
// (NetUIControlPart, client/ui/net_ui_control.h), the reply applier (the
// NetToGameInterface singleton) and the protocol owner (the
// CGameNetInterface singleton). Tests install other parts with
// SceneControl::setParts.
// Installed and used on the window thread only.
#pragma once

#include <functional>

namespace Korrin {
class G_ABaseSceneDecoder;
class G_ThreadSynchronizer;
}  // namespace Korrin

class CFarmScriptInterface;
class CGameDataOcean;

class FarmEntityManagerPart {
public:
    virtual ~FarmEntityManagerPart() {}
    virtual Korrin::G_ThreadSynchronizer* getLock() = 0;
    virtual CGameDataOcean* getGameDataOcean() = 0;
    // The farm scene decoder; SceneControl takes it at construction and
    // deletes it at tear-down. May be null.
    virtual Korrin::G_ABaseSceneDecoder* getSceneDecoder() = 0;
};

class FarmUIPart {
public:
    virtual ~FarmUIPart() {}
    // Builds every in-game panel once.
    virtual void createUI(CFarmScriptInterface* farm) = 0;
    // The per-frame panel logic.
    virtual void LogicProcess(CFarmScriptInterface* farm) = 0;
};

class NetUIPart {
public:
    virtual ~NetUIPart() {}
    // Shows and frees the finished requests of the user input's list.
    virtual void processRusult() = 0;
};

class NetApplierPart {
public:
    virtual ~NetApplierPart() {}
};

class NetOwnerPart {
public:
    // Stops and joins the protocol threads.
    virtual ~NetOwnerPart() {}
};

class FarmCameraPart {
public:
    virtual ~FarmCameraPart() {}
    virtual void update(int cameraEntityID) = 0;
};

class FarmBehaviourPart {
public:
    virtual ~FarmBehaviourPart() {}
    // Timers, animal behaviour and periodic requests of one frame.
    virtual void scriptRun(int entityID, CFarmScriptInterface* farm) = 0;
};

// How SceneControl obtains each collaborator; each is asked for once.
struct SceneParts {
    std::function<FarmEntityManagerPart*()> entityManager;
    std::function<FarmUIPart*()> farmUI;
    std::function<NetUIPart*()> netUI;
    std::function<NetApplierPart*()> netApplier;
    std::function<NetOwnerPart*()> netOwner;
    std::function<FarmCameraPart*()> camera;
    std::function<FarmBehaviourPart*()> behaviour;

    // The real parts of the running game.
    static SceneParts defaults();
};
