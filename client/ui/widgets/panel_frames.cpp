/*
 * Builds the shared panel frames out of smaller pieces. addInformationWindow takes a hidden modal
 * panel from addCentredPanel and splits its height between title bar and body; addPagedDialogFoot
 * adds the closing and paging views to a dialog that already exists. Both attach views to their
 * parent as they go, and addPanelText does the same for coloured text, leaving registration to its
 * caller.
 */
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"

#include "client/game/ui_texts.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

P* wrap() { return new P(-2, -2, 0, 0); }

}  // namespace

G_TextView* addPanelText(G_RelativeLayout* parent, const std::string& text, const Rgb& colour, P* params) {
    auto* view = new G_TextView();
    view->setText(text);
    view->setTextColor(colour);
    parent->addView(view, params);
    return view;
}

InformationWindow addInformationWindow(G_GUIManager* gui, G_RelativeLayout* root, int id, G_ABaseTexture* title,
                                       G_ABaseTexture* information) {
    constexpr int kHeight = 280;
    InformationWindow window{};
    // The panel gets no background, since the title bar and the body cover it with their own
    // pictures.
    window.panel = addCentredPanel(gui, root, id, nullptr, 400, kHeight);
    window.panel->setAlpha(0.0f);

    window.titleBar = new G_RelativeLayout();
    window.titleBar->setTexture(title);
    P* params = new P(-1, -2, 0, 0);
    params->addRule(P::ALIGN_TOP, window.panel);
    window.panel->addView(window.titleBar, params);

    // The height comes from the picture's header when it is not decoded yet.
    window.body = new G_RelativeLayout();
    window.body->setTexture(information);
    // The bar takes its picture's height and the body the rest: a title of 36 leaves 280 - 36 =
    // 244. Without a title the body gets all 280.
    params = new P(-1, kHeight - (title ? title->getHeight() : 0), 0, 0);
    params->addRule(P::ALIGN_BOTTOM, window.panel);
    window.panel->addView(window.body, params);
    return window;
}

void addPagedDialogFoot(G_GUIManager* gui, CFarmScriptInterface* farm, G_RelativeLayout* dialog, int pageTextId,
                        int pageId, int pageCountId) {
    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new CloseDialog(gui, farm, dialog));
    P* params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, dialog);
    params->addRule(P::ALIGN_BOTTOM, dialog);
    params->mBottomMargin = 18;
    dialog->addView(close, params);

    params = wrap();
    params->addRule(P::ALIGN_RIGHT, dialog);
    params->addRule(P::ALIGN_BOTTOM, dialog);
    params->mRightMargin = 20;
    params->mBottomMargin = 20;
    // "1/3" is only the starting text; the view is registered so that it can be found and changed
    // later.
    gui->registerView(pageTextId, addPanelText(dialog, "1/3", kRed, params));

    // These texts hold paging state rather than something to read, so they need no placing rules
    // and are hidden. Each pass calls wrap() anew because every view needs its own parameters.
    for (int id : {pageId, pageCountId}) {
        G_TextView* hidden = addPanelText(dialog, "1", kPanelGrey, wrap());
        hidden->setVisible(false);
        gui->registerView(id, hidden);
    }
}
