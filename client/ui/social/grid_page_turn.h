// client/ui/social/grid_page_turn.h
// The page arrows of the friend-finding and importing-result panels: their
// grid's adapter keeps the page index and page count, an arrow's tag says
// the direction (0 previous, any other next), and the page never wraps.
// Window thread, inside the frame's engine lock.
#pragma once

#include "client/game/ui_texts.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/widget/text_view.h"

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
