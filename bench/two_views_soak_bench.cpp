// The two players' soak (tests/server/two_views.h) at length: many world
// days of the game's view against every animals and farm reply, the game
// playing the owner at home, the visiting friend, or a friend visiting a
// farm nobody else plays. Each iteration is one whole soak; the counters
// are its figures: the largest differences in what only the game's own
// play and the clock changed ("own_"), and in what the other player or the
// world's production changed meanwhile ("outside_"), and how many
// comparisons of each field each class holds ("own_n_", "outside_n_").
// A run whose `own` differs, that holds no whole hunger spell or a spell
// with comparisons `outside` for the pen, or whose `own` comparisons of a
// field are not the most, or (the products, compared at farm replies only,
// aside) fewer than 1,000 where the run is long enough to hold them, ends
// with an error naming what is missing.
// Arguments: world days, and world seconds per real second (the server's
// speed; the game is given the meal interval of that speed).
//   ./build/bench/two_views_soak_bench --benchmark_filter=Home/30/10/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/server/two_views.h"

namespace {

using TwoViews::Field;

// Runs of at least this many real minutes hold 1,000 comparisons of a field
// in `own`: an animals reply every five minutes, several animals in each.
constexpr double kFloorMinutes = 3 * 24 * 60;
constexpr int kOwnFloor = 1000;

std::string counterName(const char* prefix, Field field) {
    std::string name = std::string(prefix) + TwoViews::fieldName(field);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

void counters(benchmark::State& state, const char* prefix, const TwoViews::Spread& s) {
    const std::string p = prefix;
    state.counters[p + "stages"] = s.stages;
    state.counters[p + "hungry"] = s.hungry;
    state.counters[p + "ill"] = s.ill;
    state.counters[p + "time_left_s"] = static_cast<double>(s.timeLeft);
    state.counters[p + "last_meal_s"] = static_cast<double>(s.sinceMeal);
    state.counters[p + "grass"] = static_cast<double>(s.grass);
    state.counters[p + "products"] = static_cast<double>(s.products);
    for (int f = 0; f < TwoViews::kFieldCount; ++f)
        state.counters[counterName((p + "n_").c_str(), static_cast<Field>(f))] = s.compared[f];
}

// What a run must show; empty when it does.
std::string shortfall(const TwoViews::Options& options, const TwoViews::Figures& f) {
    const TwoViews::Spread& own = f.own;
    if (own.stages || own.hungry || own.ill || own.grass || own.products || own.timeLeft > 60 || own.sinceMeal > 60)
        return "own differs";
    if (f.spellOutside) return "a hunger spell's comparisons outside";
    if (f.spells == 0 || f.hungrySeen == 0) return "no hunger spell compared";
    const double minutes = options.worldDays * 86400.0 / options.speed / 60.0;
    for (int field = 0; field < TwoViews::kFieldCount; ++field) {
        const std::string name = TwoViews::fieldName(static_cast<Field>(field));
        if (own.compared[field] <= f.outside.compared[field]) return name + ": own comparisons not the most";
        // The products are compared at farm replies only, a few times an hour.
        if (field != TwoViews::kProducts && minutes >= kFloorMinutes && own.compared[field] < kOwnFloor)
            return name + ": fewer than 1000 own";
    }
    return std::string();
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
    state.counters["own_hungry_seen"] = f.hungrySeen;
    state.counters["hunger_spells"] = f.spells;
    state.counters["spell_outside"] = f.spellOutside;
    state.counters["acts"] = f.acts;
    state.counters["world_days"] = f.worldDays;
    state.counters["wall_s"] = f.wallSeconds;
    std::fprintf(stderr, "%s", f.report().c_str());
    const std::string missing = shortfall(options, f);
    if (!missing.empty()) state.SkipWithError(missing.c_str());
}

void BM_TwoViewsHome(benchmark::State& state) { soak(state, TwoViews::Role::Home); }
void BM_TwoViewsVisitor(benchmark::State& state) { soak(state, TwoViews::Role::Visitor); }
void BM_TwoViewsLoneVisitor(benchmark::State& state) { soak(state, TwoViews::Role::LoneVisitor); }
// A real second a world second; the server's own speed; six times that (a
// stage then lasts less than the game's minute); and the fastest the server
// runs at (a meal a minute). Thirty world days, and at the two faster speeds
// as many real days as the server's own speed takes for them (three), so
// that every field holds its 1,000 comparisons there too.
#define TWO_VIEWS_SPEEDS                                                                          \
    Args({30, 1})->Args({30, 10})->Args({180, 60})->Args({3000, 1000})->Iterations(1)->Unit( \
        benchmark::kSecond)                                                                   \
        ->UseRealTime()
BENCHMARK(BM_TwoViewsHome)->TWO_VIEWS_SPEEDS;
BENCHMARK(BM_TwoViewsVisitor)->TWO_VIEWS_SPEEDS;
BENCHMARK(BM_TwoViewsLoneVisitor)->TWO_VIEWS_SPEEDS;

}  // namespace
