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

// A panel opened from inside another keeps that one under it, so closing
// it goes back where the player was (the purchase log opens from the
// personal panel).
struct OpenedFrom {
    int panel, from;
};
constexpr OpenedFrom kOpenedFrom[] = {{kPaidLogPanelId, kPersonalPanelId}};

bool opensFrom(int panel, int from) {
    for (const OpenedFrom& o : kOpenedFrom)
        if (o.panel == panel && o.from == from) return true;
    return false;
}

}  // namespace

bool isPlayerPanel(int id) {
    for (int panel : kPlayerPanels)
        if (panel == id) return true;
    return false;
}

void showPlayerPanel(G_GUIManager* gui, int id) {
    for (int other : kPlayerPanels) {
        if (other == id || opensFrom(id, other)) continue;
        if (G_View* panel = gui->getViewById(other); panel != nullptr && panel->isVisible()) panel->setVisible(false);
    }
    if (G_View* panel = gui->getViewById(id)) panel->setVisible(true);
}
