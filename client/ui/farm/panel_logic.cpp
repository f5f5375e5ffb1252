#include "client/ui/farm/panel_logic.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"

using namespace Korrin;

namespace {

constexpr int kFreeCameraMode = 4;
constexpr int kNoToolControl = 1;

// The panels that close whenever neither an action tool nor the prop mode
// is selected.
constexpr int kToolPanels[] = {kStealPanelId, kHarvestPanelId, kHurryPanelId, kDrugPanelId, kCurePanelId,
                               kPropPanelId};

const char* noTargetText(int tool) {
    switch (tool) {
    case 1006: case 1011: return str_cure_no_animal;
    case 1007: case 1013: return str_ganchan_no_animal;
    case 1008: return str_gain_no_animal;
    case 1012: return str_drug_no_animal;
    case 1014: return str_steal_no_animal;
    default: return nullptr;
    }
}

// The pen, or a trough beside it: a player who wants to feed clicks either,
// and both lead to the pen's grass.
bool feedsThePen(CGameDataOcean* data, const CBaseCrib& pen, int picked) {
    if (picked == pen.mEntityID) return true;
    for (const auto& entry : data->getSceneStatusPool()->getLookumMap())
        if (entry.second && entry.second->mEntityID == picked) return true;
    return false;
}

void clickStep(CFarmScriptInterface* farm, G_WinUserInput* input) {
    if (!input->mTouchUp) return;
    G_Messenger* messenger = farm->getMessenger();
    const int picked = messenger->mNearestEntityId;
    CGameDataOcean* data = farm->getDataOceanManager()->getGameDataOcean();
    if (CBaseAnimal* animal = data->getAnimalPool()->getBaseAnimalByEntityID(picked)) {
        if (auto* manager = dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager())) {
            const int first = manager->getFarmSceneDecodePtr()->createEntityID();
            const int second = manager->getFarmSceneDecodePtr()->createEntityID();
            manager->addTalkBillBoardEntity(second, first, animal, 0);
        }
        messenger->mNearestEntityId = WRONG_ID;
        return;
    }
    // Only a pen that exists can be asked about.
    CBaseCrib* pen = data->getSceneStatusPool()->getBaseCrib(kFeedingPenKey);
    if (pen == nullptr) {
        logPrint("Not Crib error", "");
        return;
    }
    if (picked == WRONG_ID || !feedsThePen(data, *pen, picked)) return;
    input->mCribPicked = true;
    GFarmProtocol::getInstance()->getPackageInfo(false);
    messenger->mNearestEntityId = WRONG_ID;
}

void noTargetStep(CFarmScriptInterface* farm, G_WinUserInput* input) {
    if (!input->mToolWithoutTarget) return;
    const int tool = input->mTool;
    if (const char* text = noTargetText(tool)) {
        G_GUIManager* gui = farm->getGUIManager();
        showMessageToast(gui, text);
        // The click reaches the tool's listener in the next frame's
        // dispatch, which releases the tool. Only a button that exists
        // gets one.
        if (input->mCameraMode == kFreeCameraMode) {
            if (G_View* button = gui->getViewById(tool))
                farm->getEventManager()->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, button, 0, 0));
        }
    }
    input->mToolWithoutTarget = false;
}

void cleanUpStep(CFarmScriptInterface* farm, G_WinUserInput* input) {
    G_GUIManager* gui = farm->getGUIManager();
    // Hiding a hidden view would still queue a view event every frame.
    for (int id : kToolPanels) {
        G_View* panel = gui->getViewById(id);
        if (panel && panel->isVisible()) panel->setVisible(false);
    }
    if (!input->mTintedEntities.empty()) untintFarm(farm, input);
}

}  // namespace

void runFarmPanelLogic(CFarmScriptInterface* farm, G_WinUserInput* input) {
    const int tool = input->mTool;
    if (tool == WRONG_ID || tool == kNoToolControl)
        clickStep(farm, input);
    else if (isActionTool(tool) || tool == kPropModeId)
        noTargetStep(farm, input);
    else
        cleanUpStep(farm, input);
}
