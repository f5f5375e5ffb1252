/*
 * Creates, fills and empties the stores of player, friend, ranking, invitation and message data
 * behind one lazily made pool. Lists of raw pointers own their elements: a put hands the object
 * over, and the matching release deletes it and leaves the list empty for refilling. Callers get
 * references and pointers into these stores, so a release ends the life of whatever they still
 * hold. Ranking types 1 to 6 map to array slots 0 to 5. Names are ordered by converting GBK to
 * UTF-16 and asking a per-thread ICU collator.
 */
#include "client/game/personal_infor_pool.h"

#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace {

// Texts of this many UTF-16 units or more compare as empty.
constexpr std::size_t kCompareUnits = 260;

// Clearing after the deletes makes a second release harmless. Items must come from new and sit in
// one owning container only, or they would be deleted twice.
template <typename T>
void deleteAll(T& container) {
    for (auto* item : container) delete item;
    container.clear();
}

// A Chinese collator per thread: collators are not safe to share between
// threads that compare at once.
class ChineseCollator {
public:
    // When ICU cannot open the collator, get() stays null and ComparesCHSstr answers false for
    // every pair.
    ChineseCollator() {
        UErrorCode status = U_ZERO_ERROR;
        mCollator = ucol_open("zh", &status);
        if (U_FAILURE(status)) {
            if (mCollator) ucol_close(mCollator);
            mCollator = nullptr;
            return;
        }
        // Width and accents do not count; case still does.
        ucol_setStrength(mCollator, UCOL_PRIMARY);
        // Primary strength alone would treat "a" and "A" as equal; the separate case level brings
        // that difference back.
        ucol_setAttribute(mCollator, UCOL_CASE_LEVEL, UCOL_ON, &status);
    }
    ~ChineseCollator() {
        if (mCollator) ucol_close(mCollator);
    }
    UCollator* get() { return mCollator; }

private:
    UCollator* mCollator = nullptr;
};

// The terminator counts towards the limit: 259 units pass (259 + 1 = 260), 260 units give an empty
// string. Null and unconvertible texts end up empty too, so all of these tie with each other.
std::u16string comparable(const char* text) {
    std::u16string units;
    if (!text || !Platform::gbkToUtf16(text, units, Platform::Unmappable::kQuestionMark)) return std::u16string();
    if (units.size() + 1 > kCompareUnits) return std::u16string();
    return units;
}

}  // namespace

CPersonalInforPool* CPersonalInforPool::sInstance = nullptr;

CPersonalInforPool* CPersonalInforPool::getInstance() {
    if (!sInstance) sInstance = new CPersonalInforPool();
    return sInstance;
}

// Winds the local clock back to midnight. The -1 lets mktime work out whether daylight saving
// applied at midnight, which can differ from now on the day the clocks change.
CPersonalInforPool::CPersonalInforPool() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    setStartOfToday(std::mktime(&local));
}

// The containers would free only their pointers, so each owning list is released by hand.
CPersonalInforPool::~CPersonalInforPool() {
    delete mMine;
    delete mFriend;
    mLogs.clear();
    mNotices.clear();
    releaseFriendList();
    releaseMoreFriends();
    for (int i = 0; i < 6; ++i) releaseSort(i);
    releaseFriendSortHeadInfor();
    releaseMyHarvestInfor();
    mInvites.clear();
    clearLeaveMsg();
    releaseAddrBookEntries();
    releaseFriendImportingRspInfos();
    // Lets a later getInstance build a new pool instead of returning a dangling pointer.
    if (sInstance == this) sInstance = nullptr;
}

PERSONALINFOR* CPersonalInforPool::getMyPersonalInfor() {
    if (!mMine) mMine = new PERSONALINFOR();
    return mMine;
}

// Copies into the existing record, so pointers from getMyPersonalInfor stay valid.
void CPersonalInforPool::setMyPersonalInfor(const PERSONALINFOR* info) {
    if (!info) return;
    PERSONALINFOR* mine = getMyPersonalInfor();
    mine->level = info->level;
    mine->money = info->money;
    mine->totalExp = info->totalExp;
    mine->userID = info->userID;
    mine->statueID = info->statueID;
    mine->landSlots = info->landSlots;
    mine->account = info->account;
    mine->statueIcon = info->statueIcon;
    mine->nickname = info->nickname;
    mine->statueDir = info->statueDir;
}

void CPersonalInforPool::releaseMyPersonalInfor() {
    delete mMine;
    // getMyPersonalInfor tests this pointer and makes a blank record on the next request.
    mMine = nullptr;
    // Another player's asks are not this one's.
    mWaitingAsks = PendingAsks();
    mAskers = PendingAsks();
}

PERSONALINFOR* CPersonalInforPool::getFriendPersonalInfor() {
    if (!mFriend) mFriend = new PERSONALINFOR();
    return mFriend;
}

// A null or empty account keeps the one already held, while a null nickname becomes empty.
void CPersonalInforPool::putFriendInfor(uint64_t id, int level, int totalExp, int money, const char* account,
                                        int statueID, const char* nickname) {
    PERSONALINFOR* shown = getFriendPersonalInfor();
    shown->userID = id;
    shown->level = level;
    shown->totalExp = totalExp;
    shown->money = money;
    shown->statueID = statueID;
    if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueID)) {
        shown->statueIcon = statue->iconFile;
        shown->statueDir = statue->pictureDir;
    }
    shown->nickname = nickname ? nickname : "";
    if (account && *account) shown->account = account;
}

void CPersonalInforPool::putFriendInfor(FRIEND_FARM_INFOR* friendInfo) {
    if (friendInfo) mFriendList.push_back(friendInfo);
}

std::map<std::string, std::string> CPersonalInforPool::phoneNames() const {
    std::map<std::string, std::string> names;
    for (const auto& entry : mPhoneNames) names[entry.first] = entry.second.name;
    return names;
}

void CPersonalInforPool::releaseFriendList() {
    deleteAll(mFriendList);
}

// The search compares addresses only; a record not in this list is neither touched nor deleted.
// After a match the caller's pointer is dead.
void CPersonalInforPool::removeMoreFriend(FRIEND_FARM_INFOR* info) {
    const auto found = std::find(mMoreFriends.begin(), mMoreFriends.end(), info);
    if (found == mMoreFriends.end()) return;
    mMoreFriends.erase(found);
    delete info;
}

void CPersonalInforPool::releaseMoreFriends() {
    deleteAll(mMoreFriends);
}

FRINED_SORT_HEAD_INFOR* CPersonalInforPool::getFriendSortHeadInforByType(int type) {
    for (FRINED_SORT_HEAD_INFOR* head : mSortHeads) {
        if (head->sortType == type) return head;
    }
    return nullptr;
}

// Removes the first match only. Returning at once matters, because the erase invalidates the
// iterator.
void CPersonalInforPool::releaseFriendSortHeadInforByType(int type) {
    for (auto it = mSortHeads.begin(); it != mSortHeads.end(); ++it) {
        if ((*it)->sortType == type) {
            delete *it;
            mSortHeads.erase(it);
            return;
        }
    }
}

void CPersonalInforPool::releaseFriendSortHeadInfor() {
    deleteAll(mSortHeads);
}

// The index is not checked: callers pass 0 to 5, one less than the ranking type.
void CPersonalInforPool::releaseSort(int index) {
    deleteAll(mSorts[index]);
}

void CPersonalInforPool::putFriendSortInfoByType(int type, FRIEND_SORT_INFOR* row) {
    if (type >= 1 && type <= 6) mSorts[type - 1].push_back(row);
}

void CPersonalInforPool::releaseFriendSortByType(int type) {
    if (type >= 1 && type <= 6) releaseSort(type - 1);
}

// The fallback list is handed out by mutable reference, so it is emptied on each request; rows put
// there are dropped, not deleted.
std::list<FRIEND_SORT_INFOR*>& CPersonalInforPool::getFriendSortInfoByType(int type) {
    if (type >= 1 && type <= 6) return mSorts[type - 1];
    // Before any ranking tab was chosen the type is 0: an empty list.
    mNoSort.clear();
    return mNoSort;
}

void CPersonalInforPool::releaseMyHarvestInfor() {
    deleteAll(mHarvest);
}

std::string CPersonalInforPool::getBtnTextByEncourageType(int type) {
    if (type == 1) return str_invite_again;
    if (type == 2) return str_invite_text;
    Korrin::logPrint("getBtnTextByEncourageType error", "type = %d", type);
    return std::string();
}

// The sign test comes first, since a negative index cast to size_t would turn into a huge number.
void CPersonalInforPool::modifyIviteInfo(int index, bool selected) {
    if (index >= 0 && static_cast<std::size_t>(index) < mInvites.size()) mInvites[index].selected = selected;
}

bool CPersonalInforPool::ComparesCHSstr(const char* a, const char* b) {
    thread_local ChineseCollator collator;
    if (!collator.get()) return false;
    const std::u16string left = comparable(a);
    const std::u16string right = comparable(b);
    return ucol_strcoll(collator.get(), left.data(), static_cast<int32_t>(left.size()), right.data(),
                        static_cast<int32_t>(right.size())) == UCOL_GREATER;
}

// The arguments are swapped to sort ascending: for a = "A" and b = "B" it asks whether "B" comes
// after "A", gets true, and "A" goes first.
bool CPersonalInforPool::ComparesCHSstrInviteInfo(const INVITE_INFO& a, const INVITE_INFO& b) {
    return ComparesCHSstr(b.name.c_str(), a.name.c_str());
}

// The total is reset with the list so that it does not outlive the messages it counted.
void CPersonalInforPool::clearLeaveMsg() {
    deleteAll(mLeaveMsgs);
    mTotalNum = 0;
}

// Null keeps the previous text; an empty string replaces it.
void CPersonalInforPool::setStrAwardContext(const char* text) {
    if (!text) {
        Korrin::logPrint("setStrAwardContext", "==NULL");
        return;
    }
    mAwardText = text;
}

void CPersonalInforPool::setStrMsg(const char* text) {
    if (!text) {
        Korrin::logPrint("setStrMsg", "==NULL");
        return;
    }
    mMsgText = text;
}

// Capacity is in UTF-16 units, not bytes: five units need a capacity of at least 6. Converting
// into a temporary first keeps `out` untouched on failure.
bool CPersonalInforPool::MByteToWChar(const char* text, char16_t* out, unsigned long capacity) {
    if (!text || !out) return false;
    std::u16string units;
    if (!Platform::gbkToUtf16(text, units)) return false;
    if (units.size() + 1 > capacity) return false;
    std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
    out[units.size()] = 0;
    return true;
}
