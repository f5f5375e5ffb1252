// One whole frame of a generated farm, entered and run the way the program
// does it (SceneControl::gameRun with the real farm entity manager), on the
// offscreen context at 800 × 505:
//   BM_FarmFrame                 100 animals (each with two state billboards
//                                and a props billboard, every fourth with a
//                                talk bubble instead), 20 pens, 20 troughs,
//                                50 ornaments and the ground, plus a 50-view
//                                HUD drawn by the GUI manager;
//   BM_FarmFrameWithoutHud       the same farm without the HUD;
//   BM_FarmFrameWithoutBillboards the same farm and HUD, no billboards;
//   BM_FarmFrameWithoutGround    the whole farm and HUD but no ground, which
//                                alone covers two thirds of the frame.
// Compare with the engine's own frame benchmark, in the same session:
//   build-rel/bench/frame_bench --benchmark_filter='^BM_WholeFrame' &&
//   build-rel/bench/farm_scene_bench
// Each case makes its own context and farm and draws warm-up frames first.
// Profiled with LP_NUM_THREADS=0, nearly all of the farm frame is Mesa's
// rasterizer filling the large upright pens, troughs and trees; the
// engine's and the farm's own code take about 2 %.
// Peak memory (maximum RSS of BM_FarmFrame alone, Release): 102 to 103 MiB
// with 0, 1 or 4 rasterizer threads, the program's own figure. Before each
// warm-up frame was finished it was 160 to 226 MiB: binned scenes of
// unfinished frames waiting for the rasterizer threads.
// A frame makes 321 glDrawArrays, 178 glDrawElements and 502
// glBindTexture calls and no glTexImage2D, glReadPixels or glFlush (the
// 84 textures are uploaded once, when the farm is set up).
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "engine/core/messenger.h"
#include "platform/memory.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

constexpr int kWidth = 800;
constexpr int kHeight = 505;
constexpr int kWarmUpFrames = 20;

// Before the first frame of any case, as the program does at start-up.
const bool kAllocatorSetUp = Platform::keepFrameMemoryMapped();

struct BenchFarm {
    OffscreenGL gl{kWidth, kHeight};
    CaptureStdout quiet;
    std::unique_ptr<FarmScene> scene;

    BenchFarm(bool withHud, bool withBillboards, bool withGround) {
        if (!gl.ok()) return;
        scene = std::make_unique<FarmScene>(kWidth, kHeight);
        if (!scene->ok()) {
            scene.reset();
            return;
        }
        if (withGround) scene->addOrnament(M::kGround, Korrin::Vector3f(0, 0, 0));
        for (int i = 0; i < 20; ++i) {
            scene->addPen(i + 1, Korrin::Vector3f(-570.0f + 60.0f * i, 0, -400));
            scene->addTrough(i + 1, Korrin::Vector3f(-570.0f + 60.0f * i, 0, -300));
        }
        for (int i = 0; i < 50; ++i) {
            const int model = i % 2 ? M::kOrnamentNear : M::kOrnamentKind5;
            scene->addOrnament(model, Korrin::Vector3f(-600.0f + 25.0f * i, 0, i % 2 ? -500.0f : 350.0f));
        }
        for (int i = 0; i < 100; ++i) {
            const int model = i % 2 ? M::kCow : M::kCowCrate;
            CBaseAnimal* animal =
                scene->addAnimal(i + 1, model, Korrin::Vector3f(-225.0f + 50.0f * (i % 10), 0, -200.0f + 40.0f * (i / 10)));
            if (animal && withBillboards) scene->addBillboards(animal, i % 4 == 0);
        }
        if (withHud) scene->addHud();
        // Each warm-up frame is finished as the program's swap finishes
        // it: frames left unfinished queue in the software rasteriser, and
        // the peak memory measured would be that queue, not the program's.
        for (int i = 0; i < kWarmUpFrames; ++i) {
            frame();
            glFinish();
        }
    }

    bool ok() const { return scene != nullptr; }
    void frame() { scene->frame(16.0); }
};

void run(benchmark::State& state, bool withHud, bool withBillboards, bool withGround = true) {
    BenchFarm farm(withHud, withBillboards, withGround);
    if (!farm.ok()) return state.SkipWithError("no offscreen GL context or farm");
    for (auto _ : state) {
        farm.frame();
        glFinish();
    }
    state.counters["inSight"] = static_cast<double>(Korrin::G_Messenger::getInstance()->renderInSight->size());
}

void BM_FarmFrame(benchmark::State& state) { run(state, true, true); }
void BM_FarmFrameWithoutHud(benchmark::State& state) { run(state, false, true); }
void BM_FarmFrameWithoutBillboards(benchmark::State& state) { run(state, true, false); }
void BM_FarmFrameWithoutGround(benchmark::State& state) { run(state, true, true, false); }

BENCHMARK(BM_FarmFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FarmFrameWithoutHud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FarmFrameWithoutBillboards)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FarmFrameWithoutGround)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
