// tools/demo_world/demo_world.h
// The demo's farm files, for the demo-data generator and the tests that
// draw the demo farm: the farm's configuration (models, camera, goods and
// their pictures, pointing at the development server), its model pack of
// flat-colour meshes and skins, the terrain picture and the equipment file.
// The goods ids come from the development server's catalogue
// (server/world/demo_catalog.h), so both sides agree; the farm tests' own
// farm draws with the same flat model pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/game/farm_life.h"
#include "server/world/demo_catalog.h"
#include "tools/file_writers/config_ini_writer.h"
#include "tools/file_writers/game_table_writer.h"
#include "tools/file_writers/pack_writer.h"

namespace DemoWorld {

// The farm's model ids: the catalogue's, and the game's own for the pen as
// its grass runs low and for the head billboards; beside them the kinds of
// the themes' ornament slots and of the scenery.
namespace Model {
using namespace DemoCatalog::Model;
constexpr int kOrnamentKind = DemoCatalog::Slot::kSecond;
constexpr int kThirdOrnamentKind = DemoCatalog::Slot::kThird;
constexpr int kSceneryKind = 7;
constexpr int kPenLow = FarmLife::kPenModelLow;
constexpr int kPenMiddle = FarmLife::kPenModelMiddle;
constexpr int kPenHigh = FarmLife::kPenModelHigh;
// The head billboards: this id plus the billboard's type (FarmLife's).
constexpr int kBillBoards = FarmLife::kBillBoardModelBase;
}  // namespace Model
// Where the game stands the slot-4 ornament showing the spring windmill, x,
// y and z (any other model it stands far back on the right). The scene file
// places it there too, so that it stays put when the game gives it its model.
constexpr float kNearOrnamentSpot[3] = {0.0f, 5.0f, -900.0f};
// The fence along the back of the farm, just in front of that spot.
constexpr float kBackFenceSpot[3] = {0.0f, 5.0f, -860.0f};
// Every model's render priority: one, so the farm is drawn farthest first
// and the depth test skips the ground hidden behind what stands on it.
constexpr int kRenderPriority = 3;

constexpr int kCameraId = 9000;
// The kind of the cow's models: its type. Every animal model's kind is its
// animal's type, which the game gives the animal it makes from the model.
constexpr int kAnimalKind = static_cast<int>(DemoCatalog::kAnimalGoods);
// Whether a model of `kind` is an animal's: the kind is an animal type of
// the catalogue.
bool isAnimalKind(int kind);
// The trough's products and where animals are born.
constexpr int kTroughKind = 3;
constexpr int kBirthSiteKind = 20;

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
// A model record drawn from the flat model pack: its mesh and skin, how it
// is drawn (render flags), whether clicks find it and its collision shape.
FileWriters::IniModel modelRecord(int id, int kind, const std::string& mesh, const std::string& texture,
                                  int renderFlags, uint8_t pickable, int collisionType);
// The farm's camera.
FileWriters::IniCamera camera();
// The farm configuration ".\config.ini" holds, pointing at `host`:`port`,
// for a server running the world at `speed` (by default, its default).
FileWriters::IniConfig config(const std::string& host, int port);
FileWriters::IniConfig config(const std::string& host, int port, double speed);
// The files of "resource/MRes.vxt": the flat-colour MD2 meshes and skins the
// models name.
std::vector<FileWriters::PackFile> modelPackFiles();
// The pictures the farm takes from "resource/TUIRes.vxt" beside the
// interface's own: the terrain.
std::vector<FileWriters::PackFile> farmPictureFiles();
// What the equipment file ".\SceneConfig.ini" places once at game entry:
// the ground, the slot ornaments and the big tree every farm shows; and
// the file.
std::vector<FileWriters::EquipRow> sceneRows();
std::string sceneConfigFile();

}  // namespace DemoWorld
