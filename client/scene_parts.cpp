// client/scene_parts.cpp
// The one place that wires the parts of every subsystem (farm state, the
// protocol, the interface) into the scene, so client/game needs none of the
// interface's headers.
#include "client/game/scene_parts.h"

#include "client/game/farm_camera.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_life.h"
#include "client/net/game_net_interface.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"

SceneParts SceneParts::defaults() {
    SceneParts parts;
    parts.entityManager = [] { return G_DataOceanManager::getInstance(); };
    parts.farmUI = [] { return new CFarmUIPart(); };
    parts.netUI = [] { return new NetUIControlPart(); };
    parts.netApplier = [] { return NetToGameInterface::getInstance(); };
    parts.netOwner = [] { return CGameNetInterface::getInstance(); };
    parts.camera = [] { return new FarmCameraController(); };
    parts.behaviour = [] { return new FarmLife(); };
    return parts;
}
