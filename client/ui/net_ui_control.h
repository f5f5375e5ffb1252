// client/ui/net_ui_control.h
// NetUIControl: the finished-request dispatcher. Once per frame
// processRusult walks the user input's list of NET_RET_INFO records (one
// per finished request, appended by the reply side under the engine lock)
// and hands each to the handler of its act, which shows the outcome on the
// panels and frees the payload; then it empties the list.
//  - status 10005 (session expired) while no session renewal runs: the
//    records handled before it leave the list, the quit dialog 5051 shows,
//    and the walk stops with this record and all behind it still queued;
//  - status 10048 (server busy): the busy toast, the handler is skipped;
//  - an act without a handler: one log line.
// Words a record owns and its handler left in place (set to null when a
// handler frees one itself) are freed once the record is consumed: the heap
// int pen kind in the fifth word of act 2021.
// Records a handler's synchronous request appends during the walk are
// handled in the same walk.
// One instance per process (getInstance). Window thread only, inside the
// frame's engine lock; the reply side appends under the same lock.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "client/game/scene_parts.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

namespace Korrin {
class G_GUIManager;
class GFarmProtocol;
}  // namespace Korrin

class CGameDataOcean;
class G_WinUserInput;
struct NET_RET_INFO;

class NetUIControl {
public:
    // Made on first use over the process's GUI manager, user input and game
    // data; the protocol client is fetched when a handler first asks for it.
    static NetUIControl* getInstance();
    static NetUIControl* existingInstance() { return sInstance; }
    NetUIControl(Korrin::G_GUIManager* gui, G_WinUserInput* input, CGameDataOcean* gameData,
                 Korrin::GFarmProtocol* protocol);
    // Only clears the static pointer.
    ~NetUIControl();
    NetUIControl(const NetUIControl&) = delete;
    NetUIControl& operator=(const NetUIControl&) = delete;

    void processRusult();

    // Act 100 and act 101: the time-out or network-error toast, and the
    // loading effect stopped. A record whose value is 1 (the same outage,
    // already told) only stops the loading effect.
    void networkTimeout(const NET_RET_INFO* record = nullptr);
    void networkError(const NET_RET_INFO* record = nullptr);
    // Act 102: nothing at the world's address. The outage's first failure
    // says so with the address; a later one of the same outage says it
    // again only to a player waiting on a panel (the loading effect up),
    // so a timed request fails quietly.
    void worldUnreachable(const NET_RET_INFO* record);
    // Act 103: the world answers again.
    void worldBack();
    // What the two say (GBK), with the world's address when known.
    std::string worldUnreachableText();
    std::string worldBackText();

    // The failure toast of a handler without a text of its own for the
    // record's status: the server's own text for 10090 (its payload is
    // freed; a null one shows nothing), the busy text for 10004, the
    // network-error text for every other status.
    void showFailure(NET_RET_INFO* record);

    // Act 7009: the encourage panel opened on the first notice when the
    // user-notify reply brought any (client/ui/social/encourage_panel.cpp).
    void encourageSearch(NET_RET_INFO* record);
    // Friend finding (client/ui/social/friend_finding.cpp): a key search or a
    // batch of recommendations (7004) shows its panel, an add-all (5009)
    // says how it went.
    void loadMoreFriendsResult(NET_RET_INFO* record);
    void addMultiFriends(NET_RET_INFO* record);
    // The import's answer (7020) shows the importing result on its players
    // page; an invitation (7021) says how it went
    // (client/ui/social/address_book_import.cpp).
    void loadFriendImportResult(NET_RET_INFO* record);
    void handleEmailInvitation(NET_RET_INFO* record);
    // Trade results (trade_results.cpp): the storehouse list (6001), a sale
    // (4001, also the sell-all's), a purchase (4002), grass put into the
    // trough (2015) and an ornament set or removed (6006).
    void loadStorage(NET_RET_INFO* record);
    void sellProductAct(NET_RET_INFO* record);
    void purchaseGoodsAct(NET_RET_INFO* record);
    void addGrassAct(NET_RET_INFO* record);
    void useOrnament(NET_RET_INFO* record);
    // The friend strip's page arrived (act 5001, both lists): page count,
    // page and empty texts, rows, the strip shown; the loading effect
    // stops in every case.
    void loadFriendList(NET_RET_INFO* record);
    // A friend was added (act 5018): the next farm is awaited; when the
    // friend-finding lists show the player, their row says "added".
    void addFriend(NET_RET_INFO* record);
    // The player's asks that wait (5025) name themselves on the strip's free
    // row; the asks to the player (kActAskersCounted) show on the
    // 认识我的人 tab, and a new one is told once.
    void waitingAsksCounted(NET_RET_INFO* record);
    void askersCounted(NET_RET_INFO* record);
    // Act kActHarvestHistory: the harvest history from its first page, or the no-harvest
    // text (client/ui/social/harvest_list.cpp).
    void loadMyHistoryProductList(NET_RET_INFO* record);
    // Act 2027: the present's line, then the bag's ornament grid or its
    // goods refreshed; a refusal shows the server's text
    // (client/ui/social/present_listeners.cpp).
    void dealpresent(NET_RET_INFO* record);

    // Act 5021: the rankings panel's page of the current kind shows the
    // ranking just stored (client/ui/social/friend_sort_results.cpp).
    void loadFriendSortList(NET_RET_INFO* record);

    // The personal panel's lists (personal_results.cpp). Each first stops
    // the wait indicator the record's payload word names (the loading view
    // when set, else the panel's own) and does nothing more when its value
    // word is set. Notices (7002; the status word is a success flag), leave
    // messages (5010), the farm log (5015): on success the list's page and
    // tab shown in panel 42, else the failure toast. The farm-state check
    // (5016): the news marks from the new-item bits of the value word,
    // merged into the old ones when the payload word is set.
    void dealNotify(NET_RET_INFO* record);
    void dealLeaveMsg(NET_RET_INFO* record);
    void loadLogAct(NET_RET_INFO* record);
    void LogSearchAct(NET_RET_INFO* record);

    using Handler = void (*)(NetUIControl*, NET_RET_INFO*);
    // Enters the handler of an act (the result families enter theirs; a
    // null handler makes the act known and silent).
    static void setHandler(int act, Handler handler);
    // A handler family enters its acts from its own file when the library
    // loads: one file-scope `const NetUIControl::Registration` listing
    // {act, handler} pairs, so no family edits another's table.
    struct Registration {
        Registration(std::initializer_list<std::pair<int, Handler>> entries);
    };

    // Farm action results: the outcome of a harvest, an added animal, a
    // cure, a drug, a hurried production, a theft, an opened box, a used
    // prop, a pen upgrade, an avatar or nickname change, shown once the reply
    // side has applied it (farm_action_results.cpp).
    void harvestProduct(NET_RET_INFO* record);
    void feedAnimal(NET_RET_INFO* record);
    void doctorAnimal(NET_RET_INFO* record);
    void drugAnimalAct(NET_RET_INFO* record);
    void stealProduct(NET_RET_INFO* record);
    void ganChan(NET_RET_INFO* record);
    void harvestAnimal(NET_RET_INFO* record);
    void stealAll(NET_RET_INFO* record);
    void harvestAll(NET_RET_INFO* record);
    void ganChanAll(NET_RET_INFO* record);
    void useMagicBox(NET_RET_INFO* record);
    void useProps(NET_RET_INFO* record);
    void updatePeng(NET_RET_INFO* record);
    void modifyStatue(NET_RET_INFO* record);
    void modifyNickname(NET_RET_INFO* record);
    void downLoadConfigFile(NET_RET_INFO* record);
    void getPrice();
    // On my farm, the pen-upgrade button in step with my level, pen and
    // money: the blinking 2101 when an upgrade is open and affordable, the
    // plain 2000 in its unaffordable or locked look otherwise, none once
    // the pen is full grown. Elsewhere nothing.
    void setUpgradeBtnState();

    // Entering a farm (farm_entry.cpp): the user information of act 1004
    // switches the shown farm (entityFriendFarm), then the scene (1011) and
    // animal (1009) replies, in either order, end the wait.
    void entityFriendFarm();
    void getSceneInfo(NET_RET_INFO* record);
    void getAnimalInfo(NET_RET_INFO* record);
    // True while my own farm is shown.
    bool isMyFarm() const;

    // The bag refresh after an item left the bag (a fed animal, an opened
    // box), given the goods type the bag's lists show; the bag panel sets it.
    using BagRefresh = void (*)(NetUIControl*, int goodsType);
    static void setBagRefresh(BagRefresh refresh);
    static BagRefresh bagRefresh();

    // What the handlers work with.
    Korrin::G_GUIManager* getGUIManager() const { return mGUIManager; }
    G_WinUserInput* getUserInput() const { return mUserInput; }
    CGameDataOcean* getGameData() const { return mGameData; }
    Korrin::GFarmProtocol* getProtocol();

    // Failed scene-configuration and animal-list replies in a row.
    int sceneRetryCount = 0;
    int animalRetryCount = 0;
    // True while a handler runs over the record of a request the world
    // never answered (NetToGameInterface::kStatusNotReached, handed on as
    // status 0).
    bool dispatchingUnanswered() const { return mDispatchingUnanswered; }

private:
    // The handler table: acts whose handlers exist. 1013 maps to none.
    static std::map<int, Handler>& handlers();
    void dispatch(NET_RET_INFO* record);
    // Frees what the consumed record still owns (see the head comment).
    static void releaseOwnedWords(NET_RET_INFO* record);
    void showSessionExpired();

    Korrin::G_GUIManager* mGUIManager;
    G_WinUserInput* mUserInput;
    bool mDispatchingUnanswered = false;
    CGameDataOcean* mGameData;
    Korrin::GFarmProtocol* mProtocol;

    static NetUIControl* sInstance;
};

// The dispatcher as the scene controller's per-frame part. The dispatcher
// holds the user input and GUI manager the scene controller tears down, so
// it goes with the part.
class NetUIControlPart : public NetUIPart {
public:
    ~NetUIControlPart() override { delete NetUIControl::existingInstance(); }
    void processRusult() override { NetUIControl::getInstance()->processRusult(); }
};
