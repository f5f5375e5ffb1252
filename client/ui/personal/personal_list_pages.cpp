/*
 * Carries the click handling shared by the panel's list tabs and local paging arrows. A tab
 * installs its adapter in the grid when constructed and leaves the request to its subclass; an
 * arrow finds grid and adapter starting from the clicked view.
 */
#include "client/ui/personal/personal_list_pages.h"

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/ui/social/harvest_list.h"
#include "engine/gui/gui_manager.h"

using namespace Korrin;
using namespace personal;

CPersonalInforPool* personal::listPool(CFarmScriptInterface* farm) {
    return farm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
}

PersonalListTab::PersonalListTab(G_GUIManager* gui, CFarmScriptInterface* farm, PagedListAdapter* adapter, int gridId,
                                 int pageId)
    : PersonalListener(gui, farm), mAdapter(adapter), mPageId(pageId) {
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(gridId))) grid->setAdapter(mAdapter, true);
}

// The grid was given this same pointer, so the tab must outlive the grid's use of it.
PersonalListTab::~PersonalListTab() { delete mAdapter; }

void PersonalListTab::mouseClicked(const G_MouseEvent& e) {
    if (isVisible(mGUIManager, mPageId)) {
        // The page is already open, so no request is sent and the tab just stays pressed.
        if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
    } else {
        requestList();
    }
    setVisible(mGUIManager, kHarvestPageId, false);
    setVisible(mGUIManager, kHarvestPageTextId, false);
}

void PagedListArrow::mouseClicked(const G_MouseEvent& e) {
    G_View* arrow = e.mSourceViewPtr;
    G_View* page = arrow ? arrow->getParent() : nullptr;
    // The grid is searched for under the arrow's parent, so both must share that container.
    auto* grid = page ? dynamic_cast<G_GridView*>(page->getViewById(mGridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<PagedListAdapter*>(grid->getAdapter()) : nullptr;
    if (!adapter) return;
    const int pages = adapter->pageCount();
    const int next = wrapPage(adapter->getPage(), mStep, pages);
    adapter->setPage(next);
    setText(mGUIManager, mCounterId, pageText(next + 1, pages));
    grid->updateByAdapter();
}
