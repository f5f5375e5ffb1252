// The modal dialogs: the common confirmation 13, the quit notice 5051, the
// phone-only notice 5064, the ornament-preview bar 5123, the present-in-use
// dialog 6047 and the present notice 6051. The purchase dialogs and the pen
// upgrade take their places in the build order when their panels exist.
#include "client/game/ui_texts.h"
#include "client/ui/dialog_enter_listener.h"
#include "client/ui/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

const Rgb kDarkGrey(0.3f, 0.3f, 0.3f);

// Builds one dialog's children in table order.
class DialogBuilder {
public:
    // One builder serves all the dialogs, which share its root and background. The pointers are
    // only borrowed; nothing is released here.
    DialogBuilder(G_GUIManager* gui, G_RelativeLayout* root, G_ABaseTexture* background)
        : mGui(gui), mRoot(root), mBackground(background) {}

    // A modal relative layout with the background, centred on the root,
    // added and registered.
    G_RelativeLayout* dialog(int id, int width, int height) {
        auto* d = new G_RelativeLayout();
        d->setModal(true);
        d->setTexture(mBackground);
        auto* params = new G_JRelativeLayoutParams(width, height, 0, 0);
        params->addRule(P::CENTER_HORIZONTAL, mRoot);
        params->addRule(P::CENTER_VERTICAL, mRoot);
        mRoot->addView(d, params);
        mGui->registerView(id, d);
        // Texts and buttons made from now on go into this dialog, until the next call of dialog().
        // The calls for one dialog must therefore stay together, after its own dialog() call.
        mDialog = d;
        return d;
    }

    // "y N, centred".
    G_TextView* textAtY(const char* text, int y, int id = 0) {
        // The height is the view's own y, with no vertical rule. Nothing keeps it clear of other
        // children, so callers choose values that don't collide.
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

    // "x N, bottom 15", or centred when x is negative.
    G_JButton* button(const char* text, int x, G_MouseListener* listener, int width = -2) {
        auto* b = new G_JButton(text);
        b->addMouseListener(listener);
        // Only negative values centre the button; 0 is a real position at the left edge. A call
        // with 140 gives x 140 and no horizontal rule, and one with -1 gives x 0 plus the centring
        // rule.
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
        t->setTextColor(kDarkGrey);
        mDialog->addView(t, params);
        // Texts without an id, such as fixed titles, are reachable only through the returned
        // pointer.
        if (id > 0) mGui->registerView(id, t);
        return t;
    }

    G_GUIManager* mGui;
    G_RelativeLayout* mRoot;
    G_ABaseTexture* mBackground;
    // Null until dialog() has run, and the text and button methods use it without a check.
    G_RelativeLayout* mDialog = nullptr;
};

constexpr int kCentred = -1;

}  // namespace

// Each block opens a dialog, fills it and leaves it hidden. The dialogs are added visible, so a
// new block must hide its own, or a modal panel would show from the start.
void CFarmUI::createUIDialogs() {
    G_ABaseTexture* littlePanel = registerPicture("little_panel.png");
    registerPicture("panel.png");
    registerPicture("button.png");
    registerPicture("button_down.png");
    // Most dialogs are sized from the background picture. If it were 200 by 120, the quit notice
    // would be 300 by 130.
    const int W = littlePanel->getWidth();
    const int H = littlePanel->getHeight();
    DialogBuilder b(mGUIManager, mRootView, littlePanel);

    // Both sizes are -2, so the dialog grows with its question. The question is empty at first and
    // is filled in through its id.
    G_RelativeLayout* confirm = b.dialog(kConfirmDialogId, -2, -2);
    b.textAtY(str_tips1, 5, kConfirmTitleId);
    b.textAtTop("", 46, kConfirmQuestionId);
    b.button(str_btn_ok, 50, new DialogEnterListener(mGUIManager, mFarm));
    // The cancel listener takes no arguments, so it isn't tied to this dialog, and the
    // present-in-use dialog gets one of the same class.
    b.button(str_btn_cancel, 140, new DialogCancelListener());
    confirm->setVisible(false);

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

    G_RelativeLayout* preview = b.dialog(kPreviewBarId, W, H);
    preview->setVisible(false);
    b.textAtY(str_tips1, 5);
    b.textAtTop(str_preview_context, 55, kPreviewHintId);
    registerPicture("button.png");
    registerPicture("button_down.png");
    // The shop's preview attaches the listener that ends the preview.
    G_JButton* endPreview = b.button(str_btn_cancel, kCentred, nullptr, 80);
    // Replaces the cancel text given at construction. The fixed width of 80 means the button
    // doesn't resize to the new words.
    endPreview->setText(str_close_preview_text);
    endPreview->setTextColor(Rgb(80, 40, 29));
    endPreview->setFontStyle(4);
    mGUIManager->registerView(kPreviewEndButtonId, endPreview);

    G_RelativeLayout* presentInUse = b.dialog(kPresentInUseDialogId, W + 50, -2);
    b.textAtY(str_tips1, 5);
    b.textAtTop(str_pesent_hint, 46);
    // These two texts are hidden one by one, so they stay unseen even when the dialog is shown.
    // Their ids still let a value be kept in them and read back.
    b.textAtY("0", 20, kPresentGivenOrnamentId)->setVisible(false);
    b.textAtY("", 10, kPresentPendingOrnamentId)->setVisible(false);
    // The two buttons stand 90 apart, as in the confirmation, but 25 further right.
    b.button(str_btn_ok, 75, new DialogPresentEnterListener(mGUIManager, mFarm));
    b.button(str_btn_cancel, 165, new DialogCancelListener());
    presentInUse->setVisible(false);

    G_RelativeLayout* presentNotice = b.dialog(kPresentNoticeDialogId, W + 100, H + 10);
    b.textAtY(str_tips1, 5);
    b.textAtTop(str_relogin_error, 55, kPresentNoticeMessageId);
    // This listener is given the dialog itself instead of finding it by id, so the dialog must be
    // made first and must outlive the listener's use of it.
    b.button(str_btn_close, kCentred, new CloseDialog(mGUIManager, mFarm, presentNotice));
    presentNotice->setVisible(false);
}
