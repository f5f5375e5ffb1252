// client/game/scene_control.h
// SceneControl: the farm core's one controller. It reads the configuration,
// sets up the GL state, decodes the farm scene, creates and connects the
// engine managers and the in-game interface, runs one frame per call of
// gameRun under the engine lock, and at destruction tears the farm core
// down in a fixed order. CFarmScriptInterface is the farm's script
// interface, handed to the engine's script manager and to every in-game
// listener and panel.
// A singleton made and used on the window thread (no lock in getInstance);
// gameRun takes the engine lock for the frame.
#pragma once

#include "client/game/scene_parts.h"
#include "engine/script/script_interface.h"

namespace Korrin {
class G_BaseUserInput;
class G_EventManager;
class G_FrustumManager;
class G_GUIManager;
class G_Messenger;
class G_PickRayManager;
class G_RenderManager;
class G_ScriptManager;
}  // namespace Korrin

class CFileDecode;
class CGameNetInterface;
class FarmCameraController;
class G_WinUserInput;
struct PERSONALINFOR;

class CFarmScriptInterface : public Korrin::G_ScriptInterface {
public:
    CFarmScriptInterface(FarmEntityManagerPart* entityManager, NetOwnerPart* netOwner);

    FarmEntityManagerPart* getDataOceanManager() { return mEntityManager; }
    // The protocol owner; null when another net part is installed.
    CGameNetInterface* getGameToNetInter();
    // The record of the farmer whose farm is shown: mine on my own farm,
    // else the visited friend's.
    PERSONALINFOR* getPersonalInfor();
    bool isMyFarm();
    bool isMyFarmID(unsigned long long id);

private:
    FarmEntityManagerPart* mEntityManager;
    NetOwnerPart* mNetOwner;
};

class SceneControl {
public:
    // A tap: touch-up less than this many pixels from touch-down on each axis.
    static constexpr float kTapDistance = 10.0f;

    // The collaborators the next getInstance builds with; the real parts
    // (SceneParts::defaults) until set.
    static void setParts(const SceneParts& parts);
    static SceneControl* getInstance();
    ~SceneControl();
    SceneControl(const SceneControl&) = delete;
    SceneControl& operator=(const SceneControl&) = delete;

    bool decodeConfigFile(const char* path);
    void initGLEnvir();
    void decodeScene();
    // Creates and connects the engine managers and the in-game interface;
    // takes ownership of `input`. Once per process.
    void initEngine(Korrin::G_BaseUserInput* input);
    // One frame; returns the request word (GameRunCode). Before initEngine
    // it returns the request word and draws nothing.
    int gameRun(double elapsedMs) { return gameRun(elapsedMs, true, elapsedMs); }
    // The same step, and a picture only when `draw` is set: animations and
    // toasts then advance by `drawElapsedMs`, the time since the last picture.
    int gameRun(double elapsedMs, bool draw, double drawElapsedMs);
    // The farm behaviour step of one frame.
    void scriptRun(int entityID, CFarmScriptInterface* farm);
    // Sends the grouped phone numbers of the address book (queued), unless
    // the book holds none or the register search is still to answer.
    static void upLoadAddressBook();

    FarmEntityManagerPart* getOceanManager() { return mOceanManager; }
    CFarmScriptInterface* getFarmInterface() { return mFarmInterface; }
    Korrin::G_GUIManager* getGUIManager() { return mGUIManager; }
    Korrin::G_PickRayManager* getPickRayManager() { return mPickRayManager; }
    Korrin::G_FrustumManager* getFrustumManager() { return mFrustumManager; }
    Korrin::G_EventManager* getEventManager() { return mEventManager; }
    // The farm camera, for the animal panel's next and previous buttons;
    // null when another camera part is installed.
    FarmCameraController* getCameraController();

private:
    SceneControl();
    // The request word of the input, or of the input singleton before
    // initEngine has taken one.
    int requestWord() const;

    FarmEntityManagerPart* mOceanManager = nullptr;
    CFarmScriptInterface* mFarmInterface = nullptr;
    CFileDecode* mFileDecode = nullptr;
    Korrin::G_ABaseSceneDecoder* mSceneDecoder = nullptr;
    Korrin::G_BaseUserInput* mUserInput = nullptr;
    G_WinUserInput* mWinInput = nullptr;
    Korrin::G_ScriptManager* mScriptManager = nullptr;
    Korrin::G_RenderManager* mRenderManager = nullptr;
    Korrin::G_FrustumManager* mFrustumManager = nullptr;
    Korrin::G_PickRayManager* mPickRayManager = nullptr;
    Korrin::G_Messenger* mMessenger = nullptr;
    Korrin::G_GUIManager* mGUIManager = nullptr;
    Korrin::G_EventManager* mEventManager = nullptr;
    FarmUIPart* mFarmUI = nullptr;
    NetUIPart* mNetUI = nullptr;
    NetApplierPart* mNetApplier = nullptr;
    NetOwnerPart* mNetOwner = nullptr;
    FarmCameraPart* mCamera = nullptr;
    FarmBehaviourPart* mBehaviour = nullptr;
    int mCameraEntityID = -9000000;

    static SceneControl* sInstance;
    static SceneParts sParts;
};
