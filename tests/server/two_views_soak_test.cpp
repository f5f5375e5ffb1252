// The game's view of a farm against the server's, over a world day and a
// half at the server's speed: once as the owner at home while a friend acts
// on the farm, once as that friend visiting and acting. Whatever only the
// game's own play and the clock changed must agree at every animals and
// farm reply: the same stage and flags, the time left within the minute the
// game counts in, the same grass and products.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/server/two_views.h"

namespace {

using TwoViews::Role;

class TwoViewsSoak : public ::testing::TestWithParam<Role> {};

TEST_P(TwoViewsSoak, TheGameSeesWhatTheServerSays) {
    TwoViews::Options options;
    options.game = GetParam();
    options.worldDays = 1.5;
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
    EXPECT_TRUE(f.outside.any()) << "the other player's acts reached the farm";
    // An animal that ends giving birth starts its next season in the game
    // (stage 1) while the world has it grown; the growth reply sent in the
    // same frame brings the world's stage. Those are counted apart
    // (birthEnds), not among the stages that differ. A product the game
    // shows keeps its count when a farm reply brings another (only products
    // no longer listed go, and new ones come): `products` leaves out what
    // the game so kept, which `keptCounts` reports.
    EXPECT_EQ(f.own.stages, 0);
    EXPECT_EQ(f.own.hungry, 0);
    EXPECT_EQ(f.own.ill, 0);
    EXPECT_LE(f.own.timeLeft, 60);
    EXPECT_EQ(f.own.grass, 0);
    EXPECT_EQ(f.own.products, 0);
}

INSTANTIATE_TEST_SUITE_P(Players, TwoViewsSoak, ::testing::Values(Role::Home, Role::Visitor),
                         [](const ::testing::TestParamInfo<Role>& info) {
                             return std::string(info.param == Role::Home ? "AtHome" : "Visiting");
                         });

}  // namespace
