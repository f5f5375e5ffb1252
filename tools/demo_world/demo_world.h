// tools/demo_world/demo_world.h
// The demo's farm files, for the demo-data generator and the tests that
// draw the demo farm: the farm's configuration (models, camera, goods and
// their pictures, pointing at the development server), its model pack, the
// terrain picture and the equipment file. The ids come from the development
// server's catalogue (server/world/demo_catalog.h), so both sides agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/world/demo_catalog.h"
#include "tests/support/config_ini_writer.h"
#include "tests/support/pack_writer.h"

namespace DemoWorld {

// The ids shared with the development server come from its catalogue.
using DemoCatalog::kAccount;
using DemoCatalog::kPassword;
using DemoCatalog::kPlayerId;
using DemoCatalog::kFriendIds;
using DemoCatalog::kAnimalGoods;
using DemoCatalog::kGrassGoods;
using DemoCatalog::kPropsGoods;
using DemoCatalog::kHerbageGoods;
using DemoCatalog::kPresentGoods;
using DemoCatalog::kOrnamentGoods;
using DemoCatalog::kEggGoods;
using DemoCatalog::kMilkGoods;
// The key of the demo's pen: the pen the game feeds, whose grass its
// animals eat.
constexpr int kPenKey = 0;
// The farm configuration ".\config.ini" holds, pointing at `host`:`port`.
TestSupport::IniConfig config(const std::string& host, int port);
// The files of "resource/MRes.vxt" (MD2 meshes and their skins).
std::vector<TestSupport::PackFile> modelPackFiles();
// The pictures the farm takes from "resource/TUIRes.vxt" beside the
// interface's own: the terrain.
std::vector<TestSupport::PackFile> farmPictureFiles();
// The equipment file ".\SceneConfig.ini": the ground and the trees every
// farm shows, placed once at game entry.
std::string sceneConfigFile();

}  // namespace DemoWorld
