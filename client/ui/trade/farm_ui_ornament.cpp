// The ornament purchase panel 5079 (picture, price lines, name,
// description, validity, the two pay buttons, cancel and preview), filled by
// the ornament cells of the shop; and the preview overlay 5098 with its
// turning arrows, which only createUIPreView builds (createUI never does).
#include "client/game/ui_texts.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/ornament_shop.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Passed to setFontStyle for the buttons that textButton makes.
constexpr int kBoldStyle = 4;

// The caller has to add the view to a layout and register it if it is to be found later. Chinese
// literals in this file are spelled as GBK bytes, with the readable text in a comment beside them.
G_TextView* newText(const char* text, const Rgb& colour) {
    auto* t = new G_TextView();
    t->setText(text);
    t->setTextColor(colour);
    return t;
}

// Used for the price lines and the gold line alike, so that they keep one colour and size.
G_TextView* newPriceText(const char* text) {
    G_TextView* t = newText(text, kPriceOrange);
    t->setFontSize(11);
    return t;
}

// A new object for each view, since its rules and margins belong to that view alone.
P* wrap() { return new P(-2, -2, 0, 0); }

// The gold price: the money icon with its line, centred under the picture.
void addMoneyGroup(G_GUIManager* gui, G_RelativeLayout* panel, G_View* picture, G_ABaseTexture* money) {
    // The group and its line get separate ids, so the two can be switched apart. At the end only
    // the line is hidden here; the group and the icon are left as they are.
    auto* group = new G_RelativeLayout();
    group->setAlpha(0.0f);
    // As wide as the 80 picture and centred on it, so their edges agree. It starts 46 below the
    // picture and the price lines start at 30, which puts the group 16 lower than they are.
    P* p = new P(80, 16, 0, 0);
    p->addRule(P::BELOW, picture);
    p->addRule(P::CENTER_HORIZONTAL, picture);
    p->mTopMargin = 46;
    panel->addView(group, p);
    gui->registerView(kBuyOrnamentMoneyGroupId, group);

    auto* icon = new G_View();
    icon->setTexture(money);
    p = new P(16, 16, 0, 0);
    p->addRule(P::ALIGN_LEFT, group);
    p->addRule(P::CENTER_VERTICAL, group);
    p->mLeftMargin = 10;
    group->addView(icon, p);

    G_TextView* moneyLine = newPriceText("\xBB\xC6\xBD\xF0 0.9");  // 黄金 0.9
    p = wrap();
    // Measured from the icon's left edge, not its right one: the icon is 16 wide, so a margin of
    // 20 leaves a gap of 4. Change the icon's width and this margin together.
    p->addRule(P::ALIGN_LEFT, icon);
    p->addRule(P::CENTER_VERTICAL, group);
    p->mLeftMargin = 20;
    group->addView(moneyLine, p);
    gui->registerView(kBuyOrnamentMoneyLineId, moneyLine);
    moneyLine->setVisible(false);
}

// The item's name, description and validity, in a block at the panel's right.
G_RelativeLayout* addItemBlock(G_GUIManager* gui, G_RelativeLayout* panel) {
    // The children are stacked by rules, each below the one before: name, description, validity.
    // The block is returned because the preview button hangs under it.
    auto* block = new G_RelativeLayout();
    block->setAlpha(0.0f);
    P* p = new P(150, 146, 0, 0);
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_TOP, panel);
    p->mRightMargin = 30;
    p->mTopMargin = 45;
    panel->addView(block, p);

    G_TextView* name = newText("\xB1\xF9\xCC\xEC\xD1\xA9\xB5\xD8\xD6\xAE\xB7\xBF\xD7\xD3", kRed);  // 冰天雪地之房子
    p = wrap();
    p->addRule(P::ALIGN_LEFT, block);
    p->addRule(P::ALIGN_TOP, block);
    p->mTopMargin = 20;
    block->addView(name, p);
    gui->registerView(kBuyOrnamentNameId, name);

    // 一座雪中的小房子
    G_TextView* description = newText("\xD2\xBB\xD7\xF9\xD1\xA9\xD6\xD0\xB5\xC4\xD0\xA1\xB7\xBF\xD7\xD3", kGrey);
    description->setLineSpace(3);
    // Wrapping needs a fixed width to break the lines at, hence the 130 by 73 box instead of
    // wrap(). The 130 leaves 20 of the block's 150 free.
    description->setStyle(TEXT_STYLE_AUTO_RETURN);
    p = new P(130, 73, 0, 0);
    p->addRule(P::ALIGN_LEFT, block);
    p->addRule(P::BELOW, name);
    p->mTopMargin = 20;
    block->addView(description, p);
    gui->registerView(kBuyOrnamentDescriptionId, description);

    // The literal is cut in two before the digits. A hex escape takes in every hex digit that
    // follows, so without the cut the 30 would be read as part of \xDA.
    G_TextView* validity = newText("\xD3\xD0\xD0\xA7\xC6\xDA" "30\xCC\xEC", kRed);  // 有效期30天
    p = wrap();
    // Placed under the description's box, whose height is fixed, so this line stays where it is
    // however long the description is.
    p->addRule(P::BELOW, description);
    p->addRule(P::ALIGN_LEFT, block);
    block->addView(validity, p);
    gui->registerView(kBuyOrnamentValidityId, validity);
    return block;
}

}  // namespace

// Builds one panel for whatever ornament is chosen: the texts set here are placeholders, and the
// views that change with the item are registered by id. The picture has to exist before the price
// lines and the gold group, and the item block before the preview button, because each is placed
// by the other.
void CFarmUI::createUIBuyOrnament() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* button = registerPicture("button.png");
    G_ABaseTexture* buttonDown = registerPicture("button_down.png");
    // Decoded at once, unlike the other pictures.
    G_ABaseTexture* money = mGUIManager->registerTexture(kUIPackPath, "money.png", kTextureTypePng, false, 0);

    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    // A fixed size, unlike the purchase panels that add to the picture's width and height. A new
    // panel.png therefore leaves this layout unchanged.
    P* p = new G_JRelativeLayoutParams(336, 286, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, p);
    // Starts hidden; an opener finds the panel by its id and shows it.
    panel->setVisible(false);
    mGUIManager->registerView(kBuyOrnamentPanelId, panel);

    p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    G_TextView* title = newText(str_panel_buy_title, kGrey);
    panel->addView(title, p);
    mGUIManager->registerView(kBuyOrnamentTitleId, title);

    // A text button with the standard pictures; the preview button is made
    // the same way.
    const auto textButton = [&](const char* text, G_MouseListener* listener) {
        // Works on the two pictures by reference, so the lambda is only good inside this method.
        // The caller still has to place the button and register it.
        auto* b = new G_Button();
        b->setText(text);
        b->setTextColor(kBrown);
        b->setFontStyle(kBoldStyle);
        b->setTexture(button);
        b->setTexMouseDown(buttonDown);
        b->addMouseListener(listener);
        return b;
    };
    G_Button* currency = textButton(str_paytype_yuanbao, new Buy_Ornament_YuanBao_Enter_Listener(mGUIManager, mFarm));
    // The three foot buttons are 70 wide. In the 336 panel they take 30 to 100, 133 to 203 and 236
    // to 306, which leaves equal gaps of 33. A wider button or another panel width changes these
    // gaps.
    p = new G_JRelativeLayoutParams(70, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 15;
    panel->addView(currency, p);
    mGUIManager->registerView(kBuyOrnamentCurrencyButtonId, currency);

    auto* realMoney = new G_JButton(str_paytype_rmb);
    realMoney->addMouseListener(new Buy_Ornament_RMB_Enter_Listener(mGUIManager, mFarm));
    p = new G_JRelativeLayoutParams(70, -2, 0, 0);
    p->addRule(P::ALIGN_LEFT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mLeftMargin = 30;
    p->mBottomMargin = 15;
    panel->addView(realMoney, p);
    mGUIManager->registerView(kBuyOrnamentMoneyButtonId, realMoney);

    // Gets no id, so unlike the two pay buttons it cannot be looked up and switched later.
    auto* cancel = new G_JButton(str_btn_cancel);
    cancel->addMouseListener(new BuyCloseListener());
    p = new P(70, -2, 0, 0);
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mRightMargin = 30;
    p->mBottomMargin = 15;
    panel->addView(cancel, p);

    // Has no texture yet; it is registered so that the chosen ornament's picture can be set. Its
    // size is fixed, so the views placed under it do not move with the picture.
    auto* picture = new G_View();
    p = new P(80, 80, 0, 0);
    p->addRule(P::ALIGN_TOP, panel);
    p->addRule(P::ALIGN_LEFT, panel);
    p->mTopMargin = 70;
    p->mLeftMargin = 30;
    panel->addView(picture, p);
    mGUIManager->registerView(kBuyOrnamentPictureId, picture);

    // Both price lines are put in exactly the same place, so only one may be visible at a time.
    // The line is returned so that the caller can hide it in the same statement.
    const auto priceLine = [&](int id, const char* placeholder) {
        G_TextView* line = newPriceText(placeholder);
        P* params = wrap();
        params->addRule(P::CENTER_HORIZONTAL, picture);
        params->addRule(P::BELOW, picture);
        params->mTopMargin = 30;
        panel->addView(line, params);
        mGUIManager->registerView(id, line);
        return line;
    };
    // The literal is split before 5000 for the same reason as the validity text: the digits would
    // otherwise join the escape \xBA.
    priceLine(kBuyOrnamentSingleLineId, "\xD4\xAA\xB1\xA6\xA3\xBA" "5000");                     // 元宝：5000
    priceLine(kBuyOrnamentDoubleLineId, "\xD4\xAA\xB1\xA6\xA3\xBA" "23456")->setVisible(false);  // 元宝：23456

    addMoneyGroup(mGUIManager, panel, picture, money);
    G_RelativeLayout* block = addItemBlock(mGUIManager, panel);

    G_Button* preview = textButton(str_pre_see_text, new ShopOrnamentPreView(mGUIManager, mFarm));
    p = new P(70, -2, 0, 0);
    // Shares the block's right edge, 30 from the panel's, which is also where the cancel button
    // ends. The block runs from 45 to 191, so the button starts at 196.
    p->addRule(P::ALIGN_RIGHT, block);
    p->addRule(P::BELOW, block);
    p->mTopMargin = 5;
    panel->addView(preview, p);
    mGUIManager->registerView(kBuyOrnamentPreviewButtonId, preview);
}

// Builds the overlay with its three buttons and leaves it hidden. It registers fixed ids, and the
// arrows and the end button are placed by the overlay, so that comes first.
void CFarmUI::createUIPreView() {
    G_ABaseTexture* right = registerPicture("right_normal.png");
    G_ABaseTexture* rightPressed = registerPicture("right_pressed.png");
    G_ABaseTexture* left = registerPicture("left_normal.png");
    G_ABaseTexture* leftPressed = registerPicture("left_pressed.png");
    registerPicture("button.png");
    registerPicture("button_down.png");

    auto* overlay = new G_RelativeLayout();
    overlay->setModal(true);
    overlay->setBlendColor(kGrey);
    overlay->setAlpha(0.0f);
    P* p = new P(-1, -1, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(overlay, p);
    mGUIManager->registerView(kPreviewOverlayId, overlay);
    overlay->setVisible(false);

    const auto arrow = [&](int id, G_ABaseTexture* face, G_ABaseTexture* pressed, int edge, G_MouseListener* listener) {
        // The edge does two jobs: it is the rule that fixes the arrow to a side, and it picks the
        // margin to fill. Any value other than ALIGN_LEFT gets the right margin, so the lambda
        // suits only the two sides.
        auto* b = new G_Button();
        b->setTexture(face);
        b->setTexMouseDown(pressed);
        b->addMouseListener(listener);
        P* params = new P(64, 200, 0, 0);
        params->addRule(edge, overlay);
        params->addRule(P::CENTER_VERTICAL, overlay);
        if (edge == P::ALIGN_LEFT) params->mLeftMargin = 80;
        else params->mRightMargin = 80;
        overlay->addView(b, params);
        mGUIManager->registerView(id, b);
    };
    // The pictures go in as normal first and pressed second; the lambda cannot tell them apart.
    arrow(kPreviewTurnLeftId, left, leftPressed, P::ALIGN_LEFT, new ShopOrnamentPreView_Left(mGUIManager, mFarm));
    arrow(kPreviewTurnRightId, right, rightPressed, P::ALIGN_RIGHT, new ShopOrnamentPreView_Right(mGUIManager, mFarm));

    auto* end = new G_JButton(str_close_preview_text);
    end->addMouseListener(new ShopOrnamentPreView_Close(mGUIManager, mFarm));
    // Centred both ways, so it stands midway between the arrows, which are centred vertically too.
    p = new P(80, -2, 0, 0);
    p->addRule(P::CENTER_VERTICAL, overlay);
    p->addRule(P::CENTER_HORIZONTAL, overlay);
    overlay->addView(end, p);
    mGUIManager->registerView(kPreviewEndButtonId, end);
}
