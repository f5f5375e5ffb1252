// The server's listening address: 127.0.0.1 unless --listen names another,
// and then only that one (127.0.0.2 stands in for a network address).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/server/server_fixture.h"

namespace {

// Tells whether something listens at an IPv4 address by opening a TCP connection and closing it
// again without sending a request. The tests start a real server process with the given options,
// take its port, and judge by this probe or by the server's log.
bool accepts(const char* address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    inet_pton(AF_INET, address, &peer.sin_addr);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    close(fd);
    return connected;
}

TEST(ListenAddress, ServesOnlyTheAddressItWasGiven) {
    const struct {
        std::vector<std::string> options;
        const char* served;
        const char* notServed;
    } cases[] = {
        {{}, "127.0.0.1", "127.0.0.2"},
        {{"--listen", "127.0.0.2"}, "127.0.0.2", "127.0.0.1"},
        {{"--listen", "127.0.0.1"}, "127.0.0.1", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir dir;
        ServerTest::ServerProcess server(dir, dir.file("world.sqlite"), c.options);
        // Stops the test here, since without a running server the refusal expected below would
        // pass for nothing.
        ASSERT_NE(server.port(), 0) << server.log();
        EXPECT_TRUE(accepts(c.served, server.port())) << c.served << "\n" << server.log();
        // A server bound to all interfaces would accept here too, so this catches --listen being
        // ignored.
        EXPECT_FALSE(accepts(c.notServed, server.port())) << c.notServed;
    }
}

TEST(ListenAddress, AnAddressOfNoInterfaceEndsTheServerWithAMessage) {
    TestSupport::TempDir dir;
    ServerTest::ServerProcess server(dir, dir.file("world.sqlite"), {"--listen", "192.0.2.1"});
    EXPECT_EQ(server.port(), 0);
    EXPECT_NE(server.log().find("cannot listen on 192.0.2.1"), std::string::npos) << server.log();
}

}  // namespace
