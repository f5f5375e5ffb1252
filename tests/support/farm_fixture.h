// tests/support/farm_fixture.h
// A generated farm for the farm scene tests and benchmarks: the two resource
// packs ("resource/MRes.vxt" with MD2 meshes and PNG skins, "resource/TUIRes.vxt"
// with the terrain texture) and a configuration with a camera, a game rule and
// one model record per kind of farm object, including the talk-bubble and
// attribute billboard records. Records are described through the
// config.ini writer, so a reader fault still shows.
// Plain functions; single-threaded test use.
#pragma once

#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/demo_world/demo_world.h"
#include "tools/file_writers/config_ini_writer.h"

#include <string>
#include <vector>

class CBaseAnimal;
class G_DataOceanManager;
namespace Korrin {
class CFarmSceneDecoder;
class G_DataOcean;
}  // namespace Korrin

namespace TestSupport {

// The demo world's model records, and two that only tests use.
namespace FarmModel {
using namespace DemoWorld::Model;
// Entity kind 4: no drawn entity is made for it.
constexpr int kUndrawnKind = 700;
// Its mesh is not in the pack: no model can be made.
constexpr int kNoMesh = 900;
}  // namespace FarmModel

constexpr int kFarmCameraId = DemoWorld::kCameraId;
constexpr int kFarmAnimalType = DemoWorld::kAnimalKind;
constexpr int kFarmTallAnimalType = 40051;

// The farm's configuration; tests may change it before writing.
FileWriters::IniConfig farmConfig();
// Writes both packs under dir/resource (the demo world's flat models and
// terrain) and dir/config.ini.
void writeFarmFiles(const TempDir& dir, const FileWriters::IniConfig& config);
// A new animal record of the given id, model and type (growth stage 1).
CBaseAnimal* newFarmAnimal(int animalId, int modelId, int animalType);

// The farm files in a temporary folder that is the working directory, the
// configuration read into the game pools, and the farm entity manager made.
// The destructor deletes the manager, the decoder, the configuration reader
// and the farm input, then tears the engine down.
class FarmWorld {
public:
    explicit FarmWorld(const FileWriters::IniConfig& config = farmConfig());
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
