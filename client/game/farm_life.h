// client/game/farm_life.h
// FarmLife: the farm's own behaviour step, run by SceneControl::scriptRun
// once per frame. It keeps the 10 s, 60 s, 180 s and 300 s tick timers and
// sends the periodic requests, refreshes the session after 19 idle minutes
// (a login with the password the player logged in with), runs the feeding
// and growth pass, switches the pen model with its grass,
// lets a random animal talk, moves every animal through its actions (idle,
// walking, couched, touched) with its head billboards, and drives the
// floating log line, the notice titles and the couching count-down.
//
// SceneParts::defaults() installs it.
//
// Time comes from the script interface's elapsed milliseconds, so tests run
// it on a clock of their own; random draws come from a replaceable source.
// Window thread only, inside the frame, with the engine lock held.
#pragma once

#include "client/game/scene_parts.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>

class CBaseAnimal;
class CBaseCrib;
struct MODELFRAMEINFOR;

class FarmLife : public FarmBehaviourPart {
public:
    // Indexes of the tick timers and flags.
    enum Tick { kMinute = 0, kTenSeconds = 1, kThreeMinutes = 2, kFiveMinutes = 3 };
    static constexpr double kTickLength[4] = {60000.0, 10000.0, 180000.0, 300000.0};
    // Idle time after which the session is refreshed.
    static constexpr double kSessionRefreshMs = 1140000.0;
    // Pen models by grass amount.
    static constexpr int kPenModelLow = 7000;
    static constexpr int kPenModelMiddle = 7001;
    static constexpr int kPenModelHigh = 24;
    // Head billboard types: hungry, ill, expecting, mature.
    static constexpr int kBillBoardHungry = 0;
    static constexpr int kBillBoardIll = 1;
    static constexpr int kBillBoardStage3 = 2;
    static constexpr int kBillBoardStage5 = 3;
    static constexpr int kBillBoardModelBase = 1000;
    // Animal actions.
    static constexpr int kActionIdle = 1;
    static constexpr int kActionWalking = 2;
    static constexpr int kActionCouched = 3;
    static constexpr int kActionTouched = 4;
    // Views of the floating log line and the count-down.
    static constexpr int kFloatLogPanel = 2110;
    static constexpr int kFloatLogText = 2111;
    static constexpr int kCountDownPanel = 6025;
    static constexpr int kCountDownText = 6026;

    FarmLife();

    void scriptRun(int entityID, CFarmScriptInterface* farm) override;

    // The floating log line and notice titles over my own farm.
    void runNotifyShow(CFarmScriptInterface* farm);
    // The couching count-down.
    void showDownTime();

    // Plays the frame range of the action on the entity.
    void setAnimalAction(CFarmScriptInterface* farm, int entityId, int action, int modelId,
                         std::map<int, MODELFRAMEINFOR*>& frames);
    void addBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal, int type);
    void deleteBillBoardEntity(CBaseAnimal* animal, int type);
    void becomeCouchingAnimal(CFarmScriptInterface* farm, CBaseAnimal* animal);
    void becomeNoCouchingAnimal(CFarmScriptInterface* farm, CBaseAnimal* animal);

    // A number in [0, RAND_MAX]; tests put a source of their own here.
    std::function<int()> mRandom;

    double mTickTimers[4] = {0.0, 0.0, 0.0, 0.0};
    bool mTickFlags[4] = {false, false, false, false};
    int mCountDownSeconds = 0;
    bool mRegisterSearchPending = true;
    double mNoticeTimer = 0.0;
    bool mLogShown = false;
    int mNoticeIndex = 0;
    bool mNoticesDone = false;
    double mNextNoticeSwitch = 7000.0;
    double mMealMs = 0.0;  // frame time not yet counted into the meals
    // Counted per call, for the tests and the log.
    int mSessionRefreshes = 0;

private:
    void tick(int which);
    void refreshSession(CFarmScriptInterface* farm);
    // Adds the frame's whole seconds to the fed animals' time since their
    // last meal; true when a meal is due.
    bool countMealSeconds(double elapsedMs);
    void feedingPass(CFarmScriptInterface* farm, std::list<unsigned int>& growth);
    void penModel();
    void randomTalk();
    // The per-frame actions of every animal; true when a couching ended.
    bool animalActions(CFarmScriptInterface* farm, double elapsedMs, std::list<unsigned int>& growth);
    void followBillBoards(CBaseAnimal* animal);
    bool hasBillBoard(const CBaseAnimal* animal, int type) const;
    void addNewBillBoard(CBaseAnimal* animal, int type);
};
