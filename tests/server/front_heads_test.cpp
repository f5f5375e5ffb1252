// The heads the HTTP front reads: bounded while they arrive, refused when
// HTTP reads them more than one way, their targets' absolute form served
// as its path, HEAD answered wherever GET is.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/account_pages.h"
#include "server/http/front.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"

using namespace FrontTest;

using ServerTest::ServerProcess;

// The library reads a head's line whole and keeps any number of fields: a
// head past its bound is answered while it arrives and its connection
// closed, the server's memory does not grow with what is sent, and the
// next player is served.
TEST(HttpFront, RefusesAHeadBeyondItsBoundWhileReadingIt) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    std::string fields;
    for (int i = 0; i < 1000000; ++i) fields += "a: b\r\n";
    // The registration page with a head of exactly the bound: served.
    std::string largest = std::string("GET ") + Korrin::kRegisterPagePath + " HTTP/1.1\r\nConnection: close\r\nX: ";
    largest += std::string(DevServer::kMaxHeadBytes - largest.size() - 4, 'p') + "\r\n\r\n";
    const struct {
        const char* what;
        std::string head;
        const char* status;
    } cases[] = {
        {"a 64 MiB request line", "GET /" + std::string(64u << 20, 'a'), "414"},
        {"a 64 MiB field", "POST / HTTP/1.1\r\nHost: a\r\nX: " + std::string(64u << 20, 'x'), "431"},
        {"a million fields", "GET / HTTP/1.1\r\n" + fields, "431"},
        {"the largest head taken", largest, "200"},
    };
    const long before = ServerTest::peakMemoryKiB(server.pid());
    ASSERT_GT(before, 0);
    for (const auto& c : cases) {
        const Exchange e = exchange(server.port(), c.head, 0);
        EXPECT_EQ(e.reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << e.reply.substr(0, 200);
        EXPECT_TRUE(e.closed) << c.what << " after " << e.took.count() << " ms";
    }
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    ServerTest::RawClient player(server.port());
    EXPECT_TRUE(player.login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    EXPECT_NE(server.log().find("refused a request from 127.0.0.1: a request line longer than 8192 bytes"),
              std::string::npos)
        << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// HEAD is answered wherever GET is, with the same head and no body: the
// world's id (answered on the event loop) and an account page (on a side
// thread) alike.
TEST(HttpFront, AnswersHeadWhereverItAnswersGet) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    for (const char* path : {"/world/id", Korrin::kLostPasswordPagePath}) {
        std::string heads[2];
        for (int i = 0; i < 2; ++i) {
            const char* method = i == 0 ? "GET" : "HEAD";
            const int fd = connectFrom("127.0.0.1", server.port());
            ASSERT_GE(fd, 0);
            const std::string request = std::string(method) + " " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            const std::string reply = readAll(fd);
            close(fd);
            ASSERT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << method << " " << path << ": " << reply.substr(0, 200);
            const std::size_t end = reply.find("\r\n\r\n");
            ASSERT_NE(end, std::string::npos) << method << " " << path;
            heads[i] = reply.substr(0, end);
            if (i == 1) EXPECT_EQ(reply.size(), end + 4) << "HEAD " << path << " sent a body";
            else EXPECT_GT(reply.size(), end + 4) << path;
        }
        // The same fields, but for the date the reply was made at.
        const auto fields = [](const std::string& head) {
            std::vector<std::string> lines;
            std::size_t at = 0;
            while (at < head.size()) {
                std::size_t next = head.find("\r\n", at);
                if (next == std::string::npos) next = head.size();
                const std::string line = head.substr(at, next - at);
                if (line.rfind("Date:", 0) != 0) lines.push_back(line);
                at = next + 2;
            }
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(fields(heads[1]), fields(heads[0])) << path;
        EXPECT_NE(heads[1].find("Content-Length: "), std::string::npos) << path;
        EXPECT_NE(heads[1].find("Content-Type: "), std::string::npos) << path;
    }
    EXPECT_EQ(server.stop(), 0);
}

namespace {

// A kept connection from 127.0.0.1 whose first request has been answered
// (its reply read whole), ready for a later one; -1 when it was not.
int keptAfterOne(int port) {
    const int fd = connectFrom("127.0.0.1", port);
    const std::string first = "GET /world/id HTTP/1.1\r\nHost: a\r\n\r\n";
    if (fd < 0 || send(fd, first.data(), first.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(first.size())) return -1;
    std::string seen;
    char buffer[4096];
    while (repliesIn(seen).empty()) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return fd;
}

// What `request` is answered with, as a connection's first request or as
// a later one on a kept connection: the replies to it, and whether the
// server closed the connection.
std::vector<ReplyRead> answersTo(int port, const std::string& request, bool later, bool* closed) {
    const int fd = later ? keptAfterOne(port) : connectFrom("127.0.0.1", port);
    if (fd < 0) return {};
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string stream = readAll(fd, closed);
    close(fd);
    return repliesIn(stream);
}

}  // namespace

// Heads that HTTP reads one way and some readers another (what one takes
// for two requests another takes for one) are refused 400 and closed, as a
// connection's first request and as a later one alike; a line of HTTP/0.9
// is answered as soon as it ends, not left waiting for a head. A chunked
// body is refused 411 wherever it comes.
TEST(HttpFront, RefusesMalformedHeadsFirstAndLater) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string nul(1, '\0');
    const struct {
        const char* what;
        std::string sent;
        int status;
        // The library reads a later head and does not tell a value's
        // blanks nor what follows a NUL in it: a fault those hide is
        // refused only at the gate.
        bool laterSeen;
    } cases[] = {
        {"every line ended by a LF alone", "GET /world/id HTTP/1.1\nHost: a\nConnection: close\n\n", 400, true},
        {"one field ended by a LF alone", "GET /world/id HTTP/1.1\r\nHost: a\nX: y\r\n\r\n", 400, false},
        {"a NUL in a field's value", "GET /world/id HTTP/1.1\r\nHost: a\r\nX: a" + nul + "b\r\n\r\n", 400, false},
        {"a NUL in a field's name", "GET /world/id HTTP/1.1\r\nHost: a\r\nX" + nul + "Y: b\r\n\r\n", 400, true},
        {"a control character in a field", "GET /world/id HTTP/1.1\r\nHost: a\r\nX: a\x01z\r\n\r\n", 400, true},
        {"a CR alone in a field", "GET /world/id HTTP/1.1\r\nHost: a\rX: y\r\n\r\n", 400, true},
        {"a blank before a field's colon", "GET /world/id HTTP/1.1\r\nHost: a\r\nX : y\r\n\r\n", 400, true},
        {"a line of HTTP/0.9", "GET /world/id\r\n", 400, true},
        {"a target that is no path", "GET world/id HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 400, true},
        {"a target that is a query alone", "GET ?a=b HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 400, true},
        {"a chunked body", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         411, true},
        {"a well-formed head", "GET /world/id HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 200, true},
    };
    for (const auto& c : cases) {
        for (bool later : {false, true}) {
            if (later && !c.laterSeen) continue;
            bool closed = false;
            const std::vector<ReplyRead> replies = answersTo(server.port(), c.sent, later, &closed);
            const char* which = later ? "later" : "first";
            ASSERT_EQ(replies.size(), 1u) << c.what << " (" << which << ")";
            EXPECT_EQ(replies[0].status, c.status) << c.what << " (" << which << "): " << replies[0].body;
            EXPECT_TRUE(closed) << c.what << " (" << which << ")";
        }
    }
    ServerTest::RawClient player(server.port());
    EXPECT_TRUE(player.login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    EXPECT_NE(server.log().find("refused a request from 127.0.0.1: a head not understood: a line ended by a LF alone"),
              std::string::npos)
        << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// A target in absolute form ("http://host:port/path?query", the scheme in
// any case) is served as its path, by every route: the world's id, an
// update file, a page, the game's route; first on a connection and later.
TEST(HttpFront, ServesAbsoluteFormTargetsAsTheirPaths) {
    TestSupport::TempDir dir;
    const std::string offer = dir.file("offer");
    mkdir(offer.c_str(), 0700);
    std::ofstream(offer + "/a.dat", std::ios::binary) << "0123456789";
    ServerProcess server(dir, dir.file("world.sqlite"), {"--offer-update", offer});
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string page = Korrin::kLostPasswordPagePath;
    const std::string login = loginRequest(DemoCatalog::kAccount, DemoCatalog::kPassword);
    const struct {
        const char* what;
        std::string origin;    // the request with its path alone
        std::string absolute;  // the same with an absolute target
    } cases[] = {
        {"the world's id", "GET /world/id HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         "GET http://127.0.0.1/world/id HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"},
        {"an update file", "GET /update/a.dat HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         "GET HTTP://Host.Example:8080/update/a.dat HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"},
        {"a page", "GET " + page + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         "GET http://a:1" + page + "?from=here HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"},
        {"the game's route", login, "POST http://a/" + login.substr(login.find(" HTTP/1.1"))},
    };
    for (const auto& c : cases) {
        bool closed = false;
        const std::vector<ReplyRead> origin = answersTo(server.port(), c.origin, false, &closed);
        ASSERT_EQ(origin.size(), 1u) << c.what;
        ASSERT_EQ(origin[0].status, 200) << c.what;
        for (bool later : {false, true}) {
            const std::vector<ReplyRead> replies = answersTo(server.port(), c.absolute, later, &closed);
            const char* which = later ? "later" : "first";
            ASSERT_EQ(replies.size(), 1u) << c.what << " (" << which << ")";
            EXPECT_EQ(replies[0].status, 200) << c.what << " (" << which << "): " << replies[0].body.substr(0, 100);
            // A login's reply carries a new session key each time.
            if (c.origin == login) EXPECT_GE(replies[0].body.size(), Korrin::kReplyHeadSize) << which;
            else EXPECT_EQ(replies[0].body, origin[0].body) << c.what << " (" << which << ")";
        }
    }
    EXPECT_EQ(server.stop(), 0);
}
