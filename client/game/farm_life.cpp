// client/game/farm_life.cpp
#include "client/game/farm_life.h"

#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/physics/collision_object.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_manager.h"
#include "protocol/commands.h"
#include "protocol/growth_stages.h"
#include "platform/text/gbk_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using Korrin::logPrint;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

// Converts the rule record's minutes to seconds, and is also the number of seconds one minute pass
// adds to an animal's time used.
constexpr int kMinuteSeconds = 60;
constexpr float kWalkSpeed = 60.0f;
constexpr float kHomeSpeed = 100.0f;
constexpr int kWalkRange = 600;
// Both limits are compared with the same mTalkTimer, so a touched animal turns idle about a second
// before its talk bubble is removed.
constexpr int kTouchEndsMs = 2000;
constexpr int kTalkEndsMs = 3000;
// Multiplies the radius of the animal's collision sphere: a radius of 50 puts the first billboard
// 60 above the animal's position.
constexpr float kBillBoardRaise = 1.2f;
// Same value as G_DataOceanManager::kBillBoardGap. The two have to agree, or billboards added here
// and billboards moved by the manager would stack at different heights.
constexpr float kBillBoardStep = 55.0f;
// Measured on mNoticeTimer, which advances only while the player's own farm is on screen.
constexpr double kLogShownAtMs = 4000.0;
constexpr double kNoticeLengthMs = 3000.0;
// Budget given to gbkByteCount for prefix and title together; the "..." put after a cut title
// comes on top of it.
constexpr int kNoticeTitleBudget = 64;
constexpr int kNoticeTitles = 2;

CGameDataOcean* game() { return CGameDataOcean::getInstance(); }

unsigned long long shownFarm() { return G_WinUserInput::getInstance()->mFarmerID; }

// Without a personal record the answer is false, so the log strip stays hidden until the player's
// own record is known.
bool isMyFarm() {
    const PERSONALINFOR* mine = game()->getPersonalInforPool()->getMyPersonalInfor();
    return mine && mine->userID == shownFarm();
}

// The last log time of the shown farm, as the farm-state request sends it.
std::string lastLogTime() {
    // Zero-filled, so a search that writes nothing yields an empty string; strnlen below also
    // bounds the read when the buffer is filled to its end.
    char buffer[50] = {};
    LogSearchManager* seen = LogSearchManager::getInstance(game()->getPersonalInforPool());
    seen->getLastTime(buffer, static_cast<int>(static_cast<uint32_t>(shownFarm())));
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Runs on the three-minute tick and as the last request of a successful session refresh.
void askFarmState() {
    const std::string time = lastLogTime();
    Korrin::GFarmProtocol::getInstance()->getFarmState(shownFarm(), time.c_str(), false, true);
    logPrint("Time = ", "%s", time.c_str());
}

Korrin::G_DataOcean* engineOcean() { return G_DataOceanManager::getInstance()->getEngineDataOcean(); }

// Entity ids and collision ids are drawn from this same source, one call for each.
int newId() { return G_DataOceanManager::getInstance()->getFarmSceneDecodePtr()->createEntityID(); }

}  // namespace

// Random numbers go through mRandom so that the source can be replaced. A replacement must return
// non-negative values as std::rand does, because the callers use the remainder as an index or a
// percentage.
FarmLife::FarmLife() : mRandom([] { return std::rand(); }) {}

// Fires by subtracting the length instead of zeroing the timer, so the excess of a frame is not
// lost. With a length of 10000, a timer at 10016 goes on from 16, while one at 25000 would keep
// 15000 and is set to 0. If the minute's length is 60000, a timer at 130000 fires on two frames in
// a row.
void FarmLife::tick(int which) {
    if (mTickTimers[which] < kTickLength[which]) return;
    mTickFlags[which] = true;
    mTickTimers[which] -= kTickLength[which];
    // The minute timer keeps its excess; the others drop a backlog.
    if (which != kMinute && mTickTimers[which] > kTickLength[which]) mTickTimers[which] = 0.0;
}

// One frame of farm behaviour. Time is added first, then the ticks raise their flags, the requests
// and passes below read those flags, and the flags fall at the very end, so each step of a frame
// sees the same ticks. feedingPass and animalActions both append to one growth list, which goes
// out as a single request.
void FarmLife::scriptRun(int, CFarmScriptInterface* farm) {
    G_WinUserInput* input = G_WinUserInput::getInstance();
    // Taken only when a request is due: the protocol client starts a thread.
    auto net = [] { return Korrin::GFarmProtocol::getInstance(); };
    // Without a script interface the elapsed time is 0, so no timer advances in that frame.
    const double elapsed = farm ? farm->getTimeElapsed() : 0.0;
    for (double& timer : mTickTimers) timer += elapsed;
    input->mIdleTime += elapsed;

    runNotifyShow(farm);
    for (int which = 0; which < 4; ++which) tick(which);
    // Taken after tick(), so it holds the time already spent in the current minute, not the value
    // that made the minute fire.
    input->mMinuteStepElapsedMs = mTickTimers[kMinute];

    // The refresh clears the tick flags raised just above, so in that frame the feeding pass below
    // runs only for the refresh word or a meal that is due.
    if (input->mIdleTime >= kSessionRefreshMs) refreshSession(farm);

    if (mTickFlags[kTenSeconds]) {
        // At most two requests go out, one per ten-second tick, until code elsewhere resets the
        // counter.
        if (input->mBucketPending && input->mBucketRetry && input->mBucketRequests < 2) {
            net()->getBucketInfo(shownFarm(), false);
            ++input->mBucketRequests;
        }
        // Only looks for an existing applier and does not create one. A null applier counts as a
        // reachable world here, so the friend count is still asked for.
        NetToGameInterface* applier = NetToGameInterface::existingInstance();
        // While the world is away one quiet request asks whether it is back;
        // its answer ends the outage, and the player is told.
        if (applier && applier->worldUnreachable()) net()->getPetsInfo(shownFarm(), false);
        // An ask to be friends reaches the asked player within half a
        // minute: who asked is counted, the newest named, in a reply of one
        // record at most.
        else net()->countPeopleWhoKnowMe(false);
        // The first register search waits for the applier's flag and is looked at every ten
        // seconds; once it has been sent, the minute tick below repeats it.
        if (mRegisterSearchPending && applier && applier->mRegisterSearch.load()) {
            mRegisterSearchPending = false;
            net()->searchRegisterInfo(false);
        }
        if (input->mAddressBookUploadRequested) {
            SceneControl::upLoadAddressBook();
            input->mAddressBookUploadRequested = false;
        }
    }
    if (mTickFlags[kMinute] && !mRegisterSearchPending) {
        NetToGameInterface* applier = NetToGameInterface::existingInstance();
        if (applier && applier->mRegisterSearch.load()) net()->searchRegisterInfo(false);
    }
    if (mTickFlags[kFiveMinutes]) {
        net()->getPetsInfo(shownFarm(), false);
        // The player's own asks that wait: 我的好友 names them.
        net()->getMyWaitingAsks(1, 1, false);
        // Cleared here because the common reset at the end of the frame covers only the other
        // three flags.
        mTickFlags[kFiveMinutes] = false;
    }
    if (mTickFlags[kThreeMinutes]) askFarmState();

    std::list<unsigned int> growth;
    G_DataOceanManager* manager = G_DataOceanManager::getInstance();
    // Called outside the condition below on purpose: inside it, short-circuit evaluation would
    // skip the count on minute frames and the animals would lose that time.
    const bool mealDue = countMealSeconds(elapsed);
    if (mTickFlags[kMinute] || manager->mRefreshWord != 0 || mealDue) {
        // Feeding comes before penModel(), which picks the pen's model from the grass the meals
        // have left.
        feedingPass(farm, growth);
        penModel();
        manager->mRefreshWord = 0;
        input->mAnimalsChanged = true;
    }
    if (mTickFlags[kMinute]) randomTalk();
    const bool couchingEnded = animalActions(farm, elapsed, growth);
    showDownTime();
    // Entries come only from a minute's feeding pass or from an ended birth, which are the two
    // cases tested here.
    if (!growth.empty() && (mTickFlags[kMinute] || couchingEnded)) {
        logPrint("*****************growUp**************", "AnimalCount = %d", static_cast<int>(growth.size()));
        net()->growUp(shownFarm(), growth, false);
        // An ended birth reopens the bucket question, which a later ten-second tick sends if
        // retries are allowed.
        if (couchingEnded) input->mBucketPending = true;
    }
    manager->deleteTexture();
    mTickFlags[kMinute] = mTickFlags[kTenSeconds] = mTickFlags[kThreeMinutes] = false;
}

// Rebuilds the farm from nothing: empties the pools, decodes and generates the scene again, logs
// in, and then asks for the farm's contents. The requests must come after the login succeeded, and
// the pools must be empty before the decoder runs.
void FarmLife::refreshSession(CFarmScriptInterface* farm) {
    G_WinUserInput* input = G_WinUserInput::getInstance();
    input->mSessionRefreshing = true;
    // Timers and flags start over together, so no tick earned by the old session fires requests in
    // the new one.
    for (int i = 0; i < 4; ++i) {
        mTickTimers[i] = 0.0;
        mTickFlags[i] = false;
    }
    ++mSessionRefreshes;
    logPrint("*****************维护SessionID 超时的请求*********************", "!!");

    CSceneStatusPool* status = game()->getSceneStatusPool();
    status->releaseCrib();
    status->releaseLookum();
    status->releaseOrnament();
    status->releaseProduct();
    status->releaseBirthSite();
    // The counts belong to the animals released on the next line. A count left behind would make
    // becomeCouchingAnimal hide the first animal of that type to couch afterwards.
    game()->mCouchingAnimals.clear();
    game()->getAnimalPool()->release();

    Korrin::CFarmSceneDecoder* decoder = G_DataOceanManager::getInstance()->getFarmSceneDecodePtr();
    decoder->decodeRun();
    Korrin::G_RenderManager* render = Korrin::G_RenderManager::getInstance();
    Korrin::G_FrustumManager* frustum = Korrin::G_FrustumManager::getInstance();
    Korrin::G_PickRayManager* pick = Korrin::G_PickRayManager::getInstance();
    Korrin::G_SceneManager* scene = Korrin::G_SceneManager::getInstance();
    // The scene manager gets its decoder and its managers before the generate() calls further
    // down.
    scene->setSceneDecoder(decoder);
    scene->setManagersIntoConsideration(render, nullptr, pick, frustum);
    Korrin::G_ScriptManager* scripts = Korrin::G_ScriptManager::getInstance(input, farm);
    frustum->generate();
    render->generate();
    scripts->generate();
    scene->generate();
    pick->generate();

    const PERSONALINFOR* mine = game()->getPersonalInforPool()->getMyPersonalInfor();
    // Without a personal record the login goes out with an empty account name instead of reading a
    // null record.
    const std::string account = mine ? mine->account : std::string();
    logPrint("****************Tel Num********************", "%s end", Platform::gbkAsUtf8(account).c_str());
    input->mSessionRefreshing = false;

    Korrin::GFarmProtocol* net = Korrin::GFarmProtocol::getInstance();
    // The refresh is a login: without the player's password the server
    // would hand the account's session to anyone who names it.
    const std::string password = net->loginPassword();
    if (!net->userLogin(account.c_str(), 240, 320, nullptr, nullptr, nullptr, nullptr, nullptr, password.c_str(), 1,
                        true)) {
        // Another world answers where the player's was: nothing more goes
        // there, and the player is asked to log in again (the login panel
        // knows worlds by their ids). The next try waits a whole refresh.
        input->mIdleTime = 0.0;
        // Handled as a login reply with an expired session, so the refusal takes the same way as
        // one that came from the server.
        Appliers::postInfo(kCmdUserLogin, kStatusSessionExpired, 0, nullptr);
        return;
    }
    net->getMeadowConfig(shownFarm(), true);
    net->getPetsInfo(shownFarm(), true);
    askFarmState();
}

// WRONG_ID marks a free slot. addBillBoardEntity fills the slot and deleteBillBoardEntity writes
// WRONG_ID back, so this test decides whether a billboard is added or removed.
bool FarmLife::hasBillBoard(const CBaseAnimal* animal, int type) const {
    return animal->mHeadBillBoardEntityID[type] != WRONG_ID;
}

void FarmLife::addNewBillBoard(CBaseAnimal* animal, int type) {
    const int collisionId = newId();
    const int entityId = newId();
    addBillBoardEntity(entityId, collisionId, animal, type);
}

namespace {

// An interval of 30 minutes gives 1800. Without a rule record the result is 0: no meal falls due
// between passes, and each feeding pass lets the animals try to eat.
float mealSeconds() {
    const GAMERULE* rule = game()->getSceneConfigPool()->getGameRuleInfor();
    return static_cast<float>((rule ? rule->mealIntervalMinutes : 0) * kMinuteSeconds);
}

}  // namespace

// The time since a fed animal's last meal runs with the frames, a whole
// second at a time (exact in the float it is kept in): a reply sets it to
// the world's, and the meal then falls when the world's does: counted by
// the minute looks, it would come up to a minute early. A hungry animal's
// stays at the interval.
bool FarmLife::countMealSeconds(double elapsedMs) {
    // Carries the part below a second over to the next frame: 990 ms plus a frame of 33 ms gives
    // one second and leaves 23 ms.
    mMealMs += elapsedMs;
    const double seconds = std::floor(mMealMs / 1000.0);
    if (seconds < 1.0) return false;
    mMealMs -= seconds * 1000.0;
    const float interval = mealSeconds();
    CSceneStatusPool* status = game()->getSceneStatusPool();
    bool due = false;
    for (auto& entry : game()->getAnimalPool()->getAnimalMap()) {
        CBaseAnimal* animal = entry.second;
        // Skipping hungry animals keeps their time at the interval and also keeps them from making
        // a meal due on every second.
        if (animal->mHungry) continue;
        animal->LastEatFood += static_cast<float>(seconds);
        // Without an interval, or a pen to eat from, the minute's pass is
        // the one that looks.
        due = due || (interval > 0.0f && animal->LastEatFood >= interval && status->getCrib(animal->mCribKey));
    }
    return due;
}

// Per animal, three steps in order: the meal, the billboards that follow from its state, and its
// growth. Growth happens only on the minute tick, because the pass also runs for a refresh word or
// a due meal and would otherwise age the animals too fast.
void FarmLife::feedingPass(CFarmScriptInterface*, std::list<unsigned int>& growth) {
    const float interval = mealSeconds();
    CSceneStatusPool* status = game()->getSceneStatusPool();
    const bool minute = mTickFlags[kMinute];
    for (auto& entry : game()->getAnimalPool()->getAnimalMap()) {
        CBaseAnimal* animal = entry.second;
        CBaseCrib* crib = status->getCrib(animal->mCribKey);
        // Fed and not yet due: nothing is eaten, and only a hungry billboard left from earlier is
        // taken down.
        if (!animal->mHungry && animal->LastEatFood < interval) {
            if (hasBillBoard(animal, kBillBoardHungry) && animal->mHeadBillBoardCollisionID[kBillBoardHungry] != WRONG_ID)
                deleteBillBoardEntity(animal, kBillBoardHungry);
        } else if (!crib) {
            logPrint("cribPtr  == null", "");
        } else if (crib->mGrassNum < animal->mFoodNum) {
            animal->mHungry = true;
            // Held at exactly the interval, so the meal taken once grass arrives passes the >=
            // test below and starts the time afresh.
            animal->LastEatFood = interval;
            // Expecting and birthing animals are marked hungry like the others but get no hungry
            // billboard.
            if (!hasBillBoard(animal, kBillBoardHungry) && animal->nGrowType != kStageExpecting &&
                animal->nGrowType != kStageBirth)
                addNewBillBoard(animal, kBillBoardHungry);
        } else {
            crib->mGrassNum -= animal->mFoodNum;
            // A meal on time keeps the world's rhythm; one taken late, or
            // by a hungry animal as grass comes, starts it afresh.
            if (animal->LastEatFood >= interval)
                animal->LastEatFood = !animal->mHungry && animal->LastEatFood < 2.0f * interval
                                          ? animal->LastEatFood - interval
                                          : 0.0f;
            // Cleared only after the time was set above, because that choice depends on whether
            // the animal was hungry before this meal.
            animal->mHungry = false;
            if (hasBillBoard(animal, kBillBoardHungry)) deleteBillBoardEntity(animal, kBillBoardHungry);
        }

        // The stage 3 billboard belongs to the expecting stage alone: it is put up here, and any
        // other stage takes it down in the branch below.
        if (animal->nGrowType == kStageExpecting) {
            if (!hasBillBoard(animal, kBillBoardStage3)) {
                addNewBillBoard(animal, kBillBoardStage3);
                if (hasBillBoard(animal, kBillBoardHungry)) deleteBillBoardEntity(animal, kBillBoardHungry);
            }
        } else if (hasBillBoard(animal, kBillBoardStage3)) {
            deleteBillBoardEntity(animal, kBillBoardStage3);
        }
        // The slot test keeps the mature billboard from being added again on each pass.
        if (animal->nGrowType == kStageMature && !hasBillBoard(animal, kBillBoardStage5)) {
            if (hasBillBoard(animal, kBillBoardStage3)) deleteBillBoardEntity(animal, kBillBoardStage3);
            addNewBillBoard(animal, kBillBoardStage5);
        }
        if (animal->mIll && !hasBillBoard(animal, kBillBoardIll)) addNewBillBoard(animal, kBillBoardIll);
        if (!animal->mIll && hasBillBoard(animal, kBillBoardIll)) deleteBillBoardEntity(animal, kBillBoardIll);

        // Time used and total time are seconds of the stage. A minute adds
        // its 60 up to the total; the minute that reaches the total reports
        // the animal, and none after it, until a reply brings the next stage.
        if (animal->nGrowType < kStageExpecting && minute && !animal->mHungry &&
            animal->mTimeUsed < animal->mTotalTime) {
            // Working with the time left keeps the value from passing the total: 170 of 200 leaves
            // 30, so the time becomes 200 and the animal is reported. With exactly 60 left it also
            // lands on the total.
            const int left = animal->mTotalTime - animal->mTimeUsed;
            animal->mTimeUsed = left > kMinuteSeconds ? animal->mTimeUsed + kMinuteSeconds : animal->mTotalTime;
            if (animal->mTimeUsed == animal->mTotalTime) growth.push_back(static_cast<unsigned int>(animal->mAnimalID));
        }
    }
}

// Handles only the pen under key 0. The limits are inclusive: 20 grass shows the low model, 21 to
// 200 the middle one, and 201 the high one.
void FarmLife::penModel() {
    CSceneStatusPool* status = game()->getSceneStatusPool();
    CBaseCrib* crib = status->getCrib(0);
    if (!crib) return;
    const int wanted = crib->mGrassNum <= 20 ? kPenModelLow : crib->mGrassNum <= 200 ? kPenModelMiddle : kPenModelHigh;
    // An unchanged model ends the step here, so the pen's entity is not rebuilt on each pass.
    if (crib->mModelID == wanted) return;
    // Carries over the old record's values, with only the model changed, before modifyCrib swaps
    // the records.
    CBaseCrib* replacement = new CBaseCrib(wanted, crib->mCribKey, crib->mSecondValue, crib->mCapacity,
                                           crib->mGrassNum, crib->mCribID, crib->mPosition, crib->mRotation);
    replacement->mCribID = crib->mCribID;
    G_DataOceanManager::getInstance()->modifyCrib(crib->mCribKey, replacement);
}

void FarmLife::randomTalk() {
    auto& animals = game()->getAnimalPool()->getAnimalMap();
    // An empty pool counts as 1 so that the remainder below does not divide by zero. The number is
    // drawn even then, before the early return.
    const int n = animals.empty() ? 1 : static_cast<int>(animals.size());
    const int r = mRandom() % n;
    if (animals.empty()) return;
    auto it = animals.begin();
    std::advance(it, r);
    const int collisionId = newId();
    const int entityId = newId();
    // Kind 1 marks an animal talking on its own, as opposed to 0 for one the player touched.
    G_DataOceanManager::getInstance()->addTalkBillBoardEntity(entityId, collisionId, it->second, 1);
    if (Korrin::G_Messenger* messenger = Korrin::G_Messenger::getInstance()) messenger->mNearestEntityId = WRONG_ID;
}

// ---- animal actions ---------------------------------------------------------

void FarmLife::setAnimalAction(CFarmScriptInterface* farm, int entityId, int action, int modelId,
                               std::map<int, MODELFRAMEINFOR*>& frames) {
    auto it = frames.find(modelId);
    if (it == frames.end() || !it->second) {
        logPrint("setAnimalAction", "Wrong nModelID");
        return;
    }
    // Indexed by action - 1, like the record's actions array, so the order must stay idle,
    // walking, couched, touched.
    static const char* const kNames[4] = {" eVXStill Animate", " eVXshuffle Animate", " eVXcouch Animate",
                                          " eVXTouch Animate"};
    if (action < kActionIdle || action > kActionTouched) return;
    const MODELFRAMEINFOR::Action& range = it->second->actions[action - 1];
    if (!range.enabled) {
        logPrint("can not support ", "%s", kNames[action - 1]);
        return;
    }
    if (farm) farm->setEntityFrameToRender(entityId, range.firstFrame, range.lastFrame);
}

// Call it after an animal has moved. The three calls keep the order the entity manager asks for:
// head, talk, attribute.
void FarmLife::followBillBoards(CBaseAnimal* animal) {
    G_DataOceanManager* m = G_DataOceanManager::getInstance();
    m->modifyHeadBillBoadPosForEntitiy(animal);
    m->modifyTalkBillBoardPos(animal);
    m->modifyAttriBillBoardPos(animal);
}

// Steps each animal's state once per frame. Outside the birth stage it goes from idle to walking
// and back, with touched as an interruption; in the birth stage it walks to the nest, couches, and
// returns to idle when the time is up. Returns true when at least one birth ended, which scriptRun
// uses to send the growth list at once.
bool FarmLife::animalActions(CFarmScriptInterface* farm, double elapsedMs, std::list<unsigned int>& growth) {
    std::map<int, MODELFRAMEINFOR*> frames = game()->getSceneConfigPool()->getFrameInforMap();
    // Starts from 0 in each frame, so the count-down disappears when no animal is giving birth.
    // With several, the last one in map order sets the number.
    mCountDownSeconds = 0;
    bool couchingEnded = false;
    const float seconds = static_cast<float>(elapsedMs / 1000.0);
    G_DataOceanManager* m = G_DataOceanManager::getInstance();
    for (auto& entry : game()->getAnimalPool()->getAnimalMap()) {
        CBaseAnimal* animal = entry.second;
        if (animal->mTalkBillBoardEntityID != WRONG_ID) {
            animal->mTalkTimer += static_cast<int>(elapsedMs);
            // The touched state ends on the bubble's timer. This test stands before the bubble's
            // removal, so one very long frame still ends both in the right order.
            if (animal->mAction == kActionTouched && animal->mTalkTimer > kTouchEndsMs) {
                animal->mAction = kActionIdle;
                animal->mFirstTimer = 0.0f;
            }
            if (animal->mTalkTimer > kTalkEndsMs) m->deleteTalkBillBoardEntity(animal);
        }
        if (animal->nGrowType != kStageBirth) {
            if (animal->mAction == kActionTouched) {
                setAnimalAction(farm, animal->mEntityID, kActionTouched, animal->mModelID, frames);
            } else if (animal->mAction == kActionWalking) {
                animal->mFirstTimer += seconds;
                // A true result means the target was reached; until then the call is repeated each
                // frame with the same target.
                if (farm && farm->moveEntityTorwardsDestinationWithSpeedAxisY(animal->mEntityID, animal->mTarget,
                                                                              kWalkSpeed)) {
                    animal->mAction = kActionIdle;
                    animal->mFirstTimer = 0.0f;
                    setAnimalAction(farm, animal->mEntityID, kActionIdle, animal->mModelID, frames);
                }
                followBillBoards(animal);
            } else if (animal->mAction == kActionIdle) {
                setAnimalAction(farm, animal->mEntityID, kActionIdle, animal->mModelID, frames);
                const int r = mRandom() % 100;
                animal->mFirstTimer += seconds;
                // The chance to set off grows with the idle seconds: at 3.5 s the numbers 0 to 3
                // win, 4 in 100 per frame, and beyond 99 s any number does. The timer restarts
                // with each change of action.
                if (static_cast<float>(r) < animal->mFirstTimer) {
                    Korrin::Quaternion direction;
                    // Only the position is used; the random direction is dropped.
                    m->generateRandPosDir(animal->mTarget, direction, kWalkRange, 1);
                    animal->mAction = kActionWalking;
                    animal->mFirstTimer = 0.0f;
                    setAnimalAction(farm, animal->mEntityID, kActionWalking, animal->mModelID, frames);
                }
            }
            continue;
        }
        // Giving birth: home to the nest, then couched until the time is up.
        if (animal->mAction != kActionCouched) {
            // The same timer runs during the walk home and the couching, so the walk is part of
            // the birth time. With a total of 300 and 12.5 seconds gone, the count-down shows 287.
            animal->mSecondTimer += seconds;
            mCountDownSeconds = static_cast<int>(static_cast<float>(animal->mTotalTime) - animal->mSecondTimer);
            if (hasBillBoard(animal, kBillBoardStage3)) deleteBillBoardEntity(animal, kBillBoardStage3);
            followBillBoards(animal);
            const ANIMALATTRIBUTE* attribute = game()->getSceneConfigPool()->getAnimalAttriInfor(animal->mAnimalType);
            const BaseBirthSite* nest =
                attribute ? game()->getSceneStatusPool()->getBaseBirthSiteByType(attribute->birthSiteLookumType)
                          : nullptr;
            // Without a nest or a script interface the animal stays where it is and is not
            // couched, though its timer goes on.
            if (!nest || !farm) continue;
            // Read again each frame, so the animal follows a nest that is moved while it walks.
            animal->mTarget = nest->mPosition;
            if (farm->moveEntityTorwardsDestinationWithSpeedAxisY(animal->mEntityID, animal->mTarget, kHomeSpeed)) {
                farm->rotateEntityTowardsDestinationAxisY(animal->mEntityID, Korrin::Vector3f(0.0f, 0.0f, 0.0f));
                animal->mAction = kActionCouched;
                setAnimalAction(farm, animal->mEntityID, kActionCouched, animal->mModelID, frames);
            }
            continue;
        }
        setAnimalAction(farm, animal->mEntityID, kActionCouched, animal->mModelID, frames);
        // Called on each couched frame; mBehaviourFlag makes only the first call count.
        becomeCouchingAnimal(farm, animal);
        // Repeated each frame because the feeding pass, which runs earlier in the frame, may have
        // put up a billboard again.
        for (int type = 0; type < 4; ++type)
            if (hasBillBoard(animal, type)) deleteBillBoardEntity(animal, type);
        animal->mSecondTimer += seconds;
        mCountDownSeconds = static_cast<int>(static_cast<float>(animal->mTotalTime) - animal->mSecondTimer);
        if (animal->mSecondTimer - static_cast<float>(animal->mTotalTime) >= 0.0f) {
            becomeNoCouchingAnimal(farm, animal);
            animal->mAction = kActionIdle;
            // The stage changes locally at once, so the next frame treats it as an ordinary animal
            // without waiting for the server's answer to the growth report.
            animal->nGrowType = kStageGrowing;
            animal->mSecondTimer = 0.0f;
            mCountDownSeconds = 0;
            growth.push_back(static_cast<unsigned int>(animal->mAnimalID));
            couchingEnded = true;
        }
    }
    return couchingEnded;
}

// The type is at once the slot in the animal's arrays and the offset of the billboard's model id,
// so only 0 to 3 are accepted. Ids are written to the slot only after the model record is found,
// which leaves the slot free when it is missing.
void FarmLife::addBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal, int type) {
    if (!animal || type < 0 || type > 3) {
        logPrint("addTheSpecifiedBillBoardEntity", "billboard type %d has no model", type);
        return;
    }
    const int modelId = kBillBoardModelBase + type;
    Korrin::G_DataOcean* ocean = engineOcean();
    Korrin::G_ABaseEntity* body = ocean->getEntityPool()->get(animal->mEntityID);
    Korrin::G_ABaseCObj* sphere = ocean->getCollisionObjecPool()->get(animal->mCollisionID);
    // The entity's position is preferred because it moves with the animal; the record's position
    // is the fallback.
    Korrin::Vector3f position = body ? body->mPosition : animal->mPosition;
    // The type is checked first because the cast to a sphere is a static one.
    if (sphere && sphere->mType == Korrin::kCObjSphere)
        position.y += kBillBoardRaise * static_cast<Korrin::G_SphereCObj*>(sphere)->getRadius();
    // One step up for each occupied slot: with two billboards showing, the new one starts 110
    // higher. This must run before the new ids are stored, or the billboard would count itself.
    for (int slot = 0; slot < 4; ++slot)
        if (animal->mHeadBillBoardEntityID[slot] != WRONG_ID) position.y += kBillBoardStep;

    const MODELTABLE* record = game()->getSceneConfigPool()->searchModel(modelId);
    if (!record) {
        logPrint("addTheSpecifiedBillBoardEntity", "failed %d model missing", modelId);
        return;
    }
    animal->mHeadBillBoardEntityID[type] = entityId;
    animal->mHeadBillBoardCollisionID[type] = collisionId;
    // The billboard gets the animal's second collision id as its pick id instead of an object of
    // its own; only the sphere under collisionId is new.
    Korrin::G_ABaseEntity* entity = new Korrin::G_FrameRenderEntity(
        modelId, record->renderFlags, record->renderOption != 0, entityId, position, Korrin::Quaternion(),
        record->scale, record->pickable != 0, animal->mSecondCollisionID, record->movable != 0, collisionId, 0);
    // The sphere is built from the model, so the model has to be in its pool first.
    if (!ocean->getModelPool()->get(modelId))
        G_DataOceanManager::getInstance()->getFarmSceneDecodePtr()->decodeModel(
            ocean->getModelPool(), ocean->getMeshPool(), ocean->getTexturePool(), modelId);
    Korrin::G_SphereCObj* cObj = new Korrin::G_SphereCObj(modelId, ocean->getModelPool()->get(modelId));
    // A refused put leaves the object with this function, which then has to free it; the entity
    // below follows the same rule.
    if (!ocean->getCollisionObjecPool()->put(collisionId, cObj)) delete cObj;
    if (!ocean->getEntityPool()->put(entityId, entity)) {
        delete entity;
        return;
    }
    Korrin::G_SceneManager::getInstance()->generateSpecifiedEntity(entity);
}

// Undoes addBillBoardEntity and frees the slot. The collision object and the entity are expected
// to go together, so a difference between the two erase results is logged.
void FarmLife::deleteBillBoardEntity(CBaseAnimal* animal, int type) {
    if (!animal || type < 0 || type > 3) return;
    Korrin::G_DataOcean* ocean = engineOcean();
    const int entityId = animal->mHeadBillBoardEntityID[type];
    const bool collisionErased = ocean->getCollisionObjecPool()->erase(animal->mHeadBillBoardCollisionID[type]);
    // Out of the scene before the entity is freed.
    Korrin::G_SceneManager::getInstance()->degenerateSpecifiedEntity(entityId);
    const bool entityErased = ocean->getEntityPool()->erase(entityId);
    if (collisionErased != entityErased)
        logPrint("deleteBillBoardEntity", "mBoardEntityID or whatBillboard id wrong, there might be a bug");
    animal->mHeadBillBoardEntityID[type] = WRONG_ID;
    animal->mHeadBillBoardCollisionID[type] = WRONG_ID;
}

namespace {

void setRenderFlags(int entityId, int flags) {
    if (Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(engineOcean()->getEntityPool()->get(entityId)))
        render->mRenderFlag = flags;
}

// Returns -1 when there is no render entity, which keeps a missing one apart from a hidden one,
// whose flags are 0.
int renderFlagsOf(int entityId) {
    Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(engineOcean()->getEntityPool()->get(entityId));
    return render ? render->mRenderFlag : -1;
}

}  // namespace

// Keeps one drawn animal per type on the nest. The first to couch sets the count to 1 and stays
// visible; each later one raises it and is hidden by render flags of 0. With three of a type
// couched, the count is 3 and one is drawn.
void FarmLife::becomeCouchingAnimal(CFarmScriptInterface*, CBaseAnimal* animal) {
    if (!animal || animal->mBehaviourFlag) return;
    std::map<int, int>& couching = game()->mCouchingAnimals;
    auto it = couching.find(animal->mAnimalType);
    if (it == couching.end()) {
        couching[animal->mAnimalType] = 1;
    } else {
        ++it->second;
        setRenderFlags(animal->mEntityID, 0);
    }
    animal->mBehaviourFlag = true;
}

// Takes the animal out of the count while keeping one of its type visible. The last to leave
// removes the type's entry, so the next to couch is again the first; a hidden one simply
// reappears; a visible one that leaves others behind hands its place to one of them.
void FarmLife::becomeNoCouchingAnimal(CFarmScriptInterface*, CBaseAnimal* animal) {
    if (!animal) return;
    std::map<int, int>& couching = game()->mCouchingAnimals;
    auto it = couching.find(animal->mAnimalType);
    if (it == couching.end()) return;
    --it->second;
    // Read before any flags are written, since the branches below depend on how the animal was
    // drawn until now.
    const bool wasHidden = renderFlagsOf(animal->mEntityID) == 0;
    if (it->second <= 0) {
        couching.erase(it);
        setRenderFlags(animal->mEntityID, animal->mRenderFlags);
    } else if (wasHidden) {
        setRenderFlags(animal->mEntityID, animal->mRenderFlags);
    } else {
        std::list<CBaseAnimal*> sameType;
        game()->getAnimalPool()->getAnimalByType(sameType, animal->mAnimalType);
        if (sameType.empty()) logPrint("becomeNoCouchingAnimal ", "error");
        for (CBaseAnimal* other : sameType) {
            // The leaving animal is still in the birth stage at this point, so its entity id is
            // compared to keep it from being chosen itself.
            if (other->nGrowType == kStageBirth && other->mEntityID != animal->mEntityID) {
                setRenderFlags(other->mEntityID, animal->mRenderFlags);
                break;
            }
        }
    }
    // Lets a later birth of the same animal be counted again.
    animal->mBehaviourFlag = false;
}

// ---- notices and count-down -------------------------------------------------

void FarmLife::runNotifyShow(CFarmScriptInterface* farm) {
    if (mLogShown && mNoticesDone) return;
    if (!isMyFarm()) {
        setVisible(kFloatLogText, false);
    } else {
        mNoticeTimer += farm ? farm->getTimeElapsed() : 0.0;
        setVisible(kFloatLogText, true);
        CPersonalInforPool* pool = game()->getPersonalInforPool();
        if (!mLogShown && mNoticeTimer >= kLogShownAtMs) {
            std::vector<LOG_MSG>& logs = pool->getLogVec();
            logPrint("log size", " = %d", static_cast<int>(logs.size()));
            if (!logs.empty() && static_cast<std::size_t>(mNoticeIndex) < logs.size()) {
                const LOG_MSG& log = logs[static_cast<std::size_t>(mNoticeIndex)];
                char time[CPersonalInforPool::kLogTextCapacity] = {};
                char action[CPersonalInforPool::kLogTextCapacity] = {};
                pool->decodeLogTimeContext(time, log);
                pool->decodeLogActionContext(action, log);
                std::string text = std::string(time) + log.displayName + action;
                if (text.size() > 511) text.resize(511);
                setText(kFloatLogText, text);
                setVisible(kFloatLogText, true);
                mNextNoticeSwitch = mNoticeTimer + kNoticeLengthMs;
            } else {
                // With no log to show, the first title is due at once and the loop below takes it
                // in this same call.
                mNextNoticeSwitch = mNoticeTimer;
            }
            // Set even when there was no log line, because the titles wait for this flag.
            mLogShown = true;
        }
        // A loop, because one long frame can cover several switches: at 12000 with a switch due at
        // 7000 it passes both titles, and the second one stays until 13000.
        while (mLogShown && !mNoticesDone && mNoticeTimer >= mNextNoticeSwitch) {
            if (mNoticeIndex >= kNoticeTitles) {
                mNoticesDone = true;
                break;
            }
            logPrint("start show notifty title", "");
            std::vector<NOTICE>& notices = pool->getNoticeVec();
            LogSearchManager* seen = LogSearchManager::getInstance(pool);
            // A title is shown only while its notice's id equals the log search manager's highest
            // message id; the first that differs, or the end of the list, ends the sequence.
            if (notices.empty() || static_cast<std::size_t>(mNoticeIndex) >= notices.size() ||
                notices[static_cast<std::size_t>(mNoticeIndex)].id != seen->getMsgMaxId()) {
                mNoticesDone = true;
                break;
            }
            std::string text = std::string(str_float_notify_title) + notices[static_cast<std::size_t>(mNoticeIndex)].title;
            int characters = 0;
            const int fits = gbkByteCount(characters, text.data(), static_cast<int>(text.size()), kNoticeTitleBudget);
            if (fits < static_cast<int>(text.size())) text = text.substr(0, static_cast<std::size_t>(fits)) + "...";
            setText(kFloatLogText, text);
            // Added to the planned switch, not to the current time, so a late frame does not push
            // the following titles back.
            mNextNoticeSwitch += kNoticeLengthMs;
            ++mNoticeIndex;
        }
    }
    // Once both flags are set, the test at the top returns early, so the views are hidden just
    // this once.
    if (mNoticesDone && mLogShown) {
        setVisible(kFloatLogPanel, false);
        setVisible(kFloatLogText, false);
    }
}

void FarmLife::showDownTime() {
    // The count is cut to whole seconds, so the panel goes away during the last second, and it
    // stays hidden when an animal still walking home has overrun its time.
    if (mCountDownSeconds > 0) {
        // The seconds with their unit: a bare number on the clock reads as
        // anything.
        char text[16];
        std::snprintf(text, sizeof text, "%d", mCountDownSeconds);
        setText(kCountDownText, std::string(text) + str_Sec);
        setVisible(kCountDownPanel, true);
    } else {
        setVisible(kCountDownPanel, false);
    }
}
