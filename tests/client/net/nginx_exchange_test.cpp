// Game requests through a real web server that ends every connection after
// one request and answers with gzip in chunks: from several threads, every
// request gets its own reply, whole, and the same bytes curl reads.
#include "client/net/farm_request.h"
#include "client/net/farm_result.h"
#include "client/net/request_build.h"
#include "client/net/request_params.h"
#include "client/net/request_workers.h"
#include "client/net/socket_client.h"

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_test_server.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

std::string sExpectedBody;
std::atomic<int> sMatched{0};
std::atomic<int> sMismatched{0};

class WholeBodyResult : public IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override {
        const bool same = std::string(reinterpret_cast<const char*>(data), length) == sExpectedBody;
        ++(same ? sMatched : sMismatched);
        success = same;
        return same;
    }
    void handle(IParam*) override {}
};

IFarmResult* makeWholeBodyResult() { return new WholeBodyResult; }

class CountingSink : public NetFailureSink {
public:
    void networkError() override { ++failures; }
    void networkTimeout() override { ++failures; }
    void loginNetworkFailure() override {}
    void updateCheckFailed() override {}
    std::atomic<int> failures{0};
};

}  // namespace

TEST(NginxExchange, EveryRequestGetsItsOwnWholeReplyOnClosingGzipConnections) {
    // The reply does not depend on the request, so curl can read the same one.
    std::string payload;
    for (int i = 0; i < 6000; ++i) payload += static_cast<char>('a' + (i * 13 + i / 7) % 26);
    sExpectedBody = GameTestServer::replyBody(GameRequest{}, 10000, payload);
    GameTestServer backend([](const GameRequest&) {
        return ReplyScript{{GameTestServer::contentLengthReply(sExpectedBody)}, 0, false, 0};
    });

    TestSupport::TempDir root;
    TestSupport::NginxServer nginx(root.path(),
                                   "    keepalive_requests 1;\n"
                                   "    gzip on;\n"
                                   "    gzip_types *;\n"
                                   "    gzip_min_length 0;\n"
                                   "    gzip_proxied any;\n"
                                   "    location /farm {\n"
                                   "      proxy_pass http://127.0.0.1:" +
                                       std::to_string(backend.port()) +
                                       ";\n"
                                       "    }\n");
    ASSERT_TRUE(nginx.start()) << nginx.errorLog();

    const std::string url = "http://127.0.0.1:" + std::to_string(nginx.port()) + "/farm";
    const std::string curlOut = root.file("curl-body");
    TestSupport::ChildProcess curl("/usr/bin/curl",
                                   {"-s", "--compressed", "-X", "POST", "--data-binary", "x", "-o", curlOut, url}, {},
                                   root.file("curl-output"));
    ASSERT_EQ(curl.wait(60000), 0) << curl.output();
    ASSERT_EQ(TestSupport::readFileBytes(curlOut), sExpectedBody);

    setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    CountingSink sink;
    setNetFailureSink(&sink);
    setRequestTarget("127.0.0.1", nginx.port(), "/farm");
    registerResultClass(1018, makeWholeBodyResult);
    sMatched = 0;
    sMismatched = 0;
    const sockaddr_in peer = nginx.address();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&peer] {
            SocketClient client;
            for (int i = 0; i < 50; ++i) {
                auto* param = new GGetBalanceParam;
                std::memcpy(param->sessionKey, "0123456789abcdef0123456789abcdef", 33);
                GFarmRst request;
                buildRequest(param, &request, true);
                runRequest(client, &request, peer);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    registerResultClass(1018, nullptr);
    setNetFailureSink(nullptr);
    setNetTimeouts(30000, 30000);

    EXPECT_EQ(sMatched.load(), 200);
    EXPECT_EQ(sMismatched.load(), 0);
    EXPECT_EQ(sink.failures.load(), 0);
    EXPECT_EQ(backend.received().size(), 201u);
}
