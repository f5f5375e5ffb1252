// A host who closes the game is asked first while others play on the
// world, and only then; a world that gives no count asks nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/host_close.h"
#include "client/net/players_elsewhere.h"
#include "platform/text/gbk_text.h"

namespace {

TEST(HostClose, AskedOnlyWhileOthersPlayAndKeptOpenOnlyBy取消) {
    const struct {
        const char* how;
        bool hosts;
        int others;
        int answer;  // what the box answers when asked
        bool asked, closes;
    } cases[] = {
        {"not hosting", false, 3, 2, false, true},
        {"hosting alone", true, 0, 2, false, true},
        {"the world gave no count", true, -1, 2, false, true},
        {"two play, 取消", true, 2, 2, true, false},
        {"two play, 关闭", true, 2, 1, true, true},
        {"two play, the window closed under the box", true, 2, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool counted = false;
        std::string question;
        const bool closes = hostMayClose(
            c.hosts,
            [&] {
                counted = true;
                return c.others;
            },
            [&](const std::string& text) {
                question = text;
                return c.answer;
            });
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(!question.empty(), c.asked);
        if (!c.hosts) EXPECT_FALSE(counted) << "a game that does not host asks its world nothing";
        if (c.asked) {
            std::string utf8;
            ASSERT_TRUE(Platform::gbkToUtf8Text(question, utf8));
            EXPECT_NE(utf8.find(" " + std::to_string(c.others) + " 位其他玩家"), std::string::npos) << utf8;
            // The count is of players seen lately, one who quit included:
            // the question says over which minutes, and that some may be gone.
            EXPECT_NE(utf8.find("最近 " + std::to_string(Korrin::kPlayersElsewhereMinutes) + " 分钟内"),
                      std::string::npos)
                << utf8;
            EXPECT_NE(utf8.find("已经离开"), std::string::npos) << utf8;
        }
    }
}

TEST(HostClose, TheCountIsReadOnlyFromAWholeAnswer) {
    const struct {
        const char* reply;
        int count;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n2", 2},
        {"HTTP/1.1 200 OK\r\n\r\n0", 0},
        {"HTTP/1.1 403 Forbidden\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\n\r\n-1", -1},
        {"HTTP/1.1 200 OK\r\n\r\n12345678", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(Korrin::playersElsewhereOf(c.reply), c.count);
    }
}

}  // namespace
