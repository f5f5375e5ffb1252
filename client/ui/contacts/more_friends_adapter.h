// client/ui/contacts/more_friends_adapter.h
// CMoreFriendsAdapter: the grid adapter of the friend-search result and the
// potential-friends panels (one adapter each, one list): the players the
// last search or query found, five rows a page, each with an add button or,
// once added, the "added" text. The records stay the personal information
// pool's; the reply handler resets the page and sets the page count.
// getCount takes the engine lock; getView and isEmpty run inside the frame,
// which holds it.
#pragma once

#include "client/ui/contacts/friend_rows.h"

struct FRIEND_FARM_INFOR;

class CMoreFriendsAdapter : public friend_rows::PagedAdapter {
public:
    using PagedAdapter::PagedAdapter;

    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;

protected:
    int listSize() override;

private:
    Korrin::G_View* createRowView();
    void fillRow(Korrin::G_View* row, FRIEND_FARM_INFOR* record);
};
