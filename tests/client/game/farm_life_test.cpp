// The farm behaviour step on a clock of the test's own, over a farm loaded
// from the loopback game server: tick timers and the requests each tick
// sends once, the 19-minute session refresh, pen models by grass amount,
// animal actions (idle, walking, touched, going home, couched), the couching
// count that draws one couched animal per type, head billboards, the
// floating log line with notice titles, and the count-down.
#include "client/game/farm_life.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/log_notice.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/contacts/addr_book_entry.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "protocol/growth_stages.h"
#include "protocol/password_cipher.h"
#include "protocol/request_packet.h"
#include "protocol/statuses.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
using namespace FileWriters;

namespace {

constexpr uint64_t kMe = 4242;

IniModel copyOf(const IniModel& from, int id, int cribKey) {
    IniModel m = from;
    m.id = id;
    m.cribKey = cribKey;
    return m;
}

// The keyed farm plus the three pen models and the four head billboards.
IniConfig lifeConfig() {
    IniConfig config = farmConfigWithKeys();
    IniModel pen, props;
    for (const IniModel& m : config.models) {
        if (m.id == FarmModel::kPen) pen = m;
        if (m.id == FarmModel::kProps) props = m;
    }
    for (int id : {FarmLife::kPenModelLow, FarmLife::kPenModelMiddle, FarmLife::kPenModelHigh})
        config.models.push_back(copyOf(pen, id, 0));
    for (int type = 0; type < 4; ++type) config.models.push_back(copyOf(props, 1000 + type, 0));
    IniFrames frames;
    frames.modelId = FarmModel::kCow;
    for (int a = 0; a < 4; ++a) frames.actions[a] = {1, a * 2, a * 2 + 1};
    config.frames.push_back(frames);
    return config;
}

class Life : public ::testing::Test {
protected:
    Life()
        : world(lifeConfig()),
          farmReplies(farmResponder(kMe, standardFarm(), standardPets(6))),
          server([this](const GameRequest& r) {
              if (r.command != kCmdRegisterInfoSearch) return farmReplies(r);
              // The register search's answer: its kind and a 20-byte text.
              const uint32_t kind = static_cast<uint32_t>(registerKind.load());
              std::string payload = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)};
              payload.resize(24, '\0');
              return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))},
                                 0, false, 0};
          }) {}

    void SetUp() override {
        ASSERT_TRUE(world.ok());
        Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
        // The request throttle runs on the test's clock too.
        protocol->setTickSource([this] { return now.load(); });
        input = G_WinUserInput::getInstance();
        // The input is the process's own: an earlier test's idle time must not
        // bring the session refresh (which reloads the farm) into this one.
        input->mIdleTime = 0.0;
        CaptureStdout quiet;
        // As the login panel does: the session refresh goes only to the
        // world whose id the login learnt.
        ASSERT_EQ(protocol->askLoginWorld(TestSupport::kReplyWaitMs), GameTestServer::kWorldId);
        char password[] = "secret";
        ASSERT_TRUE(protocol->PcUserLogin(password, "acc", "ch", true));
        input->mFarmerID = kMe;
        ASSERT_TRUE(protocol->getMeadowConfig(kMe, true));
        ASSERT_TRUE(protocol->getPetsInfo(kMe, true));
        input->mNetRetInfos.clear();
        baseline = server.received().size();
        life.mRandom = [this] { return randomValue; };
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        Korrin::setNetTimeouts(30000, 30000);
    }

    // One behaviour step under the engine lock, as the frame runs it: the
    // worker applies replies to the same state meanwhile.
    void frame(double ms) {
        now += static_cast<uint64_t>(ms);
        Korrin::EngineLockGuard lock;
        farm.setTimeElapsed(ms);
        CaptureStdout quiet;
        life.scriptRun(0, &farm);
    }
    // Commands the server received since the farm was loaded, once at
    // least `waitFor` of them have arrived.
    int sent(uint32_t command, int waitFor = 0) {
        auto count = [&](const std::vector<GameRequest>& all) {
            int n = 0;
            for (std::size_t i = baseline; i < all.size(); ++i) n += all[i].command == command;
            return n;
        };
        if (waitFor > 0)
            server.waitForReceived([&](const std::vector<GameRequest>& all) { return count(all) >= waitFor; });
        return count(server.received());
    }
    CBaseAnimal* animal(int id) { return CGameDataOcean::getInstance()->getAnimalPool()->getBaseAnimal(id); }
    Korrin::G_ABaseEntity* entityOf(const CBaseAnimal* a) { return world.ocean->getEntityPool()->get(a->mEntityID); }
    int renderFlagsOf(const CBaseAnimal* a) { return Korrin::castToRenderEntity(entityOf(a))->mRenderFlag; }

    std::atomic<int> registerKind{4};
    FarmWorld world;
    GameTestServer::Responder farmReplies;
    GameTestServer server;
    G_WinUserInput* input = nullptr;
    CFarmScriptInterface farm{nullptr, nullptr};
    FarmLife life;
    int randomValue = 99;
    std::size_t baseline = 0;
    std::atomic<uint64_t> now{1000000};
};

}  // namespace

TEST_F(Life, TickTimersKeepOrDropTheirExcess) {
    struct Case {
        std::vector<double> frames;
        double minute, tenSeconds, threeMinutes;
    };
    const Case cases[] = {
        {{25000.0}, 25000.0, 0.0, 25000.0},            // 15000 left above 10000: dropped
        {{15000.0}, 15000.0, 5000.0, 15000.0},         // below: kept
        {{130000.0}, 70000.0, 0.0, 130000.0},          // the minute keeps its excess ...
        {{130000.0, 0.0}, 10000.0, 0.0, 130000.0},     // ... and fires again next frame
        {{190000.0}, 130000.0, 0.0, 10000.0},
    };
    for (const Case& c : cases) {
        FarmLife fresh;
        fresh.mRandom = [] { return 99; };
        Korrin::EngineLockGuard lock;
        for (double ms : c.frames) {
            farm.setTimeElapsed(ms);
            CaptureStdout quiet;
            fresh.scriptRun(0, &farm);
        }
        EXPECT_DOUBLE_EQ(fresh.mTickTimers[FarmLife::kMinute], c.minute) << c.frames[0];
        EXPECT_DOUBLE_EQ(fresh.mTickTimers[FarmLife::kTenSeconds], c.tenSeconds) << c.frames[0];
        EXPECT_DOUBLE_EQ(fresh.mTickTimers[FarmLife::kThreeMinutes], c.threeMinutes) << c.frames[0];
        input->mIdleTime = 0.0;
    }
}

TEST_F(Life, PeriodicRequestsGoOncePerTick) {
    for (int second = 0; second < 301; ++second) frame(1000.0);
    EXPECT_EQ(sent(1009, 1), 1);  // the five-minute animal refresh
    EXPECT_EQ(sent(5016, 1), 1);     // the three-minute farm state
    EXPECT_EQ(sent(1008), 0);     // no session refresh: idle below 19 minutes
    EXPECT_EQ(life.mSessionRefreshes, 0);
}

TEST_F(Life, AsksToThePlayerAreCountedWithinHalfAMinuteAndLightly) {
    // The count of who asked goes at each ten-second tick, asking for one
    // record, and only then.
    for (int second = 0; second < 29; ++second) frame(1000.0);
    const int early = sent(kCmdGetSomeOneKnowMe, 2);
    EXPECT_GE(early, 2) << "an ask must reach the player within half a minute";
    for (int second = 29; second < 301; ++second) frame(1000.0);
    const int all = sent(kCmdGetSomeOneKnowMe, 30);
    EXPECT_LE(all, 30) << "no more than one a ten-second tick";
    for (const GameRequest& r : server.received())
        if (r.command == kCmdGetSomeOneKnowMe) {
            const std::string body = r.packet.substr(Korrin::kRequestHeaderSize + 32);
            ASSERT_GE(body.size(), 8u);
            EXPECT_EQ(body.substr(4, 4), std::string("\0\0\0\1", 4)) << "a page of one";
        }
}

TEST_F(Life, RegisterSearchAnsweredThenTheAddressBookGoesUpOnce) {
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    pool->putAddressBook("13812345678", "Li", 1);
    ADDR_BOOK_ENTRY* entry = new ADDR_BOOK_ENTRY();
    entry->phone = "+86 138 1234 5678";
    pool->setAddrBookEntries({entry});
    NetToGameInterface* applier = NetToGameInterface::getInstance();
    ASSERT_TRUE(applier->mRegisterSearch.load());  // from the login reply
    auto uploadRequested = [this] {
        Korrin::EngineLockGuard lock;
        return input->mAddressBookUploadRequested;
    };

    frame(9999.0);
    EXPECT_EQ(sent(7018), 0);
    frame(1.0);
    EXPECT_EQ(sent(7018, 1), 1);
    ASSERT_TRUE(waitUntil(uploadRequested));
    EXPECT_FALSE(applier->mRegisterSearch.load());
    EXPECT_EQ(sent(5004), 0);
    frame(10000.0);
    EXPECT_FALSE(input->mAddressBookUploadRequested);
    ASSERT_EQ(sent(5004, 1), 1);
    std::string packet;
    for (const GameRequest& r : server.received())
        if (r.command == kCmdUpLoad) packet = r.packet;
    EXPECT_NE(packet.find("g,1=13812345678"), std::string::npos);
    // Answered: no search at the minute, no second upload.
    for (int tick = 0; tick < 6; ++tick) frame(10000.0);
    EXPECT_EQ(sent(7018), 1);
    EXPECT_EQ(sent(5004), 1);
    pool->releaseAddrBookEntries();
}

TEST_F(Life, UnansweredRegisterSearchRepeatsEveryMinute) {
    registerKind = 2;
    frame(10000.0);
    EXPECT_EQ(sent(7018, 1), 1);
    frame(10000.0);  // a 10 s tick: searched already
    EXPECT_EQ(sent(7018), 1);
    frame(40000.0);  // the first minute
    EXPECT_EQ(sent(7018, 2), 2);
    frame(60000.0);
    EXPECT_EQ(sent(7018, 3), 3);
}

TEST_F(Life, GrownAnimalIsReportedAtTheMinute) {
    CBaseAnimal* grown = animal(1);
    CBaseAnimal* hungry = animal(2);
    ASSERT_LT(grown->nGrowType, 3);
    grown->mTimeUsed = grown->mTotalTime - 1;
    hungry->mTimeUsed = hungry->mTotalTime - 1;
    hungry->mFoodNum = 1000;  // more than the pen holds: no growth while hungry
    frame(59999.0);
    EXPECT_EQ(sent(2023), 0);
    frame(1.0);
    EXPECT_EQ(grown->mTimeUsed, grown->mTotalTime);
    EXPECT_TRUE(hungry->mHungry);
    EXPECT_EQ(hungry->mTimeUsed, hungry->mTotalTime - 1);
    ASSERT_EQ(sent(2023, 1), 1);
    frame(1000.0);
    EXPECT_EQ(sent(2023), 1);
    EXPECT_FALSE(input->mBucketPending);  // no couching ended
}

// Time used and total time are seconds: a minute of growth adds 60, and the
// minute that reaches the total (a whole number of minutes or not) sends
// one growth report, never a second one for the same stage.
TEST_F(Life, StageSecondsRunOutAtTheirMinuteAndAreReportedOnce) {
    struct Case {
        int total, used;
        int reportedAtMinute;
    };
    const Case cases[] = {
        {162, 0, 3},   // 2 min 42 s: passes its total at the third minute
        {180, 0, 3},   // exactly three minutes
        {60, 0, 1},
        {61, 0, 2},
        {200, 150, 1},  // less than a minute left
    };
    for (auto& entry : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap()) {
        entry.second->mFoodNum = 0;  // never hungry, so growth never stops
        entry.second->mTimeUsed = 0;
        entry.second->mTotalTime = 1 << 30;
    }
    CBaseAnimal* a = animal(1);
    ASSERT_LT(a->nGrowType, kStageExpecting);
    int reports = sent(2023);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        a->mTotalTime = c.total;
        a->mTimeUsed = c.used;
        // The five-minute animal refresh would overwrite the record.
        for (double& timer : life.mTickTimers) timer = 0.0;
        for (int minute = 1; minute <= c.reportedAtMinute + 1; ++minute) {
            frame(60000.0);
            const bool due = minute >= c.reportedAtMinute;
            EXPECT_EQ(sent(2023, due ? reports + 1 : 0), reports + (due ? 1 : 0)) << minute;
            EXPECT_EQ(a->mTimeUsed, due ? c.total : c.used + 60 * minute) << minute;
        }
        reports = sent(2023);
    }
}

// A fed animal eats when its time since the last meal (as a reply set it)
// reaches the meal interval, to the second, whatever the phase of the
// minute tick: the world feeds it then, and a reply sent just after the
// game's minute must not find the game a meal ahead. The meal after it
// comes one whole interval later.
TEST_F(Life, MealFallsWhenItsIntervalIsUpNotAtTheMinute) {
    constexpr int kIntervalMinutes = 3;
    constexpr int kInterval = kIntervalMinutes * 60;
    CGameDataOcean::getInstance()->getSceneConfigPool()->getGameRuleInfor()->mealIntervalMinutes = kIntervalMinutes;
    struct Case {
        int dueInSeconds;     // the interval less the time since the last meal
        double minuteTimerMs;  // how far the minute tick is on
    };
    const Case cases[] = {{10, 0.0}, {70, 0.0}, {1, 59000.0}, {45, 30000.0}, {kInterval, 15000.0}};
    CBaseAnimal* a = animal(1);
    CBaseCrib* pen = CGameDataOcean::getInstance()->getSceneStatusPool()->getCrib(a->mCribKey);
    ASSERT_NE(pen, nullptr);
    for (auto& entry : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap()) {
        entry.second->mFoodNum = 0;  // only one animal's meals take grass
        entry.second->mHungry = false;
        entry.second->LastEatFood = 0.0f;
    }
    a->mFoodNum = 1;
    pen->mGrassNum = 100;
    // The request worker applies the replies of earlier cases' requests to
    // the same state meanwhile: the test reads and sets it under the engine
    // lock, as the frame does.
    const auto grassNow = [&] {
        Korrin::EngineLockGuard lock;
        return pen->mGrassNum;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dueInSeconds);
        int grass = 0;
        {
            Korrin::EngineLockGuard lock;
            for (double& timer : life.mTickTimers) timer = 0.0;
            // The cases together run past the session's idle limit, and whether
            // a reply resets the idle time in between depends on how fast the
            // world answers: each case starts fresh, so no session refresh
            // reloads the farm under the pen held here.
            input->mIdleTime = 0.0;
            life.mTickTimers[FarmLife::kMinute] = c.minuteTimerMs;
            // The five-minute animal list, which would overwrite the meals, stays away.
            life.mTickTimers[FarmLife::kFiveMinutes] = -3600000.0;
            a->LastEatFood = static_cast<float>(kInterval - c.dueInSeconds);
            grass = pen->mGrassNum;
        }
        for (int meal = 1; meal <= 2; ++meal) {
            const int seconds = meal == 1 ? c.dueInSeconds : kInterval;
            for (int s = 1; s < seconds; ++s) frame(1000.0);
            EXPECT_EQ(grassNow(), grass - (meal - 1)) << "meal " << meal << " a second early";
            frame(1000.0);
            Korrin::EngineLockGuard lock;
            EXPECT_EQ(pen->mGrassNum, grass - meal) << "meal " << meal << " on time";
            EXPECT_FLOAT_EQ(a->LastEatFood, 0.0f);
        }
    }
}

// Without a meal interval every pass feeds, and the pass runs at the
// minute: never a meal a frame.
TEST_F(Life, WithoutAnIntervalMealsComeAtTheMinute) {
    CGameDataOcean::getInstance()->getSceneConfigPool()->getGameRuleInfor()->mealIntervalMinutes = 0;
    CBaseAnimal* a = animal(1);
    CBaseCrib* pen = CGameDataOcean::getInstance()->getSceneStatusPool()->getCrib(a->mCribKey);
    ASSERT_NE(pen, nullptr);
    for (auto& entry : CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap()) {
        entry.second->mFoodNum = 0;
        entry.second->mHungry = false;
    }
    a->mFoodNum = 1;
    pen->mGrassNum = 100;
    for (double& timer : life.mTickTimers) timer = 0.0;
    G_DataOceanManager::getInstance()->mRefreshWord = 0;
    for (int s = 1; s < 60; ++s) frame(1000.0);
    EXPECT_EQ(pen->mGrassNum, 100);
    frame(1000.0);
    EXPECT_EQ(pen->mGrassNum, 99);
}

TEST_F(Life, BucketRetryStopsWhenProductsArrive) {
    auto pending = [this] {
        Korrin::EngineLockGuard lock;
        return input->mBucketPending;
    };
    input->mBucketPending = true;
    input->mBucketRetry = true;
    frame(10000.0);
    EXPECT_EQ(sent(1013, 1), 1);
    EXPECT_TRUE(waitUntil([&] { return !pending(); }));
    for (int tick = 0; tick < 3; ++tick) frame(10000.0);
    EXPECT_EQ(sent(1013), 1);
}

TEST_F(Life, NoBucketRetryAfterTwoRequests) {
    input->mBucketPending = true;
    input->mBucketRetry = true;
    input->mBucketRequests = 2;
    frame(10000.0);
    EXPECT_EQ(sent(1013), 0);
}

TEST_F(Life, SessionRefreshAtNineteenIdleMinutesReloadsTheFarm) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    input->mIdleTime = FarmLife::kSessionRefreshMs - 1.0;
    frame(0.0);
    EXPECT_EQ(life.mSessionRefreshes, 0);
    frame(1.0);
    EXPECT_EQ(life.mSessionRefreshes, 1);
    EXPECT_EQ(sent(1008, 1), 1);
    // A login as any other: with the password the player logged in with.
    char* cipher = Korrin::EncryptPwd("secret", Korrin::kLoginKeyText);
    const std::string proof = cipher;
    std::free(cipher);
    const std::vector<GameRequest> all = server.received();
    for (std::size_t i = baseline; i < all.size(); ++i)
        if (all[i].command == 1008) EXPECT_NE(all[i].packet.find(proof), std::string::npos) << "the password's cipher";
    EXPECT_EQ(sent(1011), 1);
    EXPECT_EQ(sent(1009), 1);
    EXPECT_EQ(sent(5016, 1), 1);
    // The farm was emptied and loaded again.
    EXPECT_EQ(CGameDataOcean::getInstance()->getAnimalPool()->getAnimalMap().size(), 6u);
    EXPECT_NE(CGameDataOcean::getInstance()->getSceneStatusPool()->getCrib(kFarmPenKey), nullptr);
    for (double t : life.mTickTimers) EXPECT_EQ(t, 0.0);
}

// A login whose ask for the world's id got no answer in time knows no world:
// at nineteen idle minutes nothing goes to the address, not even to a world
// answering there with the id now, and the player is asked to log in again,
// once.
TEST_F(Life, NoSessionRefreshAfterALoginThatLearntNoWorld) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    server.answerWorldId(GameTestServer::kWorldId, true);
    {
        CaptureStdout quiet;
        // A short wait stands for the login panel's 5 s: the server never answers.
        ASSERT_EQ(protocol->askLoginWorld(200), "");
        char password[] = "secret";
        ASSERT_TRUE(protocol->PcUserLogin(password, "acc", "ch", true));
    }
    server.answerWorldId(GameTestServer::kWorldId);
    baseline = server.received().size();
    {
        Korrin::EngineLockGuard lock;
        input->mNetRetInfos.clear();
    }
    input->mIdleTime = FarmLife::kSessionRefreshMs;
    frame(0.0);
    frame(0.0);
    EXPECT_EQ(life.mSessionRefreshes, 1) << "once, not at every frame";
    EXPECT_EQ(sent(1008), 0);
    char* cipher = Korrin::EncryptPwd("secret", Korrin::kLoginKeyText);
    const std::string proof = cipher;
    std::free(cipher);
    const std::vector<GameRequest> all = server.received();
    for (std::size_t i = baseline; i < all.size(); ++i)
        EXPECT_EQ(all[i].packet.find(proof), std::string::npos) << "the password went out with " << all[i].command;
    int told = 0;
    {
        Korrin::EngineLockGuard lock;
        for (const NET_RET_INFO& r : input->mNetRetInfos)
            told += r.act == kCmdUserLogin && r.status == kStatusSessionExpired;
    }
    EXPECT_EQ(told, 1) << "the player is asked to log in again";
}

TEST_F(Life, PenModelFollowsItsGrass) {
    G_DataOceanManager* manager = world.manager;
    manager->addCrib(new CBaseCrib(FarmLife::kPenModelHigh, 0, -1, 500, 0, -1, Korrin::Vector3f(),
                                   Korrin::Quaternion()));
    CSceneStatusPool* status = CGameDataOcean::getInstance()->getSceneStatusPool();
    // The animals eat from pen 1, not from pen 0.
    const struct { int grass, model; } cases[] = {
        {20, FarmLife::kPenModelLow}, {21, FarmLife::kPenModelMiddle}, {200, FarmLife::kPenModelMiddle},
        {201, FarmLife::kPenModelHigh}, {0, FarmLife::kPenModelLow}};
    for (const auto& c : cases) {
        status->getCrib(0)->mGrassNum = c.grass;
        manager->mRefreshWord = 1;
        frame(0.0);
        ASSERT_NE(status->getCrib(0), nullptr);
        EXPECT_EQ(status->getCrib(0)->mModelID, c.model) << c.grass;
        EXPECT_EQ(status->getCrib(0)->mGrassNum, c.grass);
        EXPECT_EQ(manager->mRefreshWord, 0);
    }
}

TEST_F(Life, IdleAnimalWalksToARandomSpotAndStopsThere) {
    CBaseAnimal* a = animal(1);
    ASSERT_NE(a, nullptr);
    randomValue = 0;  // any idle time beats a draw of 0
    frame(16.0);
    EXPECT_EQ(a->mAction, FarmLife::kActionWalking);
    const Korrin::Vector3f target = a->mTarget;
    randomValue = 99;
    int frames = 0;
    while (a->mAction == FarmLife::kActionWalking && frames < 5000) {
        frame(100.0);
        ++frames;
    }
    EXPECT_EQ(a->mAction, FarmLife::kActionIdle);
    const Korrin::Vector3f at = entityOf(a)->mPosition;
    EXPECT_LT(std::hypot(at.x - target.x, at.z - target.z), 5.0f);
}

TEST_F(Life, TouchedAnimalIdlesAgainAfterTwoSeconds) {
    for (int ms : {2000, 2001}) {
        CBaseAnimal* a = animal(2);
        world.manager->addTalkBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(), a, 0);
        ASSERT_EQ(a->mAction, FarmLife::kActionTouched);
        frame(ms);
        EXPECT_EQ(a->mAction, ms > 2000 ? FarmLife::kActionIdle : FarmLife::kActionTouched) << ms;
        world.manager->deleteTalkBillBoardEntity(a);
        a->mAction = FarmLife::kActionIdle;
    }
}

TEST_F(Life, CouchingAnimalGoesHomeCountsDownAndGetsUp) {
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    std::unique_ptr<Korrin::G_View> panel(new Korrin::G_View());
    std::unique_ptr<Korrin::G_TextView> text(new Korrin::G_TextView());
    gui->registerView(FarmLife::kCountDownPanel, panel.get());
    gui->registerView(FarmLife::kCountDownText, text.get());

    CBaseAnimal* a = animal(5);
    ASSERT_EQ(a->nGrowType, 4);
    a->mTotalTime = 3;
    frame(500.0);  // on its nest already: couched at once
    EXPECT_EQ(a->mAction, FarmLife::kActionCouched);
    frame(500.0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(text->getText(), std::string("2") + str_Sec);
    frame(1000.0);
    EXPECT_EQ(text->getText(), std::string("1") + str_Sec);
    EXPECT_EQ(sent(2023), 0);
    frame(1000.0);
    EXPECT_EQ(a->mAction, FarmLife::kActionIdle);
    EXPECT_EQ(a->nGrowType, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(input->mBucketPending);
    EXPECT_EQ(sent(2023, 1), 1);
    gui->unregisterView(FarmLife::kCountDownPanel);
    gui->unregisterView(FarmLife::kCountDownText);
}

TEST_F(Life, OneCouchedAnimalPerTypeIsDrawn) {
    CBaseAnimal* first = animal(1);
    CBaseAnimal* second = animal(2);
    CBaseAnimal* third = animal(3);
    for (CBaseAnimal* a : {first, second, third}) a->nGrowType = 4;
    for (CBaseAnimal* a : {first, second, third}) life.becomeCouchingAnimal(&farm, a);
    EXPECT_EQ(CGameDataOcean::getInstance()->mCouchingAnimals[kFarmAnimalType], 3);
    EXPECT_NE(renderFlagsOf(first), 0);
    EXPECT_EQ(renderFlagsOf(second), 0);
    EXPECT_EQ(renderFlagsOf(third), 0);
    // The drawn one gets up: the next couched one of its type is drawn.
    first->nGrowType = 1;
    life.becomeNoCouchingAnimal(&farm, first);
    EXPECT_NE(renderFlagsOf(second), 0);
    EXPECT_EQ(renderFlagsOf(third), 0);
    life.becomeNoCouchingAnimal(&farm, third);
    life.becomeNoCouchingAnimal(&farm, second);
    EXPECT_EQ(CGameDataOcean::getInstance()->mCouchingAnimals.count(kFarmAnimalType), 0u);
}

TEST_F(Life, HeadBillBoardsStackAndFollowTheAnimalsState) {
    CBaseAnimal* a = animal(2);
    auto height = [&](int type) {
        return world.ocean->getEntityPool()->get(a->mHeadBillBoardEntityID[type])->mPosition.y;
    };
    a->mIll = true;
    a->nGrowType = 3;
    world.manager->mRefreshWord = 1;
    frame(0.0);
    ASSERT_NE(a->mHeadBillBoardEntityID[FarmLife::kBillBoardIll], WRONG_ID);
    ASSERT_NE(a->mHeadBillBoardEntityID[FarmLife::kBillBoardStage3], WRONG_ID);
    life.addBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(), a,
                            FarmLife::kBillBoardStage5);
    // Two billboards already shown: 110 above the first one.
    EXPECT_FLOAT_EQ(height(FarmLife::kBillBoardStage5) - height(FarmLife::kBillBoardStage3), 110.0f);
    // Healed and grown on: the ill and stage-3 billboards go.
    a->mIll = false;
    a->nGrowType = 5;
    world.manager->mRefreshWord = 1;
    frame(0.0);
    EXPECT_EQ(a->mHeadBillBoardEntityID[FarmLife::kBillBoardIll], WRONG_ID);
    EXPECT_EQ(a->mHeadBillBoardEntityID[FarmLife::kBillBoardStage3], WRONG_ID);
    EXPECT_NE(a->mHeadBillBoardEntityID[FarmLife::kBillBoardStage5], WRONG_ID);
}

TEST_F(Life, FloatingLogThenNoticeTitlesThenGone) {
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    std::unique_ptr<Korrin::G_View> panel(new Korrin::G_View());
    std::unique_ptr<Korrin::G_TextView> text(new Korrin::G_TextView());
    gui->registerView(FarmLife::kFloatLogPanel, panel.get());
    gui->registerView(FarmLife::kFloatLogText, text.get());
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    LOG_MSG log;
    log.type = 1;
    log.displayName = "Lee";
    pool->putLogInfor(log);
    NOTICE notice;
    notice.id = 77;
    notice.title = std::string(70, 'n');
    pool->putNotice(notice);
    LogSearchManager::getInstance(pool)->setMsgMaxId(77);

    frame(3999.0);
    EXPECT_EQ(text->getText(), "");
    frame(1.0);
    EXPECT_NE(text->getText().find("Lee"), std::string::npos);
    // A friend's farm stops the clock and hides the line.
    input->mFarmerID = kMe + 1;
    frame(10000.0);
    EXPECT_FALSE(text->isVisible());
    input->mFarmerID = kMe;
    frame(2999.0);
    EXPECT_NE(text->getText().find("Lee"), std::string::npos);
    frame(1.0);
    const std::string title = std::string(str_float_notify_title) + std::string(70, 'n');
    EXPECT_EQ(text->getText(), title.substr(0, 64) + "...");
    frame(3000.0);  // the second notice is missing: over
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(panel->isVisible());
    frame(1.0);
    EXPECT_FALSE(text->isVisible());
    gui->unregisterView(FarmLife::kFloatLogPanel);
    gui->unregisterView(FarmLife::kFloatLogText);
}

namespace {

// The floating-line views, registered for one test.
struct FloatingViews {
    FloatingViews() {
        Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
        gui->registerView(FarmLife::kFloatLogPanel, panel.get());
        gui->registerView(FarmLife::kFloatLogText, text.get());
    }
    ~FloatingViews() {
        Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
        gui->unregisterView(FarmLife::kFloatLogPanel);
        gui->unregisterView(FarmLife::kFloatLogText);
    }
    std::unique_ptr<Korrin::G_View> panel{new Korrin::G_View()};
    std::unique_ptr<Korrin::G_TextView> text{new Korrin::G_TextView()};
};

}  // namespace

TEST_F(Life, EmptyLogAndNoNoticeEndAtFourSecondsWithoutAText) {
    FloatingViews views;
    FarmLife fresh;
    auto run = [&](double ms) {
        farm.setTimeElapsed(ms);
        CaptureStdout quiet;
        fresh.runNotifyShow(&farm);
    };
    run(3999.0);
    EXPECT_TRUE(views.text->isVisible());
    run(1.0);
    EXPECT_EQ(views.text->getText(), "");
    EXPECT_FALSE(views.text->isVisible());
    EXPECT_FALSE(views.panel->isVisible());
    // Over for good: a notice arriving later is not shown.
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    NOTICE notice;
    notice.id = 5;
    notice.title = "late";
    pool->putNotice(notice);
    LogSearchManager::getInstance(pool)->setMsgMaxId(5);
    views.text->setVisible(true);
    run(10000.0);
    EXPECT_EQ(views.text->getText(), "");
    EXPECT_TRUE(views.text->isVisible());  // untouched
}

TEST_F(Life, NoticeTitleIsCutOnACharacterBoundary) {
    const std::string prefix = str_float_notify_title;
    ASSERT_EQ(prefix.size(), 6u);
    const std::string zhong = "\xD6\xD0";  // one double-byte character
    struct Case {
        std::string title, shown;
    };
    const Case cases[] = {
        {std::string(58, 'a'), prefix + std::string(58, 'a')},                        // 64 bytes: whole
        {std::string(59, 'a'), prefix + std::string(58, 'a') + "..."},                // 65: cut at 64
        {std::string(57, 'a') + zhong, prefix + std::string(57, 'a') + "..."},         // not through the character
        {std::string(56, 'a') + zhong, prefix + std::string(56, 'a') + zhong},         // 64 bytes with it: whole
        {zhong + zhong, prefix + zhong + zhong},
    };
    FloatingViews views;
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    for (const Case& c : cases) {
        pool->clearNotice();
        NOTICE notice;
        notice.id = 9;
        notice.title = c.title;
        pool->putNotice(notice);
        LogSearchManager::getInstance(pool)->setMsgMaxId(9);
        FarmLife fresh;
        farm.setTimeElapsed(4000.0);
        CaptureStdout quiet;
        fresh.runNotifyShow(&farm);
        EXPECT_EQ(views.text->getText(), c.shown) << c.title.size();
    }
}
