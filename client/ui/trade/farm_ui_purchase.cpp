// The animal (40), herbage (81) and feed (5139) purchase panels: one frame
// routine for the title, the three buttons, the picture with its badge, the
// price lines and the quantity field; each panel then adds its own rows.
// The ids are registered in the order the panels' users expect.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/quantity_field.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Used for the saving line of the feed panel; the herbage panel's line in the same role is red.
const Rgb kSaving(3, 168, 68);
constexpr int kBoldStyle = 4;
// Enters twice below, in the group's width and in the label's margin. The two uses must stay equal
// for the label to keep its place.
constexpr int kMoneyGroupSpread = 30;

// How the three panels differ in their shared part.
struct FrameShape {
    // The set of ids the panel's views are registered under. A member of value 0 would be taken as
    // "no id" for the two pay buttons.
    const BuyPanelIds* ids;
    // Kept apart from the id set and filled by each panel: 27, 82 and 5140.
    int titleId;
    // Added to the background picture's width; the height always gets 30.
    int extraWidth;
    int pictureTop;
    int badgeSize;
    int labelLeft;        // the real-money label in its group
    int moneyLeft;        // the real-money price right of the label's left edge
    bool moneyCentred;    // the price centred vertically in the group (else top)
    int fieldMax;
    // Comes after fieldMax here but before it in the quantity field's own list, so buildField has
    // to turn the two round.
    int fieldStep;
    int entryLimit;
};

// The views the later steps hang their own on. The animal and herbage panels put the field under
// singleLine, the feed panel puts its saving line under group. These are plain pointers to views
// already added, and the struct frees nothing.
struct Frame {
    G_RelativeLayout* panel;
    G_View* picture;
    G_TextView* singleLine;
    G_RelativeLayout* group;
};

// The view still has to be added to a layout by the caller, and registered if it is to be changed
// later.
G_TextView* newText(const char* text, const Rgb& colour) {
    auto* t = new G_TextView();
    t->setText(text);
    t->setTextColor(colour);
    return t;
}

// One new object per view, because the rules and margins are written into it.
P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

// The panel, title, buttons, picture, badge, price lines and the real-money
// group, registered in their order; the caller adds the quantity field.
static Frame buildFrame(G_GUIManager* gui, G_RelativeLayout* root,
                        const FrameShape& s, G_ABaseTexture* background, G_MouseListener* currency,
                        G_MouseListener* money) {
    // Each view is placed by one built earlier: the badge, price lines and group by the picture,
    // the price by its label. Moving a block up would leave its rules with a null or undeclared
    // anchor.
    const BuyPanelIds& ids = *s.ids;
    Frame f{};
    f.panel = new G_RelativeLayout();
    f.panel->setTexture(background);
    f.panel->setModal(true);
    // Worked from the picture's size: with 300 by 200 and an extraWidth of 100 the panel becomes
    // 400 by 230.
    P* p = new G_JRelativeLayoutParams(background->getWidth() + s.extraWidth, background->getHeight() + 30, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, root);
    p->addRule(P::CENTER_VERTICAL, root);
    root->addView(f.panel, p);
    f.panel->setVisible(false);
    gui->registerView(ids.panel, f.panel);

    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, f.panel);
    p->setY(5);
    G_TextView* title = newText(str_panel_buy_title, kGrey);
    f.panel->addView(title, p);
    gui->registerView(s.titleId, title);

    // The row with id 0 is the cancel button. It is not registered and takes plain layout
    // parameters, while the two pay buttons take the G_J kind.
    const struct {
        int id;
        const char* text;
        G_MouseListener* listener;
        int edge;
    } buttons[] = {
        {ids.currencyButton, str_paytype_yuanbao, currency, P::CENTER_HORIZONTAL},
        {ids.moneyButton, str_paytype_rmb, money, P::ALIGN_LEFT},
        {0, str_btn_cancel, new BuyCloseListener(), P::ALIGN_RIGHT},
    };
    for (const auto& b : buttons) {
        auto* button = new G_JButton(b.text);
        button->addMouseListener(b.listener);
        p = b.id ? new G_JRelativeLayoutParams(70, -2, 0, 0) : new P(70, -2, 0, 0);
        p->addRule(b.edge, f.panel);
        p->addRule(P::ALIGN_BOTTOM, f.panel);
        // The edge also decides the margin: the outer buttons stand 30 in from their side, and the
        // centred one needs none.
        if (b.edge == P::ALIGN_LEFT) p->mLeftMargin = 30;
        if (b.edge == P::ALIGN_RIGHT) p->mRightMargin = 30;
        p->mBottomMargin = 15;
        f.panel->addView(button, p);
        if (b.id) gui->registerView(b.id, button);
    }

    f.picture = new G_View();
    p = new P(80, 80, 0, 0);
    p->addRule(P::ALIGN_TOP, f.panel);
    p->addRule(P::ALIGN_LEFT, f.panel);
    p->mLeftMargin = 30;
    p->mTopMargin = s.pictureTop;
    f.panel->addView(f.picture, p);
    gui->registerView(ids.picture, f.picture);

    auto* badge = new G_View();
    // The badge lies over the picture's lower right corner. It is not clickable, so it does not
    // act as a click target there.
    badge->setClickable(false);
    p = new P(s.badgeSize, s.badgeSize, 0, 0);
    // Placed by the picture but added to the panel, so the corner is followed through the rules
    // and not through parentage.
    p->addRule(P::ALIGN_BOTTOM, f.picture);
    p->addRule(P::ALIGN_RIGHT, f.picture);
    f.panel->addView(badge, p);
    gui->registerView(ids.badge, badge);

    // Both lines get the same place under the picture, so at most one should be visible. The
    // return value lets the second be hidden at once.
    const auto priceLine = [&](int id, const char* placeholder) {
        G_TextView* line = newText(placeholder, kPriceOrange);
        line->setFontSize(11);
        P* params = wrap();
        params->addRule(P::CENTER_HORIZONTAL, f.picture);
        params->addRule(P::BELOW, f.picture);
        params->mTopMargin = 2;
        f.panel->addView(line, params);
        gui->registerView(id, line);
        return line;
    };
    // The digits stand in a literal of their own because a hex escape would otherwise take them in
    // after \xBA.
    f.singleLine = priceLine(ids.singleLine, "\xD4\xAA\xB1\xA6\xA3\xBA" "5000");                 // 元宝：5000
    priceLine(ids.doubleLine, "\xD4\xAA\xB1\xA6\xA3\xBA" "23456")->setVisible(false);  // 元宝：23456

    // The real-money group reaches kMoneyGroupSpread past the picture on
    // both sides, its label moved in as far, so that the label stands where
    // it would in a group as wide as the picture while the price has room
    // for its total at the field's largest quantity ("15000.0").
    f.group = new G_RelativeLayout();
    f.group->setAlpha(0.0f);
    // Makes 80 + 2 * 30 = 140. Centred on the picture, the group therefore starts 30 to the left
    // of it.
    p = new P(80 + 2 * kMoneyGroupSpread, 16, 0, 0);
    p->addRule(P::BELOW, f.picture);
    p->addRule(P::CENTER_HORIZONTAL, f.picture);
    // The price lines start 2 below the picture, so the group starts 16 lower and does not share
    // their place.
    p->mTopMargin = 18;
    f.panel->addView(f.group, p);
    gui->registerView(ids.moneyGroup, f.group);

    G_TextView* label = newText(str_money, kPriceOrange);
    label->setFontSize(11);
    p = wrap();
    p->addRule(P::ALIGN_LEFT, f.group);
    p->addRule(P::CENTER_VERTICAL, f.group);
    // For animals this is 5 + 30 = 35 from the group's edge, which is 5 from the picture's edge.
    // With labelLeft 10 it is 40 and 10.
    p->mLeftMargin = s.labelLeft + kMoneyGroupSpread;
    f.group->addView(label, p);

    G_TextView* price = newText("\xBB\xC6\xBD\xF0 0.9", kPriceOrange);  // 黄金 0.9
    price->setFontSize(11);
    p = wrap();
    // The distance counts from the label's left edge, so moneyLeft must cover the label's own
    // width. For animals the price starts at 35 + 38 = 73 in the group and has 67 of the 140 left;
    // for herbage and feed it starts at 40 + 37 = 77 and has 63.
    p->addRule(P::ALIGN_LEFT, label);
    p->addRule(s.moneyCentred ? P::CENTER_VERTICAL : P::ALIGN_TOP, f.group);
    p->mLeftMargin = s.moneyLeft;
    f.group->addView(price, p);
    gui->registerView(ids.moneyLine, price);
    // Hides the price alone; the group and its label are not hidden here, and the group has its
    // own id for that.
    price->setVisible(false);
    return f;
}

// The quantity field under `anchor`, centred under the picture, with the
// panel's range, step and entry limit.
static G_SpinView* buildField(G_GUIManager* gui, CFarmScriptInterface* farm, const FrameShape& s, const Frame& f,
                              G_View* anchor, int top, const QuantityFieldPictures& arrows, G_MouseListener* plus,
                              G_MouseListener* minus) {
    // The list is filled by position with the step before the maximum, the reverse of FrameShape.
    // The animal panel's 99, 1, 100 is passed as 1, 99, 100. Swapping the first two would still
    // compile and would give a range of 1 in steps of 99.
    return addQuantityField(gui, farm, f.panel,
                            {s.ids->quantity, s.fieldStep, s.fieldMax, s.entryLimit, f.picture, anchor, top}, arrows,
                            plus, minus);
}

// The goods name at the panel's top right.
static G_TextView* addGoodsName(G_GUIManager* gui, const Frame& f, const char* text, int id, int topMargin) {
    // Returned because the rows or the description below are placed under it. The right margin of
    // 100 is the same for all three panels; only the top margin varies.
    G_TextView* name = newText(text, kRed);
    P* p = wrap();
    p->addRule(P::ALIGN_RIGHT, f.panel);
    p->addRule(P::ALIGN_TOP, f.panel);
    p->mTopMargin = topMargin;
    p->mRightMargin = 100;
    f.panel->addView(name, p);
    gui->registerView(id, name);
    return name;
}

// The wrapping description under the name, in the box `place` gives.
static G_TextView* addGoodsDescription(G_GUIManager* gui, const Frame& f, G_View* name, int id, P* place) {
    // Starts empty, to be filled through its id. The box has a fixed size, which gives the
    // wrapping its width and keeps what is placed below it from moving with the text.
    G_TextView* description = newText("", kGrey);
    description->setLineSpace(3);
    description->setStyle(TEXT_STYLE_AUTO_RETURN);
    // The caller sets only the size in place; the rules and margins are added here. Pass a new
    // object each time, as one already used would carry its old rules along.
    place->addRule(P::ALIGN_RIGHT, f.panel);
    place->addRule(P::BELOW, name);
    place->mTopMargin = 20;
    place->mRightMargin = 40;
    f.panel->addView(description, place);
    gui->registerView(id, description);
    return description;
}

// Takes the shared frame, then the field and its caption, then the name with a ladder of facts
// under it. The ladder is the only part that the other two panels lack.
void CFarmUI::createUIBuyAnimal() {
    G_ABaseTexture* background = registerPicture("panel.png");
    const QuantityFieldPictures arrows = registerQuantityFieldPictures(mGUIManager);
    // Read by position: title id 27, 100 extra width, picture at 40, badge of 30, label at 5,
    // price at 38 and aligned to the top, then maximum 99, step 1 and entry limit 100.
    const FrameShape shape{&kBuyAnimalIds, 27, 100, 40, 30, 5, 38, false, 99, 1, 100};
    const Frame f = buildFrame(mGUIManager, mRootView, shape, background,
                               new BuyAnimal_YuanBao_EnterListener(mGUIManager, mFarm),
                               new BuyAnimal_RMB_EnterListener(mGUIManager, mFarm));
    // Anchored to the single price line, which keeps its place whichever price is shown. The 20
    // has to clear the real-money group, which lies between the line and the field.
    G_SpinView* field = buildField(mGUIManager, mFarm, shape, f, f.singleLine, 20, arrows,
                                   new SpinAddListener(mGUIManager, mFarm), new SpinSubListener(mGUIManager, mFarm));
    addQuantityCaption(mGUIManager, f.panel, field, str_animal_number, 0);

    G_TextView* name = addGoodsName(mGUIManager, f, "\xB6\xAF\xCE\xEF", kBuyAnimalIds.name, 42);  // 动物

    // The number in each row is the id of the value's view, so a new row needs an id no other view
    // uses. The order of the rows is their order on the panel.
    const struct {
        const char* label;
        int value;
    } facts[] = {
        {str_animal_type, 71},          {str_animal_grownup_time, 2038}, {str_animal_next_grownup_time, 2039},
        {str_animal_product_price, 73}, {str_animal_product_output, 74}, {str_animal_product_income, 75},
        {str_animal_experience, 76},    {str_animal_level, 77},
    };
    // The anchor for the next row: first the name, then each label in turn. Taking a row out
    // closes the gap by itself.
    G_View* above = name;
    bool first = true;
    for (const auto& row : facts) {
        G_TextView* label = newText(row.label, kGrey);
        P* p = wrap();
        p->addRule(P::ALIGN_RIGHT, f.panel);
        p->addRule(P::BELOW, above);
        // Labels end 140 from the panel's right edge, so that their ends line up and the values
        // have that strip to their right.
        p->mRightMargin = 140;
        p->mTopMargin = first ? 10 : 5;
        f.panel->addView(label, p);
        G_TextView* value = newText(row.label, kRed);
        p = wrap();
        // Hangs on the same view as its label and with the same top margin, 10 for the first row
        // and 5 after it. If one of the two changes alone, label and value no longer stand on one
        // line.
        p->addRule(P::BELOW, above);
        p->addRule(P::RIGHT_OF, label);
        p->mTopMargin = first ? 10 : 5;
        f.panel->addView(value, p);
        mGUIManager->registerView(row.value, value);
        // Has to come after the value is placed; set earlier, it would put the value one row below
        // its label.
        above = label;
        first = false;
    }
}

// Uses the shared frame with a caption under the field, a further line under that caption, and the
// name with a description at the right. Here the price is centred in its group.
void CFarmUI::createUIBuyHerbage() {
    G_ABaseTexture* background = registerPicture("panel.png");
    const QuantityFieldPictures arrows = registerQuantityFieldPictures(mGUIManager);
    // Against the animal panel: 80 extra width instead of 100, a badge of 26, and a field that
    // runs to 1000 in steps of 5.
    const FrameShape shape{&kBuyHerbageIds, 82, 80, 45, 26, 10, 37, true, 1000, 5, 1000};
    const Frame f = buildFrame(mGUIManager, mRootView, shape, background,
                               new Buy_Herbage_YuanBao_Enter_Listener(mGUIManager, mFarm),
                               new Buy_Herbage_RMB_Enter_Listener(mGUIManager, mFarm));
    f.picture->setClickable(false);
    G_SpinView* field =
        buildField(mGUIManager, mFarm, shape, f, f.singleLine, 20, arrows,
                   new Spin_Herbage_AddListener(mGUIManager, mFarm), new Spin_Herbage_SubListener(mGUIManager, mFarm));
    // The caption is kept because the line registered as savingLine is placed under it and centred
    // on it.
    G_TextView* count = addQuantityCaption(mGUIManager, f.panel, field, str_animal_number, 0);

    G_TextView* hint = newText("123", kRed);
    hint->setFontSize(11);
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, count);
    p->addRule(P::BELOW, count);
    p->mTopMargin = 1;
    f.panel->addView(hint, p);
    mGUIManager->registerView(kBuyHerbageIds.savingLine, hint);

    G_TextView* name = addGoodsName(mGUIManager, f, str_grass, kBuyHerbageIds.name, 50);
    // A box 150 high, as nothing else is placed below it in this panel.
    addGoodsDescription(mGUIManager, f, name, kBuyHerbageIds.description, new P(150, 150, 0, 0));
}

// Differs from the herbage panel in its order down the left side: the saving line comes between
// the real-money group and the field. At the right the description is shorter, to make room for
// the package buttons.
void CFarmUI::createUIBuySiLiao() {
    G_ABaseTexture* background = registerPicture("panel.png");
    const QuantityFieldPictures arrows = registerQuantityFieldPictures(mGUIManager);
    G_ABaseTexture* button = registerPicture("button.png");
    G_ABaseTexture* buttonDown = registerPicture("button_down.png");
    const FrameShape shape{&kBuyFeedIds, 5140, 80, 45, 30, 10, 37, true, 1000, 5, 100};
    const Frame f = buildFrame(mGUIManager, mRootView, shape, background,
                               new Buy_SiLiao_YuanBao_Enter_Listener(mGUIManager, mFarm),
                               new Buy_SiLiao_RMB_Enter_Listener(mGUIManager, mFarm));

    // Must be built before the field, which takes it as its anchor.
    G_TextView* saving = newText(str_favorable_format_text, kSaving);
    saving->setFontSize(11);
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, f.picture);
    p->addRule(P::BELOW, f.group);
    p->mTopMargin = 1;
    f.panel->addView(saving, p);
    mGUIManager->registerView(kBuyFeedIds.savingLine, saving);

    // The top distance is 5 and not 20, because the saving line already lies below the money group
    // and there is nothing left to clear.
    buildField(mGUIManager, mFarm, shape, f, saving, 5, arrows, new Spin_SiLiao_AddListener(mGUIManager, mFarm),
               new Spin_SiLiao_SubListener(mGUIManager, mFarm));

    G_TextView* name = addGoodsName(mGUIManager, f, str_grass, kBuyFeedIds.name, 50);
    // Only 60 high, against 150 for herbage; the quick block hangs from its lower edge.
    G_TextView* description =
        addGoodsDescription(mGUIManager, f, name, kBuyFeedIds.description, new G_JRelativeLayoutParams(150, 60, 0, 0));

    // Holds the heading and the row of buttons in one 150 by 60 box, aligned with the
    // description's left edge.
    auto* quick = new G_RelativeLayout();
    quick->setAlpha(0.0f);
    p = new P(150, 60, 0, 0);
    p->addRule(P::ALIGN_LEFT, description);
    p->addRule(P::BELOW, description);
    p->mTopMargin = 20;
    f.panel->addView(quick, p);

    G_TextView* package = newText(str_favorable_package_text_, kBlack);
    package->setFontStyle(kBoldStyle);
    p = wrap();
    p->addRule(P::ALIGN_LEFT, quick);
    p->addRule(P::ALIGN_TOP, quick);
    quick->addView(package, p);

    // The count goes to the listener and the text to the button, so a change to one needs the
    // other too. The row takes 32 + 15 + 32 + 15 + 48 = 142 of the block's 150, which leaves no
    // room for a fourth button.
    const struct {
        int count;
        const char* text;
        int width;
    } packs[] = {{10, "10", 32}, {50, "50", 32}, {100, "100", 48}};
    // Null marks the first button, which is placed under the heading. The later ones line up with
    // the top of the one before, 15 to its right, so only the first needs a top margin.
    G_View* previous = nullptr;
    for (const auto& pack : packs) {
        auto* b = new G_Button();
        b->setTexture(button);
        b->setTexMouseDown(buttonDown);
        b->setText(pack.text);
        b->setFontStyle(kBoldStyle);
        b->setTextColor(kBlack);
        // Each button has its own listener, which is given its count when made; the button's text
        // is not read back.
        b->addMouseListener(new Quick_Select_Num(mGUIManager, mFarm, pack.count));
        p = new P(pack.width, 32, 0, 0);
        if (previous) {
            p->addRule(P::RIGHT_OF, previous);
            p->addRule(P::ALIGN_TOP, previous);
            p->mLeftMargin = 15;
        } else {
            p->addRule(P::ALIGN_LEFT, quick);
            p->addRule(P::BELOW, package);
            p->mTopMargin = 10;
        }
        quick->addView(b, p);
        previous = b;
    }
}
