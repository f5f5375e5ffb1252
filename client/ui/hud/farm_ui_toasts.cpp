// The message toast, the two floating gains, the magic box toast and the
// loading effect.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

// Handed to setDuration for the message toast and both floating gains; the magic box toast stays
// twice as long, 3000 against 1500.
constexpr int kToastTime = 1500;
constexpr int kMagicBoxToastTime = 3000;
constexpr int kFadeOutTime = 300;

// Both axes take the same anchor, so the two centres coincide. The message toasts chain this:
// toast on the root, frame on the toast, text on the frame.
void centreOn(G_RelativeLayoutParams* params, G_View* anchor) {
    params->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, anchor);
    params->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, anchor);
}

// Filled by position at its two uses, so a field added or moved here shifts the numbers there.
struct MessageToast {
    int toastId, textId;
    int duration;
    int height, frameHeight;  // all 350 wide
    int textWidth, textHeight;
};

// A toast centred on the root over the message background, with `text`
// (styled by the caller) centred in its frame.
void addMessageToast(G_RelativeLayout* root, G_GUIManager* gui, G_ABaseTexture* background, const MessageToast& m,
                     G_TextView* text) {
    auto* toast = new G_Toast();
    toast->setDuration(m.duration);
    toast->setDisappearTime(kFadeOutTime);
    auto* params = new G_JRelativeLayoutParams(350, m.height, 0, 0);
    centreOn(params, root);
    root->addView(toast, params);
    // Registered by id so that code holding just the manager can find the view with getViewById.
    gui->registerView(m.toastId, toast);

    auto* frame = new G_RelativeLayout();
    frame->setTexture(background);
    auto* frameParams = new G_JRelativeLayoutParams(350, m.frameHeight, 0, 0);
    // On the toast: the frame goes where the toast is placed.
    centreOn(frameParams, toast);
    toast->setView(frame, frameParams);

    // The caller styles the text; its size and place are set here. The magic box text, 300 by 60
    // in a frame of 350 by 72, gets 25 at each side and 6 above and below.
    auto* textParams = new G_RelativeLayoutParams(m.textWidth, m.textHeight, 0, 0);
    centreOn(textParams, frame);
    frame->addView(text, textParams);
    gui->registerView(m.textId, text);
}

}  // namespace

void CFarmUI::createUIToastTips() {
    G_ABaseTexture* background = registerPicture("message_bg.png");
    auto* text = new G_TextView();
    text->setText(str_tips2);
    text->setTextColor(kGrey);
    addMessageToast(mRootView, mGUIManager, background, {kMessageToastId, kMessageTextId, kToastTime, 60, 60, -2, -2},
                    text);
}

void CFarmUI::createUIToastExperience() {
    // The sizes of both pictures are read below without a null check, so registerPicture must have
    // given a texture for each. A picture 80 wide makes the experience toast 120 wide, 10 more
    // than its text margin of 110; the cast drops a half pixel.
    G_ABaseTexture* experience = registerPicture("experience.png");
    G_ABaseTexture* money = registerPicture("yuan_bao_icon.png");

    struct Gain {
        int toastId, textId;
        G_ABaseTexture* picture;
        int width, topMargin, textLeft;
    };
    // The experience toast is half again as wide as its picture, so the
    // "+n" text 110 pixels in stays inside it.
    const Gain gains[] = {
        {kExperienceToastId, kExperienceTextId, experience, static_cast<int>(experience->getWidth() * 1.5), 69, 110},
        {kMoneyToastId, kMoneyTextId, money, money->getWidth(), 35, 70},
    };
    // Keeps both toasts at hand so they can be hidden together after the loop.
    G_Toast* made[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const Gain& g = gains[i];
        auto* toast = new G_Toast();
        toast->cancel();
        toast->setDuration(kToastTime);
        toast->setDisappearTime(kFadeOutTime);
        auto* params = new G_RelativeLayoutParams(g.width, g.picture->getHeight(), 0, 0);
        params->addRule(G_RelativeLayoutParams::ALIGN_TOP, mRootView);
        params->addRule(G_RelativeLayoutParams::CENTER_HORIZONTAL, mRootView);
        // The margins 35 for money and 69 for experience put the money toast 34 higher.
        params->mTopMargin = g.topMargin;
        params->mLeftMargin = 5;
        mRootView->addView(toast, params);
        mGUIManager->registerView(g.toastId, toast);

        auto* frame = new G_RelativeLayout();
        frame->setTexture(g.picture);
        toast->setView(frame, new G_RelativeLayoutParams(-1, -1, 0, 0));

        auto* text = new G_TextView();
        text->setTextColor(kBlue);
        // Starting text, which stays until the view registered as textId is given another one.
        text->setText("+15");
        auto* textParams = new G_RelativeLayoutParams(-2, -2, 0, 0);
        textParams->addRule(G_RelativeLayoutParams::ALIGN_LEFT, frame);
        textParams->addRule(G_RelativeLayoutParams::CENTER_VERTICAL, frame);
        textParams->mLeftMargin = g.textLeft;
        frame->addView(text, textParams);
        mGUIManager->registerView(g.textId, text);
        made[i] = toast;
    }
    // Hidden once both are built and attached, so creating them shows no gain.
    for (G_Toast* toast : made) toast->setVisible(false);
}

void CFarmUI::createUILoadingEffect() {
    static const char* const kFrames[] = {"loading_01.png", "loading_02.png", "loading_03.png",
                                          "loading_04.png", "loading_05.png", "loading_06.png"};
    // One slot per name in kFrames: a frame added there needs this size and the loop's 6 raised
    // too.
    G_ABaseTexture* pictures[6];
    for (int i = 0; i < 6; ++i) pictures[i] = registerPicture(kFrames[i]);

    auto* loading = new G_BlinkView();
    loading->setAlpha(0.7f);
    for (G_ABaseTexture* picture : pictures) loading->addPicture(picture);
    loading->setIntervalTime(100);
    auto* params = new G_RelativeLayoutParams(45, 45, 0, 0);
    centreOn(params, mRootView);
    mRootView->addView(loading, params);
    // NetUIControl::worldUnreachable looks this view up and takes its being visible as the sign
    // that a player is waiting.
    mGUIManager->registerView(kLoadingViewId, loading);
}

void CFarmUI::createUIMagicBoxToast() {
    G_ABaseTexture* background = registerPicture("message_bg.png");
    auto* text = new G_TextView();
    text->setTextColor(kGrey);
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    text->setLineSpace(3);
    text->setText(str_tips2);
    // The toast is 76 high and its frame 72, so centring leaves 2 above and 2 below.
    addMessageToast(mRootView, mGUIManager, background,
                    {kMagicBoxToastId, kMagicBoxTextId, kMagicBoxToastTime, 76, 72, 300, 60}, text);
}
