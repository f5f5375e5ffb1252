// The purchase log panel 6012: the account line, a one-column grid of the
// page's purchases, the page text, the empty text and the paging arrows.
// The reply's applier fills it; the arrows ask for pages.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/paid_log_listeners.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// The grid's padding: left, right, top (the first row's offset), bottom.
constexpr int kGridPadding[4] = {5, 0, 10, 50};
// Passed to setGravity for the log's single column.
constexpr int kGridGravityLeft = 1;

// Makes a new object for each view, as rules and margins are stored in it.
P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

// Sets up the views and ids only; no purchase is read here. The account line has to be made before
// the grid and the empty text, because both are placed below it.
void CFarmUI::createUIPaidLog() {
    // Stretchable pictures of this panel are decoded with flag 1.
    const auto stretchable = [this](const char* file) {
        // The last argument is what sets these pictures apart, so they are registered here
        // directly and not through registerPicture. The lambda captures this to reach the GUI
        // manager.
        return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 1);
    };
    G_ABaseTexture* background = stretchable("panel.png");
    G_ABaseTexture* right = stretchable("panel_right.png");
    G_ABaseTexture* rightDown = stretchable("panel_right_down.png");
    G_ABaseTexture* left = stretchable("panel_left.png");
    G_ABaseTexture* leftDown = stretchable("panel_left_down.png");

    G_RelativeLayout* panel = addCentredPanel(mGUIManager, mRootView, kPaidLogPanelId, background, 420, 256);

    P* params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mTopMargin = 5;
    addPanelText(panel, str_paid_info_title, kGrey, params);

    params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mTopMargin = 60;
    // Its height is not fixed: an account text that takes more lines pushes the grid and the empty
    // text down together.
    G_TextView* account = addPanelText(panel, str_paid_account_info, kGrey, params);
    account->setStyle(TEXT_STYLE_AUTO_RETURN);
    mGUIManager->registerView(kPaidLogAccountId, account);

    // Takes three ids: one for the page text, one for the page and one for the page count. They
    // are consecutive integers in the call, so a swap would compile.
    addPagedDialogFoot(mGUIManager, mFarm, panel, kPaidLogPageTextId, kPaidLogPageId, kPaidLogPageCountId);

    auto* grid = new G_GridView();
    grid->setNumColumns(1);
    grid->setGravity(kGridGravityLeft);
    grid->setAlpha(0.0f);
    grid->setPadding(kGridPadding[0], kGridPadding[1], kGridPadding[2], kGridPadding[3]);
    // In the 420 panel the 340 leaves 40 free on each side.
    params = new P(340, 110, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::BELOW, account);
    panel->addView(grid, params);
    mGUIManager->registerView(kPaidLogGridId, grid);

    params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::BELOW, account);
    // Starts 60 below the account line, while the grid covers 110 from there, so the text falls
    // inside the grid's area. It is hidden at first and belongs on screen only when the page has
    // no rows.
    params->mTopMargin = 60;
    G_TextView* empty = addPanelText(panel, str_none_record, kRed, params);
    empty->setVisible(false);
    mGUIManager->registerView(kPaidLogEmptyId, empty);

    // The right arrow with its pictures and the next-page listener comes first, then the left one
    // with the previous-page listener. Keep each listener with its arrow.
    addPagingArrows(panel, 42, 64, right, rightDown, new PaidLogNextPageListener(mGUIManager, mFarm), left, leftDown,
                    new PaidLogPrePageListener(mGUIManager, mFarm));
}
