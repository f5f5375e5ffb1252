/*
 * Builds the pieces shared by panels that list players: the modal frame, its text buttons and its
 * one-column grid, plus lookups for the personal data pool and for interface pictures. The layout
 * rests on placed(), which makes parameters from an anchor, a list of rules and four margins;
 * addPanel() and addPlayerGrid() use it for their own views. No state is kept here between calls,
 * and the caller receives each new view to register or fill.
 */
#include "client/ui/social/finding_panels.h"

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"

using namespace Korrin;

namespace finding_panels {

using P = G_RelativeLayoutParams;

// Each step of the chain is followed directly, so the game data must exist before this is called.
CPersonalInforPool* personalInfor(CFarmScriptInterface* farm) {
    return farm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
}

G_ABaseTexture* panelPicture(G_GUIManager* gui, const char* file, int mode) {
    return gui->registerTexture(kUIPackPath, file, kTextureTypePng, true, mode);
}

P* placed(G_View* anchor, int width, int height, std::initializer_list<int> rules, int left, int top, int right,
          int bottom) {
    P* params = new P(width, height, 0, 0);
    // All the rules share one anchor; a view tied to two different views needs a further addRule()
    // on the result.
    for (int rule : rules) params->addRule(rule, anchor);
    params->mLeftMargin = left;
    params->mTopMargin = top;
    params->mRightMargin = right;
    params->mBottomMargin = bottom;
    return params;
}

G_RelativeLayout* addPanel(G_RelativeLayout* root, G_ABaseTexture* background, int topMargin) {
    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    root->addView(panel, placed(root, 380, 256, {P::CENTER_HORIZONTAL, P::CENTER_VERTICAL}, 0, topMargin, 0, 0));
    return panel;
}

G_Button* addTextButton(G_RelativeLayout* panel, const char* text, G_ABaseTexture* face, G_ABaseTexture* pressed,
                        G_MouseListener* listener, P* params) {
    auto* button = new G_JButton(text);
    button->setTexture(face);
    button->setTexMouseDown(pressed);
    if (listener != nullptr) button->addMouseListener(listener);
    panel->addView(button, params);
    return button;
}

G_GridView* addPlayerGrid(G_RelativeLayout* panel, int id, int height, int top, G_ListAdapter* adapter) {
    auto* grid = new G_GridView();
    grid->setId(id);
    grid->setNumColumns(1);
    grid->setVerticalSpace(1);
    grid->setAlpha(0.0f);
    panel->addView(grid, placed(panel, 300, height, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, top, 0, 0));
    grid->setAdapter(adapter, true);
    return grid;
}

}  // namespace finding_panels
