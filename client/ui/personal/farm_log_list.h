// client/ui/personal/farm_log_list.h
// The farm log page 46 of the personal panel: the adapter that shows the
// pool's log list eight rows a page in grid 44, the log tab that asks the
// server for the shown farm's log, the two paging arrows (wrapping, no
// request), and the row click that visits the author's farm.
// The tab listener owns its adapter. Window thread, inside the frame's
// engine lock; the log list is replaced by the reply side under the same
// lock.
#pragma once

#include <cstdint>

#include "client/ui/list_results.h"
#include "client/ui/personal/personal_list_pages.h"

class MessageAdapter : public PagedListAdapter {
public:
    static constexpr int kPageSize = kLogPageSize;

    MessageAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 0)
        : PagedListAdapter(gui, farm, page) {}

    // Every page but the last shows eight rows, the last the rest; a page
    // past the end shows none.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // 1 for an empty log, else the entries over eight rounded up.
    int pageCount() override;
};

// Tab 54 over grid 44: asks for the shown farm's log.
class TabMessageListener : public PersonalListTab {
public:
    TabMessageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    MessageAdapter* getAdapter() { return static_cast<MessageAdapter*>(mAdapter); }

private:
    void requestList() override;
};

// The arrows of grid 44 and counter 56.
class MessageNextPageListener : public PagedListArrow {
public:
    MessageNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

class MessagePrePageListener : public PagedListArrow {
public:
    MessagePrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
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
