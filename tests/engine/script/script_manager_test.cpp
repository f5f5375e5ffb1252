/*
 * Runs the script manager against a behaviour plug-in loaded from a shared library. The fixture
 * puts three scripts into the shared pools, and each test adds entities that refer to a script by
 * id. generate() sorts those entities into an input list and a frame list, and
 * checkScriptsAndRun() then runs them. The plug-in notes its runs, and the tests read the notes
 * back through entry points found with dlsym, which makes the order of calls visible. The engine
 * keeps its state in singletons, so it is torn down both before and after a test.
 */
#include "engine/script/script_manager.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/user_input.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/script/script_interface.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Korrin;

namespace {

// Stored in mType by addScript: 1 runs only after input has changed, 2 runs at each check, and 3
// is put in neither list.
constexpr int32_t kOnInput = 1;
constexpr int32_t kEveryFrame = 2;
constexpr int32_t kNever = 3;

// The test plug-in's notes of its calls, read through its extra entry points.
class PluginNotes {
public:
    // dlopen on a library that is already loaded returns the same instance with its count raised,
    // so the notes read here are those written by the scripts' own runs. RTLD_LOCAL keeps its
    // symbols out of the global lookup, hence the dlsym calls.
    PluginNotes() : mLibrary(dlopen(KORRIN_BEHAVIOUR_PLUGIN, RTLD_NOW | RTLD_LOCAL)) {
        if (!mLibrary) return;
        mCount = reinterpret_cast<int (*)()>(dlsym(mLibrary, "testRunCount"));
        mAt = reinterpret_cast<int (*)(int)>(dlsym(mLibrary, "testRunAt"));
        mClear = reinterpret_cast<void (*)()>(dlsym(mLibrary, "testRunClear"));
    }
    ~PluginNotes() {
        if (mLibrary) dlclose(mLibrary);
    }
    // False if the library did not load or lacks one of the three entry points. runs() and clear()
    // call through the pointers without a check, so SetUp asserts this first.
    bool ok() const { return mCount && mAt && mClear; }
    std::vector<int> runs() const {
        std::vector<int> out;
        for (int i = 0; i < mCount(); ++i) out.push_back(mAt(i));
        return out;
    }
    void clear() const { mClear(); }

private:
    void* mLibrary;
    int (*mCount)() = nullptr;
    int (*mAt)(int) = nullptr;
    void (*mClear)() = nullptr;
};

class ScriptManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // getInstance() ignores its arguments once a manager exists, so one left by an earlier
        // test would still point to that test's input and interface.
        Korrin::tearDownEngine();
        ASSERT_TRUE(notes.ok()) << dlerror();
        notes.clear();
        ocean = G_DataOcean::getInstance();
        iface = new G_ScriptInterface();
        manager = G_ScriptManager::getInstance(&input, iface);
        addScript(100, kOnInput);
        addScript(200, kEveryFrame);
        addScript(300, kNever);
    }
    void TearDown() override {
        // The manager holds pointers to iface and input, so it goes first, while both still exist.
        delete manager;
        delete iface;
        Korrin::tearDownEngine();
        G_ScriptPool::getInstance()->release();
    }

    void addScript(int32_t id, int32_t type) {
        G_Script script;
        ASSERT_TRUE(script.loadLibrary(KORRIN_BEHAVIOUR_PLUGIN));
        script.mType = type;
        ASSERT_TRUE(ocean->getScriptPool()->put(id, script));
    }
    // Puts an entity under the given id that names its script by scriptId. The script need not be
    // in the pool: generate() sorts that out later.
    G_ABaseEntity* scripted(int32_t id, int32_t scriptId) {
        G_ABaseEntity* e = new G_FrameRenderScriptEntity(WRONG_ID, 1, false, scriptId, id);
        EXPECT_TRUE(ocean->getEntityPool()->put(id, e));
        return e;
    }

    PluginNotes notes;
    G_BaseUserInput input;
    G_DataOcean* ocean = nullptr;
    G_ScriptInterface* iface = nullptr;
    G_ScriptManager* manager = nullptr;
};

// The ids go in as 7, 3, 9, 5, so the ascending lists cannot simply reflect the order of
// insertion.
TEST_F(ScriptManagerTest, InputScriptsRunOnlyWithNewInputThenEveryFrameScriptsByAscendingId) {
    scripted(7, 100);
    scripted(3, 100);
    scripted(9, 200);
    scripted(5, 200);
    scripted(4, 300);  // a type that never runs
    scripted(6, 555);  // a script that is not in the pool
    ocean->getEntityPool()->put(8, new G_CameraEntity(8, 200, G_Camera::CAMERA_TYPE_FREE,
                                                      Vector3f(0, 0, 10), Vector3f(0, 0, 0),
                                                      Vector3f(0, 1, 0)));
    manager->generate();
    EXPECT_EQ(manager->getInputScriptEntities(), (std::list<int32_t>{3, 7}));
    EXPECT_EQ(manager->getFrameScriptEntities(), (std::list<int32_t>{5, 8, 9}));

    manager->checkScriptsAndRun(20.0);
    EXPECT_EQ(notes.runs(), (std::vector<int>{5, 8, 9})) << "no new input: every-frame scripts only";

    notes.clear();
    // A press at (10, 10) and a move to (30, 10) set the drag, the touch and the changed flag
    // together. The run that consumes the input must reset all three.
    input.importTouchDown(10, 10, 0);
    input.importTouchMove(30, 10);
    ASSERT_TRUE(input.mInputChanged);
    manager->checkScriptsAndRun(20.0);
    EXPECT_EQ(notes.runs(), (std::vector<int>{3, 7, 5, 8, 9}));
    EXPECT_FALSE(input.isDraging());
    EXPECT_FALSE(input.isTouchDown(0));
    EXPECT_FALSE(input.mInputChanged);

    notes.clear();
    manager->checkScriptsAndRun(20.0);
    EXPECT_EQ(notes.runs(), (std::vector<int>{5, 8, 9})) << "the input was consumed";
}

TEST_F(ScriptManagerTest, ThePluginMovesItsEntityThroughTheInterface) {
    G_ABaseEntity* e = scripted(5, 200);
    manager->generate();
    EXPECT_EQ(iface->getUserInput(), &input);
    manager->checkScriptsAndRun(40.0);
    EXPECT_DOUBLE_EQ(iface->getTimeElapsed(), 40.0);
    EXPECT_NEAR(e->mPosition.x, 0.2f, 1e-6);
    G_Messenger* messenger = G_Messenger::getInstance();
    ASSERT_NE(messenger->entityIdTapeMap, nullptr);
    EXPECT_EQ(messenger->entityIdTapeMap->count(5), 1u);
    ASSERT_NE(messenger->sMovedMCEntity, nullptr);

    // The next frame starts with a fresh tape.
    e->mPosition.x = 3.0f;
    // The tape entry must show 3.0, where the entity stood when this frame began; an entry kept
    // from the frame before would hold an older position.
    manager->checkScriptsAndRun(20.0);
    EXPECT_FLOAT_EQ(messenger->entityIdTapeMap->at(5).mPosition.x, 3.0f);
}

TEST_F(ScriptManagerTest, AnErasedEntityIsSkippedUntilGenerateDropsIt) {
    scripted(5, 200);
    scripted(6, 200);
    manager->generate();
    // The manager's lists hold ids, not pointers, so 5 is still listed after the erase and has to
    // be found missing at the run itself.
    ASSERT_TRUE(ocean->getEntityPool()->erase(5));
    manager->checkScriptsAndRun(20.0);
    EXPECT_EQ(notes.runs(), (std::vector<int>{6}));
    manager->generate();
    EXPECT_EQ(manager->getFrameScriptEntities(), (std::list<int32_t>{6}));
}

TEST_F(ScriptManagerTest, LaterGetInstanceArgumentsAreIgnored) {
    G_BaseUserInput other;
    EXPECT_EQ(G_ScriptManager::getInstance(&other, nullptr), manager);
    EXPECT_EQ(manager->getUserInput(), &input);
    EXPECT_EQ(manager->getScriptInterface(), iface);
}

TEST_F(ScriptManagerTest, ALibraryWithoutTheEntryPointIsRefused) {
    G_Script script;
    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(script.loadLibrary(KORRIN_NO_ENTRY_PLUGIN));
    const std::string log = capture.finish();
    EXPECT_NE(log.find("G_Script: "), std::string::npos);
    EXPECT_NE(log.find("scriptRun"), std::string::npos) << log;
    // A refused load must leave no handle and no function pointer behind.
    EXPECT_EQ(script.mScriptRun, nullptr);
    EXPECT_EQ(script.mLibrary, nullptr);
}

}  // namespace
