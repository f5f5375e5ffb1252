// client/game/personal_infor_pool.h
// CPersonalInforPool: everything the client knows about people: the player's
// own record and the shown friend's, the friend strip, the rankings, friend
// search results, the production history, encouragement and leave messages,
// the invitation list, the farm logs and system notices (with their display
// texts), the imported address book and the server's import answer, and the
// phone-number form in which accounts are compared.
// A process-wide singleton owned by the game data ocean. No lock of its own:
// the reply appliers change it under the engine lock, the panels read it
// inside the frame, which holds the same lock. The pool only stores; the
// appliers decide what goes in. Texts are GBK.
#pragma once

#include "client/game/log_notice.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <string>
#include <vector>

struct ADDR_BOOK_ENTRY;

// A player's record.
struct PERSONALINFOR {
    int level = -1;
    int money = -1;
    int totalExp = -1;
    int unused = 0;
    uint64_t userID = ~uint64_t(0);
    int statueID = 0;
    int landSlots = 0;           // land slots of the player's farm
    std::string account;         // the login account (phone number)
    std::string statueIcon;      // icon file of the statue
    std::string nickname;
    std::string statueDir;       // picture directory of the statue
    float balance = 0.0f;
    std::string balanceText;
    int hasBind = -1;            // first account-check flag
    int hasFillPwd = -1;         // second account-check flag
};

// One friend of the strip or of a friend search.
struct FRIEND_FARM_INFOR {
    uint64_t userID = 0;
    int flags = 0;               // bits 0..2: the friend record's indicators
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int statueID = 0;
    std::string accountKey;      // "%03d%08d" of a mobile account, else empty
    std::string displayName;
    std::string statueIcon;
    std::string statueDir;
    uint8_t realEntry = 1;       // 0: the placeholder where a friend can be added
    uint8_t addedFlag = 0;       // set once the player has been asked (kAsked) or is a friend (kFriends)
    static constexpr uint8_t kFriends = 1;
    static constexpr uint8_t kAsked = 2;  // the ask waits for the other to ask back
    virtual ~FRIEND_FARM_INFOR() = default;

    // The friend record's values: the player's level, money and experience.
    int level() const { return value1; }
    int money() const { return value2; }
    int experience() const { return value3; }
    bool added() const { return addedFlag != 0; }
};

// One contact the server recognised after an address-book import.
struct FRIEND_IMPORTING_RSP_INFO : FRIEND_FARM_INFOR {
    uint8_t matchField = 0;      // 1 account, 2 e-mail, 4 phone
    std::string matchValue;      // the contact's text that matched
    uint8_t reserved2 = 0;
};

// One ranking row.
struct FRIEND_SORT_INFOR {
    uint64_t userID = 0;
    int score = 0;
    int statueID = 0;
    std::string account;
    std::string nickname;
    std::string statueIcon;
    std::string statueDir;
};

// The header of one ranking.
struct FRINED_SORT_HEAD_INFOR {
    int sortType = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
};

// One row of the player's production history (20 bytes in the reply).
struct MY_HARVEST_INFOR {
    int goodsID = 0;
    int kind = 0;                // 54 or 53
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
};

struct ENCOURAGE_INFO {
    uint64_t id = 0;
    std::string account;
    std::string text;
    int type = 0;
    std::string secondText;
};

struct INVITE_INFO {
    bool selected = false;
    std::string key;
    std::string name;
};

struct tag_LeaveMsgInfo {
    uint64_t msgID = 0;
    uint64_t value1 = 0;
    uint32_t value2 = 0;
    uint64_t value3 = 0;
    uint32_t value4 = 0;
    uint32_t value5 = 0;
    std::string authorName;
    std::string text;
    std::string line;
    std::string timeText;
    std::string authorAccount;
};

// A phone number in its compared form.
struct NormalizedPhone {
    int areaCode = 0;
    int number = 0;
    bool mobile = false;
    int digits = 0;
};

class CPersonalInforPool {
public:
    // Room the log sentence operations may fill (terminator included).
    static constexpr std::size_t kLogTextCapacity = 512;

    static CPersonalInforPool* getInstance();
    ~CPersonalInforPool();
    CPersonalInforPool(const CPersonalInforPool&) = delete;
    CPersonalInforPool& operator=(const CPersonalInforPool&) = delete;

    // My record: created empty on first request, never null.
    PERSONALINFOR* getMyPersonalInfor();
    // Copies level, money, experience, id, statue, land slots, account,
    // statue icon, nickname and statue directory; balance and account-check
    // flags stay.
    void setMyPersonalInfor(const PERSONALINFOR* info);
    void releaseMyPersonalInfor();

    // The shown friend.
    PERSONALINFOR* getFriendPersonalInfor();
    void putFriendInfor(uint64_t id, int level, int totalExp, int money, const char* account, int statueID,
                        const char* nickname);
    // Appends to the friend list (which owns it).
    void putFriendInfor(FRIEND_FARM_INFOR* friendInfo);

    std::list<FRIEND_FARM_INFOR*>& getFriendList() { return mFriendList; }
    void releaseFriendList();

    void putMoreFriendsInfo(FRIEND_FARM_INFOR* info) { mMoreFriends.push_back(info); }
    std::vector<FRIEND_FARM_INFOR*>& getMoreFriends() { return mMoreFriends; }
    void removeMoreFriend(FRIEND_FARM_INFOR* info);
    void releaseMoreFriends();

    // Rankings. Types: 1 level, 2 money, 3 animal, 4 goodness, 5 evil,
    // 6 friendness.
    void putFriendSortHeadInfor(FRINED_SORT_HEAD_INFOR* head) { mSortHeads.push_back(head); }
    std::list<FRINED_SORT_HEAD_INFOR*>& getFriendSortHeadInfor() { return mSortHeads; }
    FRINED_SORT_HEAD_INFOR* getFriendSortHeadInforByType(int type);
    void releaseFriendSortHeadInforByType(int type);
    void releaseFriendSortHeadInfor();

    void putFriendLevelSortInfo(FRIEND_SORT_INFOR* row) { mSorts[0].push_back(row); }
    void putFriendMoneySortInfo(FRIEND_SORT_INFOR* row) { mSorts[1].push_back(row); }
    void putFriendAnimalSortInfo(FRIEND_SORT_INFOR* row) { mSorts[2].push_back(row); }
    void putFriendGoodnessSortInfo(FRIEND_SORT_INFOR* row) { mSorts[3].push_back(row); }
    void putFriendEvilSortInfo(FRIEND_SORT_INFOR* row) { mSorts[4].push_back(row); }
    void putFriendnessSortInfo(FRIEND_SORT_INFOR* row) { mSorts[5].push_back(row); }
    std::list<FRIEND_SORT_INFOR*>& getFriendLevelSortInfo() { return mSorts[0]; }
    std::list<FRIEND_SORT_INFOR*>& getFriendMoneySortInfo() { return mSorts[1]; }
    std::list<FRIEND_SORT_INFOR*>& getFriendAnimalSortInfo() { return mSorts[2]; }
    std::list<FRIEND_SORT_INFOR*>& getFriendGoodnessSortInfo() { return mSorts[3]; }
    std::list<FRIEND_SORT_INFOR*>& getFriendEvilSortInfo() { return mSorts[4]; }
    std::list<FRIEND_SORT_INFOR*>& getFriendnessSortInfo() { return mSorts[5]; }
    void releaseFriendLevelSortInfo() { releaseSort(0); }
    void releaseFriendMoneySortInfo() { releaseSort(1); }
    void releaseFriendAnimalSortInfo() { releaseSort(2); }
    void releaseFriendGoodnessSortInfo() { releaseSort(3); }
    void releaseFriendEvilSortInfo() { releaseSort(4); }
    void releaseFriendnessSortInfo() { releaseSort(5); }
    // Types outside 1..6: the put and release do nothing (the put leaves
    // the row to its caller), the getter returns an empty list.
    void putFriendSortInfoByType(int type, FRIEND_SORT_INFOR* row);
    void releaseFriendSortByType(int type);
    std::list<FRIEND_SORT_INFOR*>& getFriendSortInfoByType(int type);

    void putMyHarvestInfo(MY_HARVEST_INFOR* row) { mHarvest.push_back(row); }
    std::list<MY_HARVEST_INFOR*>& getMyHarvestInfo() { return mHarvest; }
    void releaseMyHarvestInfor();

    void putEncourageInfo(const ENCOURAGE_INFO& info) { mEncourage.push_back(info); }
    std::list<ENCOURAGE_INFO>& getEncourageList() { return mEncourage; }
    // str_invite_again for type 1, str_invite_text for 2, else "" (logged).
    std::string getBtnTextByEncourageType(int type);
    // The notice the encourage panel shows, from 0.
    int getEncourageIndex() const { return mEncourageIndex; }
    void setEncourageIndex(int index) { mEncourageIndex = index; }

    void addInviteInfo(const INVITE_INFO& info) { mInvites.push_back(info); }
    std::vector<INVITE_INFO>& getVecInvite() { return mInvites; }
    void modifyIviteInfo(int index, bool selected);
    // True when `a` sorts after `b` in Chinese (pinyin) collation, ignoring
    // width and accents; false for equal texts and failed comparisons, so
    // the order is a strict weak ordering. Texts of 260 or more characters
    // compare as empty.
    static bool ComparesCHSstr(const char* a, const char* b);
    static bool ComparesCHSstrInviteInfo(const INVITE_INFO& a, const INVITE_INFO& b);

    std::vector<tag_LeaveMsgInfo*>& getLeaveMsgList() { return mLeaveMsgs; }
    void clearLeaveMsg();
    // The board a message is being written to and the message it answers
    // (0: none), stored by the panel that asks for the leave-message dialog.
    void setLeaveMsgTarget(uint64_t targetId, uint64_t replyId) {
        mLeaveMsgTargetID = targetId;
        mLeaveMsgReplyID = replyId;
    }
    uint64_t getLeaveMsgTargetID() const { return mLeaveMsgTargetID; }
    uint64_t getLeaveMsgReplyID() const { return mLeaveMsgReplyID; }
    void setTotalNum(uint32_t total) { mTotalNum = total; }
    uint32_t getTotalNum() const { return mTotalNum; }

    void setStrAwardContext(const char* text);
    void setStrMsg(const char* text);
    const std::string& getStrAwardContext() const { return mAwardText; }
    const std::string& getStrMsg() const { return mMsgText; }

    void setFriendPage(int pages) { mFriendPages = pages; }
    int getFriendPage() const { return mFriendPages; }

    // Asks to be friends that nobody answered yet, as the server last
    // counted them: the player's own (waiting for the other to ask back)
    // and the other players' to the player (in 认识我的人). Names are GBK.
    struct PendingAsks {
        int count = 0;
        uint64_t newestId = 0;     // the newest ask's other player
        std::string newestName;
        uint64_t toldId = 0;       // the newest one the player was told of
    };
    PendingAsks& waitingAsks() { return mWaitingAsks; }
    PendingAsks& askers() { return mAskers; }

    // GBK to UTF-16 into `out` (room for `capacity` units); false, nothing
    // written, when it does not fit with its terminator or does not convert.
    static bool MByteToWChar(const char* text, char16_t* out, unsigned long capacity);

    // --- Logs and notices ---
    std::vector<LOG_MSG>& getLogVec() { return mLogs; }
    std::vector<LOG_MSG>& getFloatLogVec() { return mFloatLogs; }
    std::vector<NOTICE>& getNoticeVec() { return mNotices; }
    void putNotice_push_front(const NOTICE& notice);
    void putNotice(const NOTICE& notice) { mNotices.push_back(notice); }
    void putLogInfor(const LOG_MSG& log) { mLogs.push_back(log); }
    void clearLogInfor() { mLogs.clear(); }
    void clearNotice() { mNotices.clear(); }

    // 0: t is today; -1: yesterday; 1: earlier (or later than today).
    int compareTime(const SYSTEMTIME& t) const;
    // The start of today (local midnight) that compareTime counts from; the
    // pool takes it at creation. Tests set their own.
    void setStartOfToday(std::time_t midnight);
    std::time_t getStartOfToday() const { return mStartOfToday; }

    // `out` holds at least kLogTextCapacity bytes; null gives null.
    char* decodeLogTimeContext(char* out, const LOG_MSG& log);
    char* decodeLogActionContext(char* out, const LOG_MSG& log);
    char* decodeCharToTime(char* out, char* timeText);
    // A new[] array the caller deletes: stamp, title and content.
    char* decodeNoticeContext(const NOTICE& notice);
    // The unit text of the storage icon (kind, productType) into `out`
    // (20 bytes at least); unchanged and logged when there is none.
    char* getProductUnit(char* out, int productType, int kind);

    // --- Address book and friend importing ---
    // Takes over the given entries in place of the held ones.
    void setAddrBookEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries);
    std::vector<ADDR_BOOK_ENTRY*>& getAddrBookEntries() { return mAddrBook; }
    void releaseAddrBookEntries();
    void putFriendImportingRspInfos(FRIEND_IMPORTING_RSP_INFO* info) { mImportResults.push_back(info); }
    std::vector<FRIEND_IMPORTING_RSP_INFO*>& getFriendImportingRspInfos() { return mImportResults; }
    void releaseFriendImportingRspInfos();
    void FilterZorvoRanchPlayerFromAddrBook();
    std::vector<FRIEND_IMPORTING_RSP_INFO*> getZorvoRanchPlayerFromImportingResult();
    std::vector<ADDR_BOOK_ENTRY*> getIsNotZorvoRanchPlayerFromAddrBook();
    void removeZorvoRanchPlayerFromImportingResult(FRIEND_IMPORTING_RSP_INFO* info);
    void removeNotZorvoRanchPlayerFromAddrBook(ADDR_BOOK_ENTRY* entry);
    std::string findNamebyTel(const std::string& key);
    // Phone key to contact name of the imported address book.
    std::map<std::string, std::string> phoneNames() const;
    std::string findNamebyTel(const char* key);
    void putAddressBook(const char* phone, const char* name, int group);
    const std::list<int>& getGroupNumbers() const { return mGroups; }
    // The address book as the contacts upload sends it: per group of the
    // group list "g,<group>=" and the phone keys of the book's entries in
    // that group, comma-separated, groups joined by "$". An entry's group is
    // the one the phone-name map holds for its phone key. `count` gets the
    // number of phones written; an empty book gives "" and 0.
    std::string addressBookUploadText(int& count) const;
    static bool NormalizePhoneNumber(const char* text, NormalizedPhone& out);
    // "%03d%08d" of area code and number.
    static std::string phoneKey(const NormalizedPhone& phone);

    // Set from the login reply.
    uint8_t mLoginByte = 0;
    int mReserved[4] = {0, 0, 0, 0};
    // The friend search's keyword, shown with the search results.
    std::string mSearchKey;

private:
    CPersonalInforPool();
    void releaseSort(int index);
    // "%s %d:%02d " or "%d%s%d%s%d:%02d " for the time; `out` has `size` bytes.
    void formatStamp(char* out, std::size_t size, const SYSTEMTIME& t) const;

    struct PhoneName {
        std::string name;
        int group = 0;
    };

    std::map<std::string, PhoneName> mPhoneNames;
    std::list<int> mGroups;
    PERSONALINFOR* mMine = nullptr;
    PERSONALINFOR* mFriend = nullptr;
    std::vector<LOG_MSG> mLogs;
    std::vector<NOTICE> mNotices;
    std::list<FRIEND_FARM_INFOR*> mFriendList;
    std::vector<FRIEND_FARM_INFOR*> mMoreFriends;
    std::vector<ADDR_BOOK_ENTRY*> mAddrBook;
    std::vector<FRIEND_IMPORTING_RSP_INFO*> mImportResults;
    std::vector<INVITE_INFO> mInvites;
    std::string mAwardText;
    std::string mMsgText;
    int mFriendPages = 0;
    PendingAsks mWaitingAsks;
    PendingAsks mAskers;
    std::list<ENCOURAGE_INFO> mEncourage;
    int mEncourageIndex = 0;
    std::list<FRINED_SORT_HEAD_INFOR*> mSortHeads;
    std::list<FRIEND_SORT_INFOR*> mSorts[6];
    std::list<FRIEND_SORT_INFOR*> mNoSort;  // handed out for unknown types; always empty
    std::vector<tag_LeaveMsgInfo*> mLeaveMsgs;
    uint64_t mLeaveMsgTargetID = 0;
    uint64_t mLeaveMsgReplyID = 0;
    uint32_t mTotalNum = 0;
    std::list<MY_HARVEST_INFOR*> mHarvest;
    std::time_t mStartOfToday = 0;
    std::time_t mStartOfYesterday = 0;
    std::vector<LOG_MSG> mFloatLogs;

    static CPersonalInforPool* sInstance;
};
