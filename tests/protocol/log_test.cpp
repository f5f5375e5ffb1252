// tests/protocol/log_test.cpp
#include "protocol/log.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <unistd.h>
#include <iterator>
#include <thread>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

namespace {

using Korrin::logLine;
using Korrin::logPrint;

std::time_t sNow = 0;
std::time_t testClock() { return sNow; }

// The timed form on a clock of the test's own, in UTC; back to the plain
// form after.
class TimedLog : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        sNow = 1797258925;  // 2026-12-14 14:35:25 UTC
        Korrin::setLogClock(testClock);
        Korrin::setLogRepeatWait(std::chrono::milliseconds(0));
        Korrin::setLogStyle(Korrin::LogStyle::kTimed);
    }
    void TearDown() override {
        Korrin::flushLog();
        Korrin::setLogStyle(Korrin::LogStyle::kPlain);
        Korrin::setLogClock(nullptr);
        Korrin::setLogRepeatWait(std::chrono::milliseconds(1000));
    }
};

TEST(PlainLog, WritesTheGamesLineAsGiven) {
    TestSupport::CaptureStdout out;
    logPrint("Bag", "bought %s x%d", "\xC4\xCC\xC5\xA3", 3);
    logPrint("Bag", "bought %s x%d", "\xC4\xCC\xC5\xA3", 3);
    logLine("command 1 player -: ok");
    EXPECT_EQ(out.finish(), "Bag: bought \xC4\xCC\xC5\xA3 x3\n\nBag: bought \xC4\xCC\xC5\xA3 x3\n\n"
                            "command 1 player -: ok\n");
}

TEST_F(TimedLog, EachLineHasItsTimeAndIsOneLine) {
    const struct {
        const char* what;
        std::string tag, message;  // a tag of "-" logs the message with logLine
        std::string written;       // after the time
    } cases[] = {
        {"a game line", "ProductInfo ", "ID 3= Num = 2", "ProductInfo : ID 3= Num = 2\n"},
        {"its own line end", "return code", "return code is 0!\n", "return code: return code is 0!\n"},
        {"a tag beside nothing", "setIP", "", "setIP: \n"},
        {"UTF-8 text", "shown", "\xE5\xB0\x8F\xE7\x8C\xAA", "shown: \xE5\xB0\x8F\xE7\x8C\xAA\n"},
        {"a forged line", "-", "page register x\ncommand 2001 player 10001: ok forged",
         "page register x\\ncommand 2001 player 10001: ok forged\n"},
        {"a carriage return", "-", "login a\rcommand 1: ok", "login a\\rcommand 1: ok\n"},
        {"other controls", "-", "a\tb\x01" "c\x1B[2Jd\x7F", "a\\tb\\x01c\\x1B[2Jd\\x7F\n"},
        {"a game text with a line inside", "decodeOrnament", " name = a,\n ModelID = 3",
         "decodeOrnament:  name = a,\\n ModelID = 3\n"},
        {"GBK that came unconverted", "-", "search \"\xC4\xCC\"", "search \"\\xC4\\xCC\"\n"},
        {"a cut UTF-8 character", "-", "name \xE5\xB0", "name \\xE5\\xB0\n"},
        {"a typed backslash n, doubled", "-", "a\\nb", "a\\\\nb\n"},
        {"a backslash before an escape", "-", "a\\\nb", "a\\\\\\nb\n"},
        {"C1 controls", "-", "a\xC2\x80" "b\xC2\x9B" "c\xC2\x9F" "d\xC2\xA0", "a\\u0080b\\u009Bc\\u009Fd\xC2\xA0\n"},
        {"line and paragraph separators", "-", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c",
         "a\\u2028b\\u2029c\n"},
        {"bidirectional overrides", "-", "x\xE2\x80\xAA\xE2\x80\xAE" "y\xE2\x80\xA7",
         "x\\u202A\\u202Ey\xE2\x80\xA7\n"},
        {"bidirectional isolates", "-", "\xE2\x81\xA5" "a\xE2\x81\xA6\xE2\x81\xA9" "b\xE2\x81\xAA",
         "\xE2\x81\xA5" "a\\u2066\\u2069b\xE2\x81\xAA\n"},
    };
    for (const auto& c : cases) {
        TestSupport::CaptureStdout out;
        if (c.tag == "-") logLine(c.message);
        else logPrint(c.tag.c_str(), "%s", c.message.c_str());
        Korrin::flushLog();
        EXPECT_EQ(out.finish(), "2026-12-14 14:35:25 " + c.written) << c.what;
    }
}

TEST_F(TimedLog, BlankLinesAreDropped) {
    TestSupport::CaptureStdout out;
    logPrint("", "\n");
    logPrint(" ", "  \t");
    logLine("");
    logLine("   \r\n");
    logPrint("a", "b");
    EXPECT_EQ(out.finish(), "2026-12-14 14:35:25 a: b\n");
}

TEST_F(TimedLog, ALineRepeatedBackToBackIsWrittenOnceWithItsCount) {
    TestSupport::CaptureStdout out;
    for (int i = 0; i < 40; ++i) {
        logPrint("return code", "return code is %d!\n", 0);
        ++sNow;
    }
    logPrint("GFarmProtocol", "pending requests: 0");
    logLine("once");
    logLine("twice");
    logLine("twice");
    logLine("once");
    logLine("last");
    logLine("last");
    logLine("last");
    Korrin::flushLog();
    // After a flush the same line is written again.
    logLine("last");
    EXPECT_EQ(out.finish(),
              "2026-12-14 14:35:25 return code: return code is 0!\n"
              "2026-12-14 14:36:04 last line repeated 39 more times: return code: return code is 0!\n"
              "2026-12-14 14:36:05 GFarmProtocol: pending requests: 0\n"
              "2026-12-14 14:36:05 once\n"
              "2026-12-14 14:36:05 twice\n"
              "2026-12-14 14:36:05 last line repeated 1 more time: twice\n"
              "2026-12-14 14:36:05 once\n"
              "2026-12-14 14:36:05 last\n"
              "2026-12-14 14:36:05 last line repeated 2 more times: last\n"
              "2026-12-14 14:36:05 last\n");
}

// A reader of the log sees a repeat soon, though no other line comes.
TEST_F(TimedLog, ARepeatIsWrittenWhenNoOtherLineComes) {
    Korrin::setLogRepeatWait(std::chrono::milliseconds(1));
    TestSupport::CaptureStdout out;
    logLine("fed the pen");
    logLine("fed the pen");
    // What reached the captured output so far, read as another program would.
    auto written = [] {
        std::ifstream file("/proc/self/fd/1", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (written().find("repeated") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(out.finish(),
              "2026-12-14 14:35:25 fed the pen\n"
              "2026-12-14 14:35:25 last line repeated 1 more time: fed the pen\n");
}

// How often the thread that writes held repeats has slept and been woken;
// -1 when the process has no such thread.
long repeatWriterWakeUps() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    long wakeUps = -1;
    while (dirent* task = readdir(tasks)) {
        const std::string dir = std::string("/proc/self/task/") + task->d_name;
        std::ifstream comm(dir + "/comm");
        std::string name;
        if (!std::getline(comm, name) || name != "log repeats") continue;
        std::ifstream status(dir + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakeUps = std::stol(line.substr(24));
    }
    closedir(tasks);
    return wakeUps;
}

// A line repeated in a stream is counted, and the thread that writes the
// count is woken once for it, not for every repeat: a busy server logging
// the same line for each request would pay a thread switch a request.
TEST_F(TimedLog, ARepeatedLineWakesTheRepeatWriterOnce) {
    Korrin::setLogRepeatWait(std::chrono::milliseconds(60000));
    TestSupport::CaptureStdout out;
    logLine("served a request");
    logLine("served a request");  // starts the writer if it was not yet
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (repeatWriterWakeUps() < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long before = repeatWriterWakeUps();
    ASSERT_GE(before, 0) << "no thread named \"log repeats\"";
    for (int i = 0; i < 2000; ++i) {
        logLine("served a request");
        // The writer, had it been woken, would be asleep again by now.
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LE(repeatWriterWakeUps() - before, 5);
    Korrin::flushLog();
    EXPECT_EQ(out.finish(),
              "2026-12-14 14:35:25 served a request\n"
              "2026-12-14 14:35:25 last line repeated 2001 more times: served a request\n");
}

// The log file starts afresh past its size, keeping a few before it; no
// line is split between two files and none is lost but the oldest files'.
TEST(LogFile, RotatesAtItsSizeAndKeepsAFew) {
    TestSupport::TempDir dir;
    const std::string path = dir.file("server.log");
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    ASSERT_TRUE(Korrin::setLogFile(path, 100, 2));
    for (int i = 0; i < 40; ++i) logLine("line " + std::to_string(100 + i) + " of the log");  // 21 bytes each
    Korrin::setLogFile(std::string(), 0, 0);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    const auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    const std::string files[] = {read(path + ".2"), read(path + ".1"), read(path)};
    std::string kept;
    for (const std::string& f : files) {
        EXPECT_LE(f.size(), 100u + 21u) << f;
        kept += f;
    }
    EXPECT_FALSE(std::ifstream(path + ".3").good()) << "two kept besides the file in use";
    // Whole lines, in order, ending with the last one written.
    std::istringstream lines(kept);
    std::string line;
    int previous = -1, count = 0;
    while (std::getline(lines, line)) {
        const int n = std::stoi(line.substr(5, 3));
        EXPECT_EQ(line, "line " + std::to_string(n) + " of the log");
        if (previous >= 0) EXPECT_EQ(n, previous + 1);
        previous = n;
        ++count;
    }
    EXPECT_EQ(previous, 139);
    EXPECT_GE(count, 10);
}

}  // namespace
