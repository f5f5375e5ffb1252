/*
 * Pages through the purchase log by asking the server for one page at a time. The arrows read the
 * current page and page count from views and pass a wanted page to askFor, and the opening link
 * goes there directly with page 1. Each request overwrites the page text first and restores it on
 * failure, so that text is the only record of where the log stands.
 */
#include "client/ui/trade/paid_log_listeners.h"

#include <cstdlib>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/net/farm_protocol.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

G_TextView* textView(G_GUIManager* gui, int id) { return dynamic_cast<G_TextView*>(gui->getViewById(id)); }

int number(G_GUIManager* gui, int id) {
    // A missing view or non-numeric text counts as 0; a page count of 0 makes turnTo refuse each
    // step.
    G_TextView* view = textView(gui, id);
    return view ? std::atoi(view->getText().c_str()) : 0;
}

}  // namespace

void PaidLogNextPageListener::mouseClicked(const G_MouseEvent&) { turnTo(1); }

void PaidLogPrePageListener::mouseClicked(const G_MouseEvent&) { turnTo(-1); }

void PaidLogOpenListener::mouseClicked(const G_MouseEvent&) { askFor(1); }

void PaidLogNextPageListener::turnTo(int step) {
    const int wanted = number(mGUIManager, kPaidLogPageId) + step;
    if (wanted <= 0 || wanted > number(mGUIManager, kPaidLogPageCountId)) return;
    askFor(wanted);
}

void PaidLogNextPageListener::askFor(int wanted) {
    G_TextView* current = textView(mGUIManager, kPaidLogPageId);
    if (current == nullptr) return;
    const std::string before = current->getText();
    current->setText(wanted);
    const uint64_t me =
        mFarm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool()->getMyPersonalInfor()->userID;
    // A page that arrives gets a new adapter; a failed reply leaves the grid
    // as it was, and the page goes back as for a refused request.
    G_GridView* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kPaidLogGridId));
    // Only compared later, never followed, since the reply may have replaced this adapter. Without
    // a grid the request's result alone decides.
    const G_ListAdapter* shown = grid ? grid->getAdapter() : nullptr;
    if (!GFarmProtocol::getInstance()->showBuyHistory(me, static_cast<uint32_t>(wanted), kPaidLogPageSize, true) ||
        (grid && grid->getAdapter() == shown)) {
        current->setText(before);
        return;
    }
    showPlayerPanel(mGUIManager, kPaidLogPanelId);
}
