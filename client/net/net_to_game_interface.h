// client/net/net_to_game_interface.h
// NetToGameInterface: the only place where server replies change the game.
// The reply classes call it; it changes pools under the engine lock and
// leaves one NET_RET_INFO per finished request in the user input's list for
// the in-game interface. It also holds the login outcome that the program
// reads after its login request, the two accounts of the password check,
// and it is the transport's NetFailureSink (time-outs, network errors, the
// failed login). GNetToLogin keeps the last code of the login, registration,
// binding and purchase replies for the program's dialogs.
//
// A lazily created singleton. Members that touch pools or the finished-
// request list take the engine lock themselves and may be called from any
// thread; the view helpers (ShowMessage, the loading animation, errorHint)
// set views directly, as the program and panels expect. The login state is
// atomic: the login thread writes it while the window thread polls it.
#pragma once

#include "client/game/scene_parts.h"
#include "client/net/farm_request.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Korrin {
class G_ThreadSynchronizer;
class Quaternion;
class Vector3f;
struct PET_INFO_EX;
struct PROPS_INFO;
struct tag_BUCKET_INFO;
struct tag_BUCKET_PRODUCT_INFO;
struct tag_CRIB_INFO;
struct tag_EQUIP_INFO;
struct tag_EXP_LEVEL;
struct Owner_Ornament;
struct THEME_ITEM;
struct tag_FRIEND_INFO;
struct tag_FRIEND_IMPORTING_INFO;
struct tag_RankInfo;
struct tag_PRODUCT_INFO;
struct tag_PRODUCT_INFO_REAP_ALL;
struct tag_PET_INFO;
struct tag_PRIZE_INFO;
struct tag_PACKAGE_INFO;
struct tag_STORAGE_INFO;
struct tag_PRODUCT_DETAILS;
struct tag_PRODUCT_TYPE_INFO;
struct tag_BUY_HISTORY_ITEM;
struct tag_LOG_INFO;
struct tag_MsgInfo;
struct tag_SysNotyInfo;
struct tag_USER_NOTIFY;
struct MAGIC_BOX_INFO;
}  // namespace Korrin

class CFarmScriptInterface;
struct FRIEND_FARM_INFOR;
struct FRIEND_IMPORTING_RSP_INFO;

class G_WinUserInput;

class NetToGameInterface : public NetApplierPart, public Korrin::NetFailureSink {
public:
    static constexpr int kLoginMessageSize = 150;
    // The status of a request's record when the world never answered it
    // (refused, cut or timed out); the time-out or network-error record
    // of the same exchange tells the player.
    static constexpr int kStatusNotReached = -1;
    static constexpr int kAccountTextSize = 150;

    // One account of the password check's choice.
    struct AccountSlot {
        uint64_t userID = 0;
        uint32_t headPicture = 0;
        char name[151] = {};
        uint32_t level = 0;
    };

    // Creates the singleton on first use and installs it as the transport's
    // failure sink.
    static NetToGameInterface* getInstance();
    static NetToGameInterface* existingInstance();
    ~NetToGameInterface() override;
    NetToGameInterface(const NetToGameInterface&) = delete;
    NetToGameInterface& operator=(const NetToGameInterface&) = delete;

    // The generic report of a reply: idle time reset (unless 10005) and, for
    // a code other than 10000, a record {act, code} (10090 carries the
    // server's message as a std::string*). Any code but kStatusNotReached
    // means the world answered, which ends an outage: a record for act 103
    // says so.
    void netRetunValueProcess(int act, int ret, int errorCode, const char* message);
    // Records for acts 100, 101 and 102; the record's value is 1 when an earlier
    // failure of the same outage was posted already (the world has not
    // answered since), 0 for the failure that begins it.
    void networkTimeout() override;
    void networkError() override;
    void networkUnreachable() override;
    // True from a time-out or network error until the world answers again.
    bool worldUnreachable() const { return mWorldUnreachable.load(); }
    // The login request's exchange failed.
    void loginNetworkFailure() override;
    // The update check's exchange failed: passed to the hook the updater set.
    void updateCheckFailed() override;
    void setUpdateCheckFailedHook(void (*hook)());

    // The login outcome that the program reads.
    void LoginFailed(const char* text, int errorCode, int ret);
    int getLoginState() const { return mLoginState.load(); }
    void setLoginState(int state) { mLoginState.store(state); }
    // The login text of the last outcome (GBK or as sent), terminated.
    std::string getLoginMessage() const;

    // Fills the player's own record. True.
    bool decodePersonalInfor(int level, int money, int totalExp, uint64_t userId, int statueId, float unused,
                             const char* nickname, bool notify);
    void setIsFirstTimeInGame();
    void checkAccountResult(unsigned firstFlag, unsigned secondFlag, bool ok);
    void searchRegisterInfo(int kind, const char* text);
    // The purchase failure hint.
    void errorHint(int kind);
    // The player's statue and nickname after the server accepted a change.
    void modifyHeadPic(int statueId);
    void modifyNickName(const char* nameUtf8);

    // --- Friend replies (net_to_game_social.cpp) ---
    // The friend strip (5001, 5017): replaces the friend list; in the
    // player's-friends mode a reply of fewer than six friends gets a
    // placeholder entry where a friend can be added.
    void decodeFriendEx(int total, const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends);
    // True when `friends` holds the player the newest waiting ask went to:
    // the other asked back meanwhile, and the count of waiting asks is old.
    bool answersWaitingAsk(const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends);
    // Builds one strip entry and appends it (caller holds the engine lock).
    void decodeFriendList(uint64_t id, int flags, int x, int y, int z, const char* account, int statueId,
                          const char* nickname);
    // Friend search and potential friends (7004).
    void decodeMoreFriends(const std::vector<std::unique_ptr<Korrin::tag_FRIEND_INFO>>& friends, unsigned value);
    FRIEND_FARM_INFOR* decodeMoreFriendList(uint64_t id, int flags, int x, int y, int z, const char* account,
                                            int statueId, const char* nickname);
    // The ranking of the user input's current type (5021).
    void decodeFriendSortInfo(int a, int b, int c, const std::vector<std::unique_ptr<Korrin::tag_RankInfo>>& rows);
    void decodeMyHistoryProduct();
    // A player's details (1004): my own record when `mine` (then a click on
    // view 11 refreshes my panel), else the shown friend's record and a
    // record {1004, 10000} carrying a new u64 of the id. Texts are UTF-8.
    void getDetailInfoByUserID(uint64_t id, const char* unused, const char* nickname, int totalExp, int level,
                               int statueId, int money, const char* account, bool mine);
    // An ask sent (5008): the record {5018, code} carries the id, the tag
    // and in its value 1 when the two are friends now, 0 when the ask waits.
    void addFriend(int ret, int code, uint64_t friendId, int extra, bool friendsNow);
    // How many asks of the player wait (5025) and how many players asked
    // the player (5017 counted), each with its newest; posts {act, 10000}
    // with the count in the value word.
    void setWaitingAsks(int total, const Korrin::tag_FRIEND_INFO* newest);
    void setAskers(int total, const Korrin::tag_FRIEND_INFO* newest);
    void addMultiFriends(int ret, int code);
    void handleEmailInvitation(int ret, int code);
    // The address-book import's answer (7020).
    void decodeFriendImporting(const std::vector<std::unique_ptr<Korrin::tag_FRIEND_IMPORTING_INFO>>& records);
    FRIEND_IMPORTING_RSP_INFO* decodeFriendImportingList(uint8_t matchField, const char* matchValue, uint64_t id,
                                                         int flags, int x, int y, int z, const char* account,
                                                         int statueId, const char* nickname);
    // The invited friends (5019): keys are phone keys.
    void decodeInviteFriend(const std::map<std::string, int>& first, const std::map<std::string, int>& second,
                            const char* message, const char* award);

    // --- Log, notice, message, present and expert replies (net_to_game_log.cpp) ---
    // The farm log (5015): replaces the log list; `newestTime` is the
    // reply's echoed time, remembered for the shown farm when not empty.
    void decodeLogEx(const std::vector<std::unique_ptr<Korrin::tag_LOG_INFO>>& logs, const char* newestTime, bool a,
                     bool b);
    void decodeLogForFloatShow(const std::vector<std::unique_ptr<Korrin::tag_LOG_INFO>>& logs);
    // One log entry into the log list (0) or the floating list (1); caller
    // holds the engine lock. Texts are UTF-8.
    bool decodeLogBase(const char* account, int type, const char* text, int count, const char* time,
                       uint64_t authorId, const char* nickname, uint64_t secondId, int productType, int list);
    bool decodeLog(const char* account, int type, const char* text, int count, const char* time, uint64_t authorId,
                   const char* nickname, uint64_t secondId, int productType);
    // System notices (7002), de-duplicated by id.
    void docodeNoticeEx(bool ok, const std::vector<std::unique_ptr<Korrin::tag_SysNotyInfo>>& notices, bool a,
                        bool b);
    bool decodeNotice(uint64_t id, const char* time, const char* content, const char* title);
    void LogSearch(unsigned state, int unused, bool flag);
    // Leave messages (5010, 5012); the list changes only with code 10000.
    void decodeLeaveMsg(const char* newestTime, unsigned code,
                        const std::vector<std::unique_ptr<Korrin::tag_MsgInfo>>& messages, unsigned total,
                        bool unused, bool c, bool d);
    void decodeEncourageInfo(const std::vector<std::unique_ptr<Korrin::tag_USER_NOTIFY>>& notices);
    // Giving a present (2027): the bag or theme ornament given away, and a
    // PresentResult for the interface (10095 shows the server's text at once).
    void decodePresent(unsigned code, unsigned goodsId, unsigned count, const char* text);
    // The expert panel's page (from 1), from the protocol's bonus tables.
    // Window thread, inside the frame.
    void obtainExpert(int page);
    // The author of a log or message as shown: `meText` for my account, the
    // address-book name, the nickname, or the account with its middle
    // digits masked. GBK in, GBK out.
    static std::string shownAuthorName(const std::string& account, const std::string& nickname,
                                       const char* meText);

    // --- Friend panels (net_to_game_panels.cpp); window thread, in the frame ---
    // The friend strip's page count (six a page) and its page and empty texts.
    void setFriendNum(int total);
    // The friend search (mode 1) or potential-friends panel.
    void ShowMoreFriends(int unused, unsigned mode);
    // The import-result panel on the contacts who play, or those to invite.
    void UpdateAddableView();
    void UpdateNeedInviteView();
    void ShowFriendImportingResult();

    // UTF-8 to GBK in steps of at most 255 bytes; "" for null.
    static std::string decodeUTF8(const char* text);

    void ShowMessage(const std::string& text, int duration);
    void startLoadingAnimation();
    void stopLoadingAnimation();
    void resetSessionIDTime();
    int calcuNextExpByTotalExp(int exp) { return exp; }
    // Sends the protocol's pending purchase with the pay password.
    void saveBuyPwd(const std::string& password);

    // --- The shown farm's furniture and animals (net_to_game_farm.cpp). ---
    // List appliers hold the engine lock for the whole list; the single-record
    // members expect it held. Positions are x, y, z; rotations x, y, z, w.
    void decodeBirthSiteEx(const std::list<Korrin::tag_EQUIP_INFO*>& sites);
    void decodeBirthSite(int id, int modelID, const float position[3], const float rotation[4]);
    void decodeCribEx(const std::list<Korrin::tag_CRIB_INFO*>& cribs);
    bool decodeCrib(int modelID, int penID, int grass, int capacity, const float position[3],
                    const float rotation[4]);
    void decodeLookumEx(const std::list<Korrin::tag_BUCKET_INFO*>& lookums);
    bool decodeLookum(int modelID, int lookumID, int productCount, int fourth, int lookumValue,
                      const float position[3], const float rotation[4]);
    void decodeProductEx(const std::list<Korrin::tag_BUCKET_PRODUCT_INFO*>& products);
    void decodeLookumProductInfor(int modelID, int productID, int count, const char* name, int lookumID);
    // Places the equipment file's ornaments once per game entry.
    void decodeOrnamentEx();
    bool decodeOrnament(int modelID, int id, bool flag, const float position[3], const float rotation[4]);
    void decodeOrnamentExModelInfo(int envID, int firstModelID, int secondModelID);
    // A pen upgrade; only the records and the status are used.
    void updatePeng(std::list<Korrin::tag_EQUIP_INFO*>& records, int, int status, int, int);
    // Logs the ornaments the player owns; the game keeps nothing of them.
    void decodeOwnerOrnament(std::list<Korrin::Owner_Ornament*> ornaments);
    // Replaces the shop's scene themes; a pending theme request then opens
    // the bag's or the shop's decoration tab.
    void decodeTheme(std::list<Korrin::THEME_ITEM*> items);
    // Adds the rows to the level-experience table (a grade already held
    // keeps its row) and saves the table; the float is not used.
    void decodeGradeExpEx(const std::list<Korrin::tag_EXP_LEVEL>& levels, float);
    // One row, without the lock and without saving.
    void decodeGradeExp(int grade, int experience, int third);

    void decodeAnimalEx(const std::list<Korrin::PET_INFO_EX*>& groups);
    void AnimalStatusUpdateEx(const std::list<Korrin::PET_INFO_EX*>& groups);
    bool decodeAnimal(int foodNum, int season, int type, int growType, int timeUsed, int totalTime, int eighth,
                      bool ill, bool hungry, int animalID, int lastEat, const char* name, bool replyFlag,
                      std::list<Korrin::PROPS_INFO> props);
    void AnimalStatusUpdate(int modelID, int foodNum, int season, int type, int growType, int timeUsed,
                            int totalTime, int eighth, bool ill, bool hungry, int animalID, int lastEat,
                            bool replyFlag, std::list<Korrin::PROPS_INFO> props, const char* name, bool nameIsUtf8);
    // The turn about the vertical axis that faces `from` towards `to`.
    static Korrin::Quaternion modifyAnimalDirection(const Korrin::Quaternion& base, const Korrin::Vector3f& from,
                                                    const Korrin::Vector3f& to);
    // Set while every animal gives birth at once: nests are not taken then.
    bool mNestPlacementSuppressed = false;

    // --- Farm actions (net_to_game_actions.cpp) ---
    // Reaping, catching, stealing, adding, births, curing, drugging, feeding,
    // props and ornaments: each changes the pools under the engine lock and
    // posts one record. Names arrive as UTF-8. The record of a successful
    // catch (2016) carries the caught animal's id in its sixth word
    // (reserved), never a pointer: the frame looks the animal up and removes
    // it. Lookups that miss (a bag item, a trough, an animal) skip their step
    // with a log line.
    void harvestProductEx(const std::list<Korrin::tag_PRODUCT_INFO*>& products, int experience, int level,
                          int value);
    void harvestProductMsg(int goodsID, int count, const char* name, int storeValue);
    void harvestProductFailed(int lookumID);
    void harvest_ALL(const std::list<Korrin::tag_PRODUCT_INFO_REAP_ALL*>& products, int experience, int level,
                     int gained);
    void harvestAnimal(int animalID, const Korrin::tag_PRODUCT_INFO& product, const Korrin::tag_PRIZE_INFO& prize);
    void harvestAnimalFailed(int animalID);
    void stealMsgEX(const std::list<Korrin::tag_PRODUCT_INFO*>& products, int lookumID, bool single);
    void stealAllMsg(const std::list<Korrin::tag_PRODUCT_INFO*>& products);
    void stealMsgFailed(int lookumID, int status);
    void addAnimalMsg(int experience, int level, int gained, int foodNum, int season, int type, int growType,
                      int timeUsed, int totalTime, int eighth, bool ill, bool hungry, int animalID, int lastEat,
                      const char* name);
    void ganChanMsg(int experience, int level, int gained, int foodNum, int season, int type, int growType,
                    int timeUsed, int totalTime, int eighth, bool ill, bool hungry, int animalID, int lastEat,
                    const char* name, int friendExp, int friendLevel, bool success);
    void ganChanFailed(int animalID);
    void ganChan_All(const std::list<Korrin::tag_PET_INFO*>& animals, int experience, int level, int gained,
                     int friendExp, int friendLevel);
    void doctorAnimal(int experience, int level, int gained, int money, int animalID);
    void doctorAnimalFailed(int animalID, int status);
    void drugActMsg(int animalID, int status);
    // The pen of key 0 of the shown farm gets `grass`; the third value is not used.
    void addGrass(int grass, int grassGoodsID, int, int grassUsed, int totalExp, int value);
    void useProps(int status, int kind, int propsGoodsID, int animalID);
    void useOrnament(int ornamentGoodsID, int status);
    // The tip that ends many action replies: kind 1 adds money, kind 2
    // experience (levelling up while the table allows); the text is shown.
    void decodePriceTip(const char* text, int kind, int amount);

    // --- Trade (net_to_game_trade.cpp) ---
    // The bag, storehouse and shop from their replies, sales and purchases
    // with game money, the received present; all under the engine lock.
    // Texts arrive as UTF-8 and are kept in GBK.
    void decodeBagEx(const std::list<Korrin::tag_PACKAGE_INFO*>& records);
    void decodeBag(int goodsID, int count, int goodsType, const char* name);
    void decodeShopEx(const std::list<Korrin::tag_PRODUCT_DETAILS*>& records, int productType);
    void decodeShop(int listType, int goodsID, int valueI, int valueA, int valueC, int grade, int valueD, int valueE,
                    const char* name, const char* description, int valueF, int valueG, const char* shortText,
                    int firstDuration, int secondDuration, int valueB, float valueJ, int valueH, int saleState,
                    int yuanBao, float rmb, const char* limitMsg);
    void decodeStoreHouseEx(const std::list<Korrin::tag_STORAGE_INFO*>& records);
    void decodeStoreHouse(int goodsType, int goodsID, int count, int value, const char* name);
    void sellPurchaseMsg(int income, int money, const std::list<Korrin::tag_PRODUCT_TYPE_INFO>& sold);
    void sellAllPurchase(int income, int money);
    void purchaseGoodsMsg(int cost, int goodsType, int goodsID, int count, int money);
    void decodeReceivedPrice(unsigned status, const char* text, const char* errorText, int kind, int amount);
    // An opened magic box (2028): its goods go into the bag (or mark a theme
    // owned), a successful opening takes the box, and the two amounts and
    // the converted text are posted. A goods id the shop does not list is
    // skipped with a log line.
    void useUseMagicBox(int status, int boxGoodsID, const char* text, std::list<Korrin::MAGIC_BOX_INFO> boxes);

    // --- Real-money purchases (net_to_game_trade.cpp) ---
    // The pay panel from the protocol's pending purchase, the paid
    // purchase's outcome and the purchase history; views under the engine
    // lock. The history's adapter keeps copies of the records.
    void showBuyUI_PC();
    // The balance just received, into the pay panel's balance line and the
    // personal page's figure where they show.
    void showBalance();
    void showBuyUI();
    void buyProduct(CFarmScriptInterface*);
    void resultSms(const char* order, const char* text);
    void smsBuyHint();
    void buyHistory(unsigned total, std::list<Korrin::tag_BUY_HISTORY_ITEM*> records, float spent);

    // The two accounts of the password check and the texts it was sent with.
    AccountSlot mAccounts[2];
    char mAccountText[kAccountTextSize] = {};
    char mPasswordText[kAccountTextSize] = {};
    // The account the choice panel's toggles chose.
    std::atomic<uint64_t> mChosenUserID{0};
    // Filled by nothing yet; the purchase panels read them.
    std::string mSmsText1;
    std::string mSmsText2;
    std::string mApplierText;
    // The login reply's first-time-in-game byte.
    uint8_t mFirstTimeInGame = 0;
    // Set by the successful login replies; the behaviour step polls it.
    std::atomic<bool> mRegisterSearch{false};

private:
    NetToGameInterface();
    // Appends a record under the engine lock.
    void post(int act, int status, void* payload);
    void postTransportFailure(int act);
    // The same with the record's further words.
    void postRecord(int act, int status, void* payload, void* extra, int reserved, int value = 0);
    // Fills id, flags, the three numbers, statue, account key and shown name.
    void fillFriend(FRIEND_FARM_INFOR* out, uint64_t id, int flags, int x, int y, int z, const char* account,
                    int statueId, const char* nickname);

    // Fetched on each use: the engine lock and the user input may be torn
    // down and made again while this object lives on.
    static Korrin::G_ThreadSynchronizer* engineLock();
    static G_WinUserInput* userInput();

    bool mRegisterNumber = true;
    std::atomic<int> mLoginState;
    std::atomic<bool> mWorldUnreachable{false};
    mutable std::mutex mMessageLock;
    char mLoginMessage[kLoginMessageSize] = {};
    std::atomic<void (*)()> mUpdateCheckFailed{nullptr};

    static NetToGameInterface* sInstance;
};

// The last code of the login, registration, binding and purchase replies.
class GNetToLogin {
public:
    static GNetToLogin* getInstance();
    static void destroyInstance();

    int getLastCode() const { return mLastCode.load(); }
    void setLastCode(int code) { mLastCode.store(code); }
    std::string getText() const;
    void setText(const std::string& text);

private:
    GNetToLogin();

    std::atomic<int> mLastCode;
    mutable std::mutex mLock;
    std::string mText;

    static GNetToLogin* sInstance;
};
