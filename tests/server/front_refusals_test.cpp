// What the front's refusals leave behind: a refused request's connection
// ends once its reply is out, so that refusals never hold the server's
// connections; and the bound on connections fits the descriptors the
// process may have.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/front.h"
#include "tests/server/front_fixture.h"

using namespace FrontTest;

namespace {

using std::chrono::seconds;

// What the connection shows once its server has closed it (all of it,
// read without waiting); `closed` false when it is still open at the limit.
Seen seenUntilClosed(int fd, seconds most = seconds(20)) {
    Seen all;
    waitUntil([&] {
        const Seen now = seenOn(fd);
        all.bytes += now.bytes;
        all.closed = now.closed;
        return now.closed;
    }, most);
    return all;
}

}  // namespace

// Downloads past an address's bound are refused and closed by the front
// before the library sees them, so a crowd of them holds none of the
// server's connections: even while the library's loop is busy, each
// refused one reads its 503 and then the end, and only the downloads (and
// the busy request) stay held.
TEST(FrontRefusals, DownloadsPastTheAddressBoundAreClosedAndHoldNothing) {
    TestSupport::TempDir dir;
    const std::string folder = dir.file("offer");
    mkdir(folder.c_str(), 0700);
    {
        std::ofstream big(folder + "/big.dat", std::ios::binary);
        for (int i = 0; i < 16; ++i) big << std::string(1u << 20, 'b');
    }
    DevServer::FrontSettings settings;
    settings.limits.downloadsPerPlace = 2;
    settings.limits.idle = seconds(60);
    settings.limits.firstByte = settings.limits.idle;
    DevServer::Front http(settings);
    http.serveFiles("/update/", folder);
    // A request answered on the library's loop that holds it until let go.
    std::atomic<bool> stalled{false}, letGo{false};
    http.getNow("/stall", [&](const DevServer::HttpRequest&, DevServer::HttpResponse& res) {
        stalled = true;
        while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        res.setContent("done", "text/plain");
    });
    const int port = http.bind("127.0.0.1");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(http.start());
    const std::string get = "GET /update/big.dat HTTP/1.1\r\nHost: a\r\n\r\n";
    std::vector<int> downloads;
    for (int i = 0; i < 2; ++i) {
        downloads.push_back(connectFrom("127.0.0.1", port, 4096));
        ASSERT_TRUE(sendAll(downloads.back(), get));
        char first;
        ASSERT_TRUE(waitUntil([&] { return recv(downloads.back(), &first, 1, MSG_PEEK | MSG_DONTWAIT) == 1; }));
    }
    const int busy = connectFrom("127.0.0.9", port);
    ASSERT_TRUE(sendAll(busy, "GET /stall HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(waitUntil([&] { return stalled.load(); }));
    for (int i = 0; i < 4; ++i) {
        const int refused = connectFrom("127.0.0.1", port, 4096);
        ASSERT_TRUE(sendAll(refused, get));
        const Seen seen = seenUntilClosed(refused);
        close(refused);
        EXPECT_EQ(statusOf(seen.bytes), 503) << seen.bytes;
        EXPECT_NE(seen.bytes.find("too many downloads from one address"), std::string::npos) << seen.bytes;
        EXPECT_TRUE(seen.closed) << "a refused download kept its connection";
    }
    EXPECT_TRUE(waitUntil([&] { return http.connections() == 3; }, seconds(20))) << http.connections();
    letGo = true;
    EXPECT_EQ(statusOf(readAll(busy)), 200);
    close(busy);
    for (int fd : downloads) close(fd);
    http.stop();
}

// The library's own refusals end their connections too: a request past its
// address's bound of requests at work is answered 503 and closed, not kept
// for a next request.
TEST(FrontRefusals, ARequestPastTheInFlightBoundIsAnsweredAndClosed) {
    DevServer::FrontSettings settings;
    settings.limits.inFlightPerPlace = 1;
    settings.limits.idle = seconds(60);
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const int working = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(working, "POST /any HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 4\r\n\r\nhold"));
    ASSERT_TRUE(front.world.runningOne());
    const int refused = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(refused, "POST /any HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nnext"));
    const Seen seen = seenUntilClosed(refused);
    close(refused);
    EXPECT_EQ(statusOf(seen.bytes), 503) << seen.bytes;
    EXPECT_TRUE(seen.closed) << "a busy refusal kept its connection";
    EXPECT_TRUE(waitUntil([&] { return front.http.connections() == 1; }, seconds(20))) << front.http.connections();
    front.world.release();
    EXPECT_EQ(statusOf(readAll(working)), 200);
    close(working);
}

// Where the process may have few descriptors (a service's limit), the
// front holds no more connections than fit beside its own files and its
// refusals draining, says so at start, and a friend is still answered
// while strangers hold all of them. The server runs in a child whose
// limit is lowered for good; the test's process keeps its own.
TEST(FrontRefusals, TheBoundFitsTheDescriptorsTheProcessMayHave) {
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toParent[0]);
        close(toChild[1]);
        const rlimit few{256, 256};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
        DevServer::FrontSettings settings;
        settings.limits.head = seconds(60);
        settings.limits.request = seconds(60);
        settings.limits.connectionsPerPlace = 1000;
        int code = 3;
        {
            FrontUnderTest front(settings);
            const std::string said = front.boundSaid;
            const std::string report = std::to_string(front.port) + "\n" + said + "\n";
            if (front.port > 0 && write(toParent[1], report.data(), report.size()) > 0) {
                char done;
                code = read(toChild[0], &done, 1) == 1 ? 0 : 4;
            }
        }
        _exit(code);
    }
    close(toParent[1]);
    close(toChild[0]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while (std::count(report.begin(), report.end(), '\n') < 2 && (n = read(toParent[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    const int port = std::atoi(report.c_str());
    const std::string said = report.substr(report.find('\n') + 1, report.rfind('\n') - report.find('\n') - 1);
    EXPECT_GT(port, 0) << report;
    EXPECT_NE(said.find("(descriptors: 256)"), std::string::npos) << said;
    const std::size_t bound = said.rfind("holds ", 0) == 0 ? std::strtoul(said.c_str() + 6, nullptr, 10) : 0;
    const std::size_t draining = said.find(", ") != std::string::npos ? std::strtoul(said.c_str() + said.find(", ") + 2, nullptr, 10) : 0;
    EXPECT_GT(bound, 0u) << said;
    // Two descriptors a connection (a download's file beside it), one a
    // refusal draining, and room for the process's own.
    EXPECT_LT(2 * bound + draining, 256u) << said;
    std::vector<int> strangers;
    if (port > 0) {
        // More strangers than the process has descriptors, each with half a
        // head, from many places.
        for (int i = 0; i < 300; ++i) {
            const std::string from = "127.0.3." + std::to_string(1 + i % 200);
            const int fd = connectFrom(from.c_str(), port);
            if (fd < 0) continue;
            sendAll(fd, "GET /now HTTP/1.1\r\nHo");
            strangers.push_back(fd);
        }
        const auto held = [&] {
            std::size_t open = 0;
            for (int fd : strangers) open += seenOn(fd).closed ? 0 : 1;
            return open;
        };
        EXPECT_TRUE(waitUntil([&] { return held() <= bound; }, seconds(20))) << held() << " held, bound " << bound;
        EXPECT_EQ(askFrom("127.0.0.1", port, "GET /now HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"), "now");
    }
    for (int fd : strangers) close(fd);
    const char done = 1;
    EXPECT_EQ(write(toChild[1], &done, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(toParent[0]);
    close(toChild[1]);
}
