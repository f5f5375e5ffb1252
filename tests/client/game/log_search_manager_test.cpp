/*
 * Exercises the cache that remembers, per friend, when logs were last read, together with notices,
 * seen help items and new-message bits. The manager works over the personal pool: encode takes the
 * notices from it, and reading a file puts them back. A file is a header, which carries an MD5
 * digest of the body, followed by last-read records, notice records, a string area and the
 * seen-help records. Tests build a good file, reload it into fresh singletons, then damage it and
 * expect a refusal that leaves nothing loaded. The manager is deleted before the pool it was
 * given.
 */
#include "client/game/log_search_manager.h"
#include "protocol/md5.h"
#include "client/game/personal_infor_pool.h"

#include "protocol/byte_writer.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using TestSupport::CaptureStdout;
using TestSupport::TempDir;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string md5Hex(const std::string& bytes) {
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    // The digest has to be finalized before its hex form is asked for. That form is an array the
    // caller owns, and it is copied into the returned string before being freed.
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    return hex.get();
}

// Puts the digest of the body back at byte 120, so a test can change the
// header or body and still pass the digest check.
void redigest(std::string& file) {
    const std::string hex = md5Hex(file.substr(LogSearchManager::kHeaderSize));
    // One byte more than the 32 digits, because the header stores the closing zero as well.
    std::memcpy(&file[LogSearchManager::kDigestOffset], hex.c_str(), hex.size() + 1);
}

void putU32(std::string& file, std::size_t offset, uint32_t value) {
    // Lowest byte first: 1000 is 0x3E8 and is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>(value >> (8 * i));
}

NOTICE notice(uint64_t id, const std::string& title, const std::string& content) {
    NOTICE n;
    n.id = id;
    n.title = title;
    n.content = content;
    n.year = 2010;
    n.month = 7;
    // The day follows the id, so each test notice also carries a date that can be checked after a
    // reload.
    n.day = static_cast<int>(id);
    return n;
}

class LogSearchTest : public testing::Test {
protected:
    void TearDown() override {
        // An existing manager is returned whatever the argument, so null will do here. The manager
        // goes first because it was built over the pool.
        delete LogSearchManager::getInstance(nullptr);
        delete CPersonalInforPool::getInstance();
    }
    // A manager that read `bytes` as its file; a fresh pool beneath it.
    LogSearchManager* reload(const std::string& bytes, bool* loaded = nullptr) {
        // Both are dropped so that everything found after the read comes from `bytes` and not from
        // the step that encoded them.
        delete LogSearchManager::getInstance(nullptr);
        delete CPersonalInforPool::getInstance();
        LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
        const bool ok = manager->readFileInfo(dir.write("logInfo.ini", bytes).c_str());
        if (loaded) *loaded = ok;
        return manager;
    }
    std::string lastTime(LogSearchManager* manager, int friendID) {
        // Exactly enough for a stamp such as "2010-07-13 12:30:05 120": 23 characters and the
        // closing zero.
        char out[24];
        return manager->getLastTime(out, friendID);
    }
    // A cache with two friends, two notices (one without a title) and a
    // seen help item.
    std::string goodFile() {
        LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
        // putLastTime takes a mutable char pointer, so the texts are arrays and not literals.
        char first[] = "2010-07-13 12:30:05 120";
        char second[] = "2009-01-02 03:04:05 006";
        manager->putLastTime(first, 5);
        manager->putLastTime(second, 2);
        manager->setNoticeMaxID(77);
        manager->addSeeHelpInfo(900);
        CPersonalInforPool::getInstance()->putNotice(notice(1, "title", "content one"));
        CPersonalInforPool::getInstance()->putNotice(notice(2, "", "content two"));
        return manager->encode();
    }
    TempDir dir;
};

}  // namespace

TEST_F(LogSearchTest, LastReadTimesParseAndFormat) {
    LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    EXPECT_FALSE(manager->readFileInfo(dir.file("missing.ini").c_str()));
    // A friend without a record gets this fixed date. Neither the failed read nor the lookups
    // count as a change.
    EXPECT_EQ(lastTime(manager, 5), "2008-12-20 00:00:00 000");
    EXPECT_EQ(manager->getLastTime(nullptr, 5), nullptr);
    EXPECT_FALSE(manager->isChanged());

    struct Case {
        const char* text;
        const char* shown;
    };
    // Fields that cannot be parsed become 0 and the record is still stored. This holds even for a
    // text without a number, which is different from the empty text further down.
    for (const Case& c : {Case{"2010-07-13 12:30:05 120", "2010-07-13 12:30:05 120"},
                          Case{"2010-07-13", "2010-07-13 00:00:00 000"},
                          Case{"no number", "0000-00-00 00:00:00 000"}}) {
        std::string text = c.text;
        manager->putLastTime(&text[0], 5);
        EXPECT_EQ(lastTime(manager, 5), c.shown) << c.text;
    }
    EXPECT_TRUE(manager->isChanged());

    // A text that cannot be read at all keeps the friend's old record.
    char good[] = "2011-01-01 01:01:01 001";
    manager->putLastTime(good, 6);
    CaptureStdout capture;
    // On an empty string sscanf reports end of input instead of zero matches, and that is the case
    // which is refused and logged.
    char empty[] = "";
    manager->putLastTime(empty, 6);
    EXPECT_EQ(capture.finish(), "Error in  putLastTime:  sscanf\n\n");
    EXPECT_EQ(lastTime(manager, 6), "2011-01-01 01:01:01 001");
    manager->deleteSearchInfo(6);
    EXPECT_EQ(lastTime(manager, 6), "2008-12-20 00:00:00 000");
}

TEST_F(LogSearchTest, TheCacheRoundTripsThroughItsFile) {
    const std::string bytes = goodFile();
    ASSERT_GE(bytes.size(), LogSearchManager::kHeaderSize);
    // The digest covers everything after the header and nothing in it; the 33rd byte is the
    // closing zero.
    EXPECT_EQ(bytes.substr(LogSearchManager::kDigestOffset, 33),
              md5Hex(bytes.substr(LogSearchManager::kHeaderSize)) + std::string(1, '\0'));

    bool loaded = false;
    LogSearchManager* manager = reload(bytes, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(lastTime(manager, 5), "2010-07-13 12:30:05 120");
    EXPECT_EQ(lastTime(manager, 2), "2009-01-02 03:04:05 006");
    EXPECT_EQ(manager->getNoticeMaxID(), 77u);
    EXPECT_EQ(manager->getMsgMaxId(), 0u);  // written, not read back
    EXPECT_TRUE(manager->getbSeeHelpInfo(900));
    EXPECT_FALSE(manager->getbSeeHelpInfo(901));
    const std::vector<NOTICE>& notices = CPersonalInforPool::getInstance()->getNoticeVec();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, "title");
    EXPECT_EQ(notices[0].content, "content one");
    EXPECT_EQ(notices[1].title, "");
    EXPECT_EQ(notices[1].day, 2);
    // Loading is not a change, so a cache that was only read has nothing to write.
    EXPECT_FALSE(manager->isChanged());
    // Encoding what was loaded must give the same bytes, which also pins the order of the records.
    EXPECT_EQ(manager->encode(), bytes);
}

TEST_F(LogSearchTest, TenNoticesAreKeptAndTheStringAreaGrowsInBlocks) {
    LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->putNotice(notice(1, "", std::string(1500, 'c')));
    // Together with the first notice this makes eleven in the pool, one more than the file keeps.
    for (uint64_t id = 2; id <= 11; ++id) pool->putNotice(notice(id, "t", "c"));
    int length = 0;
    std::vector<NOTICE_OFFSET> records;
    std::unique_ptr<char[]> area(manager->makeNoticeOffset(length, records));
    ASSERT_EQ(records.size(), 10u);
    // The first text takes 1501 bytes and nine notices take 4 each, 1537 in all. That no longer
    // fits in 1024, so the area grows to 2048.
    EXPECT_EQ(length, 2048);
    // An empty title takes no room and is marked by -1, so the content of the first notice starts
    // at 0.
    EXPECT_EQ(records[0].titleOffset, -1);
    EXPECT_EQ(records[0].contentOffset, 0);
    // 1500 characters and a zero put the next title at 1501; "t" and its zero take two bytes, so
    // the content follows at 1503.
    EXPECT_EQ(records[1].titleOffset, 1501);
    EXPECT_EQ(records[1].contentOffset, 1503);
    // The first ten notices are kept in pool order; id 11 is the one left out.
    EXPECT_EQ(records[9].id, 10u);

    manager->setNoticeMaxID(1);
    const std::string bytes = manager->encode();
    reload(bytes);
    EXPECT_EQ(CPersonalInforPool::getInstance()->getNoticeVec().size(), 10u);
    EXPECT_EQ(CPersonalInforPool::getInstance()->getNoticeVec()[0].content, std::string(1500, 'c'));
}

TEST_F(LogSearchTest, AChangedByteOrABadHeaderRefusesTheWholeFile) {
    const std::string good = goodFile();
    std::vector<std::pair<const char*, std::string>> bad;
    std::string body = good;
    // Flips one bit and leaves the digest as it was, so only the digest check can notice it.
    body[LogSearchManager::kHeaderSize + 3] ^= 1;
    bad.push_back({"a changed body byte", body});
    std::string upper = good;
    for (std::size_t i = 0; i < 32; ++i) {
        char& c = upper[LogSearchManager::kDigestOffset + i];
        // The same digest value in capitals must fail, so the comparison is by exact characters.
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    bad.push_back({"an uppercase digest", upper});
    // Header fields outside the digest, made inconsistent with the body.
    struct HeaderCase {
        const char* what;
        std::size_t offset;
        uint32_t value;
    };
    // The digest does not cover the header, so it still matches in these files. Only checks of
    // counts, offsets and sizes against the body can refuse them. The last value is near the top
    // of 32 bits, where adding a size can wrap round to a small number.
    for (const HeaderCase& c : {HeaderCase{"more last-read records", 4, 1000},
                                HeaderCase{"a longer body", 8, 100000},
                                HeaderCase{"eleven notices", 32, 11},
                                HeaderCase{"a string area elsewhere", 36, 8},
                                HeaderCase{"more seen-help records", 40, 500},
                                HeaderCase{"seen-help records past the body", 44, 0xFFFFFFF0u}}) {
        std::string file = good;
        putU32(file, c.offset, c.value);
        bad.push_back({c.what, file});
    }
    // A notice text offset past the string area, with a fresh digest.
    std::string text = good;
    // Skips the two last-read records and writes into the first notice record. The string area is
    // 1024 bytes here, so 5000 lies outside it.
    putU32(text, LogSearchManager::kHeaderSize + 2 * LogSearchManager::kLastReadSize + 8, 5000);
    redigest(text);
    bad.push_back({"a text outside the string area", text});
    // The last text made to run to the end of the area without its zero.
    std::string unterminated = good;
    // Two last-read records of 32 bytes, two notice records of 40 and one block of 1024 for the
    // short texts.
    const std::size_t areaEnd = LogSearchManager::kHeaderSize + 2 * 32 + 2 * 40 + 1024;
    for (std::size_t i = LogSearchManager::kHeaderSize + 2 * 32 + 2 * 40; i < areaEnd; ++i) {
        // Every zero in the area is overwritten, so a reader looking for the end of a text would
        // run into the records behind it.
        if (unterminated[i] == '\0') unterminated[i] = 'x';
    }
    redigest(unterminated);
    bad.push_back({"an unterminated text", unterminated});

    for (const auto& c : bad) {
        CaptureStdout capture;
        // Starts as true, so the false expected below has to come from the read itself.
        bool loaded = true;
        LogSearchManager* manager = reload(c.second, &loaded);
        EXPECT_FALSE(loaded) << c.first;
        // The same message prefix is logged for every refusal, also where the digest matches and
        // another check failed.
        EXPECT_NE(capture.finish().find("Md5 check error : "), std::string::npos) << c.first;
        // The file is taken whole or not at all: last-read times, notices and the max id must all
        // still be at their empty values.
        EXPECT_TRUE(manager->getLastReadTable().empty()) << c.first;
        EXPECT_TRUE(CPersonalInforPool::getInstance()->getNoticeVec().empty()) << c.first;
        EXPECT_EQ(manager->getNoticeMaxID(), 0u) << c.first;
    }
    {
        CaptureStdout capture;
        reload(body);
        EXPECT_EQ(capture.finish(), "Md5 check error :   \n\n");
    }
}

TEST_F(LogSearchTest, EveryTruncatedPrefixIsRefused) {
    const std::string good = goodFile();
    // The lengths run through the header as well as the body, so a file too short to hold its own
    // counts is covered.
    for (std::size_t length = 0; length < good.size(); ++length) {
        CaptureStdout capture;
        bool loaded = true;
        LogSearchManager* manager = reload(good.substr(0, length), &loaded);
        EXPECT_FALSE(loaded) << length;
        EXPECT_FALSE(capture.finish().empty()) << length;
        EXPECT_TRUE(manager->getLastReadTable().empty()) << length;
    }
}

TEST_F(LogSearchTest, WritesOnlyWhatChangedThroughAWholeNewFile) {
    // writeFileInfo and the later readFileInfo are called without a path and use logInfo.ini in
    // the working directory.
    TestSupport::ScopedWorkingDir inDir(dir.path());
    ASSERT_TRUE(inDir.entered());
    LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    // Nothing changed: no file.
    EXPECT_FALSE(manager->writeFileInfo());
    EXPECT_FALSE(std::filesystem::exists(dir.file("logInfo.ini")));
    // Writing the notice max id directly does not count as a change.
    manager->mNoticeMaxID = 5;
    EXPECT_FALSE(manager->writeFileInfo());

    // This does count as a change. The write that follows saves the whole cache, so the max id of
    // 5 set directly above goes into the file too.
    manager->addSeeHelpInfo(3);
    ASSERT_TRUE(manager->writeFileInfo());
    const std::string written = slurp(dir.file("logInfo.ini"));
    EXPECT_EQ(written, manager->encode());
    // Only the one file is left in the folder: the new file replaced it whole.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
        (void)item;
        ++files;
    }
    EXPECT_EQ(files, 1);

    // A reader that changed nothing leaves the file as it is.
    delete manager;
    // A new manager over the same pool, with the change mark cleared, as after a restart.
    manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    ASSERT_TRUE(manager->readFileInfo());
    EXPECT_FALSE(manager->writeFileInfo());
    EXPECT_EQ(slurp(dir.file("logInfo.ini")), written);
    EXPECT_EQ(manager->getNoticeMaxID(), 5u);
}

TEST_F(LogSearchTest, StatusBits) {
    LogSearchManager* manager = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    manager->setHasNewNotify();
    manager->setHasNewMsg();
    // Notify is bit 1, log bit 2 and message bit 4. Notify and message make 5; clearing notify and
    // setting log leaves 4 + 2 = 6. Each call must leave the other bits alone.
    EXPECT_EQ(manager->getCurrentStatus(), 5u);
    EXPECT_TRUE(manager->hasNewNotify());
    EXPECT_FALSE(manager->hasNewLog());
    manager->setNotifyReaded();
    manager->setHasNewLog();
    EXPECT_EQ(manager->getCurrentStatus(), 6u);
    manager->setMsgReaded();
    manager->setLogReaded();
    EXPECT_EQ(manager->getCurrentStatus(), 0u);
}
