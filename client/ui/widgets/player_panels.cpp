// client/ui/widgets/player_panels.cpp
#include "client/ui/widgets/player_panels.h"

#include "client/ui/social/expert_panel.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/paid_log_listeners.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"

using namespace Korrin;

namespace {

constexpr int kPlayerPanels[] = {kShopPanelId,  kStoragePanelId, kBagPanelId,       kPersonalPanelId,
                                 kSortPanelId,  kPaidLogPanelId, kMyHarvestPanelId, kExpertPanelId};

}  // namespace

bool isPlayerPanel(int id) {
    for (int panel : kPlayerPanels)
        if (panel == id) return true;
    return false;
}

void showPlayerPanel(G_GUIManager* gui, int id) {
    for (int other : kPlayerPanels) {
        if (other == id) continue;
        if (G_View* panel = gui->getViewById(other); panel != nullptr && panel->isVisible()) panel->setVisible(false);
    }
    if (G_View* panel = gui->getViewById(id)) panel->setVisible(true);
}
