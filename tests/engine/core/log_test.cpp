#include "engine/core/log.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <string>

using Korrin::logPrint;
using TestSupport::CaptureStdout;

TEST(LogPrint, WritesTagMessageAndTwoLineEnds) {
    CaptureStdout out;
    logPrint("G_EntityPool", "released");
    logPrint("Md2_Decoder", "frame %d of %s", 3, "cow");
    EXPECT_EQ(out.finish(), "G_EntityPool: released\n\nMd2_Decoder: frame 3 of cow\n\n");
}

TEST(LogPrint, EmptyMessageKeepsTagColonAndBlank) {
    CaptureStdout out;
    logPrint("view has no layoutParams", "%s", "");
    EXPECT_EQ(out.finish(), "view has no layoutParams: \n\n");
}

TEST(LogPrint, CutsMessagesAt1023Characters) {
    // The message is cut to 1023 characters, and the whole line must also fit
    // its 1024-byte buffer: a one-letter tag leaves room for 1019 of them.
    struct Case { size_t length; size_t written; };
    for (Case c : {Case{10, 10}, Case{1019, 1019}, Case{1020, 1019}, Case{1023, 1019},
                   Case{5000, 1019}}) {
        const std::string message(c.length, 'm');
        CaptureStdout out;
        logPrint("T", "%s", message.c_str());
        EXPECT_EQ(out.finish(), "T: " + std::string(c.written, 'm') + "\n\n") << c.length;
    }
}

TEST(LogPrint, LongTagStaysWholeAndMessageIsCut) {
    const std::string tag(1000, 't');
    CaptureStdout out;
    logPrint(tag.c_str(), "%s", std::string(100, 'm').c_str());
    EXPECT_EQ(out.finish(), tag + ": " + std::string(20, 'm') + "\n\n");
}

TEST(LogPrint, NullFormatOrTagDoesNotCrash) {
    CaptureStdout out;
    logPrint(nullptr, "x");
    logPrint("tag", nullptr);
    EXPECT_EQ(out.finish(), ": x\n\ntag: \n\n");
}
