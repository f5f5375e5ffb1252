// client/game/scene_control.cpp
#include "client/game/scene_control.h"

#include "client/game/config_file.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_camera.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/game_net_interface.h"
#include "client/net/net_to_game_interface.h"
#include "engine/asset/md2_mesh.h"
#include "engine/asset/png_texture.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/user_input.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/engine_teardown.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_manager.h"

#include <GL/gl.h>

#include <cmath>

// Drives the farm core from construction through frames to teardown. The constructor takes most
// collaborators from the installed parts, and initEngine adds the engine managers, the network
// parts and the input. From then on gameRun steps input, interface, camera, scripts and network
// results under the engine lock, then draws if asked. A non-zero request word stops the frame
// before any work and is passed to the caller. The camera record must be in the configuration pool
// before initEngine, which looks it up once.
SceneControl* SceneControl::sInstance = nullptr;
SceneParts SceneControl::sParts = SceneParts::defaults();

namespace {

constexpr const char* kTag = "SceneControl";

template <typename T>
void destroy(T*& object) {
    // Taking the pointer by reference lets it be nulled after the delete. Deleting null does
    // nothing, so members that initEngine has not filled yet may be passed too.
    delete object;
    object = nullptr;
}

}  // namespace

// Keeps both pointers without owning them; SceneControl deletes the parts and this interface
// separately.
CFarmScriptInterface::CFarmScriptInterface(FarmEntityManagerPart* entityManager, NetOwnerPart* netOwner)
    : mEntityManager(entityManager), mNetOwner(netOwner) {}

namespace {

// Nothing on this path is checked for null, so the data ocean and its personal pool must exist
// before any farm query.
CPersonalInforPool* personalPool(FarmEntityManagerPart* entityManager) {
    return entityManager->getGameDataOcean()->getPersonalInforPool();
}

}  // namespace

CGameNetInterface* CFarmScriptInterface::getGameToNetInter() { return dynamic_cast<CGameNetInterface*>(mNetOwner); }

bool CFarmScriptInterface::isMyFarmID(unsigned long long id) {
    // My own record is dereferenced directly and must therefore be present.
    return id == personalPool(mEntityManager)->getMyPersonalInfor()->userID;
}

// The farm shown is the one whose farmer id is in the input singleton, so changing mFarmerID also
// switches the record that getPersonalInfor returns.
bool CFarmScriptInterface::isMyFarm() { return isMyFarmID(G_WinUserInput::getInstance()->mFarmerID); }

PERSONALINFOR* CFarmScriptInterface::getPersonalInfor() {
    CPersonalInforPool* pool = personalPool(mEntityManager);
    return isMyFarm() ? pool->getMyPersonalInfor() : pool->getFriendPersonalInfor();
}

// Most parts are read in the constructor, but netUI and netApplier are read later in initEngine.
// Set the parts before the first getInstance so both steps use the same set.
void SceneControl::setParts(const SceneParts& parts) { sParts = parts; }

SceneControl* SceneControl::getInstance() {
    if (!sInstance) sInstance = new SceneControl();
    return sInstance;
}

// The entity manager and net owner are made first because the script interface is built from them.
// The scene decoder is fetched from the entity manager, yet the destructor here deletes it.
SceneControl::SceneControl() {
    mOceanManager = sParts.entityManager();
    mSceneDecoder = mOceanManager->getSceneDecoder();
    mNetOwner = sParts.netOwner();
    mFarmInterface = new CFarmScriptInterface(mOceanManager, mNetOwner);
    mFileDecode = CFileDecode::getInstance();
    mFarmUI = sParts.farmUI();
    mCamera = sParts.camera();
    mBehaviour = sParts.behaviour();
}

SceneControl::~SceneControl() {
    // The protocol first: its threads must stop before the state they
    // apply replies to goes away.
    destroy(mNetOwner);
    destroy(mOceanManager);
    destroy(mFarmInterface);
    destroy(mFileDecode);
    // The engine's managers, pools and lock, in the engine's own order.
    Korrin::tearDownEngine();
    // These pointers are dropped without a delete, because the engine teardown above has dealt
    // with the managers they name.
    mFrustumManager = nullptr;
    mRenderManager = nullptr;
    mScriptManager = nullptr;
    mPickRayManager = nullptr;
    mMessenger = nullptr;
    mEventManager = nullptr;
    mGUIManager = nullptr;
    destroy(mFarmUI);
    destroy(mCamera);
    destroy(mUserInput);
    // This is a second pointer to the object just deleted as mUserInput, so it is cleared and not
    // deleted.
    mWinInput = nullptr;
    destroy(mNetUI);
    destroy(mNetApplier);
    destroy(mSceneDecoder);
    destroy(mBehaviour);
    delete Korrin::Md2_Decoder::getInstance();
    delete Korrin::G_Png_Decoder::getInstance();
    if (sInstance == this) sInstance = nullptr;
    Korrin::logPrint(kTag, "released");
}

bool SceneControl::decodeConfigFile(const char* path) { return mFileDecode->decodeFile(path); }

// Needs a current GL context. It sets the blend function but does not switch blending on.
void SceneControl::initGLEnvir() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glFrontFace(GL_CCW);
    Korrin::GLAT::enableCullFace();
    Korrin::GLAT::enableDepthTest();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneControl::decodeScene() {
    if (mSceneDecoder) mSceneDecoder->decodeRun();
}

void SceneControl::initEngine(Korrin::G_BaseUserInput* input) {
    // The interface's builders find views by id, which takes the lock.
    Korrin::EngineLockGuard lock;
    mRenderManager = Korrin::G_RenderManager::getInstance();
    mFrustumManager = Korrin::G_FrustumManager::getInstance();
    mPickRayManager = Korrin::G_PickRayManager::getInstance();
    Korrin::G_SceneManager* sceneManager = Korrin::G_SceneManager::getInstance();
    // The scene manager gets its decoder and the other managers before its generate call further
    // down.
    sceneManager->setSceneDecoder(mSceneDecoder);
    sceneManager->setManagersIntoConsideration(mRenderManager, nullptr, mPickRayManager, mFrustumManager);
    mScriptManager = Korrin::G_ScriptManager::getInstance(input, mFarmInterface);
    mMessenger = Korrin::G_Messenger::getInstance();
    mGUIManager = Korrin::G_GUIManager::getInstance();
    mEventManager = Korrin::G_EventManager::getInstance();
    mNetUI = sParts.netUI();
    mNetApplier = sParts.netApplier();
    mFarmUI->createUI(mFarmInterface);
    // Once this is set, gameRun stops returning early and runs full frames.
    mUserInput = input;
    // Null when the input is of another kind; requestWord then reports GameRunNone, so frames keep
    // running.
    mWinInput = dynamic_cast<G_WinUserInput*>(input);
    mFarmInterface->setUserInput(input);
    mFrustumManager->generate();
    mRenderManager->generate();
    mScriptManager->generate();
    sceneManager->generate();
    mPickRayManager->generate();

    const CAMERAENTITY* camera = mOceanManager->getGameDataOcean()->getSceneConfigPool()->getCameraEntity();
    if (!camera) {
        // Without a camera the frame draws and picks nothing; nothing crashes.
        Korrin::logPrint(kTag, "no camera in the configuration");
        // By now the managers and input are in place, so frames still run; mCameraEntityID keeps
        // its initial -9000000.
        return;
    }
    mCameraEntityID = camera->entityID;
    mFrustumManager->setCamera(mCameraEntityID);
    mPickRayManager->setCamera(mCameraEntityID);
}

// Three cases: a G_WinUserInput supplies its own word, another input kind has none, and before
// initEngine the input singleton is asked.
int SceneControl::requestWord() const {
    if (mWinInput) return mWinInput->mGameRunCode;
    if (mUserInput) return GameRunNone;
    return G_WinUserInput::getInstance()->mGameRunCode;
}

int SceneControl::gameRun(double elapsedMs, bool draw, double drawElapsedMs) {
    const int pending = requestWord();
    // A pending request ends the call before any GL call or lock.
    if (pending != GameRunNone || !mUserInput) return pending;

    if (draw) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    {
        // The lock covers the whole step, drawing included, so threads that take it wait until the
        // frame is done.
        Korrin::EngineLockGuard lock(mOceanManager->getLock());
        mFarmInterface->setTimeElapsed(elapsedMs);
        // 0: a panel took the input, so the farm must not act on it too.
        if (mEventManager->processEvent() == 0) mUserInput->resetUserInput();
        if (mUserInput->isTouchUp(0)) {
            const Korrin::Point2f& down = mUserInput->mTouchDownPoint;
            const Korrin::Point2f& up = mUserInput->mTouchUpPoint;
            // Down at (100, 200) and up at (106, 195) differ by 6 and 5, so this is a tap. A
            // difference of exactly 10 on either axis is not.
            if (std::fabs(up.x - down.x) < kTapDistance && std::fabs(up.y - down.y) < kTapDistance) {
                // Cleared before the ray test so that the id from an earlier tap is not still
                // there when the test starts.
                mMessenger->mNearestEntityId = WRONG_ID;
                // Flips y for the picker: with a device height of 600, a touch-up at y 150 is
                // passed as 450.
                mPickRayManager->checkIntersectSituation(up.x, mUserInput->mDeviceHeight - up.y);
            }
        }
        mFarmUI->LogicProcess(mFarmInterface);
        mCamera->update(mCameraEntityID);
        mScriptManager->checkScriptsAndRun(elapsedMs);
        scriptRun(0, mFarmInterface);
        mNetUI->processRusult();
        // Runs after the camera update and the scripts, so the frustum is worked out from this
        // frame's state before the scene is drawn.
        mFrustumManager->viewPortFrustumProcess();
        if (draw) mRenderManager->renderScene(drawElapsedMs, false);
        mPickRayManager->setReusable(false);
        // Drawn after the scene so that the interface lies on top of it.
        if (draw) mGUIManager->draw(drawElapsedMs);
    }
    // Read again because the steps above may have set a request during this frame.
    return requestWord();
}

FarmCameraController* SceneControl::getCameraController() { return dynamic_cast<FarmCameraController*>(mCamera); }

void SceneControl::scriptRun(int entityID, CFarmScriptInterface* farm) { mBehaviour->scriptRun(entityID, farm); }

void SceneControl::upLoadAddressBook() {
    int count = 0;
    // The text is built before the checks because this call also fills in count.
    const std::string text = CGameDataOcean::getInstance()->getPersonalInforPool()->addressBookUploadText(count);
    const NetToGameInterface* applier = NetToGameInterface::existingInstance();
    // A missing applier counts as no search under way, so the upload goes ahead.
    if (count == 0 || (applier && applier->mRegisterSearch.load())) return;
    Korrin::GFarmProtocol::getInstance()->upLoadContacts(text, false);
}
