// The account and session replies: every class refuses every truncated
// reply, the command table names each class, the login replies set the
// session, the player's record and the login state, and the generic report,
// network failures and the balance reach the game under the engine lock.
#include "client/net/account_results.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "protocol/byte_writer.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "client/game/ui_texts.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/game_test_server.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

using namespace Korrin;
using TestSupport::fixedField;
using TestSupport::lengthText;
using TestSupport::replyBody;
using TestSupport::decodeExactCopy;

namespace {


// Builds server replies by hand, gives them to the result classes and checks what reaches the
// game. A builder packs the payload, replyBody adds the status code, and run() creates the class
// for the command, decodes the bytes and calls handle(). Tests then read the shared singletons:
// the session in GFarmProtocol, the player's record, the login state in NetToGameInterface and the
// notices in mNetRetInfos. These outlive a single reply, so the fixture resets part of them around
// each test, and some loops call reset() between cases. Two tests send real requests to a loopback
// server instead.
std::string loginRecord(uint64_t userId, const std::string& loginText, const std::string& nickname, uint8_t notify,
                        uint8_t firstTime) {
    ByteWriter w;
    // The numbers take 8 bytes plus five times 4, 28 in all; the 1020 reply uses just this part
    // followed by a nickname.
    w.u64be(userId);
    w.u32be(1200);  // total experience
    w.u32be(7);     // level
    w.u32be(3000);  // money
    w.u32be(2);     // head picture
    w.u32be(9);
    // Texts of 20, 150 and 150 bytes and the two flag bytes bring the record to exactly 350, which
    // the size tests undercut and exceed by one.
    w.string(fixedField(loginText, 20));
    w.string(fixedField("first", 150));
    w.string(fixedField(nickname, 150));
    w.u8(notify);
    w.u8(firstTime);
    return w.take();
}

std::string balancePayload(const std::string& text, float amount) {
    ByteWriter w;
    // Little-endian, while the integers in these builders are big-endian. A mix-up would keep the
    // size right and so decode without a refusal, but to a wrong amount.
    w.f32le(amount);
    return lengthText(text) + w.take();
}

// Commands 1 and 1000 do not go through replyBody; their whole body is 4 + 20 + 4 = 28 bytes with
// the value last.
std::string feedbackBody(uint32_t value) {
    ByteWriter w;
    w.u32be(0);
    w.zeros(20);
    w.u32be(value);
    return w.take();
}

struct GoodReply {
    uint32_t command;
    std::string body;
    // A reference is enough, as type_info objects live until the program ends.
    const std::type_info& type;
    // Shorter bodies are refused; the first login's text may have any length.
    std::size_t shortestGood = 0;
};

// One accepted reply for each command in the list, and two for 1008 and 7013, whose payload has
// two forms. The writer w is used twice, so take() has to leave it empty.
std::vector<GoodReply> goodReplies() {
    ByteWriter w;
    std::vector<GoodReply> replies;
    replies.push_back({1, feedbackBody(5), typeid(GChannelResult)});
    replies.push_back({1000, feedbackBody(6), typeid(GFeedbackResult)});
    replies.push_back({1004, replyBody(10000, std::string(340, 'a')), typeid(GGetUserInfoResult)});
    replies.push_back({1005, replyBody(10000, ""), typeid(GUserLogoutResult)});
    replies.push_back({1006, replyBody(10000, loginRecord(1, "t", "n", 0, 0)), typeid(GPcUserLoginResult)});
    replies.push_back({1007, replyBody(10000, ""), typeid(GModyImageResult)});
    replies.push_back({1008, replyBody(10000, loginRecord(1, "t", "n", 0, 0)), typeid(GUserLoginResult)});
    replies.push_back({1008, replyBody(10044, "first login"), typeid(GUserLoginResult), 64});
    replies.push_back({1010, replyBody(10000, "abcd"), typeid(GCheckUserResult)});
    replies.push_back({1018, replyBody(10000, balancePayload("12.5", 12.5f)), typeid(GGetBalanceResult)});
    replies.push_back({1020, replyBody(10000, loginRecord(1, "t", "n", 0, 0).substr(0, 28) + fixedField("nick", 150)),
                       typeid(GLoginWithAccountResult)});
    replies.push_back({1021, replyBody(10000, ""), typeid(GModyNickNameResult)});
    replies.push_back({7010, replyBody(10000, std::string("\x01\x00", 2)), typeid(GCheckAccountResult)});
    replies.push_back({7011, replyBody(10000, fixedField("name", 150)), typeid(GRandomNameResult)});
    replies.push_back({7012, replyBody(10000, ""), typeid(GBindAccountResult)});
    // The first flag set means that two accounts follow, each 8 + 4 + 150 + 4 = 166 bytes, so this
    // payload has 334 bytes.
    w.u8(1); w.u8(0);
    for (int i = 0; i < 2; ++i) {
        w.u64be(100 + i); w.u32be(3); w.string(fixedField(i ? "B" : "", 150)); w.u32be(4 + i);
    }
    replies.push_back({7013, replyBody(10000, w.take()), typeid(GCheckPasswordResutl)});
    // With the first flag at 0 the two flag bytes are the whole payload.
    replies.push_back({7013, replyBody(10000, std::string("\x00\x00", 2)), typeid(GCheckPasswordResutl)});
    replies.push_back({7016, replyBody(10000, ""), typeid(GRegisterAccountResult)});
    w.u32be(4); w.string(std::string(20, '9'));
    replies.push_back({7018, replyBody(10000, w.take()), typeid(GRegisterSearchResult)});
    return replies;
}

// The singletons a handler touches, fresh for each test.
class AccountReplies : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // reset() leaves GFarmProtocol alone, so it is destroyed here; a test that needs a fresh
    // session between cases destroys it itself.
    void TearDown() override {
        reset();
        GFarmProtocol::destroyInstance();
    }
    static void reset() {
        G_WinUserInput* input = G_WinUserInput::getInstance();
        // A record with status 10090 owns a std::string behind an untyped pointer. It has to be
        // freed with its real type before the list is cleared, or it would leak.
        for (NET_RET_INFO& info : input->mNetRetInfos) {
            if (info.status == 10090) delete static_cast<std::string*>(info.payload);
        }
        input->mNetRetInfos.clear();
        input->mIdleTime = 0.0;
        input->mNotFirstTimeInGame = 1;
        // Pointers to the old NetToGameInterface dangle from here on, so a test that calls reset()
        // must fetch the instance again.
        delete NetToGameInterface::existingInstance();
        GNetToLogin::destroyInstance();
    }
    static std::list<NET_RET_INFO>& records() { return G_WinUserInput::getInstance()->mNetRetInfos; }

    // Decodes and handles one reply of `command`; returns the decode's result.
    static bool run(uint32_t command, const std::string& body, IParam* param = nullptr) {
        std::unique_ptr<IFarmResult> result(createResult(command));
        EXPECT_TRUE(result);
        if (!result) return false;
        const bool decoded = decodeExactCopy(*result, body);
        // Called even when decoding failed, because a refused or damaged login reply must still
        // set the login state and post its notice.
        result->handle(param);
        return decoded;
    }
};

}  // namespace

// For each good reply the created class must match, the whole body must decode and every shorter
// prefix must be refused.
TEST_F(AccountReplies, TableNamesEveryClassAndEachRefusesEveryTruncation) {
    TestSupport::CaptureStdout quiet;
    for (const GoodReply& reply : goodReplies()) {
        SCOPED_TRACE(reply.command);
        std::unique_ptr<IFarmResult> result(createResult(reply.command));
        ASSERT_TRUE(result);
        // typeid on a reference to a polymorphic object names the class that was really created,
        // not IFarmResult.
        const IFarmResult& made = *result;
        EXPECT_EQ(typeid(made), reply.type);
        EXPECT_TRUE(decodeExactCopy(*result, reply.body));
        EXPECT_TRUE(result->success);
        // The first-login reply is cut from 0 to 63 bytes only; from 64 on a shorter text is still
        // a good reply.
        const std::size_t shortest = reply.shortestGood ? reply.shortestGood : reply.body.size();
        for (std::size_t cut = 0; cut < shortest; ++cut) {
            // A new object for each cut, so that success cannot be left over from an earlier
            // decode.
            std::unique_ptr<IFarmResult> shorter(createResult(reply.command));
            EXPECT_FALSE(decodeExactCopy(*shorter, reply.body.substr(0, cut))) << "cut at " << cut;
            EXPECT_FALSE(shorter->success);
        }
    }
}

TEST_F(AccountReplies, ExactSizesAreHeldToTheByte) {
    TestSupport::CaptureStdout out;
    const std::string record = loginRecord(1, "t", "n", 0, 0);
    struct Case { uint32_t command; std::string payload; bool ok; };
    // The refused payloads are one byte off: 349 and 351 for the 350-byte login record, 339 and
    // 341 where 340 is right. 7010 is less strict and takes three bytes although two are enough.
    const Case cases[] = {
        {1008, record.substr(0, 349), false},
        {1008, record, true},
        {1008, record + "x", false},
        {1004, std::string(339, 'a'), false},
        {1004, std::string(341, 'a'), false},
        {1010, "abcde", false},
        {7011, std::string(151, 'n'), false},
        {1020, std::string(179, 'n'), false},
        {1018, balancePayload("ab", 1.0f) + "x", false},
        {7010, "\x01\x01\x01", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IFarmResult> result(createResult(c.command));
        EXPECT_EQ(decodeExactCopy(*result, replyBody(10000, c.payload)), c.ok) << c.command << " " << c.payload.size();
    }
    const std::string log = out.finish();
    // Refusing is not enough: the login and user-info classes must also log the wrong size.
    EXPECT_NE(log.find("UserLoginRes: wrong data size!"), std::string::npos);
    EXPECT_NE(log.find("UserInfoRes: wrong data\n"), std::string::npos);
}

TEST_F(AccountReplies, LoginSetsTheSessionThePlayerAndTheLoginState) {
    TestSupport::CaptureStdout quiet;
    // Eight different bytes in the ID make a wrong byte order or a lost half visible.
    const std::string body = replyBody(10000, loginRecord(0x1122334455667788ull, "welcome", "Anna", 1, 0));
    EXPECT_TRUE(run(1008, body));
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    EXPECT_TRUE(protocol->userInfoSet());
    EXPECT_EQ(protocol->userId(), 0x1122334455667788ull);
    EXPECT_EQ(protocol->sessionKey(), TestSupport::kReplySessionKey);
    PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    EXPECT_EQ(mine->userID, 0x1122334455667788ull);
    EXPECT_EQ(mine->level, 7);
    EXPECT_EQ(mine->money, 3000);
    EXPECT_EQ(mine->totalExp, 1200);
    EXPECT_EQ(mine->statueID, 2);
    EXPECT_EQ(mine->nickname, "Anna");
    EXPECT_EQ(CPersonalInforPool::getInstance()->mLoginByte, 1);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    EXPECT_EQ(game->getLoginState(), 0);
    EXPECT_EQ(game->getLoginMessage(), "welcome");
    EXPECT_TRUE(game->mRegisterSearch.load());
    EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), 10000);
    // The success notice: one record {1008, 10000}.
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdUserLogin);
    EXPECT_EQ(records().front().status, 10000);
}

// A success code on a cut or padded record must not let the program in
// without a session.
TEST_F(AccountReplies, UndecodableSuccessfulLoginIsAFailedLogin) {
    TestSupport::CaptureStdout quiet;
    const std::string record = loginRecord(5, "welcome", "Anna", 0, 0);
    for (const uint32_t command : {1008u, 1006u}) {
        // One byte short, one byte long and no payload at all.
        for (const std::string& payload : {record.substr(0, 349), record + "x", std::string()}) {
            SCOPED_TRACE(std::to_string(command) + " payload of " + std::to_string(payload.size()));
            reset();
            GFarmProtocol::destroyInstance();
            NetToGameInterface::getInstance()->setLoginState(WRONG_ID);
            EXPECT_FALSE(run(command, replyBody(10000, payload)));
            EXPECT_EQ(NetToGameInterface::getInstance()->getLoginState(), -1);
            EXPECT_FALSE(GFarmProtocol::getInstance()->userInfoSet());
        }
    }
}

// 10093 and 10094 are passed over without a word; another unknown code
// leaves the state alone too, but is logged.
TEST_F(AccountReplies, LoginOutcomesByCode) {
    // state and lastCode are the values expected afterwards; WRONG_ID means that the reply left
    // them as reset() made them.
    struct Case { uint32_t command; uint32_t code; int state; int lastCode; bool logged; };
    const Case cases[] = {
        {1008, 10065, 2, 10065, false},
        {1008, 10007, 3, 10007, false},
        {1008, 10093, WRONG_ID, 10093, false},
        {1008, 10094, WRONG_ID, 10094, false},
        {1008, 12345, WRONG_ID, 12345, true},
        {1006, 10065, 2, WRONG_ID, false},  // the PC login leaves the program's last code alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new capture for each case keeps an earlier case's log line out of the search.
        TestSupport::CaptureStdout out;
        reset();
        GFarmProtocol::destroyInstance();
        EXPECT_FALSE(run(c.command, replyBody(c.code, "refused")));
        EXPECT_EQ(out.finish().find("Login Error") != std::string::npos, c.logged);
        EXPECT_EQ(NetToGameInterface::getInstance()->getLoginState(), c.state);
        EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), c.lastCode);
        EXPECT_FALSE(GFarmProtocol::getInstance()->userInfoSet());
        // Even a code that is passed over posts exactly one notice, with its own command and code.
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records().front().act, static_cast<int>(c.command));
        EXPECT_EQ(records().front().status, static_cast<int>(c.code));
    }
}

TEST_F(AccountReplies, FirstLoginKeepsNineteenBytesAndSetsNoSession) {
    TestSupport::CaptureStdout quiet;
    // The first-login replies below bring no player record, so this ID is what makes both belong
    // to the same player.
    CPersonalInforPool::getInstance()->getMyPersonalInfor()->userID = 0xABCDEF0012ull;
    // One byte more than is kept: 20 go in and 19 come out.
    const std::string text(20, 'w');
    EXPECT_TRUE(run(1008, replyBody(10044, text)));
    NetToGameInterface* game = NetToGameInterface::getInstance();
    EXPECT_EQ(game->getLoginState(), 1);
    EXPECT_EQ(game->getLoginMessage(), std::string(19, 'w'));
    EXPECT_FALSE(GFarmProtocol::getInstance()->userInfoSet());
    EXPECT_EQ(G_WinUserInput::getInstance()->mNotFirstTimeInGame, 0);
    // A second first-login of the same player has seen the help already.
    G_WinUserInput::getInstance()->mNotFirstTimeInGame = 1;
    EXPECT_TRUE(run(1008, replyBody(10044, "again")));
    EXPECT_EQ(G_WinUserInput::getInstance()->mNotFirstTimeInGame, 1);
}

TEST_F(AccountReplies, TransportFailureStillReportsAndSetsNoSession) {
    TestSupport::CaptureStdout quiet;
    NetToGameInterface* game = NetToGameInterface::getInstance();
    game->setLoginState(WRONG_ID);
    game->loginNetworkFailure();  // what the transport does first
    // Nothing is decoded here: with a transport failure there is no reply, so handle() has only
    // lastError to go by and must leave the state at -1.
    std::unique_ptr<IFarmResult> result(createResult(1008));
    result->lastError = 2;
    result->handle(nullptr);
    EXPECT_EQ(game->getLoginState(), -1);
    EXPECT_FALSE(GFarmProtocol::getInstance()->userInfoSet());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdUserLogin);
    // Marked as never answered: the transport's own record tells the player.
    EXPECT_EQ(records().front().status, NetToGameInterface::kStatusNotReached);
}

TEST_F(AccountReplies, LoginWithAccountSetsTheSession) {
    TestSupport::CaptureStdout quiet;
    // Only the first 28 bytes of the login record are used, so its texts may be empty.
    const std::string payload = loginRecord(77, "", "", 0, 0).substr(0, 28) + fixedField("Bo", 150);
    EXPECT_TRUE(run(1020, replyBody(10000, payload)));
    EXPECT_EQ(GFarmProtocol::getInstance()->userId(), 77u);
    EXPECT_EQ(CPersonalInforPool::getInstance()->getMyPersonalInfor()->nickname, "Bo");
    EXPECT_EQ(NetToGameInterface::getInstance()->getLoginState(), 0);
    // Unlike 1008, this login posts no notice.
    EXPECT_TRUE(records().empty());
}

TEST_F(AccountReplies, GenericReportPostsByStatus) {
    TestSupport::CaptureStdout quiet;
    NetToGameInterface* game = NetToGameInterface::getInstance();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    struct Case { int code; const char* message; bool idleReset; bool posted; const char* payload; };
    // 10000 resets the idle time and posts nothing, 10005 posts but leaves the idle time, and the
    // other two do both. Only 10090 hands the message on, as a payload.
    const Case cases[] = {
        {10000, nullptr, true, false, nullptr},
        {10005, "x", false, true, nullptr},
        {10004, "no money", true, true, nullptr},
        {10090, "abc", true, true, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        reset();
        // reset() has deleted the object that game pointed to.
        game = NetToGameInterface::getInstance();
        // Set after reset(), which puts it to 0; otherwise no case could tell whether the call did
        // so.
        input->mIdleTime = 500.0;
        game->netRetunValueProcess(2014, 0, c.code, c.message);
        EXPECT_EQ(input->mIdleTime == 0.0, c.idleReset);
        ASSERT_EQ(records().size(), c.posted ? 1u : 0u);
        if (!c.posted) continue;
        EXPECT_EQ(records().front().act, kCmdAddPet);
        EXPECT_EQ(records().front().status, c.code);
        if (c.payload) {
            ASSERT_NE(records().front().payload, nullptr);
            EXPECT_EQ(*static_cast<std::string*>(records().front().payload), c.payload);
        } else {
            EXPECT_EQ(records().front().payload, nullptr);
        }
    }
    reset();
    game = NetToGameInterface::getInstance();
    game->networkTimeout();
    game->networkError();
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().front().act, 100);
    EXPECT_EQ(records().back().act, 101);
    EXPECT_EQ(records().back().status, 10000);
}

TEST_F(AccountReplies, DecodeUtf8ConvertsLongTextsInSteps) {
    std::string utf8;
    // 200 characters of three bytes give 600 bytes in, and two GBK bytes each give 400 out. A
    // conversion step that ended inside a character would spoil the result.
    for (int i = 0; i < 200; ++i) utf8 += "\xE4\xB8\xAD";  // 中, 600 bytes
    const std::string gbk = NetToGameInterface::decodeUTF8(utf8.c_str());
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += "\xD6\xD0";
    EXPECT_EQ(gbk, expected);
    EXPECT_EQ(NetToGameInterface::decodeUTF8(nullptr), "");
}

TEST_F(AccountReplies, BalanceTextIsCutButTheAmountKept) {
    TestSupport::CaptureStdout quiet;
    struct Case { std::string text; std::string kept; };
    // Of 300 characters 259 are kept. The amount stands after the text, so the decoder must still
    // step over all 300 to read it.
    const Case cases[] = {{"12.50", "12.50"}, {std::string(300, '7'), std::string(259, '7')}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_TRUE(run(1018, replyBody(10000, balancePayload(c.text, 1.05f))));
        PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
        EXPECT_EQ(mine->balanceText, c.kept);
        // Exact comparison is right for this float, as its four bytes are carried over and not
        // computed.
        EXPECT_EQ(mine->balance, 1.05f);
    }
}

// The balance reply rewrites the figures that show it: the pay panel's
// balance line and the personal page's figure, each only while shown (the
// player may have topped up since the panel was filled).
TEST_F(AccountReplies, TheBalanceReplyRewritesTheFiguresThatShowIt) {
    TestSupport::CaptureStdout quiet;
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_View payPanel;
    G_TextView payBalance, personalBalance;
    // The views live on this stack frame, so they are unregistered at the end, before the manager
    // could be left with pointers to dead objects.
    gui->registerView(6054, &payPanel);
    gui->registerView(6056, &payBalance);
    gui->registerView(6011, &personalBalance);
    struct Case { bool payShown, personalShown; };
    const Case cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    float amount = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.payShown) + std::to_string(c.personalShown));
        payPanel.setVisible(c.payShown);
        personalBalance.setVisible(c.personalShown);
        payBalance.setText("old");
        personalBalance.setText("old");
        // Each round has its own amount, 12.5, then 15, 17.5 and 20, so a text from an earlier
        // round cannot pass.
        amount += 2.5f;
        // The payload's text is a plain x, which shows that the figures come from the amount.
        EXPECT_TRUE(run(1018, replyBody(10000, balancePayload("x", amount))));
        // Whether this line is rewritten depends on panel 6054 being visible, while the personal
        // figure depends on its own view.
        EXPECT_EQ(payBalance.getText(), c.payShown ? fillUiText(str_you_account, {double(amount)}, 300) : "old");
        char figure[16];
        std::snprintf(figure, sizeof figure, "%0.1f", double(amount));
        EXPECT_EQ(personalBalance.getText(), c.personalShown ? std::string(figure) : "old");
    }
    for (int id : {6054, 6056, 6011}) gui->unregisterView(id);
}

TEST_F(AccountReplies, ProtocolThreadWritesWaitForTheEngineLock) {
    TestSupport::CaptureStdout quiet;
    // The player's record is not part of reset(), so an earlier test may have left another balance
    // in it.
    CPersonalInforPool::getInstance()->getMyPersonalInfor()->balance = 0.0f;
    const std::string body = replyBody(10000, balancePayload("9", 9.0f));
    std::atomic<bool> done{false};
    G_ThreadSynchronizer* lock = G_ThreadSynchronizer::getInstance();
    lock->requireLock();
    std::thread worker([&] {
        run(1018, body);
        done = true;
    });
    // While this thread holds the lock, handle() on the worker has to wait before it writes. The
    // pause gives an unguarded write time to show; a late start of the worker does no harm.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(CPersonalInforPool::getInstance()->getMyPersonalInfor()->balance, 0.0f);
    // Release before join, or both threads would wait for each other.
    lock->releaseLock();
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(CPersonalInforPool::getInstance()->getMyPersonalInfor()->balance, 9.0f);
}

TEST_F(AccountReplies, SmallAccountRepliesReachTheGame) {
    TestSupport::CaptureStdout quiet;
    // 7011: the random name, bounded even with no zero byte.
    EXPECT_TRUE(run(7011, replyBody(10000, std::string(150, 'r'))));
    // All 150 bytes are taken: the end of the field ends the name where no zero byte does.
    EXPECT_EQ(GNetToLogin::getInstance()->getText(), std::string(150, 'r'));
    EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), 10000);
    // 7016 refused: the code reaches the dialogs.
    EXPECT_FALSE(run(7016, replyBody(10031, "")));
    // Decoding fails for a refused reply, yet handle() passes the code on.
    EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), 10031);
    // 7010: the account-check flags, only when decoded.
    PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    // A marker: one flag byte out of two is refused and must leave it untouched.
    mine->hasBind = -1;
    EXPECT_FALSE(run(7010, replyBody(10000, "\x01")));
    EXPECT_EQ(mine->hasBind, -1);
    EXPECT_TRUE(run(7010, replyBody(10000, std::string("\x01\x00", 2))));
    EXPECT_EQ(mine->hasBind, 1);
    EXPECT_EQ(mine->hasFillPwd, 0);
    // 7018 kind 4: the address-book upload is asked for.
    G_WinUserInput::getInstance()->mAddressBookUploadRequested = false;
    ByteWriter w;
    w.u32be(4);
    w.string(std::string(20, '1'));
    EXPECT_TRUE(run(7018, replyBody(10000, w.take())));
    EXPECT_TRUE(G_WinUserInput::getInstance()->mAddressBookUploadRequested);
    EXPECT_FALSE(NetToGameInterface::getInstance()->mRegisterSearch.load());
    // 1007 and 1021 take the new statue and nickname from their requests.
    records().clear();
    // These replies carry no payload, so handle() gets the request's parameters and takes the new
    // value from them, but only on success.
    GModyImageParam image;
    image.value = 5;
    EXPECT_TRUE(run(1007, replyBody(10000, ""), &image));
    EXPECT_EQ(mine->statueID, 5);
    GModyNickNameParam nick;
    std::strcpy(nick.nickname, "Zed");
    EXPECT_FALSE(run(1021, replyBody(10004, ""), &nick));
    EXPECT_NE(mine->nickname, "Zed");
    EXPECT_TRUE(run(1021, replyBody(10000, ""), &nick));
    EXPECT_EQ(mine->nickname, "Zed");
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().front().act, kCmdModyImage);
    // The nickname change is posted as 1014, not as its own command 1021.
    EXPECT_EQ(records().back().act, 1014);
}

namespace {

std::string passwordCheckPayload(uint8_t needChoose, uint8_t needRestart) {
    ByteWriter w;
    w.u8(needChoose);
    w.u8(needRestart);
    // Without a choice the payload ends after 2 bytes; with one it holds two accounts, 501 and
    // 502, and has 334.
    if (!needChoose) return w.take();
    w.u64be(501); w.u32be(3); w.string(fixedField("\xE4\xB8\xAD", 150)); w.u32be(12);  // 中
    w.u64be(502); w.u32be(4); w.string(fixedField("", 150)); w.u32be(13);
    return w.take();
}

bool waitFor(const std::function<bool()>& done) { return TestSupport::waitUntil(done); }

}  // namespace

// The password check's follow-up requests, seen by a loopback game server.
TEST_F(AccountReplies, PasswordCheckAsksForWhatTheReplySays) {
    TestSupport::CaptureStdout quiet;
    // Every follow-up request gets the same refusal, 10004 with an empty payload; the test looks
    // at what was asked, not at the answers.
    TestSupport::GameTestServer server([](const TestSupport::GameRequest& r) {
        return TestSupport::ReplyScript{
            {TestSupport::GameTestServer::contentLengthReply(TestSupport::GameTestServer::replyBody(r, 10004, ""))},
            0, false, 0};
    });
    // asked lists the commands expected after the reply, in order; an empty list means that none
    // may follow.
    struct Case { uint8_t needChoose; uint8_t needRestart; uint32_t code; std::vector<uint32_t> asked; };
    const Case cases[] = {
        {0, 1, 10000, {1004, 7010, 1018}},
        {0, 0, 10000, {7010, 1018}},
        {1, 0, 10000, {}},
        {0, 0, 10004, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.needChoose) << int(c.needRestart) << " " << c.code);
        GFarmProtocol::destroyInstance();
        GFarmProtocol* protocol = GFarmProtocol::getInstance();
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
        // The URL names no port; the proxy setting is what leads the requests to the test server.
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
        protocol->setUserInfo(9, TestSupport::kReplySessionKey);
        // The 1004 request must carry this ID, 502, and not the session's 9.
        NetToGameInterface::getInstance()->mChosenUserID = 502;
        // The server keeps the requests of all cases, so each case counts from here.
        const std::size_t before = server.received().size();
        run(7013, replyBody(c.code, passwordCheckPayload(c.needChoose, c.needRestart)));
        // The balance is queued: wait for it, then for anything late.
        waitFor([&] { return server.received().size() >= before + c.asked.size(); });
        // Where nothing is expected the wait ends at once, and this pause is what lets an unwanted
        // request show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto received = server.received();
        std::vector<uint32_t> asked;
        for (std::size_t i = before; i < received.size(); ++i) asked.push_back(received[i].command);
        EXPECT_EQ(asked, c.asked);
        // The ID is eight big-endian bytes: 502 is 0x01F6, so the last two are 01 and F6.
        if (!asked.empty() && asked[0] == 1004) {
            // The user id that the choice panel stored.
            EXPECT_EQ(received[before].packet.substr(kRequestHeaderSize + 32, 8), std::string("\0\0\0\0\0\0\x01\xF6", 8));
        }
        EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), static_cast<int>(c.code));
    }
    // The chosen accounts reach the two slots, names in GBK.
    const NetToGameInterface::AccountSlot* slots = NetToGameInterface::getInstance()->mAccounts;
    EXPECT_EQ(slots[0].userID, 0u);  // the last reply needed no choice
    GFarmProtocol::destroyInstance();
    run(7013, replyBody(10000, passwordCheckPayload(1, 0)));
    EXPECT_EQ(slots[0].userID, 501u);
    // Three UTF-8 bytes in the reply become two GBK bytes in the slot.
    EXPECT_STREQ(slots[0].name, "\xD6\xD0");
    EXPECT_EQ(slots[1].level, 13u);
}

// A login whose exchange fails leaves the program a login state of -1, for
// both login requests, with the transport's record: a world that closes
// the connection before a byte of its reply is one that cannot be reached.
TEST_F(AccountReplies, FailedLoginExchangeSetsMinusOne) {
    TestSupport::CaptureStdout quiet;
    TestSupport::GameTestServer server(
        [](const TestSupport::GameRequest&) { return TestSupport::ReplyScript{{}, 0, true, 0}; });
    for (uint32_t command : {1006u, 1008u}) {
        SCOPED_TRACE(command);
        // Both requests must start without a session or a login state from the round before.
        reset();
        GFarmProtocol::destroyInstance();
        NetToGameInterface* game = NetToGameInterface::getInstance();
        GFarmProtocol* protocol = GFarmProtocol::getInstance();
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
        char password[] = "secret";
        if (command == kCmdPcUserLogin) {
            EXPECT_TRUE(protocol->PcUserLogin(password, "13800000000", "1", true));
        } else {
            // The refresh goes only to the world whose id the login learnt.
            ASSERT_EQ(protocol->askLoginWorld(TestSupport::kReplyWaitMs), TestSupport::GameTestServer::kWorldId);
            EXPECT_TRUE(protocol->userLogin("13800000000", 0, 0, "", "13800000000", "u", "", "1", password, 0, true));
        }
        EXPECT_EQ(game->getLoginState(), -1);
        EXPECT_FALSE(protocol->userInfoSet());
        bool networkError = false;
        // The transport's record 102 may stand anywhere in the list, so all are searched.
        for (const NET_RET_INFO& info : records()) networkError = networkError || info.act == 102;
        EXPECT_TRUE(networkError);
    }
}

TEST_F(AccountReplies, PurchaseHintChoosesItsTextByTheLastCode) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_View panel;
    G_TextView text;
    G_View limit;
    gui->registerView(6002, &panel);
    gui->registerView(6018, &text);
    gui->registerView(6053, &limit);
    const auto hint = [](const char* reason) {
        std::string expected = str_buy_failure;
        // replace() throws if find() meets no %s, so str_buy_failure must contain one.
        expected.replace(expected.find("%s"), 2, reason);
        return expected;
    };
    struct Case { int kind; int lastCode; bool panelShown; std::string text; bool limitShown; int runCode; };
    // An unknown code such as 12345 falls back to str_error_00000. 10074 and 10096 open no hint
    // panel: the first sets the run code, the second shows view 6053. Kind 0 shows the panel but
    // writes no text, even for 10004.
    const Case cases[] = {
        {1, 12345, true, hint(str_error_00000), false, 0},
        {1, 10004, true, hint(str_error_10004), false, 0},
        {1, 10076, true, hint(str_error_10076), false, 0},
        {1, 10074, false, "", false, OpenPayPassword},
        {1, 10096, false, "", true, 0},
        {0, 10004, true, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCode);
        // The views and the run code last through the loop, so each case puts back everything that
        // is checked below.
        panel.setVisible(false);
        limit.setVisible(false);
        text.setText("");
        G_WinUserInput::getInstance()->mGameRunCode = 0;
        GNetToLogin::getInstance()->setLastCode(c.lastCode);
        NetToGameInterface::getInstance()->errorHint(c.kind);
        EXPECT_EQ(panel.isVisible(), c.panelShown);
        EXPECT_EQ(text.getText(), c.text);
        EXPECT_EQ(limit.isVisible(), c.limitShown);
        EXPECT_EQ(G_WinUserInput::getInstance()->mGameRunCode, c.runCode);
    }
    for (int id : {6002, 6018, 6053}) gui->unregisterView(id);
}

TEST_F(AccountReplies, ToastAndLoadingViewFollowTheirCalls) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_Toast toast;
    G_TextView toastText;
    G_BlinkView loading;
    gui->registerView(14, &toast);
    gui->registerView(17, &toastText);
    gui->registerView(1199, &loading);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    // One call serves two views: 17 takes the text, 14 the duration and the visibility.
    game->ShowMessage("saved", 2500);
    EXPECT_EQ(toastText.getText(), "saved");
    EXPECT_EQ(toast.getDuration(), 2500);
    EXPECT_TRUE(toast.isVisible());
    game->startLoadingAnimation();
    EXPECT_TRUE(loading.isVisible());
    game->stopLoadingAnimation();
    EXPECT_FALSE(loading.isVisible());
    // Unregistering serves two ends: the views are locals, and the calls below must cope with IDs
    // that find nothing.
    for (int id : {14, 17, 1199}) gui->unregisterView(id);
    // Without the views nothing happens.
    game->ShowMessage("gone", 100);
    game->startLoadingAnimation();
}
