// The storehouse window 2022 with its product grid, the sell-all animation
// 5031 and the sale dialog 2041. The grid is registered here, before the
// HUD, whose storehouse button's listener installs the grid's adapter.
#include <string>

#include "client/game/ui_texts.h"
#include "client/ui/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/purchase_panels.h"
#include "client/ui/storage_panel.h"
#include "client/ui/widgets/panel_widgets.h"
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

const Rgb kDarkGrey(0.3f, 0.3f, 0.3f);
const Rgb kRed(1.0f, 0.0f, 0.0f);
const Rgb kNameBlue(0, 153, 253);

constexpr int kSellAllFrames = 14;
// One run of the sell-all animation shows 14 pictures for 150 each, 2100 in all.
constexpr int kSellAllFrameTime = 150;
// Goes to the listener for typed numbers and is separate from the spin view's own maximum of 99,
// so a change of the allowed range has to look at both.
constexpr int kSaleEntryLimit = 100;

// Only creates the text. The caller still has to add it to a parent, and does so with its own
// params.
G_TextView* newText(const char* text, const Rgb& colour) {
    auto* t = new G_TextView();
    t->setText(text);
    t->setTextColor(colour);
    return t;
}

P* wrap() { return new P(-2, -2, 0, 0); }

// A panel of the root: modal, hidden, centred, with the background.
G_RelativeLayout* addCentredPanel(G_RelativeLayout* root, G_ABaseTexture* background, P* params) {
    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    // The caller brings the size in params and the centring rules are added here, so params must
    // be a new object that no other view uses.
    params->addRule(P::CENTER_HORIZONTAL, root);
    params->addRule(P::CENTER_VERTICAL, root);
    root->addView(panel, params);
    // The panel stays out of sight until other code looks it up and shows it, so both callers
    // register it under an id straight away.
    panel->setVisible(false);
    return panel;
}

// A page arrow on one edge of the panel, centred vertically.
void addArrow(G_RelativeLayout* panel, G_ABaseTexture* face, G_ABaseTexture* pressed, int width, int edge,
              G_MouseListener* listener) {
    auto* arrow = new G_Button();
    arrow->setTexture(face);
    arrow->setTexMouseDown(pressed);
    arrow->addMouseListener(listener);
    P* p = new P(width + 10, -2, 0, 0);
    p->addRule(edge, panel);
    p->addRule(P::CENTER_VERTICAL, panel);
    panel->addView(arrow, p);
}

}  // namespace

// The panel comes first because its children are aligned to it. Among the children the order
// matters twice: the value text stands right of the money icon, and the page text stands above the
// close button, so icon and button must exist before them.
void CFarmUI::createUIStorage() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* moneyIcon = registerPicture("money_icon.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");
    // Panel and grid are both sized from the background. With a picture of 300 by 220 the panel is
    // 400 by 230 and the centred grid 300 by 140, which leaves 50 on each side for the page
    // arrows.
    const int W = background->getWidth();
    const int H = background->getHeight();

    G_RelativeLayout* panel = addCentredPanel(mRootView, background, new P(W + 100, H + 10, 0, 0));
    mGUIManager->registerView(kStoragePanelId, panel);

    P* p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    G_TextView* title = newText(str_cangku, kDarkGrey);
    panel->addView(title, p);
    mGUIManager->registerView(kStorageTitleId, title);

    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new StorageCloseListener(mFarm));
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 15;
    panel->addView(close, p);

    auto* sellAll = new G_JButton(str_btn_average);
    sellAll->addMouseListener(new StorageSellAllListener(mGUIManager, mFarm));
    sellAll->setVisible(true);
    // This button alone gets the G_JRelativeLayoutParams variant. It is held through the base
    // pointer, so rules and margins are set as for the others.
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

    // Starts empty; the amount is written later through kStorageValueId.
    G_TextView* value = newText("", kRed);
    value->setVisible(true);
    p = wrap();
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->addRule(P::RIGHT_OF, icon);
    // The same bottom margin as the icon's, so that the two stand on one line. Change them
    // together.
    p->mBottomMargin = 20;
    p->mLeftMargin = 5;
    panel->addView(value, p);
    mGUIManager->registerView(kStorageValueId, value);

    // Unlike the shop's arrows, these two are not registered, so they cannot be looked up by id to
    // be hidden or changed.
    addArrow(panel, right, rightDown, right->getWidth(), P::ALIGN_RIGHT,
             new StorageNextPageListener(mGUIManager, mFarm));
    addArrow(panel, left, leftDown, leftDown->getWidth(), P::ALIGN_LEFT,
             new StoragePrePageListener(mGUIManager, mFarm));

    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.0f);
    grid->setPadding(10, 10, 20, 0);
    grid->setVerticalSpace(8);
    // The grid starts 20 down, which clears the title. In the example with a picture 220 high, the
    // panel is 230 and the grid 140, so 70 remain below it for the buttons, the value and the page
    // text.
    p = new P(W, H - 80, 0, 20);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    panel->addView(grid, p);
    mGUIManager->registerView(kStorageGridId, grid);

    G_TextView* empty = newText(str_store_empty, kRed);
    // The message starts visible and nothing here ties it to the grid's contents; code that fills
    // the grid has to switch it through its id.
    empty->setVisible(true);
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::CENTER_VERTICAL, panel);
    panel->addView(empty, p);
    mGUIManager->registerView(kStorageEmptyTextId, empty);

    G_TextView* page = newText("1/3", kRed);
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    // The close button sets only the height of this text; its horizontal place comes from the
    // panel's right edge.
    p->addRule(P::ABOVE, close);
    p->mRightMargin = 50;
    p->mBottomMargin = 5;
    panel->addView(page, p);
    mGUIManager->registerView(kStoragePageTextId, page);
}

void CFarmUI::createUISellAllAnimation() {
    G_ABaseTexture* frames[kSellAllFrames];
    for (int i = 0; i < kSellAllFrames; ++i) {
        // The file names count from 1 and the array from 0: i = 0 loads sell1.png and i = 13 loads
        // sell14.png. Raising kSellAllFrames therefore needs a further numbered picture for each
        // step.
        const std::string name = "sell" + std::to_string(i + 1) + ".png";
        frames[i] = registerPicture(name.c_str());
    }
    auto* animation = new G_BlinkView();
    for (G_ABaseTexture* frame : frames) animation->addPicture(frame);
    animation->setIntervalTime(kSellAllFrameTime);
    // One pass through the pictures, in the order in which they were added, and no loop.
    animation->setRepeatCount(1);
    animation->setAnimationListener(new Sell_ALL_AnimateListener(mGUIManager));
    P* p = new P(240, 130, 0, 0);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    // Added to the root and not to the storehouse panel, so it is centred on the whole screen and
    // does not depend on that panel being visible.
    mRootView->addView(animation, p);
    mGUIManager->registerView(kSellAllAnimationId, animation);
}

// Builds the dialog for selling a product, whatever the method's name says. The left side holds
// the picture with the quantity field below it, the right side the name with the unit price and
// the total. What changes from sale to sale is registered; the fixed labels are not.
void CFarmUI::createUISellAnimal() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* minus = registerPicture("left_jiantou_up.png");
    G_ABaseTexture* minusDown = registerPicture("left_jiantou_down.png");
    G_ABaseTexture* plus = registerPicture("right_jiantou_up.png");
    G_ABaseTexture* plusDown = registerPicture("right_jiantou_down.png");
    G_ABaseTexture* frame = registerPicture("middle_kuang.png");

    G_RelativeLayout* dialog =
        addCentredPanel(mRootView, background, new P(background->getWidth() + 60, background->getHeight() - 10, 0, 0));
    mGUIManager->registerView(kSaleDialogId, dialog);

    P* p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, dialog);
    dialog->addView(newText(str_sell_product, kDarkGrey), p);

    // The table lets both buttons share one loop. Each listener is created once, in the
    // initialiser, and handed to its button below.
    const struct {
        const char* text;
        G_MouseListener* listener;
        int edge;
    } buttons[] = {
        {str_btn_ok, new SellOKListener(mGUIManager, mFarm), P::ALIGN_LEFT},
        {str_btn_cancel, new SellCancelListener(), P::ALIGN_RIGHT},
    };
    for (const auto& b : buttons) {
        auto* button = new G_JButton(b.text);
        button->addMouseListener(b.listener);
        p = wrap();
        // The edge also picks the margin: the OK button gets 80 on the left, the cancel button 80
        // on the right.
        p->addRule(b.edge, dialog);
        p->addRule(P::ALIGN_BOTTOM, dialog);
        (b.edge == P::ALIGN_LEFT ? p->mLeftMargin : p->mRightMargin) = 80;
        p->mBottomMargin = 15;
        dialog->addView(button, p);
    }

    // No texture is set here; the product's picture has to be put in through kSalePictureId. The
    // view has a fixed size, so the field below it keeps its place while the picture is still
    // empty.
    auto* picture = new G_View();
    p = new P(80, 80, 0, 0);
    p->addRule(P::ALIGN_TOP, dialog);
    p->addRule(P::ALIGN_LEFT, dialog);
    p->mTopMargin = 40;
    p->mLeftMargin = 30;
    dialog->addView(picture, p);
    mGUIManager->registerView(kSalePictureId, picture);

    auto* field = new G_SpinView(VALUE_TYPE_INT, SPIN_STYLE_BUTTONS);
    // The quantity runs from 1 to 99 in steps of 1, so the buttons cannot bring it to zero. The
    // limits are passed as floats although the view is of the integer type.
    field->setMinValue(1.0f);
    field->setMaxValue(99.0f);
    field->setInterval(1.0f);
    field->setAlpha(0.0f);
    field->setSubButtonTexture(minus, minusDown);
    field->setAddButtonTexture(plus, plusDown);
    field->setEditViewTexture(frame);
    p = new P(146, 40, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, picture);
    p->addRule(P::BELOW, picture);
    p->mTopMargin = 10;
    dialog->addView(field, p);
    mGUIManager->registerView(kSaleQuantityId, field);
    // The quantity can change in three ways, by the plus button, the minus button or a typed
    // number, and each has its own listener. A new rule for quantities has to reach all three.
    field->addAddListener(new Spin_Product_AddListener(mGUIManager, mFarm));
    field->addSubListener(new Spin_Product_SubListener(mGUIManager, mFarm));
    // This listener is told the field's id and limit, where the two above get neither.
    field->addEnterNumListener(new SpinEnterNumListener(mGUIManager, mFarm, kSaleQuantityId, kSaleEntryLimit));

    G_TextView* countLabel = newText(str_sell_number, kDarkGrey);
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, field);
    p->addRule(P::BELOW, field);
    p->mTopMargin = 3;
    dialog->addView(countLabel, p);

    // The closing bracket is part of this text, so code that sets a new count has to supply it
    // again.
    G_TextView* count = newText("10)", kDarkGrey);
    p = wrap();
    p->addRule(P::RIGHT_OF, countLabel);
    p->addRule(P::BELOW, field);
    p->mTopMargin = 3;
    dialog->addView(count, p);
    mGUIManager->registerView(kSaleCountTextId, count);

    G_TextView* name = newText(str_product_name, kNameBlue);
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, dialog);
    p->addRule(P::ALIGN_TOP, dialog);
    p->mTopMargin = 45;
    p->mRightMargin = 90;
    dialog->addView(name, p);
    mGUIManager->registerView(kSaleNameId, name);

    // A label at the right with its red figure after it, below `above`.
    const auto labelled = [&](const char* label, G_View* above, int top, const char* placeholder, int id) {
        G_TextView* l = newText(label, kDarkGrey);
        P* lp = wrap();
        lp->addRule(P::ALIGN_RIGHT, dialog);
        // Label and figure hang below the same view with the same top margin, which keeps them on
        // one line. That view must already be in the dialog.
        lp->addRule(P::BELOW, above);
        lp->mTopMargin = top;
        // The figure begins where the label ends, so this margin is the room the figure has before
        // the dialog's edge.
        lp->mRightMargin = 110;
        dialog->addView(l, lp);
        G_TextView* figure = newText(placeholder, kRed);
        P* fp = wrap();
        fp->addRule(P::RIGHT_OF, l);
        fp->addRule(P::BELOW, above);
        fp->mTopMargin = top;
        dialog->addView(figure, fp);
        mGUIManager->registerView(id, figure);
        // Returns the label and not the figure, so that the next row can be hung below it.
        return l;
    };
    // The rows form a chain: the unit price stands 18 below the name and the total 8 below the
    // unit price. Moving the name moves both.
    G_TextView* priceLabel = labelled(str_product_price, name, 18, "12", kSaleUnitPriceId);
    labelled(str_product_total_price, priceLabel, 8, "120000", kSaleTotalId);
}
