// Selecting a tool on a farm of 500 animals (every grow stage, one in
// seven sick) and 200 product troughs (half of them with products): the
// harvest tool's choice of targets and fading, timed together with its
// release (which takes the fading off again), and the same for cure.
#include <benchmark/benchmark.h>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_parts.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/ui/farm/tool_modes.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/event.h"
#include "tests/support/farm_fixture.h"

namespace {

// Builds a farm whose animals and troughs stand both in the game's pools and, under the same
// entity numbers, in the engine's entity pool, then clicks a tool on it twice per iteration. The
// first click fills the look-at list of the shared user input, and the second undoes the
// selection, so each iteration starts from the same state.
constexpr int kAnimals = 500;
constexpr int kTroughs = 200;

struct BigFarm {
    StandInEntityManager entities;
    StandInNetOwner owner;
    // Declared after entities and owner, whose addresses it takes.
    CFarmScriptInterface farm{&entities, &owner};

    BigFarm() {
        // The same instance whose mLookAtList selectAndRelease reads.
        farm.setUserInput(G_WinUserInput::getInstance());
        CGameDataOcean* data = entities.getGameDataOcean();
        Korrin::G_EntityPool* pool = Korrin::G_DataOcean::getInstance()->getEntityPool();
        int entity = 1000;
        for (int kind = 1; kind <= kTroughs; ++kind) {
            auto* trough = new CBaseLookum(1, kind, 0, Korrin::Vector3f(), Korrin::Quaternion());
            // Numbers run on from the troughs (1001 to 1200) to the animals (1201 to 1700), so no
            // two share an entity.
            trough->mEntityID = ++entity;
            data->getSceneStatusPool()->putLookum(trough);
            pool->put(entity, new Korrin::G_FrameRenderEntity(1, 1, false, entity));
            data->getSceneStatusPool()->putProuct(
                new CBaseProduct(1, kind % 2, Korrin::Vector3f(), Korrin::Quaternion(), 50000 + kind, kind, "p"));
        }
        for (int id = 1; id <= kAnimals; ++id) {
            CBaseAnimal* animal = TestSupport::newFarmAnimal(id, 1, TestSupport::kFarmAnimalType);
            animal->mEntityID = ++entity;
            // As 6 and 7 have no common factor, the sick animals cover all six stages: 7 has stage
            // 1, 14 stage 2, and so on to 42 with stage 0.
            animal->nGrowType = id % 6;
            animal->mIll = id % 7 == 0;
            data->getAnimalPool()->putAnimal(animal);
            pool->put(entity, new Korrin::G_FrameRenderEntity(1, 1, false, entity));
        }
    }
};

template <class Tool>
void selectAndRelease(benchmark::State& state) {
    // One farm for each Tool type, built on the first call, before the timed loop, and kept for
    // later calls.
    static BigFarm big;
    Tool tool(&big.farm);
    const Korrin::G_MouseEvent click(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0);
    G_WinUserInput* input = G_WinUserInput::getInstance();
    for (auto _ : state) {
        tool.mouseClicked(click);
        benchmark::DoNotOptimize(input->mLookAtList.data());
        tool.mouseClicked(click);
    }
    state.counters["targets"] = static_cast<double>(input->mLookAtList.size());
}

void BM_HarvestSelectRelease(benchmark::State& state) { selectAndRelease<CMyFengShou>(state); }
void BM_CureSelectRelease(benchmark::State& state) { selectAndRelease<CMyZhiLiao>(state); }

BENCHMARK(BM_HarvestSelectRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CureSelectRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
