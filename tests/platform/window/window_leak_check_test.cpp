// The leak check of the programs that open a window on the system's GL: the
// driver's own allocations pass, a block of ours dropped beside them fails
// the program, and is the one block reported.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace {

TEST(WindowLeakCheck, TheDriverPassesAndABlockOfOursFails) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool fails;
    };
    const Case cases[] = {
        {"the window alone", {server.display()}, false},
        {"a block of ours dropped", {server.display(), "--leak"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The options compiled into the probe, whatever the caller's are.
        TestSupport::ChildProcess probe(WINDOW_LEAK_PROBE, c.args, {"ASAN_OPTIONS=", "LSAN_OPTIONS="},
                                        dir.path() + "/probe.out");
        ASSERT_TRUE(probe.started());
        const int status = probe.wait(240000);
        const std::string out = probe.output();
        ASSERT_NE(status, -1) << out;
        ASSERT_NE(out.find("window open"), std::string::npos) << out;
        if (!c.fails) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find("LeakSanitizer: detected memory leaks"), std::string::npos) << out;
        EXPECT_NE(out.find("Direct leak of 4321 byte(s) in 1 object(s)"), std::string::npos) << out;
        EXPECT_NE(out.find("SUMMARY: AddressSanitizer: 4321 byte(s) leaked in 1 allocation(s)."), std::string::npos)
            << out;
    }
}

}  // namespace
