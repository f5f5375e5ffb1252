/*
 * Builds the animal information panel hidden and handles its three buttons. The arrows pass the
 * step to the camera controller and change nothing here themselves. The name and the row values
 * are registered under ids that FarmCameraController declares, which ties the panel's texts to
 * that class. Closing hides the panel and also clears the focus, the tool and the buttons' state,
 * which live in the user input, the messenger and the GUI manager.
 */
#include "client/ui/farm/animal_info_panel.h"

#include "client/game/farm_camera.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/messenger.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

constexpr int kPanelLeftMargin = 5;
constexpr int kTitleY = 5;
constexpr int kNameY = 45;
constexpr int kLabelRightMargin = 120;
// The first row stands further off, to set the name apart from the list; later rows use kRowGap.
constexpr int kFirstRowGap = 16;
constexpr int kRowGap = 5;
constexpr int kCloseBottomMargin = 15;
// The camera glides back to where it stood before the focus.
constexpr int kCameraReturning = 2;

struct Row {
    const char* label;
    int valueId;
};

// True asks for the next animal, false for the previous one. Without a camera controller the click
// does nothing.
void focus(bool next) {
    if (FarmCameraController* camera = SceneControl::getInstance()->getCameraController()) camera->focusAnimal(next);
}

G_TextView* text(const char* content, const Rgb& colour) {
    auto* view = new G_TextView();
    view->setText(content);
    view->setTextColor(colour);
    return view;
}

}  // namespace

void AnimalPanelnextBtnListener::mouseClicked(const G_MouseEvent&) { focus(true); }

void AnimalPanelPreBtnListener::mouseClicked(const G_MouseEvent&) { focus(false); }

void AnimalPanelCloseListener::mouseClicked(const G_MouseEvent& e) {
    // The parent is the panel because the close button is added directly to it. If the button
    // moved into a nested layout, this would hide that layout and leave the panel open.
    if (e.mSourceViewPtr && e.mSourceViewPtr->getParent()) e.mSourceViewPtr->getParent()->setVisible(false);
    G_WinUserInput* input = farmInput(mFarm);
    // The mode starts the glide back; the ids cleared below must go with it, so that neither the
    // messenger nor the input still names the animal that was in focus.
    input->mCameraMode = kCameraReturning;
    mFarm->getMessenger()->mNearestEntityId = WRONG_ID;
    input->mFocusedAnimalEntity = WRONG_ID;
    input->mFocusedAnimalID = WRONG_ID;
    G_GUIManager* gui = mFarm->getGUIManager();
    // These tool numbers double as the view ids of their buttons. Both are tried, and one that is
    // not registered is skipped.
    for (int look : {static_cast<int>(FarmToolId::MyXianShi), static_cast<int>(FarmToolId::FriXianShi)})
        if (G_View* button = gui->getViewById(look)) button->setState(VIEW_STATE_NORMAL);
    // Deselects the tool, in step with the buttons just set back to normal.
    input->mTool = WRONG_ID;
}

void CFarmUI::createUIAnimalInfo() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");

    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    // The panel takes the size of its background picture. Without the picture it becomes 0 by 0,
    // but it is still created and registered, so lookups by id keep working.
    auto* panelParams = new G_RelativeLayoutParams(background ? background->getWidth() : 0,
                                                   background ? background->getHeight() : 0, 0, 0);
    panelParams->addRule(G_RelativeLayoutParams::ALIGN_LEFT, mRootView);
    panelParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, mRootView);
    panelParams->mLeftMargin = kPanelLeftMargin;
    mRootView->addView(panel, panelParams);
    mGUIManager->registerView(kAnimalPanelId, panel);
    panel->setVisible(false);

    auto* titleParams = new G_RelativeLayoutParams(-2, -2, 0, kTitleY);
    titleParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, panel);
    G_TextView* title = text(str_animal_info, kGrey);
    panel->addView(title, titleParams);
    mGUIManager->registerView(27, title);

    auto* nameParams = new G_RelativeLayoutParams(-2, -2, 0, kNameY);
    nameParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, panel);
    // Begins with the same text as the title; the registered id is the way to set the real name.
    G_TextView* name = text(str_animal_info, kRed);
    panel->addView(name, nameParams);
    mGUIManager->registerView(FarmCameraController::kNameText, name);

    // The order here is the order on screen, from top to bottom. Each entry ties a fixed label to
    // the id of the value beside it, so the two must be moved together.
    const Row rows[] = {
        {str_animal_grow, FarmCameraController::kStageText},
        {str_animal_product, FarmCameraController::kSeasonText},
        {str_animal_next_feed, FarmCameraController::kMealText},
        {str_animal_next_grow, FarmCameraController::kStageTimeText},
        {str_animal_health_status, FarmCameraController::kHealthText},
        {str_animal_hunger_tip, FarmCameraController::kHungerText},
        {str_animal_property_tip, FarmCameraController::kAidsText},
    };
    // Each row hangs below the value of the row before, and the first one below the name. The gaps
    // are 16 once and then 5, so seven rows add 16 + 6 * 5 = 46 to the text heights.
    G_View* anchor = name;
    int gap = kFirstRowGap;
    for (const Row& row : rows) {
        G_TextView* label = text(row.label, kGrey);
        auto* labelParams = new G_RelativeLayoutParams(-2, -2, 0, 0);
        labelParams->addRule(G_RelativeLayoutParams::ALIGN_RIGHT, panel);
        labelParams->addRule(G_RelativeLayoutParams::BELOW, anchor);
        // Labels end 120 from the panel's right edge whatever their length, so the values line up
        // in one column and have those 120 for their text.
        labelParams->mRightMargin = kLabelRightMargin;
        labelParams->mTopMargin = gap;
        panel->addView(label, labelParams);

        G_TextView* value = text(str_animal_info, kRed);
        auto* valueParams = new G_RelativeLayoutParams(-2, -2, 0, 0);
        valueParams->addRule(G_RelativeLayoutParams::RIGHT_OF, label);
        // Uses the same anchor and gap as the label, which puts both at the same height. The
        // anchor may move on to this value once both are placed.
        valueParams->addRule(G_RelativeLayoutParams::BELOW, anchor);
        valueParams->mTopMargin = gap;
        panel->addView(value, valueParams);
        mGUIManager->registerView(row.valueId, value);
        anchor = value;
        gap = kRowGap;
    }

    auto* next = new G_Button();
    next->setTexture(right);
    next->setTexMouseDown(rightDown);
    // Width comes from the picture, or 0 if it is missing, as for the panel itself.
    auto* nextParams = new G_RelativeLayoutParams(right ? right->getWidth() : 0, -2, 0, 0);
    nextParams->addRule(G_RelativeLayoutParams::ALIGN_RIGHT, panel);
    nextParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, panel);
    next->addMouseListener(new AnimalPanelnextBtnListener(mFarm, mGUIManager));
    panel->addView(next, nextParams);

    auto* previous = new G_Button();
    previous->setTexture(left);
    previous->setTexMouseDown(leftDown);
    auto* previousParams = new G_RelativeLayoutParams(left ? left->getWidth() : 0, -2, 0, 0);
    previousParams->addRule(G_RelativeLayoutParams::ALIGN_LEFT, panel);
    previousParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, panel);
    previous->addMouseListener(new AnimalPanelPreBtnListener(mFarm, mGUIManager));
    panel->addView(previous, previousParams);

    auto* close = new G_JButton(str_btn_close);
    auto* closeParams = new G_RelativeLayoutParams(-2, -2, 0, 0);
    closeParams->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, panel);
    closeParams->addRule(G_RelativeLayoutParams::ALIGN_BOTTOM, panel);
    closeParams->mBottomMargin = kCloseBottomMargin;
    // This listener is given the farm alone and fetches the GUI manager from it at the click.
    close->addMouseListener(new AnimalPanelCloseListener(mFarm));
    panel->addView(close, closeParams);
}
