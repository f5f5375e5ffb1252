// client/ui/farm_log_list.h
// The farm log page 46 of the personal panel: the adapter that shows the
// pool's log list eight rows a page in grid 44, the log tab that asks the
// server for the shown farm's log, the two paging arrows (wrapping, no
// request), and the row click that visits the author's farm.
// The tab listener owns its adapter. Window thread, inside the frame's
// engine lock; the log list is replaced by the reply side under the same
// lock.
#pragma once

#include <cstdint>

#include "client/ui/personal_panel.h"
#include "engine/gui/grid_view.h"

class MessageAdapter : public Korrin::G_ListAdapter {
public:
    static constexpr int kPageSize = 8;

    MessageAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 0)
        : mGUIManager(gui), mFarm(farm), mPage(page) {}

    // Every page but the last shows eight rows, the last the rest; a page
    // past the end shows none.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // 1 for an empty log, else the entries over eight rounded up.
    int pageCount();
    int getPage() const { return mPage; }
    void setPage(int page) { mPage = page; }

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mPage;
};

// Tab 54: asks for the shown farm's log behind the panel's wait indicator
// unless the log page is shown already.
class TabMessageListener : public PersonalListener {
public:
    // Installs a new adapter on grid 44 (which must exist) and fills it.
    TabMessageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~TabMessageListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    MessageAdapter* getAdapter() { return mAdapter; }

private:
    MessageAdapter* mAdapter;
};

class MessageNextPageListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    // Turns grid 44 (a sibling of the clicked arrow) by `step` pages,
    // wrapping, then writes counter 56 and refills the grid.
    void turn(const Korrin::G_MouseEvent& e, int step);
};

class MessagePrePageListener : public MessageNextPageListener {
public:
    using MessageNextPageListener::MessageNextPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// A log row on the own farm: asks for the author's farm, unless the author
// is the player. Keeps the author's id, since the next log reply replaces
// the list the row was filled from.
class MessageItemListener : public PersonalListener {
public:
    MessageItemListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, uint64_t authorId)
        : PersonalListener(gui, farm), mAuthorId(authorId) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    uint64_t getAuthorId() const { return mAuthorId; }

private:
    uint64_t mAuthorId;
};
