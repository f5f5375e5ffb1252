// The world clock: an expecting animal waits for a hurry; and a demo friend
// someone plays in a second program keeps its farm while the clock's upkeep
// runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/net/farm_scene_replies.h"
#include "client/net/request_params.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::Animal;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;

// The demo farm's animals by growth stage, as the first world holds them.
constexpr uint32_t kBoxed = 1, kYoung = 2, kBreeding = 3, kExpecting = 4;

class WorldClock : public ServerTest::WorldTest {};

// However long the world runs, an expecting animal keeps its age; growing
// animals stop at the start of that stage.
TEST_F(WorldClock, AnExpectingAnimalWaitsForTheHurry) {
    inTransaction([&] {
        const Animal expecting = *world.animal(kPlayerId, kExpecting);
        ASSERT_EQ(expecting.stage(), DevServer::kExpectingStage);
        world.advance(86400);
        EXPECT_EQ(world.animal(kPlayerId, kExpecting)->age, expecting.age) << "a day of world time";
        for (uint32_t id : {kBoxed, kYoung, kBreeding}) {
            const Animal a = *world.animal(kPlayerId, id);
            EXPECT_EQ(a.stage(), DevServer::kExpectingStage) << id;
            EXPECT_EQ(a.age, DevServer::ageForStage(DevServer::kExpectingStage, a.total)) << id;
        }
    });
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
