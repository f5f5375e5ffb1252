// client/ui/social/grid_page_turn.h
// The page arrows of the friend-finding and importing-result panels: their
// grid's adapter keeps the page index and page count, an arrow's tag says
// the direction (0 previous, any other next), and the page never wraps.
// Window thread, inside the frame's engine lock.
#pragma once

#include "client/game/ui_texts.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

class CFarmScriptInterface;

// Turns the page of grid `gridId` inside `panel` for a click on `arrow`,
// writes "%d/%d" into the panel's text `textId` and refills the grid.
// Nothing without pages or past either end.
template <class Adapter>
void turnGridPage(Korrin::G_View* panel, int gridId, int textId, const Korrin::G_View* arrow) {
    auto* grid = panel ? dynamic_cast<Korrin::G_GridView*>(panel->getViewById(gridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<Adapter*>(grid->getAdapter()) : nullptr;
    if (adapter == nullptr || adapter->getPageCount() == 0 || arrow == nullptr) return;
    int page = adapter->getCurrentPage();
    if (arrow->getTag() != 0) {
        if (page >= adapter->getPageCount() - 1) return;
        ++page;
    } else {
        if (page == 0) return;
        --page;
    }
    adapter->setCurrentPage(page);
    if (auto* text = dynamic_cast<Korrin::G_TextView*>(panel->getViewById(textId)))
        text->setText(formatText("%d/%d", page + 1, adapter->getPageCount()));
    grid->updateByAdapter();
}

// The two arrows of such a panel, centred vertically on its edges: the
// previous (tag 0) on the left, then the next (tag 1) on the right, each with
// its own `Listener` made from the GUI manager and the script interface.
template <class Listener>
void addTaggedArrows(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, Korrin::G_RelativeLayout* panel,
                     Korrin::G_ABaseTexture* left, Korrin::G_ABaseTexture* leftDown, Korrin::G_ABaseTexture* right,
                     Korrin::G_ABaseTexture* rightDown, bool shown) {
    using P = Korrin::G_RelativeLayoutParams;
    const struct {
        int tag;
        Korrin::G_ABaseTexture* face;
        Korrin::G_ABaseTexture* pressed;
        int edge;
    } arrows[] = {{0, left, leftDown, P::ALIGN_LEFT}, {1, right, rightDown, P::ALIGN_RIGHT}};
    for (const auto& a : arrows) {
        auto* arrow = new Korrin::G_Button();
        arrow->setTag(a.tag);
        arrow->setTexture(a.face);
        arrow->setTexMouseDown(a.pressed);
        arrow->addMouseListener(new Listener(gui, farm));
        P* params = new Korrin::G_JRelativeLayoutParams(-2, -2, 0, 0);
        params->addRule(P::CENTER_VERTICAL, panel);
        params->addRule(a.edge, panel);
        panel->addView(arrow, params);
        if (!shown) arrow->setVisible(false);
    }
}
