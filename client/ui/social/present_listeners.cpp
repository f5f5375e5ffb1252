/*
 * Turns clicks on the present button and the prize icon into requests to the server, and shows the
 * outcome once a present has been given. A click changes the HUD and starts the loading effect,
 * then the protocol singleton sends the request. The reply to a given present comes back another
 * way: it is dispatched by act number to NetUIControl::dealpresent, which shows a message and
 * refreshes the bag grid the goods came from. Views are found by id at the moment of use, so a
 * missing one is skipped.
 */
#include "client/ui/social/present_listeners.h"

#include "client/game/game_records.h"
#include "protocol/goods_types.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/farm_ui.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/messenger.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

// The bag's present hints (its animal count is bag_panel.h's).
constexpr int kBagPresentHintIds[] = {kBagPresentMarkId, kBagOrnamentPresentMarkId};
// The tool buttons the present mode releases; 1005 and 1010 keep their state.
constexpr int kReleasedToolButtons[] = {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014};


// The present's outcome: its line, or the server's refusal.
void dealpresent(NetUIControl* ui, NET_RET_INFO* record) { ui->dealpresent(record); }

// Built during static initialisation, this ties PresentResult::kAct to the plain function above,
// which forwards to the member of the same name. The handler casts the payload to PresentResult
// unchecked, so it must not be registered for an act with another payload type.
const NetUIControl::Registration kPresentActs{{PresentResult::kAct, &dealpresent}};

}  // namespace

void NetUIControl::dealpresent(NET_RET_INFO* record) {
    // The record keeps the result; it is freed with the record.
    const auto* result = static_cast<const PresentResult*>(record->payload);
    if (result == nullptr) return;
    // A refusal ends here, before the grids are touched. The server's own text is preferred; the
    // general network error stands in when that text is empty.
    if (result->code != kStatusSuccess) {
        showMessageToast(mGUIManager, result->serverText.empty() ? str_network_error : result->serverText.c_str());
        return;
    }
    // An empty line on success suppresses the message but not the refresh below.
    if (!result->line.empty()) showMessageToast(mGUIManager, result->line.c_str());
    // Ornaments have a grid of their own, redrawn here if it exists and has an adapter. The other
    // goods types go through refreshBagGoods, which is told the type.
    if (result->goodsType == kGoodsOrnament) {
        auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kBagOrnamentGridId));
        if (grid != nullptr && grid->getAdapter() != nullptr) grid->updateByAdapter();
    } else {
        refreshBagGoods(mGUIManager, result->goodsType);
    }
}

void PresentPanelListener::setVisible(int id, bool visible) const {
    NetToGameViews::setVisible(mGUIManager, id, visible);
}

void PresentListener::mouseClicked(const G_MouseEvent&) {
    startLoadingEffect(mGUIManager);
    GFarmProtocol::getInstance()->getPackageInfo(false);
    // Both records of the last pick are reset, the nearest entity and the map of picked ids, so
    // that no entity chosen earlier stays picked in present mode. The map is a pointer that may be
    // null.
    if (G_Messenger* messenger = mFarm->getMessenger()) {
        messenger->mNearestEntityId = WRONG_ID;
        if (messenger->pickEntityIdIInterPointMap) messenger->pickEntityIdIInterPointMap->clear();
    }
    for (int id : kBagPresentHintIds) {
        if (auto* hint = dynamic_cast<G_TextView*>(mGUIManager->getViewById(id))) hint->setText(str_present_chose_present);
        setVisible(id, true);
    }
    // The animal count gives way to the present hints shown just above.
    setVisible(kBagAnimalCountId, false);
    setVisible(kFriendStripId, false);
    for (int id : kReleasedToolButtons) {
        if (G_View* button = mGUIManager->getViewById(id)) button->setState(VIEW_STATE_NORMAL);
    }
}

void presentBlinkListener::mouseClicked(const G_MouseEvent&) {
    setVisible(kPrizeIconId, false);
    startLoadingEffect(mGUIManager);
    GFarmProtocol::getInstance()->SetPresentReceived(false);
}

// Builds the panel hidden from no one: it is modal, centred on the root view and registered under
// its id, which is how PresentExitListener finds it to hide it.
void CFarmUI::createPresentPanel() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");

    using P = G_RelativeLayoutParams;
    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    P* params = new P(351, 247, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, mRootView);
    params->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, params);
    mGUIManager->registerView(kPresentPanelId, panel);

    // The arrows have no listener: nothing pages this grid.
    const struct {
        G_ABaseTexture* face;
        G_ABaseTexture* pressed;
        int edge;
    } arrows[] = {{right, rightDown, P::ALIGN_RIGHT}, {left, leftDown, P::ALIGN_LEFT}};
    for (const auto& a : arrows) {
        auto* arrow = new G_Button();
        arrow->setTexture(a.face);
        arrow->setTexMouseDown(a.pressed);
        // The button is 10 wider than its picture, so a picture 20 wide gives 30; without a
        // picture the width is just 10.
        params = new P((a.face ? a.face->getWidth() : 0) + 10, -2, 0, 0);
        params->addRule(a.edge, panel);
        params->addRule(P::CENTER_VERTICAL, panel);
        panel->addView(arrow, params);
    }

    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.5f);
    grid->setPadding(1, 1, 20, 0);
    grid->setVerticalSpace(8);
    // In the 351 by 247 panel this leaves about 20 on either side. The grid ends at 42 + 182 =
    // 224, so 23 remain beneath it.
    params = new P(310, 182, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->mTopMargin = 42;
    panel->addView(grid, params);
    mGUIManager->registerView(2100, grid);

    auto* title = new G_TextView();
    title->setText("\xD4\xF9 \xCB\xCD");  // 赠 送
    title->setTextColor(kGrey);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_TOP, panel);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->mTopMargin = 4;
    panel->addView(title, params);

    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new PresentExitListener(mGUIManager, mFarm));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->mBottomMargin = 12;
    panel->addView(close, params);

    auto* counter = new G_TextView();
    counter->setText("12/12");
    counter->setTextColor(kDarkRed);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, panel);
    // The counter is placed relative to the close button, so that button has to be created and
    // added first.
    params->addRule(P::RIGHT_OF, close);
    params->mLeftMargin = 42;
    panel->addView(counter, params);
    mGUIManager->registerView(2101, counter);
}
