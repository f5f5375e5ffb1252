// client/ui/social/friend_visit.h
// Visiting a farm: the click listener of one head of the friend strip and
// the visit itself, which switches the HUD to the shown farm's mode (the
// player's own or a friend's), removes the animals of the farm shown so far
// with their billboards, and asks for the new farm's configuration, animals
// and state; the replies rebuild the scene.
// A head's listener and the confirmation dialog keep copies of the friend's
// record: the friend list they came from is replaced by the next page reply.
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

#include "client/game/personal_infor_pool.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

// Views a visit switches besides the HUD's (ui_ids.h).
constexpr int kSetAvatarButtonId = 159;
constexpr int kMoreFriendsEntryId = 65536;
// The scene-refresh word a visit leaves for the farm step.
constexpr int kVisitRefreshWord = 28;

// The last-read log time of a farm owner as the farm-state request sends
// it: "%04d-%02d-%02d %02d:%02d:%02d %03d" of the time kept for the owner's
// low 32 bits, or 2008-12-20 00:00:00 000 when none is kept.
std::string farmStateTime(unsigned long long ownerId);

// The visit's steps once the shown farm's owner is set (and, for a friend,
// the friend's record put in the personal information pool): HUD, animals,
// tool targets, the three requests, the HUD's values and pictures. The home
// button does the same for the player's own farm.
void showVisitedFarm(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);

// The click listener of one strip head. Keeps its own copy of the record.
class FriendItemListener : public Korrin::G_MouseListener {
public:
    FriendItemListener(Korrin::G_GUIManager* gui, const FRIEND_FARM_INFOR* record, CFarmScriptInterface* farm);
    // The placeholder opens the more-friends entry; in the know-me list a
    // head asks whether to add the person; in the my-friends list it visits.
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    void visitFriendFarm();

    const FRIEND_FARM_INFOR& getRecord() const { return mRecord; }

private:
    FRIEND_FARM_INFOR mRecord;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The record the confirmation dialog 13 carries while it asks whether to
// add a person of the know-me list: one copy, kept here for as long as the
// dialog may be answered, so no reply can free it under the dialog.
FRIEND_FARM_INFOR* pendingFriendConfirmation();
