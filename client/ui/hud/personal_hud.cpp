// The HUD as opening the personal panel leaves it: out of any tool mode,
// with the tool bar and buttons of the farm shown.
#include "client/game/user_input.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/ui_ids.h"

using namespace Korrin;

namespace personal {

void leaveToolMode(G_GUIManager* gui, G_WinUserInput* input) {
    releaseToolButtons(gui);
    for (int id : {kFriendStripId, kStealPanelId, kHarvestPanelId, kCurePanelId, kDrugPanelId, kPropPanelId})
        show(gui, id, false);
    input->mTool = 0;
    input->mLookAtList.clear();
    input->mLookAtIndex = 0;
}

void hudForShownFarm(G_GUIManager* gui, CFarmScriptInterface* farm) {
    if (onOwnFarm(farm)) {
        show(gui, kStorageButtonId, true);
        show(gui, kHomeButtonId, false);
        if (isShown(gui, kFriendToolBarId)) show(gui, kFriendToolBarId, false);
        show(gui, kOwnToolBarId, true);
        show(gui, kFoldedToolBarId, false);
        show(gui, kSetHeadButtonId, true);
    } else {
        show(gui, kSetHeadButtonId, false);
        show(gui, kStorageButtonId, false);
        show(gui, kHomeButtonId, true);
        show(gui, kOwnToolBarId, false);
        show(gui, kFriendToolBarId, true);
        show(gui, kFoldedToolBarId, false);
    }
    show(gui, kRightBarFoldedId, false);
    show(gui, kRightBarId, true);
    show(gui, kInviteButtonId, false);
    show(gui, kFeedbackButtonId, false);
}

}  // namespace personal
