// The props panel 5068: no background of its own, its controls float over
// the farm: the close button at the left foot, the prop's button at the
// right foot, each with its line under it, and the two arrows.
#include "client/game/ui_texts.h"
#include "client/ui/farm/prop_mode.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Text split at line feeds.
constexpr eTextViewStyle kLineFeedStyle = TEXT_STYLE_MULTI_LINE;

// Of the four buttons made here only the close and the prop button get an id, registered by the
// caller from the returned pointer; the arrows are reached through their listeners alone.
G_Button* addButton(G_RelativeLayout* panel, G_ABaseTexture* face, G_ABaseTexture* pressed, P* params,
                    G_MouseListener* listener) {
    auto* button = new G_Button();
    button->setTexture(face);
    button->setTexMouseDown(pressed);
    button->addMouseListener(listener);
    panel->addView(button, params);
    return button;
}

// Both rules hang the line on the view above instead of on the panel, so it follows that view
// wherever its own params put it, centred and 5 below its lower edge.
G_TextView* addLineUnder(G_RelativeLayout* panel, G_View* above, const char* text) {
    auto* line = new G_TextView();
    line->setText(text);
    line->setTextColor(kBlack);
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, above);
    p->addRule(P::BELOW, above);
    p->mTopMargin = 5;
    panel->addView(line, p);
    return line;
}

}  // namespace

void CFarmUI::createUIProps() {
    G_ABaseTexture* closeFace = registerPicture("props_close_up.png");
    G_ABaseTexture* closeDown = registerPicture("close_normal_down.png");
    G_ABaseTexture* propFace = registerPicture("props_close_up.png");
    G_ABaseTexture* right = registerPicture("right_normal.png");
    G_ABaseTexture* rightDown = registerPicture("right_pressed.png");
    G_ABaseTexture* left = registerPicture("left_normal.png");
    G_ABaseTexture* leftDown = registerPicture("left_pressed.png");

    auto* panel = new G_RelativeLayout();
    panel->setAlpha(0.0f);
    panel->setModal(true);
    // Stays hidden until BagItemListener::useProp finds a suitable animal and shows it through the
    // id registered below.
    panel->setVisible(false);
    P* p = new P(400, 200, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, p);
    mGUIManager->registerView(kPropPanelId, panel);

    p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_LEFT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    // The 40 under the button is the room for its line, which begins 5 below the button and so has
    // 35 left down to the panel's foot.
    p->mBottomMargin = 40;
    G_Button* close = addButton(panel, closeFace, closeDown, p, new PropsCloseListener(mGUIManager, mFarm));
    mGUIManager->registerView(kPropCloseButtonId, close);
    addLineUnder(panel, close, str_kaijie_close);

    p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_RIGHT, panel);
    p->addRule(P::ALIGN_BOTTOM, panel);
    p->mBottomMargin = 40;
    // The picture given here, the same for both states, only fills the place: useProp sets the bag
    // item's picture for both, and also the goods parameter that a click reads.
    G_Button* prop = addButton(panel, propFace, propFace, p, new UsePropsListener(mGUIManager, mFarm));
    mGUIManager->registerView(kPropButtonId, prop);
    G_TextView* line = addLineUnder(panel, prop, str_kaijie_Props);
    // propPanelLine puts a line feed between name and count, so this line needs the style; the
    // close button's line does without it.
    line->setStyle(kLineFeedStyle);
    mGUIManager->registerView(kPropTextId, line);

    p = new P(right->getWidth() - 10, right->getHeight(), 0, 0);
    p->addRule(P::CENTER_VERTICAL, panel);
    p->addRule(P::ALIGN_RIGHT, panel);
    // Counted from the panel's right edge: in the 400 wide panel the arrow ends at 335, and the
    // left arrow, with the same margin, starts at 65.
    p->mRightMargin = 65;
    addButton(panel, right, rightDown, p, new NextPropsListener(mGUIManager, mFarm));
    p = new P(left->getWidth() - 10, left->getHeight(), 0, 0);
    p->addRule(P::CENTER_VERTICAL, panel);
    p->addRule(P::ALIGN_LEFT, panel);
    p->mLeftMargin = 65;
    addButton(panel, left, leftDown, p, new PrePropsListener(mGUIManager, mFarm));
}
