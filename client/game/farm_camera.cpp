// client/game/farm_camera.cpp
#include "client/game/farm_camera.h"

#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "engine/physics/collision_object.h"
#include "engine/render/camera.h"
#include "protocol/growth_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using Korrin::EngineLockGuard;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

// Buttons that go back to normal and panels that close when an action
// panel's look-at list runs out.
constexpr int kActionToolButtons[] = {1014, 1008, 1007, 1013, 1012, 1006, 1011};
constexpr int kActionPanels[] = {41, 95, 5002, 5013, 5030, 5068};

constexpr int kSecondsPerMinute = 60;

CGameDataOcean* game() { return CGameDataOcean::getInstance(); }

std::string number(int value) { return std::to_string(value); }

// "<n><unit>" below one big unit, else "<n/60><big><n%60><unit>".
std::string duration(int value, const char* big, const char* small) {
    // A value below 60 shows the small unit alone, so 59 gives "59" and the small unit. From 60 up
    // both parts appear, even a zero one: 120 gives "2", big, "0", small. The same split serves
    // minutes with hours and seconds with minutes, and the caller's unit texts decide which.
    // Callers clamp negative values to 0 first.
    if (value / 60 == 0) return number(value) + small;
    return number(value / 60) + big + number(value % 60) + small;
}

// The language file's text with its first "%d" replaced by the number.
// The text is data: it is never handed to printf, so any other "%" shows
// as it is.
std::string withNumber(const char* text, int value) {
    // A null text becomes an empty string, which then has no "%d" to replace.
    std::string out(text ? text : "");
    const std::size_t at = out.find("%d");
    // A text without "%d" comes back unchanged, and a second "%d" would stay visible.
    if (at != std::string::npos) out.replace(at, 2, number(value));
    return out;
}

}  // namespace

// Until the first update stores a real id, WRONG_ID makes cameraOf return null, so focusAnimal can
// fill the panel but does not glide.
FarmCameraController::FarmCameraController(CFarmScriptInterface* farm)
    : mFarm(farm), mCameraEntityId(WRONG_ID) {}

bool FarmCameraController::isInfoTool(int tool) {
    return tool == static_cast<int>(FarmToolId::MyXianShi) || tool == static_cast<int>(FarmToolId::FriXianShi);
}

// These tools keep update away from its glide home and send it to targetPanelStep or infoToolStep
// instead.
bool FarmCameraController::isActionPanelTool(int tool) {
    switch (tool) {
    case 1006: case 1007: case 1008: case 1011: case 1012: case 1013: case 1014: case 1015: return true;
    default: return false;
    }
}

// Resolved at each call, so with a null mFarm a script interface that SceneControl swaps later is
// picked up without telling this object.
CFarmScriptInterface* FarmCameraController::farm() const {
    return mFarm ? mFarm : SceneControl::getInstance()->getFarmInterface();
}

// The farm's own input object wins when it is a G_WinUserInput. A farm without one, or with
// another input type, falls back to the shared instance.
G_WinUserInput* FarmCameraController::input() const {
    CFarmScriptInterface* f = farm();
    if (f)
        if (auto* own = dynamic_cast<G_WinUserInput*>(f->getUserInput())) return own;
    return G_WinUserInput::getInstance();
}

// Looked up by id because a scene decode can replace the entity. The result is null for WRONG_ID,
// for an unknown id and for an entity that is not a camera.
Korrin::G_Camera* FarmCameraController::cameraOf(int cameraEntityId) const {
    CFarmScriptInterface* f = farm();
    if (!f || cameraEntityId == WRONG_ID) return nullptr;
    return dynamic_cast<Korrin::G_Camera*>(f->getBaseEntity(cameraEntityId));
}

Korrin::G_GUIManager* FarmCameraController::gui() const { return farm()->getGUIManager(); }

void FarmCameraController::setNormal(int viewId) const {
    if (Korrin::G_View* view = gui()->getViewById(viewId)) view->setState(Korrin::VIEW_STATE_NORMAL);
}

// Overwrites the view that glideBack returns to and that glideTowards takes its direction from.
// mCamera must be set, and the callers check it first.
void FarmCameraController::saveView() {
    mSavedEye = mCamera->getEye();
    mSavedCentre = mCamera->getCenter();
}

// ---- the frame step --------------------------------------------------------

void FarmCameraController::update(int cameraEntityId) {
    // Held for the whole step. The methods called below take it again, which works because the
    // lock is recursive.
    EngineLockGuard guard(Korrin::G_ThreadSynchronizer::getInstance());
    // Stored before the null check below, so focusAnimal can look the camera up again between
    // frames.
    mCameraEntityId = cameraEntityId;
    mCamera = cameraOf(cameraEntityId);
    mInput = input();
    // No camera entity (no camera record, or between two scene decodes):
    // nothing to turn or glide.
    if (!mCamera) return;

    // Read and cleared together, so one change rewrites the panel once. A frame without a camera
    // has returned by now and leaves the flag set for a later frame.
    const bool animalsChanged = mInput->mAnimalsChanged;
    mInput->mAnimalsChanged = false;
    // A reference, so a mode set by one of the steps below already counts in the test for the
    // glide back at the end of this frame.
    int& mode = mInput->mCameraMode;
    if (mInput->mTool == kRotateLeftControl || mInput->mTool == kRotateRightControl) {
        // Once per press: the tool is cleared so a held button does not spin.
        const float step = mInput->mTool == kRotateLeftControl ? -kRotateStep : kRotateStep;
        mCamera->rotateAroundPointY(mTurningPoint, step);
        mInput->mTool = WRONG_ID;
    } else if (mode == kModeFree && (mInput->isDragingLeft() || mInput->isDragingRight())) {
        // The turn follows the distance moved since the previous drag point: from x 300 to x 280
        // it is 20 * 0.5 = 10. A press of a rotate button therefore equals 80 pixels of drag.
        mCamera->rotateAroundPointY(mTurningPoint,
                                    (mInput->mPrevDragPoint.x - mInput->mDragPoint.x) * kDragTurnPerPixel);
    }

    // Read after the rotate branch, which may just have cleared it. A rotate press during a focus
    // thus starts the glide back in this same frame.
    const int tool = mInput->mTool;
    if (!isInfoTool(tool) && !isActionPanelTool(tool)) {
        if (mode != kModeFree) glideBack();
    } else {
        if (mode == kModeAnimal) {
            // A tap on another animal while one is focused moves the panel, and with it the glide
            // below, to the new one. Without a tap the id is WRONG_ID and nothing happens.
            refreshAnimalInfo(farm()->getMessenger()->mNearestEntityId);
            Korrin::G_View* panel = gui()->getViewById(kAnimalPanel);
            // The open panel is what holds the camera on the animal. Once it is closed, the other
            // branch glides to the saved view but leaves the mode at kModeAnimal, so a later tap
            // can focus again while the tool is still on.
            if (panel && panel->isVisible()) {
                followShownAnimal(animalsChanged);
                // Fetched again after the refresh, which may have changed mFocusedAnimalID. A null
                // result is fine here, since animalCentre then returns false and no glide is made.
                CBaseAnimal* shown = game()->getAnimalPool()->getBaseAnimal(mInput->mFocusedAnimalID);
                Korrin::Vector3f centre;
                if (animalCentre(shown, centre)) glideTowards(centre);
            } else {
                mCamera->moveEyeAndCenterToDesWithSpeed(mSavedEye, mSavedCentre, kEyeSpeed, kCentreSpeed,
                                                        static_cast<float>(farm()->getTimeElapsed()));
            }
            // The tap is used up; left in place it would reopen a panel the player closes.
            farm()->getMessenger()->mNearestEntityId = WRONG_ID;
        } else if (mode == kModeTarget) {
            // Changing from an action panel to an information tool first leads home: the mode
            // becomes kModeLeavingTarget and glideBack runs in this same frame.
            if (isActionPanelTool(tool))
                targetPanelStep();
            else
                mode = kModeLeavingTarget;
        } else {
            // Also reached while a glide home is under way, so a new focus can begin before the
            // camera has arrived. If none begins, the glide below goes on.
            infoToolStep();
        }
        if (mode == kModeReturning || mode == kModeLeavingTarget) glideBack();
    }
    // Comes after the turn and the glide, so it works with the eye and centre they leave behind.
    mCamera->setCamera();
}

void FarmCameraController::targetPanelStep() {
    const int index = mInput->mLookAtIndex;
    const int targetId = mInput->getLookAtEntity(index);
    // Two different nulls meet here: WRONG_ID ends the action, while a valid id whose entity is
    // gone just skips the glide and leaves the tool on.
    Korrin::G_ABaseEntity* target = targetId == WRONG_ID ? nullptr : farm()->getBaseEntity(targetId);
    if (targetId == WRONG_ID) {
        // The panel's list ran out: close the action and its highlights.
        mInput->mLookAtIndex = 0;
        for (int button : kActionToolButtons) setNormal(button);
        // The mode stays kModeTarget; together with the cleared tool that makes update call
        // glideBack from the next frame on.
        mInput->mTool = WRONG_ID;
        for (int panel : kActionPanels) setVisible(gui(), panel, false);
        // The xor clears the bit only while it is set, so the list must hold each tinted entity
        // once. Ids without a render entity are passed over, and the list is emptied afterwards so
        // that no bit is flipped back.
        for (int id : mInput->mTintedEntities)
            if (Korrin::G_ABaseRenderEntity* render = farm()->getRenderEntity(id)) render->mRenderFlag ^= kTintFlag;
        mInput->mTintedEntities.clear();
    }
    // Without a target there is nowhere to glide; the cleared tool sends
    // the camera back next frame.
    if (target) glideTowards(target->mPosition);
}

void FarmCameraController::infoToolStep() {
    int& mode = mInput->mCameraMode;
    const int tool = mInput->mTool;
    if (isActionPanelTool(tool)) {
        // Until the action panel has filled its list there is nothing to look at, and the mode
        // stays as it is. Saving the view together with the mode change gives the later glide home
        // its goal.
        if (!mInput->mLookAtList.empty()) {
            mode = kModeTarget;
            saveView();
        }
        return;
    }
    // With mTouchUp false the tool chooses a target itself through pickToolTarget. With it true,
    // the entity the player picked decides.
    if (!mInput->mTouchUp) {
        pickToolTarget();
        return;
    }
    Korrin::G_Messenger* messenger = farm()->getMessenger();
    const int picked = messenger->mNearestEntityId;
    CBaseAnimal* animal = picked == WRONG_ID ? nullptr : game()->getAnimalPool()->getBaseAnimalByEntityID(picked);
    // A tap on anything but an animal leaves the tool waiting.
    if (!animal) return;
    refreshAnimalInfo(picked);
    mode = kModeAnimal;
    // The glide back needs the view the focus started from.
    saveView();
    messenger->mNearestEntityId = WRONG_ID;
}

void FarmCameraController::glideBack() {
    // One call moves the camera by this frame's share of the way. The mode becomes free only once
    // the call reports arrival, so callers repeat it frame after frame.
    if (mCamera->moveEyeAndCenterToDesWithSpeed(mSavedEye, mSavedCentre, kEyeSpeed, kCentreSpeed,
                                                static_cast<float>(farm()->getTimeElapsed())))
        mInput->mCameraMode = kModeFree;
}

bool FarmCameraController::glideTowards(const Korrin::Vector3f& point) {
    Korrin::Vector3f view = mSavedEye - mSavedCentre;
    // The negated comparison also turns away a length that is not a number. The length is taken
    // before normalize, because it is needed again for the centre.
    const float length = view.length();
    // A saved view without a direction gives no place to look from.
    if (!(length > 0.0f)) return false;
    view.normalize();
    // With a saved eye (0, 300, 400) and centre (0, 0, 0) the direction is (0, 0.6, 0.8). For the
    // point (100, 0, 0) the eye goes to (100, 480, 640), and the centre, 500 along the line to the
    // point, to (100, 180, 240). The saved distance between eye and centre is kept.
    const Korrin::Vector3f eye = point + view * kFocusDistance;
    Korrin::Vector3f toPoint = point - eye;
    toPoint.normalize();
    const Korrin::Vector3f centre = eye + toPoint * length;
    mCamera->moveEyeAndCenterToDesWithSpeed(eye, centre, kEyeSpeed, kCentreSpeed,
                                            static_cast<float>(farm()->getTimeElapsed()));
    // True means that a step was made, not that the camera has arrived.
    return true;
}

bool FarmCameraController::animalCentre(const CBaseAnimal* animal, Korrin::Vector3f& out) const {
    if (!animal) return false;
    Korrin::G_ABaseEntity* entity = farm()->getBaseEntity(animal->mEntityID);
    auto* sphere = dynamic_cast<Korrin::G_SphereCObj*>(farm()->getColObjPool()->get(animal->mCollisionID));
    if (!entity || !sphere) return false;
    // The sphere is placed into a local object, so the pooled one can be placed again from the
    // entity's next position.
    Korrin::G_SphereCObj placed;
    sphere->transform(&placed, &entity->mPosition, &entity->mDirection, &entity->mScale);
    out = placed.getCenter();
    return true;
}

// ---- tool targets ------------------------------------------------------------

void FarmCameraController::insertByStageLeft(std::vector<CBaseAnimal*>& list, CBaseAnimal* animal) {
    // The list must already be in order of time left. Equal times go behind those present: 200
    // goes between 100 and 300, and a second 300 goes after the first. If no entry has more time
    // left, the animal is appended, which also covers an empty list.
    const int left = animal->mTotalTime - animal->mTimeUsed;
    auto at = std::find_if(list.begin(), list.end(),
                           [left](const CBaseAnimal* a) { return a->mTotalTime - a->mTimeUsed > left; });
    list.insert(at, animal);
}

void FarmCameraController::pickToolTarget() {
    EngineLockGuard guard(Korrin::G_ThreadSynchronizer::getInstance());
    G_WinUserInput* in = input();
    in->mToolTargets.clear();
    in->mToolTargetIndex = 0;
    std::vector<CBaseAnimal*> expecting, mature, others;
    for (auto& entry : game()->getAnimalPool()->getAnimalMap()) {
        CBaseAnimal* animal = entry.second;
        if (animal->nGrowType == kStageExpecting)
            expecting.push_back(animal);
        else if (animal->nGrowType == kStageMature)
            mature.push_back(animal);
        else
            insertByStageLeft(others, animal);
    }
    // Ids are stored rather than pointers, because the list outlives this call and animals may be
    // deleted meanwhile. focusAnimal looks each one up again.
    for (const auto* group : {&others, &expecting, &mature})
        for (CBaseAnimal* animal : *group) in->mToolTargets.push_back(animal->mAnimalID);

    Korrin::G_Messenger* messenger = farm()->getMessenger();
    // Without animals the tool is switched off again: a toast tells the player, both information
    // buttons go back to normal, and the cleared tool keeps the next frame from trying once more.
    if (in->mToolTargets.empty()) {
        setText(gui(), kToastTextView, str_no_Animal_error);
        if (auto* toast = dynamic_cast<Korrin::G_Toast*>(gui()->getViewById(kToastView)))
            toast->show();
        setNormal(static_cast<int>(FarmToolId::MyXianShi));
        setNormal(static_cast<int>(FarmToolId::FriXianShi));
        in->mTool = WRONG_ID;
        messenger->mNearestEntityId = WRONG_ID;
        return;
    }
    messenger->mNearestEntityId = WRONG_ID;
    // The id was collected from this pool a moment ago under the same lock, so the record is used
    // without a null check.
    CBaseAnimal* first = game()->getAnimalPool()->getBaseAnimal(in->mToolTargets.front());
    refreshAnimalInfo(first->mEntityID);
    in->mCameraMode = kModeAnimal;
    if (!mCamera) mCamera = cameraOf(mCameraEntityId);
    // glideBack needs the view from before the focus, so it is saved before the first glide step.
    if (mCamera) saveView();
}

void FarmCameraController::focusAnimal(bool next) {
    EngineLockGuard guard(Korrin::G_ThreadSynchronizer::getInstance());
    G_WinUserInput* in = input();
    const int count = static_cast<int>(in->mToolTargets.size());
    if (count == 0) return;
    int& index = in->mToolTargetIndex;
    // Both directions wrap and also repair an index outside the list. With 3 targets, next goes
    // from 2 to 0 and previous from 0 to 2; a stale index of 5 becomes 0 for next and 2 for
    // previous.
    if (next)
        index = (index < 0 || index >= count - 1) ? 0 : index + 1;
    else
        index = (index <= 0 || index >= count) ? count - 1 : index - 1;
    // An animal gone since the list was made (sold, harvested) is skipped over.
    CBaseAnimal* animal = game()->getAnimalPool()->getBaseAnimal(in->mToolTargets[index]);
    // The index has already moved through the reference, so the next press goes on from the
    // missing animal instead of meeting it again.
    if (!animal) return;
    refreshAnimalInfo(animal->mEntityID);
    // Drops a pending tap, which the next update would otherwise use to change the panel to
    // another animal.
    farm()->getMessenger()->mNearestEntityId = WRONG_ID;
    // The camera of the last frame may have been replaced by a scene decode.
    mCamera = cameraOf(mCameraEntityId);
    Korrin::Vector3f centre;
    // This is a single step. Later frames continue it in update while the mode is kModeAnimal and
    // the panel is open.
    if (mCamera && animalCentre(animal, centre)) glideTowards(centre);
}

// ---- the animal-information panel -------------------------------------------

void FarmCameraController::refreshAnimalInfo(int entityId) {
    if (entityId == WRONG_ID) return;
    EngineLockGuard guard(Korrin::G_ThreadSynchronizer::getInstance());
    CBaseAnimal* animal = game()->getAnimalPool()->getBaseAnimalByEntityID(entityId);
    // A picked pen, trough or billboard is no animal.
    if (!animal) return;
    showAnimalInfo(animal);
}

int FarmCameraController::couchingSecondsLeft(const CBaseAnimal& animal) {
    if (animal.nGrowType != kStageBirth) return -1;
    // A timer past the total gives 0, not a negative number, since -1 means that there is no
    // count-down. A total of 90 with the timer at 30 gives 60.
    return std::max(0, static_cast<int>(animal.mTotalTime - animal.mSecondTimer));
}

int FarmCameraController::lastMinuteSecondsLeft(const CBaseAnimal& animal) const {
    const int stage = animal.nGrowType;
    if (stage == kStageExpecting || stage == kStageMature || stage == kStageBirth || animal.mHungry) return -1;
    // The behaviour step counts a fed animal's stage a minute at a time; one
    // with a minute or less left ends it at the next minute step.
    const int left = animal.mTotalTime - animal.mTimeUsed;
    // This only decides whether the last minute has begun. The number shown comes from the minute
    // step below, so a stage with 20 seconds left can still show more than 20.
    if (left <= 0 || left > kSecondsPerMinute) return -1;
    // With 45500 ms of the minute gone, 14500 ms remain and the result rounds up to 15. The clamp
    // covers a step that comes late, where the difference would turn negative.
    const double untilStep = 60000.0 - input()->mMinuteStepElapsedMs;
    return std::clamp(static_cast<int>(std::ceil(untilStep / 1000.0)), 0, kSecondsPerMinute);
}

int FarmCameraController::secondsLeft(const CBaseAnimal& animal) const {
    const int couching = couchingSecondsLeft(animal);
    // The comparison includes 0, so a couching that has just run out still counts as a count-down.
    return couching >= 0 ? couching : lastMinuteSecondsLeft(animal);
}

// Rewrites the panel only when a record or the shown second has changed. The change from -1 to a
// number counts too, so the text turns from minutes to seconds on time.
void FarmCameraController::followShownAnimal(bool animalsChanged) {
    // By key: a new stage's model replaces the record and its entity, and a
    // harvested animal or a farm left leaves nothing to follow.
    const CBaseAnimal* shown = game()->getAnimalPool()->getBaseAnimal(mInput->mFocusedAnimalID);
    if (!shown) return;
    // A count-down in seconds moves every second, not only at the minute.
    if (animalsChanged || secondsLeft(*shown) != mShownSecondsLeft) showAnimalInfo(shown);
}

// The record must not be null; both callers test it.
void FarmCameraController::showAnimalInfo(const CBaseAnimal* animal) {
    G_WinUserInput* in = input();
    in->mFocusedAnimalID = animal->mAnimalID;
    in->mFocusedAnimalEntity = animal->mEntityID;
    // Moves the index to a tapped animal, so next and previous go on from there. An animal that is
    // not in the list leaves the index alone.
    auto place = std::find(in->mToolTargets.begin(), in->mToolTargets.end(), animal->mAnimalID);
    if (place != in->mToolTargets.end()) in->mToolTargetIndex = static_cast<int>(place - in->mToolTargets.begin());

    const char* const stages[] = {str_animal_grow_Time1_tip, str_animal_grow_Time2_tip, str_animal_grow_Time3_tip,
                                  str_animal_grow_Time4_tip, str_animal_grow_Time5_tip, str_animal_grow_Time6_tip};
    // Used as an index into the six texts, hence the range test before it. The stage constants
    // have to stay in step with the order of the table.
    const int stage = animal->nGrowType;
    setText(gui(), kStageText, stage >= kStageYoung && stage <= kStageMature ? stages[stage] : "");
    setText(gui(), kSeasonText, withNumber(str_animal_grow_season_tip, animal->mSeason));

    // Minutes to the next meal; an overdue meal the server has not yet
    // reported as hunger shows 0, not a negative time.
    const GAMERULE* rule = game()->getSceneConfigPool()->getGameRuleInfor();
    // Without a game rule the interval is 0, and so is the time to the next meal.
    const int interval = rule ? rule->mealIntervalMinutes : 0;
    // With an interval of 240 minutes and 5430 seconds since the last meal, 90 whole minutes are
    // gone and 150 remain, shown as 2 hours 30 minutes.
    const int toMeal = std::max(0, interval - static_cast<int>(animal->LastEatFood) / 60);
    setText(gui(), kMealText, animal->mHungry ? std::string("0") + str_Min : duration(toMeal, str_Hour, str_Min));

    if (stage == kStageExpecting || stage == kStageMature) {
        setText(gui(), kStageTimeText, str_animal_next_no_grow_time_tip);
    } else if (secondsLeft(*animal) >= 0) {
        // The last minute of a stage reads in seconds, as the couching does,
        // not as "0" minutes.
        setText(gui(), kStageTimeText, duration(secondsLeft(*animal), str_Min, str_Sec));
    } else {
        // Each side is cut to whole minutes before the subtraction. A total of 3600 with 90 used
        // gives 60 - 1 = 59, where dividing the difference would give 58.
        const int minutes = std::max(0, animal->mTotalTime / 60 - animal->mTimeUsed / 60);
        setText(gui(), kStageTimeText, duration(minutes, str_Hour, str_Min));
    }

    setText(gui(), kHealthText, animal->mIll ? str_animal_health_status_ill : str_animal_health_status_health);
    setText(gui(), kHungerText, animal->mHungry ? str_hanzi_hunger__Tip : str_animal_health_status_not_hunger);
    setText(gui(), kNameText, animal->mName);

    std::string aids;
    if (!animal->mProps || animal->mProps->empty()) {
        const Korrin::ExpertBonusTables bonus = Korrin::GFarmProtocol::getInstance()->expertBonus();
        // The count is capped at the table's size before it is used as a loop bound.
        const uint32_t entries = std::min(bonus.secondCount, Korrin::ExpertBonusTables::kMaxEntries);
        // Each entry for this animal's type adds its text, so two matches show it twice. The
        // "none" text is for the case without a match.
        for (uint32_t i = 0; i < entries; ++i)
            if (static_cast<int>(bonus.second[i][0]) == animal->mAnimalType) aids += str_expert_accelerate;
        if (aids.empty()) aids = str_animal_pro_none;
    } else {
        CGoodsConfigPool* goods = game()->getGoodsConfigPool();
        // Ids without a goods record add nothing. strnlen stops at the end of the name field, so a
        // name that fills it without a terminator is not read past.
        for (const Korrin::PROPS_INFO& props : *animal->mProps)
            if (const GoodsProps* record = goods->getGoodsPropsInfor(props.goodsID))
                aids.append(record->propsName, strnlen(record->propsName, sizeof(record->propsName)));
    }
    setText(gui(), kAidsText, aids);
    setVisible(gui(), kAnimalPanel, true);
    // Stored after the texts are written, so followShownAnimal compares the next second with what
    // the panel really shows.
    mShownSecondsLeft = secondsLeft(*animal);
}
