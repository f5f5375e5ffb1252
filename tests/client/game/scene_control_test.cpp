// Scene control: its collaborators are recording stand-ins, so the tests see
// the order of set-up, frame and tear-down, the frame's lock, the tap rule
// and the request word.
#include "client/game/scene_control.h"

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/game_net_interface.h"
#include "client/net/net_to_game_interface.h"
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/view.h"
#include "engine/scene/engine_teardown.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/view_fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Journal = std::vector<std::string>;
// Points to the running test's journal and is null between tests, so a part destroyed late does
// not write into a vector that is gone.
Journal* gJournal = nullptr;
void note(const std::string& line) {
    if (gJournal) gJournal->push_back(line);
}

// Notes just the run and the destruction. The other decoding steps are empty, so decodeScene() can
// be followed without scene files.
class RecordingDecoder : public Korrin::G_ABaseSceneDecoder {
public:
    void decodeEntities(Korrin::G_EntityPool*) override {}
    void decodeModels(Korrin::G_ModelPool*, Korrin::G_MeshPool*, Korrin::G_TexturePool*) override {}
    void decodeCobjs(Korrin::G_CollisionObjecPool*, Korrin::G_ModelPool*) override {}
    void decodeScripts(Korrin::G_ScriptPool*) override {}
    void decodeMeshes(Korrin::G_MeshPool*) override {}
    void decodeTextures(Korrin::G_TexturePool*) override {}
    void decodeWorldTree(Korrin::G_WorldTree*) override {}
    bool loadFile(const char*) override { return true; }
    void decodeRun() override { note("decodeRun"); }
    ~RecordingDecoder() override { note("~decoder"); }
};

class RecordingEntityManager : public StandInEntityManager {
public:
    Korrin::G_ABaseSceneDecoder* getSceneDecoder() override { return &decoderOnce(); }
    ~RecordingEntityManager() override { note("~entityManager"); }

private:
    // Creates the decoder on first request and hands out the same one afterwards. The manager does
    // not delete it: the tear-down tests expect "~decoder" well after "~entityManager".
    Korrin::G_ABaseSceneDecoder& decoderOnce() {
        if (!mDecoder) mDecoder = new RecordingDecoder();
        return *mDecoder;
    }
    Korrin::G_ABaseSceneDecoder* mDecoder = nullptr;
};

// Tells whether the engine lock is free of the calling thread's holds; the
// holds are left while another thread takes the lock once (so no other
// thread keeps it either), then taken again.
bool lockIsFree() {
    Korrin::G_ThreadSynchronizer* lock = Korrin::G_ThreadSynchronizer::getInstance();
    // The lock can be held several times by one thread, so all holds are given up and counted. If
    // one stayed, the other thread would wait for the lock and join() would never return.
    const int holds = lock->releaseAllHolds();
    std::thread other([] { Korrin::EngineLockGuard guard; });
    other.join();
    // Takes back the same number of holds, so that the guards further up the call stack still
    // release what they took.
    lock->retakeLock(holds);
    return holds == 0;
}

// Writes "LogicProcess unlocked" when the frame does not hold the engine lock, so a plain
// "LogicProcess" in a journal also proves that the lock was held.
class RecordingFarmUI : public FarmUIPart {
public:
    void createUI(CFarmScriptInterface* farm) override { note(farm ? "createUI" : "createUI null"); }
    void LogicProcess(CFarmScriptInterface*) override {
        note(lockIsFree() ? "LogicProcess unlocked" : "LogicProcess");
        if (setWord) G_WinUserInput::getInstance()->mGameRunCode = setWord;
    }
    ~RecordingFarmUI() override { note("~farmUI"); }
    // Static because the part is made by a factory inside SceneControl and the tests have no
    // pointer to it. A value other than 0 is written as the request word in the middle of a frame.
    static int setWord;
};
int RecordingFarmUI::setWord = 0;

class RecordingNetUI : public NetUIPart {
public:
    void processRusult() override { note("processRusult"); }
    ~RecordingNetUI() override { note("~netUI"); }
};

class RecordingNetApplier : public NetApplierPart {
public:
    ~RecordingNetApplier() override { note("~netApplier"); }
};

class RecordingNetOwner : public NetOwnerPart {
public:
    ~RecordingNetOwner() override { note("~netOwner"); }
};

// Notes the ID it is given, which lets a test see that the camera comes from the scene
// configuration.
class RecordingCamera : public FarmCameraPart {
public:
    void update(int id) override { note("camera " + std::to_string(id)); }
    ~RecordingCamera() override { note("~camera"); }
};

class RecordingBehaviour : public FarmBehaviourPart {
public:
    void scriptRun(int id, CFarmScriptInterface*) override { note("scriptRun " + std::to_string(id)); }
    ~RecordingBehaviour() override { note("~behaviour"); }
};

// An input that is not the farm's own and notes its destruction, to show when SceneControl frees
// the input it was given.
class RecordingInput : public Korrin::G_BaseUserInput {
public:
    ~RecordingInput() override { note("~input"); }
};

// Each factory notes its name before it builds the part, and the part notes the name with "~" when
// destroyed. A journal thus shows both orders, and a missing name means that the part was not
// asked for.
SceneParts recordingParts() {
    SceneParts parts;
    parts.entityManager = [] { note("entityManager"); return new RecordingEntityManager(); };
    parts.farmUI = [] { note("farmUI"); return new RecordingFarmUI(); };
    parts.netUI = [] { note("netUI"); return new RecordingNetUI(); };
    parts.netApplier = [] { note("netApplier"); return new RecordingNetApplier(); };
    parts.netOwner = [] { note("netOwner"); return new RecordingNetOwner(); };
    parts.camera = [] { note("camera"); return new RecordingCamera(); };
    parts.behaviour = [] { note("behaviour"); return new RecordingBehaviour(); };
    return parts;
}

constexpr int kCameraID = 9001;

class SceneControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // After a failed ASSERT here gtest skips the test body but still runs TearDown, which is
        // why the pointers below start as null.
        ASSERT_TRUE(gl.ok());
        gJournal = &journal;
        RecordingFarmUI::setWord = 0;
        // Must come before getInstance(), because the constructor already takes several parts from
        // these factories.
        SceneControl::setParts(recordingParts());
        auto* camera = new CAMERAENTITY();
        camera->entityID = kCameraID;
        CSceneConfigPool::getInstance()->setCameraValus(camera);
        // Starts before the control exists, so whatever it prints up to its tear-down lands in the
        // capture.
        quiet = new TestSupport::CaptureStdout();
        control = SceneControl::getInstance();
    }
    void TearDown() override {
        // The control goes first, while the journal and the capture can still take its output. The
        // journal pointer is cleared last because destructors write through it.
        delete control;
        Korrin::tearDownEngine();
        delete quiet;
        // Puts the shared parts back, so that later tests in the same program do not get factories
        // that record.
        SceneControl::setParts(TestSupport::standInSceneParts());
        gJournal = nullptr;
    }
    // Sets the engine up with the farm input; the journal starts empty after.
    G_WinUserInput* start() {
        G_WinUserInput* input = G_WinUserInput::getInstance();
        input->setDeviceWidthHeight(64.0f, 64.0f);
        control->initEngine(input);
        journal.clear();
        return input;
    }
    // Reports a press and a release at (20, 20), then sets the two points directly, so the
    // distance between them can have fractions such as 9.9.
    void tap(G_WinUserInput* input, float dx, float dy) {
        input->importTouchDown(20, 20, 0);
        input->importTouchUp(20, 20, 0);
        input->setTouchDownPoint(20.0f, 20.0f);
        input->setTouchUpPoint(20.0f + dx, 20.0f + dy);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TestSupport::OffscreenGL gl{64, 64};
    Journal journal;
    TestSupport::CaptureStdout* quiet = nullptr;
    SceneControl* control = nullptr;
};

TEST_F(SceneControlTest, ConstructionTakesItsPartsInOrder) {
    // "netUI" and "netApplier" are absent on purpose: they are not made until initEngine().
    EXPECT_EQ(journal, (Journal{"entityManager", "netOwner", "farmUI", "camera", "behaviour"}));
    EXPECT_EQ(SceneControl::getInstance(), control);
    EXPECT_EQ(control->getFarmInterface()->getDataOceanManager(), control->getOceanManager());
    control->decodeScene();
    EXPECT_EQ(journal.back(), "decodeRun");
}

// The running game's parts: the protocol owner that the script interface
// hands out and the reply applier singleton, both freed at tear-down.
TEST_F(SceneControlTest, TheRunningGameUsesAndFreesTheRealNetParts) {
    // The control from SetUp was built with recording parts, so it has to go before a new one can
    // take up the mixed set.
    delete control;
    const SceneParts real = SceneParts::defaults();
    SceneParts parts = recordingParts();
    // Just the two net parts are the real ones. The others go on recording, so the test needs no
    // real interface, camera or behaviour.
    parts.netOwner = real.netOwner;
    parts.netApplier = real.netApplier;
    SceneControl::setParts(parts);
    control = SceneControl::getInstance();
    CGameNetInterface* owner = control->getFarmInterface()->getGameToNetInter();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner, CGameNetInterface::getInstance());
    EXPECT_EQ(owner->getProtocol(), Korrin::GFarmProtocol::getInstance());
    start();
    // existingInstance() can answer null, so the two checks show that start() brought the applier
    // up and that deleting the control removed it.
    EXPECT_NE(NetToGameInterface::existingInstance(), nullptr);
    delete control;
    // Keeps TearDown from deleting the control a second time.
    control = nullptr;
    EXPECT_EQ(NetToGameInterface::existingInstance(), nullptr);
}

TEST_F(SceneControlTest, ShownFarmIsMineOnlyWhenItsOwnerIsMe) {
    CPersonalInforPool* people = CGameDataOcean::getInstance()->getPersonalInforPool();
    // The ID needs all 64 bits: its low 32 bits are 2, so a comparison cut to 32 bits would take
    // farmer 2 for the player.
    people->getMyPersonalInfor()->userID = 0xFFFFFFFF00000002ull;
    CFarmScriptInterface* farm = control->getFarmInterface();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    input->mFarmerID = 0xFFFFFFFF00000002ull;
    EXPECT_TRUE(farm->isMyFarm());
    EXPECT_EQ(farm->getPersonalInfor(), people->getMyPersonalInfor());
    input->setFarmerID(2);  // the low word alone is another farmer
    EXPECT_FALSE(farm->isMyFarm());
    EXPECT_EQ(farm->getPersonalInfor(), people->getFriendPersonalInfor());
    EXPECT_TRUE(farm->isMyFarmID(0xFFFFFFFF00000002ull));
    // initEngine() was not called, so the control did not take over the input and the test has to
    // free it.
    delete input;
}

TEST_F(SceneControlTest, InitEngineConnectsTheInterfaceAndTheManagers) {
    journal.clear();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    control->initEngine(input);
    // "createUI" without "null" shows that the interface was passed. It comes last, after both net
    // parts have been made.
    EXPECT_EQ(journal, (Journal{"netUI", "netApplier", "createUI"}));
    EXPECT_EQ(control->getFarmInterface()->getUserInput(), input);
    EXPECT_NE(control->getGUIManager(), nullptr);
    EXPECT_NE(control->getEventManager(), nullptr);
    EXPECT_NE(control->getPickRayManager(), nullptr);
    EXPECT_NE(control->getFrustumManager(), nullptr);
}

TEST_F(SceneControlTest, FrameRunsItsStepsInOrderUnderTheEngineLock) {
    start();
    EXPECT_EQ(control->gameRun(10.0), 0);
    // The net results come after the farm logic, camera and scripts of the same frame. The plain
    // "LogicProcess" shows that the lock was held there, and the check below that it was given
    // back.
    EXPECT_EQ(journal, (Journal{"LogicProcess", "camera " + std::to_string(kCameraID), "scriptRun 0",
                                "processRusult"}));
    EXPECT_DOUBLE_EQ(control->getFarmInterface()->getTimeElapsed(), 10.0);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(SceneControlTest, AFrameWithoutAPictureStepsTheFarmAndLeavesThePixels) {
    start();
    const struct {
        bool draw;
        uint8_t red;  // of the view's pixel afterwards: the red of before, or cleared to blue
    } frames[] = {{false, 255}, {true, 0}};
    for (const auto& f : frames) {
        // Paints the surface red and then sets blue as the clear colour. A frame that clears turns
        // the red channel from 255 to 0, and one that leaves the pixels alone keeps 255.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        journal.clear();
        EXPECT_EQ(control->gameRun(10.0, f.draw, 250.0), 0);
        glFinish();
        EXPECT_EQ(journal, (Journal{"LogicProcess", "camera " + std::to_string(kCameraID), "scriptRun 0",
                                    "processRusult"}))
            << f.draw;
        EXPECT_EQ(gl.pixel(60, 60).r, f.red) << f.draw;
        // The elapsed time is the first argument, 10, whether or not a picture is drawn. The 250
        // passed as third argument does not change it.
        EXPECT_DOUBLE_EQ(control->getFarmInterface()->getTimeElapsed(), 10.0);
        EXPECT_TRUE(lockIsFree());
    }
}

TEST_F(SceneControlTest, RequestWordSetInAFrameStopsTheNextFramesUntilReset) {
    G_WinUserInput* input = start();
    // The word is set inside the frame's logic step, and the same call of gameRun() already
    // returns it.
    RecordingFarmUI::setWord = OpenFeedback;
    EXPECT_EQ(control->gameRun(10.0), OpenFeedback);
    // Stops the farm interface from setting the word again. What holds back the next frames is the
    // word still stored in the input.
    RecordingFarmUI::setWord = 0;
    journal.clear();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(control->gameRun(10.0), OpenFeedback);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(gl.pixel(10, 10).r, 255);  // not even cleared
    input->mGameRunCode = QuitGame;
    // Asked twice, because returning the word must not reset it. Until the input's word is 0
    // again, the frame's steps do not run.
    EXPECT_EQ(control->gameRun(10.0), QuitGame);
    EXPECT_EQ(control->gameRun(10.0), QuitGame);
    EXPECT_TRUE(journal.empty());
    input->mGameRunCode = 0;
    EXPECT_EQ(control->gameRun(10.0), 0);
    EXPECT_FALSE(journal.empty());
}

TEST_F(SceneControlTest, FrameBeforeInitEngineReturnsTheWordAndDrawsNothing) {
    journal.clear();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(control->gameRun(10.0), 0);
    // The request word is returned even before initEngine(), when there is no frame to run.
    G_WinUserInput::getInstance()->mGameRunCode = FindFriend;
    EXPECT_EQ(control->gameRun(10.0), FindFriend);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(gl.pixel(10, 10).r, 255);
    // The control was not given this input, so it is freed here, as in the test of the shown farm.
    delete G_WinUserInput::getInstance();
}

TEST_F(SceneControlTest, OnlyATapUnderTenPixelsPicks) {
    G_WinUserInput* input = start();
    // The limit holds for each axis by itself: (9.9, 9.9) is about 14 pixels long and still picks,
    // while 10 on one axis does not. The negative moves show that the direction does not matter.
    const struct { float dx, dy; bool picks; } cases[] = {
        {9.9f, 9.9f, true}, {-9.9f, -9.9f, true}, {0.0f, 0.0f, true},
        {10.0f, 0.0f, false}, {0.0f, 10.0f, false}, {-10.0f, 3.0f, false},
    };
    for (const auto& c : cases) {
        // 5 is a marker. A frame that picks replaces it, here with WRONG_ID, and a frame that does
        // not leaves it alone.
        Korrin::G_Messenger::getInstance()->mNearestEntityId = 5;
        tap(input, c.dx, c.dy);
        control->gameRun(10.0);
        EXPECT_EQ(Korrin::G_Messenger::getInstance()->mNearestEntityId, c.picks ? WRONG_ID : 5)
            << c.dx << ", " << c.dy;
        // Drops the finished touch, so the next case is judged by its own tap.
        input->resetUserInput();
    }
}

TEST_F(SceneControlTest, FrameWhoseEventsAPanelTookDoesNotPick) {
    G_WinUserInput* input = start();
    TestSupport::Journal clicks;
    auto* view = new Korrin::G_View();
    view->addMouseListener(new TestSupport::RecordingListener("panel", &clicks));
    Korrin::G_GUIManager::getInstance()->registerView(77, view);
    Korrin::G_DataOcean::getInstance()->getGUIEntityPool()->getViewRoot()->addView(view, nullptr);
    Korrin::G_Messenger::getInstance()->mNearestEntityId = 5;
    // A move of one pixel would pick by itself, so if the marker survives it is because of the
    // click posted next.
    tap(input, 1.0f, 1.0f);
    control->getEventManager()->postEvent(new Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, view, 0, 0));
    // The posted event reaches the listener during this frame, before the decision to pick. The
    // touch is used up as well, so the next frame cannot pick with it.
    control->gameRun(10.0);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(Korrin::G_Messenger::getInstance()->mNearestEntityId, 5);
    EXPECT_FALSE(input->isTouchUp(0));
}

TEST_F(SceneControlTest, TearDownReleasesInOrderAndLogsLast) {
    // The control takes over this input, so the test does not delete it and expects "~input" in
    // the journal.
    control->initEngine(new RecordingInput());
    journal.clear();
    delete control;
    control = nullptr;
    // The net owner goes first and the behaviour last. The decoder outlives the entity manager
    // that handed it out, and the parts made by initEngine() go in between.
    EXPECT_EQ(journal, (Journal{"~netOwner", "~entityManager", "~farmUI", "~camera", "~input", "~netUI",
                                "~netApplier", "~decoder", "~behaviour"}));
    // Deleting the control also takes down these engine singletons, among them the lock that its
    // frames used.
    EXPECT_EQ(Korrin::G_Messenger::existingInstance(), nullptr);
    EXPECT_EQ(Korrin::G_GUIManager::existingInstance(), nullptr);
    EXPECT_EQ(Korrin::G_EventManager::existingInstance(), nullptr);
    EXPECT_EQ(Korrin::G_ThreadSynchronizer::existingInstance(), nullptr);
    const std::string log = quiet->finish();
    EXPECT_NE(log.rfind("SceneControl: released"), std::string::npos);
    EXPECT_NE(SceneControl::getInstance(), nullptr);  // a new one
    // Gives TearDown a control to delete. Without it the instance made by the line above would
    // stay behind with recording parts.
    control = SceneControl::getInstance();
}

TEST_F(SceneControlTest, TearDownBeforeInitEngineReleasesWhatExists) {
    journal.clear();
    delete control;
    control = nullptr;
    // The same order as after a full set-up, without "~input", "~netUI" and "~netApplier", which
    // come into play with initEngine().
    EXPECT_EQ(journal, (Journal{"~netOwner", "~entityManager", "~farmUI", "~camera", "~decoder", "~behaviour"}));
    EXPECT_NE(quiet->finish().find("SceneControl: released"), std::string::npos);
    control = SceneControl::getInstance();
}

}  // namespace
