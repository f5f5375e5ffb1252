// client/ui/social/friend_sort_listeners.h
// The friend rankings panel's behaviour: the opener on the friend strip,
// the four tabs (each owning the adapter of its grid), the three list
// buttons of the good-and-evil page, the page buttons and the close
// buttons; and the page refresh that a ranking reply and the tabs share.
// Rankings are asked for only when none of the kind is stored (the list
// buttons and the animal page's species buttons always ask); a queued
// request starts the loading view 1199 and its reply's handler stops it.
// The animal tab asks for the ranked species synchronously, from the
// click, when the shop has none yet.
// The current kind (`mRankingType`) and the animal index
// (`mAnimalRankingPage`) live in G_WinUserInput; an arriving ranking is
// filed under the kind current when it is decoded.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
class CGameDataOcean;
class FriendSortAdapter;
class G_WinUserInput;
struct SHOPINFOR;

namespace friend_sort {

// Shows the page and hides the other three of 9006, 9015, 9020, 9030.
void showOnlyPage(Korrin::G_GUIManager* gui, int pageId);
// Queues the ranking request; true (and the loading view started) when
// the protocol took it.
bool requestRanking(Korrin::G_GUIManager* gui, int type, int animalId);
// The species' storage icon on the animal page's picture 9023; without an
// icon record the picture stays.
void showSpeciesIcon(Korrin::G_GUIManager* gui, CGameDataOcean* data, const SHOPINFOR& species);
// The species at the animal index of the shop's ranked list, or null when
// the list is empty (an index outside it is brought back into it).
SHOPINFOR* currentSpecies(CGameDataOcean* data, G_WinUserInput* input);
// Refreshes the page of `kind` from the stored header: page text, own-rank
// texts, (animal page) species title, icon and counter, (good-and-evil
// page) title, statue and the adapter's kind; the grid from its first
// entry. False, nothing changed, without a header of the kind.
bool showRanking(Korrin::G_GUIManager* gui, CGameDataOcean* data, G_WinUserInput* input, int kind);

}  // namespace friend_sort

// Base of the panel's listeners: what they are made with and reach.
class FriendSortListener : public Korrin::G_MouseListener {
protected:
    FriendSortListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    CGameDataOcean* gameData();
    G_WinUserInput* userInput();
    // Entries stored for the kind.
    int storedCount(int kind);
    // Makes `kind` current and shows only its page; asks for the ranking
    // when none of the kind is stored.
    void openList(int kind, int pageId);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The friend strip's rankings button: opens the panel on the level tab.
class SortFriendsListener : public FriendSortListener {
public:
    SortFriendsListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : FriendSortListener(gui, farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Hides the panel, releases the tabs and drops every stored ranking.
class SortCloseListener : public FriendSortListener {
public:
    SortCloseListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : FriendSortListener(gui, farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// A tab: makes the adapter of its kind, owns it and binds it to its grid,
// which must be registered before the tab is made.
class TabSortListener : public FriendSortListener {
public:
    ~TabSortListener() override;
    TabSortListener(const TabSortListener&) = delete;
    TabSortListener& operator=(const TabSortListener&) = delete;
    FriendSortAdapter* getAdapter() const { return mAdapter; }

protected:
    TabSortListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui, int kind, int gridId);

    FriendSortAdapter* mAdapter;
};

class TabSortLevelListener : public TabSortListener {
public:
    TabSortLevelListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class TabSortMoneyListener : public TabSortListener {
public:
    TabSortMoneyListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Fetches the ranked species once (synchronously); with no animal ranking
// stored, starts again at the first species. With no species at all it
// asks nothing and stops the loading view.
class TabSortAnimalListener : public TabSortListener {
public:
    TabSortAnimalListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// With none of the three lists stored it asks for the goodness list; with
// any stored it shows the goodness list again when another was shown, so
// the kind, grid, texts and page buttons agree.
class TabSortFriendnessListener : public TabSortListener {
public:
    TabSortFriendnessListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The good-and-evil page's list buttons: always ask for their list.
class SubSortListener : public FriendSortListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    SubSortListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int kind, const char* const* notice)
        : FriendSortListener(gui, farm), mKind(kind), mNotice(notice) {}

private:
    int mKind;
    const char* const* mNotice;
};

class GoodnessSortListener : public SubSortListener {
public:
    GoodnessSortListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

class EvilSortListener : public SubSortListener {
public:
    EvilSortListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

class FriendnessSortListener : public SubSortListener {
public:
    FriendnessSortListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

// Page buttons of the level, money and good-and-evil pages: two pages of
// five, "1/2" and "2/2"; nothing without stored entries or past either end.
class SortPageListener : public FriendSortListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    SortPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int gridId, int pageTextId, bool next)
        : FriendSortListener(gui, farm), mGridId(gridId), mPageTextId(pageTextId), mNext(next) {}

private:
    int mGridId;
    int mPageTextId;
    bool mNext;
};

class LevelSortNextPageListener : public SortPageListener {
public:
    LevelSortNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
class LevelSortPrePageListener : public SortPageListener {
public:
    LevelSortPrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
class MoneySortNextPageListener : public SortPageListener {
public:
    MoneySortNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
class MoneySortPrePageListener : public SortPageListener {
public:
    MoneySortPrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
// The good-and-evil pair pages through the list its grid shows.
class FriendSortNextPageListener : public SortPageListener {
public:
    FriendSortNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};
class FriendSortPrePageListener : public SortPageListener {
public:
    FriendSortPrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
};

// The animal page's buttons step through the ranked species, wrapping at
// both ends, and ask for the new species' ranking; with no species they
// do nothing.
class AnimSortPageListener : public FriendSortListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    AnimSortPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int step)
        : FriendSortListener(gui, farm), mStep(step) {}

private:
    int mStep;
};

class AnimSortNextPageListener : public AnimSortPageListener {
public:
    AnimSortNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : AnimSortPageListener(gui, farm, 1) {}
};

class AnimSortPrePageListener : public AnimSortPageListener {
public:
    AnimSortPrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : AnimSortPageListener(gui, farm, -1) {}
};
