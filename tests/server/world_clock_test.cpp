// The world clock as the game counts it: an expecting animal waits for a
// hurry; each animal eats its one ration at each meal, and grows for the
// time it was fed, ill or not; the times sent with an animal (its stage's
// time left, the count-down of giving birth, the time since the last meal)
// are real seconds at the world's speed, so what the game counts down is
// what happens, meals included, at the meal interval the demo configuration
// gives the game; and a demo friend someone plays in a second program keeps
// its farm while the clock's upkeep runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/farm_action_replies.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/request_params.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace DemoCatalog;
using DevServer::Animal;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;

// The demo farm's animals by growth stage, as the first world holds them.
constexpr uint32_t kBoxed = 1, kYoung = 2, kBreeding = 3, kExpecting = 4, kGivingBirth = 5;

class WorldClock : public ServerTest::WorldTest {
protected:
    // Sets the world's own record `key`, as the clock keeps it.
    void setMeta(const char* key, int64_t value) {
        world.db()
            .prepare("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
            .bind(1, key)
            .bind(2, value)
            .run();
    }
};

// However long the world runs, an expecting animal keeps its age; growing
// animals stop at the start of that stage. Giving birth runs to its end,
// ill or hungry, as the game counts it down.
TEST_F(WorldClock, AnExpectingAnimalWaitsForTheHurry) {
    inTransaction([&] {
        const Animal expecting = *world.animal(kPlayerId, kExpecting);
        ASSERT_EQ(expecting.stage(), kStageExpecting);
        ASSERT_TRUE(world.animal(kPlayerId, kGivingBirth)->ill);
        world.advance(86400);
        EXPECT_EQ(world.animal(kPlayerId, kExpecting)->age, expecting.age) << "a day of world time";
        for (uint32_t id : {kBoxed, kYoung, kBreeding}) {
            const Animal a = *world.animal(kPlayerId, id);
            EXPECT_EQ(a.stage(), kStageExpecting) << id;
            EXPECT_EQ(a.age, DevServer::ageForStage(kStageExpecting, a.total)) << id;
        }
        EXPECT_EQ(world.animal(kPlayerId, kGivingBirth)->stage(), kStageMature) << "ill";
    });
    inTransaction([&] {
        world.savePen(kPlayerId, DevServer::Pen{0, 100, 1});
        Animal hurried = *world.animal(kPlayerId, kExpecting);
        hurried.age = DevServer::ageForStage(kStageBirth, hurried.total);
        hurried.hungry = true;
        world.saveAnimal(kPlayerId, hurried);
        world.advance(1000);
        const Animal a = *world.animal(kPlayerId, kExpecting);
        EXPECT_TRUE(a.hungry);
        EXPECT_EQ(a.age, hurried.age + 1000) << "hungry";
    });
}

// A farm whose owner no one plays and no friend visits: only the clock
// changes its pen.
constexpr uint64_t kQuietFarm = kOtherPlayerFirst + 1;

// Every animal eats one ration at each meal.
TEST_F(WorldClock, EachAnimalEatsItsRationAtEachMeal) {
    constexpr uint32_t kMeals = 3;
    inTransaction([&] {
        uint32_t herd = 0;
        for (Animal a : world.animals(kQuietFarm)) {
            ++herd;
            a.hungry = false;
            world.saveAnimal(kQuietFarm, a);
        }
        ASSERT_GE(herd, 2u);
        world.savePen(kQuietFarm, DevServer::Pen{60, 100, 1});
        world.advance(DevServer::kWorldMealSeconds * kMeals);
        for (const Animal& a : world.animals(kQuietFarm)) EXPECT_FALSE(a.hungry) << a.id;
        EXPECT_EQ(world.pen(kQuietFarm).grass, 60 - kMeals * herd * DevServer::kFoodRation);
    });
    // A pen short of the herd's rations feeds the animals in their order, as
    // the game does; the others are hungry and eat nothing.
    inTransaction([&] {
        world.savePen(kQuietFarm, DevServer::Pen{2 * DevServer::kFoodRation, 100, 1});
        world.advance(DevServer::kWorldMealSeconds);
        const std::vector<Animal> herd = world.animals(kQuietFarm);
        ASSERT_EQ(herd.size(), 3u);
        EXPECT_FALSE(herd[0].hungry);
        EXPECT_FALSE(herd[1].hungry);
        EXPECT_TRUE(herd[2].hungry);
        EXPECT_EQ(world.pen(kQuietFarm).grass, 0u);
    });
}

// Grass added to a pen feeds its hungry animals at once, a ration each in
// their order while it lasts, as the game does when the grass arrives.
TEST_F(WorldClock, AddedGrassFeedsTheHungryAtOnce) {
    inTransaction([&] {
        world.savePen(kQuietFarm, DevServer::Pen{0, 100, 1});
        world.advance(DevServer::kWorldMealSeconds);
        for (const Animal& a : world.animals(kQuietFarm)) ASSERT_TRUE(a.hungry) << a.id;
        world.advance(1);
        world.savePen(kQuietFarm, DevServer::Pen{2 * DevServer::kFoodRation, 100, 1});
        world.feedHungry(kQuietFarm);
        const std::vector<Animal> herd = world.animals(kQuietFarm);
        ASSERT_EQ(herd.size(), 3u);
        EXPECT_FALSE(herd[0].hungry);
        EXPECT_FALSE(herd[1].hungry);
        EXPECT_TRUE(herd[2].hungry);
        EXPECT_EQ(herd[0].lastMeal, world.clock()) << "its meals count from now";
        EXPECT_EQ(world.pen(kQuietFarm).grass, 0u);
    });
}

// Within one stretch of the clock a growing animal grows for the time it
// was fed, ill or not, as the game counts it: a minute at each of its looks
// a minute apart, by what that look's meal made of the animal. A hungry
// animal tries again each real minute and grows the minute up to the try
// that finds grass; one whose meal finds none loses the minute up to it.
TEST_F(WorldClock, AnAnimalGrowsForTheTimeItWasFed) {
    const uint32_t minute = DevServer::minuteSecondsAt(DevServer::kDefaultSpeed);
    const uint32_t meal = DevServer::mealSecondsAt(DevServer::kDefaultSpeed);
    ASSERT_LT(minute, meal);
    const struct {
        const char* what;
        bool hungry, ill;
        uint32_t grass, seconds, grown;
    } cases[] = {
        {"fed", false, false, 60, meal, meal},
        {"ill and fed", false, true, 60, meal, meal},
        {"hungry until its next try", true, false, 60, meal, meal},
        {"hungry from its next meal", false, false, 0, meal + minute, meal - minute},
        {"hungry all along", true, false, 0, meal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inTransaction([&] {
            Animal a = *world.animal(kPlayerId, kYoung);
            // Stages longer than the stretch: no stage's end cuts a minute short.
            a.total = 4 * World::kGrowSeconds;
            a.age = DevServer::ageForStage(kStageGrowing, a.total);
            a.hungry = c.hungry;
            a.ill = c.ill;
            a.lastMeal = static_cast<uint32_t>(world.clock());
            world.saveAnimal(kPlayerId, a);
            world.savePen(kPlayerId, DevServer::Pen{c.grass, c.grass, 1});
            world.advance(c.seconds);
            const Animal after = *world.animal(kPlayerId, kYoung);
            ASSERT_LT(after.stage(), kStageExpecting);
            EXPECT_EQ(after.age - a.age, c.grown);
        });
    }
}

// At each of the game's minute looks a fed animal grows a minute, but never
// past its stage's end, as the game counts a stage's time: at a speed where
// a minute outlasts a stage the animal still moves one stage a look, and the
// next stage starts at its beginning. The growing and breeding stages of a
// seeded animal last 1,620 world seconds each: three looks each at 600 world
// seconds a minute (speed 10), one each at 3,600 (speed 60).
TEST_F(WorldClock, AStageEndsAtALook) {
    const struct {
        double speed;
        uint32_t looks;
    } cases[] = {{10.0, 6}, {60.0, 2}};
    for (const auto& c : cases) {
        const double speed = c.speed;
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        inTransaction([&] {
            world.setSpeed(speed);
            const uint32_t minute = DevServer::minuteSecondsAt(speed);
            world.savePen(kPlayerId, DevServer::Pen{100, 100, 1});
            Animal a = *world.animal(kPlayerId, kYoung);
            a.age = DevServer::ageForStage(kStageGrowing, a.total);
            a.hungry = false;
            world.saveAnimal(kPlayerId, a);
            ASSERT_EQ(a.total, World::kGrowSeconds);
            uint32_t looks = 0;
            while (a.stage() < kStageExpecting && looks < 100) {
                const uint32_t before = a.stage();
                world.advance(minute);
                ++looks;
                a = *world.animal(kPlayerId, kYoung);
                ASSERT_LE(a.stage(), before + 1) << "look " << looks;
                if (a.stage() != before) EXPECT_EQ(a.age, DevServer::ageForStage(a.stage(), a.total)) << looks;
            }
            EXPECT_EQ(looks, c.looks);
        });
    }
}

// However the requests fall, the world clock stands at the whole world
// seconds of the real time since it started: the rounding of one catch-up
// never adds up over many, at speeds whose world second is no whole number
// of real milliseconds too.
TEST_F(WorldClock, ManyRequestsKeepTheClockOnTime) {
    const struct {
        int64_t speed, stepMs, requests;
    } cases[] = {{3, 100, 200}, {7, 200, 200}, {7, 143, 300}};
    int64_t startMs = 1800000000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", a request every " << c.stepMs << " ms");
        inTransaction([&] {
            world.setSpeed(static_cast<double>(c.speed));
            // A clock set back starts again from there.
            startMs -= 1000000000;
            world.catchUp(startMs);
            const int64_t first = world.clock();
            for (int64_t i = 1; i <= c.requests; ++i) world.catchUp(startMs + i * c.stepMs);
            EXPECT_EQ(world.clock() - first, c.requests * c.stepMs * c.speed / 1000);
        });
    }
}

// A playing game asks every few minutes at most: the world counts all of
// the time between its requests, at every speed it accepts, meals
// included (the quiet farm's herd eats once a real minute at 1000 world
// seconds a real second). Only a world no one asked for longer than a
// session lives skips what is past the longer of a world day and that
// real time.
TEST_F(WorldClock, TheClockHoldsAtEverySpeed) {
    const struct {
        double speed;
        int64_t stepMs, requests, counted;  // world seconds counted per request
    } cases[] = {
        {1000, 3 * 60 * 1000, 2, 180000},
        {100, 20 * 60 * 1000, 1, 120000},
        {10, 3 * 60 * 60 * 1000, 1, 86400},
        {100, 3 * 60 * 60 * 1000, 1, 180000},
    };
    int64_t startMs = 1700000000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", a request every " << c.stepMs << " ms");
        inTransaction([&] {
            world.setSpeed(c.speed);
            world.savePen(kQuietFarm, DevServer::Pen{100000, 100000, 1});
            startMs -= 1000000000;
            world.catchUp(startMs);
            const int64_t first = world.clock();
            const uint32_t herd = static_cast<uint32_t>(world.animals(kQuietFarm).size());
            for (int64_t i = 1; i <= c.requests; ++i) world.catchUp(startMs + i * c.stepMs);
            EXPECT_EQ(world.clock() - first, c.requests * c.counted);
            const int64_t meals = c.requests * c.counted / DevServer::mealSecondsAt(c.speed);
            EXPECT_NEAR(100000 - static_cast<int64_t>(world.pen(kQuietFarm).grass), meals * herd, herd)
                << "a meal each meal interval";
        });
    }
}

// Past 2^32 world seconds (50 days at 1000 world seconds a real second) the
// farms go on: meals, hunger and growth as before the mark.
TEST_F(WorldClock, FarmsGoOnPastTwoToTheThirtySecond) {
    const uint32_t minute = DevServer::minuteSecondsAt(DevServer::kDefaultSpeed);
    const uint32_t meal = DevServer::mealSecondsAt(DevServer::kDefaultSpeed);
    // At a look, a meal before the mark and one after it.
    const int64_t start = ((int64_t{1} << 32) / meal) * meal - minute;
    inTransaction([&] {
        setMeta("clock", start);
        ASSERT_EQ(world.clock(), start);
        std::vector<Animal> herd = world.animals(kQuietFarm);
        ASSERT_EQ(herd.size(), 3u);
        for (Animal& a : herd) {
            a.age = DevServer::ageForStage(kStageGrowing, a.total);
            a.hungry = false;
            a.lastMeal = static_cast<uint64_t>(start);
            world.saveAnimal(kQuietFarm, a);
        }
        // Two meals for the herd, then the third animal goes hungry.
        world.savePen(kQuietFarm, DevServer::Pen{5, 5, 1});
        world.advance(2 * meal);
        const std::vector<Animal> after = world.animals(kQuietFarm);
        EXPECT_EQ(world.pen(kQuietFarm).grass, 0u);
        EXPECT_FALSE(after[0].hungry);
        EXPECT_FALSE(after[1].hungry);
        EXPECT_TRUE(after[2].hungry);
        EXPECT_EQ(after[0].lastMeal, static_cast<uint64_t>(start) + 2 * meal);
        EXPECT_GT(after[0].age, herd[0].age) << "grew past the mark";
    });
}

// Animals whose meals fall due in the same minute of the game's eat in
// animal order, whichever of them ate a little earlier before: the game
// feeds them in that order at one look.
TEST_F(WorldClock, MealsDueInOneMinuteGoInAnimalOrder) {
    const uint32_t minute = DevServer::minuteSecondsAt(DevServer::kDefaultSpeed);
    const uint32_t meal = DevServer::mealSecondsAt(DevServer::kDefaultSpeed);
    inTransaction([&] {
        const uint64_t now = static_cast<uint64_t>(world.clock());
        ASSERT_EQ(now % minute, 0u);
        std::vector<Animal> herd = world.animals(kQuietFarm);
        ASSERT_EQ(herd.size(), 3u);
        for (std::size_t i = 0; i < herd.size(); ++i) {
            herd[i].hungry = false;
            // The last animal ate at a look, the others half a minute after.
            herd[i].lastMeal = now + (i + 1 < herd.size() ? minute / 2 : 0);
            world.saveAnimal(kQuietFarm, herd[i]);
        }
        world.savePen(kQuietFarm, DevServer::Pen{1, 1, 1});
        world.advance(meal + minute / 2);
        const std::vector<Animal> after = world.animals(kQuietFarm);
        EXPECT_FALSE(after[0].hungry) << "the first in order takes the grass";
        EXPECT_TRUE(after[1].hungry);
        EXPECT_TRUE(after[2].hungry);
        EXPECT_EQ(after[0].lastMeal, now + meal);
    });
}

// Grass a friend of the world's brings feeds the hungry at once, as grass a
// player adds does.
TEST_F(WorldClock, GrassAFriendBringsFeedsTheHungryAtOnce) {
    inTransaction([&] {
        world.savePen(kPlayerId, DevServer::Pen{0, 100, 1});
        world.advance(DevServer::kWorldMealSeconds);
        for (const Animal& a : world.animals(kPlayerId))
            if (a.land == kLandHoldsAnimal && a.stage() < kStageExpecting) ASSERT_TRUE(a.hungry) << a.id;
        // The friends act every kFriendActionSeconds of the clock, and the
        // third to act brings grass (every fifth from the third).
        const int64_t at = 3 * World::kFriendActionSeconds;
        ASSERT_LT(world.clock(), at);
        world.advance(static_cast<uint64_t>(at - world.clock()));
        ASSERT_GT(world.logs(kPlayerId, 1, DevServer::logKindBit(DevServer::LogKind::Feed)).size(), 0u);
        const std::vector<Animal> herd = world.animals(kPlayerId);
        ASSERT_GE(herd.size(), 1u);
        EXPECT_FALSE(herd[0].hungry);
        EXPECT_EQ(herd[0].lastMeal, static_cast<uint64_t>(at));
    });
}

// A farm holds what the world's clock did to it whether it was touched at
// every step or not at all: a farm read after a long absence (eight hours
// at 1 world second a real second, five minutes, three world days and a
// half, at 1000) against the same farm
// in a world that ran it at every request (every five real minutes, as a
// playing game asks at least), friends' acts included.
TEST(FarmCatchUp, AFarmReadAfterAnAbsenceIsTheFarmThatRanAllAlong) {
    const struct {
        double speed;
        int64_t stepMs, steps;
    } cases[] = {{1, 5 * 60 * 1000, 96}, {1000, 10 * 1000, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        TestSupport::TempDir dir;
        World ran, away;
        std::string error;
        ASSERT_TRUE(ran.open(dir.file("ran.sqlite"), false, &error)) << error;
        ASSERT_TRUE(away.open(dir.file("away.sqlite"), false, &error)) << error;
        // Later than the first worlds' own stamps, so that only what the
        // clock did is compared.
        const int64_t startMs = 2000000000000;
        for (World* w : {&ran, &away}) {
            w->setSpeed(c.speed);
            ASSERT_TRUE(w->db().begin());
            w->catchUp(startMs);
            ASSERT_TRUE(w->db().commit());
        }
        for (int64_t i = 1; i <= c.steps; ++i) {
            for (World* w : {&ran, &away}) {
                ASSERT_TRUE(w->db().begin());
                w->catchUp(startMs + i * c.stepMs);
                // Another player plays in both worlds; the farm compared is
                // touched at every step in one of them only.
                w->touch(kSecondPlayerId);
                if (w == &ran) w->touch(kPlayerId);
                ASSERT_TRUE(w->db().commit());
            }
        }
        ASSERT_EQ(ran.clock(), away.clock());
        ASSERT_GE(ran.clock(), 30 * World::kFriendActionSeconds);
        // Read as a request reads it, in one transaction.
        const auto farmOf = [](World& w) {
            EXPECT_TRUE(w.db().begin());
            std::ostringstream out;
            for (const Animal& a : w.animals(kPlayerId))
                out << "animal " << a.id << " land " << a.land << " age " << a.age << " ill " << a.ill << " hungry "
                    << a.hungry << " meal " << a.lastMeal << "\n";
            const DevServer::Pen pen = w.pen(kPlayerId);
            out << "pen " << pen.grass << "/" << pen.capacity << "\n";
            for (const DevServer::Held& h : w.products(kPlayerId)) out << "trough " << h.goods << " " << h.count << "\n";
            for (const DevServer::LogEntry& e : w.logs(kPlayerId, 100000))
                if (e.time >= startMs)
                    out << "log " << e.time << " " << e.actor << " " << e.kind << " " << e.goods << " " << e.count << " "
                        << e.text << "\n";
            for (const DevServer::Message& m : w.messages(kPlayerId, 100000))
                if (m.time >= startMs) out << "message " << m.time << " " << m.sender << " " << m.text << "\n";
            for (const DevServer::Present& p : w.presents(kPlayerId))
                out << "present " << p.sender << " " << p.goods << " " << p.count << "\n";
            for (const auto& h : w.harvests(kPlayerId))
                out << "harvest " << h.first << " " << h.second.first << " " << h.second.second << "\n";
            // What the friends took away went to their own storehouses and
            // harvests; the two worlds may have written those rows in
            // another order.
            std::vector<uint64_t> friends = w.friendsOf(kPlayerId);
            std::sort(friends.begin(), friends.end());
            for (uint64_t id : friends) {
                std::vector<std::string> rows;
                for (const DevServer::Held& h : w.held(id, DevServer::Place::Storehouse))
                    rows.push_back("storehouse " + std::to_string(h.goods) + " " + std::to_string(h.count));
                for (const auto& h : w.harvests(id))
                    rows.push_back("harvest " + std::to_string(h.first) + " " + std::to_string(h.second.first) + " " +
                                   std::to_string(h.second.second));
                std::sort(rows.begin(), rows.end());
                for (const std::string& row : rows) out << "friend " << id << " " << row << "\n";
            }
            EXPECT_TRUE(w.db().commit());
            return out.str();
        };
        const std::string expected = farmOf(ran);
        EXPECT_NE(expected.find("帮忙添了牧草"), std::string::npos) << "friends acted";
        EXPECT_NE(expected.find("偷走了产品"), std::string::npos) << "friends took products";
        std::istringstream lines(expected);
        bool friendHarvested = false;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("friend ", 0) == 0 && line.find(" harvest ") != std::string::npos) friendHarvested = true;
        EXPECT_TRUE(friendHarvested) << expected;
        EXPECT_EQ(farmOf(away), expected);
    }
}

// A request pays for the farms it touches: a long catch-up for one player
// leaves another played farm as it was in the world file until it is read.
TEST_F(WorldClock, ARequestLeavesTheFarmsItDoesNotTouch) {
    const auto stored = [this](uint64_t owner) {
        DevServer::Statement& s = world.db().prepare(
            "SELECT (SELECT COUNT(*) FROM farm_log WHERE owner = ?1), (SELECT SUM(age) FROM animals WHERE owner = ?1)");
        s.bind(1, static_cast<int64_t>(owner));
        std::pair<int64_t, int64_t> found;
        if (s.step()) found = {s.integer(0), s.integer(1)};
        s.reset();
        return found;
    };
    const int64_t startMs = 1900000000000;
    inTransaction([&] {
        world.catchUp(startMs);
        world.animals(kPlayerId);
    });
    const auto before = stored(kSecondPlayerId);
    const auto mine = stored(kPlayerId);
    inTransaction([&] {
        world.catchUp(startMs + 20 * 60 * 1000);
        world.animals(kPlayerId);
    });
    EXPECT_GT(stored(kPlayerId).first, mine.first) << "the friends acted on the farm read";
    EXPECT_EQ(stored(kSecondPlayerId), before) << "the farm not read";
    inTransaction([&] { world.animals(kSecondPlayerId); });
    EXPECT_GT(stored(kSecondPlayerId).first, before.first) << "caught up once read";
    EXPECT_GT(stored(kSecondPlayerId).second, before.second);
}

// The service with a real time of the test's: the times it sends are read
// with the game's own reply classes.
class ClockService : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        if (HasFatalFailure()) return;
        me = std::make_unique<RawClient>(as(kPlayerId));
    }
    void setSpeed(double speed) {
        service.withWorld([speed](World& world) {
            world.setSpeed(speed);
            return 0;
        });
    }
    // Animal `id` of `owner`'s farm as the game is sent it at the real time `ms`.
    Korrin::tag_PET_INFO petAt(int64_t ms, uint32_t id, uint64_t owner = kPlayerId) {
        realTime = ms;
        Korrin::GPetsInfoParam pets;
        pets.id = owner;
        const RawReply reply = answer(*me, pets);
        Korrin::IFarmResult* decoded = nullptr;
        const bool ok = RawClient::decodes(kCmdPetsInfo, reply, &decoded);
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        EXPECT_TRUE(ok) << lines.back();
        if (ok)
            for (const auto& group : dynamic_cast<Korrin::GFarmPetsInfoResult&>(*kept).groups)
                if (group->pet->animalID == id) return *group->pet;
        ADD_FAILURE() << "no animal " << id << " sent";
        return Korrin::tag_PET_INFO();
    }
    // What the game counts down: the stage's time left.
    static int64_t left(const Korrin::tag_PET_INFO& pet) {
        return static_cast<int64_t>(pet.totalGrowTime) - static_cast<int64_t>(pet.timeUsed);
    }

    std::unique_ptr<RawClient> me;
    const int64_t start = DevServer::realMs();
};

// Some real time later the count-down of giving birth has lost just that
// time, at any speed, hungry or not; the time since the last meal has gained
// it, within the meal interval, or for a hungry animal stays the whole
// interval, as the game sets it when a meal finds too little grass.
TEST_F(ClockService, TheCountDownLosesTheRealTimePassed) {
    constexpr int64_t kLater = 7;  // real seconds
    const struct {
        double speed;
        bool hungry;
    } cases[] = {{10, false}, {10, true}, {4, true}, {60, false}, {3, false}, {3, true}, {7, false}, {7, true}};
    int64_t ms = start;
    petAt(ms, kGivingBirth);  // the clock starts
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.hungry ? ", hungry" : ""));
        setSpeed(c.speed);
        change([&](World& world) {
            world.savePen(kPlayerId, DevServer::Pen{c.hungry ? 0u : 80u, 100, 1});
            Animal a = *world.animal(kPlayerId, kGivingBirth);
            a.age = DevServer::ageForStage(kStageBirth, a.total);
            a.hungry = c.hungry;
            world.saveAnimal(kPlayerId, a);
        });
        ms += 1234;
        const Korrin::tag_PET_INFO first = petAt(ms, kGivingBirth);
        const int64_t stageSeconds = static_cast<int64_t>(std::ceil(
            (World::kGrowSeconds - DevServer::ageForStage(kStageBirth, World::kGrowSeconds)) / c.speed));
        EXPECT_EQ(first.nGrowType, kStageBirth);
        EXPECT_EQ(first.totalGrowTime, stageSeconds) << "the stage's length in real seconds";
        EXPECT_LE(left(first), stageSeconds);
        EXPECT_GT(left(first), kLater);
        ms += kLater * 1000;
        const Korrin::tag_PET_INFO later = petAt(ms, kGivingBirth);
        EXPECT_EQ(later.nGrowType, kStageBirth);
        EXPECT_EQ(later.secondFlag, c.hungry);
        EXPECT_EQ(left(later), left(first) - kLater) << first.timeUsed << " then " << later.timeUsed;
        const uint32_t mealSeconds = static_cast<uint32_t>(DevServer::mealMinutesAt(c.speed)) * 60;
        if (c.hungry) {
            EXPECT_EQ(first.lastFeedTime, mealSeconds);
            EXPECT_EQ(later.lastFeedTime, mealSeconds);
        } else {
            EXPECT_LT(first.lastFeedTime, mealSeconds);
            EXPECT_EQ(later.lastFeedTime, (first.lastFeedTime + kLater) % mealSeconds);
        }
        ms += 1000;
    }
}

// The time left that the game is sent (the look panel's next growth, the
// count-down after a hurry) is the real time after which the world moves
// the animal on: a second earlier it is still where it was.
TEST_F(ClockService, WhatTheTimesSayHappens) {
    setSpeed(10);
    int64_t ms = start;
    const Korrin::tag_PET_INFO young = petAt(ms + 321, kYoung);
    ASSERT_EQ(young.nGrowType, 1u);
    ASSERT_GT(left(young), 1);
    EXPECT_LE(left(young), static_cast<int64_t>(young.totalGrowTime));
    EXPECT_EQ(petAt(ms + 321 + (left(young) - 1) * 1000, kYoung).nGrowType, 1u);
    EXPECT_EQ(petAt(ms + 321 + left(young) * 1000, kYoung).nGrowType, 2u);
    ms += 321 + left(young) * 1000;

    EXPECT_EQ(petAt(ms += 60000, kExpecting).nGrowType, kStageExpecting) << "a minute later";
    realTime = ms += 456;
    Korrin::GAccoucheParam hurry;
    hurry.ownerId = kPlayerId;
    hurry.animalId = kExpecting;
    const RawReply reply = answer(*me, hurry);
    ASSERT_EQ(reply.errorCode, Korrin::kReplySuccess) << lines.back();
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(RawClient::decodes(kCmdAccouche, reply, &decoded));
    std::unique_ptr<Korrin::IFarmResult> kept(decoded);
    const Korrin::tag_PET_INFO hurried = dynamic_cast<Korrin::GAccoucheResult&>(*kept).pet;
    ASSERT_EQ(hurried.nGrowType, kStageBirth);
    ASSERT_GT(left(hurried), 1);
    EXPECT_EQ(petAt(ms + (left(hurried) - 1) * 1000, kExpecting).nGrowType, kStageBirth);
    EXPECT_EQ(petAt(ms + left(hurried) * 1000, kExpecting).nGrowType, kStageMature);
}

// The game tells the next meal as its meal interval (the demo
// configuration's for the server's speed) less the time since the last
// meal: then the world's next meal comes. An animal of an empty pen is not
// hungry a second before it, and hungry at it. At 7 world seconds a real
// second the world's half hour is no whole number of real minutes: the
// world's meals follow the configuration's 4 minutes.
TEST_F(ClockService, TheNextMealTheGameTellsIsTheWorlds) {
    const struct {
        double speed;
        int32_t minutes;
    } cases[] = {{1, 30}, {3, 10}, {7, 4}, {10, 3}, {60, 1}};
    int64_t ms = start;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        const int32_t minutes = DemoWorld::config("127.0.0.1", 80, c.speed).gameRule.at(0).mealMinutes;
        EXPECT_EQ(minutes, c.minutes);
        setSpeed(c.speed);
        ms += 45678;
        petAt(ms, kYoung);
        change([](World& world) {
            // No room for the grass a friend may bring.
            world.savePen(kPlayerId, DevServer::Pen{0, 0, 1});
            Animal a = *world.animal(kPlayerId, kYoung);
            a.hungry = false;
            world.saveAnimal(kPlayerId, a);
        });
        const Korrin::tag_PET_INFO young = petAt(ms, kYoung);
        const int64_t next = minutes * 60 - static_cast<int64_t>(young.lastFeedTime);
        ASSERT_GT(next, 1);
        EXPECT_FALSE(petAt(ms + (next - 1) * 1000, kYoung).secondFlag);
        EXPECT_TRUE(petAt(ms + next * 1000, kYoung).secondFlag);
        ms += next * 1000 + 1000;
    }
}

// An animal put on a land from the bag eats the ration a seeded one eats.
TEST_F(ClockService, ABoughtAnimalEatsTheSeededRation) {
    constexpr uint32_t kEmptyLand = 7;
    realTime = start;
    Korrin::GAddPetParam add;
    add.first = kAnimalGoods;
    add.second = kEmptyLand;
    ASSERT_EQ(answer(*me, add).errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_EQ(petAt(start, kEmptyLand).foodAmount, DevServer::kFoodRation);
    EXPECT_EQ(petAt(start, kYoung).foodAmount, DevServer::kFoodRation);
}

// A friend of the demo player someone plays in a second program: its session
// was last used a few milliseconds past the world second the next request
// reaches. The upkeep of the friends' farms that this request runs leaves
// that farm alone.
TEST_F(ClockService, AFriendPlayedInASecondProgramKeepsItsFarm) {
    setSpeed(10);
    as(kSecondPlayerId);
    petAt(start, kYoung);        // the clock starts
    petAt(start + 150, kYoung);  // one world second: the clock stands at start + 100
    change([&](World& world) {
        for (Animal a : world.animals(kSecondPlayerId)) {
            a.ill = false;
            world.saveAnimal(kSecondPlayerId, a);
        }
        // The friend's own request ended 3 ms past the clock's next second.
        world.noteSessionUse(kSecondPlayerId, start + 203);
    });
    const std::vector<Animal> before =
        service.withWorld([](World& world) { return world.animals(kSecondPlayerId); });
    petAt(start + 250, kYoung);
    const std::vector<Animal> after = service.withWorld([](World& world) { return world.animals(kSecondPlayerId); });
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(after[i].ill) << after[i].id;
        EXPECT_GE(after[i].age, before[i].age) << after[i].id;
    }
    EXPECT_EQ(service.withWorld([](World& world) { return world.clock(); }), 2) << "the clock moved on";
}

}  // namespace
