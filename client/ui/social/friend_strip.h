// client/ui/social/friend_strip.h
// The friend strip's behaviour: the friend button 1001 that opens and closes
// the strip, the grid adapter that makes one row per head (six a page), the
// two tabs (my friends, people who know me), the page arrows and the close
// button. Every listener here only asks for a page; the reply fills the
// personal information pool's friend list and the finished-request handler
// refreshes the strip (friend_list_results.cpp).
// The strip's mode and the two page indexes live in G_WinUserInput; the
// adapter keeps the page it numbers its rows from.
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

#include "client/ui/dialogs/dialog_enter_listener.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class G_WinUserInput;
struct FRIEND_FARM_INFOR;

// Views of the strip and of the HUD it switches.
constexpr int kFriendButtonId = 1001;
constexpr int kFriendPageTextId = 35;
constexpr int kFriendEmptyTextId = 36;
constexpr int kMyFriendsTabId = 5052;
constexpr int kKnowMeTabId = 5053;
constexpr int kFriendCloseButtonId = 9101;
constexpr int kFriendFindButtonId = 9102;
constexpr int kFriendRankingButtonId = 9100;
// Heads a page holds.
constexpr int kFriendPageSize = 6;

// Local ids of a strip row's children (found through the row).
namespace friend_strip_row {
constexpr int kHead = 1;
constexpr int kName = 2;
constexpr int kStealMark = 3;
constexpr int kHurryMark = 4;
constexpr int kCureMark = 5;
constexpr int kRank = 7;
constexpr int kClickArea = 8;
constexpr int kPlaceholderText = 9;
}  // namespace friend_strip_row

// The page index (from 0) of the strip's current mode: the friend page or
// the know-me page.
int& friendStripPage(G_WinUserInput* input);

// Asks for page `page` (counted from 1) of the current mode's list, six
// heads a page. False when the request was not queued.
bool requestFriendStripPage(G_WinUserInput* input, int page);

// Once a frame: a strip left stale by an added friend asks for its page
// again while it shows (a closed strip asks when it opens).
void refreshStaleFriendStrip(Korrin::G_GUIManager* gui, G_WinUserInput* input);

// Once a frame: the friend button clicked while the registration search
// still ran opens the strip as soon as that search has ended.
void openWaitingFriendStrip(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);

// Selects the my-friends tab (5052 pressed, white caption, gold face) or the
// know-me tab (the mirror).
void selectFriendTab(Korrin::G_GUIManager* gui, bool myFriends);

// Closes the strip: hides 9 and the collapsed tabs 4 and 5, releases the
// tool word, and shows the upper bar 1 with the lower bar of the shown
// farm (2 on the player's own, 3 on a friend's).
void closeFriendStrip(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
// The same on the user input and whether the shown farm is the player's.
void closeFriendStrip(Korrin::G_GUIManager* gui, G_WinUserInput* input, bool ownFarm);

// The adapter of grid 34: the page of the friend list last received.
class FriendAutoAdapter : public Korrin::G_ListAdapter, public CFriendStripPaging {
public:
    // Registers its five pictures (row background, three marks, rank badge).
    FriendAutoAdapter(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~FriendAutoAdapter() override;

    // Rows on the page: the list's size, at most six (takes the engine lock).
    int getCount() override;
    // A new row when `reuse` is null (then the page text 35 is written too),
    // filled with the record `position` steps from the list's front.
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    void setPage(int page) override { mPage = page; }
    int getPage() const { return mPage; }

private:
    Korrin::G_View* createRow(int position);
    void fillRow(Korrin::G_View* row, int position, const FRIEND_FARM_INFOR& record);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    Korrin::G_ABaseTexture* mRowBackground;
    Korrin::G_ABaseTexture* mStealMark;
    Korrin::G_ABaseTexture* mHurryMark;
    Korrin::G_ABaseTexture* mCureMark;
    Korrin::G_ABaseTexture* mRankBadge;
    int mPage = 0;
};

// The friend button 1001. Owns the adapter it sets on grid 34, so grid 34
// must be registered before it is made; it lives as long as the grid (both
// go with the interface's view tree).
class FriendListener : public Korrin::G_MouseListener {
public:
    FriendListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~FriendListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    FriendAutoAdapter* getAdapter() const { return mAdapter; }

private:
    CFarmScriptInterface* mFarm;
    FriendAutoAdapter* mAdapter;
    Korrin::G_GUIManager* mGUIManager;
};

class FriendStripListener : public Korrin::G_MouseListener {
public:
    FriendStripListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    G_WinUserInput* input() const;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Tab 5052.
class MyFriendListener : public FriendStripListener {
public:
    using FriendStripListener::FriendStripListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Tab 5053: the strip is emptied at once, then the page is asked for.
class RecognizeMeListener : public FriendStripListener {
public:
    using FriendStripListener::FriendStripListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The page arrows: the grid is the view 34 beside the arrow; the last page
// wraps to the first and the first to the last.
class FriendNextPageListener : public FriendStripListener {
public:
    using FriendStripListener::FriendStripListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class FriendPrePageListener : public FriendStripListener {
public:
    using FriendStripListener::FriendStripListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Button 9101: closes an open strip.
class FriendCloseListener : public Korrin::G_MouseListener {
public:
    FriendCloseListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};
