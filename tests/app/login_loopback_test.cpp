// The automatic login against the loopback game server: remembered account,
// enciphered password and both flags lead, without a dialog, to a logged-in
// window with the account; a refused saved password opens the dialog.
#include "app/login_thread.h"

#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/saved_password_cipher.h"
#include "protocol/byte_writer.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/game_test_server.h"
#include "tests/support/reply_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using TestSupport::field;

// The login reply's player record.
std::string loginRecord(uint64_t userId) {
    // The user id goes first, big-endian. It is the one value here that the test reads back,
    // through userId() after the login.
    Korrin::ByteWriter w;
    w.u64be(userId);
    w.u32be(1200);
    w.u32be(7);
    w.u32be(3000);
    w.u32be(2);
    w.u32be(9);
    w.string(field("welcome", 20));
    w.string(field("first", 150));
    w.string(field("Anna", 150));
    w.u8(0);
    w.u8(0);
    return w.take();
}

// The real login with the configuration's address replaced; the protocol
// reaches the test server's port through its proxy setting.
class LoopbackBackend : public FarmLoginBackend {
public:
    explicit LoopbackBackend(uint16_t port) : mPort(port) {}
    std::string serverAddress() override { return "http://127.0.0.1/farm/api"; }
    void setHostURL(const char* address) override {
        // The address names no port, so without the proxy the request would go to HTTP's default
        // port and miss the test server. The proxy is kept in the protocol singleton, which each
        // case destroys at its end, so it has to be set again for every login.
        FarmLoginBackend::setHostURL(address);
        Korrin::GFarmProtocol::getInstance()->setProxy("127.0.0.1", mPort);
    }

private:
    uint16_t mPort;
};

// Stands in for the login panel and gives up at once: runModal counts the call and returns 0
// without using the session. The counter belongs to the test case and is held by reference, so it
// must outlive the dialog.
class CountingDialog : public LoginDialog {
public:
    explicit CountingDialog(std::atomic<int>& shown) : mShown(shown) {}
    void setAccountText(const std::u16string& account) override { mAccount = account; }
    std::u16string accountText() const override { return mAccount; }
    std::u16string passwordText() const override { return std::u16string(); }
    int runModal(LoginSession&) override {
        ++mShown;
        return 0;
    }

private:
    std::atomic<int>& mShown;
    std::u16string mAccount;
};

}  // namespace

TEST(LoginLoopback, AutomaticLoginReachesLoggedIn) {
    TestSupport::CaptureStdout quiet;
    // The server decides by the account text in the packet: 13800000000 gets 10000 with the player
    // record, any other account gets 10004 with an empty body.
    TestSupport::GameTestServer server([](const TestSupport::GameRequest& r) {
        const bool accepted = r.packet.find("13800000000") != std::string::npos;
        const std::string body = accepted ? TestSupport::GameTestServer::replyBody(r, 10000, loginRecord(4242))
                                          : TestSupport::GameTestServer::replyBody(r, 10004, "");
        return TestSupport::ReplyScript{{TestSupport::GameTestServer::contentLengthReply(body)}, 0, false, 0};
    });
    const struct {
        std::u16string account;
        bool loggedIn;
    } cases[] = {{u"13800000000", true}, {u"13900000000", false}};
    for (const auto& c : cases) {
        TestSupport::TempDir temp;
        RegistryKey key(temp.path());
        key.SelectWorld(TestSupport::GameTestServer::kWorldId);
        // The remembered names are a comma-separated list. From "13800000000,other" the login must
        // take only the part before the comma, which target.account is compared with below.
        key.SetString("username", c.account + u",other");
        // The password is stored already enciphered. The later comparison enciphers "secret"
        // again, so it relies on equal input giving equal output.
        key.SetString("password", EncryptPassword(u"secret"));
        key.SetNumber("saveuserinfo", 1);
        key.SetNumber("autologin", 1);

        LoginTarget target;
        std::atomic<int> shown{0};
        bool loggedIn = false;
        LoginHost host;
        host.target = &target;
        host.settingsDir = temp.path();
        host.loggedIn = [&] { loggedIn = true; };
        host.makeDialog = [&] { return std::unique_ptr<LoginDialog>(new CountingDialog(shown)); };
        LoopbackBackend backend(server.port());
        // A refused login ends with -1 here because the dialog it falls back to closes without
        // logging in.
        EXPECT_EQ(LoginThread(host, backend), c.loggedIn ? 0 : -1);
        EXPECT_EQ(loggedIn, c.loggedIn);
        EXPECT_EQ(shown.load(), c.loggedIn ? 0 : 1);
        if (c.loggedIn) {
            EXPECT_EQ(target.account, c.account);
            EXPECT_EQ(target.encryptedPassword, EncryptPassword(u"secret"));
            EXPECT_EQ(Korrin::GFarmProtocol::getInstance()->userId(), 4242u);
        }
        // Dropping the singleton keeps user id 4242 and the old proxy out of the next case. It
        // must come after the userId() check, which reads the same instance.
        Korrin::GFarmProtocol::destroyInstance();
    }
    // One request per case: the refused password is sent once, and the dialog that follows sends
    // nothing.
    ASSERT_EQ(server.received().size(), 2u);
    for (const auto& r : server.received()) {
        EXPECT_EQ(r.command, 1006u);
        EXPECT_TRUE(r.signatureOk);
    }
    delete NetToGameInterface::existingInstance();
}
