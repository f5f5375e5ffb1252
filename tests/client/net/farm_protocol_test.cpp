// The protocol client against the loopback game server: the server address
// setter, the session check, the request throttle on an injected clock (with
// its shared keys and log lines), and requests sent on the calling thread or
// through the worker arriving byte-exact.
#include "client/net/farm_protocol.h"

#include "client/net/farm_result.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_build.h"
#include "protocol/commands.h"
#include "protocol/password_cipher.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/game_test_server.h"
#include "tests/support/wait.h"

#include "engine/core/wrong_id.h"

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Exactly 32 characters, the length setUserInfo keeps, so the key comes through uncut and can be
// compared whole with the first 32 bytes of a request body.
const char kKey[] = "0123456789abcdef0123456789abcdef";

// Answers with result code 10000 and an empty payload in a single piece. The tests that use it
// look at what was sent, so the reply only has to let the exchange finish.
ReplyScript okReply(const GameRequest& r) {
    return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
}

// The body of a packet (behind its 20-byte header).
std::string bodyOf(IParam& param) {
    // serialise hands over a malloc'd packet that the caller frees. A failed serialise gives "",
    // which cannot match the body of a real request, so the comparison in the test fails instead
    // of passing by accident.
    unsigned char* packet = nullptr;
    unsigned int length = 0;
    if (!param.serialise(&packet, &length)) return "";
    std::string body(reinterpret_cast<char*>(packet) + kRequestHeaderSize, length - kRequestHeaderSize);
    std::free(packet);
    return body;
}

// Keeps the order of arrival, so comparing the result with a list checks the order, the count and
// the absence of further requests all at once.
std::vector<uint32_t> commandsOf(const std::vector<GameRequest>& received) {
    std::vector<uint32_t> commands;
    for (const auto& r : received) commands.push_back(r.command);
    return commands;
}

}  // namespace

// Gives each test a loopback server, a client pointed at it and a clock the test moves by hand.
// The server is declared before the client, so it is built first and outlives it: a client still
// being torn down has its server to talk to.
class Protocol : public ::testing::Test {
protected:
    Protocol() : server(okReply) {}
    void SetUp() override {
        // The timeouts belong to the process, not to this client, which is why TearDown has to put
        // them back for the tests that follow.
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
        // The URL names no port and would mean port 80. The proxy setting is what leads
        // connections to the port the test server listens on, while the URL still supplies the
        // request path.
        ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
        // The throttle reads the time through this source, so its intervals depend on the value of
        // now and not on how fast the test runs.
        protocol.setTickSource([this] { return now; });
    }
    // gtest calls this even when an ASSERT in SetUp has failed, so the shared timeouts are
    // restored then too.
    void TearDown() override { setNetTimeouts(30000, 30000); }

    GameTestServer server;
    GFarmProtocol protocol;
    uint64_t now = 1000;
};

// Checks which URLs are taken, how they split into host, port and path, and that a refused one
// changes neither the client's host name nor the process-wide request target.
TEST(ProtocolAddress, HostUrlAcceptsAndRefuses) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* path;
        // Rows that name no port expect 80; the rows with a port of their own override it.
        uint16_t port = 80;
    };
    const Case cases[] = {
        {"http://farm.example.net/game/do", true, "farm.example.net", "/game/do"},
        {"http://127.0.0.1:8080/farm", true, "127.0.0.1", "/farm", 8080},
        {"http://127.0.0.1:65535/farm", true, "127.0.0.1", "/farm", 65535},
        {"http://127.0.0.1:0/farm", false, "", ""},
        {"http://127.0.0.1:65536/farm", false, "", ""},
        {"http://127.0.0.1:/farm", false, "", ""},
        {"http://127.0.0.1:8o/farm", false, "", ""},
        {"http://:8080/farm", false, "", ""},
        {"farm.example.net/game/do", true, "farm.example.net", "/game/do"},
        {"see http://10.0.0.7/a?b=1", true, "10.0.0.7", "/a?b=1"},
        {"http://farm.example.net", false, "", ""},
        {"http:///game", false, "", ""},
        {"/game", false, "", ""},
        {"", false, "", ""},
        {nullptr, false, "", ""},
    };
    for (const Case& c : cases) {
        GFarmProtocol protocol;
        // The request target is shared by the process, so it is set to a known value before each
        // row. A refused URL must leave "before" standing, and an accepted one cannot pass on the
        // result of an earlier row.
        setRequestTarget("before", 1, "/before");
        EXPECT_EQ(protocol.setHostURL(c.url), c.ok) << (c.url ? c.url : "null");
        std::string host, path;
        uint16_t port = 0;
        getRequestTarget(&host, &port, &path);
        if (c.ok) {
            EXPECT_EQ(protocol.hostName(), c.host);
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(port, c.port);
            EXPECT_TRUE(protocol.needResolve());
        } else {
            // The client is new in each row, so an empty host name means that the refused URL
            // stored nothing.
            EXPECT_EQ(protocol.hostName(), "");
            EXPECT_EQ(host, "before");
        }
    }
}

// The two copies of the host have different limits: the client keeps 259 of the 300 characters,
// the request target 255. The path is 301 characters with its slash, and 255 of them remain, the
// slash and 254 letters.
TEST(ProtocolAddress, LongHostAndPathAreCut) {
    GFarmProtocol protocol;
    const std::string host(300, 'h');
    const std::string path = "/" + std::string(300, 'p');
    ASSERT_TRUE(protocol.setHostURL(("http://" + host + path).c_str()));
    EXPECT_EQ(protocol.hostName(), host.substr(0, 259));
    std::string shownHost, shownPath;
    uint16_t port = 0;
    getRequestTarget(&shownHost, &port, &shownPath);
    EXPECT_EQ(shownHost, host.substr(0, 255));
    EXPECT_EQ(shownPath, path.substr(0, 255));
}

// Follows the peer address through its changes: update() resolves the host of the URL, a new URL
// needs another update(), and a proxy takes the place of the host until it is dropped.
TEST(ProtocolAddress, ResolvesDottedAddressAndProxyKeepsItsPeer) {
    GFarmProtocol protocol;
    EXPECT_FALSE(protocol.update());  // no host yet
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.2/x"));
    ASSERT_TRUE(protocol.update());
    sockaddr_in peer{};
    ASSERT_TRUE(protocol.peerAddress(&peer));
    EXPECT_EQ(ntohs(peer.sin_port), 80);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), 0x7F000002u);
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.2:8081/x"));
    ASSERT_TRUE(protocol.update());
    ASSERT_TRUE(protocol.peerAddress(&peer));
    EXPECT_EQ(ntohs(peer.sin_port), 8081);

    // The address has to be a dotted one; other text is refused.
    EXPECT_FALSE(protocol.setProxy("not an address", 8080));
    ASSERT_TRUE(protocol.setProxy("127.0.0.3", 8080));
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.4/y"));
    EXPECT_FALSE(protocol.needResolve());
    ASSERT_TRUE(protocol.peerAddress(&peer));
    EXPECT_EQ(ntohs(peer.sin_port), 8080);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), 0x7F000003u);
    // An empty proxy drops it; the next request resolves the host again.
    EXPECT_TRUE(protocol.setProxy("", 0));
    EXPECT_TRUE(protocol.needResolve());
}

TEST(ProtocolSession, UserInfoKeepsKeyWhenNullAndCutsAt32) {
    GFarmProtocol protocol;
    EXPECT_FALSE(protocol.userInfoSet());
    // 36 characters go in and the first 32 are kept, so "tail" is dropped.
    protocol.setUserInfo(7, (std::string(kKey) + "tail").c_str());
    EXPECT_EQ(protocol.sessionKey(), kKey);
    // A null key replaces the user id alone: the id goes from 7 to 9 while the key of the first
    // call stays in use.
    protocol.setUserInfo(9, nullptr);
    EXPECT_TRUE(protocol.userInfoSet());
    EXPECT_EQ(protocol.userId(), 9u);
    EXPECT_EQ(protocol.sessionKey(), kKey);
}

TEST_F(Protocol, WithoutSessionOnlyTheOpenCommandsSend) {
    // These three need a session key and are refused before anything reaches the server, as the
    // command list below shows by leaving them out.
    EXPECT_FALSE(protocol.stealProduct(5, 6, true));
    EXPECT_FALSE(protocol.getFriendsInfo(1, 10, true));
    EXPECT_FALSE(protocol.modifyImage(3, true));
    EXPECT_TRUE(protocol.getFriendsSortInfo(1, 2, true));
    EXPECT_TRUE(protocol.matchFile(true));
    EXPECT_EQ(commandsOf(server.received()), (std::vector<uint32_t>{kCmdGetRank, kCmdMatchFiles}));
    // A refusal for want of a session records no send time.
    protocol.setUserInfo(1, kKey);
    // The clock still reads 1000, as it did at the refused steal above. Had that refusal stored
    // its time, this call would fall inside the 800 ms interval and be refused.
    EXPECT_TRUE(protocol.stealProduct(5, 6, true));
}

// Runs a table of calls at set times and checks both the return value and what the server
// received, so a refused call must also have sent nothing.
TEST_F(Protocol, ThrottleRefusesAsTheTableSays) {
    protocol.setUserInfo(1, kKey);
    enum Call { Steal, Friends, Image, Nick, MakeFriend, KnowMe };
    struct Step {
        uint64_t at;
        Call call;
        bool accepted;
    };
    // Steal, Image, Nick and MakeFriend need 800 ms since the stored time, Friends and KnowMe 300.
    // Image and Nick share one time: Nick at 1500 is refused because of Image at 1000. Friends and
    // MakeFriend share another: at 1300 the gap of 300 would do for Friends but not for
    // MakeFriend. KnowMe has its own, or 2000 would be refused after Friends at 2100. A refusal
    // stores no time, since Steal passes at 1800 just after failing at 1799.
    const Step steps[] = {
        {1000, Steal, true},       {1799, Steal, false},      {1800, Steal, true},   {2599, Steal, false},
        {1000, Image, true},       {1500, Nick, false},       {1800, Nick, true},    {2500, Image, false},
        {1000, Friends, true},     {1299, Friends, false},    {1300, MakeFriend, false},
        {1799, MakeFriend, false}, {1800, MakeFriend, true},  {2100, Friends, true}, {2000, KnowMe, true},
        {2299, KnowMe, false},     {2300, KnowMe, true},
        // A clock that goes back refuses until it passes the stored time.
        {1500, Steal, false},
    };
    std::vector<uint32_t> expected;
    for (const Step& s : steps) {
        // The times go back and forth between groups of rows. This works because calls with
        // different stored times do not affect one another.
        now = s.at;
        bool result = false;
        uint32_t command = 0;
        switch (s.call) {
        case Steal: result = protocol.stealProduct(2, 3, true), command = kCmdSteal; break;
        case Friends: result = protocol.getFriendsInfo(1, 8, true), command = kCmdFetchFriendsInfo; break;
        case Image: result = protocol.modifyImage(4, true), command = kCmdModyImage; break;
        case Nick: result = protocol.modifyNickName("Ann", true), command = kCmdModyNickName; break;
        case MakeFriend: result = protocol.makeFriends(99, true, 0), command = kCmdMakeFriend; break;
        case KnowMe: result = protocol.getSomeOneKnowMe(1, 8, true), command = kCmdGetSomeOneKnowMe; break;
        }
        EXPECT_EQ(result, s.accepted) << "call " << s.call << " at " << s.at;
        if (s.accepted) expected.push_back(command);
    }
    // The calls were made on this thread and have returned, so the list is complete here without
    // waiting.
    EXPECT_EQ(commandsOf(server.received()), expected);
}

// Each builder numbers its own refusals, even where two of them share a stored time. The friends
// list counts 1 and 2, then the search by key and the potential friends each start at 1.
TEST_F(Protocol, LoggedRefusalsCountPerBuilder) {
    protocol.setUserInfo(1, kKey);
    CaptureStdout capture;
    EXPECT_TRUE(protocol.getFriendsInfo(1, 8, true));
    // At 1100 only 100 of the 300 ms have passed, so both repeats are refused.
    now += 100;
    EXPECT_FALSE(protocol.getFriendsInfo(1, 8, true));
    EXPECT_FALSE(protocol.getFriendsInfo(1, 8, true));
    EXPECT_TRUE(protocol.findFriendsByKey(CMoreFriendsParam::BY_KEY, "bob"));
    EXPECT_FALSE(protocol.findFriendsByKey(CMoreFriendsParam::BY_KEY, "bob"));
    // Refused on its first call, because it shares its stored time with findFriendsByKey, which
    // was just accepted.
    EXPECT_FALSE(protocol.getMorePotentialFriends(CMoreFriendsParam::POTENTIAL_FIRST));
    // The unlogged builders refuse silently.
    EXPECT_TRUE(protocol.stealProduct(1, 1, true));
    EXPECT_FALSE(protocol.stealProduct(1, 1, true));
    // The worker's own lines interleave; keep the throttle's.
    std::string out;
    const std::string text = capture.finish();
    // Each piece runs from the label through the line's newline and the empty line after it, hence
    // the 2 added to the newline's position. ++at moves the search past the label just found.
    for (std::size_t at = 0; (at = text.find("FriendsInfo: ", at)) != std::string::npos; ++at)
        out += text.substr(at, text.find('\n', at) + 2 - at);
    EXPECT_EQ(out,
              "FriendsInfo: too fast...1\n\nFriendsInfo: too fast...2\n\n"
              "FriendsInfo: too fast...1\n\nFriendsInfo: too fast...1\n\n");
}

// Sends one request on the calling thread and one through the worker, then compares both bodies
// with parameters filled in by hand and serialised here.
TEST_F(Protocol, RequestsArriveByteExactOnEitherRoad) {
    protocol.setUserInfo(1, kKey);
    char password[] = "secret";
    ASSERT_TRUE(protocol.PcUserLogin(password, "acc", "ch", true));
    ASSERT_TRUE(protocol.stealProduct(0x1122334455667788ull, 42, false));
    // The queued steal returns before it has been sent, so the test has to wait for it to arrive.
    // The login was synchronous and is therefore first in the list.
    server.waitForReceived([](const std::vector<GameRequest>& all) { return all.size() >= 2; });
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);

    GPcUserLoginParam login;
    char* cipher = EncryptPwd("secret", kLoginKeyText);
    login.password = cipher;
    std::free(cipher);
    login.account = "acc";
    login.channelId = "ch";
    GStealProductParam steal;
    // Copies as many bytes as the field holds, since the key goes into the packet as a block of
    // fixed size and not as a C string.
    std::memcpy(steal.sessionKey, kKey, sizeof steal.sessionKey);
    steal.friendId = 0x1122334455667788ull;
    steal.productId = 42;
    const std::string expected[] = {bodyOf(login), bodyOf(steal)};
    const uint32_t commands[] = {kCmdPcUserLogin, kCmdSteal};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(received[i].command, commands[i]);
        EXPECT_TRUE(received[i].headerOk);
        EXPECT_TRUE(received[i].signatureOk);
        // Only the body is compared byte for byte; the header is covered by the server's headerOk
        // and signatureOk.
        EXPECT_EQ(received[i].packet.substr(kRequestHeaderSize), expected[i]);
        // The path in the request line comes from setHostURL, even though the connection goes to
        // the proxy address.
        EXPECT_NE(received[i].text.find("POST /farm/api "), std::string::npos);
    }
    // The synchronous one ran on its own connection, the queued one on the worker's.
    EXPECT_NE(received[0].connection, received[1].connection);
}

TEST_F(Protocol, FarmBuildersSendTheirCommandsWithTheKey) {
    EXPECT_FALSE(protocol.getPetsInfo(1, true));  // no session yet
    protocol.setUserInfo(1, kKey);
    EXPECT_TRUE(protocol.getMeadowConfig(77, true));
    EXPECT_TRUE(protocol.getPetsInfo(77, true));
    EXPECT_TRUE(protocol.fetchProductDetails(51, true));
    EXPECT_TRUE(protocol.getAnimaltalk(1, true));
    EXPECT_TRUE(protocol.getBucketInfo(77, true));
    EXPECT_TRUE(protocol.reapProduct(5, true));
    // The clock has not moved since the first reap, so this one is refused and kCmdReapProduct
    // appears once in the list below.
    EXPECT_FALSE(protocol.reapProduct(5, true));  // within 800 ms
    EXPECT_TRUE(protocol.getBalance(true));
    EXPECT_TRUE(protocol.getStorageInfo(true));
    EXPECT_TRUE(protocol.checkAccount(true));
    const auto received = server.received();
    EXPECT_EQ(commandsOf(received),
              (std::vector<uint32_t>{kCmdFarmConfig, kCmdPetsInfo, kCmdProductDetails, kCmdAnimalTalk,
                                     kCmdFetchBucketInfo, kCmdReapProduct, kCmdGetBalance, kCmdFetchStorageInfo,
                                     kCmdCheckAccount}));
    for (const auto& r : received) {
        EXPECT_TRUE(r.signatureOk);
        // The session key leads the body of each of these requests, directly behind the header.
        EXPECT_EQ(r.packet.substr(kRequestHeaderSize, 32), kKey) << r.command;
    }
}

// The capture starts before the call with the true hook, so the single expected message also shows
// that a hook returning true logs nothing.
TEST(ProtocolHooks, CheckNetLogsAFailingHook) {
    GFarmProtocol protocol;
    protocol.CheckNet();  // no hook: nothing
    protocol.addCheckNetListener([] { return true; });
    CaptureStdout capture;
    protocol.CheckNet();
    protocol.addCheckNetListener([] { return false; });
    protocol.CheckNet();
    EXPECT_EQ(capture.finish(), "connect: Check Net Return Fail!\n\n\n");
}

// Atomic because the hook runs on whichever thread makes the connection, which for queued requests
// is not the test's own.
std::atomic<int> sCheckNetCalls{0};

// A connect asks the hook registered with the protocol; a false answer is
// only logged and the request still goes out.
TEST(ProtocolHooks, EachConnectCallsTheRegisteredCheckNetHook) {
    GameTestServer server(GameTestServer::payloadResponder([](const GameRequest&) { return std::string(); }));
    setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    GFarmProtocol protocol;
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
    ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
    // The counter is static and would carry its value into a repeated run of this test within the
    // same process.
    sCheckNetCalls = 0;
    protocol.addCheckNetListener([] {
        ++sCheckNetCalls;
        return false;
    });
    CaptureStdout capture;
    EXPECT_TRUE(protocol.matchFile(true));
    const std::string log = capture.finish();
    EXPECT_EQ(sCheckNetCalls.load(), 1);
    EXPECT_NE(log.find("connect: Check Net Return Fail!"), std::string::npos);
    EXPECT_EQ(server.received().size(), 1u);  // a failing hook is only logged
    setNetTimeouts(30000, 30000);
}

// Each login attempt starts from "no answer yet", so the state the program
// reads afterwards never belongs to an earlier attempt.
TEST(ProtocolLogin, StateIsResetBeforeEachAttempt) {
    // The account name travels readably in the packet, so it serves to choose the reply: "ignored"
    // gets 10093, "cut" gets no reply bytes at all, anything else gets 10065.
    GameTestServer server([](const GameRequest& r) {
        const uint32_t code = r.packet.find("ignored") != std::string::npos ? 10093 : 10065;
        if (r.packet.find("cut") != std::string::npos) return ReplyScript{{}, 0, true, 0};
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, code, ""))}, 0, false, 0};
    });
    setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    GFarmProtocol protocol;
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
    ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
    // As the login panel does: the refresh goes only to the world whose id
    // the login learnt.
    ASSERT_EQ(protocol.askLoginWorld(TestSupport::kReplyWaitMs), GameTestServer::kWorldId);
    // The login state lives in this singleton and outlasts each attempt, which is why a stale
    // value could be mistaken for a new answer.
    NetToGameInterface* game = NetToGameInterface::getInstance();
    struct Case {
        int before;
        const char* account;
        int after;
    };
    // The starting states stand for what an earlier attempt left behind. "cut" begins at 3 and
    // must end at -1, so a state that was not reset would show. For "ignored" the reply sets
    // nothing, and WRONG_ID is the reset value itself.
    const Case cases[] = {
        {0, "ignored", WRONG_ID},  // a code the login reply leaves alone
        {3, "cut", -1},            // the exchange failed
        {-1, "refused", 2},        // 10065
    };
    for (const Case& c : cases) {
        game->setLoginState(c.before);
        char password[] = "pw";
        // Returns true even when the exchange is cut or the login refused, so the result of an
        // attempt has to be read from the login state.
        EXPECT_TRUE(protocol.PcUserLogin(password, c.account, "ch", true)) << c.account;
        EXPECT_EQ(game->getLoginState(), c.after) << c.account;
        // The first login has changed the state, so the old value is put back to test the refresh
        // from the same start.
        game->setLoginState(c.before);
        EXPECT_TRUE(protocol.userLogin(c.account, 0, 0, nullptr, c.account, nullptr, nullptr, nullptr, password, 1,
                                       true))
            << c.account;
        EXPECT_EQ(game->getLoginState(), c.after) << c.account;
    }
    setNetTimeouts(30000, 30000);
}

// The session refresh carries the player's password: it goes only to the
// world whose id the login learnt, asked again first. A login whose ask got
// nothing (no answer in time, a server of no world) knows no world, so
// whatever answers at the address afterwards gets no password, even with
// that id.
TEST(ProtocolLogin, TheRefreshGoesOnlyToTheWorldTheLoginLearnt) {
    const std::string mine = GameTestServer::kWorldId;
    const std::string other = "fedcba9876543210fedcba9876543210";
    const struct {
        const char* name;
        // Also the expected result of the ask at login: a 404 and a silence both give an empty id.
        std::string atLogin;  // "": a 404
        bool loginSilent;     // no answer at all
        std::string atRefresh;
        bool sent;
    } cases[] = {
        {"no answer in time, then the id", "", true, mine, false},
        {"no answer in time, then another", "", true, other, false},
        {"no world, then the id", "", false, mine, false},
        {"no world, then none", "", false, "", false},
        {"the id, then another", mine, false, other, false},
        {"the id, then none", mine, false, "", false},
        {"the id, then the id", mine, false, mine, true},
    };
    char* cipher = EncryptPwd("secret", kLoginKeyText);
    // The cipher of the same password under the same key comes out the same each time, so finding
    // these bytes in a packet shows that the password was sent.
    const std::string proof = cipher;
    std::free(cipher);
    setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and client for each case, so that no world id learnt in one case can let
        // the refresh through in the next.
        GameTestServer server(okReply);
        GFarmProtocol protocol;
        ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
        server.answerWorldId(c.atLogin, c.loginSilent);
        // A short wait stands for the login panel's 5 s: the server never
        // answers one that is silent.
        EXPECT_EQ(protocol.askLoginWorld(c.loginSilent ? 200 : TestSupport::kReplyWaitMs), c.atLogin);
        char password[] = "secret";
        // The first login goes out whatever the ask returned; knowing the world matters only for
        // the refresh.
        ASSERT_TRUE(protocol.PcUserLogin(password, "acc", "ch", true));
        const std::size_t loggedIn = server.received().size();
        // The asks for the world id are not among the received requests but are counted by
        // worldIdAsks, so the login is the only entry.
        ASSERT_EQ(loggedIn, 1u);
        // From here the server answers as the one found at the address at refresh time, including
        // in the cases where it was silent before.
        server.answerWorldId(c.atRefresh);
        const int asks = server.worldIdAsks();

        CaptureStdout log;
        // The refresh is given the password the client kept from the login, not a fresh copy from
        // the test.
        const std::string kept = protocol.loginPassword();
        EXPECT_EQ(protocol.userLogin("acc", 240, 320, nullptr, nullptr, nullptr, nullptr, nullptr, kept.c_str(), 1,
                                     true),
                  c.sent);
        const std::string lines = log.finish();
        const std::vector<GameRequest> all = server.received();
        int refreshes = 0;
        int proofs = 0;
        // Starts behind the login, whose own packet rightly carries the cipher. The cipher is
        // looked for in every later packet, whatever its command, so it cannot slip out in another
        // request unnoticed.
        for (std::size_t i = loggedIn; i < all.size(); ++i) {
            refreshes += all[i].command == kCmdUserLogin;
            proofs += all[i].packet.find(proof) != std::string::npos;
        }
        EXPECT_EQ(refreshes, c.sent ? 1 : 0);
        EXPECT_EQ(proofs, c.sent ? 1 : 0) << "the password's cipher";
        if (c.sent) {
            EXPECT_EQ(server.worldIdAsks(), asks + 1) << "the id asked again before the refresh";
        } else {
            // A withheld refresh returns false and also leaves a line in the log saying so.
            EXPECT_NE(lines.find("the session refresh is not sent"), std::string::npos) << lines;
        }
    }
    setNetTimeouts(30000, 30000);
}
