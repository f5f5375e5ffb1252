// The whole in-game interface built by CFarmUI::createUI over the generated
// interface pack and fonts: each iteration starts from a fresh view tree,
// GUI manager and CFarmUI, made and torn down outside the timed part.
#include <benchmark/benchmark.h>

#include <memory>

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "engine/core/data_ocean.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/ui_pack.h"

namespace {

// Member order matters, since destruction runs backwards: `farm` goes before the entities and
// owner whose addresses it was given, and `inside` goes before the directory it was made for.
struct Resources {
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedWorkingDir> inside;
    StandInEntityManager entities;
    StandInNetOwner owner;
    std::unique_ptr<CFarmScriptInterface> farm;

    Resources() {
        FileWriters::writeUiResources(dir.path());
        inside = std::make_unique<TestSupport::ScopedWorkingDir>(dir.path());
        farm = std::make_unique<CFarmScriptInterface>(&entities, &owner);
        farm->setUserInput(G_WinUserInput::getInstance());
    }
};

// The getInstance() calls are made for their effect: they bring back the singletons that
// tearDownTree() deleted, before the layout is requested.
void freshTree() {
    Korrin::G_DataOcean::getInstance();
    Korrin::G_EventManager::getInstance();
    Korrin::G_GUIManager::getInstance()->requestLayout(800, 600);
}

// Deletes in the reverse of the order of making, the interface first. The next iteration calls
// getInstance() again, so each class has to make a new object after its delete.
void tearDownTree() {
    delete CFarmUI::getInstance();
    delete Korrin::G_GUIManager::existingInstance();
    delete Korrin::G_EventManager::getInstance();
    delete Korrin::G_DataOcean::getInstance();
}

void BM_CreateUI(benchmark::State& state) {
    // Static, so the pack is written once even though the library may call this function several
    // times while it settles the iteration count.
    static Resources resources;
    TestSupport::CaptureStdout quiet;
    for (auto _ : state) {
        // The clock is stopped around setup and teardown, which would otherwise be counted as part
        // of building the interface.
        state.PauseTiming();
        freshTree();
        state.ResumeTiming();
        CFarmUI::getInstance()->createUI(resources.farm.get());
        state.PauseTiming();
        tearDownTree();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateUI)->Unit(benchmark::kMicrosecond);

}  // namespace
