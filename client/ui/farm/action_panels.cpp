// The five action panels, built from one plan.
#include "client/ui/farm/action_panels.h"

#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/action_button_listeners.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 200;
constexpr int kButtonBottomMargin = 40;
constexpr int kLabelGap = 5;
// With a 160-wide animation centred in the 400-wide panel, the animation covers 120 to 280. An
// arrow that starts 65 from the edge can therefore be 55 wide before it touches the frames.
constexpr int kArrowMargin = 65;
constexpr int kAnimationFrames = 12;
constexpr int kAnimationInterval = 150;
constexpr int kAnimationHeight = 157;
constexpr int kToastWidth = 300;
constexpr int kToastHeight = 60;
constexpr int kToastTextWidth = 280;
// Two wrapped lines of the 12-point font (16 pixels, 4 between): the
// steal texts name at most the trough's products.
constexpr int kToastTextHeight = 40;
// Three lines: the harvest-all text of a full farm names every trough
// product and every kind of animal caught.
constexpr int kHarvestToastTextHeight = 56;
constexpr int kToastFadeOut = 300;

using MakeAction = G_MouseListener* (*)(CFarmScriptInterface*, G_GUIManager*);
// Each instantiation is a plain function whose address fits MakeAction, so a plan can name a
// listener class while the object is created later, with its button. L must have a constructor
// that takes the farm first and the GUI manager second.
template <class L>
G_MouseListener* make(CFarmScriptInterface* farm, G_GUIManager* gui) {
    return new L(farm, gui);
}

struct ActionButton {
    // With 0 the button still works by mouse, but it cannot be found through the GUI manager.
    int id;  // 0: not registered
    // Stem of "<stem>_up.png" and "<stem>_down.png".
    const char* stem;
    const char* label;
    MakeAction listener;
    // True places the button at the panel's right edge, false at the left. Plans with two buttons
    // use one of each to keep them apart.
    bool right;
};

// The builders below fill this by position, and most fields are plain ints. A field inserted in
// the middle would shift the later values, often without a compile error, so change the struct and
// the five plans together.
struct ActionPanel {
    int panelId;
    std::vector<ActionButton> buttons;
    int animationId;
    const char* animationStem;
    int animationWidth;
    // When this is 0, the three toast fields after it are not used.
    int toastId;  // 0: none
    int toastDuration;
    int toastTextId;
    int toastTextHeight;
};

G_ABaseTexture* picture(G_GUIManager* gui, const std::string& file) {
    return gui->registerTexture(kUIPackPath, file.c_str(), kTextureTypePng, true, 0);
}

// A missing texture counts as size 0, so an arrow without its picture gets an empty box and the
// rest of the panel is still built.
int widthOf(G_ABaseTexture* t) { return t ? t->getWidth() : 0; }
int heightOf(G_ABaseTexture* t) { return t ? t->getHeight() : 0; }

// Builds one hidden panel with its buttons and arrows, then the animation and, if planned, the
// toast. Layout rules name the view they hang on, so the anchors must be created first: panel,
// button, label on one side, and panel, animation, toast, frame, text on the other.
void buildActionPanel(G_GUIManager* gui, G_RelativeLayout* root, CFarmScriptInterface* farm, const ActionPanel& plan) {
    std::vector<G_ABaseTexture*> up, down;
    // Both lists are filled in the order of plan.buttons, so that index i below picks the pictures
    // that belong to button i.
    for (const ActionButton& b : plan.buttons) {
        up.push_back(picture(gui, std::string(b.stem) + "_up.png"));
        down.push_back(picture(gui, std::string(b.stem) + "_down.png"));
    }
    G_ABaseTexture* rightNormal = picture(gui, "right_normal.png");
    G_ABaseTexture* rightPressed = picture(gui, "right_pressed.png");
    G_ABaseTexture* leftNormal = picture(gui, "left_normal.png");
    G_ABaseTexture* leftPressed = picture(gui, "left_pressed.png");
    G_ABaseTexture* toastBackground = plan.toastId ? picture(gui, "message_bg.png") : nullptr;
    std::vector<G_ABaseTexture*> frames;
    // File names count from 1: the stem "steal" gives steal1.png to steal12.png. A new stem needs
    // the full set of twelve.
    for (int i = 1; i <= kAnimationFrames; ++i)
        frames.push_back(picture(gui, plan.animationStem + std::to_string(i) + ".png"));

    auto* panel = new G_RelativeLayout();
    // The panel starts both transparent and invisible, so showing it takes a change to the alpha
    // as well as to the visible flag.
    panel->setAlpha(0.0f);
    panel->setVisible(false);
    auto* panelParams = new G_RelativeLayoutParams(kPanelWidth, kPanelHeight, 0, 0);
    panelParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, root);
    panelParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, root);
    root->addView(panel, panelParams);
    gui->registerView(plan.panelId, panel);

    for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
        const ActionButton& b = plan.buttons[i];
        auto* button = new G_Button();
        button->setTexture(up[i]);
        button->setTexMouseDown(down[i]);
        auto* params = new G_RelativeLayoutParams(-2, -2, 0, 0);
        params->addRule(b.right ? G_RelativeLayoutParams::ALIGN_RIGHT : G_RelativeLayoutParams::ALIGN_LEFT, panel);
        params->addRule(G_RelativeLayoutParams::ALIGN_BOTTOM, panel);
        // Leaves the strip under the button for its label. The label starts 5 below the button, so
        // 35 of the 40 remain for the text.
        params->mBottomMargin = kButtonBottomMargin;
        // Creates a fresh listener for this button through the function pointer in the plan.
        button->addMouseListener(b.listener(farm, gui));
        panel->addView(button, params);
        if (b.id) gui->registerView(b.id, button);

        auto* label = new G_TextView();
        label->setText(b.label);
        label->setTextColor(kBlack);
        auto* labelParams = new G_RelativeLayoutParams(-2, -2, 0, 0);
        labelParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, button);
        labelParams->addRule(G_RelativeLayoutParams::BELOW, button);
        labelParams->mTopMargin = kLabelGap;
        panel->addView(label, labelParams);
    }

    auto* next = new G_Button();
    next->setTexture(rightNormal);
    next->setTexMouseDown(rightPressed);
    auto* nextParams = new G_RelativeLayoutParams(widthOf(rightNormal), heightOf(rightNormal), 0, 0);
    nextParams->addRule(G_RelativeLayoutParams::ALIGN_RIGHT, panel);
    nextParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, panel);
    nextParams->mRightMargin = kArrowMargin;
    // The same arrow listeners serve all five panels, because they move the shared look-at index
    // and know nothing of the panel they sit in.
    next->addMouseListener(new NextHarvestLookumListener(farm, gui));
    panel->addView(next, nextParams);

    auto* previous = new G_Button();
    previous->setTexture(leftNormal);
    previous->setTexMouseDown(leftPressed);
    auto* previousParams = new G_RelativeLayoutParams(widthOf(leftNormal), heightOf(leftNormal), 0, 0);
    previousParams->addRule(G_RelativeLayoutParams::ALIGN_LEFT, panel);
    previousParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, panel);
    previousParams->mLeftMargin = kArrowMargin;
    previous->addMouseListener(new PreHarvestLookumListener(farm, gui));
    panel->addView(previous, previousParams);

    auto* animation = new G_BlinkView();
    for (G_ABaseTexture* f : frames) animation->addPicture(f);
    // One pass through the twelve frames per start; at an interval of 150 that makes 12 * 150 =
    // 1800 in the same unit.
    animation->setRepeatCount(1);
    animation->setIntervalTime(kAnimationInterval);
    auto* animationParams = new G_RelativeLayoutParams(plan.animationWidth, kAnimationHeight, 0, 0);
    animationParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, panel);
    animationParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, panel);
    // Placed relative to the panel but added to the root, so the animation is not a child of the
    // panel and does not depend on the panel being visible.
    root->addView(animation, animationParams);
    gui->registerView(plan.animationId, animation);

    // The drug, cure and hurry plans end here; what follows relies on the toast fields and the
    // toast background, which is null for them.
    if (!plan.toastId) return;
    auto* toast = new G_Toast();
    toast->cancel();
    toast->setDuration(plan.toastDuration);
    toast->setDisappearTime(kToastFadeOut);
    auto* toastParams = new G_RelativeLayoutParams(kToastWidth, kToastHeight, 0, 0);
    // The animation is 157 high and centred in a panel of 200, so its top lies about 21 below the
    // panel's top. With the gap of 5, the 60-high toast reaches from about 44 above the panel's
    // top edge to 16 below it.
    toastParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, animation);
    toastParams->addRule(G_RelativeLayoutParams::ABOVE, animation);
    toastParams->mBottomMargin = kLabelGap;
    root->addView(toast, toastParams);
    gui->registerView(plan.toastId, toast);

    auto* frame = new G_RelativeLayout();
    frame->setTexture(toastBackground);
    auto* frameParams = new G_RelativeLayoutParams(kToastWidth, kToastHeight, 0, 0);
    frameParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, toast);
    frameParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, toast);
    // The frame goes in through setView as the toast's content, and the text is then a child of
    // the frame.
    toast->setView(frame, frameParams);

    auto* text = new G_TextView();
    // Starting text; the view is registered below so that a result handler can replace it by id.
    text->setText(str_tips2);
    // The text heights count on this gap. Two lines take 2 * 16 + 4 = 36 of 40, while three take 3
    // * 16 + 2 * 4 = 56, which is exactly the harvest height. A larger gap needs larger heights.
    text->setLineSpace(4);
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    text->setTextColor(kGrey);
    // Both heights must stay within the 60-high frame: centred, 40 leaves 10 above and below, and
    // 56 leaves 2. The width of 280 leaves 10 at each side.
    auto* textParams = new G_RelativeLayoutParams(kToastTextWidth, plan.toastTextHeight, 0, 0);
    textParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, frame);
    textParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, frame);
    frame->addView(text, textParams);
    gui->registerView(plan.toastTextId, text);
}

}  // namespace

void NextHarvestLookumListener::mouseClicked(const G_MouseEvent&) {
    G_WinUserInput* input = farmInput(mFarm);
    // No wrap-around: in a list of three the index goes 0, 1, 2 and stays, since 3 < 3 fails. An
    // empty list leaves index 0 alone. The cast keeps the comparison signed, so a negative index
    // is not turned into a huge unsigned number.
    if (input->mLookAtIndex + 1 < static_cast<int>(input->mLookAtList.size())) ++input->mLookAtIndex;
}

void PreHarvestLookumListener::mouseClicked(const G_MouseEvent&) {
    G_WinUserInput* input = farmInput(mFarm);
    // The list size is not looked at. If the list has become shorter than the index, each click
    // still moves one back, and the action buttons find no target until the index is inside the
    // list again.
    if (input->mLookAtIndex > 0) --input->mLookAtIndex;
}

// Both steal buttons carry ids, so other code can look them up.
void CFarmUI::createUISteal() {
    buildActionPanel(mGUIManager, mRootView, mFarm,
                     {kStealPanelId,
                      {{kStealButtonId, "kuaijie_touqu", str_kuaijie_touqu, make<StealButtonListener>, false},
                       {kStealAllButtonId, "kuaijie_yijiantouqu", str_kuaijie_yijiantouqu,
                        make<StealButton_ALL_Listener>, true}},
                      kStealAnimationId, "steal", 150, kStealToastId, 2000, kStealToastTextId, kToastTextHeight});
}

// Differs from the steal plan in its wider frames (160 against 150), a shorter toast (1500 against
// 2000) and room for a third line of text.
void CFarmUI::createUIGain() {
    buildActionPanel(mGUIManager, mRootView, mFarm,
                     {kHarvestPanelId,
                      {{kHarvestButtonId, "kuaijie_shouhuo", str_kuaijie__shouhuo, make<FengShouButtonListener>, false},
                       {kHarvestAllButtonId, "kuaijie_yijianshouhuo", str_kuaijie_yijian_shouhuo,
                        make<FengShouButton_ALL_Listener>, true}},
                      kHarvestAnimationId, "shouhuo", 160, kHarvestToastId, 1500, kHarvestToastTextId,
                      kHarvestToastTextHeight});
}

// One unregistered button at the right edge. The four closing zeros are toast id, duration, text
// id and text height, which means no toast.
void CFarmUI::createUIDrug() {
    buildActionPanel(mGUIManager, mRootView, mFarm,
                     {kDrugPanelId,
                      {{0, "kuaijie_shihuai", str_kuaijie_pohuai, make<Pohuai_Button_Listener>, true}},
                      kDrugAnimationId, "pohuai", 160, 0, 0, 0, 0});
}

void CFarmUI::createUICure() {
    buildActionPanel(mGUIManager, mRootView, mFarm,
                     {kCurePanelId,
                      {{0, "kuaijie_zhiliao", str_kuaijie_zhiliao, make<ZhiLiao_Button_Listener>, true}},
                      kCureAnimationId, "zhiliao", 160, 0, 0, 0, 0});
}

// Two buttons as for steal and harvest, but neither has an id and there is no toast.
void CFarmUI::createUIGanchan() {
    buildActionPanel(mGUIManager, mRootView, mFarm,
                     {kHurryPanelId,
                      {{0, "kuaijie_ganchan", str_kuaijie_ganchar, make<GanChanButtonListener>, false},
                       {0, "kuaijie_yijianganchan", str_kuaijie_yijian_ganchan, make<GanChanButton_ALL_Listener>,
                        true}},
                      kHurryAnimationId, "ganchan", 160, 0, 0, 0, 0});
}
