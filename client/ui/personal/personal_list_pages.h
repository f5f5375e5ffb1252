// client/ui/personal/personal_list_pages.h
// What the list pages of the personal panel (the farm log, the notices and
// the leave messages) share: the adapter base that keeps the page shown,
// the list tab that owns its adapter and asks for its list, the paging
// arrows of the lists that page without a request, and the pool they read.
// Window thread, inside the frame's engine lock; the lists are replaced by
// the reply side under the same lock.
#pragma once

#include "client/ui/personal/personal_panel.h"
#include "engine/gui/grid_view.h"

class CPersonalInforPool;

namespace personal {

// The pool the lists are read from.
CPersonalInforPool* listPool(CFarmScriptInterface* farm);

}  // namespace personal

// An adapter that shows one page of a pool's list; the derived adapter says
// what a page holds and how many there are.
class PagedListAdapter : public Korrin::G_ListAdapter {
public:
    virtual int pageCount() = 0;
    int getPage() const { return mPage; }
    void setPage(int page) { mPage = page; }

protected:
    PagedListAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page)
        : mGUIManager(gui), mFarm(farm), mPage(page) {}

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mPage;
};

// A list tab. Owns its adapter, installed on the list's grid at
// construction (when the grid exists). A click while the list's page is
// shown keeps the tab pressed and sends nothing, else asks for the list;
// either way the harvest page and its page text are hidden.
class PersonalListTab : public PersonalListener {
public:
    ~PersonalListTab() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    PersonalListTab(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, PagedListAdapter* adapter, int gridId,
                    int pageId);
    // Asks for the list behind the panel's wait indicator.
    virtual void requestList() = 0;

    PagedListAdapter* const mAdapter;

private:
    const int mPageId;
};

// A paging arrow of a list that pages without a request: turns the adapter
// of the grid `gridId` (a sibling of the clicked arrow) by `step` pages,
// wrapping, then writes the counter `counterId` and refills the grid.
class PagedListArrow : public PersonalListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    PagedListArrow(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int gridId, int counterId, int step)
        : PersonalListener(gui, farm), mGridId(gridId), mCounterId(counterId), mStep(step) {}

private:
    const int mGridId;
    const int mCounterId;
    const int mStep;
};
