/*
 * Turns a click on a tool button into a selected tool, a list of targets and an open panel. The
 * shared click handler compares the tool id held in the user input with its own and then selects
 * or releases. Action tools are driven by constant rows that name the views to reset, hide and
 * show and the rule for targets; look tools carry just an id and a farm flag. The selected tool,
 * the look-at list and the tinted list live in G_WinUserInput, so an action tool has to clear what
 * an earlier one left there before it chooses anew.
 */
#include "client/ui/farm/tool_modes.h"

#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "engine/core/gl_state.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "protocol/growth_stages.h"

using namespace Korrin;

// One row describes one action tool. The listener keeps a reference to its row, so the row has to
// outlive it; the constants below last as long as the program.
struct ActionTool {
    int id;
    std::vector<int> releases;
    std::vector<int> hides;
    ToolTarget targets;
    std::vector<int> shows;
    // The view that release hides. No row names its own panel in `hides`, so a tool does not close
    // what it is about to show.
    int panel;
};

namespace {

const ActionTool kMyCure{1006, {1004, 1007, 1008}, {9, 41, 95, 5013, 5002, 5068}, ToolTarget::Sick, {5030}, 5030};
const ActionTool kFriCure{1011, {1009, 1012, 1013, 1014}, {9, 41, 95, 5013, 5002, 5068}, ToolTarget::Sick, {5030},
                          5030};
// Both hurry tools release the other farm's buttons too.
const std::vector<int> kHurryReleases{1004, 1006, 1008, 1009, 1011, 1012, 1014};
const std::vector<int> kHurryHides{9, 41, 95, 5013, 5030, 5068};
// Copies the two vectors above, which works because namespace-scope objects in one source file are
// initialised from top to bottom. Defined below this row, they would be copied before they were
// filled.
const ActionTool kMyHurry{1007, kHurryReleases, kHurryHides, ToolTarget::Expecting, {5002}, 5002};
const ActionTool kFriHurry{1013, kHurryReleases, kHurryHides, ToolTarget::Expecting, {5002}, 5002};
const ActionTool kFriDrug{1012, {1009, 1011, 1013, 1014}, {5002, 9, 95, 41, 5030, 5068}, ToolTarget::Druggable,
                          {5013}, 5013};
const ActionTool kMyHarvest{1008, {1004, 1007, 1006}, {9, 5002, 5013, 5030, 5068}, ToolTarget::Harvest,
                            {65, 66, 95}, 95};
const ActionTool kFriSteal{1014, {1009, 1011, 1012, 1013}, {5002, 9, 5013, 5030, 5068}, ToolTarget::Steal,
                           {63, 64, 41}, 41};

bool animalQualifies(ToolTarget targets, const CBaseAnimal* animal) {
    switch (targets) {
    case ToolTarget::Sick: return animal->mIll;
    case ToolTarget::Expecting: return animal->nGrowType == kStageExpecting;
    // Both end stages count, and an ill animal is left out whatever its stage.
    case ToolTarget::Druggable: return animal->nGrowType >= kStageYoung && animal->nGrowType <= kStageBreeding && !animal->mIll;
    case ToolTarget::Harvest: return animal->nGrowType == kStageMature;
    // Stealing looks for products in troughs alone, so no animal ever becomes its target.
    case ToolTarget::Steal: return false;
    }
    return false;
}

bool walksTroughs(ToolTarget targets) { return targets == ToolTarget::Harvest || targets == ToolTarget::Steal; }

// A trough has products when the counts of the products of its kind add up
// to more than nothing.
bool hasProducts(CSceneStatusPool* status, const CBaseLookum* trough) {
    // Products are matched by the trough's kind, not by the single trough, so two troughs of one
    // kind get the same answer: counts of 3 and 4 make 7, and both have products.
    long long count = 0;
    for (const auto& entry : status->getProductMap())
        if (entry.second && entry.second->mLookumType == trough->mLookumType) count += entry.second->mCount;
    return count != 0;
}

CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

}  // namespace

const G_Color& toolFadeColour() {
    static const G_Color colour(1.0f, 1.0f, 1.0f, 0.3f);
    return colour;
}

// Records the id rather than the pointer, because the entity may leave the pool before the fade is
// undone; untintFarm looks it up again.
void fadeEntity(CFarmScriptInterface* farm, G_WinUserInput* input, int entityId) {
    G_ABaseRenderEntity* render = farm->getRenderEntity(entityId);
    if (render == nullptr) return;
    input->mTintedEntities.push_back(entityId);
    render->mRenderFlag |= kFadedRenderBit;
    render->setColorToBlent(toolFadeColour());
}

void untintFarm(CFarmScriptInterface* farm, G_WinUserInput* input) {
    for (int id : input->mTintedEntities) {
        G_ABaseRenderEntity* render = farm->getRenderEntity(id);
        // Clears the one bit and keeps the rest, so 0x403 becomes 0x003. The blend colour stays
        // set, since it is the bit that makes it show.
        if (render != nullptr && (render->mRenderFlag & kFadedRenderBit) != 0) render->mRenderFlag &= ~kFadedRenderBit;
    }
    input->mTintedEntities.clear();
}

bool isActionTool(int id) {
    switch (id) {
    case 1006: case 1007: case 1008: case 1011: case 1012: case 1013: case 1014: return true;
    default: return false;
    }
}

// ---- the shared start ---------------------------------------------------------

G_WinUserInput* FarmToolListener::input() const { return farmInput(mFarm); }

// An id without a view is skipped, so a row may name a button that is not there.
void FarmToolListener::setState(int viewId, int state) const {
    if (G_View* v = mFarm->getGUIManager()->getViewById(viewId)) v->setState(static_cast<eViewState>(state));
}

void FarmToolListener::setVisible(int viewId, bool visible) const {
    NetToGameViews::setVisible(mFarm->getGUIManager(), viewId, visible);
}

// Switching straight to another tool does not call the old tool's release. With cure 1006
// selected, a click on harvest 1008 runs only harvest's select, whose row resets button 1006 and
// hides panel 5030.
void FarmToolListener::mouseClicked(const G_MouseEvent& e) {
    G_Messenger* messenger = mFarm->getMessenger();
    messenger->mNearestEntityId = WRONG_ID;
    if (messenger->pickEntityIdIInterPointMap) messenger->pickEntityIdIInterPointMap->clear();
    if (input()->mTool == mToolId)
        release(e.mSourceViewPtr);
    else
        select(e.mSourceViewPtr);
}

// ---- action tools -----------------------------------------------------------

ActionToolListener::ActionToolListener(CFarmScriptInterface* farm, const ActionTool& tool)
    : FarmToolListener(farm, tool.id), mTool(tool) {}

void ActionToolListener::select(G_View* button) {
    if (button) button->setState(VIEW_STATE_PRESSED);
    for (int id : mTool.releases) setState(id, VIEW_STATE_NORMAL);
    for (int id : mTool.hides) setVisible(id, false);
    G_WinUserInput* in = input();
    in->mTool = mTool.id;
    in->mLookAtList.clear();
    // Has to come before chooseTargets, which puts its own fades into the same list; run
    // afterwards, it would undo them.
    untintFarm(mFarm, in);
    in->mLookAtIndex = 0;
    if (!walksTroughs(mTool.targets)) {
        // Left to the tools that ignore troughs; harvest and steal settle the look of the troughs
        // in chooseTargets. A manager of another type makes the cast null and skips the step.
        if (auto* manager = dynamic_cast<G_DataOceanManager*>(mFarm->getDataOceanManager()))
            manager->recoverLookumEntityRendFlag();
    }
    chooseTargets();
    // Without a target the panel stays closed, but mTool is already set, so the next click on the
    // button still releases the tool.
    if (!in->mLookAtList.empty())
        for (int id : mTool.shows) setVisible(id, true);
}

// Works in two passes, because whether to fade depends on the whole farm. With one mature animal
// and two young ones, harvest lists the first and fades the others; with no mature animal and no
// products, nothing is listed or faded.
void ActionToolListener::chooseTargets() {
    // Harvest and steal read the troughs and products that reply threads
    // replace; they hold the (recursive) engine lock for the whole choice.
    EngineLockGuard lock;
    G_WinUserInput* in = input();
    CGameDataOcean* data = gameData(mFarm);
    CSceneStatusPool* status = data->getSceneStatusPool();
    auto& animals = data->getAnimalPool()->getAnimalMap();
    const bool troughs = walksTroughs(mTool.targets);

    bool any = false;
    if (troughs)
        for (const auto& entry : status->getLookumMap())
            if (entry.second && hasProducts(status, entry.second)) any = true;
    for (const auto& entry : animals)
        if (entry.second && animalQualifies(mTool.targets, entry.second)) any = true;
    if (!any) in->mToolWithoutTarget = true;

    if (troughs) {
        for (const auto& entry : status->getLookumMap()) {
            const CBaseLookum* trough = entry.second;
            if (!trough) continue;
            if (hasProducts(status, trough))
                in->mLookAtList.push_back(trough->mEntityID);
            else if (any)
                fadeEntity(mFarm, in, trough->mEntityID);
        }
    }
    for (const auto& entry : animals) {
        const CBaseAnimal* animal = entry.second;
        if (!animal) continue;
        if (animalQualifies(mTool.targets, animal)) {
            in->mLookAtList.push_back(animal->mEntityID);
            // Writes back the animal's own stored flags as a whole, which replaces whatever the
            // render entity had.
            if (G_ABaseRenderEntity* render = mFarm->getRenderEntity(animal->mEntityID))
                render->mRenderFlag = animal->mRenderFlags;
        } else if (any && animal->nGrowType != kStageBirth) {
            // Reached only when something else is a target; animals at the birth stage are neither
            // listed nor faded.
            fadeEntity(mFarm, in, animal->mEntityID);
        }
    }
}

// Leaves the other buttons alone and the look-at list as it is; the next action tool's select
// empties that list before filling it.
void ActionToolListener::release(G_View* button) {
    if (button) button->setState(VIEW_STATE_NORMAL);
    G_WinUserInput* in = input();
    in->mTool = WRONG_ID;
    setVisible(mTool.panel, false);
    untintFarm(mFarm, in);
}

// ---- look tools -------------------------------------------------------------

LookToolListener::LookToolListener(CFarmScriptInterface* farm, int toolId, bool friendFarm)
    : FarmToolListener(farm, toolId), mFriendFarm(friendFarm) {}

// Resets only the action buttons of its own bar. The look buttons 1004 and 1009 are not in the
// lists, so the button just pressed keeps its state.
void LookToolListener::select(G_View* button) {
    static const int kMine[] = {1006, 1007, 1008};
    static const int kFriend[] = {1011, 1012, 1013, 1014};
    if (button) button->setState(VIEW_STATE_PRESSED);
    if (mFriendFarm)
        for (int id : kFriend) setState(id, VIEW_STATE_NORMAL);
    else
        for (int id : kMine) setState(id, VIEW_STATE_NORMAL);
    setVisible(kFriendStripId, false);
    input()->mTool = mToolId;
    if (mFriendFarm) mFarm->mPluginFlag = false;
}

void LookToolListener::release(G_View* button) {
    if (button) button->setState(VIEW_STATE_NORMAL);
    input()->mTool = WRONG_ID;
    // Sets the flag to true outright rather than restoring an earlier value.
    if (mFriendFarm) mFarm->mPluginFlag = true;
}

CMyXianShi::CMyXianShi(CFarmScriptInterface* farm) : LookToolListener(farm, 1004, false) {}
// Action tools take their id from the row, so the button id is written in one place; the look
// tools pass theirs directly.
CMyZhiLiao::CMyZhiLiao(CFarmScriptInterface* farm) : ActionToolListener(farm, kMyCure) {}
CMyGanChan::CMyGanChan(CFarmScriptInterface* farm) : ActionToolListener(farm, kMyHurry) {}
CMyFengShou::CMyFengShou(CFarmScriptInterface* farm) : ActionToolListener(farm, kMyHarvest) {}
CFriXianShi::CFriXianShi(CFarmScriptInterface* farm) : LookToolListener(farm, 1009, true) {}
CFriZhiLiao::CFriZhiLiao(CFarmScriptInterface* farm) : ActionToolListener(farm, kFriCure) {}
CFriXiaYao::CFriXiaYao(CFarmScriptInterface* farm) : ActionToolListener(farm, kFriDrug) {}
CFriGanChan::CFriGanChan(CFarmScriptInterface* farm) : ActionToolListener(farm, kFriHurry) {}
CFriTouQie::CFriTouQie(CFarmScriptInterface* farm) : ActionToolListener(farm, kFriSteal) {}
