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
#include "client/ui/add_herbage_panel.h"
#include "client/ui/farm_ui.h"
#include "client/ui/purchase_panels.h"
#include "client/ui/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Grey and red are written as fractions of 1, blue as whole numbers up to 253. A new colour should
// keep to one of the two scales for all three parts.
const Rgb kGrey(0.3f, 0.3f, 0.3f);
const Rgb kRed(1.0f, 0.0f, 0.0f);
const Rgb kBlue(0, 153, 253);
constexpr int kFieldStep = 5;
constexpr int kEntryKind = 1000;

// Width and height of -2 let the view take its content's size, and x and y of 0 leave the place to
// the rules and margins. Every call makes a new object, so settings made for one view don't leak
// into the next.
P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

// Builds from anchors outwards: a rule can name only a view that already exists, so the picture
// comes before the field, the field before its label, and the close button before the shop button.
// The variable p is reused, and each parameter object is finished before it is handed to addView.
void CFarmUI::createUIAddHerbage() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* minus = registerPicture("left_jiantou_up.png");
    G_ABaseTexture* minusDown = registerPicture("left_jiantou_down.png");
    G_ABaseTexture* plus = registerPicture("right_jiantou_up.png");
    G_ABaseTexture* plusDown = registerPicture("right_jiantou_down.png");
    G_ABaseTexture* frame = registerPicture("middle_kuang.png");
    G_ABaseTexture* shop = registerPicture("shangdian.png");
    G_ABaseTexture* shopDown = registerPicture("shangdian_down.png");
    // Stays null when the goods pool has no record for the herbage. That is logged, and the panel
    // is still built, with a picture view that is given no texture.
    G_ABaseTexture* herbage = nullptr;
    if (const GoodsProps* props = CGameDataOcean::getInstance()->getGoodsConfigPool()->getGoodsPropsInfor(kHerbageGoodsId)) {
        // The record's names are fixed-size arrays, so strnlen stops at the end of the array if a
        // name fills it without a terminator. The copies in std::string then give registerTexture
        // terminated strings.
        const std::string dir(props->picDir, strnlen(props->picDir, sizeof props->picDir));
        const std::string file(props->picFile, strnlen(props->picFile, sizeof props->picFile));
        // Registered directly because the directory comes from the goods record; registerPicture
        // takes a file name only. The type, deferral and flag follow the interface pictures.
        herbage = mGUIManager->registerTexture(dir.c_str(), file.c_str(), kTextureTypePng, true, 0);
    } else {
        logPrint("createUIAddHerbage", "no props record %d", kHerbageGoodsId);
    }

    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    // The panel is larger than its picture's own size: a 300 by 200 background would give a panel
    // of 380 by 230.
    P* p = new G_JRelativeLayoutParams(background->getWidth() + 80, background->getHeight() + 30, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, p);
    panel->setVisible(false);
    mGUIManager->registerView(kAddHerbagePanelId, panel);

    // Adds one text to the panel and returns it, so that later rules can use it as an anchor. An
    // id of 0 means the text is not registered and cannot be found by id afterwards.
    const auto text = [&](int id, const char* content, const Rgb& colour, P* params) {
        auto* t = new G_TextView();
        t->setText(content);
        t->setTextColor(colour);
        panel->addView(t, params);
        if (id) mGUIManager->registerView(id, t);
        return t;
    };

    p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, panel);
    text(kAddHerbageTitleId, str_panel_add_title, kGrey, p);

    auto* add = new G_JButton(str_btn_add);
    add->addMouseListener(new ADD_Herbage_OKListener(mGUIManager, mFarm));
    p = wrap();
    p->addRule(P::ALIGN_LEFT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mLeftMargin = 90;
    p->mBottomMargin = 17;
    panel->addView(add, p);
    mGUIManager->registerView(kAddHerbageOkId, add);

    // This button gets no id. The local pointer is kept because the shop button is placed above
    // it.
    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new ADD_Herbage_CANCEL_Listener(mGUIManager, mFarm));
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mRightMargin = 90;
    p->mBottomMargin = 17;
    panel->addView(close, p);

    auto* picture = new G_View();
    picture->setTexture(herbage);
    p = new P(80, 80, 0, 0);
    p->addRule(P::ALIGN_TOP, panel);
    p->addRule(P::ALIGN_LEFT, panel);
    p->mTopMargin = 45;
    p->mLeftMargin = 30;
    panel->addView(picture, p);
    mGUIManager->registerView(kAddHerbagePictureId, picture);

    // The field holds whole numbers, starts its range at 1 and has an interval of 5. The setters
    // take floats, hence the cast of the step.
    auto* field = new G_SpinView(VALUE_TYPE_INT, SPIN_STYLE_BUTTONS);
    field->setAlpha(0.0f);
    field->setMinValue(1.0f);
    field->setInterval(static_cast<float>(kFieldStep));
    field->setSubButtonTexture(minus, minusDown);
    field->setAddButtonTexture(plus, plusDown);
    field->setEditViewTexture(frame);
    // The left column stacks downwards: the picture ends at 45 + 80 = 125, the field runs from 138
    // to 178, and the count label starts at 181. Moving the picture moves everything below it.
    p = new P(146, 40, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, picture);
    p->addRule(P::BELOW, picture);
    p->mTopMargin = 13;
    panel->addView(field, p);
    mGUIManager->registerView(kAddHerbageFieldId, field);
    field->addAddListener(new _Add_Herbage_SpinAddListener(mGUIManager, mFarm));
    field->addSubListener(new _Sub_Herbage_SpinSubListener(mGUIManager, mFarm));
    // Unlike the add and sub listeners, this one is told by argument which field it serves, so the
    // id must match the one registered above.
    field->addEnterNumListener(new SpinEnterNumListener(mGUIManager, mFarm, kAddHerbageFieldId, kEntryKind));

    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, field);
    p->addRule(P::BELOW, field);
    p->mTopMargin = 3;
    G_TextView* countLabel = text(kAddHerbageCountLabelId, str_Herbage_add_number, kGrey, p);

    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::BELOW, countLabel);
    p->mTopMargin = 10;
    text(kAddHerbageBonusHintId, str_herbage_tip1, kRed, p);

    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_TOP, panel);
    // The margin of 100 is the room for the number that goes to the right of this label. A wider
    // number needs a larger margin here and on the bag label.
    p->mRightMargin = 100;
    p->mTopMargin = 90;
    G_TextView* troughLabel = text(0, str_herbage_current_number, kGrey, p);

    p = wrap();
    p->addRule(P::RIGHT_OF, troughLabel);
    p->addRule(P::ALIGN_TOP, troughLabel);
    // Start text only; the id is registered so that the number can be replaced.
    text(kAddHerbageTroughId, "10", kRed, p);

    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::BELOW, troughLabel);
    p->mTopMargin = 7;
    p->mRightMargin = 100;
    G_TextView* bagLabel = text(0, str_bag_herbage_number, kGrey, p);

    p = wrap();
    p->addRule(P::RIGHT_OF, bagLabel);
    // Repeats the bag label's own anchor and gap of 7, which puts the number on the label's row.
    // Change both together.
    p->addRule(P::BELOW, troughLabel);
    p->mTopMargin = 7;
    text(kAddHerbageBagCountId, "0", kBlue, p);

    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_TOP, panel);
    p->mTopMargin = 50;
    p->mRightMargin = 100;
    text(kAddHerbageNameId, str_grass, kRed, p);

    auto* shopButton = new G_Button();
    shopButton->setTexture(shop);
    shopButton->setTexMouseDown(shopDown);
    shopButton->addMouseListener(new ShopListener(mGUIManager, mFarm));
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, panel);
    // Hangs on the close button, not on the panel's foot, so it moves up or down with that
    // button's margin.
    p->addRule(P::ABOVE, close);
    p->mRightMargin = 80;
    p->mBottomMargin = 10;
    panel->addView(shopButton, p);
    mGUIManager->registerView(kAddHerbageShopButtonId, shopButton);

    // The no-herbage line is one sentence in two texts with the shop button between them. All
    // three have their own ids and must be shown or hidden together.
    p = wrap();
    p->addRule(P::LEFT_OF, shopButton);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 80;
    text(kAddHerbageNoneLeftId, str_no_herbage_in_bag, kRed, p);

    p = wrap();
    p->addRule(P::RIGHT_OF, shopButton);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 80;
    text(kAddHerbageNoneLeftSecondId, str_no_herbage_in_bag_second, kRed, p);

    // Sits 80 above the foot, the same height as the no-herbage texts, so only one of the two
    // lines can be shown at a time. All of them are left visible here within the hidden panel.
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 80;
    text(kAddHerbageFullHintId, str_herbage_is_full, kRed, p);
}
