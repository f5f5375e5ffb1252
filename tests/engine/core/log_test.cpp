#include "engine/core/log.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Korrin::logPrint;
using TestSupport::CaptureStdout;

TEST(LogPrint, WritesTagMessageAndTwoLineEnds) {
    CaptureStdout out;
    logPrint("G_EntityPool", "released");
    logPrint("Md2_Decoder", "frame %d of %s at %x", 3, "cow", 255);
    EXPECT_EQ(out.finish(), "G_EntityPool: released\n\nMd2_Decoder: frame 3 of cow at ff\n\n");
}

TEST(LogPrint, WritesItsTextAsGivenWithoutGuessingItsEncoding) {
    // The caller converts a game text (GBK) where it knows it is one: the
    // sink never reads bytes as one encoding or the other. "小" in GBK
    // (D0 A1) happens to be valid UTF-8 ("С") and stays the bytes it is.
    CaptureStdout out;
    logPrint("shown", "%s", "\xE5\xA5\xB6\xE7\x89\x9B");
    logPrint("CStoreHouse", "sold %d %s", 2, "\xD0\xA1");
    EXPECT_EQ(out.finish(),
              "shown: \xE5\xA5\xB6\xE7\x89\x9B\n\n"
              "CStoreHouse: sold 2 \xD0\xA1\n\n");
}

TEST(LogPrint, EmptyMessageKeepsTagColonAndBlank) {
    CaptureStdout out;
    logPrint("view has no layoutParams", "%s", "");
    logPrint("", "%s", "");
    EXPECT_EQ(out.finish(), "view has no layoutParams: \n\n: \n\n");
}

TEST(LogPrint, CutsMessagesAt1023Characters) {
    struct Case { size_t length; size_t written; };
    for (Case c : {Case{0, 0}, Case{10, 10}, Case{1022, 1022}, Case{1023, 1023}, Case{1024, 1023},
                   Case{1025, 1023}, Case{5000, 1023}}) {
        std::string message;
        for (size_t i = 0; i < c.length; ++i) message += static_cast<char>('a' + i % 26);
        CaptureStdout out;
        logPrint("G_EntityPool", "%s", message.c_str());
        EXPECT_EQ(out.finish(), "G_EntityPool: " + message.substr(0, c.written) + "\n\n") << c.length;
    }
}

TEST(LogPrint, ACutFormattedMessageKeepsItsFirst1023Characters) {
    // The cut applies to the formatted text, not to the format or an argument.
    const std::string word(600, 'w');
    CaptureStdout out;
    logPrint("T", "%s|%d|%s", word.c_str(), 42, word.c_str());
    const std::string whole = word + "|42|" + word;
    EXPECT_EQ(out.finish(), "T: " + whole.substr(0, 1023) + "\n\n");
}

TEST(LogPrint, ALineThatDoesNotFitKeepsTheTagWholeAndCutsTheMessage) {
    // Line room: 2046 characters of "tag: message" before the two line ends.
    struct Case { size_t tag; size_t message; size_t messageWritten; };
    for (Case c : {Case{1021, 1023, 1023}, Case{1022, 1023, 1022}, Case{1500, 1000, 544},
                   Case{2044, 5, 0}}) {
        const std::string tag(c.tag, 't');
        CaptureStdout out;
        logPrint(tag.c_str(), "%s", std::string(c.message, 'm').c_str());
        EXPECT_EQ(out.finish(), tag + ": " + std::string(c.messageWritten, 'm') + "\n\n") << c.tag;
    }
    // A tag that alone does not fit is the only thing cut.
    const std::string huge(5000, 't');
    CaptureStdout out;
    logPrint(huge.c_str(), "%s", "m");
    EXPECT_EQ(out.finish(), huge.substr(0, 2044) + ": \n\n");
}

TEST(LogPrint, NullFormatOrTagDoesNotCrash) {
    CaptureStdout out;
    logPrint(nullptr, "x");
    logPrint("tag", nullptr);
    EXPECT_EQ(out.finish(), ": x\n\ntag: \n\n");
}

TEST(LogPrint, CallsFromSeveralThreadsNeverMixTheirText) {
    // Each call formats into buffers of its own: every line arrives whole
    // (the stream may order whole lines as it likes).
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    CaptureStdout out;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) logPrint("worker", "%d:%d:%s", t, i, std::string(40, 'a' + t).c_str());
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string text = out.finish();
    int lines = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\n\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        int t = -1, i = -1;
        char rest[64] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "worker: %d:%d:%63s", &t, &i, rest), 3) << line;
        EXPECT_EQ(std::string(rest), std::string(40, static_cast<char>('a' + t))) << line;
        ++lines;
        at = end + 2;
    }
    EXPECT_EQ(lines, kThreads * kLines);
}
