// The level-up toast and picture run, the farm-loading overlay, the float
// log line and the down-time box, and the float log's click.
#include <string>

#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/hud/small_panels.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kTipWidth = 350;
constexpr int kTipHeight = 60;
constexpr int kTipDuration = 700;
constexpr int kTipFadeOut = 300;
constexpr int kUpgradeFrames = 13;
// The level-up run shows 13 pictures for 200 each, 2600 in all.
constexpr int kUpgradeInterval = 200;
constexpr int kLoadingFrames = 6;
// One turn of the loading sign takes 6 times 100, that is 600.
constexpr int kLoadingInterval = 100;
constexpr int kBoldStyle = 4;

// The sizes may be fixed or -2, as for the tip text. The anchor is the view to centre on; callers
// pass the view that will hold the new one.
P* centred(int width, int height, G_View* anchor) {
    P* p = new P(width, height, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, anchor);
    p->addRule(P::CENTER_VERTICAL, anchor);
    return p;
}

}  // namespace

// Opens the farm information by passing the click on: it does no work of its own but sends a click
// event to the farm-info button on the left bar, whose listener then runs as if the player had
// pressed it.
void NotifyShowListener::mouseClicked(const G_MouseEvent&) {
    logPrint("NotifyShowListener start listener ", "");
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_View* panel = gui->getViewById(kPersonalPanelId);
    G_View* loading = gui->getViewById(kLoadingViewId);
    // The two views are treated differently when absent. Without the personal panel the click is
    // dropped, but a missing loading view counts as not loading and lets it through. If either is
    // visible, nothing happens.
    if (!panel || panel->isVisible() || (loading && loading->isVisible())) return;
    logPrint("visible", "");
    // Without the farm-info button there is nobody to take the click.
    G_View* button = gui->getViewById(kFarmInfoButtonId);
    if (!button) return;
    // The event names its target view, so the position is simply given as 0, 0.
    G_EventManager::getInstance()->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, button, 0, 0));
}

// Three layers, each centred in the one around it: the toast, which handles timing and fading, a
// frame with the background picture, and the text. Toast and text are registered, so a caller can
// change the words and then show the toast.
void CFarmUI::createUIToastUpdateTip() {
    G_ABaseTexture* background = registerPicture("message_bg.png");

    auto* toast = new G_Toast();
    toast->setDuration(kTipDuration);
    toast->setDisappearTime(kTipFadeOut);
    mRootView->addView(toast, centred(kTipWidth, kTipHeight, mRootView));
    mGUIManager->registerView(kUpdateTipToastId, toast);

    auto* frame = new G_RelativeLayout();
    frame->setTexture(background);
    // The frame goes in through setView and not addView, as the content the toast displays. It has
    // the same 350 by 60 as the toast and so fills it.
    toast->setView(frame, centred(kTipWidth, kTipHeight, toast));

    auto* text = new G_TextView();
    text->setText(str_tips2);
    text->setTextColor(kGrey);
    frame->addView(text, centred(-2, -2, frame));
    mGUIManager->registerView(kUpdateTipTextId, text);
}

void CFarmUI::createUIToastUpdatePic() {
    auto* run = new G_BlinkView();
    // Counts from 1 because the files do: upgrade_1.png up to upgrade_13.png, added in the order
    // in which they are to be shown.
    for (int i = 1; i <= kUpgradeFrames; ++i)
        run->addPicture(registerPicture(("upgrade_" + std::to_string(i) + ".png").c_str()));
    run->setIntervalTime(kUpgradeInterval);
    // Plays through once for each level-up and does not loop.
    run->setRepeatCount(1);
    mRootView->addView(run, centred(256, 128, mRootView));
    mGUIManager->registerView(kUpdatePicturesId, run);
}

// Nothing shows this overlay (the game waits under the loading view 1199);
// it is built beside the root all the same, unregistered.
void CFarmUI::createUIFarmLoading() {
    // The name is built with a fixed 0 before the number, giving loading_01.png to loading_06.png.
    // This form holds up to nine pictures; a tenth would be looked for as loading_010.png.
    G_ABaseTexture* frames[kLoadingFrames];
    for (int i = 0; i < kLoadingFrames; ++i)
        frames[i] = registerPicture(("loading_0" + std::to_string(i + 1) + ".png").c_str());

    auto* overlay = new G_RelativeLayout();
    overlay->setAlpha(0.5f);
    mGUIManager->addContentView(overlay);
    overlay->setVisible(false);

    auto* loading = new G_BlinkView();
    loading->setAlpha(0.7f);
    for (G_ABaseTexture* frame : frames) loading->addPicture(frame);
    // No repeat count is set here, in contrast to the level-up run above.
    loading->setIntervalTime(kLoadingInterval);
    overlay->addView(loading, centred(45, 45, overlay));
}

// Builds the line at the lower left, 60 above the bottom edge. The text starts empty and is filled
// through kFloatLogTextId.
void CFarmUI::createUIFloatLog() {
    auto* panel = new G_RelativeLayout();
    P* p = new P(280, 32, 0, 0);
    p->addRule(P::ALIGN_LEFT, mRootView);
    p->addRule(P::ALIGN_BOTTOM, mRootView);
    p->mLeftMargin = 5;
    p->mBottomMargin = 60;
    mRootView->addView(panel, p);
    mGUIManager->registerView(kFloatLogPanelId, panel);

    auto* text = new G_TextView();
    text->setAlpha(0.0f);
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    text->setTextColor(kBlack);
    text->setClickable(true);
    p = new P(280, 38, 0, 0);
    p->addRule(P::ALIGN_TOP, panel);
    p->addRule(P::ALIGN_LEFT, panel);
    panel->addView(text, p);
    mGUIManager->registerView(kFloatLogTextId, text);

    panel->setViewsAlpha(0.0f);
    panel->setClickable(true);
    // Not modal, unlike the dialogs: the line is there during play and must leave the rest of the
    // screen usable.
    panel->setModal(false);
    // The listener sits on the panel and not on the text, although both are clickable.
    panel->addMouseListener(new NotifyShowListener());
}

// Builds a box of 100 by 52 at the upper right, 70 down from the top edge. The clock takes 8 + 48
// = 56 from the left, which leaves 44 for the number and its right margin of 18.
void CFarmUI::createUIDownTime() {
    G_ABaseTexture* background = registerPicture("message_bg.png");
    G_ABaseTexture* clock = registerPicture("clock.png");

    auto* box = new G_RelativeLayout();
    box->setTexture(background);
    P* p = new P(100, 52, 0, 0);
    p->addRule(P::ALIGN_TOP, mRootView);
    p->addRule(P::ALIGN_RIGHT, mRootView);
    p->mTopMargin = 70;
    p->mRightMargin = 10;
    mRootView->addView(box, p);
    mGUIManager->registerView(kDownTimePanelId, box);

    auto* picture = new G_View();
    picture->setTexture(clock);
    p = new P(48, 48, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::ALIGN_LEFT, box);
    p->mTopMargin = 2;
    p->mLeftMargin = 8;
    box->addView(picture, p);

    auto* count = new G_TextView();
    // Only a starting value. Nothing here counts down; the number has to be updated through
    // kDownTimeTextId.
    count->setText("10");
    count->setFontStyle(kBoldStyle);
    count->setFontSize(12);
    count->setTextColor(kBlack);
    p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::ALIGN_RIGHT, box);
    p->mTopMargin = 20;
    p->mRightMargin = 18;
    box->addView(count, p);
    mGUIManager->registerView(kDownTimeTextId, count);
}
