// tests/support/farm_fixture.cpp
#include "tests/support/farm_fixture.h"

#include "client/game/config_file.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/user_input.h"
#include "engine/core/data_ocean.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/pack_writer.h"

#include <sys/stat.h>

namespace TestSupport {

using FileWriters::IniConfig;
using FileWriters::IniModel;

// Describes a small farm as configuration records, writes it to disk with its two packs, and loads
// it through the game's own reader. farmConfig() makes the records, writeFarmFiles() stores them,
// and FarmWorld enters the folder, decodes config.ini and only then fetches the entity manager.
// The order matters because the configuration is opened by a relative path. If a step fails,
// FarmWorld stays not ok and its pointers stay null.
IniConfig farmConfig() {
    using namespace FarmModel;
    using DemoWorld::modelRecord;
    IniConfig config;
    config.camera = {DemoWorld::camera()};
    config.gameRule = {{0, "ground.png", 0}};
    IniModel ornamentOther = modelRecord(kOrnamentOther, kOrnamentKind, "tree.md2", "tree2.png", 1, 0, 0);
    ornamentOther.scale = {2.0f, 2.0f, 2.0f};
    IniModel undrawn = modelRecord(kUndrawnKind, 0, "pen.md2", "pen.png", 1, 1, 1001);
    undrawn.entityType = 4;
    // One frame only: drawn still.
    IniModel ground = modelRecord(kGround, 6, "ground.md2", "grass.png", 1, 0, 0);
    ground.renderOption = 0;
    ground.frameValues[1] = 0;
    IniModel trough = modelRecord(kTrough, 0, "pen.md2", "trough.png", 0x41, 1, 1000);
    trough.shadow = {30.0f, 1.0f, 20.0f};
    config.models = {
        modelRecord(kOrnamentNear, kOrnamentKind, "tree.md2", "tree.png", 1, 0, 0),
        ornamentOther,
        modelRecord(kOrnamentKind5, 5, "tree.md2", "tree.png", 1, 0, 0),
        ground,
        modelRecord(kCow, kFarmAnimalType, "animal.md2", "animal.png", 1, 1, 1001),
        modelRecord(kCowCrate, kFarmAnimalType, "animal.md2", "animal2.png", 1, 1, 1000),
        modelRecord(kPen, 0, "pen.md2", "pen.png", 1, 0, 0),
        trough,
        modelRecord(kEggs, 0, "small.md2", "product.png", 1, 1, 1001),
        modelRecord(kBirthSite, 0, "small.md2", "nest.png", 1, 0, 0),
        undrawn,
        modelRecord(kProps, 0, "small.md2", "props.png", 0x90, 0, 0),
        modelRecord(kNoMesh, 0, "missing.md2", "pen.png", 1, 0, 0),
        modelRecord(kTalkBubble, 1, "bubble.md2", "bubble.png", 0x90, 0, 0),
        modelRecord(kAttribute, 1, "bubble.md2", "label.png", 0x90, 0, 0),
    };
    return config;
}

// The folder must exist before the packs are written into it. The result of mkdir is not looked
// at, so a folder that is already there does not stop the writes.
void writeFarmFiles(const TempDir& dir, const IniConfig& config) {
    ::mkdir(dir.file("resource").c_str(), 0755);
    dir.write("resource/TUIRes.vxt", FileWriters::buildPack(DemoWorld::farmPictureFiles()));
    dir.write("resource/MRes.vxt", FileWriters::buildPack(DemoWorld::modelPackFiles()));
    dir.write("config.ini", FileWriters::writeConfigIni(config));
}

// The type comes first in the record's constructor, while the id and the model come near the end;
// all are ints, so a swap would compile. The position is a default one, and the caller holds the
// new record.
CBaseAnimal* newFarmAnimal(int animalId, int modelId, int animalType) {
    return new CBaseAnimal(animalType, 0, 0, 0, 1, 0, 0, 0, false, false, animalId, modelId, Korrin::Vector3f(),
                           Korrin::Quaternion(), 0, 0, false, "animal", 1);
}

FarmWorld::FarmWorld(const IniConfig& config) {
    writeFarmFiles(dir, config);
    mInside = new ScopedWorkingDir(dir.path());
    // Leaving here keeps manager null, which the destructor uses to choose what to delete.
    if (!mInside->entered() || !CFileDecode::getInstance()->decodeFile("config.ini")) return;
    manager = G_DataOceanManager::getInstance();
    decoder = manager->getFarmSceneDecodePtr();
    ocean = manager->getEngineDataOcean();
    mOk = true;
}

// After an early return there is no manager, so the game data ocean is deleted directly instead.
FarmWorld::~FarmWorld() {
    if (manager)
        delete manager;
    else
        delete CGameDataOcean::getInstance();
    delete Korrin::CFarmSceneDecoder::existingInstance();
    delete CFileDecode::getInstance();
    delete G_WinUserInput::getInstance();
    Korrin::tearDownEngine();
    // The working directory object goes last in the body, yet before the temporary folder: dir is
    // a member and is destroyed after the body ends.
    delete mInside;
}

}  // namespace TestSupport
