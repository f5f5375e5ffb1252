// The farm camera on a generated farm: rotate buttons and drag turning,
// the information tool's target list and focus glide, stepping through
// animals with wrap-around, the glide back when the panel closes, a tapped
// animal, an action panel's target and its end, and the animal panel texts.
#include "client/game/farm_camera.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_life.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/entity/camera_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "engine/physics/collision_object.h"
#include "protocol/growth_stages.h"
#include "protocol/statuses.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
using namespace FileWriters;
namespace M = TestSupport::FarmModel;

namespace {

// The interval between meals in minutes. The panel tests count down from it: 180 minutes are 3
// hours, so a meal ten minutes ago leaves 2 hours 50.
constexpr int kMealMinutes = 180;

// Only the first game rule and the first camera record differ from the common farm configuration.
IniConfig cameraConfig() {
    IniConfig config = farmConfig();
    config.gameRule[0].mealMinutes = kMealMinutes;
    // A free camera glides in height too, so focus targets are met exactly.
    config.camera[0].b = Korrin::G_Camera::CAMERA_TYPE_FREE;
    return config;
}

// Each axis is checked on its own, so a failure names the one that is off. Glide tests pass a
// wider tolerance because many steps add up rounding.
void expectNear(const Korrin::Vector3f& got, const Korrin::Vector3f& want, float tolerance = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Plays the part of the game loop around the controller. A test writes input fields, calls
// frame(), then reads the camera, the input and the views.
class FarmCamera : public ::testing::Test {
protected:
    // The world needs the changed configuration when it is built, so it is passed here and not in
    // SetUp.
    FarmCamera() : world(cameraConfig()) {}

    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        ASSERT_TRUE(world.ok());
        // The configured camera, pooled as decodeScene would pool it.
        camera = world.decoder->dedodeCamera();
        ASSERT_NE(camera, nullptr);
        // The controller finds its camera by this id in the entity pool, so without the entry an
        // update would do nothing.
        ASSERT_TRUE(world.ocean->getEntityPool()->put(kFarmCameraId, camera));
        input = G_WinUserInput::getInstance();
        farm.setUserInput(input);
        messenger = Korrin::G_Messenger::getInstance();
        // The messenger is a singleton and may still hold the entity of an earlier test's tap.
        messenger->mNearestEntityId = WRONG_ID;
        gui = Korrin::G_GUIManager::getInstance();
        for (int id : {26, 41, 95, 5002, 5013, 5030, 5068, 1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014})
            addView(id, new Korrin::G_View());
        // These have to be text views, since text() casts to that type without checking.
        for (int id : {17, 28, 29, 30, 31, 32, 38, 39, 1200}) addView(id, new Korrin::G_TextView());
        toast = new Korrin::G_Toast();
        addView(14, toast);
        // Read before any frame runs, so every glide back can be compared with the configured
        // view.
        startEye = camera->getEye();
        startCentre = camera->getCenter();
    }
    // The views are unregistered before they are destroyed, because the GUI manager was given
    // plain pointers. The protocol instance goes too, and with it the expert bonus that one test
    // sets.
    void TearDown() override {
        for (auto& entry : views) gui->unregisterView(entry.first);
        views.clear();
        Korrin::GFarmProtocol::destroyInstance();
    }

    // The map owns the view. It starts hidden, so a view that is visible later was shown by the
    // code under test.
    void addView(int id, Korrin::G_View* view) {
        view->setVisible(false);
        views[id].reset(view);
        gui->registerView(id, view);
    }
    Korrin::G_View* view(int id) { return views[id].get(); }
    std::string text(int id) { return static_cast<Korrin::G_TextView*>(views[id].get())->getText(); }

    // An animal on the farm with its stage and time left in the stage.
    CBaseAnimal* addAnimal(int id, int stage, int totalTime, int timeUsed) {
        CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
        animals->putLandInfo(id, false);
        // Keeps the messages of adding out of the test output until the helper returns.
        CaptureStdout quiet;
        EXPECT_TRUE(world.manager->addAnimalEntity(newFarmAnimal(id, M::kCow, kFarmAnimalType)));
        CBaseAnimal* animal = animals->getBaseAnimal(id);
        // Set after adding, so these values replace whatever the animal was made with. The time
        // left in the stage is totalTime minus timeUsed.
        animal->nGrowType = stage;
        animal->mTotalTime = totalTime;
        animal->mTimeUsed = timeUsed;
        return animal;
    }
    // The elapsed time has to be set before the update that uses it. The input is reset last, so a
    // touch counts for one frame and a test that needs another sets it again.
    void frame(double ms) {
        farm.setTimeElapsed(ms);
        controller.update(kFarmCameraId);
        input->resetUserInput();
    }
    // Where the focus glide of an animal ends, from the saved view.
    void focusTargets(const CBaseAnimal* animal, Korrin::Vector3f& eye, Korrin::Vector3f& centre) {
        // Works out the expected end of the glide independently of the controller. The saved view
        // must already be set, so this is called after the focusing frame.
        Korrin::G_ABaseEntity* entity = world.ocean->getEntityPool()->get(animal->mEntityID);
        auto* sphere = static_cast<Korrin::G_SphereCObj*>(world.ocean->getCollisionObjecPool()->get(animal->mCollisionID));
        Korrin::G_SphereCObj placed;
        // Writes the moved sphere into a copy, so the pooled one keeps its own coordinates.
        sphere->transform(&placed, &entity->mPosition, &entity->mDirection, &entity->mScale);
        const Korrin::Vector3f c = placed.getCenter();
        Korrin::Vector3f d = controller.savedEye() - controller.savedCentre();
        // Taken before normalising, which would make it 1. It is the distance from eye to centre
        // that the view had and must keep.
        const float length = d.length();
        d.normalize();
        eye = c + d * 800.0f;
        Korrin::Vector3f toC = c - eye;
        toC.normalize();
        // With the sphere at the origin and a saved offset of (0, 600, 800), the length is 1000,
        // the eye ends at (0, 480, 640) and the centre at (0, -120, -160), which is 200 behind the
        // animal.
        centre = eye + toC * length;
    }

    // Members are built in this order and destroyed in reverse, so the GL context exists before
    // the world and outlives it.
    OffscreenGL gl{16, 16};
    FarmWorld world;
    Korrin::G_CameraEntity* camera = nullptr;
    G_WinUserInput* input = nullptr;
    Korrin::G_Messenger* messenger = nullptr;
    Korrin::G_GUIManager* gui = nullptr;
    Korrin::G_Toast* toast = nullptr;
    // Declared before the controller, which is given its address.
    CFarmScriptInterface farm{nullptr, nullptr};
    FarmCameraController controller{&farm};
    std::map<int, std::unique_ptr<Korrin::G_View>> views;
    Korrin::Vector3f startEye, startCentre;
};

// A drag turns by the previous x minus the current x, times 0.5: from 110 to 100 gives 5 degrees,
// from 100 to 130 gives -15. A button turns by a fixed 40 degrees.
TEST_F(FarmCamera, RotateButtonsTurnOncePerPressAndDragsTurnHalfADegreePerPixel) {
    struct Case {
        const char* name;
        int tool;
        float previousX, dragX;
        float degrees;
    };
    const Case cases[] = {
        {"left button", FarmCameraController::kRotateLeftControl, 0, 0, -40.0f},
        {"right button", FarmCameraController::kRotateRightControl, 0, 0, 40.0f},
        {"drag 10 px left", WRONG_ID, 110.0f, 100.0f, 5.0f},
        {"drag 30 px right", WRONG_ID, 100.0f, 130.0f, -15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh camera each time: a turn also changes its frame.
        world.ocean->getEntityPool()->erase(kFarmCameraId);
        camera = world.decoder->dedodeCamera();
        world.ocean->getEntityPool()->put(kFarmCameraId, camera);
        // A second camera from the same record is turned by the engine's own method around the
        // origin and serves as the expected result. It is never pooled, so the controller cannot
        // touch it.
        std::unique_ptr<Korrin::G_CameraEntity> expected(world.decoder->dedodeCamera());
        expected->rotateAroundPointY(Korrin::Vector3f(), c.degrees);
        // WRONG_ID as the tool marks the drag cases, and only those set the flags for changed
        // input and dragging.
        input->mTool = c.tool;
        input->mInputChanged = c.tool == WRONG_ID;
        input->mDraging = c.tool == WRONG_ID;
        input->mPrevDragPoint.x = c.previousX;
        input->mDragPoint.x = c.dragX;
        frame(16.0);
        expectNear(camera->getEye(), expected->getEye());
        expectNear(camera->getCenter(), expected->getCenter());
        // The button's tool is cleared once it has been handled, which is what limits it to one
        // turn per press.
        EXPECT_EQ(input->mTool, WRONG_ID);
        EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeFree);
        // Held or still: the next frame does not turn again.
        frame(16.0);
        expectNear(camera->getEye(), expected->getEye());
    }
    // A drag turns only the free camera.
    world.ocean->getEntityPool()->erase(kFarmCameraId);
    camera = world.decoder->dedodeCamera();
    world.ocean->getEntityPool()->put(kFarmCameraId, camera);
    // The same 10 pixel drag that turned the free camera by 5 degrees is repeated in another mode.
    input->mCameraMode = FarmCameraController::kModeTarget;
    input->mTool = static_cast<int>(FarmToolId::MyFengShou);
    input->mLookAtList = {};
    input->mInputChanged = true;
    input->mPrevDragPoint.x = 110.0f;
    input->mDragPoint.x = 100.0f;
    CaptureStdout quiet;
    // No time passes, so a glide could not move the camera either, and a changed eye could only
    // come from the drag.
    frame(0.0);
    expectNear(camera->getEye(), startEye);
}

// With nothing to focus, the tool has to undo its own press: the button, the tool and the tapped
// entity are all reset and no target is kept.
TEST_F(FarmCamera, InformationToolWithoutAnimalsShowsTheToastAndLeavesTheCameraFree) {
    input->mTool = static_cast<int>(FarmToolId::MyXianShi);
    view(1004)->setState(Korrin::VIEW_STATE_PRESSED);
    // A leftover tap on an entity that does not matter here. It must be cleared along with the
    // tool.
    messenger->mNearestEntityId = 77;
    frame(100.0);
    EXPECT_EQ(text(17), str_no_Animal_error);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(view(1004)->getState(), Korrin::VIEW_STATE_NORMAL);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeFree);
    EXPECT_TRUE(input->mToolTargets.empty());
    // A further frame with time in it shows that no glide was started in the background.
    frame(100.0);
    expectNear(camera->getEye(), startEye);
    EXPECT_FALSE(view(26)->isVisible());
}

// The targets are ordered by the time left in the stage: 50, 70 and 100 for animals 3, 5 and 1,
// then animals 2 and 4 with 1000 each, in the order they were added.
TEST_F(FarmCamera, InformationToolFocusesTheAnimalsInOrderAndGlidesBackWhenClosed) {
    addAnimal(1, 1, 1000, 900);  // 100 left
    addAnimal(2, 3, 1000, 0);
    CBaseAnimal* growingShort = addAnimal(3, 1, 1000, 950);  // 50 left
    addAnimal(4, 5, 1000, 0);
    addAnimal(5, 0, 1000, 930);  // 70 left

    input->mTool = static_cast<int>(FarmToolId::FriXianShi);
    // With no time passing, the tool is taken up but the camera has not moved, so the saved view
    // can be compared with the start exactly.
    frame(0.0);
    EXPECT_EQ(input->mToolTargets, (std::vector<int>{3, 5, 1, 2, 4}));
    EXPECT_EQ(input->mToolTargetIndex, 0);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeAnimal);
    EXPECT_EQ(input->mFocusedAnimalID, 3);
    EXPECT_EQ(input->mFocusedAnimalEntity, growingShort->mEntityID);
    EXPECT_TRUE(view(26)->isVisible());
    expectNear(controller.savedEye(), startEye);
    expectNear(controller.savedCentre(), startCentre);

    // The glide: 1000 units a second for the eye, from the saved view's
    // direction at 800 units.
    Korrin::Vector3f eyeTarget, centreTarget;
    focusTargets(growingShort, eyeTarget, centreTarget);
    // The distance to the target is measured and not the position, so the check holds for any
    // direction: 100 ms at 1000 units a second must shorten it by 100.
    const float before = (camera->getEye() - eyeTarget).length();
    frame(100.0);
    EXPECT_NEAR((camera->getEye() - eyeTarget).length(), before - 100.0f, 0.5f);
    // Far more time than the glide needs, which also shows that the camera stops at the target and
    // does not run past it.
    for (int i = 0; i < 20; ++i) frame(1000.0);
    expectNear(camera->getEye(), eyeTarget, 0.05f);
    expectNear(camera->getCenter(), centreTarget, 0.05f);

    // Previous from the first wraps to the last; next from the last to the first.
    controller.focusAnimal(false);
    // There are five targets, so one step back from index 0 gives 4, which is animal 4.
    EXPECT_EQ(input->mToolTargetIndex, 4);
    EXPECT_EQ(input->mFocusedAnimalID, 4);
    controller.focusAnimal(true);
    EXPECT_EQ(input->mToolTargetIndex, 0);
    EXPECT_EQ(input->mFocusedAnimalID, 3);
    controller.focusAnimal(true);
    // Index 1 is animal 5, the second in the sorted list and not the animal with the next id.
    EXPECT_EQ(input->mFocusedAnimalID, 5);
    EXPECT_EQ(text(28), "animal");

    // The panel's close button: mode 2, tool and focus cleared; the camera
    // glides back to where it stood and is free again.
    view(26)->setVisible(false);
    // The test sets by hand what the button would set. Only the mode starts the way back; the
    // camera then heads for the saved view.
    input->mCameraMode = FarmCameraController::kModeReturning;
    input->mTool = WRONG_ID;
    input->mFocusedAnimalID = WRONG_ID;
    // The limit of 20 keeps a glide that never arrives from hanging the test; the next check then
    // fails instead.
    for (int i = 0; i < 20 && input->mCameraMode != FarmCameraController::kModeFree; ++i) frame(1000.0);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeFree);
    expectNear(camera->getEye(), startEye, 0.05f);
    expectNear(camera->getCenter(), startCentre, 0.05f);
}

// A tap counts only when it hits an animal. Another entity leaves the tool waiting, and the next
// tap can still choose.
TEST_F(FarmCamera, TappedAnimalIsFocusedAndOtherTapsWait) {
    addAnimal(1, 1, 1000, 0);
    CBaseAnimal* tapped = addAnimal(2, 1, 1000, 0);
    CaptureStdout quiet;
    // The pen is there to give the scene an entity that can be tapped but is not an animal.
    world.manager->addCrib(new CBaseCrib(M::kPen, 3, 0, 4, 0, 0, Korrin::Vector3f(), Korrin::Quaternion()));
    const int penEntity = CGameDataOcean::getInstance()->getSceneStatusPool()->getBaseCrib(3)->mEntityID;

    input->mTool = static_cast<int>(FarmToolId::MyXianShi);
    input->mTouchUp = true;
    messenger->mNearestEntityId = penEntity;
    frame(16.0);
    // Animals are on the farm, so the tool could have focused the first of them. It must not do so
    // when a tap is there to decide.
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeFree);
    EXPECT_EQ(input->mFocusedAnimalID, WRONG_ID);

    // Set again because the reset at the end of the last frame ended the touch.
    input->mTouchUp = true;
    messenger->mNearestEntityId = tapped->mEntityID;
    frame(16.0);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeAnimal);
    EXPECT_EQ(input->mFocusedAnimalID, 2);
    // The tap is used up, so the same entity is not handled a second time.
    EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
    // The view to return to is the one the tap found.
    expectNear(controller.savedEye(), startEye);
    Korrin::Vector3f eyeTarget, centreTarget;
    focusTargets(tapped, eyeTarget, centreTarget);
    // The target is worked out from the saved view, so the glide may run in steps of any size
    // without changing where it ends.
    for (int i = 0; i < 20; ++i) frame(1000.0);
    expectNear(camera->getEye(), eyeTarget, 0.05f);
}

// Covers both ways of leaving a followed target: the list of targets running out, and another tool
// being chosen while the camera still follows.
TEST_F(FarmCamera, ActionPanelTargetIsFollowedUntilItsListRunsOut) {
    CBaseAnimal* a = addAnimal(1, 1, 1000, 0);
    Korrin::G_ABaseEntity* entity = world.ocean->getEntityPool()->get(a->mEntityID);
    input->mTool = static_cast<int>(FarmToolId::FriTouQie);
    // The list holds entity ids, not animal ids.
    input->mLookAtList = {a->mEntityID};
    input->mLookAtIndex = 0;
    frame(0.0);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeTarget);
    expectNear(controller.savedEye(), startEye);
    for (int i = 0; i < 20; ++i) frame(1000.0);
    // The offset is taken from the start view and applied to the entity's position, whereas
    // focusing an animal uses the centre of its collision sphere. For a direction of (0, 0.6, 0.8)
    // the eye ends 480 above and 640 in front.
    Korrin::Vector3f d = startEye - startCentre;
    d.normalize();
    expectNear(camera->getEye(), entity->mPosition + d * 800.0f, 0.05f);

    // The list runs out: the panel's buttons, panels and tints are reset,
    // and the camera returns.
    Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(entity);
    // Saved before the tint so that the exact value can be expected back.
    const int flags = render->mRenderFlag;
    // The tint is toggled by XOR, so one more toggle restores the flag and a second would tint it
    // again. mTintedEntities tells the controller which entities still need that toggle.
    render->mRenderFlag ^= FarmCameraController::kTintFlag;
    input->mTintedEntities = {a->mEntityID};
    input->mLookAtList.clear();
    // An index past the end of an empty list stands for a panel that has gone through all its
    // targets.
    input->mLookAtIndex = 3;
    view(41)->setVisible(true);
    view(1014)->setState(Korrin::VIEW_STATE_PRESSED);
    frame(0.0);
    EXPECT_EQ(input->mLookAtIndex, 0);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_FALSE(view(41)->isVisible());
    EXPECT_EQ(view(1014)->getState(), Korrin::VIEW_STATE_NORMAL);
    EXPECT_EQ(render->mRenderFlag, flags);
    EXPECT_TRUE(input->mTintedEntities.empty());
    // Only the mode says that the return is over, so the loop waits for it with the same limit on
    // the number of frames.
    for (int i = 0; i < 20 && input->mCameraMode != FarmCameraController::kModeFree; ++i) frame(1000.0);
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeFree);
    expectNear(camera->getEye(), startEye, 0.05f);

    // Another tool while following a target: mode 6, then back.
    input->mTool = static_cast<int>(FarmToolId::FriTouQie);
    input->mLookAtList = {a->mEntityID};
    frame(0.0);
    ASSERT_EQ(input->mCameraMode, FarmCameraController::kModeTarget);
    // Moves the camera off the saved view, so that leaving the target has a way back to cover.
    frame(100.0);
    input->mTool = static_cast<int>(FarmToolId::MyXianShi);
    frame(0.0);
    // Leaving for another tool has its own mode, apart from the return after a closed panel.
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeLeavingTarget);
}

// Each case changes one thing about the same animal, writes the panel anew and reads a single text
// view.
TEST_F(FarmCamera, AnimalPanelTexts) {
    // 3600 of 7200 seconds are left, shown as 1 hour 0 minutes. Minutes are rounded up, so 200
    // seconds left read as 4, and an overrun stage shows 0 and not a negative time.
    CBaseAnimal* a = addAnimal(1, 1, 7200, 3600);
    a->mName = "Daisy";
    a->mSeason = 2;
    // Counted in seconds against the meal interval of 180 minutes: 10 minutes ago leaves 170,
    // which is 2 hours 50; 179 leave 1; 500 would be negative and show 0.
    a->LastEatFood = 600.0f;  // ten minutes ago
    // Held as std::string so that they can be joined to literals with a plus sign.
    const std::string minutes = str_Min, hours = str_Hour, seconds = str_Sec;

    struct Case {
        const char* name;
        std::function<void()> change;
        int viewId;
        std::string expected;
    };
    // In the last minute the seconds come from the minute step and are rounded up: 60 minus 35.5
    // is 24.5, shown as 25. Couching rounds down instead: 130 minus 5.5 is 124.5, shown as 2
    // minutes 4 seconds.
    const std::vector<Case> cases = {
        {"stage name", [] {}, 29, str_animal_grow_Time2_tip},
        {"season", [] {}, 30, "\xB5\xDA" "2" "\xBC\xBE"},
        {"meal in hours", [] {}, 31, "2" + hours + "50" + minutes},
        {"meal in minutes", [&] { a->LastEatFood = 179 * 60.0f; }, 31, "1" + minutes},
        {"overdue meal", [&] { a->LastEatFood = 500 * 60.0f; }, 31, "0" + minutes},
        {"hungry", [&] { a->mHungry = true; }, 31, "0" + minutes},
        {"hunger", [&] { a->mHungry = true; }, 39, str_hanzi_hunger__Tip},
        {"fed", [] {}, 39, str_animal_health_status_not_hunger},
        {"ill", [&] { a->mIll = true; }, 38, str_animal_health_status_ill},
        {"healthy", [] {}, 38, str_animal_health_status_health},
        {"stage time", [] {}, 32, "1" + hours + "0" + minutes},
        {"stage nearly over", [&] { a->mTimeUsed = 7000; }, 32, "4" + minutes},
        {"stage overrun", [&] { a->mTimeUsed = 9000; }, 32, "0" + minutes},
        // The last minute counts down to the minute step that ends it.
        {"last minute", [&] { a->mTimeUsed = 7150; input->mMinuteStepElapsedMs = 35500.0; }, 32, "25" + seconds},
        {"a minute left", [&] { a->mTimeUsed = 7140; }, 32, "1" + minutes + "0" + seconds},
        {"last second", [&] { a->mTimeUsed = 7199; input->mMinuteStepElapsedMs = 59999.5; }, 32, "1" + seconds},
        {"last minute, young", [&] { a->nGrowType = 0; a->mTimeUsed = 7190; input->mMinuteStepElapsedMs = 50000.0; },
         32, "10" + seconds},
        // A hungry animal's stage time stands still: no count-down.
        {"last minute, hungry", [&] { a->mTimeUsed = 7150; a->mHungry = true; }, 32, "1" + minutes},
        {"expecting", [&] { a->nGrowType = 3; }, 32, str_animal_next_no_grow_time_tip},
        {"mature", [&] { a->nGrowType = 5; }, 32, str_animal_next_no_grow_time_tip},
        {"couching", [&] { a->nGrowType = 4; a->mTotalTime = 130; a->mSecondTimer = 5.5f; }, 32,
         "2" + minutes + "4" + seconds},
        {"couching seconds", [&] { a->nGrowType = 4; a->mTotalTime = 30; a->mSecondTimer = 1.0f; }, 32,
         "29" + seconds},
        {"unknown stage", [&] { a->nGrowType = 9; }, 29, ""},
        {"name", [] {}, 28, "Daisy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All fields that a case may change go back to the base values first, and only then does
        // the case apply its change. In the other order it would be overwritten.
        a->nGrowType = 1;
        a->mTotalTime = 7200;
        a->mTimeUsed = 3600;
        a->LastEatFood = 600.0f;
        a->mHungry = false;
        a->mIll = false;
        input->mMinuteStepElapsedMs = 0.0;
        c.change();
        // Hidden before every refresh, so being visible afterwards proves that this call opened
        // the panel.
        view(26)->setVisible(false);
        controller.refreshAnimalInfo(a->mEntityID);
        EXPECT_EQ(text(c.viewId), c.expected);
        EXPECT_TRUE(view(26)->isVisible());
    }

    // Aids: the expert bonus for the animal's type when it has no props,
    // else its props' names.
    Korrin::ExpertBonusTables bonus;
    bonus.secondCount = 3;
    // The first number of a row is the animal type it applies to. Two of the three rows match, so
    // the text appears twice.
    bonus.second[0][0] = kFarmAnimalType;
    bonus.second[1][0] = 12;
    bonus.second[2][0] = kFarmAnimalType;
    Korrin::GFarmProtocol::getInstance()->setExpertBonus(bonus);
    controller.refreshAnimalInfo(a->mEntityID);
    EXPECT_EQ(text(1200), std::string(str_expert_accelerate) + str_expert_accelerate);
    // The count limits how many rows are read. The one that remains is for the other type, so the
    // tall animal gets the text for no aids.
    bonus.secondCount = 1;
    Korrin::GFarmProtocol::getInstance()->setExpertBonus(bonus);
    a->mAnimalType = kFarmTallAnimalType;
    controller.refreshAnimalInfo(a->mEntityID);
    EXPECT_EQ(text(1200), str_animal_pro_none);

    auto* props = new GoodsProps();
    // Zeroes the whole record, so the fields the test does not fill have a known value.
    std::memset(props, 0, sizeof *props);
    props->goodsID = 33;
    std::memcpy(props->propsName, "12345678901234567890", 20);  // fills the field: no terminator
    CGameDataOcean::getInstance()->getGoodsConfigPool()->putProps(props);
    Korrin::PROPS_INFO known, unknown;
    // Goods 33 has a record and 34 has none. The unknown one adds nothing between the two known
    // ones.
    known.goodsID = 33;
    unknown.goodsID = 34;
    a->mProps->push_back(known);
    a->mProps->push_back(unknown);
    a->mProps->push_back(known);
    controller.refreshAnimalInfo(a->mEntityID);
    // The 20 characters appear twice with nothing between or after them, so reading has to stop at
    // the size of the field and not look for a terminator.
    EXPECT_EQ(text(1200), "1234567890123456789012345678901234567890");

    // Not an animal, or no id: nothing changes.
    input->mFocusedAnimalID = 99;
    controller.refreshAnimalInfo(WRONG_ID);
    controller.refreshAnimalInfo(camera->mEntityId);
    EXPECT_EQ(input->mFocusedAnimalID, 99);
}

// The open panel is written again from its animal's record, found by the
// animal's id: after a minute of the behaviour step, after a reply about that
// animal (and not about another), at every second of a couching count-down,
// and not at all once the animal is gone.
TEST_F(FarmCamera, OpenPanelFollowsItsAnimal) {
    // The second animal is there so that a reply about it can be told from one about the animal on
    // the panel.
    CBaseAnimal* shown = addAnimal(1, kStageGrowing, 7200, 3600);
    addAnimal(2, kStageGrowing, 7200, 0);
    const std::string minutes = str_Min, hours = str_Hour, seconds = str_Sec;
    FarmLife life;
    // A fixed random value keeps the behaviour step from choosing differently between runs.
    life.mRandom = [] { return 0; };
    NetToGameInterface* applier = NetToGameInterface::getInstance();
    // One frame: the behaviour step, then the camera in the next frame.
    auto frames = [&](double ms) {
        {
            // The lock and the capture belong to the behaviour step alone. The block ends before
            // the camera frame, so both are released by then.
            Korrin::EngineLockGuard lock;
            farm.setTimeElapsed(ms);
            CaptureStdout quiet;
            life.scriptRun(0, &farm);
        }
        frame(16.0);
    };

    input->mTool = static_cast<int>(FarmToolId::MyXianShi);
    frame(0.0);
    // Animal 1 has 3600 seconds left and animal 2 has 7200, so the first becomes the target.
    // Fatal, because the rest depends on it.
    ASSERT_EQ(input->mFocusedAnimalID, 1);
    EXPECT_EQ(text(32), "1" + hours + "0" + minutes);
    EXPECT_EQ(text(38), str_animal_health_status_health);

    frames(60000.0);
    // One minute off 3600 seconds leaves 3540, which is 59 minutes, and the hour part disappears.
    // The meal line loses its minute too: 179 minutes are 2 hours 59.
    EXPECT_EQ(text(32), "59" + minutes);
    EXPECT_EQ(text(31), "2" + hours + "59" + minutes);

    {
        CaptureStdout quiet;
        // A reply about the other animal must leave the panel's focus and text as they are.
        applier->drugActMsg(2, kStatusSuccess);
    }
    frames(16.0);
    EXPECT_EQ(input->mFocusedAnimalID, 1);
    EXPECT_EQ(text(38), str_animal_health_status_health);
    {
        CaptureStdout quiet;
        // The same reply for the shown animal changes its record, and the panel has to pick that
        // up in the next frame.
        applier->drugActMsg(1, kStatusSuccess);
    }
    frames(16.0);
    EXPECT_EQ(text(38), str_animal_health_status_ill);

    // The stage's last minute moves with the seconds, without a minute step.
    shown->mTimeUsed = shown->mTotalTime - 30;
    // Half of the minute step has passed, so 30 seconds show, and one second more gives 29. No
    // full minute is reached, so the change does not depend on a minute step.
    frames(30000.0);
    // Copied now, because the next frame writes the text again.
    const std::string atHalf = text(32);
    frames(1000.0);
    EXPECT_EQ(atHalf, "30" + seconds);
    EXPECT_EQ(text(32), "29" + seconds);

    // Couching: the count-down moves with the seconds, without a minute.
    shown->nGrowType = kStageBirth;
    shown->mTotalTime = 130;
    shown->mSecondTimer = 5.5f;
    frames(16.0);
    EXPECT_EQ(text(32), "2" + minutes + "4" + seconds);
    // Only the camera frame runs after this, so the new second must be noticed by the controller
    // itself and not be passed on by the behaviour step.
    shown->mSecondTimer = 6.5f;
    frame(16.0);
    EXPECT_EQ(text(32), "2" + minutes + "3" + seconds);

    // Gone: the panel keeps its last texts and reaches for nothing.
    {
        CaptureStdout quiet;
        // From here on shown must not be used, since its animal has been deleted. The controller
        // is in the same position and has to find out through the id.
        world.manager->deleteAnimalEntity(shown->mEntityID);
    }
    frames(60000.0);
    EXPECT_EQ(text(32), "2" + minutes + "3" + seconds);
    // The input object is a singleton, so replies left in its list would reach the next test.
    input->mNetRetInfos.clear();
    delete NetToGameInterface::existingInstance();
}

TEST_F(FarmCamera, FocusWithoutTargetsAndWithoutCameraDoesNothing) {
    // With an empty target list a step in either direction has no index to wrap to, and the focus
    // stays unset.
    controller.focusAnimal(true);
    controller.focusAnimal(false);
    EXPECT_EQ(input->mFocusedAnimalID, WRONG_ID);
    // No camera entity under the id: the step leaves everything alone.
    input->mTool = FarmCameraController::kRotateLeftControl;
    // The rotate button is set but the camera id is unknown. An update that handled the button
    // would have cleared the tool, so its survival shows that nothing was done.
    farm.setTimeElapsed(16.0);
    controller.update(kFarmCameraId + 1);
    EXPECT_EQ(input->mTool, FarmCameraController::kRotateLeftControl);
    expectNear(camera->getEye(), startEye);
}

// The times left are 100, 50, 100, 0 and 200 for animals 1 to 5, which gives 4, 2, 1, 3, 5.
// Animals 1 and 3 tie, and the one inserted first stays in front.
TEST(FarmCameraInsert, InsertByStageLeftKeepsAscendingTimeLeftAndArrivalOrderForTies) {
    // These animals are never pooled, so the test owns them. The vector may move its pointers as
    // it grows, but the animals stay where they are and the plain pointers in the list remain
    // good.
    std::vector<std::unique_ptr<CBaseAnimal>> owned;
    auto make = [&](int id, int total, int used) {
        owned.emplace_back(newFarmAnimal(id, M::kCow, kFarmAnimalType));
        owned.back()->mTotalTime = total;
        owned.back()->mTimeUsed = used;
        return owned.back().get();
    };
    std::vector<CBaseAnimal*> list;
    for (CBaseAnimal* a : {make(1, 100, 0), make(2, 100, 50), make(3, 100, 0), make(4, 10, 10), make(5, 200, 0)})
        FarmCameraController::insertByStageLeft(list, a);
    std::vector<int> ids;
    for (CBaseAnimal* a : list) ids.push_back(a->mAnimalID);
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3, 5}));
}

}  // namespace
