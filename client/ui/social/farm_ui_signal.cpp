// The signal icons and the prize panel, built hidden, with the listeners
// of the message icons and of the present and prize icons.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/social/present_listeners.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kIconSize = 38;
constexpr int kMessagePlaceLeft = 16;
// The two places sit side by side: a 38-pixel icon at 16 ends at 54, so starting at 60 leaves a
// gap of 6. A larger kIconSize needs this value moved too, or the icons overlap once the size
// passes 44.
constexpr int kPresentPlaceLeft = 60;
constexpr int kBelowAnchor = 4;

// The place of an icon: `left` pixels from the root's left edge, four below
// view 25 (or at the root's top while no view 25 exists).
P* iconPlace(G_View* root, G_View* anchor, int left) {
    // Each call allocates its own parameters, so an icon can be moved later without shifting the
    // one that shares its place.
    auto* params = new P(kIconSize, kIconSize, 0, 0);
    if (anchor != nullptr) params->addRule(P::BELOW, anchor);
    params->addRule(P::ALIGN_LEFT, root);
    params->mLeftMargin = left;
    params->mTopMargin = kBelowAnchor;
    return params;
}

}  // namespace

// Two views are built on each of the two places: the message button and its blinking icon at 16,
// the blinking prize icon and the present button at 60. They cover each other exactly, so only one
// of a pair should be shown at a time. No pointer is kept here; the views are found again through
// the ids they are registered under.
void CFarmUI::createUISignal() {
    G_ABaseTexture* present1 = registerPicture("animation_present1.png");
    G_ABaseTexture* present2 = registerPicture("animation_present2.png");
    G_ABaseTexture* present3 = registerPicture("animation_present3.png");
    G_ABaseTexture* message1 = registerPicture("animation_message1.png");
    G_ABaseTexture* message2 = registerPicture("animation_message2.png");
    G_ABaseTexture* messageNormal = registerPicture("button_message_normal.png");
    G_ABaseTexture* messageDown = registerPicture("button_message_down.png");
    G_ABaseTexture* presentNormal = registerPicture("present_button_normal.png");
    G_ABaseTexture* presentDown = registerPicture("present_button_down.png");
    G_ABaseTexture* panel = registerPicture("panel.png");
    // Looked up once for all four icons, so the left bar must be registered before this method
    // runs for them to line up under it.
    G_View* anchor = mGUIManager->getViewById(kLeftBarId);

    // Both helpers capture by reference, which holds because they are called only within this
    // method, while `anchor` is still in scope.
    auto button = [&](int id, G_ABaseTexture* normal, G_ABaseTexture* down, int left, G_MouseListener* listener) {
        auto* b = new G_Button();
        b->setTexture(normal);
        b->setTexMouseDown(down);
        b->addMouseListener(listener);
        mRootView->addView(b, iconPlace(mRootView, anchor, left));
        mGUIManager->registerView(id, b);
        b->setVisible(false);
    };
    auto blink = [&](int id, std::initializer_list<G_ABaseTexture*> pictures, int interval, int left,
                     G_MouseListener* listener) {
        auto* b = new G_BlinkView();
        b->addMouseListener(listener);
        // Pictures go in the order of the list, which for the prize icon is present1, present2,
        // present3.
        for (G_ABaseTexture* picture : pictures) b->addPicture(picture);
        b->setIntervalTime(interval);
        b->setModal(false);
        b->setClickable(true);
        mRootView->addView(b, iconPlace(mRootView, anchor, left));
        mGUIManager->registerView(id, b);
    };
    button(kLeaveMessageButtonId, messageNormal, messageDown, kMessagePlaceLeft,
           new LeaveMsgSendMsgListener(mGUIManager, mFarm));
    blink(kNewMessageIconId, {message1, message2}, kNewMessageBlinkMs, kMessagePlaceLeft,
          new LeaveMsgBlinkListener(mGUIManager, mFarm));
    blink(kPrizeIconId, {present1, present2, present3}, kPrizeBlinkMs, kPresentPlaceLeft,
          new presentBlinkListener(mGUIManager, mFarm));
    button(kPresentButtonId, presentNormal, presentDown, kPresentPlaceLeft, new PresentListener(mGUIManager, mFarm));

    auto* prize = new G_RelativeLayout();
    prize->setTexture(panel);
    prize->setModal(true);
    // The children below are placed by fixed offsets within these 180 pixels: the text covers 40
    // to 120 from the top, and the exit button ends at 168, which leaves it 48 pixels of height
    // before it would touch the text.
    auto* prizeParams = new P(280, 180, 0, 0);
    prizeParams->addRule(P::CENTER_VERTICAL, mRootView);
    prizeParams->addRule(P::CENTER_HORIZONTAL, mRootView);
    mRootView->addView(prize, prizeParams);
    mGUIManager->registerView(kPrizePanelId, prize);
    prize->setVisible(false);

    auto* title = new G_TextView();
    title->setText(str_present_got_price);
    title->setFontStyle(4);
    title->setTextColor(kCharcoal);
    auto* titleParams = new P(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0);
    titleParams->addRule(P::CENTER_HORIZONTAL, prize);
    titleParams->mTopMargin = 4;
    prize->addView(title, titleParams);

    auto* text = new G_TextView();
    // Starts empty and is registered below, unlike the title and the exit button, so its words can
    // be set by id.
    text->setText("");
    text->setTextColor(kCharcoal);
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    auto* textParams = new P(200, 80, 0, 0);
    textParams->addRule(P::CENTER_HORIZONTAL, prize);
    textParams->mTopMargin = 40;
    prize->addView(text, textParams);
    mGUIManager->registerView(kPrizeTextId, text);

    auto* exit = new G_JButton(str_btn_exit);
    auto* exitParams = new P(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0);
    exitParams->addRule(P::ALIGN_BOTTOM, prize);
    exitParams->addRule(P::CENTER_HORIZONTAL, prize);
    exitParams->mBottomMargin = 12;
    exit->addMouseListener(new PriceExitListener(mGUIManager, mFarm));
    prize->addView(exit, exitParams);
}
