// The TCP primitives against a loopback server: connect, refusal, time-outs,
// a closed peer, a large send that must wait for writability, and a cancel
// from another thread that wakes a blocked wait.
#include "platform/net/tcp_socket.h"

#include "tests/support/loopback_server.h"
#include "tests/support/wait.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using Korrin::NetStatus;
using Korrin::TcpSocket;
using TestSupport::LoopbackConnection;
using TestSupport::LoopbackServer;

namespace {

// Whole milliseconds, rounded down. The steady clock does not jump when the system time is
// changed.
int64_t elapsedSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// A loopback port that nothing listens on.
sockaddr_in closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port stays 0 and bind lets the kernel pick a free one, which getsockname then
    // reads back. The socket is closed without a listen, so a connect to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return address;
}

}  // namespace

TEST(TcpSocket, ResolvesDottedAddressesAndRefusesEmptyNames) {
    sockaddr_in address{};
    ASSERT_TRUE(Korrin::resolveIPv4("127.0.0.1", 8080, &address));
    EXPECT_EQ(address.sin_family, AF_INET);
    // Port and address are kept in network byte order, so they are converted before the comparison
    // with host-order values.
    EXPECT_EQ(ntohs(address.sin_port), 8080);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_FALSE(Korrin::resolveIPv4("", 80, &address));
    EXPECT_FALSE(Korrin::resolveIPv4("127.0.0.1", 80, nullptr));
}

TEST(TcpSocket, ExchangesBytesWithAServer) {
    LoopbackServer server([](LoopbackConnection& c) {
        // Five bytes is the length of "hello". The handler then returns, and the connection's end
        // is what the last receive below waits for.
        std::string request;
        if (c.readExactly(&request, 5)) c.write("got:" + request);
    });
    TcpSocket socket;
    ASSERT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Ok);
    std::size_t sent = 0;
    ASSERT_EQ(socket.sendAll("hello", 5, TestSupport::kReplyWaitMs, &sent), NetStatus::Ok);
    EXPECT_EQ(sent, 5u);
    std::string reply;
    char buffer[64];
    // TCP is a byte stream: the nine bytes of "got:hello" may arrive in several pieces, so the
    // loop gathers them until all are there.
    while (reply.size() < 9) {
        std::size_t got = 0;
        ASSERT_EQ(socket.receive(buffer, sizeof buffer, TestSupport::kReplyWaitMs, &got), NetStatus::Ok);
        reply.append(buffer, got);
    }
    EXPECT_EQ(reply, "got:hello");
    std::size_t got = 0;
    // Once the reply is drained, the peer's close must be reported as Closed with a count of 0,
    // not as Ok with nothing read.
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, TestSupport::kReplyWaitMs, &got), NetStatus::Closed);
    EXPECT_EQ(got, 0u);
}

TEST(TcpSocket, RefusedConnectionFailsAndLeavesNoSocket) {
    TcpSocket socket;
    EXPECT_EQ(socket.connect(closedPort(), TestSupport::kReplyWaitMs), NetStatus::Failed);
    EXPECT_FALSE(socket.isOpen());
    char byte;
    std::size_t got = 0;
    // Without an open socket the answer is Failed, not TimedOut after the 10 ms.
    EXPECT_EQ(socket.receive(&byte, 1, 10, &got), NetStatus::Failed);
}

TEST(TcpSocket, SilentServerTimesOutTheReceive) {
    // Silent until the test ends, however long the receive takes to start.
    LoopbackServer server([](LoopbackConnection& c) { c.pause(TestSupport::kHoldBackMs); });
    TcpSocket socket;
    ASSERT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Ok);
    char byte;
    std::size_t got = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.receive(&byte, 1, 150, &got), NetStatus::TimedOut);
    // Ten milliseconds of slack below the 150 asked for. There is no upper bound, so a busy
    // machine cannot fail this check.
    EXPECT_GE(elapsedSince(start), 140);
}

TEST(TcpSocket, LargeSendWaitsForASlowReader) {
    const std::size_t total = 8u << 20;
    // Written by the server's handler while this thread polls it, hence atomic. It is declared
    // before the server so that it is destroyed after it.
    std::atomic<std::size_t> read{0};
    LoopbackServer server([&](LoopbackConnection& c) {
        c.pause(200);  // let the client's send buffer fill up first
        std::string part;
        // The total of 8388608 bytes is exactly 128 parts of 65536, so the last readExactly ends
        // at the total and never waits for bytes that will not come.
        while (read.load() < total && c.readExactly(&part, 65536, TestSupport::kReplyWaitMs))
            read.fetch_add(part.size());
    });
    TcpSocket socket;
    ASSERT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Ok);
    const std::string payload(total, 'x');
    std::size_t sent = 0;
    EXPECT_EQ(socket.sendAll(payload.data(), payload.size(), TestSupport::kReplyWaitMs, &sent), NetStatus::Ok);
    EXPECT_EQ(sent, total);
    // sendAll returns once the kernel has taken the bytes, which can be well before the server has
    // read them. Stopping the server without this wait could cut the count short.
    TestSupport::waitUntil([&] { return read.load() >= total; });
    server.stop();
    EXPECT_EQ(read.load(), total);
}

TEST(TcpSocket, CancelFromAnotherThreadWakesABlockedReceive) {
    // The peer stays silent and the receive's own time-out lies beyond the
    // hold: only the cancel can end the wait before the server gives up.
    std::atomic<bool> gaveUp{false};
    LoopbackServer server([&](LoopbackConnection& c) {
        if (c.pause(TestSupport::kHoldBackMs)) gaveUp = true;
    });
    TcpSocket socket;
    ASSERT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Ok);
    std::thread canceller([&] {
        // Gives the receive below time to block, since waking a wait is what is tested. A cancel
        // lasts until resetCancel(), so one that came early would not be lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        socket.cancel();
    });
    char byte;
    std::size_t got = 0;
    EXPECT_EQ(socket.receive(&byte, 1, 2 * TestSupport::kHoldBackMs, &got), NetStatus::Cancelled);
    EXPECT_FALSE(gaveUp) << "the receive ended only when the server gave up, not at the cancel";
    canceller.join();
    // A cancelled socket refuses everything until the cancel is reset.
    EXPECT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Cancelled);
    // The same object can connect again after this; the cancel does not spoil it for good.
    socket.resetCancel();
    EXPECT_EQ(socket.connect(server.address(), TestSupport::kReplyWaitMs), NetStatus::Ok);
}
