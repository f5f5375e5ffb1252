// client/ui/notice_list.h
// The notice page 47 of the personal panel: the adapter that shows one
// notice of the pool's notice list at a time in grid 61 (title hidden when
// empty, text wrapped), the notice tab that asks for the notices newer than
// the newest seen, and the two paging arrows (wrapping, no request).
// The tab listener owns its adapter. Window thread, inside the frame's
// engine lock; the notice list is written by the reply side under the same
// lock.
#pragma once

#include "client/ui/personal_panel.h"
#include "engine/gui/grid_view.h"

class NoticeAdapter : public Korrin::G_ListAdapter {
public:
    NoticeAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 0)
        : mGUIManager(gui), mFarm(farm), mPage(page) {}

    // 1 while the page names a notice, else 0.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // One notice a page; 1 when there is none.
    int pageCount();
    int getPage() const { return mPage; }
    void setPage(int page) { mPage = page; }

private:
    [[maybe_unused]] Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mPage;
};

// Tab 55: asks for the new notices behind the panel's wait indicator
// unless the notice page is shown already.
class TabNoticeListener : public PersonalListener {
public:
    // Installs a new adapter on grid 61 (which must exist) and fills it.
    TabNoticeListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~TabNoticeListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    NoticeAdapter* getAdapter() { return mAdapter; }

private:
    NoticeAdapter* mAdapter;
};

class NoticeNextPageListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    // Turns grid 61 (a sibling of the clicked arrow) by `step`, wrapping,
    // then writes counter 57 and refills the grid.
    void turn(const Korrin::G_MouseEvent& e, int step);
};

class NoticePrePageListener : public NoticeNextPageListener {
public:
    using NoticeNextPageListener::NoticeNextPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
