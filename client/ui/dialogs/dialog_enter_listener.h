// client/ui/dialogs/dialog_enter_listener.h
// DialogEnterListener: the OK of the confirmation dialog 13 and the add or
// invite button of the friend-finding and importing-result rows. The
// clicked button's parent (the holder: the dialog or the row) carries the
// pending action as its tag (a DialogEnterTag) and the action's record as
// its parameter; a click hides the holder and performs the action.
// Requests are queued; replies come back through the finished-request
// dispatcher. Window thread, inside the frame's engine lock.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
struct FRIEND_FARM_INFOR;

enum DialogEnterTag {
    Close = 0,
    SellProduct = 1,
    BagItem = 2,
    BadTag = 3,
    Nothing = 4,
    QuitGameTag = 5,
    AddFriendAndVisit = 6,
    Present = 7,
    LogOut = 8,
    AddSearchedFriend = 9,
    AddImportedPlayer = 10,
    InviteContact = 11,
};

// The friend strip's adapter shows one page of the strip; the adapter of
// grid 34 implements this so the page can be set from outside.
class CFriendStripPaging {
public:
    virtual ~CFriendStripPaging() {}
    virtual void setPage(int page) = 0;
};

// What the listener hands to the social panels, which install these: the
// refresh of the importing-result panel's players (tag 10) and contacts
// (tag 11) lists. An empty refresh is skipped with a log line.
struct DialogEnterHooks {
    std::function<void()> updateAddableView;
    std::function<void()> updateNeedInviteView;
};

class DialogEnterListener : public Korrin::G_MouseListener {
public:

    DialogEnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    static void setHooks(const DialogEnterHooks& hooks);

private:
    void addFriendBack(FRIEND_FARM_INFOR* person);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
