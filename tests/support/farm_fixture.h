// tests/support/farm_fixture.h
// A generated farm for the farm scene tests and benchmarks: the two resource
// packs ("resource/MRes.vxt" with MD2 meshes and PNG skins, "resource/TUIRes.vxt"
// with the terrain texture) and a configuration with a camera, a game rule and
// one model record per kind of farm object, including the talk-bubble and
// attribute billboard records. Records are described through the
// config.ini writer, so a reader fault still shows.
// Plain functions; single-threaded test use.
#pragma once

#include "tests/support/config_ini_writer.h"
#include "tests/support/pack_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <string>
#include <vector>

class CBaseAnimal;
class G_DataOceanManager;
namespace Korrin {
class CFarmSceneDecoder;
class G_DataOcean;
}  // namespace Korrin

namespace TestSupport {

namespace FarmModel {
// Ornaments: kinds 4 (8 and 9), 5 (10) and the ground (kind 6).
constexpr int kOrnamentNear = 8;
constexpr int kOrnamentOther = 9;
constexpr int kOrnamentKind5 = 10;
constexpr int kGround = 20;
constexpr int kOrnamentKind = 4;
// Animals: pickable by sphere (100) and by box (101).
constexpr int kAnimal = 100;
constexpr int kAnimalBox = 101;
constexpr int kPen = 200;
constexpr int kTrough = 300;
constexpr int kProduct = 500;
constexpr int kBirthSite = 600;
// Entity kind 4: no drawn entity is made for it.
constexpr int kUndrawnKind = 700;
constexpr int kProps = 800;
// Its mesh is not in the pack: no model can be made.
constexpr int kNoMesh = 900;
constexpr int kTalkBubble = 1040;
constexpr int kAttribute = 1041;
}  // namespace FarmModel

constexpr int kFarmCameraId = 9000;
constexpr int kFarmAnimalType = 40001;
constexpr int kFarmTallAnimalType = 40051;

// The farm's configuration; tests may change it before writing.
IniConfig farmConfig();
// Writes both packs under dir/resource and dir/config.ini.
void writeFarmFiles(const TempDir& dir, const IniConfig& config);
// The files of "resource/MRes.vxt": the meshes and skins the models name.
std::vector<PackFile> farmModelPackFiles();
// The terrain picture the game rule names, kept in "resource/TUIRes.vxt".
PackFile farmTerrainFile();
// A new animal record of the given id, model and type (growth stage 1).
CBaseAnimal* newFarmAnimal(int animalId, int modelId, int animalType);

// The farm files in a temporary folder that is the working directory, the
// configuration read into the game pools, and the farm entity manager made.
// The destructor deletes the manager, the decoder, the configuration reader
// and the farm input, then tears the engine down.
class FarmWorld {
public:
    explicit FarmWorld(const IniConfig& config = farmConfig());
    ~FarmWorld();
    FarmWorld(const FarmWorld&) = delete;
    FarmWorld& operator=(const FarmWorld&) = delete;
    bool ok() const { return mOk; }

    TempDir dir;
    G_DataOceanManager* manager = nullptr;
    Korrin::CFarmSceneDecoder* decoder = nullptr;
    Korrin::G_DataOcean* ocean = nullptr;

private:
    ScopedWorkingDir* mInside = nullptr;
    bool mOk = false;
};

}  // namespace TestSupport
