// The game's view of a farm against the server's, over a world day and a
// half at the server's speed: as the owner at home while a friend acts on
// the farm, as that friend visiting while the owner plays, and as a friend
// visiting a farm nobody else plays. Whatever only the game's own play and
// the clock changed must agree at every animals and farm reply: the same
// stage and flags, the time left and the time since the last meal within
// the minute the game counts growth in, the same grass and products (with
// what the world filled meanwhile added to the game's).
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/server/two_views.h"

namespace {

using TwoViews::Field;
using TwoViews::Role;

class TwoViewsSoak : public ::testing::TestWithParam<Role> {};

TEST_P(TwoViewsSoak, TheGameSeesWhatTheServerSays) {
    TwoViews::Options options;
    options.game = GetParam();
    // The lone visitor's run is shorter: it only adds what nobody else
    // changes, and the suite's time.
    options.worldDays = GetParam() == Role::LoneVisitor ? 0.75 : 1.5;
    const TwoViews::Figures f = TwoViews::soak(options);
    std::printf("%s", f.report().c_str());
    ASSERT_EQ(f.error, "");
    EXPECT_GE(f.worldDays, options.worldDays);
    // Enough seen to mean something: the five-minute animal lists alone,
    // the farm opened again now and then, and someone acting at every turn.
    const double minutes = options.worldDays * 86400.0 / options.speed / 60.0;
    EXPECT_GE(f.animalReplies, static_cast<int>(minutes / 5));
    EXPECT_GT(f.animalsCompared, 4 * f.animalReplies);
    EXPECT_GE(f.farmReplies, static_cast<int>(minutes / options.reopenEveryMinutes));
    EXPECT_GE(f.acts, static_cast<int>(minutes / options.actEveryMinutes));
    EXPECT_GT(f.stageEnds, 0) << "animals grew from stage to stage";
    // Every field is compared in `own`. Where only the game acts, nothing is
    // ever `outside` (what the world fills is added to the game's counts);
    // where the other player acts too, it reaches the farm, and still most
    // comparisons of every field are `own`.
    const bool alone = GetParam() == Role::LoneVisitor;
    if (!alone) EXPECT_TRUE(f.outside.any()) << "the other player's acts reached the farm";
    // A hunger spell is the game's player's: the other player keeps out of
    // the pen meanwhile, so its meals, where the two sides could part, are
    // all `own` but for an animal the other player acted on.
    EXPECT_GT(f.spells, 0);
    EXPECT_GT(f.hungrySeen, 0) << "the pen ran out while nobody added grass";
    EXPECT_EQ(f.spellOutside, 0) << "a hunger spell's meals went unchecked";
    for (int field = 0; field < TwoViews::kFieldCount; ++field) {
        SCOPED_TRACE(TwoViews::fieldName(static_cast<Field>(field)));
        EXPECT_GT(f.own.compared[field], 0);
        if (alone) EXPECT_EQ(f.outside.compared[field], 0);
        EXPECT_GT(f.own.compared[field], f.outside.compared[field]);
    }
    // An animal that ends giving birth starts its next season in the game
    // (stage 1) while the world has it grown; the growth reply sent in the
    // same frame brings the world's stage. Those are counted apart
    // (birthEnds), not among the stages that differ.
    EXPECT_EQ(f.own.stages, 0);
    EXPECT_EQ(f.own.hungry, 0);
    EXPECT_EQ(f.own.ill, 0);
    EXPECT_LE(f.own.timeLeft, 60);
    EXPECT_LE(f.own.sinceMeal, 60);
    EXPECT_EQ(f.own.grass, 0);
    EXPECT_EQ(f.own.products, 0);
}

INSTANTIATE_TEST_SUITE_P(Players, TwoViewsSoak, ::testing::Values(Role::Home, Role::Visitor, Role::LoneVisitor),
                         [](const ::testing::TestParamInfo<Role>& info) {
                             return std::string(info.param == Role::Home      ? "AtHome"
                                                : info.param == Role::Visitor ? "Visiting"
                                                                              : "VisitingAlone");
                         });

}  // namespace
