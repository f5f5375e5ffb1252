// tests/support/farm_scene.cpp
#include "tests/support/farm_scene.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_fixtures.h"
#include "tools/file_writers/ui_pack.h"

#include <GL/gl.h>

namespace TestSupport {

using namespace FileWriters;

namespace {

constexpr float kFovy = 45.0f;
constexpr float kNear = 10.0f;
constexpr float kFar = 6000.0f;

// Stands in for the farm camera: applies the configured camera as it is.
class FixedFarmCamera : public FarmCameraPart {
public:
    // The aspect ratio is fixed here, so a later change of window size is not followed.
    FixedFarmCamera(int width, int height) : mAspect(static_cast<float>(width) / static_cast<float>(height)) {}
    // Both matrices are rebuilt on each call. With no camera set, the view stays the identity.
    void update(int) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Korrin::GLUExt::gluPerspectivef(kFovy, mAspect, kNear, kFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (Korrin::G_Camera* camera = Korrin::G_FrustumManager::getInstance()->getCamera()) camera->setCamera();
    }

private:
    float mAspect;
};

}  // namespace

namespace {
// Lets the constructor that takes a bool delegate in its initialiser list; the other options keep
// their defaults.
FarmSceneOptions livingOnly(bool living) {
    FarmSceneOptions options;
    options.living = living;
    return options;
}
}  // namespace

FarmScene::FarmScene(int width, int height, const IniConfig& config, bool living)
    : FarmScene(width, height, config, livingOnly(living)) {}

FarmScene::FarmScene(int width, int height, const IniConfig& config, const FarmSceneOptions& options)
    : mWidth(width), mHeight(height) {
    if (options.programFiles) {
        if (!options.programFiles(dir.path())) return;
    } else {
        // This already writes a TUIRes.vxt with the terrain alone. With the interface on, the pack
        // is written again below, so that step has to come after this one.
        writeFarmFiles(dir, config);
        if (options.interface) {
            if (!writeUiResources(dir.path())) return;
            // The interface pack holds the terrain beside the interface's pictures.
            dir.write("resource/TUIRes.vxt", buildUiPack(DemoWorld::farmPictureFiles()));
        }
    }
    // Entered before the configuration is decoded, because "config.ini" is a relative path.
    mInside = new ScopedWorkingDir(dir.path());
    if (!mInside->entered()) return;
    if (options.programFiles) {
        registerUiFonts();
    } else {
        mAscii.fillDistinct();
        mChinese.fillDistinct();
        // The glyph buffers are members, so they outlive the releaseLib() call in the destructor
        // body.
        Korrin::G_ImageFont::addAsciiLib(mAscii.bytes().data(), 8, 16, 12, 1);
        Korrin::G_ImageFont::addChineseLib(mChinese.bytes().data(), 16, 16, 12, 1);
    }

    SceneParts parts = SceneParts::defaults();
    // The factory runs later than this line, so it captures the width and height by value.
    if (!options.farmCamera) parts.camera = [width, height] { return new FixedFarmCamera(width, height); };
    if (!options.living) parts.behaviour = [] { return new StandInBehaviour(); };
    if (!options.interface) parts.farmUI = [] { return new StandInFarmUI(); };
    // The parts have to be set before the control is fetched and started, or it could be built
    // from the previous ones.
    SceneControl::setParts(parts);
    control = SceneControl::getInstance();
    // From here on control is set even when the constructor returns early, so the destructor still
    // deletes it.
    if (!control->decodeConfigFile("config.ini")) return;
    control->initGLEnvir();
    control->decodeScene();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    input->setDeviceWidthHeight(static_cast<float>(width), static_cast<float>(height));
    control->initEngine(input);
    manager = G_DataOceanManager::existingInstance();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Culling and picking use the same numbers as FixedFarmCamera, so they match what it draws.
    control->getFrustumManager()->getViewportFrustum()->setProjection(kFovy, aspect, kNear, kFar);
    control->getPickRayManager()->getPickRay()->setViewport(0, 0, width, height);
    control->getPickRayManager()->getPickRay()->setProjection(kFovy, aspect, kNear, kFar);
    control->getGUIManager()->requestLayout(width, height);
    glViewport(0, 0, width, height);
    // Reached only when the steps above did not return early; a missing manager still makes the
    // scene not ok.
    mOk = manager != nullptr;
}

FarmScene::~FarmScene() {
    // Both pointers are checked because the constructor may have stopped before either existed.
    // The interface is released while its control is still alive.
    if (control && control->getGUIManager()) control->getGUIManager()->release();
    delete control;
    SceneControl::setParts(SceneParts::defaults());
    Korrin::G_ImageFont::releaseLib();
    delete mInside;
}

CBaseAnimal* FarmScene::addAnimal(int animalId, int model, const Korrin::Vector3f& position) {
    // The land entry for this id is stored before the manager is asked to make the entity.
    CGameDataOcean::getInstance()->getAnimalPool()->putLandInfo(animalId, false);
    CBaseAnimal* animal = newFarmAnimal(animalId, model, kFarmAnimalType);
    if (!manager->addAnimalEntity(animal)) return nullptr;
    // Placed where the test wants it, facing the camera.
    animal->mPosition = position;
    animal->mRotation = Korrin::Quaternion();
    // The record and its entity hold separate positions, so both are set. If the entity is not in
    // the pool, only the record is placed.
    if (Korrin::G_ABaseEntity* entity = manager->getEngineDataOcean()->getEntityPool()->get(animal->mEntityID)) {
        entity->mPosition = position;
        entity->mDirection = animal->mRotation;
    }
    return animal;
}

bool FarmScene::addPen(int key, const Korrin::Vector3f& position) {
    return manager->addCrib(new CBaseCrib(FarmModel::kPen, key, 0, 4, 0, 0, position, Korrin::Quaternion()));
}

bool FarmScene::addTrough(int kind, const Korrin::Vector3f& position) {
    return manager->addLookum(new CBaseLookum(FarmModel::kTrough, kind, 0, position, Korrin::Quaternion()));
}

bool FarmScene::addOrnament(int model, const Korrin::Vector3f& position) {
    return manager->addOrnament(new CBaseOrnamentation(model, -1, false, position, Korrin::Quaternion()));
}

// Gives the animal two state billboards, one props billboard and, if asked, a talk billboard. The
// animal should already have been added with addAnimal().
void FarmScene::addBillboards(CBaseAnimal* animal, bool talk) {
    Korrin::CFarmSceneDecoder* decoder = manager->getFarmSceneDecodePtr();
    Korrin::G_EntityPool* entities = manager->getEngineDataOcean()->getEntityPool();
    for (int slot : {0, 1}) {
        // State billboards come from the animal actions; made here as they make them.
        const int id = decoder->createEntityID();
        auto* board = new Korrin::G_FrameRenderEntity(FarmModel::kProps, G_DataOceanManager::kBillBoardShown, false,
                                                      id, Korrin::Vector3f(), Korrin::Quaternion(),
                                                      Korrin::Vector3f(1, 1, 1), false, WRONG_ID, false, -1, 0);
        // A refused board is still owned here and is deleted; its slot on the animal keeps the old
        // id, so no slot names an entity that is not in the pool.
        if (!entities->put(id, board)) {
            delete board;
            continue;
        }
        animal->mHeadBillBoardEntityID[slot] = id;
        // The scene was generated before this board existed, so the board has to be generated on
        // its own.
        Korrin::G_SceneManager::getInstance()->generateSpecifiedEntity(board);
    }
    Korrin::PROPS_INFO props;
    props.modelID = FarmModel::kProps;
    // The call below is given nothing but the animal, so the props entry must be in its list
    // first.
    animal->mProps->push_back(props);
    manager->addPropsBillBoardEntity(animal);
    if (talk) manager->addTalkBillBoardEntity(decoder->createEntityID(), decoder->createEntityID(), animal, 1);
}

void FarmScene::addHud() {
    Korrin::G_GUIManager* gui = control->getGUIManager();
    for (int i = 0; i < 25; ++i) {
        // Five columns of 160 by 30 units: i = 7 gives column 2, row 1, so x = 320 and y = 30. A
        // panel of 150 × 26 leaves gaps of 10 and 4, and the last one ends at 790, 146.
        const int x = (i % 5) * 160, y = (i / 5) * 30;
        auto* texture = new SolidTexture(4, 4, 0x20206080u);
        gui->registerTexture(texture);
        auto* panel = new Korrin::G_View();
        panel->setTexture(texture);
        gui->addContentView(panel, new Korrin::G_LayoutParams(150, 26, x, y));
        auto* label = new Korrin::G_TextView();
        label->setText("Sheep " + std::to_string(i));
        // Inset by 4, the label ends at 144, 22 within its cell and so stays inside the 150 × 26
        // panel.
        gui->addContentView(label, new Korrin::G_LayoutParams(140, 18, x + 4, y + 4));
    }
    // One layout request after the loop covers the 50 views added.
    gui->requestLayout(mWidth, mHeight);
}

int FarmScene::frame(double elapsedMs) { return control->gameRun(elapsedMs); }

// Needs a scene whose constructor succeeded, since control is used unchecked. Without a camera the
// result is false and winX and winY keep their values.
bool FarmScene::project(const Korrin::Vector3f& world, double& winX, double& winY) const {
    Korrin::G_Camera* camera = control->getFrustumManager()->getCamera();
    if (!camera) return false;
    const Korrin::Matrix4f* view = camera->getViewMatrixForFrustum();
    const Korrin::Matrix4f& projection = control->getFrustumManager()->getViewportFrustum()->getProjectionMatrix();
    double model[16], proj[16];
    for (int i = 0; i < 16; ++i) {
        model[i] = view->m[i];
        proj[i] = projection.m[i];
    }
    // Starts at 0, 0 with the full window size, like the glViewport call in the constructor, so
    // the results are window coordinates.
    const int viewport[4] = {0, 0, mWidth, mHeight};
    double winZ = 0.0;
    return Korrin::GLUExt::gluProject(world.x, world.y, world.z, model, proj, viewport, &winX, &winY, &winZ) == 1;
}

}  // namespace TestSupport
