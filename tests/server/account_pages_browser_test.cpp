// A new player's way in, in a real browser: the login panel's 注册 link
// opens the world's registration page (Chromium, headless, driven through
// chromedriver), the player registers, the game logs in with the new
// account through its own login request, the top-up page adds to the paid
// balance and the game's next balance request shows it.
#include "client/game/scene_config_pool.h"
#include "client/net/account_page_address.h"
#include "platform/text/gbk_text.h"
#include "protocol/account_pages.h"
#include "tests/server/server_fixture.h"
#include "tests/support/web_driver.h"

namespace {

class AccountPagesBrowser : public ServerTest::GameClient {};

TEST_F(AccountPagesBrowser, RegisterLogInAndTopUp) {
    if (!TestSupport::WebDriver::available()) GTEST_SKIP() << "chromium and chromium-driver are not installed";
    TestSupport::WebDriver browser;
    ASSERT_TRUE(browser.ready()) << browser.error();

    // The address the game's links take from the configuration the demo
    // tools write for this server.
    const FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", server.port());
    CSceneConfigPool::getInstance()->setIP(config.ip.c_str());
    const std::string registration = Korrin::configuredAccountPageAddress(Korrin::kRegisterPagePath);
    ASSERT_TRUE(browser.open(registration)) << browser.error();

    const std::string account = "newfarmer";
    const std::string password = "牧场密码123";
    ASSERT_TRUE(browser.type("#account", account)) << browser.error();
    ASSERT_TRUE(browser.type("#password", password)) << browser.error();
    ASSERT_TRUE(browser.type("#again", "牧场密码124")) << browser.error();
    ASSERT_TRUE(browser.click("#submit")) << browser.error();
    EXPECT_EQ(browser.textStartingWith("#message", "两次"), "两次输入的密码不一致。");
    // The form keeps the account; the passwords are typed again.
    ASSERT_TRUE(browser.type("#password", password)) << browser.error();
    ASSERT_TRUE(browser.type("#again", password)) << browser.error();
    ASSERT_TRUE(browser.click("#submit")) << browser.error();
    const std::string made = browser.textStartingWith("#message", "注册成功");
    EXPECT_EQ(made.rfind("注册成功！账号 newfarmer 已可登录", 0), 0u) << made << browser.error() << server.log();

    // The game's own login, as the login panel sends it: GBK password.
    std::string gbkPassword;
    ASSERT_TRUE(Platform::utf8ToGbkText(password, gbkPassword));
    ASSERT_TRUE(protocol->PcUserLogin(&gbkPassword[0], account, "", true));
    EXPECT_EQ(NetToGameInterface::getInstance()->getLoginState(), 0) << server.log();
    EXPECT_GE(me()->userID, 30000u);
    EXPECT_FALSE(protocol->sessionKey().empty());

    ASSERT_TRUE(browser.open(Korrin::configuredAccountPageAddress(Korrin::kPayPagePath))) << browser.error();
    ASSERT_TRUE(browser.type("#account", account)) << browser.error();
    ASSERT_TRUE(browser.type("#password", password)) << browser.error();
    ASSERT_TRUE(browser.clear("#amount")) << browser.error();
    ASSERT_TRUE(browser.type("#amount", "320")) << browser.error();
    ASSERT_TRUE(browser.click("#submit")) << browser.error();
    const std::string paid = browser.textStartingWith("#message", "充值成功");
    EXPECT_EQ(paid.rfind("充值成功！账号 newfarmer 的兽石余额：320", 0), 0u) << paid;
    ASSERT_TRUE(protocol->getBalance(true));
    EXPECT_EQ(me()->balance, 320.0f);

    // The lost-password page tells the way the host resets one.
    ASSERT_TRUE(browser.open(Korrin::configuredAccountPageAddress(Korrin::kLostPasswordPagePath))) << browser.error();
    const std::string page = browser.textStartingWith("main", "这个牧场世界");
    EXPECT_NE(page.find("--reset-password"), std::string::npos) << page << browser.error() << browser.currentUrl();
}

}  // namespace
