// client/game/log_search_manager.h
// LogSearchManager: what the player has already seen, kept across runs in
// ".\logInfo.ini" under an MD5 digest of its body: per friend the time of
// the newest farm log read, the newest notice id, the first ten notices, the
// seen help items; plus the status word of new items the interface blinks.
// A singleton made by the farm entity manager at start-up (which reads the
// file) and deleted at shut-down (after writing it). No lock of its own:
// used inside the frame or by reply appliers holding the engine lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CPersonalInforPool;

// The newest log time read on one friend's farm (32 bytes on disk).
struct LAST_READ_TIME {
    int32_t friendID = 0;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// A help item the player has seen (16 bytes on disk).
struct SEE_HELP_INFO {
    uint64_t helpID = 0;
    uint8_t seen = 1;
    uint8_t reserved[7] = {0, 0, 0, 0, 0, 0, 0};
};

// One cached notice (40 bytes on disk); text offsets count from the start
// of the string area, -1 for an empty text.
struct NOTICE_OFFSET {
    uint64_t id = 0;
    int32_t contentOffset = -1;
    int32_t titleOffset = -1;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

class LogSearchManager {
public:
    static constexpr const char* kFileName = ".\\logInfo.ini";
    static constexpr std::size_t kHeaderSize = 160;
    static constexpr std::size_t kDigestOffset = 120;
    static constexpr std::size_t kLastReadSize = 32;
    static constexpr std::size_t kNoticeSize = 40;
    static constexpr std::size_t kSeeHelpSize = 16;
    static constexpr std::size_t kStringBlock = 1024;
    static constexpr std::size_t kMaxNotices = 10;

    // Made on first use with `pool`; later calls ignore the argument.
    static LogSearchManager* getInstance(CPersonalInforPool* pool);
    ~LogSearchManager();
    LogSearchManager(const LogSearchManager&) = delete;
    LogSearchManager& operator=(const LogSearchManager&) = delete;

    // Loads the cache. A missing file leaves the tables empty; a short file,
    // a digest mismatch or offsets and counts that do not fit the body
    // refuse the whole file (logged) and leave them empty too. True when
    // loaded.
    bool readFileInfo();
    bool readFileInfo(const char* path);
    bool decode(const uint8_t* data, std::size_t size);
    // Writes the cache when something changed, through a new file renamed
    // over the old one (a failure keeps the old file). True when written.
    bool writeFileInfo();
    bool writeFileInfo(const char* path);
    // The file's bytes as writeFileInfo writes them.
    std::string encode();

    void releaseMap();
    // Replaces the friend's record with the time "%d-%d-%d %d:%d:%d %d"
    // (missing fields 0); a text that cannot be read keeps the old record.
    void putLastTime(char* time, int friendID);
    // "%04d-%02d-%02d %02d:%02d:%02d %03d" into `out` (24 bytes); a friend
    // without a record gives 2008-12-20 00:00:00 000.
    char* getLastTime(char* out, int friendID);
    void deleteSearchInfo(int friendID);

    void setNoticeMaxID(uint64_t id);
    uint64_t getNoticeMaxID() const { return mNoticeMaxID; }
    void setMsgMaxId(uint64_t id) { mMsgMaxID = id; }
    uint64_t getMsgMaxId() const { return mMsgMaxID; }
    bool addSeeHelpInfo(uint64_t id);
    bool getbSeeHelpInfo(uint64_t id) const;

    // The notice part of the body for the first ten notices of the pool:
    // their records into `out` and the string area (new[], `length` bytes).
    char* makeNoticeOffset(int& length, std::vector<NOTICE_OFFSET>& out);

    void setCurrentStatus(uint32_t status) { mStatus = status; }
    uint32_t getCurrentStatus() const { return mStatus; }
    void setHasNewNotify() { mStatus |= 1u; }
    bool hasNewNotify() const { return (mStatus & 1u) != 0; }
    void setNotifyReaded() { mStatus &= ~1u; }
    void setHasNewLog() { mStatus |= 2u; }
    bool hasNewLog() const { return (mStatus & 2u) != 0; }
    void setLogReaded() { mStatus &= ~2u; }
    void setHasNewMsg() { mStatus |= 4u; }
    bool hasNewMsg() const { return (mStatus & 4u) != 0; }
    void setMsgReaded() { mStatus &= ~4u; }

    bool isChanged() const { return mChanged; }
    const std::map<int, LAST_READ_TIME*>& getLastReadTable() const { return mLastRead; }

    // Read and written directly by the notice panels and the login-load
    // thread (without marking the cache changed).
    uint64_t mNoticeMaxID = 0;

private:
    explicit LogSearchManager(CPersonalInforPool* pool);

    std::map<int, LAST_READ_TIME*> mLastRead;
    std::map<uint64_t, SEE_HELP_INFO> mSeeHelp;
    CPersonalInforPool* mPool;
    uint64_t mMsgMaxID = 0;
    bool mChanged = false;
    uint32_t mStatus = 0;

    static LogSearchManager* sInstance;
};
