// Whole exchanges against the loopback game server: what goes out (text,
// header, sequence, signature), replies with Content-Length and chunked gzip
// in every split, kept connections, and exactly one error record for each
// time-out or network failure.
#include "client/net/farm_request.h"
#include "client/net/farm_result.h"
#include "client/net/request_build.h"
#include "client/net/request_params.h"
#include "client/net/request_workers.h"
#include "client/net/social_request_params.h"
#include "client/net/socket_client.h"

#include "tests/support/game_test_server.h"
#include "tests/support/wait.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Counts the failure records the game would get.
class RecordingSink : public NetFailureSink {
public:
    void networkError() override { add("error"); }
    void networkTimeout() override { add("timeout"); }
    void loginNetworkFailure() override { add("login"); }
    void updateCheckFailed() override { add("update"); }
    // Returns a copy made under the lock, so a test compares a fixed list while a late failure may
    // still be added.
    std::vector<std::string> records() {
        std::lock_guard<std::mutex> guard(mLock);
        return mRecords;
    }

private:
    void add(const char* what) {
        std::lock_guard<std::mutex> guard(mLock);
        mRecords.emplace_back(what);
    }
    std::mutex mLock;
    std::vector<std::string> mRecords;
};

// What the last handled reply left behind. The tests read it through handled(), because the result
// object itself is out of their reach.
struct Handled {
    int count = 0;
    // Starts at -1 so that "nothing was handled" differs from 0, the value a good reply leaves.
    int lastError = -1;
    bool success = false;
    std::string payload;
};
// Guards sHandled. Both sit outside the fixture because makePayloadResult takes no arguments and
// so cannot pass a result the fixture's address.
std::mutex sHandledLock;
Handled sHandled;

class PayloadResult : public IFarmResult {
public:
    // Lets parseHead read the common head and report its size in used, then keeps the remaining
    // bytes as text. A head that does not parse returns before success is set, so handle() later
    // publishes a failure with an empty payload.
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        if (!parseHead(data, length, &used)) return false;
        mPayload.assign(reinterpret_cast<const char*>(data) + used, length - used);
        success = true;
        return true;
    }
    // Copies the outcome into sHandled under the lock. The count is raised rather than set, so a
    // reply dispatched twice shows up as 2.
    void handle(IParam*) override {
        std::lock_guard<std::mutex> guard(sHandledLock);
        ++sHandled.count;
        sHandled.lastError = lastError;
        sHandled.success = success;
        sHandled.payload = mPayload;
    }

private:
    std::string mPayload;
};

// Factory given to registerResultClass; whoever calls it receives a new object.
IFarmResult* makePayloadResult() { return new PayloadResult; }

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        setNetFailureSink(&mSink);
        // Port 0 only fills the place: the server of a test does not exist yet, and exchange()
        // sets the target again with the real port.
        setRequestTarget("127.0.0.1", 0, "/farm");
        // The balance request goes out as 1018 and the update check as 7015; their replies must
        // reach PayloadResult for handled() to see them.
        for (uint32_t command : {1005u, 1008u, 1018u, 7015u}) registerResultClass(command, makePayloadResult);
        std::lock_guard<std::mutex> guard(sHandledLock);
        // sHandled outlives a fixture, so the previous test's outcome has to be wiped here.
        sHandled = Handled{};
    }
    void TearDown() override {
        // mSink dies with the fixture, so the global pointer to it must be dropped first.
        setNetFailureSink(nullptr);
        setNetTimeouts(30000, 30000);
        // A null factory takes the test class back out of the registry, which is shared by the
        // whole test program.
        for (uint32_t command : {1005u, 1008u, 1018u, 7015u}) registerResultClass(command, nullptr);
    }
    Handled handled() {
        std::lock_guard<std::mutex> guard(sHandledLock);
        return sHandled;
    }
    // One request of `param` on `client` against `server`.
    bool exchange(SocketClient& client, const GameTestServer& server, IParam* param) {
        // The target must be set before buildRequest, because the port becomes part of the Host
        // line in the request text.
        setRequestTarget("127.0.0.1", server.port(), "/farm");
        GFarmRst request;
        // The true goes with a param made by new, as balance() does; tests that keep their param
        // on the stack pass false.
        buildRequest(param, &request, true);
        return runRequest(client, &request, server.address());
    }
    GGetBalanceParam* balance() {
        auto* p = new GGetBalanceParam;
        // 33 bytes are the 32 characters of the key and its terminating zero.
        std::memcpy(p->sessionKey, "0123456789abcdef0123456789abcdef", 33);
        return p;
    }

    RecordingSink mSink;
};

// The reply as one piece with nothing else scripted. The fields after the pieces are the pause
// between pieces, whether the server closes afterwards, and how long it holds the reply back.
ReplyScript whole(const std::string& reply) { return ReplyScript{{reply}, 0, false, 0}; }

}  // namespace

TEST_F(Exchange, SignedRequestGoesOutAndItsReplyIsHandled) {
    GameTestServer server([](const GameRequest& r) {
        return whole(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "balance")));
    });
    SocketClient client;
    // Read before the exchange and expected in the request below, so this call tells the coming
    // number without using it up.
    const uint32_t sequence = nextRequestSequence();
    EXPECT_TRUE(exchange(client, server, balance()));
    const auto received = server.received();
    // Asserted, because received[0] is read next.
    ASSERT_EQ(received.size(), 1u);
    const GameRequest& r = received[0];
    EXPECT_TRUE(r.headerOk);
    EXPECT_TRUE(r.signatureOk);
    EXPECT_EQ(r.command, 1018u);
    EXPECT_EQ(r.sequence, sequence);
    // Compares the complete text, so the order and spelling of the header lines count too. The
    // port differs from run to run and is added from the server.
    EXPECT_EQ(r.text, "POST /farm HTTP/1.1\r\nContent-Type:text/html,*/*\r\nAccept-Encoding:gzip,deflate\r\n"
                      "Connection:Keep-Alive\r\nContent-Length:68\r\nHost:127.0.0.1:" +
                          std::to_string(server.port()) + "\r\n\r\n");
    EXPECT_EQ(handled().payload, "balance");
    EXPECT_EQ(handled().lastError, 0);
    EXPECT_TRUE(mSink.records().empty());
}

TEST_F(Exchange, RepliesSplitAnywhereArriveWholeOnOneKeptConnection) {
    std::string payload;
    // The letters run from A to W and start again after 23, so a lost or doubled piece shifts the
    // pattern and shows in the comparison, unless its length is a multiple of 23.
    for (int i = 0; i < 3000; ++i) payload += static_cast<char>('A' + i % 23);
    const auto lengthReply = [&](const GameRequest& r) {
        return GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload));
    };
    const auto gzipReply = [&](const GameRequest& r) {
        return GameTestServer::chunkedGzipReply(GameTestServer::replyBody(r, 10000, payload), 50);
    };
    // The server's script reads splitAt and chunked by reference, which lets one server and one
    // connection serve every case. They change only between exchanges, when no request is under
    // way.
    std::size_t splitAt = 0;
    bool chunked = false;
    GameTestServer server([&](const GameRequest& r) {
        const std::string reply = chunked ? gzipReply(r) : lengthReply(r);
        // The pause of 2 between the two halves gives the client the chance to read them
        // separately; without it they could arrive together and the split would test nothing.
        return ReplyScript{GameTestServer::splitAt(reply, splitAt), 2, false, 0};
    });
    SocketClient client;
    // Every position through the header and the first chunks, then a stride.
    for (int kind = 0; kind < 2; ++kind) {
        chunked = kind == 1;
        // Steps by 1 up to 160, then takes 197, 234, 271, 308, 345 and 382: 166 positions for each
        // kind of reply.
        for (splitAt = 1; splitAt < 400; splitAt += (splitAt < 160 ? 1 : 37)) {
            SCOPED_TRACE(std::to_string(kind) + " split at " + std::to_string(splitAt));
            // Asserted so that the first bad split ends the test instead of repeating its message
            // for the positions after it.
            ASSERT_TRUE(exchange(client, server, balance()));
            ASSERT_EQ(handled().payload, payload);
        }
    }
    // All 332 exchanges share one connection, so bytes left unread from one reply would spoil the
    // next.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(mSink.records().empty());
}

TEST_F(Exchange, EachFailureLeavesExactlyOneRecord) {
    // Each case pairs a server script with the single record the sink must get and the error code
    // the result must carry.
    const struct {
        const char* name;
        std::function<ReplyScript(const GameRequest&)> script;
        const char* record;
        int lastError;
    } cases[] = {
        {"silent server", [](const GameRequest&) { return ReplyScript{{}, 0, false, TestSupport::kHoldBackMs}; },
         "timeout", kNetErrorTimeout},
        {"short garbage, then silence",
         [](const GameRequest&) { return ReplyScript{{"\x7f\x7f\x7f"}, 0, false, TestSupport::kHoldBackMs}; },
         "timeout", kNetErrorTimeout},
        {"cut inside the body",
         [](const GameRequest&) { return ReplyScript{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"}, 0, true, 0}; },
         "error", kNetErrorNetwork},
        {"cut inside the header", [](const GameRequest&) { return ReplyScript{{"HTTP/1.1 200 OK\r\nCont"}, 0, true, 0}; },
         "error", kNetErrorNetwork},
        {"garbage", [](const GameRequest&) { return ReplyScript{{std::string(70000, '\x7f')}, 0, false, 0}; }, "error",
         kNetErrorNetwork},
        {"oversized length",
         [](const GameRequest&) {
             // The length is 2^64 - 1, the largest unsigned 64-bit value, so adding anything to it
             // wraps around. The server leaves the connection open, so the client has to refuse
             // the number itself.
             return whole("HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n");
         },
         "error", kNetErrorNetwork},
        {"a trickle past the reply's limit",
         [](const GameRequest& r) {
             // The reply is a good one, sent one byte at a time with a pause of 40. Each byte
             // comes well inside the limit of 200, but the 15 characters of the status line alone
             // take about 600. The time-out therefore has to cover the reply as a whole and not
             // start again with each read.
             const std::string reply = GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "x"));
             std::vector<std::string> bytes;
             for (char c : reply) bytes.emplace_back(1, c);
             return ReplyScript{bytes, 40, false, 0};
         },
         "timeout", kNetErrorTimeout},
        {"oversized chunk",
         [](const GameRequest&) {
             // The chunk size is 2^63 - 1, the largest signed 64-bit value. It has to be refused
             // from the size line, since no chunk data follows.
             return whole("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n7FFFFFFFFFFFFFFF\r\n");
         },
         "error", kNetErrorNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the cases that end by the time-out wait briefly; the others
        // must end by what the server sent, however slowly it comes.
        setNetTimeouts(TestSupport::kReplyWaitMs, c.lastError == kNetErrorTimeout ? 200 : TestSupport::kReplyWaitMs);
        // A sink of its own starts each case with an empty list. Declared before the server and
        // the client, it is also destroyed after them.
        RecordingSink sink;
        setNetFailureSink(&sink);
        {
            std::lock_guard<std::mutex> guard(sHandledLock);
            // Needed for the count below: without it the count would go on rising from case to
            // case.
            sHandled = Handled{};
        }
        GameTestServer server(c.script);
        SocketClient client;
        EXPECT_FALSE(exchange(client, server, balance()));
        // Comparing the whole list catches a second record as well as a wrong one.
        EXPECT_EQ(sink.records(), std::vector<std::string>{c.record});
        // A failed exchange still passes through handle(), and exactly once, so the game's waiting
        // code is told.
        EXPECT_EQ(handled().count, 1);
        EXPECT_EQ(handled().lastError, c.lastError);
        // The connection must go after a failure, because the rest of a broken reply could be read
        // as the answer to the next request.
        EXPECT_FALSE(client.isConnected());
    }
}

TEST_F(Exchange, UnreachableServerIsOneNetworkErrorAndLoginAndUpdateAreTold) {
    // A loopback port nothing listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one.
    sockaddr_in closed{};
    closed.sin_family = AF_INET;
    closed.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&closed), sizeof closed);
    // getsockname writes the chosen port back into closed. Once the socket is closed the address
    // is real but refuses connections.
    socklen_t length = sizeof closed;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&closed), &length);
    ::close(fd);

    // The general "error" record comes first; login and the update check add their own record
    // after it.
    const struct {
        IParam* param;
        std::vector<std::string> records;
    } cases[] = {
        {new GGetBalanceParam, {"error"}},
        {new GUserLoginParam, {"error", "login"}},
        {new GMatchFilesParam, {"error", "update"}},
    };
    // A refusal ends the connect at once: a connect that waited for its
    // time-out (far beyond any load here) would leave a time-out record,
    // not a network error.
    setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    for (const auto& c : cases) {
        RecordingSink sink;
        setNetFailureSink(&sink);
        SocketClient client;
        GFarmRst request;
        buildRequest(c.param, &request, true);
        // Passes the dead address directly, since exchange() needs a running server.
        EXPECT_FALSE(runRequest(client, &request, closed));
        EXPECT_EQ(sink.records(), c.records);
    }
}

TEST_F(Exchange, FailedBuildIsDispatchedWithoutConnecting) {
    class Unbuildable : public IParam {
    public:
        // Fails without setting the packet or its length, so the request has nothing to send and
        // no command number.
        bool serialise(unsigned char**, unsigned int*) override { return false; }
    };
    GameTestServer server([](const GameRequest& r) {
        return whole(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "")));
    });
    SocketClient client;
    GFarmRst request;
    // Lives on the stack, so buildRequest gets false and must not take it over.
    Unbuildable param;
    EXPECT_FALSE(buildRequest(&param, &request, false));
    EXPECT_FALSE(runRequest(client, &request, server.address()));
    // Stopping the server first makes the connection count final.
    server.stop();
    EXPECT_EQ(server.connections(), 0);
    // A packet that could not be made is no network failure, so the sink stays empty. ShortPacket,
    // further down, is a failed build that does leave a record.
    EXPECT_TRUE(mSink.records().empty());
}

TEST_F(Exchange, KeptConnectionClosedByTheServerIsReplacedBeforeTheNextRequest) {
    GameTestServer server([](const GameRequest& r) {
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "x"))}, 0, true, 0};
    });
    SocketClient client;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(exchange(client, server, balance()));
        // Waits for the server's close before going on. Otherwise the next request could leave on
        // a connection that still looks open, which is the case of the resend test below.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.connectionsClosed() == i + 1; }));  // the close is sent
    }
    // Three requests, three connections: the closed one is noticed before sending, so none of them
    // fails.
    EXPECT_EQ(server.connections(), 3);
    EXPECT_TRUE(mSink.records().empty());
}

TEST_F(Exchange, CancelledBeforehandReadsNothingAndStillCompletes) {
    GameTestServer server([](const GameRequest& r) {
        return whole(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "")));
    });
    SocketClient client;
    // Already set when runRequest starts, so no reply can be taken even though the server would
    // give one.
    std::atomic<bool> cancel{true};
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    GFarmRst request;
    buildRequest(balance(), &request, true);
    EXPECT_FALSE(runRequest(client, &request, server.address(), &cancel));
    EXPECT_EQ(handled().count, 1);
    EXPECT_FALSE(handled().success);
    // The result carries the network error code, yet the sink below stays empty: a cancelled
    // request is completed for its waiter but not reported as a failure.
    EXPECT_EQ(handled().lastError, kNetErrorNetwork);
    EXPECT_TRUE(mSink.records().empty());
}

namespace {

// Puts the number into the payload, which lets a test tell which of several replies a request was
// given.
std::string numberedReply(const GameRequest& r, int number) {
    return GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "reply-" + std::to_string(number)));
}

}  // namespace

// One unasked reply, in the same read as a good one or waiting before the next
// send, must not become the next request's reply.
TEST_F(Exchange, StrayReplyNeverShiftsLaterReplies) {
    for (const bool sameRead : {true, false}) {
        SCOPED_TRACE(sameRead ? "in the same read" : "waiting before the next send");
        std::atomic<int> served{0};
        // Only the first request gets the stray. It is built from the same request as the good
        // reply, so its payload, "reply-99", is what tells the two apart.
        GameTestServer server([&](const GameRequest& r) {
            const int number = ++served;
            const std::string reply = numberedReply(r, number);
            if (number != 1) return whole(reply);
            const std::string stray = numberedReply(r, 99);
            if (sameRead) return whole(reply + stray);
            // The pause of 30 keeps the stray out of the read that takes the good reply.
            return ReplyScript{{reply, stray}, 30, false, 0};
        });
        SocketClient client;
        ASSERT_TRUE(exchange(client, server, balance()));
        EXPECT_EQ(handled().payload, "reply-1");
        // Counts a finished script, stray included. Without this wait the stray might arrive after
        // the second request had gone out, which is a different case.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.repliesWritten() == 1; }));
        for (int number = 2; number <= 3; ++number) {
            ASSERT_TRUE(exchange(client, server, balance()));
            EXPECT_EQ(handled().payload, "reply-" + std::to_string(number));
        }
        // The stray costs the first connection; requests 2 and 3 share the second.
        EXPECT_EQ(server.connections(), 2);
        EXPECT_TRUE(mSink.records().empty());
    }
}

TEST_F(Exchange, ReplyThatAsksToCloseEndsTheConnection) {
    // HTTP/1.0 closes unless told otherwise and HTTP/1.1 stays open unless told otherwise; the
    // value of Connection is matched without regard to case.
    const struct {
        const char* head;
        bool kept;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n", false},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n", false},
        {"HTTP/1.1 200 OK\r\nConnection: Close\r\n", false},
        {"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n", true},
        {"HTTP/1.1 200 OK\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        // The server keeps the connection open: only the reply says to close.
        GameTestServer server([&](const GameRequest& r) {
            const std::string body = GameTestServer::replyBody(r, 10000, "x");
            return whole(std::string(c.head) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        });
        SocketClient client;
        ASSERT_TRUE(exchange(client, server, balance()));
        EXPECT_EQ(client.isConnected(), c.kept);
        ASSERT_TRUE(exchange(client, server, balance()));
        // The second exchange shows what isConnected() promised: it reuses the connection or opens
        // another. The server is new for each case, so the count starts at zero.
        EXPECT_EQ(server.connections(), c.kept ? 1 : 2);
        EXPECT_TRUE(mSink.records().empty());
    }
}

// A kept connection the server drops when the next request arrives: that
// request goes once more on a new connection. On a new connection the same
// drop is a network error, not a second send.
TEST_F(Exchange, RequestDroppedOnAKeptConnectionIsSentOnceMore) {
    std::atomic<int> served{0};
    GameTestServer server([&](const GameRequest& r) {
        const int number = ++served;
        // Request 1 is answered, request 2 is dropped, and the resend arrives as number 3, which
        // is why the payload below is "reply-3".
        if (number == 2) return ReplyScript{{}, 0, true, 0};  // dropped, unanswered
        return whole(numberedReply(r, number));
    });
    SocketClient client;
    ASSERT_TRUE(exchange(client, server, balance()));
    // The resend depends on a kept connection; were this one closed, the drop would fall on a new
    // connection and count as an error.
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(exchange(client, server, balance()));
    EXPECT_EQ(handled().payload, "reply-3");
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(mSink.records().empty());

    GameTestServer dropping([](const GameRequest&) { return ReplyScript{{}, 0, true, 0}; });
    SocketClient fresh;
    EXPECT_FALSE(exchange(fresh, dropping, balance()));
    EXPECT_EQ(mSink.records(), std::vector<std::string>{"error"});
    // After the stop no further request can come in, so a count of 1 proves there was no second
    // send.
    dropping.stop();
    EXPECT_EQ(dropping.received().size(), 1u);
}

// Failures found after the exchange (a body that does not inflate, a request
// that was not built) reach the game like a cut reply, and the update check
// always hears of its failure.
TEST_F(Exchange, FailuresAfterTheExchangeAreReported) {
    // Made once, before any request waits on it; the echoed head is not compared.
    const std::string bombReply = GameTestServer::chunkedGzipReply(
        GameTestServer::replyBody(GameRequest{}, 10000, std::string(GFarmRst::kMaxBodyBytes + 1, 'z')), 8000);
    // The payload is one byte over kMaxBodyBytes before the head is even counted, yet a single
    // repeated letter packs into a small reply. The size shows only while inflating.
    const auto bomb = [&](const GameRequest&) { return whole(bombReply); };
    // Five bytes are promised and five arrive, so the exchange itself succeeds and only the
    // inflating fails.
    const auto notGzip = [](const GameRequest&) {
        return whole("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 5\r\n\r\nplain");
    };
    const struct {
        const char* name;
        bool update;
        std::function<ReplyScript(const GameRequest&)> script;
        std::vector<std::string> records;
    } cases[] = {
        {"bomb", false, bomb, {"error"}},
        {"bomb to the update check", true, bomb, {"error", "update"}},
        {"no gzip to the update check", true, notGzip, {"error", "update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        setNetFailureSink(&sink);
        GameTestServer server(c.script);
        SocketClient client;
        // The cast gives both branches one type; the two param classes are unrelated except
        // through IParam.
        IParam* param = c.update ? static_cast<IParam*>(new GMatchFilesParam) : balance();
        EXPECT_FALSE(exchange(client, server, param));
        EXPECT_EQ(sink.records(), c.records);
        // The sink gets the same "error" as for a cut reply, while the result keeps the more exact
        // code.
        EXPECT_EQ(handled().lastError, kNetErrorInflate);
    }

    // An update check whose packet is refused after it was made.
    class ShortPacket : public IParam {
    public:
        // Succeeds with a packet of eight bytes, so the refusal comes from buildRequest and not
        // from here. The last four bytes are the command, high byte first: 0x1b * 256 + 0x67 =
        // 7015.
        bool serialise(unsigned char** packet, unsigned int* length) override {
            static const unsigned char bytes[8] = {'F', 'M', 0, 5, 0, 0, 0x1b, 0x67};  // 7015
            *packet = static_cast<unsigned char*>(std::malloc(sizeof bytes));
            std::memcpy(*packet, bytes, sizeof bytes);
            *length = sizeof bytes;
            return true;
        }
    };
    RecordingSink sink;
    setNetFailureSink(&sink);
    SocketClient client;
    GFarmRst request;
    ShortPacket param;
    EXPECT_FALSE(buildRequest(&param, &request, false));
    // The command is known although the build failed, and it is what lets the failure be reported
    // as one of the update check.
    EXPECT_EQ(request.command(), 7015u);
    // The empty address will do because nothing may be connected; an attempt would add "error" to
    // the list below.
    EXPECT_FALSE(runRequest(client, &request, sockaddr_in{}));
    EXPECT_EQ(sink.records(), std::vector<std::string>{"update"});
}
