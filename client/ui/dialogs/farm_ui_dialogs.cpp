// The modal dialogs: the common confirmation 13, the pen upgrade's question
// 2005, the quit notice 5051, the phone-only notice 5064, the purchase
// dialogs (failure 6002, text-message order 6027, phone confirmation 6003,
// text-message notice 6019, currency explanation 6050, balance too low 6053,
// purchase confirmation 6054), the ornament-preview bar 5123, the
// present-in-use dialog 6047 and the present notice 6051, in that order. Two
// purchase dialogs place a child against another dialog (6002 against 5051,
// 6053 against 6050), built before them.
#include "client/game/ui_texts.h"
#include "client/ui/dialogs/dialog_buttons.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/pen_upgrade.h"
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

// Builds one dialog's children in table order.
class DialogBuilder {
public:
    // Stores borrowed pointers and builds nothing yet. dialog() has to run before the other
    // helpers, which add to the dialog it made last or anchor on it.
    DialogBuilder(G_GUIManager* gui, G_RelativeLayout* root, G_ABaseTexture* background)
        : mGui(gui), mRoot(root), mBackground(background) {}

    // A modal relative layout with the background, centred on the root,
    // added and registered.
    G_RelativeLayout* dialog(int id, int width, int height, G_ABaseTexture* background = nullptr) {
        // The new layout becomes mDialog, so later calls fill this dialog until the next dialog()
        // call. Pointers returned for earlier dialogs can still serve as anchors.
        auto* d = new G_RelativeLayout();
        d->setModal(true);
        // A background passed in counts for this dialog alone; the next one without the argument
        // gets mBackground again.
        d->setTexture(background ? background : mBackground);
        auto* params = new G_JRelativeLayoutParams(width, height, 0, 0);
        params->addRule(P::CENTER_HORIZONTAL, mRoot);
        params->addRule(P::CENTER_VERTICAL, mRoot);
        mRoot->addView(d, params);
        mGui->registerView(id, d);
        mDialog = d;
        return d;
    }

    // "y N, centred".
    G_TextView* textAtY(const char* text, int y, int id = 0) {
        // The offset goes in as the position in the constructor, with no top rule; textAtTop uses
        // a rule and a margin instead.
        auto* params = new P(-2, -2, 0, y);
        params->addRule(P::CENTER_HORIZONTAL, mDialog);
        return addText(text, params, id);
    }

    // "centred, top N".
    G_TextView* textAtTop(const char* text, int top, int id = 0) {
        auto* params = new P(-2, -2, 0, 0);
        params->addRule(P::CENTER_HORIZONTAL, mDialog);
        params->addRule(P::ALIGN_TOP, mDialog);
        params->mTopMargin = top;
        return addText(text, params, id);
    }

    // A text with the params the caller made (rules on the dialog or its
    // children); `wrapped` gives it line wrap and the line space.
    G_TextView* text(const char* content, P* params, int id = 0) { return addText(content, params, id); }
    G_TextView* wrapped(const char* content, P* params, int lineSpace, int id = 0) {
        // The style is set on the view addText has already placed. The line space is cast to
        // unsigned, so it must not be negative.
        G_TextView* t = addText(content, params, id);
        t->setStyle(TEXT_STYLE_AUTO_RETURN);
        t->setLineSpace(static_cast<unsigned>(lineSpace));
        return t;
    }

    // Params of the given size with one rule on the dialog and its margin
    // (left, right, top or bottom by the rule).
    P* on(int verb, int margin, int width = -2, int height = -2) {
        // Anchors on the current dialog, so it has to be called after the dialog() it is meant
        // for. More rules can be chained: on(ALIGN_LEFT, 30) followed by addRule with ALIGN_TOP
        // and 55 gives a left margin of 30 and a top margin of 55.
        auto* params = new P(width, height, 0, 0);
        addRule(params, verb, mDialog, margin);
        return params;
    }
    // Adds a rule with its margin to params.
    static P* addRule(P* params, int verb, G_View* anchor, int margin) {
        params->addRule(verb, anchor);
        // The verb picks the margin field to write. Two verbs of one side, such as ALIGN_TOP and
        // BELOW, share a field, so the later margin replaces the earlier. Centring and other verbs
        // fall to the default, where the margin argument is ignored.
        switch (verb) {
        case P::ALIGN_LEFT: case P::RIGHT_OF: params->mLeftMargin = margin; break;
        case P::ALIGN_RIGHT: case P::LEFT_OF: params->mRightMargin = margin; break;
        case P::ALIGN_TOP: case P::BELOW: params->mTopMargin = margin; break;
        case P::ALIGN_BOTTOM: case P::ABOVE: params->mBottomMargin = margin; break;
        default: break;
        }
        return params;
    }
    // Adds centring to params made elsewhere and keeps their other rules and margins, so it can
    // wrap on() or addRule().
    P* centred(P* params) { return addRule(params, P::CENTER_HORIZONTAL, mDialog, 0); }

    // A standard button with its listener at the params' place.
    G_JButton* buttonAt(const char* content, G_MouseListener* listener, P* params) {
        auto* b = new G_JButton(content);
        b->addMouseListener(listener);
        // The button becomes a direct child of the dialog, which the listeners that act on the
        // clicked view's parent rely on.
        mDialog->addView(b, params);
        return b;
    }
    // The bottom row of the purchase dialogs: left, right or centred, bottom N.
    G_JButton* rowButton(const char* content, G_MouseListener* listener, int verb, int margin, int bottom,
                         int width = -2) {
        // The vertical place is set first, then one horizontal rule joins it. For a centred button
        // the margin argument is unused, and callers pass 0.
        P* params = on(P::ALIGN_BOTTOM, bottom, width);
        if (verb == P::CENTER_HORIZONTAL)
            centred(params);
        else
            addRule(params, verb, mDialog, margin);
        return buttonAt(content, listener, params);
    }

    // "centred, below V by N".
    G_TextView* textBelow(const char* text, G_View* anchor, int gap, int id = 0) {
        // The anchor must exist already; the gap is measured from its lower edge, so this text
        // moves when the anchor grows.
        auto* params = new P(-2, -2, 0, 0);
        params->addRule(P::CENTER_HORIZONTAL, mDialog);
        params->addRule(P::BELOW, anchor);
        params->mTopMargin = gap;
        return addText(text, params, id);
    }

    // "x N, bottom 15", or centred when x is negative.
    G_JButton* button(const char* text, int x, G_MouseListener* listener, int width = -2) {
        auto* b = new G_JButton(text);
        b->addMouseListener(listener);
        // With x = 50 the button sits at 50; with kCentred (-1) the position is 0 and the centring
        // rule places it.
        auto* params = new P(width, -2, x < 0 ? 0 : x, 0);
        if (x < 0) params->addRule(P::CENTER_HORIZONTAL, mDialog);
        params->addRule(P::ALIGN_BOTTOM, mDialog);
        params->mBottomMargin = 15;
        mDialog->addView(b, params);
        return b;
    }

private:
    G_TextView* addText(const char* text, P* params, int id) {
        auto* t = new G_TextView();
        t->setText(text);
        // Grey is the default; callers that want another colour set it on the returned view, as
        // the pen upgrade's note does with red.
        t->setTextColor(kGrey);
        mDialog->addView(t, params);
        // Id 0 means unregistered: such a text cannot be found through getViewById, so one that is
        // to be changed by id later needs its own.
        if (id > 0) mGui->registerView(id, t);
        return t;
    }

    G_GUIManager* mGui;
    G_RelativeLayout* mRoot;
    G_ABaseTexture* mBackground;
    // The dialog being filled; null until the first dialog() call.
    G_RelativeLayout* mDialog = nullptr;
};

// Passed as x to button(), which tests for x below 0, so 0 itself is a real position.
constexpr int kCentred = -1;

}  // namespace

// Builds the dialogs, hides them and leaves them to be found by their registered ids. The blocks
// share one builder, so the helper calls of a block must stay between its own dialog() call and
// the next one.
void CFarmUI::createUIDialogs() {
    G_ABaseTexture* littlePanel = registerPicture("little_panel.png");
    G_ABaseTexture* panel = registerPicture("panel.png");
    registerPicture("button.png");
    registerPicture("button_down.png");
    // Sizes written with W and H follow this picture: replacing it resizes those dialogs, while
    // the fixed margins and button positions inside them stay as they are.
    const int W = littlePanel->getWidth();
    const int H = littlePanel->getHeight();
    DialogBuilder b(mGUIManager, mRootView, littlePanel);

    G_RelativeLayout* confirm = b.dialog(kConfirmDialogId, -2, -2);
    b.textAtY(str_tips1, 5, kConfirmTitleId);
    // Starts empty and is filled through its id. What OK does depends on the dialog's tag and
    // parameter, so question, tag and parameter have to be set to agree.
    b.textAtTop("", 46, kConfirmQuestionId);
    b.button(str_btn_ok, 50, new DialogEnterListener(mGUIManager, mFarm));
    // OK and Cancel both end the choice the dialog carries. A listener that merely hides the
    // parent, such as Dialog2CancelListener, would leave the choice allocated.
    b.button(str_btn_cancel, 140, new DialogCancelListener());
    confirm->setVisible(false);

    // The pen upgrade's question; its OK takes the price.
    G_RelativeLayout* upgrade = b.dialog(kUpgradeDialogId, W + 80, H + 20);
    b.textAtY(str_tips1, 5, kUpgradeDialogTitleId);
    G_TextView* question = b.textAtTop(" ", 55, kUpgradeQuestionId);
    b.textBelow(str_update_tip1, question, 5, kUpgradeNoteId)->setTextColor(kRed);
    b.button(str_btn_ok, 90, new Dialog2EnterListener(mGUIManager, mFarm));
    b.button(str_btn_cancel, 180, new Dialog2CancelListener());
    upgrade->setVisible(false);

    G_RelativeLayout* quit = b.dialog(kQuitDialogId, W + 100, H + 10);
    b.textAtY(str_tips1, 5, kQuitTitleId);
    b.textAtTop(str_relogin_error, 55, kQuitMessageId);
    b.button(str_btn_ok, kCentred, new Dialog3EnterListener(mGUIManager, mFarm));
    quit->setVisible(false);

    G_RelativeLayout* phoneOnly = b.dialog(kPhoneOnlyDialogId, W + 100, H + 10);
    b.textAtY(str_tips1, 5, kPhoneOnlyTitleId);
    b.textAtTop(str_not_support_in_pc, 55, kPhoneOnlyMessageId);
    b.button(str_btn_ok, kCentred, new Dialog4EnterListener(mGUIManager, mFarm));
    phoneOnly->setVisible(false);

    // Purchase failure: its OK stands against the quit notice's bottom.
    G_RelativeLayout* failure = b.dialog(kPurchaseFailureDialogId, W + 100, H + 40);
    b.textAtY(str_tips1, 5);
    // on() gives the 280 by 60 box its top rule and centred() adds the second rule; the text wraps
    // inside that box.
    b.wrapped(str_server_busy, b.centred(b.on(P::ALIGN_TOP, 55, 280, 60)), 5, kPurchaseFailureMessageId);
    // Both dialogs are centred on the root and this one is 30 taller (H + 40 against H + 10), so
    // the quit notice's bottom edge lies 15 above this one's. Changing the quit notice's height
    // also moves this button.
    b.buttonAt(str_btn_ok, new CloseDialog5(mGUIManager, mFarm, failure),
               b.centred(DialogBuilder::addRule(new P(-2, -2, 0, 0), P::ALIGN_BOTTOM, quit, 10)));
    failure->setVisible(false);

    G_RelativeLayout* smsOrder = b.dialog(kSmsOrderDialogId, W + 100, H + 100);
    b.textAtY(str_tips1, 15);
    // The three texts are stacked by fixed steps between their tops: 55, then 55 + 30 = 85, then
    // 85 + 55 = 140 from the dialog's top. Longer text does not push the next one down.
    G_TextView* line1 = b.text(str_sms_gernate, DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::ALIGN_TOP, smsOrder, 55));
    G_TextView* line2 = b.wrapped(
        str_sms_con, DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30, 280, 60), P::ALIGN_TOP, line1, 30), 2);
    b.wrapped(str_sms_com, DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::ALIGN_TOP, line2, 55), 2);
    b.rowButton(str_btn_ok, new CloseDialog(mGUIManager, mFarm, smsOrder), P::CENTER_HORIZONTAL, 0, 20);
    smsOrder->setVisible(false);

    G_RelativeLayout* phoneConfirm = b.dialog(kPhoneConfirmDialogId, W + 100, H + 125);
    b.textAtY(str_tips1, 15);
    // Here the lines hang BELOW one another, so each follows the height of the one before, with
    // gaps of 5 and, for the hint, 10. Price and balance have ids so that their values can be
    // filled in.
    G_TextView* phonePrice = b.text(str_product_totalprice_hint,
                                    DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::ALIGN_TOP, phoneConfirm, 65),
                                    kPhoneConfirmPriceId);
    G_TextView* phoneBalance = b.text(
        "  ", DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::BELOW, phonePrice, 5), kPhoneConfirmBalanceId);
    G_TextView* rate = b.text(str_1_10, DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::BELOW, phoneBalance, 5));
    b.wrapped(str_Zorvoaccount_hint, b.centred(DialogBuilder::addRule(new P(300, 60, 0, 0), P::BELOW, rate, 10)), 5);
    // The listener is given the dialog to hide and takes goods and count from the protocol, so the
    // same type also serves dialog 6054.
    b.rowButton(str_buy, new BuyListener(mGUIManager, mFarm, phoneConfirm), P::ALIGN_LEFT, 30, 23, 80);
    b.rowButton(str_btn_cancel, new CloseDialog(mGUIManager, mFarm, phoneConfirm), P::ALIGN_RIGHT, 30, 23);
    phoneConfirm->setVisible(false);

    G_RelativeLayout* smsNotice = b.dialog(kSmsNoticeDialogId, W + 100, H + 30);
    b.textAtY(str_tips1, 5);
    b.wrapped(str_sms_hint, b.centred(b.on(P::ALIGN_TOP, 55, 260, 40)), 5);
    b.rowButton(str_btn_ok, new SmsBuyDialog(mGUIManager, mFarm, smsNotice), P::ALIGN_LEFT, 30, 15);
    b.rowButton(str_btn_cancel, new CloseDialog(mGUIManager, mFarm, smsNotice), P::ALIGN_RIGHT, 30, 15);
    smsNotice->setVisible(false);

    G_RelativeLayout* preview = b.dialog(kPreviewBarId, W, H);
    preview->setVisible(false);
    b.textAtY(str_tips1, 5);
    b.textAtTop(str_preview_context, 55, kPreviewHintId);
    registerPicture("button.png");
    registerPicture("button_down.png");
    // The cancel caption is only the one button() is built with; setText replaces it right after.
    // The builder registers no buttons, so this one is registered by hand below to be reachable by
    // id.
    G_JButton* endPreview =
        b.button(str_btn_cancel, kCentred, new ShopOrnamentPreView_Close(mGUIManager, mFarm), 80);
    endPreview->setText(str_close_preview_text);
    endPreview->setTextColor(kBrown);
    endPreview->setFontStyle(4);
    mGUIManager->registerView(kPreviewEndButtonId, endPreview);

    G_RelativeLayout* presentInUse = b.dialog(kPresentInUseDialogId, W + 50, -2);
    b.textAtY(str_tips1, 5);
    b.textAtTop(str_pesent_hint, 46);
    // These two hidden texts serve as storage, not display: DialogPresentEnterListener copies the
    // pending ornament id into the given one and reads it as a number. Both must stay registered
    // as G_TextView, otherwise its OK returns without doing anything.
    b.textAtY("0", 20, kPresentGivenOrnamentId)->setVisible(false);
    b.textAtY("", 10, kPresentPendingOrnamentId)->setVisible(false);
    b.button(str_btn_ok, 75, new DialogPresentEnterListener(mGUIManager, mFarm));
    // For this dialog the release goes by the id, not the tag, so Cancel deletes a PresentChoice
    // here.
    b.button(str_btn_cancel, 165, new DialogCancelListener());
    presentInUse->setVisible(false);

    const int PW = panel->getWidth();
    const int PH = panel->getHeight();
    // The one dialog that passes its own background; its size follows panel.png through PW and PH.
    G_RelativeLayout* explanation = b.dialog(kCurrencyExplanationDialogId, PW + 100, PH, panel);
    b.textAtY(str_will_pay_desc, 5);
    // Each box is 70 high: the first spans 40 to 110 and the second starts at 110, so the answers
    // meet without overlapping. A taller box needs a later second top.
    for (const auto& answer : {std::make_pair(str_answer_animal_money, 40), std::make_pair(str_answer_will_pay, 110)}) {
        P* params = b.centred(b.on(P::ALIGN_TOP, answer.second, 300, 70));
        // addRule sets a margin just for the verb it is given, and centring has none, so the left
        // margin is set directly.
        params->mLeftMargin = 20;
        b.wrapped(answer.first, params, 3)->setFontSize(11);
    }
    // This listener hides nothing, so the explanation stays on screen when the pay page opens.
    b.rowButton(str_will_pay, new WillPayDialog(mGUIManager, mFarm), P::ALIGN_LEFT, 30, 23);
    b.rowButton(str_kaijie_close, new CloseDialog(mGUIManager, mFarm, explanation), P::ALIGN_RIGHT, 30, 23);
    explanation->setVisible(false);

    // Balance too low: its message's top follows the explanation's top.
    G_RelativeLayout* lowBalance = b.dialog(kLowBalanceDialogId, W + 100, H + 30);
    b.textAtY(str_tips1, 5);
    // The 98 is counted from the top of dialog 6050, whose height comes from panel.png, so a
    // change of that picture shifts this message although this dialog keeps its size.
    P* message = b.centred(DialogBuilder::addRule(new P(260, 60, 0, 0), P::ALIGN_TOP, explanation, 98));
    message->mLeftMargin = 150;
    b.wrapped(str_not_enough_animal_money, message, 3);
    b.rowButton(str_retry, new RetryDialog(mGUIManager, mFarm, lowBalance), P::ALIGN_LEFT, 30, 23);
    // Its right margin is 150 and the exit button's is 30, so the exit button has 120 of width
    // before the two touch.
    b.rowButton(str_will_pay, new WillPayDialog(mGUIManager, mFarm), P::ALIGN_RIGHT, 150, 23);
    b.rowButton(str_button_exit, new CloseDialog(mGUIManager, mFarm, lowBalance), P::ALIGN_RIGHT, 30, 23);
    lowBalance->setVisible(false);

    G_RelativeLayout* presentNotice = b.dialog(kPresentNoticeDialogId, W + 100, H + 10);
    b.textAtY(str_tips1, 5);
    // Starts with the same text as the quit notice; the id lets the message be replaced before the
    // notice is shown.
    b.textAtTop(str_relogin_error, 55, kPresentNoticeMessageId);
    b.button(str_btn_close, kCentred, new CloseDialog(mGUIManager, mFarm, presentNotice));
    presentNotice->setVisible(false);

    G_RelativeLayout* pay = b.dialog(kPayConfirmDialogId, W + 100, H + 125);
    b.textAtY(str_tips1, 15);
    b.text(str_product_totalprice_hint, DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::ALIGN_TOP, pay, 65),
           kPayConfirmPriceId);
    // The top is 90 from the dialog's own top, 25 under the price's 65, so unlike in dialog 6003
    // the balance does not move with the height of the price.
    G_TextView* balance =
        b.text("  ", DialogBuilder::addRule(b.on(P::ALIGN_LEFT, 30), P::ALIGN_TOP, pay, 90), kPayConfirmBalanceId);
    // Made by hand because the builder's helpers create a G_JButton. It hangs below the balance,
    // and the hint after it is anchored on it in turn, so moving the balance moves all three.
    auto* link = new G_Button();
    link->setAlpha(0.0f);
    link->setText(str_what_animal_money);
    link->setTextColor(kBlue);
    // The explanation opens while this dialog stays visible, so the player can return to the same
    // purchase after closing it.
    link->addMouseListener(new WhatAnimalDialog(mGUIManager, mFarm));
    pay->addView(link, DialogBuilder::addRule(b.on(P::ALIGN_RIGHT, 20), P::BELOW, balance, 20));
    b.wrapped(str_buy_hint_pc, b.centred(DialogBuilder::addRule(new P(300, 60, 0, 0), P::BELOW, link, 10)), 5);
    b.rowButton(str_buy, new BuyListener(mGUIManager, mFarm, pay), P::ALIGN_LEFT, 30, 23, 80);
    // Opening the pay page neither hides this dialog nor drops the pending purchase; Buy and
    // Cancel are the buttons here that close it.
    b.rowButton(str_will_pay, new WillPayDialog(mGUIManager, mFarm), P::CENTER_HORIZONTAL, 0, 23);
    b.rowButton(str_btn_cancel, new CloseDialog(mGUIManager, mFarm, pay), P::ALIGN_RIGHT, 30, 23);
    pay->setVisible(false);
}
