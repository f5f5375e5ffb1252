// The finished-request dispatcher's walk over 10,000 records, over the
// built toasts, loading effect and dialogs: transport failures (toast and
// loading effect stopped), server-busy records (toast, no handler) and
// records of an act that needs nothing on the panels, in turn. The list is
// filled outside the timed part.
#include <benchmark/benchmark.h>

#include <memory>

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "engine/core/data_ocean.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/ui_pack.h"

namespace {

// Queues finished-request records in the shared user input and times NetUIControl's walk over
// them. The set-up runs once: it writes the UI resources, enters their folder, and builds the
// root, the panels and the layout before the control that works on them. Each iteration then
// refills the list with the clock stopped and runs one walk.
constexpr int kRecords = 10000;

struct Bench {
    TestSupport::TempDir dir;
    // A pointer, so that the folder is entered only once the resources are written. Declared after
    // dir, it is destroyed first, while the folder still exists.
    std::unique_ptr<TestSupport::ScopedWorkingDir> inside;
    StandInEntityManager entities;
    StandInNetOwner owner;
    std::unique_ptr<CFarmScriptInterface> farm;
    std::unique_ptr<NetUIControl> control;
    G_WinUserInput* input = G_WinUserInput::getInstance();

    Bench() {
        FileWriters::writeUiResources(dir.path());
        inside = std::make_unique<TestSupport::ScopedWorkingDir>(dir.path());
        // Lives to the end of the constructor, so it covers the set-up but not the timed walks.
        TestSupport::CaptureStdout quiet;
        Korrin::G_DataOcean::getInstance();
        Korrin::G_EventManager::getInstance();
        Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
        farm = std::make_unique<CFarmScriptInterface>(&entities, &owner);
        CFarmUI* ui = CFarmUI::getInstance();
        ui->createRoot(farm.get());
        FarmUIBuilders::toastTips(ui);
        FarmUIBuilders::loadingEffect(ui);
        FarmUIBuilders::dialogs(ui);
        // Comes after the builders, so that their panels are there to be laid out.
        gui->requestLayout(800, 600);
        control = std::make_unique<NetUIControl>(gui, input, CGameDataOcean::getInstance(), nullptr);
    }

    void fill() {
        static const int kActs[] = {kActTimeout, kActNetworkError, kCmdFetchBucketInfo, kCmdFetchBucketInfo};
        for (int i = 0; i < kRecords; ++i) {
            NET_RET_INFO record;
            record.act = kActs[i % 4];
            // The pattern repeats every 20 records. The overloaded ones, 4, 9, 14 and 19, fall on
            // each slot of kActs once, so 2,000 of the 10,000 are overloaded, half of them
            // kCmdFetchBucketInfo.
            record.status = i % 5 == 4 ? kStatusServerOverloaded : kStatusSuccess;
            input->mNetRetInfos.push_back(record);
        }
    }
};

void BM_DispatchWalk(benchmark::State& state) {
    static Bench bench;
    for (auto _ : state) {
        state.PauseTiming();
        // fill only appends, so a walk meets exactly kRecords records only if the one before
        // emptied the list.
        bench.fill();
        state.ResumeTiming();
        bench.control->processRusult();
        benchmark::DoNotOptimize(bench.input->mNetRetInfos.size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DispatchWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
