// client/game/farm_camera.h
// FarmCameraController: the farm's camera block. Once per frame (update) it
// turns the camera about the vertical axis for a sideways drag or the two
// rotate buttons, glides it to an animal while an information tool is on
// (filling the animal-information panel), glides it to the target of an
// open action panel, and glides it back to where it stood when the tool
// ends. The camera mode word of G_WinUserInput drives it: 4 free, 1 focused
// on an animal, 5 focused on an action panel's target, 6 and 2 returning.
// The animal panel's next and previous buttons step through the animals
// with focusAnimal.
//
// Owned by SceneControl (installed as its camera part). Window thread,
// inside the frame: every operation takes the engine lock (recursive).
#pragma once

#include "client/game/scene_parts.h"
#include "engine/math/vector.h"

#include <vector>

namespace Korrin {
class G_Camera;
class G_GUIManager;
}  // namespace Korrin

class CBaseAnimal;
class G_WinUserInput;

class FarmCameraController : public FarmCameraPart {
public:
    // Camera modes (G_WinUserInput::mCameraMode).
    static constexpr int kModeAnimal = 1;
    static constexpr int kModeReturning = 2;
    static constexpr int kModeFree = 4;
    static constexpr int kModeTarget = 5;
    static constexpr int kModeLeavingTarget = 6;
    // The rotate buttons set the tool to their control id.
    static constexpr int kRotateLeftControl = 5099;
    static constexpr int kRotateRightControl = 5100;
    static constexpr float kRotateStep = 40.0f;
    static constexpr float kDragTurnPerPixel = 0.5f;
    static constexpr float kFocusDistance = 800.0f;
    static constexpr float kEyeSpeed = 1000.0f;
    static constexpr float kCentreSpeed = 1000.0f;
    // Views the camera fills or shows.
    static constexpr int kToastView = 14;
    static constexpr int kToastTextView = 17;
    static constexpr int kAnimalPanel = 26;
    static constexpr int kNameText = 28;
    static constexpr int kStageText = 29;
    static constexpr int kSeasonText = 30;
    static constexpr int kMealText = 31;
    static constexpr int kStageTimeText = 32;
    static constexpr int kHealthText = 38;
    static constexpr int kHungerText = 39;
    static constexpr int kAidsText = 1200;
    // Tint bit of the entities an action panel highlighted.
    static constexpr int kTintFlag = 0x400;

    // `farm` is the script interface; null takes SceneControl's at each call.
    explicit FarmCameraController(CFarmScriptInterface* farm = nullptr);

    // The frame's camera step for the camera entity under that id.
    void update(int cameraEntityId) override;
    // Fills and shows the animal-information panel for the animal with that
    // entity id; WRONG_ID or an id that is no animal's does nothing. While
    // the panel is open, update writes it again from its animal's record
    // after every minute or reply that changed the animals, and at every
    // second of a couching animal's count-down.
    void refreshAnimalInfo(int entityId);
    // Steps to the next (true) or previous (false) tool target, wrapping,
    // and glides towards it.
    void focusAnimal(bool next);
    // Builds the tool targets of an information tool (growing animals by
    // time left, then the expecting, then the mature) and focuses the first.
    void pickToolTarget();
    // Inserts before the first animal with more time left in its stage.
    static void insertByStageLeft(std::vector<CBaseAnimal*>& list, CBaseAnimal* animal);

    static bool isInfoTool(int tool);
    static bool isActionPanelTool(int tool);

    const Korrin::Vector3f& turningPoint() const { return mTurningPoint; }
    const Korrin::Vector3f& savedEye() const { return mSavedEye; }
    const Korrin::Vector3f& savedCentre() const { return mSavedCentre; }

private:
    CFarmScriptInterface* farm() const;
    G_WinUserInput* input() const;
    Korrin::G_Camera* cameraOf(int cameraEntityId) const;
    // One glide step towards `point` seen from the saved view direction at
    // the focus distance; false (nothing moved) when it cannot be computed.
    bool glideTowards(const Korrin::Vector3f& point);
    // The centre of the animal's sphere where its entity stands.
    bool animalCentre(const CBaseAnimal* animal, Korrin::Vector3f& out) const;
    void glideBack();
    void saveView();
    void targetPanelStep();
    void infoToolStep();
    Korrin::G_GUIManager* gui() const;
    void showAnimalInfo(const CBaseAnimal* animal);
    void followShownAnimal(bool animalsChanged);
    // Whole seconds a couching animal has left; -1 for any other stage.
    static int couchingSecondsLeft(const CBaseAnimal& animal);
    // Whole seconds to the minute step that ends a fed animal's stage, when
    // it has a minute or less left; -1 otherwise.
    int lastMinuteSecondsLeft(const CBaseAnimal& animal) const;
    // The count-down the panel shows in seconds, or -1 when it shows minutes.
    int secondsLeft(const CBaseAnimal& animal) const;
    void setNormal(int viewId) const;

    Korrin::G_Camera* mCamera = nullptr;
    G_WinUserInput* mInput = nullptr;
    // Nothing moves it: the camera turns about the world's vertical axis.
    Korrin::Vector3f mTurningPoint;
    Korrin::Vector3f mSavedEye;
    Korrin::Vector3f mSavedCentre;
    CFarmScriptInterface* mFarm;
    // The camera of the last update, for the panel's buttons between frames.
    int mCameraEntityId;
    // The count-down the panel shows (secondsLeft of its animal).
    int mShownSecondsLeft = -1;
};
