/*
 * A click here works in a fixed order: the old panel is hidden, the tour is built, and then the
 * flag is set on the shared user input.
 */
#include "client/ui/dialogs/help_listener.h"

#include "client/game/scene_control.h"
#include "client/ui/dialogs/beginner_tips.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "client/game/user_input.h"

using namespace Korrin;

namespace {

constexpr int kPersonalPanelId = 42;

}  // namespace

HelpListener::HelpListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mInput(farmInput(farm)) {}

void HelpListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kPersonalPanelId)) panel->setVisible(false);
    createBeginerTipPanel(mGUIManager, mFarm);
    // Looked up after the build, so that the id finds the tour just made.
    if (G_View* tour = mGUIManager->getViewById(kTipPanelId)) tour->requestLayout();
    mInput->mHelpFromPersonalPanel = true;
}
