/*
 * Lets the player keep one of two game-data sets and repeats the password check with that choice.
 * createUIChooseInfo builds the panel hidden and registers its views by id, and later clicks find
 * them by those ids. A toggle click goes through choose, which stores the set's user id in
 * NetToGameInterface; the confirm listener reads it back with the stored account and password. The
 * accounts must therefore be filled in before a toggle is clicked.
 */
#include "client/ui/social/choose_info_panel.h"

#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

// These are the ids of row 0, and row 1 uses the next number: 125 and 126, 127 and 128, 129 and
// 130. Moving one of them by one would make it collide with a neighbouring pair.
constexpr int kFirstAvatarId = 125;
constexpr int kFirstNameId = 127;
constexpr int kFirstLevelId = 129;

}  // namespace

// The slot selects the toggle and also indexes mAccounts, so callers must pass 0 or 1. A toggle
// that cannot be found is skipped, yet the id is still stored.
void ChooseDataListenerBase::choose(int slot) {
    const int chosen = slot == 0 ? kChooseDataToggle1Id : kChooseDataToggle2Id;
    const int other = slot == 0 ? kChooseDataToggle2Id : kChooseDataToggle1Id;
    if (G_View* view = mGUIManager->getViewById(other)) view->setState(VIEW_STATE_NORMAL);
    if (G_View* view = mGUIManager->getViewById(chosen)) view->setState(VIEW_STATE_PRESSED);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    // The id is copied at the click, so refilling mAccounts later does not by itself change the
    // choice.
    game->mChosenUserID = game->mAccounts[slot].userID;
}

void ChooseDataCloseListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kChooseDataPanelId)) panel->setVisible(false);
}

void ChooseDataListener::mouseClicked(const G_MouseEvent&) {
    // Hidden before the request because the call is synchronous: if the reply shows the panel
    // again during the call, hiding it afterwards would undo that.
    if (G_View* panel = mGUIManager->getViewById(kChooseDataPanelId)) panel->setVisible(false);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    GFarmProtocol::getInstance()->CheckPassword(game->mAccountText, game->mPasswordText, game->mChosenUserID.load(),
                                                true);
}

void CFarmUI::createUIChooseInfo() {
    const auto decoded = [this](const char* file) {
        return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, false, 1);
    };
    G_ABaseTexture* information = decoded("infomation.png");
    G_ABaseTexture* title = decoded("title.png");
    G_ABaseTexture* avatar = decoded("touxiang_my_default.png");
    G_ABaseTexture* radio = decoded("radio_button.png");
    G_ABaseTexture* radioPressed = decoded("radio_button_pressed.png");
    // The title picture's height divides the panel: the bar takes titleHeight - 5 and the area 305
    // - titleHeight, together the panel's 300. A picture 45 high gives 40 and 260.
    const int titleHeight = title ? title->getHeight() : 0;

    using P = G_RelativeLayoutParams;
    const auto text = [&](G_RelativeLayout* parent, const char* content, P* params) {
        auto* view = new G_TextView();
        view->setText(content);
        view->setTextColor(kGrey);
        parent->addView(view, params);
        return view;
    };

    auto* panel = new G_RelativeLayout();
    panel->setAlpha(0.0f);
    panel->setModal(true);
    panel->setVisible(false);
    P* params = new P(400, 300, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, mRootView);
    params->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, params);
    mGUIManager->registerView(kChooseDataPanelId, panel);

    auto* titleBar = new G_RelativeLayout();
    titleBar->setTexture(title);
    params = new P(-1, titleHeight - 5, 0, 0);
    params->addRule(P::ALIGN_TOP, panel);
    panel->addView(titleBar, params);

    params = new P(-2, -2, 0, 5);
    params->addRule(P::CENTER_HORIZONTAL, titleBar);
    params->mTopMargin = 3;
    text(titleBar, str_choose_data, params)->setFontStyle(4);

    auto* area = new G_RelativeLayout();
    area->setTexture(information);
    params = new P(-1, 305 - titleHeight, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, panel);
    panel->addView(area, params);

    params = new P(-1, -2, 0, 5);
    params->addRule(P::ALIGN_LEFT, area);
    params->mLeftMargin = 25;
    params->mTopMargin = 5;
    G_TextView* hint1 = text(area, str_choose_data_hint1, params);

    params = new P(-1, -2, 0, 5);
    params->addRule(P::ALIGN_LEFT, area);
    params->addRule(P::BELOW, hint1);
    params->mLeftMargin = 25;
    params->mTopMargin = 5;
    // The next row hangs from this view: row 0 from the second hint, then row 1 from row 0.
    G_View* above = text(area, str_choose_data_hint2, params);

    for (int slot = 0; slot < 2; ++slot) {
        auto* row = new G_RelativeLayout();
        row->setAlpha(0.0f);
        params = new P(-1, -2, 0, 0);
        params->addRule(P::CENTER_HORIZONTAL, area);
        params->addRule(P::BELOW, above);
        params->mLeftMargin = 60;
        params->mTopMargin = 30;
        area->addView(row, params);
        above = row;

        auto* toggle = new G_Toggle();
        toggle->setTexture(radio);
        toggle->setTexMouseDown(radioPressed);
        if (slot == 0)
            toggle->addMouseListener(new ChooseToggle1Listener(mGUIManager, mFarm));
        else
            toggle->addMouseListener(new ChooseToggle2Listener(mGUIManager, mFarm));
        params = new P(-2, -2, 0, 0);
        params->addRule(P::ALIGN_LEFT, row);
        params->addRule(P::CENTER_VERTICAL, row);
        // Gives 131 for slot 0 and 132 for slot 1. The choose method uses the two constants, so
        // they must stay consecutive.
        mGUIManager->registerView(kChooseDataToggle1Id + slot, toggle);
        row->addView(toggle, params);

        auto* picture = new G_View();
        picture->setTexture(avatar);
        params = new P(30, 30, 0, 0);
        params->addRule(P::RIGHT_OF, toggle);
        params->addRule(P::CENTER_VERTICAL, row);
        params->mLeftMargin = 10;
        mGUIManager->registerView(kFirstAvatarId + slot, picture);
        row->addView(picture, params);

        // Moves along the row as views are added, so the name stands right of the picture and the
        // level right of the name, with 10 pixels between. The texts are fillers until real values
        // are written under their ids.
        G_View* left = picture;
        const struct {
            int id;
            const char* content;
        } texts[] = {{kFirstNameId + slot, "name"}, {kFirstLevelId + slot, "0"}};
        for (const auto& t : texts) {
            auto* view = new G_TextView();
            view->setText(t.content);
            view->setTextColor(kGrey);
            params = new P(-2, -2, 0, 0);
            params->addRule(P::RIGHT_OF, left);
            params->addRule(P::CENTER_VERTICAL, row);
            params->mLeftMargin = 10;
            mGUIManager->registerView(t.id, view);
            row->addView(view, params);
            left = view;
        }
    }

    // The edge serves as the layout rule and also decides which side margin gets the 50 pixels: OK
    // stands 50 from the left, cancel 50 from the right. Each entry creates its own listener,
    // since a listener belongs to one button.
    const struct {
        const char* caption;
        int edge;
        G_MouseListener* listener;
    } buttons[] = {
        {str_btn_ok, P::ALIGN_LEFT, new ChooseDataListener(mGUIManager, mFarm)},
        {str_btn_cancel, P::ALIGN_RIGHT, new ChooseDataCloseListener(mGUIManager, mFarm)},
    };
    for (const auto& b : buttons) {
        auto* button = new G_JButton(b.caption);
        button->addMouseListener(b.listener);
        params = new P(-2, -2, 0, 0);
        params->addRule(P::ALIGN_BOTTOM, area);
        params->addRule(b.edge, area);
        params->mBottomMargin = 25;
        (b.edge == P::ALIGN_LEFT ? params->mLeftMargin : params->mRightMargin) = 50;
        area->addView(button, params);
    }
}
