// client/net/net_to_game_social.cpp
// The appliers of the friend replies: the friend strip, friend search,
// rankings, production history, making friends, the address-book import and
// the invitation list. Each takes the engine lock for its whole run.
#include "client/net/net_to_game_interface.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/text_converters.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/friend_results.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "protocol/commands.h"

#include <algorithm>
#include <cstdint>

using Korrin::EngineLockGuard;
using Korrin::logPrint;


namespace {

// A strip reply with fewer friends than this gets a placeholder entry at its end.
constexpr std::size_t kStripPage = 6;
// The upper right HUD view whose click refreshes my information.
constexpr int kMyInformationView = 11;

// Bits 0..2 from the friend record's sixth, fifth and fourth numbers.
int friendFlags(const uint32_t values[7]) {
    // With the sixth and fourth numbers set and the fifth zero, the result is 1 | 4 = 5.
    return (values[5] != 0 ? 1 : 0) | (values[4] != 0 ? 2 : 0) | (values[3] != 0 ? 4 : 0);
}

}  // namespace

// Callers such as decodeFriendEx already hold the engine lock when they come here, so it has to
// remain a lock that the same thread can take again. The payload is passed on as a bare pointer,
// and what it means depends on the act.
void NetToGameInterface::postRecord(int act, int status, void* payload, void* extra, int reserved, int value) {
    EngineLockGuard lock(engineLock());
    Appliers::postInfo(act, status, value, payload, extra, false, reserved);
}

// Fills the part that strip, search and import entries have in common. The numbers change places
// on the way: x goes to value3, y to value1 and z to value2. It reads the pool without taking the
// lock, which the appliers that call it in turn already hold.
void NetToGameInterface::fillFriend(FRIEND_FARM_INFOR* out, uint64_t id, int flags, int x, int y, int z,
                                    const char* account, int statueId, const char* nickname) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    out->userID = id;
    out->flags = flags;
    out->value1 = y;
    out->value2 = z;
    out->value3 = x;
    out->statueID = statueId;
    NormalizedPhone phone;
    const std::string accountText = Korrin::utf8ToGbkText(account);
    // Only a number recognised as mobile gives the entry a key. Otherwise the key keeps its
    // initial value, the failure is logged, and the rest of the entry is still filled.
    if (CPersonalInforPool::NormalizePhoneNumber(accountText.c_str(), phone) && phone.mobile) {
        out->accountKey = CPersonalInforPool::phoneKey(phone);
    } else {
        logPrint("NetToGameInterface", "Tel Error");
    }
    const PERSONALINFOR* mine = pool->getMyPersonalInfor();
    // The test for an empty key matters: without it, an entry with no key would match a player
    // whose own account is still empty and would be shown under the player's nickname.
    if (!out->accountKey.empty() && out->accountKey == mine->account) {
        out->displayName = mine->nickname;
    } else {
        out->displayName = pool->findNamebyTel(out->accountKey);
        const std::string nick = Korrin::utf8ToGbkText(nickname);
        // The contact name wins. The nickname stands in only when it says more than the number
        // itself; otherwise the display name stays empty.
        if (out->displayName.empty() && !nick.empty() && nick != out->accountKey) out->displayName = nick;
    }
    if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueId)) {
        out->statueIcon = statue->iconFile;
        out->statueDir = statue->pictureDir;
    }
}

// The mine flag picks the path, not the id. With it set, the player's own record is replaced and
// the panel refreshed, and no record is posted. Otherwise the details go into the pool as a
// friend's, and a record with the id tells the interface.
void NetToGameInterface::getDetailInfoByUserID(uint64_t id, const char*, const char* nickname, int totalExp,
                                               int level, int statueId, int money, const char* account, bool mine) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    const std::string nick = Korrin::utf8ToGbkText(nickname);
    if (nickname)
        logPrint("getDetailInfoByUserID", "NickName == %s", nickname);
    else
        logPrint("getDetailInfoByUserID", "NickName == null");
    const std::string accountText = account ? account : "";
    std::string name;
    if (id == pool->getMyPersonalInfor()->userID) {
        logPrint("getDetailInfoByUserID", "获取自己的农场信息结果未处理");
    } else if (account) {
        // The name found here serves only the friend path at the end: the contact name first, then
        // a nickname that differs from the account.
        name = pool->findNamebyTel(accountText);
        if (name.empty() && !nick.empty() && nick != accountText) name = nick;
    }
    if (mine) {
        // The panels show the placeholder name themselves for an empty
        // nickname, so the record keeps the nickname the server sent.
        PERSONALINFOR record;
        record.level = level;
        record.money = money;
        record.totalExp = totalExp;
        record.userID = id;
        record.statueID = statueId;
        record.account = accountText;
        record.nickname = nick;
        if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueId)) {
            record.statueIcon = statue->iconFile;
            record.statueDir = statue->pictureDir;
        }
        // The record lives on the stack, so its address is good only for the length of this call.
        pool->setMyPersonalInfor(&record);
        Korrin::G_GUIManager* gui = Korrin::G_GUIManager::existingInstance();
        Korrin::G_View* myPanel = gui ? gui->getViewById(kMyInformationView) : nullptr;
        Korrin::G_EventManager* events = Korrin::G_EventManager::existingInstance();
        // The panel is refreshed by posting a click on it, as if the user had pressed it. When the
        // GUI, the view or the event manager does not exist, the new record is still stored and
        // only the refresh is skipped.
        if (myPanel && events) events->postEvent(new Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, myPanel, 0, 0));
        return;
    }
    pool->putFriendInfor(id, level, totalExp, money, accountText.c_str(), statueId, name.c_str());
    // Here the payload is a heap object that goes out with the record, unlike in addFriend, where
    // the id itself sits in the pointer word.
    postRecord(kCmdGetUserInfo, kStatusSuccess, new uint64_t(id), nullptr, 0);
}

// The record is queued before the list is rebuilt. That order works because the lock is held to
// the end, so anyone who takes it to handle the record sees the finished list.
void NetToGameInterface::decodeFriendEx(int total,
                                        const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends) {
    EngineLockGuard lock(engineLock());
    // The total rides in the value word: the interface frees no payload of
    // this record.
    postRecord(kCmdFetchFriendsInfo, kStatusSuccess, nullptr, nullptr, 0, total);
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->releaseFriendList();
    for (const auto& f : friends) {
        decodeFriendList(f->userID, friendFlags(f->values), static_cast<int>(f->values[0]),
                         static_cast<int>(f->values[1]), static_cast<int>(f->values[6]), f->telephone,
                         static_cast<int>(f->values[2]), f->nickname);
    }
    // In strip mode a reply of 4 friends gets a fifth entry with realEntry 0, while 6 or more get
    // none. Code that walks the list has to check that mark before it treats an entry as a friend.
    // The size of this reply counts here, not the total.
    if (userInput()->mFriendStripMode && friends.size() < kStripPage) {
        FRIEND_FARM_INFOR* placeholder = new FRIEND_FARM_INFOR;
        placeholder->realEntry = 0;
        pool->putFriendInfor(placeholder);
    }
}

// Creates one strip entry and hands it to the pool, which keeps the pointer.
void NetToGameInterface::decodeFriendList(uint64_t id, int flags, int x, int y, int z, const char* account,
                                          int statueId, const char* nickname) {
    FRIEND_FARM_INFOR* entry = new FRIEND_FARM_INFOR;
    fillFriend(entry, id, flags, x, y, z, account, statueId, nickname);
    CPersonalInforPool::getInstance()->putFriendInfor(entry);
}

// Replaces the search results. The value goes into the record's reserved word, and the record is
// queued first, under the same lock that covers the refill.
void NetToGameInterface::decodeMoreFriends(const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends,
                                           unsigned value) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->releaseMoreFriends();
    postRecord(kCmdMoreFriends, kStatusSuccess, nullptr, nullptr, static_cast<int>(value));
    for (const auto& f : friends) {
        pool->putMoreFriendsInfo(decodeMoreFriendList(f->userID, friendFlags(f->values), static_cast<int>(f->values[0]),
                                                      static_cast<int>(f->values[1]), static_cast<int>(f->values[6]),
                                                      f->telephone, static_cast<int>(f->values[2]), f->nickname));
    }
}

// Returns a new entry that belongs to the caller and is not yet in any list; decodeMoreFriends
// puts it into the pool at once.
FRIEND_FARM_INFOR* NetToGameInterface::decodeMoreFriendList(uint64_t id, int flags, int x, int y, int z,
                                                            const char* account, int statueId,
                                                            const char* nickname) {
    FRIEND_FARM_INFOR* entry = new FRIEND_FARM_INFOR;
    fillFriend(entry, id, flags, x, y, z, account, statueId, nickname);
    return entry;
}

void NetToGameInterface::decodeFriendSortInfo(int a, int b, int c,
                                              const std::vector<std::unique_ptr<Korrin::tag_RankInfo>>& rows) {
    EngineLockGuard lock(engineLock());
    post(kCmdGetRank, kStatusSuccess, nullptr);
    // The rows are filed under the ranking type selected in the interface at this moment, as none
    // of the numbers passed in is used as a type. Only the head and rows of that type are
    // released; the other rankings stay.
    const int type = userInput()->mRankingType;
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->releaseFriendSortHeadInforByType(type);
    pool->releaseFriendSortByType(type);
    FRINED_SORT_HEAD_INFOR* head = new FRINED_SORT_HEAD_INFOR;
    head->sortType = type;
    head->value1 = a;
    head->value2 = b;
    head->value3 = c;
    pool->putFriendSortHeadInfor(head);
    for (const auto& row : rows) {
        STATUE* statue = StatuesPool::getInstance()->getIconPathByID(static_cast<int>(row->statueID));
        if (!statue) break;  // an unknown statue ends the ranking; earlier rows stay
        // Created only after the statue was found, so leaving the loop early leaves no unowned
        // entry behind.
        FRIEND_SORT_INFOR* entry = new FRIEND_SORT_INFOR;
        entry->userID = row->userID;
        entry->score = static_cast<int>(row->score);
        entry->statueID = static_cast<int>(row->statueID);
        entry->account = row->account;
        entry->nickname = Korrin::utf8ToGbkText(row->text);
        entry->statueIcon = statue->iconFile;
        entry->statueDir = statue->pictureDir;
        pool->putFriendSortInfoByType(type, entry);
    }
}

void NetToGameInterface::decodeMyHistoryProduct() { post(kActHarvestHistory, kStatusSuccess, nullptr); }

// The code becomes the record's status, extra goes into the reserved word, and friendsNow into the
// value word as 0 or 1.
void NetToGameInterface::addFriend(int, int code, uint64_t friendId, int extra, bool friendsNow) {
    // The friend id rides in the pointer word itself (not a heap object):
    // the interface frees no payload of this record.
    postRecord(kCmdInviteFriends, code, reinterpret_cast<void*>(static_cast<uintptr_t>(friendId)), nullptr, extra,
               friendsNow ? 1 : 0);
}

namespace {

// The told id stays: a count that brings no new asker tells nothing.
void keepPendingAsks(CPersonalInforPool::PendingAsks* out, int total, const Korrin::tag_FRIEND_INFO* newest) {
    // A negative total counts as none. Without a newest asker the id becomes 0, which
    // answersWaitingAsk reads as nobody to look for.
    out->count = total < 0 ? 0 : total;
    out->newestId = newest ? newest->userID : 0;
    out->newestName = newest ? Korrin::utf8ToGbkText(newest->nickname) : std::string();
}

}  // namespace

// Stores the count and the newest ask before posting, so the pool is up to date when the record is
// handled. answersWaitingAsk later compares friend lists with the id kept here.
void NetToGameInterface::setWaitingAsks(int total, const Korrin::tag_FRIEND_INFO* newest) {
    EngineLockGuard lock(engineLock());
    keepPendingAsks(&CPersonalInforPool::getInstance()->waitingAsks(), total, newest);
    postRecord(kCmdGetMyWaitingAsks, kStatusSuccess, nullptr, nullptr, 0, total);
}

// True when the player of the newest waiting ask is among these friends. Only that one id is kept,
// so an older ask that was answered does not show here. The stored ask is left unchanged.
bool NetToGameInterface::answersWaitingAsk(const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends) {
    EngineLockGuard lock(engineLock());
    const CPersonalInforPool::PendingAsks& waiting = CPersonalInforPool::getInstance()->waitingAsks();
    if (waiting.count <= 0 || waiting.newestId == 0) return false;
    for (const auto& f : friends)
        if (f && f->userID == waiting.newestId) return true;
    return false;
}

// Same steps as setWaitingAsks, but on the pool's separate askers record and under its own act, so
// the two counts do not overwrite each other.
void NetToGameInterface::setAskers(int total, const Korrin::tag_FRIEND_INFO* newest) {
    EngineLockGuard lock(engineLock());
    keepPendingAsks(&CPersonalInforPool::getInstance()->askers(), total, newest);
    postRecord(kActAskersCounted, kStatusSuccess, nullptr, nullptr, 0, total);
}

void NetToGameInterface::addMultiFriends(int, int code) { post(kCmdAddMultiFriends, code, nullptr); }

void NetToGameInterface::handleEmailInvitation(int, int code) { post(kCmdEMailInvitation, code, nullptr); }

// Replaces the import result. As in decodeFriendEx, the record is queued before the refill and the
// lock keeps the half-built list out of sight.
void NetToGameInterface::decodeFriendImporting(
    const std::vector<std::unique_ptr<Korrin::tag_FRIEND_IMPORTING_INFO>>& records) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->releaseFriendImportingRspInfos();
    post(kCmdFriendImporting, kStatusSuccess, nullptr);
    for (const auto& r : records) {
        const Korrin::tag_FRIEND_INFO& f = r->head;
        pool->putFriendImportingRspInfos(decodeFriendImportingList(
            r->kind, r->firstText.c_str(), f.userID, friendFlags(f.values), static_cast<int>(f.values[0]),
            static_cast<int>(f.values[1]), static_cast<int>(f.values[6]), f.telephone, static_cast<int>(f.values[2]),
            r->secondText.c_str()));
    }
    // Runs after the loop so that it works on the complete import result, and also when the reply
    // was empty.
    pool->FilterZorvoRanchPlayerFromAddrBook();
}

// Adds to the common friend fields which field matched and the text it matched on, converted to
// GBK. The new entry belongs to the caller.
FRIEND_IMPORTING_RSP_INFO* NetToGameInterface::decodeFriendImportingList(uint8_t matchField, const char* matchValue,
                                                                         uint64_t id, int flags, int x, int y, int z,
                                                                         const char* account, int statueId,
                                                                         const char* nickname) {
    FRIEND_IMPORTING_RSP_INFO* entry = new FRIEND_IMPORTING_RSP_INFO;
    fillFriend(entry, id, flags, x, y, z, account, statueId, nickname);
    entry->matchField = matchField;
    entry->matchValue = Korrin::utf8ToGbkText(matchValue);
    return entry;
}

// Fills the invitation list in two passes over the phone numbers. Numbers in the second map go in
// with the flag true if a contact name is known; contacts in neither map follow with false. With
// contacts A, B and C, a first map of A and a second of B and D, the list gets B as true and C as
// false, and D is only logged. The player's own number is left out of both passes.
void NetToGameInterface::decodeInviteFriend(const std::map<std::string, int>& first,
                                            const std::map<std::string, int>& second, const char* message,
                                            const char* award) {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    // The converted text is a temporary that lives until the end of this statement, so the pointer
    // is valid only during the call. A null message is passed on as null, not as empty text.
    pool->setStrMsg(message ? Korrin::utf8ToGbkText(message).c_str() : nullptr);
    pool->setStrAwardContext(award ? Korrin::utf8ToGbkText(award).c_str() : nullptr);
    pool->getVecInvite().clear();
    const std::map<std::string, std::string> names = pool->phoneNames();
    const std::string& mine = pool->getMyPersonalInfor()->account;
    for (const auto& entry : second) {
        const auto known = names.find(entry.first);
        if (known != names.end() && entry.first != mine) {
            pool->addInviteInfo(INVITE_INFO{true, entry.first, known->second});
        } else {
            logPrint("找不到联系人姓名忽略", "");
        }
    }
    for (const auto& entry : names) {
        // Keeps out numbers the server already reported in either map, so no contact is listed
        // twice. Only the keys of the maps matter; their numbers are not read.
        if (first.count(entry.first) || second.count(entry.first) || entry.first == mine) continue;
        pool->addInviteInfo(INVITE_INFO{false, entry.first, entry.second});
    }
    std::vector<INVITE_INFO>& invites = pool->getVecInvite();
    // Sorted after both passes, so that one order covers the entries of both.
    std::sort(invites.begin(), invites.end(), CPersonalInforPool::ComparesCHSstrInviteInfo);
}
