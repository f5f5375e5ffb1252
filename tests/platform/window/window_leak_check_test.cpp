// The leak check of the programs that open a window on the system's GL: the
// driver's own allocations pass, and what we drop beside them fails the
// program and is the one block reported: a block of our own, and a visual
// the GLX library allocated for us, whose stack passes through that library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace {

TEST(WindowLeakCheck, TheDriverPassesAndWhatWeDropFails) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // What the leak report holds; none: the probe passes its leak check.
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"the window alone", {server.display()}, {}},
        {"a block of ours dropped",
         {server.display(), "--leak"},
         {"Direct leak of 4321 byte(s) in 1 object(s)",
          "SUMMARY: AddressSanitizer: 4321 byte(s) leaked in 1 allocation(s)."}},
        // Its size is the X server's count of matching visuals.
        {"a visual from glXChooseVisual never given to XFree",
         {server.display(), "--leak-visual"},
         {"Direct leak of", "in XGetVisualInfo", "libGLX_mesa.so", "dropOwnVisual",
          "byte(s) leaked in 1 allocation(s)."}},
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
        // An unloaded driver's frames name no module, and no suppression
        // could name them apart from ours.
        EXPECT_NE(out.find(" kept loaded"), std::string::npos) << out;
        EXPECT_EQ(out.find(" unloaded"), std::string::npos) << out;
        if (c.report.empty()) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find("LeakSanitizer: detected memory leaks"), std::string::npos) << out;
        for (const std::string& line : c.report) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

}  // namespace
