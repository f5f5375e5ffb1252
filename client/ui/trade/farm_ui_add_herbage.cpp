// The add-herbage panel 5010: the trough's fill and the bag's herbage at the
// right, the herbage picture with the amount field at the left, and below
// them one of three lines (the bonus hint on a friend's farm, the full
// trough, or no herbage left with the shop button). Built hidden; the
// openers switch the lines.
#include <cstring>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/add_herbage_panel.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/quantity_field.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Goes into the QuantityColumn below as its step, the same 5 that the herbage and feed purchase
// panels put in their shapes.
constexpr int kFieldStep = 5;
constexpr int kEntryKind = 1000;

// Makes a new object at each call, because the rules and margins of one view are written into it.
// Nothing here deletes it: it goes along with its view to the layout.
P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

// Builds from the outside in: pictures, panel, the button pair, the quantity column, then the
// loose texts. A rule holds a pointer to its anchor view, so the anchor must exist first: the shop
// button needs buttons.right, and two of the bottom lines need the shop button. The views to be
// changed later are reached through the ids registered here.
void CFarmUI::createUIAddHerbage() {
    G_ABaseTexture* background = registerPicture("panel.png");
    const QuantityFieldPictures arrows = registerQuantityFieldPictures(mGUIManager);
    G_ABaseTexture* shop = registerPicture("shangdian.png");
    G_ABaseTexture* shopDown = registerPicture("shangdian_down.png");
    G_ABaseTexture* herbage = nullptr;
    // The picture's place comes from the goods record. Without a record the failure is logged,
    // herbage stays null and the panel is still built, with null passed on to the column.
    if (const GoodsProps* props = CGameDataOcean::getInstance()->getGoodsConfigPool()->getGoodsPropsInfor(kHerbageGoodsId)) {
        // The length is capped at the field's own size, so a name that fills its array with no
        // closing zero is not read past the end. This holds only while picDir and picFile are
        // arrays, since sizeof a pointer would give the pointer's size.
        const std::string dir(props->picDir, strnlen(props->picDir, sizeof props->picDir));
        const std::string file(props->picFile, strnlen(props->picFile, sizeof props->picFile));
        herbage = mGUIManager->registerTexture(dir.c_str(), file.c_str(), kTextureTypePng, true, 0);
    } else {
        logPrint("createUIAddHerbage", "no props record %d", kHerbageGoodsId);
    }

    // The size follows the picture: one of 300 by 200 would give a panel of 380 by 230.
    G_RelativeLayout* panel = addCentredPanel(mGUIManager, mRootView, kAddHerbagePanelId, background,
                                              background->getWidth() + 80, background->getHeight() + 30);
    addPanelTitle(mGUIManager, panel, kAddHerbageTitleId, str_panel_add_title);

    // Only the left button gets an id. The right one is used again below, as the anchor of the
    // shop button.
    const ButtonPair buttons =
        addButtonPair(panel, str_btn_add, new ADD_Herbage_OKListener(mGUIManager, mFarm), str_btn_close,
                      new ADD_Herbage_CANCEL_Listener(mGUIManager, mFarm), 90, 17);
    mGUIManager->registerView(kAddHerbageOkId, buttons.left);

    // Filled by position, and most members are plain integers, so two swapped values would still
    // compile. Keep the order of QuantityColumn's declaration.
    const QuantityColumn column{kAddHerbagePictureId, 45, kAddHerbageFieldId, 13, kFieldStep, kEntryKind,
                                str_Herbage_add_number, kAddHerbageCountLabelId};
    const QuantityColumnViews views =
        addQuantityColumn(mGUIManager, mFarm, panel, column, arrows, herbage,
                          new _Add_Herbage_SpinAddListener(mGUIManager, mFarm),
                          new _Sub_Herbage_SpinSubListener(mGUIManager, mFarm));

    // From here p is pointed at a new object for each view; the earlier one stays with the view it
    // was passed with and must not be reused.
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::BELOW, views.caption);
    p->mTopMargin = 10;
    mGUIManager->registerView(kAddHerbageBonusHintId, addPanelText(panel, str_herbage_tip1, kRed, p));

    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_TOP, panel);
    // The label ends 100 from the panel's right edge. That strip is where the red figure goes, as
    // it is placed to the right of the label.
    p->mRightMargin = 100;
    p->mTopMargin = 90;
    G_TextView* troughLabel = addPanelText(panel, str_herbage_current_number, kPanelGrey, p);

    p = wrap();
    p->addRule(P::RIGHT_OF, troughLabel);
    p->addRule(P::ALIGN_TOP, troughLabel);
    // The number is a placeholder, shown until a text is set through this id.
    mGUIManager->registerView(kAddHerbageTroughId, addPanelText(panel, "10", kRed, p));

    addLabelledFigure(mGUIManager, panel, troughLabel, 7, 100, str_bag_herbage_number, "0", kSkyBlue,
                      kAddHerbageBagCountId);

    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_TOP, panel);
    p->mTopMargin = 50;
    p->mRightMargin = 100;
    mGUIManager->registerView(kAddHerbageNameId, addPanelText(panel, str_grass, kRed, p));

    auto* shopButton = new G_Button();
    shopButton->setTexture(shop);
    shopButton->setTexMouseDown(shopDown);
    shopButton->addMouseListener(new ShopListener(mGUIManager, mFarm));
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    // Anchored to the close button, not to the panel's foot, so it moves along if the button pair
    // is moved.
    p->addRule(P::ABOVE, buttons.right);
    p->mRightMargin = 80;
    p->mBottomMargin = 10;
    panel->addView(shopButton, p);
    mGUIManager->registerView(kAddHerbageShopButtonId, shopButton);

    // The bottom lines: no herbage left (either side of the shop button)
    // and the full trough.
    const struct {
        // Each row gives what differs between the lines: the id, the text, and one rule with the
        // view it refers to. The loop adds the common bottom rule.
        int id;
        const char* text;
        int rule;
        G_View* anchor;
    } lines[] = {
        {kAddHerbageNoneLeftId, str_no_herbage_in_bag, P::LEFT_OF, shopButton},
        {kAddHerbageNoneLeftSecondId, str_no_herbage_in_bag_second, P::RIGHT_OF, shopButton},
        {kAddHerbageFullHintId, str_herbage_is_full, P::CENTER_HORIZONTAL, panel},
    };
    for (const auto& line : lines) {
        p = wrap();
        p->addRule(line.rule, line.anchor);
        p->addRule(P::ALIGN_BOTTOM, panel);
        // The three lines share this height, and the full-trough line is centred in the panel. The
        // openers therefore have to show either that line or the pair beside the shop button, not
        // both.
        p->mBottomMargin = 80;
        mGUIManager->registerView(line.id, addPanelText(panel, line.text, kRed, p));
    }
}
