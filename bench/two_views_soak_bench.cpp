// The two players' soak (tests/server/two_views.h) at length: many world
// days of the game's view against every animals and farm reply, the game
// playing the owner at home or the visiting friend. Each iteration is one
// whole soak; the counters are its figures: the largest differences in
// what only the game's own play and the clock changed ("own_"), and in
// what the other player or the world's production changed meanwhile
// ("outside_"), and how much was compared.
// Arguments: world days, and world seconds per real second (the server's
// speed; the game is given the meal interval of that speed).
//   ./build/bench/two_views_soak_bench --benchmark_filter=Home/30/10
#include <benchmark/benchmark.h>

#include <cstdio>

#include "tests/server/two_views.h"

namespace {

void counters(benchmark::State& state, const char* prefix, const TwoViews::Spread& s) {
    const std::string p = prefix;
    state.counters[p + "stages"] = s.stages;
    state.counters[p + "hungry"] = s.hungry;
    state.counters[p + "ill"] = s.ill;
    state.counters[p + "time_left_s"] = static_cast<double>(s.timeLeft);
    state.counters[p + "grass"] = static_cast<double>(s.grass);
    state.counters[p + "products"] = static_cast<double>(s.products);
}

void soak(benchmark::State& state, TwoViews::Role role) {
    TwoViews::Options options;
    options.game = role;
    options.worldDays = static_cast<double>(state.range(0));
    options.speed = static_cast<double>(state.range(1));
    TwoViews::Figures f;
    for (auto _ : state) f = TwoViews::soak(options);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    counters(state, "own_", f.own);
    counters(state, "outside_", f.outside);
    state.counters["animal_replies"] = f.animalReplies;
    state.counters["farm_replies"] = f.farmReplies;
    state.counters["animals_compared"] = f.animalsCompared;
    state.counters["stage_ends"] = f.stageEnds;
    state.counters["birth_ends"] = f.birthEnds;
    state.counters["kept_counts"] = static_cast<double>(f.keptCounts);
    state.counters["acts"] = f.acts;
    state.counters["world_days"] = f.worldDays;
    state.counters["wall_s"] = f.wallSeconds;
    std::fprintf(stderr, "%s", f.report().c_str());
}

void BM_TwoViewsHome(benchmark::State& state) { soak(state, TwoViews::Role::Home); }
void BM_TwoViewsVisitor(benchmark::State& state) { soak(state, TwoViews::Role::Visitor); }
// The server's own speed, and six times that: a stage then lasts less than
// the game's minute.
BENCHMARK(BM_TwoViewsHome)->Args({30, 10})->Args({30, 60})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TwoViewsVisitor)->Args({30, 10})->Args({30, 60})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
