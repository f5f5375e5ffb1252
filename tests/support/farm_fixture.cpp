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
#include "tests/support/demo_scene.h"
#include "tests/support/md2_writer.h"
#include "tests/support/pack_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

namespace TestSupport {

namespace {

std::string solidPng(uint8_t r, uint8_t g, uint8_t b) {
    PngImage image;
    image.width = 4;
    image.height = 4;
    image.colourType = 2;
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b)};
    return buildPng(image);
}

// A flat square of `size` units on y = 0 whose front faces up, as the
// farm's GL state culls back faces.
std::string groundFacingUp(float size) {
    Md2Content content;
    content.skinWidth = 16;
    content.skinHeight = 16;
    content.texCoords = {{8, 8}};
    Md2FrameContent frame;
    frame.scale = {{size, size, 1.0f}};
    frame.translate = {{-size / 2.0f, -size / 2.0f, 0.0f}};
    frame.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    content.triangles = {{{{0, 2, 1}}, {{0, 0, 0}}}, {{{0, 3, 2}}, {{0, 0, 0}}}};
    content.frames = {frame};
    return writeMd2(content);
}

// Speech bubbles are drawn over the picture's own pixels only when it has alpha.
std::string solidPngRgba(uint8_t r, uint8_t g, uint8_t b) {
    PngImage image;
    image.width = 4;
    image.height = 4;
    image.colourType = 6;
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b), char(255)};
    return buildPng(image);
}

IniModel model(int id, int kind, const std::string& mesh, const std::string& texture, int renderFlags,
               uint8_t pickable, int collisionType) {
    IniModel m;
    m.id = id;
    m.kind = kind;
    m.mesh = mesh;
    m.meshPack = ".\\resource\\MRes.vxt";
    m.texture = texture;
    m.texturePack = ".\\resource\\MRes.vxt";
    m.renderFlags = renderFlags;
    m.renderOption = 1;
    m.frameValues[0] = 0;
    m.frameValues[1] = 1;
    m.frameValues[2] = 5;
    m.pickable = pickable;
    m.collisionType = collisionType;
    m.renderPriority = 3;
    // Animals walk and billboards follow them.
    m.movable = (kind == kFarmAnimalType || kind == 1 || id == FarmModel::kProps) ? 1 : 0;
    // Billboards get no frame range: they are drawn still.
    if (kind == 1 || id == FarmModel::kProps) m.renderOption = 0;
    return m;
}

}  // namespace

IniConfig farmConfig() {
    using namespace FarmModel;
    IniConfig config;
    IniCamera camera;
    camera.id = kFarmCameraId;
    camera.vectors[0] = {0.0f, 300.0f, 700.0f};
    camera.vectors[1] = {0.0f, 40.0f, 0.0f};
    camera.vectors[2] = {0.0f, 1.0f, 0.0f};
    config.camera = {camera};
    config.gameRule = {{0, "ground.png", 0}};
    IniModel ornamentOther = model(kOrnamentOther, kOrnamentKind, "tree.md2", "tree2.png", 1, 0, 0);
    ornamentOther.scale = {2.0f, 2.0f, 2.0f};
    IniModel undrawn = model(kUndrawnKind, 0, "pen.md2", "pen.png", 1, 1, 1001);
    undrawn.entityType = 4;
    // One frame only: drawn still.
    IniModel ground = model(kGround, 6, "ground.md2", "grass.png", 1, 0, 0);
    ground.renderOption = 0;
    ground.frameValues[1] = 0;
    IniModel trough = model(kTrough, 0, "pen.md2", "trough.png", 0x41, 1, 1000);
    trough.shadow = {30.0f, 1.0f, 20.0f};
    config.models = {
        model(kOrnamentNear, kOrnamentKind, "tree.md2", "tree.png", 1, 0, 0),
        ornamentOther,
        model(kOrnamentKind5, 5, "tree.md2", "tree.png", 1, 0, 0),
        ground,
        model(kAnimal, kFarmAnimalType, "animal.md2", "animal.png", 1, 1, 1001),
        model(kAnimalBox, kFarmAnimalType, "animal.md2", "animal2.png", 1, 1, 1000),
        model(kPen, 0, "pen.md2", "pen.png", 1, 0, 0),
        trough,
        model(kProduct, 0, "small.md2", "product.png", 1, 1, 1001),
        model(kBirthSite, 0, "small.md2", "nest.png", 1, 0, 0),
        undrawn,
        model(kProps, 0, "small.md2", "props.png", 0x90, 0, 0),
        model(kNoMesh, 0, "missing.md2", "pen.png", 1, 0, 0),
        model(kTalkBubble, 1, "bubble.md2", "bubble.png", 0x90, 0, 0),
        model(kAttribute, 1, "bubble.md2", "label.png", 0x90, 0, 0),
    };
    return config;
}

std::vector<PackFile> farmModelPackFiles() {
    return {
        {"tree.md2", uprightGridMd2(2, 60.0f, 0.0f)},
        {"ground.md2", groundFacingUp(4000.0f)},
        {"animal.md2", uprightGridMd2(2, 40.0f, 2.0f)},
        {"pen.md2", uprightGridMd2(2, 120.0f, 0.0f)},
        {"small.md2", uprightGridMd2(1, 20.0f, 0.0f)},
        {"bubble.md2", uprightGridMd2(1, 30.0f, 0.0f)},
        {"tree.png", solidPng(120, 120, 120)},
        {"tree2.png", solidPng(200, 0, 200)},
        {"grass.png", solidPng(0, 160, 0)},
        {"animal.png", solidPng(0, 0, 255)},
        {"animal2.png", solidPng(255, 255, 0)},
        {"pen.png", solidPng(255, 0, 0)},
        {"trough.png", solidPng(128, 64, 0)},
        {"product.png", solidPng(255, 128, 0)},
        {"nest.png", solidPng(0, 255, 255)},
        {"props.png", solidPng(255, 0, 255)},
        {"bubble.png", solidPngRgba(255, 255, 255)},
        {"label.png", solidPngRgba(250, 250, 200)},
    };
}

PackFile farmTerrainFile() { return {"ground.png", solidPng(40, 40, 40)}; }

void writeFarmFiles(const TempDir& dir, const IniConfig& config) {
    ::mkdir(dir.file("resource").c_str(), 0755);
    dir.write("resource/TUIRes.vxt", buildPack({farmTerrainFile()}));
    dir.write("resource/MRes.vxt", buildPack(farmModelPackFiles()));
    dir.write("config.ini", writeConfigIni(config));
}

CBaseAnimal* newFarmAnimal(int animalId, int modelId, int animalType) {
    return new CBaseAnimal(animalType, 0, 0, 0, 1, 0, 0, 0, false, false, animalId, modelId, Korrin::Vector3f(),
                           Korrin::Quaternion(), 0, 0, false, "animal", 1);
}

FarmWorld::FarmWorld(const IniConfig& config) {
    writeFarmFiles(dir, config);
    mInside = new ScopedWorkingDir(dir.path());
    if (!mInside->entered() || !CFileDecode::getInstance()->decodeFile("config.ini")) return;
    manager = G_DataOceanManager::getInstance();
    decoder = manager->getFarmSceneDecodePtr();
    ocean = manager->getEngineDataOcean();
    mOk = true;
}

FarmWorld::~FarmWorld() {
    if (manager)
        delete manager;
    else
        delete CGameDataOcean::getInstance();
    delete Korrin::CFarmSceneDecoder::existingInstance();
    delete CFileDecode::getInstance();
    delete G_WinUserInput::getInstance();
    Korrin::tearDownEngine();
    delete mInside;
}

}  // namespace TestSupport
