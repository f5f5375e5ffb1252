// The storehouse window 2022 with its product grid, the sell-all animation
// 5031 and the sale dialog 2041. The grid is registered here, before the
// HUD, whose storehouse button's listener installs the grid's adapter.
#include <string>

#include "client/game/ui_texts.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/widgets/goods_window.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/quantity_field.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Sets both the size of the frame array and the number of picture files read, so a longer
// animation needs matching sellN.png files.
constexpr int kSellAllFrames = 14;
// Time for one picture; a single pass through 14 of them takes about 14 * 150 = 2100 in the same
// unit.
constexpr int kSellAllFrameTime = 150;
constexpr int kSaleEntryLimit = 100;

// Returns a new object on each call, so rules and margins set for one view never leak into the
// next.
P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

// Adds the views in dependency order: the close button comes before the page text placed above it,
// and the money icon before the value placed to its right. The local p is pointed at new
// parameters for each view that is laid out here.
void CFarmUI::createUIStorage() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* moneyIcon = registerPicture("money_icon.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");
    // Panel and grid are both sized from the background picture. A picture of 400 by 300 would
    // give a panel of 500 by 310 and a grid of 400 by 220.
    const int W = background->getWidth();
    const int H = background->getHeight();

    G_RelativeLayout* panel = addCentredPanel(mGUIManager, mRootView, kStoragePanelId, background, W + 100, H + 10);
    addPanelTitle(mGUIManager, panel, kStorageTitleId, str_cangku);

    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new StorageCloseListener(mFarm));
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 15;
    panel->addView(close, p);

    auto* sellAll = new G_JButton(str_btn_average);
    sellAll->addMouseListener(new StorageSellAllListener(mGUIManager, mFarm));
    sellAll->setVisible(true);
    p = new G_JRelativeLayoutParams(-2, -2, 0, 0);
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mRightMargin = 30;
    p->mBottomMargin = 15;
    panel->addView(sellAll, p);
    mGUIManager->registerView(kStorageSellAllId, sellAll);

    auto* icon = new G_View();
    icon->setTexture(moneyIcon);
    icon->setVisible(true);
    p = new P(moneyIcon->getWidth() + 8, moneyIcon->getHeight(), 0, 0);
    p->addRule(P::ALIGN_LEFT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mLeftMargin = 15;
    p->mBottomMargin = 20;
    panel->addView(icon, p);
    mGUIManager->registerView(kStorageMoneyIconId, icon);

    // Starts empty and is filled through its id; the icon serves as the anchor, so the figure
    // follows if the icon's margin or width changes.
    p = wrap();
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->addRule(P::RIGHT_OF, icon);
    p->mBottomMargin = 20;
    p->mLeftMargin = 5;
    mGUIManager->registerView(kStorageValueId, addPanelText(panel, "", kRed, p));

    // The returned arrows are dropped here, unlike in the shop window, so this method gives them
    // no ids.
    addPageArrows(panel, right, rightDown, left, leftDown, new StorageNextPageListener(mGUIManager, mFarm),
                  new StoragePrePageListener(mGUIManager, mFarm));

    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.0f);
    grid->setPadding(10, 10, 20, 0);
    grid->setVerticalSpace(8);
    p = new P(W, H - 80, 0, 20);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    panel->addView(grid, p);
    mGUIManager->registerView(kStorageGridId, grid);

    // Centred on both axes of the panel, which puts it over the area the grid occupies; the id
    // lets other code show one or the other.
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::CENTER_VERTICAL, panel);
    mGUIManager->registerView(kStorageEmptyTextId, addPanelText(panel, str_store_empty, kRed, p));

    // Sits above the close button instead of on the panel's edge, so it moves along with that
    // button's margin.
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ABOVE, close);
    p->mRightMargin = 50;
    p->mBottomMargin = 5;
    mGUIManager->registerView(kStoragePageTextId, addPanelText(panel, "1/3", kRed, p));
}

void CFarmUI::createUISellAllAnimation() {
    G_ABaseTexture* frames[kSellAllFrames];
    for (int i = 0; i < kSellAllFrames; ++i) {
        // Files count from 1 and the array from 0: i = 0 loads sell1.png and i = 13 loads
        // sell14.png. The string lives for one turn of the loop, so its characters may be used
        // during the call but not kept.
        const std::string name = "sell" + std::to_string(i + 1) + ".png";
        frames[i] = registerPicture(name.c_str());
    }
    // Pictures are added in array order, which is the order of the file numbers.
    auto* animation = new G_BlinkView();
    for (G_ABaseTexture* frame : frames) animation->addPicture(frame);
    animation->setIntervalTime(kSellAllFrameTime);
    animation->setRepeatCount(1);
    // This listener gets the manager but no farm, so whatever it changes on screen it has to reach
    // by view id.
    animation->setAnimationListener(new Sell_ALL_AnimateListener(mGUIManager));
    // The size is fixed and does not follow the frames. The view hangs on the root, not on the
    // storehouse panel, so hiding that panel does not hide the animation.
    P* p = new P(240, 130, 0, 0);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    mRootView->addView(animation, p);
    mGUIManager->registerView(kSellAllAnimationId, animation);
}

void CFarmUI::createUISellAnimal() {
    G_ABaseTexture* background = registerPicture("panel.png");
    const QuantityFieldPictures arrows = registerQuantityFieldPictures(mGUIManager);

    G_RelativeLayout* dialog = addCentredPanel(mGUIManager, mRootView, kSaleDialogId, background,
                                               background->getWidth() + 60, background->getHeight() - 10);
    addPanelTitle(mGUIManager, dialog, 0, str_sell_product);
    addButtonPair(dialog, str_btn_ok, new SellOKListener(mGUIManager, mFarm), str_btn_cancel, new SellCancelListener(),
                  80, 15);

    // Filled by position, so the order of the fields in QuantityColumn decides what each number
    // means; swapping two integer fields there would still compile and change this dialog.
    const QuantityColumn column{kSalePictureId, 40, kSaleQuantityId, 10, 1, kSaleEntryLimit, str_sell_number, 0};
    const QuantityColumnViews views = addQuantityColumn(mGUIManager, mFarm, dialog, column, arrows, nullptr,
                                                        new Spin_Product_AddListener(mGUIManager, mFarm),
                                                        new Spin_Product_SubListener(mGUIManager, mFarm));

    // Uses two anchors from the column just built, to the right of its caption and below its
    // field, so the column must be added first.
    P* p = wrap();
    p->addRule(P::RIGHT_OF, views.caption);
    p->addRule(P::BELOW, views.field);
    p->mTopMargin = 3;
    mGUIManager->registerView(kSaleCountTextId, addPanelText(dialog, "10)", kPanelGrey, p));

    // Head of a chain on the right side: the unit price hangs from the name and the total from the
    // unit price's label. Changing these margins moves the three rows together.
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, dialog);
    p->addRule(P::ALIGN_TOP, dialog);
    p->mTopMargin = 45;
    p->mRightMargin = 90;
    G_TextView* name = addPanelText(dialog, str_product_name, kSkyBlue, p);
    mGUIManager->registerView(kSaleNameId, name);

    G_TextView* priceLabel =
        addLabelledFigure(mGUIManager, dialog, name, 18, 110, str_product_price, "12", kRed, kSaleUnitPriceId);
    // The label returned here is not kept because no further row hangs from it. "12" and "120000"
    // are placeholders, replaced through the two figure ids.
    addLabelledFigure(mGUIManager, dialog, priceLabel, 8, 110, str_product_total_price, "120000", kRed, kSaleTotalId);
}
