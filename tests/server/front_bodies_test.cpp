// The HTTP front's bounds on a request's body: refused from its head when
// longer than its path takes or of no declared length, and the long bodies
// (the contacts import) held in memory within one budget.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/account_pages.h"
#include "server/http/front.h"
#include "server/http/request_bounds.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"

using namespace FrontTest;

using ServerTest::ServerProcess;

// A request's body is bounded from its head: one longer than the game ever
// sends, or one whose length is not declared, is refused before it is read,
// and its connection closed so that the rest is not read as a next request.
// The server's memory does not grow with what is declared or sent, and the
// next player is served.
TEST(HttpFront, RefusesABodyBeyondItsBoundBeforeReadingIt) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string game = std::to_string(DevServer::kMaxGameRequestBytes);
    const std::string pageOver = std::to_string(DevServer::kMaxPageFormBytes + 1);
    const struct {
        const char* what;
        std::string head;
        std::size_t bodyBytes;  // sent as the server takes them
        const char* status;
    } cases[] = {
        {"64 MiB", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 67108864\r\n\r\n", 64u << 20, "413"},
        {"4 GiB", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4294967296\r\n\r\n", 64u << 20, "413"},
        {"past any number", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999\r\n\r\n", 1u << 20,
         "413"},
        {"one byte too many", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                                  std::to_string(DevServer::kMaxGameRequestBytes + 1) + "\r\n\r\n",
         DevServer::kMaxGameRequestBytes + 1, "413"},
        {"chunked", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\n", 1u << 20, "411"},
        {"no length", "POST / HTTP/1.1\r\nHost: a\r\n\r\n", 64u << 20, "411"},
        {"not a number", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 1u << 20, "400"},
        {"two lengths", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\nContent-Length: 40000000\r\n\r\n",
         1u << 20, "400"},
        {"waiting to continue",
         "POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 67108864\r\n\r\n", 0, "413"},
        {"a page's form", "POST /Pay/VIPStorePay.aspx HTTP/1.1\r\nHost: a\r\nContent-Length: " + pageOver + "\r\n\r\n",
         DevServer::kMaxPageFormBytes + 1, "413"},
        // The largest taken: the service answers it (not a packet: refused).
        {"the largest taken", "POST / HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " + game + "\r\n\r\n",
         DevServer::kMaxGameRequestBytes, "200"},
    };
    const long before = ServerTest::peakMemoryKiB(server.pid());
    ASSERT_GT(before, 0);
    for (const auto& c : cases) {
        const Exchange e = exchange(server.port(), c.head, c.bodyBytes);
        EXPECT_EQ(e.reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << e.reply.substr(0, 200);
        EXPECT_TRUE(e.closed) << c.what << " after " << e.took.count() << " ms";
    }
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    ServerTest::RawClient player(server.port());
    EXPECT_TRUE(player.login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    // Each refusal in the log, the library's own (a length it cannot read)
    // included.
    for (const char* line : {"refused a request from 127.0.0.1: a body of 4294967296 bytes is longer",
                             "refused a request from 127.0.0.1: bad Content-Length",
                             "refused a request from 127.0.0.1: a Content-Length past any number",
                             "refused a request from 127.0.0.1: a body without a Content-Length is not read"})
        EXPECT_NE(server.log().find(line), std::string::npos) << line << "\n" << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// Long bodies (the game's contacts import) are held in memory only within
// one budget: a body that would pass it is answered 503 from its head,
// before it is read, and the budget comes back when a request ends. Short
// bodies wait whole in their sockets before the front reads them.
TEST(HttpFront, LongBodiesShareOneBudget) {
    DevServer::FrontSettings settings;
    settings.limits.bodyBudget = 300 * 1024;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    // The game's packet header naming the import: its command in bytes 4-7.
    const std::size_t length = 200 * 1024;
    std::string first("FM\0\x01\0\0\x1b\x6c", DevServer::kCommandBytes);
    ASSERT_EQ(DevServer::gameBodyLimit(first.data()), DevServer::kMaxImportRequestBytes);
    const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    const int held = connectFrom("127.0.0.1", front.port);
    const std::string start = head + first;
    send(held, start.data(), start.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(waitUntil([&] { return front.http.bodyBytesHeld() == length; }));
    const int over = connectFrom("127.0.0.2", front.port);
    send(over, start.data(), start.size(), MSG_NOSIGNAL);
    bool closed = false;
    const std::string refused = readAll(over, &closed);
    close(over);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_TRUE(closed);
    // The first ends its body and is answered; its share comes back.
    const std::string rest(length - first.size(), 'c');
    send(held, rest.data(), rest.size(), MSG_NOSIGNAL);
    const std::string echoed = readAll(held);
    close(held);
    ASSERT_GE(echoed.size(), 4u) << echoed;
    EXPECT_EQ(echoed.substr(echoed.size() - 4), "cccc");
    EXPECT_TRUE(waitUntil([&] { return front.http.bodyBytesHeld() == 0; }));
    // Another command than those that take long bodies: refused from its
    // first bytes, before the rest is read.
    std::string feedback = first;
    feedback[6] = '\x03';
    feedback[7] = '\xe8';
    const int wrong = connectFrom("127.0.0.3", front.port);
    const std::string asked = head + feedback;
    send(wrong, asked.data(), asked.size(), MSG_NOSIGNAL);
    const std::string tooLong = readAll(wrong, &closed);
    close(wrong);
    EXPECT_EQ(tooLong.rfind("HTTP/1.1 413 ", 0), 0u) << tooLong;
    EXPECT_EQ(front.log(), (std::vector<std::string>{
                               "refused a request from 127.0.0.2: a body of 204800 bytes would pass the 307200 bytes "
                               "that long bodies hold at once",
                               "refused a request from 127.0.0.3: a body of 204800 bytes is longer than the 8192 bytes "
                               "its command takes"}));
}
