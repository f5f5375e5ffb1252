// tests/server/two_views.cpp
#include "tests/server/two_views.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_life.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/social_request_params.h"
#include "client/ui/farm/farm_animals.h"
#include "protocol/growth_stages.h"
#include "server/game_service.h"
#include "server/world/world_clock.h"
#include "tests/server/server_fixture.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/game_test_server.h"

namespace TwoViews {

namespace {

using namespace DemoCatalog;
using DevServer::Animal;
using DevServer::World;

constexpr uint64_t kHome = kPlayerId;
constexpr uint64_t kVisitor = kSecondPlayerId;
constexpr uint32_t kLowGrass = 30;
// What both players have to give: grass for the pen, young cows for the lands.
constexpr int64_t kGrassInBag = 1000000;
constexpr int64_t kCowsInBag = 10000;
// The game counts its minutes once a minute: a stage's end it saw up to a
// minute late is the same end.
constexpr int64_t kStageEndSlack = 60;
constexpr int kNotesPerKind = 3;
constexpr auto kFrameWaitLimit = std::chrono::seconds(2);

enum class Act { Feed, Cure, Drug, Steal, Hurry, Reap, Catch, Place };

const std::vector<Act>& actsOf(Role role) {
    // Feeding is no turn's act: a player adds grass whenever the pen is low.
    static const std::vector<Act> home = {Act::Reap, Act::Catch, Act::Place, Act::Cure, Act::Hurry};
    static const std::vector<Act> visitor = {Act::Cure, Act::Drug, Act::Steal, Act::Hurry};
    return role == Role::Home ? home : visitor;
}

bool otherPlays(Role game) { return game != Role::LoneVisitor;
}

// What the game shows of one animal.
struct AnimalView {
    int stage = 0;
    int64_t left = 0;  // seconds of the stage still to go
    bool hungry = false, ill = false;
    int sinceMeal = 0;  // seconds
    int food = 0;       // eaten at each meal
};

struct FarmView {
    std::map<int, AnimalView> animals;
    int grass = -1;  // no pen shown
    std::map<int, int> products;
};

FarmView gameView() {
    FarmView view;
    CGameDataOcean* game = CGameDataOcean::getInstance();
    for (const auto& e : game->getAnimalPool()->getAnimalMap()) {
        const CBaseAnimal* a = e.second;
        AnimalView v;
        v.stage = a->nGrowType;
        // Giving birth counts down on its own timer.
        v.left = a->nGrowType == kStageBirth
                     ? static_cast<int64_t>(std::lround(static_cast<double>(a->mTotalTime) - a->mSecondTimer))
                     : static_cast<int64_t>(a->mTotalTime) - a->mTimeUsed;
        v.hungry = a->mHungry;
        v.ill = a->mIll;
        v.sinceMeal = static_cast<int>(a->LastEatFood);
        v.food = a->mFoodNum;
        view.animals[e.first] = v;
    }
    CSceneStatusPool* status = game->getSceneStatusPool();
    if (!status->getCribMap().empty()) view.grass = status->getCribMap().begin()->second->mGrassNum;
    for (const auto& e : status->getProductMap()) view.products[e.second->mGoodsID] += e.second->mCount;
    return view;
}

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The world's pen, and whether an animal by it is hungry.
struct WorldPen {
    int grass = 0;
    bool hungry = false;
};

WorldPen worldPen(World& w) {
    WorldPen pen;
    pen.grass = static_cast<int>(w.pen(kHome).grass);
    for (const Animal& x : w.animals(kHome)) pen.hungry = pen.hungry || (x.land == DevServer::kLandHoldsAnimal && x.hungry);
    return pen;
}

// Whether an animal is hungry in the game's view or in the world.
bool anyHungry(const FarmView& view, const WorldPen& world) {
    if (world.hungry) return true;
    for (const auto& e : view.animals)
        if (e.second.hungry) return true;
    return false;
}

std::map<int, int> worldProducts(World& world) {
    std::map<int, int> products;
    for (const DevServer::Held& h : world.products(kHome))
        if (h.count > 0) products[static_cast<int>(h.goods)] = static_cast<int>(h.count);
    return products;
}

// Each product's count in the game against the reply's, for every product
// either shows: the largest difference, and how many products were compared.
int64_t productsApart(const std::map<int, int>& game, const std::map<int, int>& sent, int* compared) {
    const auto count = [](const std::map<int, int>& m, int goods) {
        const auto it = m.find(goods);
        return static_cast<int64_t>(it == m.end() ? 0 : it->second);
    };
    std::set<int> goods;
    for (const auto& e : game) goods.insert(e.first);
    for (const auto& e : sent) goods.insert(e.first);
    int64_t largest = 0;
    for (int g : goods) largest = std::max(largest, magnitude(count(game, g) - count(sent, g)));
    *compared = static_cast<int>(goods.size());
    return largest;
}

// How far apart two times since a meal are on the circle of the meal
// interval (`period` seconds): 5 s after a meal and 5 s before the next are
// 10 s apart. A hungry animal's time is the whole interval, the circle's 0.
int64_t mealsApart(int64_t a, int64_t b, int64_t period) {
    if (period <= 0) return magnitude(a - b);
    const int64_t d = ((a - b) % period + period) % period;
    return std::min(d, period - d);
}

// Standard output goes nowhere meanwhile: the game and the service log every
// step, and a soak takes hundreds of thousands of them.
class Silence {
public:
    Silence() {
        std::fflush(stdout);
        mSaved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
    ~Silence() {
        std::fflush(stdout);
        if (mSaved >= 0) {
            ::dup2(mSaved, 1);
            ::close(mSaved);
        }
    }

private:
    int mSaved = -1;
};

class Soak {
public:
    explicit Soak(const Options& options)
        : mOptions(options),
          mWorld(DemoWorld::config("127.0.0.1", 80, options.speed)) {}

    Figures run();

private:
    bool setUp();
    void tearDown();
    TestSupport::ReplyScript respond(const TestSupport::GameRequest& r);
    void compare(uint32_t command, const std::string& body, const WorldPen& world);
    void compareAnimals(const Korrin::GFarmPetsInfoResult& reply, const FarmView& view, bool whole);
    void compareGrass(int worldGrass, const FarmView& view);
    bool viewBetweenFrames(FarmView* view);
    void watchPens(const FarmView& view, const WorldPen& world);
    void penTold();
    void fed(const std::string& body, const WorldPen& before);
    void compareProducts(const Korrin::RecordList<Korrin::tag_BUCKET_PRODUCT_INFO>& products, const FarmView& view);
    void catchUpWorld();
    void untold(const std::map<int, int>& before, const std::map<int, int>& after);
    void frame(int elapsedMs);
    void finishedRequests();
    bool settle();
    void turn(Role role);
    bool act(Role role, Act act);
    bool gameActs(Act act, uint32_t target);
    bool otherActs(Act act, uint32_t target);
    void note(Field field, const std::string& what);
    int64_t lowGrass(const std::vector<Animal>& animals) const;
    bool hungerSpell() const;
    void watchSpells();
    bool spellWindow() {
        std::lock_guard<std::mutex> guard(mMarks);
        return mSpellWindow;
    }
    double worldDaysNow() const {
        return static_cast<double>(mNow.load() - mStart) / 1000.0 * mOptions.speed / 86400.0;
    }
    Role otherRole() const { return mOptions.game == Role::Home ? Role::Visitor : Role::Home; }

    Options mOptions;
    Figures mFigures;
    TestSupport::FarmWorld mWorld;
    // The simulated real time, ms since the epoch: the game's frames and
    // request throttle, and the service's clock (mServed.realTime).
    std::atomic<int64_t> mNow{DevServer::realMs()};
    const int64_t mStart = mNow.load();
    ServerTest::InProcessService mServed;
    std::unique_ptr<TestSupport::GameTestServer> mServer;
    Korrin::GFarmProtocol* mProtocol = nullptr;
    FarmLife mLife;
    CFarmScriptInterface mFarm{nullptr, nullptr};
    std::unique_ptr<ServerTest::RawClient> mOther;  // the player the game does not play
    uint32_t mRandom = 1;
    std::size_t mNextAct[2] = {0, 0};
    int mNotes[kFieldCount] = {};
    int64_t mMealSeconds = 0;  // the game's meal interval
    int64_t mTurnSeconds = 0;  // between the players' turns
    int64_t mNeglectSeconds = 0;  // how long nobody adds grass, once in four times that
    bool mSpell = false;          // a hunger spell lasts (the calling thread's)
    uint32_t mCommand = 0;  // of the reply being compared

    // Set while a frame runs: a reply waits for its end before the view is read.
    std::atomic<bool> mInFrame{false};
    // Set while one of the game's acts is answered: what its reply asks for
    // on waits for the game's next frame, which in play runs meanwhile.
    std::mutex mGateLock;
    std::condition_variable mGateOpened;
    bool mGated = false;
    int mPassed = 0;
    std::atomic<bool> mComparing{false};
    // What the game cannot know yet; guarded by mMarks.
    std::mutex mMarks;
    std::set<int> mTouched;  // animals the other player acted on
    // Animals the other player placed or caught: the game knows of them
    // only from the next animals list.
    std::set<int> mUnlisted;
    // Animals the other player caught that the game still shows, with their
    // time since the last meal in the game when last looked at: a meal the
    // game's copy takes parts the pens.
    std::map<int, float> mCaughtMeals;
    std::set<int> mBirthEnded;  // animals the game saw end giving birth since the last reply on them
    bool mGrassTouched = false;
    bool mPenJustTold = false;  // a reply told the game grass it did not know; no frame since
    // The pen was told while the meals had parted: the game's hungry
    // animals ate from it what the world's did not.
    bool mGrassParted = false;
    // Grass the other player added to a pen where no animal was hungry: the
    // world's pen holds that much more than the game's, as long as no meal
    // finds too little on either side.
    int64_t mGrassAdded = 0;
    // Meals parted while the pens did (one ran short): until the next
    // animals list tells the game again.
    bool mAnimalsUntold = false;
    // A pen the game was not told ran low since: the two sides' meals part.
    bool mPenRanShort = false;
    // By product: what the world's trough gained or lost since the game
    // last heard, which the game was not told.
    std::map<int, int> mUntold;
    // From the look that begins a hunger spell until the first animals list
    // after it: the other player keeps out of the pen, so the meals are the
    // game's own to keep (mSpellOver: the spell has ended).
    bool mSpellWindow = false;
    bool mSpellOver = false;
};

bool Soak::setUp() {
    if (!mWorld.ok()) return mFigures.error = "the game's farm files could not be made", false;
    std::string error;
    mServed.realTime = mNow.load();
    if (!mServed.openWorld(&error)) return mFigures.error = error, false;
    mServed.service.withWorld([this](World& w) {
        w.setSpeed(mOptions.speed);
        return 0;
    });
    mServed.change([](World& w) {
        // The farm's other friends count as played, so the world does not
        // let them act on it.
        for (uint64_t id : w.friendsOf(kHome)) {
            DevServer::Player p = *w.player(id);
            if (p.passwordHash.empty()) p.passwordHash = "soak";
            w.savePlayer(p);
        }
        for (uint64_t id : {kHome, kVisitor}) w.changeHeld(id, DevServer::Place::Bag, kGrassGoods, kGrassInBag);
        // The demo seeds a hungry animal beside a full pen, a state play never
        // leaves: the game feeds it at its first pass, the world at its next
        // look. The soak starts from the farm as play leaves it.
        w.feedHungry(kHome);
        w.changeHeld(kHome, DevServer::Place::Bag, kAnimalGoods, kCowsInBag);
    });
    if (otherPlays(mOptions.game))
        mOther = std::make_unique<ServerTest::RawClient>(mServed.as(mOptions.game == Role::Home ? kVisitor : kHome));
    mServer = std::make_unique<TestSupport::GameTestServer>(
        [this](const TestSupport::GameRequest& r) { return respond(r); });

    Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    mProtocol = Korrin::GFarmProtocol::getInstance();
    mProtocol->setTickSource([this] { return static_cast<uint64_t>(mNow.load()); });
    if (!mProtocol->setHostURL("http://127.0.0.1/") || !mProtocol->setProxy("127.0.0.1", mServer->port()))
        return mFigures.error = "the game cannot be pointed at the server", false;
    const bool home = mOptions.game == Role::Home;
    char password[32];
    std::snprintf(password, sizeof password, "%s", kPassword);
    PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    if (!mProtocol->PcUserLogin(password, home ? kAccount : kSecondAccount, "", true) || !me ||
        me->userID != (home ? kHome : kVisitor))
        return mFigures.error = "the game's login was refused", false;
    if (const GAMERULE* rule = CGameDataOcean::getInstance()->getSceneConfigPool()->getGameRuleInfor())
        mMealSeconds = int64_t(rule->mealIntervalMinutes) * 60;
    // Players tend a farm as often as it needs: a full pen feeds every land
    // of it for two turns at least.
    const DevServer::Pen pen = mServed.service.withWorld([](World& w) { return w.pen(kHome); });
    const int64_t fullPenLasts =
        mMealSeconds * pen.capacity / (int64_t(DevServer::kFoodRation) * std::max<int64_t>(1, pen.lands()));
    mTurnSeconds = std::min<int64_t>(int64_t(mOptions.actEveryMinutes) * 60, std::max<int64_t>(60, fullPenLasts / 2));
    mNeglectSeconds = 2 * fullPenLasts;
    mLife.mRandom = [this] {
        mRandom = mRandom * 1103515245u + 12345u;
        return static_cast<int>((mRandom >> 1) & 0x7fffffff);
    };
    mRandom = mOptions.seed;
    // The farm opened as the game opens it: the layout, then the animals; the
    // second list gives every new animal the type the world says.
    G_WinUserInput::getInstance()->mFarmerID = kHome;
    if (!mProtocol->getMeadowConfig(kHome, true) || !mProtocol->getPetsInfo(kHome, true) ||
        !mProtocol->getPetsInfo(kHome, true) || !settle())
        return mFigures.error.empty() ? (mFigures.error = "the farm did not open", false) : false;
    ServerTest::dropNetRecords();
    mComparing = true;
    return true;
}

void Soak::tearDown() {
    mComparing = false;
    Korrin::GFarmProtocol::destroyInstance();
    ServerTest::dropNetRecords();
    delete NetToGameInterface::existingInstance();
    Korrin::setNetTimeouts(30000, 30000);
    mServer.reset();
    mServed.service.close();
}

TestSupport::ReplyScript Soak::respond(const TestSupport::GameRequest& r) {
    {
        std::unique_lock<std::mutex> lock(mGateLock);
        if (mGated && mPassed++ > 0) mGateOpened.wait_for(lock, TestSupport::kHangGuard, [this] { return !mGated; });
    }
    catchUpWorld();
    // What the game's own request does to the trough and the game is not
    // told: a theft's reply says only what was taken, a growth report's
    // nothing of the products it brings. A reap the game applies itself:
    // each product the reply names leaves the game's trough whole, as it
    // leaves the world's; one the world no longer had stays in the game's.
    const std::map<int, int> before = mServed.service.withWorld(worldProducts);
    const WorldPen penBefore = mServed.service.withWorld(worldPen);
    std::string line;
    const std::string body = mServed.service.answer(r.packet + DevServer::signatureOf(r.packet), &line);
    const std::map<int, int> after = mServed.service.withWorld(worldProducts);
    if (r.command != kCmdReapProduct && r.command != kCmdReapAll) {
        untold(before, after);
    } else {
        std::lock_guard<std::mutex> guard(mMarks);
        for (const auto& e : before)
            if (after.count(e.first) == 0) mUntold.erase(e.first);
    }
    if (mComparing) {
        if (r.command == kCmdPetsInfo || r.command == kCmdGrowUp || r.command == kCmdFarmConfig ||
            r.command == kCmdFetchBucketInfo) {
            // The pen as the reply found it: only the players' own acts,
            // made on this thread, change it meanwhile.
            compare(r.command, body, mServed.service.withWorld(worldPen));
        } else if (r.command == kCmdFeed) {
            fed(body, penBefore);
        }
    }
    return TestSupport::ReplyScript{{TestSupport::GameTestServer::contentLengthReply(body)}, 0, false, 0};
}

// The world brought to the simulated now on its own, so that what it fills
// into the trough meanwhile is told apart from what a request does: the
// game cannot know it until a farm reply, and the soak adds it to the
// game's counts before it compares them (untold).
void Soak::catchUpWorld() {
    std::map<int, int> before, after;
    mServed.change([&](World& w) {
        before = worldProducts(w);
        w.catchUp(mNow.load());
        after = worldProducts(w);
    });
    untold(before, after);
}

void Soak::untold(const std::map<int, int>& before, const std::map<int, int>& after) {
    if (before == after) return;
    std::lock_guard<std::mutex> guard(mMarks);
    for (const auto& e : before) mUntold[e.first] -= e.second;
    for (const auto& e : after) mUntold[e.first] += e.second;
}

// The game's view once its frame is over. The frame that sent the request
// may still be running; one that waits for this reply (the session refresh
// asks synchronously) never ends before it, and its view is the emptied one
// anyway: false then.
bool Soak::viewBetweenFrames(FarmView* view) {
    const auto until = std::chrono::steady_clock::now() + kFrameWaitLimit;
    while (mInFrame.load()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    Korrin::EngineLockGuard lock;
    *view = gameView();
    return true;
}

// While the game's pen is not the world's, the animals' meals agree as long
// as both pens feed every animal; from a pen that ran short, they part. A
// meal that finds too little leaves its animal hungry until grass comes,
// and grass comes only with a feed or a reply that tells the pen, each of
// which looks here first: an animal hungry on either side now is the only
// sign of it. Called with mMarks held.
void Soak::watchPens(const FarmView& view, const WorldPen& world) {
    if ((mGrassTouched || mGrassParted || mGrassAdded != 0) && anyHungry(view, world)) mPenRanShort = true;
}

// A reply told the game the world's pen (a farm reply, or its own feed's).
// The game feeds from it in its next frame; meals that parted stay apart
// until the next animals list. Called with mMarks held.
void Soak::penTold() {
    mPenJustTold = mGrassTouched || mGrassParted || mGrassAdded != 0;
    mGrassAdded = 0;
    // With the meals parted, the game's hungry animals eat from the pen it
    // was told what the world's, fed all along, do not: the pens stay that
    // far apart until the pen is told again.
    mGrassParted = mPenRanShort;
    mGrassTouched = false;
    mAnimalsUntold = mAnimalsUntold || mPenRanShort;
    mPenRanShort = false;
}

// The game's own feed: its reply tells the game the world's pen.
void Soak::fed(const std::string& body, const WorldPen& before) {
    std::unique_ptr<Korrin::IFarmResult> result(Korrin::createResult(kCmdFeed));
    if (!result || !TestSupport::decodeExactCopy(*result, body) || result->ErrorCode != Korrin::kReplySuccess) return;
    FarmView view;
    const bool seen = viewBetweenFrames(&view);
    std::lock_guard<std::mutex> guard(mMarks);
    // The pens as they were before the grass came; unseen, as if short.
    if (seen) watchPens(view, before);
    else mPenRanShort = mPenRanShort || mGrassTouched || mGrassParted || mGrassAdded != 0;
    penTold();
}

void Soak::compare(uint32_t command, const std::string& body, const WorldPen& world) {
    std::unique_ptr<Korrin::IFarmResult> result(Korrin::createResult(command));
    // A refusal brings nothing to compare.
    if (!result || !TestSupport::decodeExactCopy(*result, body) || result->ErrorCode != Korrin::kReplySuccess) return;
    FarmView view;
    if (!viewBetweenFrames(&view)) {
        ++mFigures.skipped;
        return;
    }
    std::lock_guard<std::mutex> guard(mMarks);
    mCommand = command;
    watchPens(view, world);
    compareGrass(world.grass, view);
    if (auto* pets = dynamic_cast<Korrin::GFarmPetsInfoResult*>(result.get())) {
        ++mFigures.animalReplies;
        compareAnimals(*pets, view, command == kCmdPetsInfo);
    } else if (auto* farm = dynamic_cast<Korrin::GFarmConfigResult*>(result.get())) {
        ++mFigures.farmReplies;
        compareProducts(farm->products, view);
        penTold();
    } else if (auto* buckets = dynamic_cast<Korrin::GFetchBucketInfoResult*>(result.get())) {
        ++mFigures.farmReplies;
        compareProducts(buckets->products, view);
    }
}

void Soak::compareAnimals(const Korrin::GFarmPetsInfoResult& reply, const FarmView& view, bool whole) {
    char text[256];
    for (const auto& group : reply.groups) {
        const Korrin::tag_PET_INFO& pet = *group->pet;
        const int id = static_cast<int>(pet.animalID);
        // While the game's pen is not the world's, its meals, and with them
        // hunger and growth, cannot be the world's either.
        const bool acted = mTouched.count(id) != 0 || mUnlisted.count(id) != 0;
        const bool touched = acted || mAnimalsUntold || mPenRanShort || mPenJustTold;
        // In a hunger spell only the game's play and the clock feed the pen.
        if (touched && !acted && mSpellWindow) ++mFigures.spellOutside;
        Spread& spread = touched ? mFigures.outside : mFigures.own;
        const auto shown = view.animals.find(id);
        const bool there = pet.landStatus == DevServer::kLandHoldsAnimal;
        const bool birthEnded = mBirthEnded.erase(id) != 0;
        mTouched.erase(id);
        if (!there && shown == view.animals.end()) continue;
        ++mFigures.animalsCompared;
        ++spread.compared[kStage];
        if (!there || shown == view.animals.end()) {
            ++spread.stages;
            std::snprintf(text, sizeof text, "animal %d: %s", id, there ? "not shown by the game" : "gone, still shown");
            if (!touched) note(kStage, text);
            continue;
        }
        const AnimalView& game = shown->second;
        const int stage = static_cast<int>(pet.nGrowType);
        const int64_t used = static_cast<int64_t>(pet.timeUsed);
        const int64_t left = static_cast<int64_t>(pet.totalGrowTime) - used;
        if (game.stage == stage) {
            const int64_t apart = magnitude(game.left - left);
            ++spread.compared[kTimeLeft];
            spread.timeLeft = std::max(spread.timeLeft, apart);
            std::snprintf(text, sizeof text, "animal %d, stage %d: time left %lld s in the game, %lld s in the reply",
                          id, stage, static_cast<long long>(game.left), static_cast<long long>(left));
            if (!touched && apart > kStageEndSlack) note(kTimeLeft, text);
        } else if (stage == game.stage + 1 && game.stage < kStageExpecting &&
                   magnitude(used + game.left) <= kStageEndSlack) {
            // The game's stage is over (its time left at or below 0) and
            // the reply's next stage has just begun: the same moment.
            ++mFigures.stageEnds;
            ++spread.compared[kTimeLeft];
            spread.timeLeft = std::max(spread.timeLeft, magnitude(used + game.left));
        } else if (birthEnded && game.stage == kStageGrowing && stage == kStageMature) {
            // The game starts the next season when giving birth ends; the
            // world has the animal grown.
            ++mFigures.birthEnds;
        } else {
            ++spread.stages;
            std::snprintf(text, sizeof text,
                          "animal %d: stage %d (%lld s left) in the game, %d (%lld s left) in the reply", id,
                          game.stage, static_cast<long long>(game.left), stage, static_cast<long long>(left));
            if (!touched) note(kStage, text);
        }
        ++spread.compared[kHunger];
        if (!touched && pet.secondFlag) ++mFigures.hungrySeen;
        if (game.hungry != pet.secondFlag) {
            ++spread.hungry;
            std::snprintf(text, sizeof text,
                          "animal %d, stage %d: %s in the game (last meal %d s ago, %d grass), %s in the reply "
                          "(last meal %u s ago)",
                          id, stage, game.hungry ? "hungry" : "fed", game.sinceMeal, view.grass,
                          pet.secondFlag ? "hungry" : "fed", pet.lastFeedTime);
            if (!touched) note(kHunger, text);
        }
        // Both tell a hungry animal's time as the whole interval.
        const int64_t mealApart = mealsApart(game.sinceMeal, pet.lastFeedTime, mMealSeconds);
        ++spread.compared[kMeal];
        spread.sinceMeal = std::max(spread.sinceMeal, mealApart);
        if (mealApart > kStageEndSlack && !touched) {
            std::snprintf(text, sizeof text, "animal %d, stage %d: last meal %d s ago in the game, %u s in the reply",
                          id, stage, game.sinceMeal, pet.lastFeedTime);
            note(kMeal, text);
        }
        ++spread.compared[kIllness];
        if (game.ill != pet.firstFlag) {
            ++spread.ill;
            std::snprintf(text, sizeof text, "animal %d, stage %d: %s in the game, %s in the reply", id, stage,
                          game.ill ? "ill" : "well", pet.firstFlag ? "ill" : "well");
            if (!touched) note(kIllness, text);
        }
    }
    if (whole) {
        mTouched.clear();
        mUnlisted.clear();
        mBirthEnded.clear();
        mAnimalsUntold = false;
        if (mSpellOver) mSpellWindow = mSpellOver = false;
    }
}

// The game's pen against the world's as the reply found it.
void Soak::compareGrass(int worldGrass, const FarmView& view) {
    if (view.grass < 0) return;
    char text[160];
    const int64_t apart = magnitude(static_cast<int64_t>(view.grass) + mGrassAdded - worldGrass);
    const bool untold = mGrassTouched || mGrassParted || mPenRanShort;
    if (untold && mSpellWindow) ++mFigures.spellOutside;
    Spread& spread = untold ? mFigures.outside : mFigures.own;
    ++spread.compared[kGrass];
    spread.grass = std::max(spread.grass, apart);
    std::snprintf(text, sizeof text, "grass %d in the game (%lld added by the other player), %d in the world",
                  view.grass, static_cast<long long>(mGrassAdded), worldGrass);
    if (apart && !untold) note(kGrass, text);
}

void Soak::compareProducts(const Korrin::RecordList<Korrin::tag_BUCKET_PRODUCT_INFO>& products,
                           const FarmView& view) {
    std::map<int, int> sent;
    for (const auto& p : products) sent[static_cast<int>(p->productID)] += static_cast<int>(p->count);
    std::map<int, int> known = view.products;
    for (const auto& e : mUntold) known[e.first] += e.second;
    mUntold.clear();
    // What changed the trough unseen is in mUntold: the products are `own`.
    Spread& spread = mFigures.own;
    int compared = 0;
    const int64_t apart = productsApart(known, sent, &compared);
    spread.compared[kProducts] += compared;
    spread.products = std::max(spread.products, apart);
    if (apart) {
        std::string shown, told;
        for (const auto& e : known) shown += " " + std::to_string(e.first) + "x" + std::to_string(e.second);
        for (const auto& e : sent) told += " " + std::to_string(e.first) + "x" + std::to_string(e.second);
        note(kProducts, "products" + shown + " in the game with the world's fills," + told + " in the reply");
    }
}

// The first few differences of each kind, described.
void Soak::note(Field field, const std::string& what) {
    if (mNotes[field]++ >= kNotesPerKind) return;
    char when[64];
    std::snprintf(when, sizeof when, "world day %.3f, reply %u: ", worldDaysNow(), mCommand);
    mFigures.notes.push_back(when + what);
}

void Soak::frame(int elapsedMs) {
    mServed.realTime = mNow += elapsedMs;
    mInFrame = true;
    std::vector<int> ended;
    {
        Korrin::EngineLockGuard lock;
        std::vector<CBaseAnimal*> givingBirth;
        CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
        for (const auto& e : animals->getAnimalMap())
            if (e.second->nGrowType == kStageBirth) givingBirth.push_back(e.second);
        mFarm.setTimeElapsed(elapsedMs);
        mLife.scriptRun(0, &mFarm);
        for (CBaseAnimal* a : givingBirth)
            if (a->nGrowType != kStageBirth) ended.push_back(a->mAnimalID);
        std::lock_guard<std::mutex> guard(mMarks);
        for (auto it = mCaughtMeals.begin(); it != mCaughtMeals.end();) {
            const CBaseAnimal* shown = animals->getBaseAnimal(it->first);
            const bool ate = shown && shown->LastEatFood < it->second;
            mGrassTouched = mGrassTouched || ate;
            if (!shown || ate) {
                it = mCaughtMeals.erase(it);
            } else {
                it->second = shown->LastEatFood;
                ++it;
            }
        }
        // Before the frame is seen to end: a reply compared then finds the
        // births that ended in it.
        mPenJustTold = false;
        mBirthEnded.insert(ended.begin(), ended.end());
    }
    mInFrame = false;
}

// What the game's finished-request step does to the farm before it shows
// the outcomes: a caught animal (or one the server says is gone) leaves.
// The records are dropped then; the panels that show them are not built.
void Soak::finishedRequests() {
    {
        Korrin::EngineLockGuard lock;
        CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
        for (const NET_RET_INFO& r : G_WinUserInput::getInstance()->mNetRetInfos)
            if (r.act == kCmdCatchAnimal && (r.status == kStatusSuccess || r.status == kStatusAnimalGone))
                removeFarmAnimal(G_DataOceanManager::getInstance(), animals->getBaseAnimal(r.reserved));
    }
    ServerTest::dropNetRecords();
}

// Waits until the game's queued requests are answered and applied: the
// clock stands still meanwhile, as the game's view does.
bool Soak::settle() {
    // Polled finely: the soak settles thousands of times.
    const auto until = std::chrono::steady_clock::now() + TestSupport::kHangGuard;
    while (mProtocol->pendingRequests() != 0) {
        if (std::chrono::steady_clock::now() > until) return mFigures.error = "requests unanswered at the hang guard", false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// Now and then nobody adds grass for twice as long as a full pen feeds the
// farm: the animals go hungry, and eat when grass comes. The first spell
// begins at the first turn, so that the shortest soak holds a whole one.
bool Soak::hungerSpell() const {
    const int64_t at = (mNow.load() - mStart) / 1000 - mTurnSeconds;
    return mNeglectSeconds > 0 && at >= 0 && at % (4 * mNeglectSeconds) < mNeglectSeconds;
}

// A hunger spell is the game's player's: before leaving the farm untended
// they look at it (the pen and the animals as the world has them), and
// the other player keeps out of the pen (no grass, no animal placed or
// caught) until the animals are listed after the spell. So nothing the
// game was not told parts the meals, and every comparison meanwhile is
// `own`, but those of an animal the other player acted on.
void Soak::watchSpells() {
    const bool spell = hungerSpell();
    if (spell == mSpell) return;
    mSpell = spell;
    if (spell) {
        mProtocol->getMeadowConfig(kHome, true);
        mProtocol->getPetsInfo(kHome, true);
        settle();
    } else {
        ++mFigures.spells;
    }
    std::lock_guard<std::mutex> guard(mMarks);
    mSpellWindow = mSpellWindow || spell;
    mSpellOver = !spell;
}

// One turn of `role`: grass if the pen is low, and the next of its acts
// that the farm allows.
void Soak::turn(Role role) {
    act(role, Act::Feed);
    const std::vector<Act>& acts = actsOf(role);
    std::size_t& next = mNextAct[role == Role::Home ? 0 : 1];
    for (std::size_t tried = 0; tried < acts.size(); ++tried) {
        const Act a = acts[next++ % acts.size()];
        if (act(role, a)) return;
    }
}

// Below this much grass a player adds more, owner or friend alike: what the
// animals eat until the turn after next, and never less than kLowGrass.
int64_t Soak::lowGrass(const std::vector<Animal>& animals) const {
    const int64_t eating = std::count_if(animals.begin(), animals.end(),
                                         [](const Animal& x) { return x.land == DevServer::kLandHoldsAnimal; });
    const int64_t turn = mTurnSeconds;
    const int64_t meals = mMealSeconds > 0 ? (turn + mMealSeconds - 1) / mMealSeconds : 1;
    return std::max<int64_t>(kLowGrass, 2 * eating * DevServer::kFoodRation * meals);
}

// Finds what `act` would act on (the farm as the world has it now) and acts;
// false when nothing on the farm allows it.
bool Soak::act(Role role, Act a) {
    catchUpWorld();
    std::vector<Animal> animals;
    DevServer::Pen pen;
    std::map<int, int> products;
    mServed.service.withWorld([&](World& w) {
        animals = w.animals(kHome);
        pen = w.pen(kHome);
        products = worldProducts(w);
        return 0;
    });
    const auto first = [&animals](auto&& wanted) -> int {
        for (const Animal& x : animals)
            if (x.land == DevServer::kLandHoldsAnimal && wanted(x)) return static_cast<int>(x.id);
        return -1;
    };
    int target = -1;
    switch (a) {
    case Act::Feed: {
        // Now and then nobody adds grass for twice as long as a full pen
        // feeds the farm: the animals go hungry, and eat when grass comes.
        if (hungerSpell()) break;
        // A player fills the pen as the game shows it (the add-grass panel
        // offers what it has room for); the other player, the world's.
        int64_t grass = pen.grass;
        if (role == mOptions.game) {
            Korrin::EngineLockGuard lock;
            const int shown = gameView().grass;
            if (shown >= 0) grass = shown;
        }
        // The target is the grass to add.
        if (grass < lowGrass(animals) && pen.capacity > pen.grass) target = static_cast<int>(pen.capacity - grass);
        break;
    }
    case Act::Cure:
        target = first([](const Animal& x) { return x.ill; });
        break;
    case Act::Drug:
        target = first([](const Animal& x) { return !x.ill && x.stage() < static_cast<uint32_t>(kStageExpecting); });
        break;
    case Act::Hurry:
        target = first([](const Animal& x) { return x.stage() == static_cast<uint32_t>(kStageExpecting) && !x.hungry; });
        break;
    case Act::Steal:
    case Act::Reap:
        target = products.empty() ? -1 : static_cast<int>(World::kTroughId);
        break;
    case Act::Catch:
        if (role != mOptions.game && spellWindow()) break;
        target = first([](const Animal& x) { return x.stage() == static_cast<uint32_t>(kStageMature); });
        break;
    case Act::Place:
        if (role != mOptions.game && spellWindow()) break;
        for (uint32_t land = 1; land <= pen.lands() && target < 0; ++land)
            if (std::none_of(animals.begin(), animals.end(),
                             [land](const Animal& x) { return x.id == land && x.land == DevServer::kLandHoldsAnimal; }))
                target = static_cast<int>(land);
        break;
    }
    if (target < 0) return false;
    ++mFigures.acts;
    const bool done = role == mOptions.game ? gameActs(a, static_cast<uint32_t>(target))
                                            : otherActs(a, static_cast<uint32_t>(target));
    if (!done) ++mFigures.refused;
    return true;
}

// The game's player acts through the game, as its tools do.
bool Soak::gameActs(Act a, uint32_t target) {
    Korrin::GFarmProtocol* p = mProtocol;
    bool sent = false;
    {
        std::lock_guard<std::mutex> lock(mGateLock);
        mGated = true;
        mPassed = 0;
    }
    switch (a) {
    case Act::Feed: sent = p->feed(kHome, kGrassGoods, target, 0, true); break;
    case Act::Cure: sent = p->curePet(kHome, target, true); break;
    case Act::Drug: sent = p->doEvail(kHome, target, true); break;
    case Act::Hurry: sent = p->accouche(kHome, target, true); break;
    case Act::Steal: sent = p->stealProduct(kHome, target, true); break;
    case Act::Reap: sent = p->reapProduct(target, true); break;
    case Act::Catch: sent = p->catchAnimal(target, true); break;
    case Act::Place: sent = p->addPet(kAnimalGoods, target, true); break;
    }
    // The game's next frame comes at once: 25 ms is nothing on this clock.
    frame(0);
    {
        std::lock_guard<std::mutex> lock(mGateLock);
        mGated = false;
    }
    mGateOpened.notify_all();
    if (!settle()) return false;
    int status = 0;
    {
        Korrin::EngineLockGuard lock;
        for (const NET_RET_INFO& r : G_WinUserInput::getInstance()->mNetRetInfos) status = r.status;
    }
    finishedRequests();
    return sent && status == kStatusSuccess;
}

// The other player acts on the service directly; what it changes the game
// cannot know until a reply tells it.
bool Soak::otherActs(Act a, uint32_t target) {
    std::unique_ptr<Korrin::IKeyParam> param;
    switch (a) {
    case Act::Feed: {
        auto* feed = new Korrin::GFeedParam;
        feed->ownerId = kHome;
        feed->first = kGrassGoods;
        feed->second = target;
        param.reset(feed);
        break;
    }
    case Act::Cure:
    case Act::Drug:
    case Act::Hurry: {
        Korrin::IKeyOwnerAnimalParam* one = a == Act::Cure   ? static_cast<Korrin::IKeyOwnerAnimalParam*>(new Korrin::GCurePetParam)
                                            : a == Act::Drug ? static_cast<Korrin::IKeyOwnerAnimalParam*>(new Korrin::GDoEvilParam)
                                                             : new Korrin::GAccoucheParam;
        one->ownerId = kHome;
        one->animalId = target;
        param.reset(one);
        break;
    }
    case Act::Steal: {
        auto* steal = new Korrin::GStealProductParam;
        steal->friendId = kHome;
        steal->productId = target;
        param.reset(steal);
        break;
    }
    case Act::Reap:
    case Act::Catch: {
        Korrin::IKeyValueParam* one = a == Act::Reap ? static_cast<Korrin::IKeyValueParam*>(new Korrin::GReapProductParam)
                                                     : new Korrin::GCatchAnimalParam;
        one->value = target;
        param.reset(one);
        break;
    }
    case Act::Place: {
        auto* place = new Korrin::GAddPetParam;
        place->first = kAnimalGoods;
        place->second = target;
        param.reset(place);
        break;
    }
    }
    // Grass brought feeds the hungry at once: those animals' meals change.
    // The pens as they were before it came.
    std::vector<int> hungry;
    WorldPen penBefore;
    FarmView shown;
    if (a == Act::Feed) {
        mServed.service.withWorld([&](World& w) {
            for (const Animal& x : w.animals(kHome))
                if (x.land == DevServer::kLandHoldsAnimal && x.hungry) hungry.push_back(static_cast<int>(x.id));
            penBefore = worldPen(w);
            return 0;
        });
        Korrin::EngineLockGuard lock;
        shown = gameView();
    }
    float shownMeal = -1.0f;
    if (a == Act::Catch) {
        Korrin::EngineLockGuard lock;
        if (const CBaseAnimal* shown = CGameDataOcean::getInstance()->getAnimalPool()->getBaseAnimal(static_cast<int>(target)))
            shownMeal = shown->LastEatFood;
    }
    // What it takes from the trough, or a birth puts into it, the game is
    // not told: added to the game's counts, as the world's own fills are.
    const std::map<int, int> productsBefore = mServed.service.withWorld(worldProducts);
    if (mServed.answer(*mOther, *param).errorCode != Korrin::kReplySuccess) return false;
    untold(productsBefore, mServed.service.withWorld(worldProducts));
    std::lock_guard<std::mutex> guard(mMarks);
    switch (a) {
    case Act::Feed: {
        watchPens(shown, penBefore);
        mTouched.insert(hungry.begin(), hungry.end());
        const int added = mServed.service.withWorld(worldPen).grass - penBefore.grass;
        // With an animal hungry on either side, the meals part from here.
        if (mGrassTouched || mGrassParted || mPenRanShort || anyHungry(shown, penBefore)) mGrassTouched = true;
        else mGrassAdded += added;
        break;
    }
    case Act::Hurry:
        mTouched.insert(static_cast<int>(target));
        break;
    case Act::Cure:
    case Act::Drug:
        mTouched.insert(static_cast<int>(target));
        break;
    case Act::Catch:
        // The pens part when the game's copy of the animal next eats.
        mUnlisted.insert(static_cast<int>(target));
        if (shownMeal >= 0.0f) mCaughtMeals[static_cast<int>(target)] = shownMeal;
        break;
    case Act::Place:
        // One animal more eats from the world's pen, from the world's next look.
        mUnlisted.insert(static_cast<int>(target));
        mGrassTouched = true;
        break;
    case Act::Steal:
    case Act::Reap:
        break;
    }
    return true;
}

Figures Soak::run() {
    Silence quiet;
    const auto wallStart = std::chrono::steady_clock::now();
    if (setUp()) {
        const int64_t totalMs = static_cast<int64_t>(mOptions.worldDays * 86400.0 / mOptions.speed * 1000.0);
        const int64_t actMs = mTurnSeconds * 1000;
        const int64_t reopenMs = int64_t(mOptions.reopenEveryMinutes) * 60000;
        int64_t nextAct = actMs, nextReopen = reopenMs;
        for (int64_t t = 0; t < totalMs && mFigures.error.empty(); t += mOptions.frameMs) {
            frame(mOptions.frameMs);
            if (!settle()) break;
            watchSpells();
            const int64_t at = mNow.load() - mStart;
            if (at >= nextAct) {
                nextAct += actMs;
                turn(mOptions.game);
                if (otherPlays(mOptions.game)) turn(otherRole());
            }
            if (at >= nextReopen) {
                nextReopen += reopenMs;
                mProtocol->getMeadowConfig(kHome, true);
                mProtocol->getPetsInfo(kHome, true);
                settle();
            }
            finishedRequests();
        }
    }
    tearDown();
    mFigures.worldDays = worldDaysNow();
    mFigures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return mFigures;
}

std::string spreadText(const Spread& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "stages %d, hungry %d, ill %d animals apart; time left %lld s, last meal %lld s, grass %lld, "
                  "products %lld at most; compared:",
                  s.stages, s.hungry, s.ill, static_cast<long long>(s.timeLeft), static_cast<long long>(s.sinceMeal),
                  static_cast<long long>(s.grass), static_cast<long long>(s.products));
    std::string line = text;
    for (int f = 0; f < kFieldCount; ++f)
        line += std::string(f ? ", " : " ") + fieldName(static_cast<Field>(f)) + " " + std::to_string(s.compared[f]);
    return line;
}

}  // namespace

const char* fieldName(Field field) {
    static const char* const kNames[kFieldCount] = {"stage", "time left", "hunger", "illness",
                                                    "last meal", "grass", "products"};
    return field >= 0 && field < kFieldCount ? kNames[field] : "?";
}

std::string Figures::report() const {
    char head[512];
    std::snprintf(head, sizeof head,
                  "%.2f world days in %.2f s; %d animals replies (%d animals), %d farm replies compared, %d skipped; "
                  "%d stage ends, %d ends of giving birth; %d acts, %d refused; %d hungry animals compared in own; "
                  "%d hunger spells, %d of their comparisons outside for the pen\n",
                  worldDays, wallSeconds, animalReplies, animalsCompared, farmReplies, skipped, stageEnds, birthEnds,
                  acts, refused, hungrySeen, spells, spellOutside);
    std::string text = head;
    text += "own:     " + spreadText(own) + "\n";
    text += "outside: " + spreadText(outside) + "\n";
    for (const std::string& n : notes) text += "  " + n + "\n";
    if (!error.empty()) text += "stopped: " + error + "\n";
    return text;
}

Figures soak(const Options& options) { return Soak(options).run(); }

}  // namespace TwoViews
