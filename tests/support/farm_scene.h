// tests/support/farm_scene.h
// The generated farm of farm_fixture.h entered the way the program enters
// it: SceneControl with the real farm entity manager reads the
// configuration, sets up GL, decodes the scene and starts the engine; farm
// objects are then added through the entity manager and frames run through
// SceneControl::gameRun. The farm camera of the game is not built yet, so a
// fixed camera part applies the configured camera and a perspective each
// frame. Optional HUD: 25 panels with labels drawn by the GUI manager.
// The farm's behaviour step runs only in a living scene; otherwise the
// stand-in step keeps every animal and billboard where the test put it.
// The in-game interface is built only when asked for, with its pictures
// and fonts, so that the farm tests see the farm alone; the game's farm
// camera likewise runs only when asked for.
// Needs a current GL context (OffscreenGL); single-threaded test use.
#pragma once

#include "tests/support/farm_fixture.h"
#include "engine/math/vector.h"
#include "tools/file_writers/fon_writer.h"

#include <functional>
#include <string>

class CBaseAnimal;
class G_DataOceanManager;
class SceneControl;

namespace TestSupport {

struct FarmSceneOptions {
    // The farm's behaviour step runs.
    bool living = false;
    // The interface pack and the ten fonts are written and the scene
    // controller builds the whole in-game interface.
    bool interface = false;
    // The game's farm camera runs in place of the fixed camera (which sets
    // the projection; the farm camera leaves it to the caller).
    bool farmCamera = false;
    // When set, writes the whole program folder in place of the generated
    // farm and test pack (the configuration given is then not written); the
    // ten bitmap fonts it writes are registered instead of the made-up ones.
    std::function<bool(const std::string& dir)> programFiles;
};

class FarmScene {
public:
    FarmScene(int width, int height, const FileWriters::IniConfig& config = farmConfig(), bool living = false);
    FarmScene(int width, int height, const FileWriters::IniConfig& config, const FarmSceneOptions& options);
    ~FarmScene();
    FarmScene(const FarmScene&) = delete;
    FarmScene& operator=(const FarmScene&) = delete;
    bool ok() const { return mOk; }

    // Adds an animal of model `model` and moves it (entity and record) to
    // `position`; null when it could not be added.
    CBaseAnimal* addAnimal(int animalId, int model, const Korrin::Vector3f& position);
    bool addPen(int key, const Korrin::Vector3f& position);
    bool addTrough(int kind, const Korrin::Vector3f& position);
    bool addOrnament(int model, const Korrin::Vector3f& position);
    // Two state billboards and one props billboard; with `talk` also a talk
    // bubble, which hides them.
    void addBillboards(CBaseAnimal* animal, bool talk);
    void addHud();
    // One frame through SceneControl::gameRun.
    int frame(double elapsedMs);
    // Window coordinates of a world point under the camera of the last frame.
    bool project(const Korrin::Vector3f& world, double& winX, double& winY) const;

    SceneControl* control = nullptr;
    G_DataOceanManager* manager = nullptr;
    TempDir dir;

private:
    int mWidth;
    int mHeight;
    bool mOk = false;
    ScopedWorkingDir* mInside = nullptr;
    FileWriters::FonWriter mAscii = FileWriters::FonWriter::ascii(8, 16);
    FileWriters::FonWriter mChinese = FileWriters::FonWriter::chinese(16, 16);
};

}  // namespace TestSupport
