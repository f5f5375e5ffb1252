// The start of a game against the loopback game server: the desktop login,
// then gameInit's farm, animal, shop and talk requests on one connection and
// the login-load thread's social and account requests on another, byte for
// byte and in order; a failed farm reply stops the start, a failed social
// reply does not stop the thread, and the balance request follows the
// account check's flag; every one of them is counted as pending until its
// reply is handled. Stand-in result classes take the place of the game's
// reply handlers: they read the reply head and do the one thing the start
// depends on (the session from the login reply, the account-check flag).
#include "client/net/farm_protocol.h"

#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/net/farm_result.h"
#include "client/net/game_net_interface.h"
#include "protocol/commands.h"
#include "protocol/password_cipher.h"

#include "tests/support/game_test_server.h"
#include "tests/support/pending_counts.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

const std::string kServerKey(32, 'k');  // the session key of the test server's replies
const uint64_t kFarmer = 0x0000000100000123ull;

using TestSupport::be16;
using TestSupport::be32;
using TestSupport::be64;
using TestSupport::text;
using TestSupport::field;

GFarmProtocol* gProtocol = nullptr;
int gBindFlag = 0;

struct Handled {
    std::mutex lock;
    std::vector<std::pair<uint32_t, int>> calls;  // command, purpose tag (or -1 without parameter)
    std::vector<std::pair<uint32_t, int>> take() {
        std::lock_guard<std::mutex> guard(lock);
        auto out = calls;
        calls.clear();
        return out;
    }
} gHandled;

template <uint32_t Command>
class StandInResult : public IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        success = parseHead(data, length, &used);
        return success;
    }
    void handle(IParam* param) override {
        {
            std::lock_guard<std::mutex> guard(gHandled.lock);
            gHandled.calls.emplace_back(Command, param ? param->purposeTag : -1);
        }
        if (!success) return;
        if (Command == kCmdPcUserLogin) gProtocol->setUserInfo(kFarmer, sessionKey);
        if (Command == kCmdCheckAccount) CPersonalInforPool::getInstance()->getMyPersonalInfor()->hasBind = gBindFlag;
    }
};

template <uint32_t Command>
IFarmResult* make() {
    return new StandInResult<Command>;
}

void registerStandIns() {
    registerResultClass(1006, make<1006>);
    registerResultClass(1011, make<1011>);
    registerResultClass(1009, make<1009>);
    registerResultClass(6003, make<6003>);
    registerResultClass(7017, make<7017>);
    registerResultClass(5016, make<5016>);
    registerResultClass(5019, make<5019>);
    registerResultClass(7009, make<7009>);
    registerResultClass(7002, make<7002>);
    registerResultClass(5015, make<5015>);
    registerResultClass(7010, make<7010>);
    registerResultClass(1018, make<1018>);
    registerResultClass(5025, make<5025>);
    registerResultClass(5017, make<5017>);
}

struct Expected {
    uint32_t command;
    std::string body;
};

}  // namespace

class GameStart : public ::testing::Test {
protected:
    GameStart()
        : server([this](const GameRequest& r) {
              uint32_t code = 10000;
              {
                  std::lock_guard<std::mutex> guard(failLock);
                  if (failing.count(r.command)) code = 10001;
              }
              return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, code, ""))},
                                 0, false, 0};
          }) {}
    void SetUp() override {
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        registerStandIns();
        gProtocol = &protocol;
        gBindFlag = 0;
        gHandled.take();
        ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
        LogSearchManager* logs = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
        char time[] = "2024-5-6 7:8:9 10";
        logs->putLastTime(time, static_cast<int>(kFarmer));
        logs->mNoticeMaxID = 0x0102030405060708ull;
    }
    void TearDown() override {
        protocol.joinLoginLoad();
        PendingCount::setWatcher(nullptr);
        gProtocol = nullptr;
        setNetTimeouts(30000, 30000);
    }
    void fail(uint32_t command) {
        std::lock_guard<std::mutex> guard(failLock);
        failing.insert(command);
    }
    bool login() {
        char password[] = "secret";
        return protocol.PcUserLogin(password, "13800000001", "ch7", true);
    }
    std::vector<GameRequest> waitForLoad() {
        TestSupport::waitUntil([&] { return protocol.loginLoadDone(); });
        EXPECT_TRUE(protocol.loginLoadDone());
        protocol.joinLoginLoad();
        return server.received();
    }

    std::mutex failLock;
    std::set<uint32_t> failing;
    GameTestServer server;
    GFarmProtocol protocol;
};

const std::string kTime = "2024-05-06 07:08:09 010";

std::vector<Expected> farmRequests() {
    const std::string K = kServerKey;
    return {{1011, K + be64(kFarmer)}, {1009, K + be64(kFarmer)}, {6003, K + be32(51)},
            {6003, K + be32(50)},     {6003, K + be32(10)},       {7017, K + be32(1)}};
}

std::vector<Expected> loadRequests(bool withBalance) {
    const std::string K = kServerKey;
    std::vector<Expected> out = {
        {5016, K + be64(kFarmer) + field(kTime, 30)},
        {5019, K},
        {7009, K + be64(kFarmer) + be64(0)},
        {7002, K + be32(0) + be64(0x0102030405060708ull) + be32(1) + be32(48) + be32(1)},
        {5015, K + be64(kFarmer) + be32(31) + field(kTime.substr(0, 19), 20) + be32(48)},
        {7010, K},
    };
    if (withBalance) out.push_back({1018, K});
    // The asks that wait on either side, counted with the newest of each.
    out.push_back({5025, K + be32(1) + be32(1)});
    out.push_back({5017, K + be32(1) + be32(1)});
    return out;
}

void expectRequests(const std::vector<GameRequest>& got, std::size_t from, const std::vector<Expected>& want) {
    ASSERT_GE(got.size(), from + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const GameRequest& r = got[from + i];
        SCOPED_TRACE("request " + std::to_string(from + i));
        EXPECT_EQ(r.command, want[i].command);
        EXPECT_TRUE(r.headerOk);
        EXPECT_TRUE(r.signatureOk);
        EXPECT_EQ(r.packet.substr(kRequestHeaderSize), want[i].body);
        EXPECT_EQ(r.connection, got[from].connection);
    }
}

TEST_F(GameStart, LoginThenGameInitSendTheStartRequestsInOrder) {
    EXPECT_FALSE(protocol.gameInit(kFarmer));  // no session yet: nothing sent
    EXPECT_TRUE(server.received().empty());

    ASSERT_TRUE(login());
    ASSERT_TRUE(protocol.userInfoSet());
    EXPECT_EQ(protocol.sessionKey(), kServerKey);
    gBindFlag = 1;
    ASSERT_TRUE(protocol.gameInit(kFarmer));
    EXPECT_EQ(protocol.farmerId(), kFarmer);
    // gameInit's own requests have been answered when it returns.
    EXPECT_GE(server.received().size(), 7u);
    const auto got = waitForLoad();
    ASSERT_EQ(got.size(), 1u + 6u + 9u);

    char* cipher = EncryptPwd("secret", kLoginKeyText);
    const std::string loginBody = text("13800000001") + text(cipher) + text("ch7") + be16(8) + be16(4);
    std::free(cipher);
    EXPECT_EQ(got[0].command, 1006u);
    EXPECT_EQ(got[0].packet.substr(kRequestHeaderSize), loginBody);
    expectRequests(got, 1, farmRequests());
    expectRequests(got, 7, loadRequests(true));
    // Three connections: the login's, gameInit's, the load thread's.
    EXPECT_NE(got[0].connection, got[1].connection);
    EXPECT_NE(got[1].connection, got[7].connection);
    EXPECT_NE(got[0].connection, got[7].connection);

    // Every start request hands its parameter to its handler; the log
    // request is marked for the floating log line.
    for (const auto& call : gHandled.take()) {
        if (call.first == 1006) continue;
        EXPECT_NE(call.second, -1) << call.first;
        EXPECT_EQ(call.second, call.first == 5015 ? 7010 : -4) << call.first;
    }
}

TEST_F(GameStart, AFailedFarmReplyStopsTheStart) {
    ASSERT_TRUE(login());
    fail(1009);
    EXPECT_FALSE(protocol.gameInit(kFarmer));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<uint32_t> commands;
    for (const auto& r : server.received()) commands.push_back(r.command);
    EXPECT_EQ(commands, (std::vector<uint32_t>{kCmdPcUserLogin, kCmdFarmConfig, kCmdPetsInfo}));
    EXPECT_TRUE(protocol.loginLoadDone());
}

TEST_F(GameStart, TheLoadGoesOnPastFailuresAndAsksTheBalanceOnlyWhenBound) {
    struct Case {
        int bindFlag;
        std::set<uint32_t> failing;
        bool balance;
    };
    const Case cases[] = {
        {0, {}, false},
        {1, {5019, 7002}, true},
        {2, {}, false},
        // A failed account check leaves the flag as it was (unbound here).
        {1, {7010}, false},
    };
    ASSERT_TRUE(login());
    for (const Case& c : cases) {
        SCOPED_TRACE("bind " + std::to_string(c.bindFlag) + ", balance " + std::to_string(c.balance));
        CPersonalInforPool::getInstance()->getMyPersonalInfor()->hasBind = -1;
        gBindFlag = c.bindFlag;
        {
            std::lock_guard<std::mutex> guard(failLock);
            failing = c.failing;
        }
        const std::size_t before = server.received().size();
        ASSERT_TRUE(protocol.gameInit(kFarmer));
        const auto got = waitForLoad();
        ASSERT_EQ(got.size(), before + 6 + (c.balance ? 9 : 8));
        expectRequests(got, before + 6, loadRequests(c.balance));
    }
}

TEST_F(GameStart, ASecondStartIsRefusedWhileTheLoadRuns) {
    // A server that holds the load thread's first reply keeps it running.
    GameTestServer slow([](const GameRequest& r) {
        ReplyScript script{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
        if (r.command == kCmdGetState) script.pieces.insert(script.pieces.begin(), std::string());
        if (r.command == kCmdGetState) script.pauseMs = 1000;
        return script;
    });
    ASSERT_TRUE(protocol.setProxy("127.0.0.1", slow.port()));
    protocol.setUserInfo(kFarmer, kServerKey.c_str());
    ASSERT_TRUE(protocol.gameInit(kFarmer));
    EXPECT_FALSE(protocol.loginLoadDone());
    EXPECT_FALSE(protocol.gameInit(kFarmer));
    protocol.joinLoginLoad();
    EXPECT_TRUE(protocol.loginLoadDone());
    EXPECT_TRUE(protocol.gameInit(kFarmer));
}

namespace {

TestSupport::PendingCounts gCounts;

// n, n - 1, ..., 0.
std::vector<std::size_t> countDown(std::size_t from) {
    std::vector<std::size_t> counts;
    for (std::size_t n = from + 1; n-- > 0;) counts.push_back(n);
    return counts;
}

}  // namespace

// The login and the start bypass the request worker, yet are counted: from
// before each is sent until its reply has been handled, with the load
// thread's requests held from gameInit's start, so the count falls to 0
// once, after the last.
TEST_F(GameStart, TheCountHoldsEveryStartRequestUntilTheLastIsHandled) {
    PendingCount::setWatcher([](std::size_t pending) { gCounts.note(pending); });
    gCounts.take();
    ASSERT_TRUE(login());
    EXPECT_EQ(gCounts.take(), (std::vector<std::size_t>{1, 0}));
    const struct {
        int bindFlag;
        uint32_t failing;
        std::vector<std::size_t> counts;
    } cases[] = {
        {1, 0, countDown(15)},
        // The balance, not asked of an unbound account, is let go all the same.
        {0, 0, countDown(15)},
        // The start stops at the animals: the rest are let go at once.
        {1, kCmdPetsInfo, {15, 14, 13, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        gBindFlag = c.bindFlag;
        if (c.failing) fail(c.failing);
        protocol.gameInit(kFarmer);
        waitForLoad();
        EXPECT_EQ(protocol.pendingRequests(), 0u);
        EXPECT_EQ(gCounts.take(), c.counts);
    }
}

TEST(GameNetOwner, OwnsTheProcessClientAndDestroysIt) {
    CGameNetInterface* owner = CGameNetInterface::getInstance();
    EXPECT_EQ(CGameNetInterface::getInstance(), owner);
    EXPECT_EQ(owner->getProtocol(), GFarmProtocol::getInstance());
    EXPECT_TRUE(owner->sendFeedPost(1));
    EXPECT_FALSE(owner->sendProductPost(1));
    delete owner;
    // A fresh owner takes a fresh client.
    CGameNetInterface* second = CGameNetInterface::getInstance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->getProtocol(), GFarmProtocol::getInstance());
    delete second;
}
