// The HUD as opening the personal panel leaves it: out of any tool mode,
// with the tool bar and buttons of the farm shown.
#include "client/game/user_input.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/ui_ids.h"

using namespace Korrin;

namespace personal {

// Drops the tool in three places that must agree: the pressed buttons, the panels opened by tools,
// and the input's own state. The tool ends as 0 here, whereas the home button leaves WRONG_ID.
void leaveToolMode(G_GUIManager* gui, G_WinUserInput* input) {
    releaseToolButtons(gui);
    for (int id : {kFriendStripId, kStealPanelId, kHarvestPanelId, kCurePanelId, kDrugPanelId, kPropPanelId})
        setVisible(gui, id, false);
    input->mTool = 0;
    input->mLookAtList.clear();
    input->mLookAtIndex = 0;
}

// The two branches set the same six views, so switching between farms leaves none in its former
// state. A view added to one branch needs its counterpart in the other.
void hudForShownFarm(G_GUIManager* gui, CFarmScriptInterface* farm) {
    if (onOwnFarm(farm)) {
        setVisible(gui, kStorageButtonId, true);
        setVisible(gui, kHomeButtonId, false);
        if (isVisible(gui, kFriendToolBarId)) setVisible(gui, kFriendToolBarId, false);
        setVisible(gui, kOwnToolBarId, true);
        setVisible(gui, kFoldedToolBarId, false);
        setVisible(gui, kSetHeadButtonId, true);
    } else {
        setVisible(gui, kSetHeadButtonId, false);
        setVisible(gui, kStorageButtonId, false);
        setVisible(gui, kHomeButtonId, true);
        setVisible(gui, kOwnToolBarId, false);
        setVisible(gui, kFriendToolBarId, true);
        setVisible(gui, kFoldedToolBarId, false);
    }
    // Common to both farms: the right bar is unfolded, with its tab hidden.
    setVisible(gui, kRightBarFoldedId, false);
    setVisible(gui, kRightBarId, true);
    setVisible(gui, kInviteButtonId, false);
    setVisible(gui, kFeedbackButtonId, false);
}

}  // namespace personal
