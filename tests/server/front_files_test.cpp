// The update files on the HTTP front: streamed from the file within the
// bounds of memory and of one address's downloads.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/connection_table.h"
#include "server/http/front.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"

using namespace FrontTest;

using ServerTest::ServerProcess;

// The update files on the game's own port: streamed from the file from the
// byte the updater's own range line names (and the usual unit), many at
// once without the server holding them in memory, and a requested name
// cut in the log however long it is.
TEST(HttpFront, ServesUpdateFilesFromTheFileWithinBounds) {
    TestSupport::TempDir dir;
    const std::string offer = dir.file("offer");
    mkdir(offer.c_str(), 0700);
    {
        std::ofstream big(offer + "/big.dat", std::ios::binary);
        const std::string block(1u << 20, 'b');
        for (int i = 0; i < 64; ++i) big << block;
        big << "the end";
    }
    ServerProcess server(dir, dir.file("world.sqlite"), {"--offer-update", offer});
    ASSERT_NE(server.port(), 0) << server.log();
    const uint64_t size = (64ull << 20) + 7;
    const struct {
        const char* range;
        const char* status;
        std::string tail;  // what the reply ends with
    } cases[] = {
        {"Range:byte=67108864-", "206", "the end"},
        {"Range: bytes=67108866-", "206", "e end"},
    };
    for (const auto& c : cases) {
        const int fd = connectFrom("127.0.0.1", server.port());
        const std::string get =
            std::string("GET /update/big.dat HTTP/1.1\r\nHost: a\r\n") + c.range + "\r\nConnection: close\r\n\r\n";
        send(fd, get.data(), get.size(), MSG_NOSIGNAL);
        const std::string reply = readAll(fd);
        close(fd);
        EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.range << ": " << reply;
        EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), c.tail) << c.range;
        EXPECT_NE(reply.find("/" + std::to_string(size) + "\r\n"), std::string::npos) << reply;
    }
    // Ten files asked for at once from ten addresses, almost whole, and
    // not read.
    const long before = ServerTest::peakMemoryKiB(server.pid());
    std::vector<int> readers;
    for (int i = 0; i < 10; ++i) {
        readers.push_back(connectFrom(("127.0.0." + std::to_string(40 + i)).c_str(), server.port()));
        // Each from a byte of its own: a line of its own in the log.
        const std::string get =
            "GET /update/big.dat HTTP/1.1\r\nHost: a\r\nRange: bytes=" + std::to_string(i) + "-\r\n\r\n";
        send(readers.back(), get.data(), get.size(), MSG_NOSIGNAL);
    }
    const auto asked = [&] {
        const std::string log = server.log();
        for (std::size_t i = 0; i < readers.size(); ++i)
            if (log.find("GET /update/big.dat from byte " + std::to_string(i) + ":") == std::string::npos) return false;
        return true;
    };
    EXPECT_TRUE(waitUntil(asked)) << server.log();
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    // One address has four downloads at once; its fifth is refused.
    const DevServer::ConnectionLimits limits;
    const std::string whole = "GET /update/big.dat HTTP/1.1\r\nHost: a\r\n\r\n";
    for (std::size_t i = 1; i < limits.downloadsPerPlace; ++i) {
        readers.push_back(connectFrom("127.0.0.40", server.port()));
        send(readers.back(), whole.data(), whole.size(), MSG_NOSIGNAL);
        char first;
        EXPECT_TRUE(waitUntil([&] { return recv(readers.back(), &first, 1, MSG_PEEK | MSG_DONTWAIT) == 1; }));
    }
    const int fifth = connectFrom("127.0.0.40", server.port());
    send(fifth, whole.data(), whole.size(), MSG_NOSIGNAL);
    std::string refused;
    EXPECT_TRUE(waitUntil([&] {
        refused += seenOn(fifth).bytes;
        return refused.find("\r\n\r\n") != std::string::npos;
    }));
    close(fifth);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_NE(server.log().find("refused a download from 127.0.0.40: it has 4 in progress"), std::string::npos);
    for (int fd : readers) close(fd);
    const std::string longName(4000, 'n');
    const int fd = connectFrom("127.0.0.1", server.port());
    const std::string get = "GET /update/" + longName + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    send(fd, get.data(), get.size(), MSG_NOSIGNAL);
    const std::string reply = readAll(fd);
    close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 404 ", 0), 0u) << reply.substr(0, 100);
    const std::string log = server.log();
    const std::size_t line = log.find("GET /update/nnnn");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_LT(log.find('\n', line) - line, 200u) << log.substr(line, 300);
    EXPECT_EQ(server.stop(), 0);
}
