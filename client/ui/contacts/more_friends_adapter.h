// client/ui/contacts/more_friends_adapter.h
// CMoreFriendsAdapter: the grid adapter of the friend-search result and the
// potential-friends panels (one adapter each, one list): the players the
// last search or query found, five rows a page, each with an add button or,
// once added, the "added" text. The records stay the personal information
// pool's; the reply handler resets the page and sets the page count.
// getCount takes the engine lock; getView and isEmpty run inside the frame,
// which holds it.
#pragma once

#include "engine/gui/grid_view.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
struct FRIEND_FARM_INFOR;

class CMoreFriendsAdapter : public Korrin::G_ListAdapter {
public:
    static constexpr int kPageSize = 5;

    CMoreFriendsAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~CMoreFriendsAdapter() override;

    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    void setCurrentPage(int page) { currentPage = page; }
    int getCurrentPage() const { return currentPage; }
    void setPageCount(int count) { pageCount = count; }
    int getPageCount() const { return pageCount; }
    int getPageSize() const { return pageSize; }

private:
    Korrin::G_View* createRowView();
    void fillRow(Korrin::G_View* row, FRIEND_FARM_INFOR* record);

    int currentPage = 0;
    int pageCount = 0;
    int pageSize = kPageSize;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
