// The check log: the line format, the markers of the main and other
// threads, the switch, and the wrap after 5000 lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <thread>

#include "app/ui/check_log.h"

namespace {

class CheckLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected lines hold a local time, so the zone is fixed to make them the same on
        // every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        log.setMainThread();
        // 21 March 2009, 14:05:09 UTC.
        log.setClock([] { return static_cast<std::time_t>(1237644309); });
        log.setThreadNumber([] { return 1234L; });
        log.attach(&out);
    }
    // The log is a shared instance that outlives the fixture, so it must let go of `out` before
    // that is destroyed, and the next test must not inherit the fakes.
    void TearDown() override {
        log.attach(nullptr);
        log.setClock(nullptr);
        log.setThreadNumber(nullptr);
        log.setWritingOff(false);
    }
    CheckLog& log = CheckLog::instance();
    std::stringstream out;
};

}  // namespace

TEST_F(CheckLogTest, ACheckIsThreeNumberedLines) {
    log.check("DOCHECK! m_ttctl.Create(this,0x01 | 0x02)");
    // The first number counts from 1 and the second from 0; the thread number is padded to five
    // digits.
    EXPECT_EQ(out.str(),
              "[1]   [0000][09.03.21-14:05:09][01234][Warn] DOCHECK! m_ttctl.Create(this,0x01 | 0x02)\n"
              "[2]   [0001][09.03.21-14:05:09][01234][Warn] -{\n"
              "[3]   [0002][09.03.21-14:05:09][01234][Warn] -} // DOCHECK! m_ttctl.Create(this,0x01 | 0x02)\n");
    EXPECT_EQ(log.lineCounter(), 3);
}

TEST_F(CheckLogTest, OtherThreadsMarkWithEquals) {
    // Joined before `out` is read. The faked thread number is the same here, so the marker cannot
    // come from it.
    std::thread([&] { log.check("MyASSERT! x"); }).join();
    EXPECT_NE(out.str().find("[Warn] ={\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("[Warn] =} // MyASSERT! x\n"), std::string::npos);
}

TEST_F(CheckLogTest, NestedChecksIndentWithTheMarker) {
    log.startCheck("outer");
    log.startCheck("inner");
    log.endCheck();
    log.endCheck();
    // Each level adds two markers: the outer brace has one, the inner brace three.
    EXPECT_NE(out.str().find("[Warn] --inner\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("[Warn] ---{\n"), std::string::npos);
}

TEST_F(CheckLogTest, SwitchedOffWritesNothingButCounts) {
    log.setWritingOff(true);
    log.check("DOCHECK! a");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(log.lineCounter(), 3);
}

TEST_F(CheckLogTest, WithoutAStreamNothingHappens) {
    log.attach(nullptr);
    log.check("DOCHECK! a");
    EXPECT_EQ(log.lineCounter(), 3);
}

TEST_F(CheckLogTest, AboveFiveThousandLinesTheLogStartsOverAtItsTop) {
    // 1667 checks write 5001 lines; the next one starts again at the top.
    for (int i = 0; i < 1667; ++i) log.check("DOCHECK! a");
    // The last check starts at 4998 and passes 5000 only with its third line, so the wrap falls to
    // the next check.
    ASSERT_EQ(log.lineCounter(), 5001);
    const std::size_t size = out.str().size();
    log.check("DOCHECK! zz");
    EXPECT_EQ(log.lineCounter(), 3);
    const std::string text = out.str();
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(text.rfind("[1]   [0000][09.03.21-14:05:09][01234][Warn] DOCHECK! zz\n", 0), 0u) << text.substr(0, 80);
    // Written over the old lines: the log did not grow.
    EXPECT_EQ(text.size(), size);
}
