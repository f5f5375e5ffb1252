// client/ui/personal/notice_list.h
// The notice page 47 of the personal panel: the adapter that shows one
// notice of the pool's notice list at a time in grid 61 (title hidden when
// empty, text wrapped), the notice tab that asks for the notices newer than
// the newest seen, and the two paging arrows (wrapping, no request).
// The tab listener owns its adapter. Window thread, inside the frame's
// engine lock; the notice list is written by the reply side under the same
// lock.
#pragma once

#include "client/ui/personal/personal_list_pages.h"

class NoticeAdapter : public PagedListAdapter {
public:
    NoticeAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 0)
        : PagedListAdapter(gui, farm, page) {}

    // 1 while the page names a notice, else 0.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // One notice a page; 1 when there is none.
    int pageCount() override;
};

// Tab 55 over grid 61: asks for the notices newer than the newest seen.
class TabNoticeListener : public PersonalListTab {
public:
    TabNoticeListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    NoticeAdapter* getAdapter() { return static_cast<NoticeAdapter*>(mAdapter); }

private:
    void requestList() override;
};

// The arrows of grid 61 and counter 57.
class NoticeNextPageListener : public PagedListArrow {
public:
    NoticeNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

class NoticePrePageListener : public PagedListArrow {
public:
    NoticePrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
