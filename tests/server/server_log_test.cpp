// The server's log as the program writes it: each line with its time, and
// one line a request whatever texts the request brings (a page's form or a
// game request), so that no request writes a line of its own into it.
#include <sstream>
#include <string>

#include "protocol/account_pages.h"
#include "tests/server/server_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using ServerTest::RawClient;
using ServerTest::ServerProcess;

TEST(ServerLog, RequestsCannotForgeLinesAndEveryLineHasItsTime) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();

    const std::string forged = "command 2001 player 10001: ok forged";
    {
        // The registration page, its account "x%0A" + forged as a browser sends it.
        httplib::Client page("127.0.0.1", server.port());
        const std::string link = Korrin::kRegisterPagePath;
        const std::string path = link.substr(0, link.find('?'));
        ASSERT_TRUE(page.Post(path.c_str(), httplib::Params{{"account", "x\n" + forged},
                                                            {"password", "secret12"},
                                                            {"again", "secret12"}}));
        // The game's login request, its account holding a carriage return
        // and a line end: as long as the game sends, and longer (refused
        // before it is logged at all).
        RawClient game(server.port());
        EXPECT_FALSE(game.login(("y\r\n" + forged).substr(0, 19), "secret12"));
        EXPECT_FALSE(game.login("z\r\n" + forged, "secret12"));
    }
    ASSERT_EQ(server.stop(), 0) << server.log();

    const std::string log = server.log();
    std::istringstream lines(log);
    std::string line;
    int lineCount = 0;
    while (std::getline(lines, line)) {
        ++lineCount;
        // The first line is the port, for whoever started the server.
        if (lineCount == 1) {
            EXPECT_EQ(line.rfind("port ", 0), 0u) << log;
            continue;
        }
        EXPECT_TRUE(TestSupport::startsWithLogTime(line)) << line;
        EXPECT_NE(TestSupport::withoutLogTime(line).rfind("command 2001", 0), 0u) << "forged: " << line;
    }
    EXPECT_GT(lineCount, 3) << log;
    EXPECT_NE(log.find("page register x\\n" + forged + ": refused"), std::string::npos) << log;
    EXPECT_NE(log.find("login y\\r\\n" + forged.substr(0, 16) + ": refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("login z"), std::string::npos) << log;
    EXPECT_EQ(log.find("\n\n"), std::string::npos) << "no blank line: " << log;
}

}  // namespace
