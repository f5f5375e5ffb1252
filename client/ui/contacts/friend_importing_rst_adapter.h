// client/ui/contacts/friend_importing_rst_adapter.h
// CFriendImportingRstAdapter: the grid adapter of the import-result panel.
// In player mode it pages through the imported contacts who already play
// (each row with an add button); in contact mode through the address-book
// contacts to invite by e-mail. The records stay the personal information
// pool's. The reply handlers set the mode and the page count, the page
// buttons the current page.
// getCount takes the engine lock; getView and isEmpty run inside the frame,
// which holds it.
#pragma once

#include "client/ui/contacts/friend_rows.h"

struct ADDR_BOOK_ENTRY;
struct FRIEND_IMPORTING_RSP_INFO;

class CFriendImportingRstAdapter : public friend_rows::PagedAdapter {
public:
    using PagedAdapter::PagedAdapter;

    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;

    // true: the players; false: the contacts to invite.
    void setMode(bool players) { mode = players; }
    bool getMode() const { return mode; }

protected:
    int listSize() override;

private:
    Korrin::G_View* createRowView();
    void fillPlayerRow(Korrin::G_View* row, FRIEND_IMPORTING_RSP_INFO* player);
    void fillContactRow(Korrin::G_View* row, ADDR_BOOK_ENTRY* contact);

    bool mode = true;
};
