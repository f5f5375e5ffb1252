// The small dialogs and the friend search with the game's own port against
// the loopback game server: each request byte-exact as the server sees it,
// and frames going on while a dialog's request waits on a slow server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game_dialog_panels.h"
#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "protocol/password_cipher.h"
#include "protocol/request_packet.h"
#include "client/net/request_params.h"
#include "client/game/user_input.h"
#include "protocol/commands.h"
#include "tests/app/dialog_script.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/game_test_server.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

using DialogTest::Script;
using DialogTest::Worker;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// The array also holds a terminating zero, so K is built with an explicit length of 32. K opens
// the expected nickname, message, purchase and search bodies; the feedback body has no key.
const char kKey[] = "K0123456789abcdefghijklmnopqrstu";  // 32 characters
const std::string K(kKey, 32);

using TestSupport::be16;
using TestSupport::be32;
using TestSupport::be64;
using TestSupport::text;
using TestSupport::field;

// The search's port on the protocol; the toast and loading view are the game's.
class SearchPort : public FarmFriendSearchPort {
public:
    void startLoadingAnimation() override { ++loading; }
    void showMessage(const std::string&, int) override { ++messages; }
    int loading = 0;
    int messages = 0;
};

// Sets the real protocol singleton to use the loopback server as its proxy, so requests to the
// host URL arrive there on whatever port the server got. The test's thread acts as the window
// thread and pumps frames through script, while a blocking dialog runs on a Worker.
class DialogLoopbackTest : public ::testing::Test {
protected:
    DialogLoopbackTest()
        : server([this](const GameRequest& r) {
              ReplyScript script;
              const std::string reply = GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""));
              // Checked first, so a test that sets feedbackAnswer decides the whole feedback
              // reply, and slowMs plays no part in it.
              if (r.command == kCmdFeedback && feedbackAnswer) return feedbackAnswer(r);
              // The feedback is answered slowly.
              if (r.command == kCmdFeedback) script.pieces = {"", reply};
              else script.pieces = {reply};
              // Only the feedback is delayed. The pause goes with the empty first piece above,
              // which puts it ahead of the reply's own bytes.
              script.pauseMs = r.command == kCmdFeedback ? slowMs : 0;
              return script;
          }) {
        Korrin::GFarmProtocol& protocol = *Korrin::GFarmProtocol::getInstance();
        protocol.setHostURL("http://127.0.0.1/farm/api");
        protocol.setProxy("127.0.0.1", server.port());
        protocol.setUserInfo(1, kKey);
    }
    ~DialogLoopbackTest() override {
        // This body runs before the members are destroyed, so the protocol goes while the server
        // it talks to still exists. Both objects are singletons and would otherwise carry their
        // state into the next test. Deleting a null instance does nothing.
        Korrin::GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
    }
    // The request of this command, once the server has it.
    GameRequest request(uint32_t command) {
        GameRequest found;
        // Frames are pumped between looks, so dialogs and message boxes keep moving while the
        // request is on its way. The first match in order of arrival is returned, so a command
        // sent twice yields the earlier request; if the wait runs out, the result is a default
        // GameRequest.
        TestSupport::waitUntil([&] {
            for (const GameRequest& r : server.received())
                if (r.command == command) {
                    found = r;
                    return true;
                }
            script.pump();
            return false;
        });
        return found;
    }
    // A packet shorter than the header makes substr throw std::out_of_range, which gtest reports
    // as a failure of the test.
    static std::string body(const GameRequest& r) { return r.packet.substr(Korrin::kRequestHeaderSize); }

    SkinTest::Fonts fonts;
    SkinTest::ProgramDir dir;
    TestSupport::CaptureStdout quiet;
    int slowMs = 0;
    // How the feedback is answered, when not as every request is.
    std::function<ReplyScript(const GameRequest&)> feedbackAnswer;
    // Its handler reads slowMs and feedbackAnswer through this, so both are declared above it and
    // outlive it.
    GameTestServer server;
    Script script{dir.path()};
    FarmGameDialogPort port;
    SkinDialogPanels panels{port};
};

}  // namespace

TEST_F(DialogLoopbackTest, EachDialogsRequestAsTheServerSeesIt) {
    // Nickname, Chinese, as UTF-8.
    {
        // runGameDialog returns only when the dialog has ended, so it needs a thread of its own;
        // on this thread nothing would be left to pump frames or type.
        Worker worker([&] { panels.runGameDialog(OpenNickname); });
        ASSERT_NE(script.waitFor<CDLGNickNameMDF>(), nullptr);
        script.type(Gbk("小明") + "a");
        script.key(kKeyReturn);
        ASSERT_TRUE(worker.finish(script));
        const GameRequest r = request(kCmdModyNickName);
        EXPECT_TRUE(r.signatureOk);
        // The two characters are typed as 4 GBK bytes and must arrive as 6 UTF-8 bytes. The
        // literal is split before the "a" because a is a hex digit, and the escape \x8E would
        // otherwise swallow it.
        EXPECT_EQ(body(r), K + text("\xE5\xB0\x8F\xE6\x98\x8E" "a"));
    }
    // Leave message to the stored board and reply.
    {
        // Set before the dialog opens, since the dialog has no entry for the target. The two
        // numbers come back as the two 64-bit values near the end of the body.
        CGameDataOcean::getInstance()->getPersonalInforPool()->setLeaveMsgTarget(0x1122334455667788ull, 9);
        Worker worker([&] { panels.runGameDialog(OpenLeaveMessage); });
        ASSERT_NE(script.waitFor<DlgLiuyan>(), nullptr);
        script.type(Gbk("你好") + "!");
        script.key(kKeyReturn);
        ASSERT_TRUE(worker.finish(script));
        EXPECT_EQ(body(request(kCmdSendMsg)),
                  K + text("") + text("\xE4\xBD\xA0\xE5\xA5\xBD!") + be64(0x1122334455667788ull) + be64(9) + be32(0));
        // Nothing has taken the boxes before this, so the single entry also shows that the
        // nickname change opened none.
        EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("留言成功")});
    }
    // The payment password goes with the waiting purchase.
    {
        // Only 51 and 3 turn up in the expected body; the 9.0 is not sent.
        Korrin::GFarmProtocol::getInstance()->setPendingPurchase(51, 3, 9.0f);
        Worker worker([&] { panels.runPayPassword(); });
        ASSERT_NE(script.waitFor<CDlgEnterPalPwd>(), nullptr);
        script.type("pay123");
        script.key(kKeyReturn);
        ASSERT_TRUE(worker.finish(script));
        char* cipher = Korrin::EncryptPwd("pay123", kKey);
        ASSERT_NE(cipher, nullptr);
        // The cipher text is cut to 149 bytes so that the 150-byte field keeps at least one byte
        // after it. The comparison works only because EncryptPwd gives the same text each time for
        // the same password and key.
        const std::string expected = K + be32(51) + be32(3) + field(std::string(cipher).substr(0, 149), 150);
        std::free(cipher);
        EXPECT_EQ(body(request(kCmdBuyByRMB)), expected);
    }
    // The friend search's key, Chinese, as UTF-8.
    {
        SearchPort search;
        // RunFriendSearch is called on this thread and runs the frames itself, so the typing has
        // to happen from inside a frame. The hook is called only while a panel is open, so back()
        // has an element to return.
        script.onFrame = [&] {
            if (!dynamic_cast<CFriendFindingDlg*>(script.layer.openPanels().back())) return;
            script.type(Gbk("农夫"));
            script.key(kKeyReturn);
        };
        RunFriendSearch(panels, search);
        // Cleared before request() pumps more frames, which would otherwise run the hook again.
        script.onFrame = nullptr;
        EXPECT_EQ(body(request(kCmdMoreFriends)), K + be16(1) + text("\xE5\x86\x9C\xE5\xA4\xAB"));
        EXPECT_EQ(search.loading, 1);
        EXPECT_EQ(search.messages, 0);
    }
}

TEST_F(DialogLoopbackTest, TheSearchKeyIsKeptWholeForTheResultTitle) {
    // One byte a character in UTF-8 and in GBK, three to two, and a mix.
    for (const std::string& key : {std::string("farmer"), Gbk("农夫"), Gbk("老王") + "farm"}) {
        SearchPort search;
        // The key lengths in GBK and UTF-8 are 6 and 6 bytes for "farmer", 4 and 6 for the Chinese
        // one, 8 and 10 for the mix. A buffer sized for one encoding and used for the other would
        // cut or pad some of them.
        script.onFrame = [&] {
            if (!dynamic_cast<CFriendFindingDlg*>(script.layer.openPanels().back())) return;
            script.type(key);
            script.key(kKeyReturn);
        };
        RunFriendSearch(panels, search);
        script.onFrame = nullptr;
        // Compared with the GBK text as typed, although the request carries the key as UTF-8.
        EXPECT_EQ(CPersonalInforPool::getInstance()->mSearchKey, key);
    }
}

TEST_F(DialogLoopbackTest, FramesGoOnWhileTheFeedbackWaitsOnASlowServer) {
    // Set before the worker starts, so the server's handler sees it when the feedback arrives.
    slowMs = 600;
    Worker worker([&] { panels.runGameDialog(OpenFeedback); });
    DlgFeedBack* dialog = script.waitFor<DlgFeedBack>();
    ASSERT_NE(dialog, nullptr);
    script.type("slow");
    script.key(kKeyTab);
    script.type("me@x.cn");
    script.key(kKeyReturn);
    // Counted from after Enter, so the frames spent opening the dialog and typing are left out.
    const int before = script.frames;
    const auto start = std::chrono::steady_clock::now();
    TestSupport::waitUntil([&] {
        if (!script.boxes.empty()) return true;
        script.pump();
        return false;
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("反馈成功")});
    // The clock starts a little after Enter, when part of the 600 ms may already have passed, so
    // 50 ms of slack is allowed.
    EXPECT_GE(waited, std::chrono::milliseconds(550));
    // The window's frames ran all along the wait.
    EXPECT_GT(script.frames - before, 50);
    ASSERT_TRUE(worker.finish(script));
    // The contact comes before the content here, the reverse of the order in which they were
    // typed.
    EXPECT_EQ(body(request(kCmdFeedback)), field(Korrin::clientVersionText(), 40) + text("me@x.cn") + text("slow"));
}

TEST_F(DialogLoopbackTest, TheFeedbackSaysWhetherTheWorldTookItAndWhyNot) {
    // The word after the request echo: taken. The whole head with a code:
    // refused, and the player reads why. A connection cut before any reply:
    // the world was not reached.
    const struct {
        const char* name;
        std::function<std::string(const GameRequest&)> body;  // empty: the connection is cut
        std::string box;
    } cases[] = {
        {"taken", [](const GameRequest& r) { return be32(0) + r.packet.substr(0, Korrin::kRequestHeaderSize) + be32(0); },
         Gbk("反馈成功")},
        {"refused with the world's text",
         [](const GameRequest& r) { return GameTestServer::replyBody(r, kStatusServerText, "今天的反馈已经够多了"); },
         Gbk("反馈没有送出：今天的反馈已经够多了")},
        {"refused, busy", [](const GameRequest& r) { return GameTestServer::replyBody(r, kStatusServerBusy, ""); },
         Gbk("反馈没有送出：世界正忙，请稍后再试。")},
        {"refused with another code", [](const GameRequest& r) { return GameTestServer::replyBody(r, 10002, ""); },
         Gbk("反馈没有送出：世界没有收下（代码 10002）。")},
        {"not reached", nullptr, Gbk("反馈没有送出：无法连接到世界，请稍后再试。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is sound because it refers to an element of cases, which lives
        // until the test ends, while the handler is replaced on each turn of the loop.
        feedbackAnswer = [&c](const GameRequest& r) {
            ReplyScript answer;
            if (c.body) answer.pieces = {GameTestServer::contentLengthReply(c.body(r))};
            // Without a body there are no pieces to send, and the connection is closed instead.
            answer.close = !c.body;
            return answer;
        };
        // All five cases send the same command, so request() would keep finding the first one. The
        // growth of the list shows that this case sent its own, even where the connection is cut.
        const std::size_t sent = server.received().size();
        Worker worker([&] { panels.runGameDialog(OpenFeedback); });
        DlgFeedBack* dialog = script.waitFor<DlgFeedBack>();
        ASSERT_NE(dialog, nullptr);
        script.type("a fine farm");
        script.key(kKeyReturn);
        const bool taken = c.box == Gbk("反馈成功");
        // Not taken: the dialog again, as typed, after the reason.
        DlgFeedBack* again = nullptr;
        // Taken: one box is enough. Not taken: the box must have been read and a DlgFeedBack must
        // be on top again, because the pump that closes the box comes before the dialog is back.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            script.pump();
            if (taken) return !script.boxes.empty();
            if (script.boxes.empty() || script.layer.openPanels().empty()) return false;
            again = dynamic_cast<DlgFeedBack*>(script.layer.openPanels().back());
            return again != nullptr;
        }));
        EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{c.box});
        if (!taken) {
            // The same object has to return, not a new dialog with the text copied over.
            EXPECT_EQ(again, dialog);
            EXPECT_EQ(dialog->content()->text(), "a fine farm");
            // The dialog waits for input again, so it has to be cancelled or the worker would
            // never finish.
            script.key(kKeyEscape);
        }
        ASSERT_TRUE(worker.finish(script));
        EXPECT_GT(server.received().size(), sent) << "the feedback reached the server";
    }
}
