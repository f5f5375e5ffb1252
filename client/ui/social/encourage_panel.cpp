/*
 * Shows the server's notices one at a time and holds their panel back while other dialogs are in
 * the way. A successful reply reaches encourageSearch, which writes the first notice and sets
 * mEncourageWaiting; showWaitingEncouragement clears that flag when it lets the panel appear. The
 * arrows go through turn, which moves the index kept in the pool and rewrites the same views.
 * createEncourage registers the ids that these functions look up, so it must run before them.
 */
#include "client/ui/social/encourage_panel.h"

#include <iterator>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/beginner_tips.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"

using namespace Korrin;
using NetToGameViews::setText;

namespace {

CPersonalInforPool* personalPool(CFarmScriptInterface* farm) {
    return farm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
}

// The user-notify reply: the first notice, and the panel shown, when the
// reply brought any.
void encourageSearch(NetUIControl* ui, NET_RET_INFO* record) { ui->encourageSearch(record); }

// Constructed during static initialisation, so the command is paired with its handler without a
// call from any function here.
const NetUIControl::Registration kEncourageActs{{kCmdGetUserNotify, &encourageSearch}};

}  // namespace

void showEncourageNotice(G_GUIManager* gui, CPersonalInforPool* pool, int index) {
    std::list<ENCOURAGE_INFO>& notices = pool->getEncourageList();
    const int count = static_cast<int>(notices.size());
    // Must come before std::next, because advancing a list iterator past the end is undefined. It
    // also covers an empty list, where no index is valid.
    if (index < 0 || index >= count) return;
    const ENCOURAGE_INFO& notice = *std::next(notices.begin(), index);
    setText(gui, kEncourageTextId, notice.text);
    setText(gui, kEncouragePageId, formatText("%d/%d", index + 1, count));
    // A missing view, or one that is not a G_TextView, gives null here, and just the caption and
    // the tag stay unwritten.
    if (auto* action = dynamic_cast<G_TextView*>(gui->getViewById(kEncourageActionId))) {
        action->setText(pool->getBtnTextByEncourageType(notice.type));
        action->setTag(notice.type);
    }
}

void NetUIControl::encourageSearch(NET_RET_INFO* record) {
    // A failed or empty reply returns before the index and the waiting flag are touched, so an
    // earlier set of notices keeps its place.
    if (record->status != kStatusSuccess) return;
    CPersonalInforPool* pool = mGameData->getPersonalInforPool();
    if (pool->getEncourageList().empty()) return;
    pool->setEncourageIndex(0);
    showEncourageNotice(mGUIManager, pool, 0);
    // Set before the call, which returns at once without it. If a dialog is in the way the flag
    // stays set, and a later call tries again.
    mUserInput->mEncourageWaiting = true;
    showWaitingEncouragement(mGUIManager, mUserInput);
}

void showWaitingEncouragement(G_GUIManager* gui, G_WinUserInput* input) {
    // A dialog asked for (创建昵称's) but not started yet asks too: it opens
    // at the frame driver's next look, and must not open over this panel.
    if (!input->mEncourageWaiting || input->mAskingDialogs.load() > 0 || input->mGameRunCode != GameRunNone) return;
    // A panel that does not exist counts as not in the way; a visible one leaves the flag set for
    // the next try.
    for (int first : {kTipPanelId, kNamePanelId}) {
        G_View* panel = gui->getViewById(first);
        if (panel != nullptr && panel->isVisible()) return;
    }
    // Cleared so that one reply opens the panel once. Left set, it would bring the panel back on
    // the next frame after the player closed it.
    input->mEncourageWaiting = false;
    if (G_View* panel = gui->getViewById(kEncouragePanelId)) panel->setVisible(true);
}

void EncourageListener::turn(int step) {
    CPersonalInforPool* pool = personalPool(mFarm);
    const int count = static_cast<int>(pool->getEncourageList().size());
    // The panel opens only with notices; should the list have emptied
    // since, there is nothing to page to.
    if (count == 0) return;
    // With three notices, going on from index 2 gives 3, which becomes 0, and going back from 0
    // gives -1, which becomes 2. An index left over from a longer list, say 5, also returns to 0
    // in either direction. The wrap goes to an end of the list and carries no remainder, so it
    // suits single steps.
    int index = pool->getEncourageIndex() + step;
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    pool->setEncourageIndex(index);
    showEncourageNotice(mGUIManager, pool, index);
}

void InviteAgainListener::mouseClicked(const G_MouseEvent&) { showPhoneOnlyNotice(mGUIManager); }

void CFarmUI::createEncourage() {
    const auto picture = [this](const char* file) {
        return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 1);
    };
    G_ABaseTexture* background = picture("panel.png");
    G_ABaseTexture* button = picture("button.png");
    G_ABaseTexture* buttonDown = picture("button_down.png");
    G_ABaseTexture* right = picture("panel_right.png");
    G_ABaseTexture* rightDown = picture("panel_right_down.png");
    G_ABaseTexture* left = picture("panel_left.png");
    G_ABaseTexture* leftDown = picture("panel_left_down.png");

    using P = G_RelativeLayoutParams;

    G_RelativeLayout* panel = addCentredPanel(mGUIManager, mRootView, kEncouragePanelId, background, 356, 256);

    const auto text = [&](int id, const char* content, const Rgb& colour, P* p) {
        G_TextView* view = addPanelText(panel, content, colour, p);
        mGUIManager->registerView(id, view);
        return view;
    };

    P* params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->mTopMargin = 35;
    text(kEncourageTitleId, str_congratulations_text, kGrey, params);

    // The box ends at 60 + 128 = 188. The buttons start at 256 - 15 - 32 = 209, so 21 pixels
    // remain between them; a taller box or panel text needs that sum redone.
    params = new P(250, 128, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mTopMargin = 60;
    text(kEncourageTextId, "", kGrey, params)->setStyle(TEXT_STYLE_AUTO_RETURN);

    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mBottomMargin = 20;
    // A filler: encourageSearch writes the real count before it asks for the panel to be shown.
    text(kEncouragePageId, "1/3", kRed, params);

    auto* ok = new G_JButton(str_enter_text);
    ok->addMouseListener(new EncourageEnterListener());
    // OK and the action button mirror each other, 80 wide and 40 from their edges, which leaves
    // 356 - 240 = 116 pixels for the page count between them.
    params = new P(80, 32, 0, 0);
    params->addRule(P::ALIGN_RIGHT, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mRightMargin = 40;
    params->mBottomMargin = 15;
    panel->addView(ok, params);

    auto* action = new G_Button();
    action->setText("");
    action->setTextColor(kBlack);
    action->setFontStyle(4);
    action->setTexture(button);
    action->setTexMouseDown(buttonDown);
    action->addMouseListener(new InviteAgainListener(mGUIManager, mFarm));
    params = new P(80, 32, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->addRule(P::ALIGN_LEFT, panel);
    params->mLeftMargin = 40;
    params->mBottomMargin = 15;
    // Registered although hidden, because showEncourageNotice finds the button by this id to set
    // its caption and tag.
    mGUIManager->registerView(kEncourageActionId, action);
    panel->addView(action, params);
    // Its action is for a phone client, which this game has not: the button
    // keeps its caption and type but is never shown, so it leads nowhere.
    action->setVisible(false);

    addPagingArrows(panel, 42, 64, right, rightDown, new EncourageNextPageListener(mGUIManager, mFarm), left, leftDown,
                    new EncouragePrePageListener(mGUIManager, mFarm));
}
