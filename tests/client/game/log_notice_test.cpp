/*
 * Checks the texts the personal pool builds for log entries and notices: a time stamp relative to
 * the start of today, an action sentence chosen by log type, and a notice line joining stamp,
 * title and content. The fixture pins today to 13 July 2010, so results do not depend on the
 * clock. Stolen goods also draw on the goods pool for their unit, which is why both singletons are
 * deleted after each test.
 */
#include "client/game/config_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"

#include "platform/text/gbk_text.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using TestSupport::CaptureStdout;

namespace {

// The pool writes GBK while the literals here are UTF-8, so expected texts are converted before
// comparing.
std::string gbk(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Platform::utf8ToGbkText(utf8, out)) << utf8;
    return out;
}

std::time_t localMidnight(int year, int month, int day) {
    std::tm t{};
    // A tm counts years from 1900 and months from 0; tm_isdst = -1 leaves daylight saving to
    // mktime.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

LOG_MSG logAt(int year, int month, int day, int hour, int minute) {
    LOG_MSG log;
    log.year = year;
    log.month = month;
    log.day = day;
    log.hour = hour;
    log.minute = minute;
    return log;
}

class LogNoticeTest : public testing::Test {
protected:
    void SetUp() override { pool->setStartOfToday(localMidnight(2010, 7, 13)); }
    void TearDown() override {
        delete CPersonalInforPool::getInstance();
        delete CGoodsConfigPool::getInstance();
    }
    std::string stamp(const LOG_MSG& log) {
        char out[CPersonalInforPool::kLogTextCapacity];
        // The returned pointer may refer to the local buffer, so it is turned into a string before
        // the buffer goes away.
        return pool->decodeLogTimeContext(out, log);
    }
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
};

}  // namespace

TEST_F(LogNoticeTest, StampsNameTodayYesterdayOrTheDate) {
    struct Case {
        LOG_MSG log;
        const char* utf8;
    };
    // The hour is not padded but the minute is, as in 8:05. Yesterday covers 0:00 to 23:59 of the
    // 12th; one minute earlier already shows the date.
    const Case cases[] = {
        {logAt(2010, 7, 13, 8, 5), "今天 8:05 "},
        {logAt(2010, 7, 13, 0, 0), "今天 0:00 "},
        {logAt(2010, 7, 12, 23, 59), "昨天 23:59 "},
        {logAt(2010, 7, 12, 0, 0), "昨天 0:00 "},
        {logAt(2010, 7, 11, 23, 59), "7-11 23:59 "},
        {logAt(2009, 12, 20, 8, 5), "12-20 8:05 "},
        {logAt(2010, 7, 14, 9, 0), "7-14 9:00 "},  // a clock ahead of ours is not "today"
    };
    for (const Case& c : cases) EXPECT_EQ(stamp(c.log), gbk(c.utf8)) << c.utf8;
    EXPECT_EQ(pool->decodeLogTimeContext(nullptr, cases[0].log), nullptr);

    char out[CPersonalInforPool::kLogTextCapacity];
    char today[] = "2010-07-13 08:05:00";
    EXPECT_EQ(std::string(pool->decodeCharToTime(out, today)), gbk("今天 8:05 "));
    // A null text still gives a stamp, while an empty one fails in sscanf, gives an empty string
    // and logs.
    EXPECT_STREQ(pool->decodeCharToTime(out, nullptr), "0-1 0:00 ");
    CaptureStdout capture;
    char empty[] = "";
    EXPECT_STREQ(pool->decodeCharToTime(out, empty), "");
    EXPECT_EQ(capture.finish(), "Error in  decodeLog:  sscanf\n\n");
}

TEST_F(LogNoticeTest, ActionSentencesByType) {
    auto sentence = [&](int type, const std::string& text) {
        LOG_MSG log;
        log.type = type;
        log.text = text;
        log.count = 5;
        log.productType = 30001;
        char out[CPersonalInforPool::kLogTextCapacity];
        // Marks the buffer, so a type that writes nothing can be told from one that writes an
        // empty sentence.
        std::strcpy(out, "untouched");
        return std::string(pool->decodeLogActionContext(out, log));
    };
    const std::string cow = gbk("奶牛");
    EXPECT_EQ(sentence(1, cow), gbk("来帮奶牛治病"));
    EXPECT_EQ(sentence(2, cow), gbk("来使坏,奶牛生病了"));
    EXPECT_EQ(sentence(4, cow), gbk("把奶牛赶去生产了"));
    // Type 16 uses a fixed word for the pet and ignores the name passed in.
    EXPECT_EQ(sentence(16, cow), gbk("来帮宠物加草"));
    {
        CaptureStdout capture;
        // No icon record exists yet, so the unit is logged as an error and left out of the
        // sentence.
        EXPECT_EQ(sentence(8, gbk("牛奶")), gbk("偷了5牛奶"));
        EXPECT_EQ(sentence(3, cow), "untouched");
        EXPECT_EQ(capture.finish(),
                  "getProductUnit : Error\n\nCPersonalInforPool::decodeLogContext: Unkonw Log Type =3\n\n");
    }
    Storage_Icon_INFOR* icon = new Storage_Icon_INFOR();
    // Zeroes the record first, so the unit bytes copied in below are followed by a zero.
    std::memset(icon, 0, sizeof *icon);
    icon->goodsType = 53;
    icon->goodsID = 30001;
    const std::string bucket = gbk("桶");
    std::memcpy(icon->unread1, bucket.data(), bucket.size());
    CGoodsConfigPool::getInstance()->putStorageIconInfor(icon);
    // The same call now finds the unit through type 53 and id 30001.
    EXPECT_EQ(sentence(8, gbk("牛奶")), gbk("偷了5桶牛奶"));
    EXPECT_EQ(pool->decodeLogActionContext(nullptr, LOG_MSG()), nullptr);
}

TEST_F(LogNoticeTest, NoticesKeepOneOfEachIdAndTheirLineHoldsLongTitles) {
    NOTICE first;
    first.id = 1;
    NOTICE second;
    second.id = 2;
    pool->putNotice_push_front(first);
    pool->putNotice_push_front(second);
    // A repeated id is dropped and does not move to the front, so id 2 stays first.
    pool->putNotice_push_front(first);
    ASSERT_EQ(pool->getNoticeVec().size(), 2u);
    EXPECT_EQ(pool->getNoticeVec().front().id, 2u);

    NOTICE notice;
    notice.year = 2010;
    notice.month = 7;
    notice.day = 12;
    notice.hour = 9;
    notice.minute = 30;
    notice.title = std::string(100, 'T');
    notice.content = "body";
    // The line is allocated for the caller, who has to release it with delete[].
    std::unique_ptr<char[]> line(pool->decodeNoticeContext(notice));
    EXPECT_EQ(std::string(line.get()), gbk("昨天 9:30 ") + notice.title + "body");
}
