// zorvo_demo_login --world-id against a world as a busy machine serves it:
// a late answer and a refusal for now still give the id; an answer that is
// no world's ends at once, after one request.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kId[] = "0123456789abcdef0123456789abcdef";

std::string reply(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

TEST(DemoLoginWorldId, AskedAgainOnlyWhileTheWorldIsBusy) {
    struct Case {
        const char* what;
        std::string first;    // the answer to the first request
        int firstDelayMs;     // how late it comes
        int exitCode;
        int requests;         // asked of the address in all
    };
    const std::string world = reply("200 OK", kId);
    const Case cases[] = {
        {"a world answering at once", world, 0, 0, 1},
        // Past the five seconds a world was once given.
        {"a world answering after six seconds", world, 6000, 0, 1},
        {"a request that came after the first-byte deadline", reply("408 Request Timeout", "late\n"), 0, 0, 2},
        {"a world holding what it may", reply("503 Service Unavailable", "busy\n"), 0, 0, 2},
        {"something that is no world", reply("200 OK", "hello, world"), 0, 1, 1},
        {"a world's page that is no id", reply("404 Not Found", "none\n"), 0, 1, 1},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> asked{0};
        TestSupport::LoopbackServer server([&](TestSupport::LoopbackConnection& conn) {
            std::string head;
            if (!conn.readUntil("\r\n\r\n", &head)) return;
            const int n = ++asked;
            if (head.rfind("GET /world/id HTTP/1.1\r\n", 0) != 0) return;
            if (n == 1 && c.firstDelayMs > 0 && !conn.pause(c.firstDelayMs)) return;
            conn.write(n == 1 ? c.first : world);
            conn.close();
        });
        TestSupport::ChildProcess tool(ZORVO_DEMO_LOGIN, {"--world-id", "127.0.0.1:" + std::to_string(server.port())}, {},
                                       dir.path() + "/tool.out");
        ASSERT_TRUE(tool.started());
        const int status = tool.wait(120000);
        const std::string out = tool.output();
        EXPECT_EQ(status, c.exitCode) << out;
        EXPECT_EQ(asked.load(), c.requests) << out;
        if (c.exitCode == 0) {
            EXPECT_EQ(out, std::string(kId) + "\n");
        } else {
            EXPECT_NE(out.find("no world answers at 127.0.0.1:"), std::string::npos) << out;
        }
    }
}

}  // namespace
