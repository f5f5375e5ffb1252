// The account service's pages as the world serves them, through HTTP in
// this process: registration and its checks, the top-up and the balance
// reply that shows it, the host's password reset, and the pages at the
// addresses the game's links open. What a player then does with the
// account goes through the game's own login request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "client/net/account_page_address.h"
#include "client/net/account_results.h"
#include "client/net/social_request_params.h"
#include "platform/text/gbk_text.h"
#include "protocol/account_pages.h"
#include "server/hash_rate.h"
#include "server/http/account_pages.h"
#include "server/http/front.h"
#include "server/password_throttle.h"
#include "server/world/passwords.h"
#include "tests/server/server_fixture.h"

namespace {

using ServerTest::RawClient;
using ServerTest::RawReply;

class AccountPagesTest : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        DevServer::addAccountPages(http, service, [this](const std::string&, const std::string& line) {
            std::lock_guard<std::mutex> guard(logLock);
            pageLog.push_back(line);
        });
        port = http.bind("127.0.0.1");
        ASSERT_GT(port, 0);
        // Stopped at tear-down even when a test ends before serving began.
        serving = std::thread([this] { DevServer::serveUntil(http, [this] { stopAsked.get_future().wait(); }); });
    }
    void TearDown() override {
        if (!serving.joinable()) return;
        stopAsked.set_value();
        serving.join();
    }

    // The page's message after posting `form` to the page of `linkPath`,
    // "" when it shows none.
    std::string post(const char* linkPath, const httplib::Params& form) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);  // a burst's posts may wait behind each other
        std::string path = linkPath;
        path = path.substr(0, path.find('?'));
        auto res = client.Post(path.c_str(), form);
        if (!res) return "no reply";
        return messageOf(res->body);
    }
    static std::string messageOf(const std::string& html) {
        const std::string open = "id=\"message\">";
        const std::size_t at = html.find(open);
        if (at == std::string::npos) return std::string();
        const std::size_t start = at + open.size();
        return html.substr(start, html.find("</p>", start) - start);
    }
    httplib::Params registration(const std::string& account, const std::string& password, const std::string& again) {
        return {{"account", account}, {"password", password}, {"again", again}};
    }
    // The game's login request for `account`, its password typed as
    // `password` (UTF-8; the game sends it as GBK).
    RawReply login(const std::string& account, const std::string& password) {
        std::string gbk;
        Platform::utf8ToGbkText(password, gbk);
        Korrin::GPcUserLoginParam param;
        param.account = account;
        char* cipher = Korrin::EncryptPwd(gbk.c_str(), Korrin::kLoginKeyText);
        param.password = cipher ? cipher : "";
        std::free(cipher);
        RawClient client(1);
        return answer(client, param);
    }
    uint32_t coinsOf(const std::string& account) {
        return service.withWorld([&](DevServer::World& world) {
            const auto p = world.playerByAccount(account);
            return p ? p->coins : 0u;
        });
    }
    bool exists(const std::string& account) {
        return service.withWorld([&](DevServer::World& world) { return world.playerByAccount(account).has_value(); });
    }

    static constexpr int kBurst = 40;

    // Posts `forms` to the page of `linkPath` at once, each on a connection
    // of its own, every one held at its password hash until all are there,
    // so each checks its limit before any other is recorded unless the
    // check and the record are one locked change. The pages' messages.
    std::vector<std::string> burst(const char* linkPath, const std::vector<httplib::Params>& forms) {
        std::mutex gate;
        std::condition_variable arrived;
        std::size_t waiting = 0;
        DevServer::setHashHook([&] {
            std::unique_lock<std::mutex> lock(gate);
            ++waiting;
            arrived.notify_all();
            // Held until every post has come this far, or until none more
            // comes for a while: a post queued behind a held one on the same
            // worker cannot arrive before it lets go, and the limits must
            // hold however the posts overlap.
            while (waiting < forms.size()) {
                const std::size_t seen = waiting;
                if (!arrived.wait_for(lock, std::chrono::seconds(2), [&] { return waiting != seen; })) break;
            }
        });
        std::vector<std::future<std::string>> said;
        for (const httplib::Params& form : forms)
            said.push_back(std::async(std::launch::async, [this, linkPath, form] { return post(linkPath, form); }));
        std::vector<std::string> messages;
        for (auto& s : said) messages.push_back(s.get());
        DevServer::setHashHook(nullptr);
        return messages;
    }

    // Room for a burst of parallel posts, each held on a side thread of
    // its own (the pages' work runs there, off the event loop).
    static DevServer::FrontSettings burstSettings() {
        DevServer::FrontSettings settings;
        settings.sideThreads = kBurst;
        settings.limits.connectionsPerPlace = 4 * kBurst;  // all from this machine
        settings.limits.inFlightPerPlace = kBurst;          // and all at once
        return settings;
    }
    DevServer::Front http{burstSettings()};
    int port = 0;
    std::thread serving;
    std::promise<void> stopAsked;
    std::mutex logLock;
    std::vector<std::string> pageLog;
};

const std::string kMade = "注册成功";

// One account rule for the page and the game's register request (7016):
// each refuses what the other refuses, with the same text, which the game
// shows whole; accounts made before the rule still log in.
TEST_F(AccountPagesTest, RegistrationChecksWhatThePlayerTyped) {
    const std::string kBadName = "账号4到19位字母数字_.@-";
    const std::string kTaken = "账号已被注册。";
    const std::string kLength = "密码须为6到16个字符。";
    const std::string kUnusable = "密码有不能用的字符。";
    struct Case {
        std::string account, password, again;
        std::string says;  // the start of the page's message
        bool made;
        bool game;  // the game can send it (its password has GBK characters, typed alike twice)
    } cases[] = {
        {"", "secret1", "secret1", "请填写账号。", false, true},
        {"abc", "secret1", "secret1", kBadName, false, true},
        {"a2345678901234567890", "secret1", "secret1", kBadName, false, true},
        {std::string(40, 'a'), "secret1", "secret1", kBadName, false, true},
        {"牧场主人", "secret1", "secret1", kBadName, false, true},
        {"farm hand", "secret1", "secret1", kBadName, false, true},
        {"farmhand", "12345", "12345", kLength, false, true},
        {"farmhand", "12345678901234567", "12345678901234567", kLength, false, true},
        {"farmhand", "secret1", "secret2", "两次输入的密码不一致。", false, false},
        {"farmhand", "pass\x01word", "pass\x01word", kUnusable, false, true},
        // A character GBK lacks cannot be typed into the game's login.
        {"farmhand", "secret\xF0\x9F\x90\x84", "secret\xF0\x9F\x90\x84", kUnusable, false, false},
        {"demo", "secret1", "secret1", kTaken, false, true},
        {"DEMO", "secret1", "secret1", kTaken, false, true},
        {"farmhand", "牧场密码123", "牧场密码123", kMade, true, true},
        {"FarmHand", "secret1", "secret1", kTaken, false, true},
        {"farm.hand@example", "secret1", "secret1", kMade, true, true},
        {"sixteen_chars", "abcdefghijklmnop", "abcdefghijklmnop", kMade, true, true},
        // Its cipher too long for the request's field: the page makes it, the game's request cannot tell.
        {"long_password", "牧场密码牧场密码1234", "牧场密码牧场密码1234", kMade, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account + " / " + c.password);
        const bool before = exists(c.account);
        const std::string says = post(Korrin::kRegisterPagePath, registration(c.account, c.password, c.again));
        EXPECT_EQ(says.rfind(c.says, 0), 0u) << says;
        EXPECT_EQ(exists(c.account), c.made || before);
        if (!c.game) continue;
        // The game's request, for another name where the page made one.
        const std::string account = c.made ? c.account + "2" : c.account;
        std::string gbk;
        ASSERT_TRUE(Platform::utf8ToGbkText(c.password, gbk));
        Korrin::GRegisterAccountParam param;
        std::snprintf(param.account, sizeof param.account, "%s", account.c_str());
        char* cipher = Korrin::EncryptPwd(gbk.c_str(), Korrin::kLoginKeyText);
        std::snprintf(param.password, sizeof param.password, "%s", cipher);
        std::free(cipher);
        RawClient anyone(1);
        const RawReply reply = answer(anyone, param);
        Korrin::IFarmResult* kept = nullptr;
        RawClient::decodes(kCmdRegisterAccount, reply, &kept);
        std::unique_ptr<Korrin::IFarmResult> result(kept);
        ASSERT_NE(result, nullptr);
        if (c.made) {
            EXPECT_EQ(reply.errorCode, Korrin::kReplySuccess) << lines.back();
            EXPECT_EQ(login(account, c.password).errorCode, Korrin::kReplySuccess) << lines.back();
        } else {
            EXPECT_EQ(reply.errorCode, static_cast<uint32_t>(kStatusServerText)) << lines.back();
            EXPECT_EQ(result->errorText, c.says) << "the page's text, whole";
            EXPECT_FALSE(exists(account) && !before);
        }
    }

    // Made before the rule: a name too short, a password too short.
    change([](DevServer::World& world) {
        DevServer::Player p = *world.player(DemoCatalog::kSecondPlayerId);
        p.account = "ab";
        world.setPassword(p, "pw1");
    });
    EXPECT_EQ(login("ab", "pw1").errorCode, Korrin::kReplySuccess) << lines.back();
}

TEST_F(AccountPagesTest, ARegisteredAccountLogsInAtOnce) {
    ASSERT_EQ(post(Korrin::kRegisterPagePath, registration("newfarmer", "牧场密码123", "牧场密码123")).rfind(kMade, 0), 0u);
    EXPECT_EQ(login("newfarmer", "牧场密码123").errorCode, Korrin::kReplySuccess) << lines.back();
    EXPECT_NE(login("newfarmer", "牧场密码124").errorCode, Korrin::kReplySuccess);
    ASSERT_EQ(pageLog.size(), 1u);
    EXPECT_EQ(pageLog[0].rfind("page register newfarmer: made player ", 0), 0u) << pageLog[0];
}

TEST_F(AccountPagesTest, TopUpAddsToThePaidBalanceTheGameIsToldOf) {
    const uint32_t start = coinsOf(DemoCatalog::kAccount);
    struct Case {
        std::string password, amount;
        std::string says;
        uint32_t added;
    } cases[] = {
        {"wrong12", "100", "账号或密码错误。", 0},
        {DemoCatalog::kPassword, "0", "充值数量须为1到10000之间的整数。", 0},
        {DemoCatalog::kPassword, "10001", "充值数量须为1到10000之间的整数。", 0},
        {DemoCatalog::kPassword, "12abc", "充值数量须为1到10000之间的整数。", 0},
        {DemoCatalog::kPassword, "-5", "充值数量须为1到10000之间的整数。", 0},
        {DemoCatalog::kPassword, "", "充值数量须为1到10000之间的整数。", 0},
        {DemoCatalog::kPassword, "250", "充值成功！账号 demo 的兽石余额：" + std::to_string(start + 250), 250},
        {DemoCatalog::kPassword, "10000", "充值成功！账号 demo 的兽石余额：" + std::to_string(start + 10250), 10000},
    };
    uint32_t expected = start;
    for (const Case& c : cases) {
        const std::string says = post(Korrin::kPayPagePath, {{"account", DemoCatalog::kAccount},
                                                             {"password", c.password},
                                                             {"amount", c.amount}});
        expected += c.added;
        EXPECT_EQ(says.rfind(c.says, 0), 0u) << c.amount << ": " << says;
        EXPECT_EQ(coinsOf(DemoCatalog::kAccount), expected) << c.amount;
    }
    EXPECT_EQ(post(Korrin::kPayPagePath, {{"account", "nobody"}, {"password", "secret1"}, {"amount", "5"}}),
              "账号或密码错误。");

    // The game's next balance request shows it.
    RawClient me = as(DemoCatalog::kPlayerId);
    Korrin::GGetBalanceParam balance;
    const RawReply reply = answer(me, balance);
    Korrin::IFarmResult* kept = nullptr;
    ASSERT_TRUE(RawClient::decodes(kCmdGetBalance, reply, &kept));
    std::unique_ptr<Korrin::IFarmResult> result(kept);
    EXPECT_EQ(static_cast<Korrin::GGetBalanceResult*>(kept)->balance, static_cast<float>(expected));
}

// The top-up page is a way of trying passwords as the logins are: five
// wrong ones from an address make its tries wait, the right one too, and
// the page's log says so once.
TEST_F(AccountPagesTest, TopUpTriesWaitAfterFiveWrongPasswords) {
    realTime = 1700000000000;
    const uint32_t start = coinsOf(DemoCatalog::kAccount);
    const auto topUp = [&](const std::string& password) {
        return post(Korrin::kPayPagePath, {{"account", DemoCatalog::kAccount}, {"password", password}, {"amount", "5"}});
    };
    for (int i = 0; i < DevServer::PasswordThrottle::kWrongTries; ++i) EXPECT_EQ(topUp("wrong12"), "账号或密码错误。");
    EXPECT_EQ(topUp(DemoCatalog::kPassword), "尝试太频繁，请稍后再试。") << "the right one waits too, unchecked";
    EXPECT_EQ(coinsOf(DemoCatalog::kAccount), start);
    const std::string said = DevServer::PasswordThrottle::startText(DemoCatalog::kAccount, "127.0.0.1");
    int saying = 0;
    for (const std::string& line : pageLog) saying += line.find(said) != std::string::npos;
    EXPECT_EQ(saying, 1);
    realTime += DevServer::PasswordThrottle::kFirstWaitMs;
    EXPECT_EQ(topUp(DemoCatalog::kPassword).rfind("充值成功", 0), 0u) << "the wait over";
    EXPECT_EQ(coinsOf(DemoCatalog::kAccount), start + 5);
}

TEST_F(AccountPagesTest, TheHostsResetGivesANewPasswordTheLoginTakes) {
    ASSERT_EQ(post(Korrin::kRegisterPagePath, registration("newfarmer", "secret1", "secret1")).rfind(kMade, 0), 0u);
    struct Case {
        std::string account, password;
        bool reset;
        std::string message;
    } cases[] = {
        {"nobody", "newpass1", false, "no account nobody"},
        {"newfarmer", "short", false, "密码须为6到16个字符。"},
        // Kept as the world keeps each: the demo's in clear, a registered one as the login's cipher.
        {DemoCatalog::kAccount, "新的密码99", true, "password of demo reset"},
        {"newfarmer", "newpass1", true, "password of newfarmer reset"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(DevServer::resetPassword(service, c.account, c.password, &message), c.reset) << c.account;
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(login(DemoCatalog::kAccount, "新的密码99").errorCode, Korrin::kReplySuccess);
    EXPECT_NE(login(DemoCatalog::kAccount, DemoCatalog::kPassword).errorCode, Korrin::kReplySuccess);
    EXPECT_EQ(login("newfarmer", "newpass1").errorCode, Korrin::kReplySuccess);
    EXPECT_NE(login("newfarmer", "secret1").errorCode, Korrin::kReplySuccess);
}

TEST_F(AccountPagesTest, PagesAnswerTheAddressesTheGamesLinksOpen) {
    const std::string server = "http://127.0.0.1:" + std::to_string(port) + "/";
    struct Case {
        const char* path;
        const char* shows;
    } cases[] = {
        {Korrin::kRegisterPagePath, "name=\"again\""},
        // Before a password is chosen: the host reads what is sent to its world.
        {Korrin::kRegisterPagePath, "这个世界的主人能看到发给它的密码"},
        {Korrin::kLostPasswordPagePath, "zorvo-ranch --reset-password"},
        {Korrin::kPayPagePath, "name=\"amount\""},
    };
    for (const Case& c : cases) {
        const std::string address = Korrin::accountPageAddress(server, c.path);
        const std::string hostPort = "http://127.0.0.1:" + std::to_string(port);
        ASSERT_EQ(address.rfind(hostPort, 0), 0u);
        httplib::Client client(hostPort);
        auto res = client.Get(address.substr(hostPort.size()).c_str());
        ASSERT_TRUE(res) << address;
        EXPECT_EQ(res->status, 200) << address;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(res->body.find(c.shows), std::string::npos) << address;
        // A client that ends its sending after its request (as some tools
        // do, and as a plain close looks) still has the page: it waits for
        // nothing.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval wait{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        const std::string asked = "GET " + address.substr(hostPort.size()) + " HTTP/1.1\r\nHost: a\r\n\r\n";
        ASSERT_EQ(send(fd, asked.data(), asked.size(), MSG_NOSIGNAL), static_cast<ssize_t>(asked.size()));
        shutdown(fd, SHUT_WR);
        std::string reply;
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << address << ", half-closed: " << reply.substr(0, 100);
        EXPECT_NE(reply.find(c.shows), std::string::npos) << address << ", half-closed";
    }
}

TEST_F(AccountPagesTest, WhatThePlayerTypedIsShownAsText) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/VXUser_Register.aspx", registration("\"><script>x</script>", "secret1", "secret1"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.find("<script>"), std::string::npos);
    EXPECT_NE(res->body.find("&quot;&gt;&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
}

// Hashes and password checks are made outside the world's lock: while each
// way into an account waits on its hash, another player's request is
// answered. Each still answers as it did, once: a purchase paid once, one
// account made, one log line of its final run.
TEST_F(AccountPagesTest, AHashHoldsNoOtherPlayerBack) {
    using DevServer::cipherOf;
    using Korrin::kLoginKeyText;
    std::mutex hold;
    std::condition_variable moved;
    bool armed = false, entered = false;
    DevServer::setHashHook([&] {
        std::unique_lock<std::mutex> lock(hold);
        if (!armed) return;
        entered = true;
        moved.notify_all();
        moved.wait(lock, [&] { return !armed; });
    });
    RawClient me = as(DemoCatalog::kPlayerId);
    RawClient other = as(DemoCatalog::kSecondPlayerId);
    // A game request answered on the calling thread: its code and log line.
    // Each from an address of its own: one address's hashes for an account
    // come a few at once.
    int asked = 0;
    auto request = [this, &asked](RawClient& client, Korrin::IParam& param) {
        std::string line;
        const std::string body = service.answer(client.content(dynamic_cast<Korrin::IKeyParam*>(&param), param), &line,
                                                std::string(), "10.0.9." + std::to_string(++asked));
        const auto* b = reinterpret_cast<const uint8_t*>(body.data());
        const uint32_t code = body.size() >= Korrin::kReplyHeadSize
                                  ? (uint32_t(b[60]) << 24) | (uint32_t(b[61]) << 16) | (uint32_t(b[62]) << 8) | b[63]
                                  : 0;
        return std::to_string(code) + " " + line;
    };
    auto pcLogin = [&](const char* account, const char* password) {
        Korrin::GPcUserLoginParam p;
        p.account = account;
        p.password = cipherOf(password, kLoginKeyText);
        RawClient anyone(1);
        return request(anyone, p);
    };
    auto byAccount = [&](const char* password) {
        Korrin::GLoginWithAccountParam p;
        std::snprintf(p.account, sizeof p.account, "%s", DemoCatalog::kAccount);
        std::snprintf(p.password, sizeof p.password, "%s", cipherOf(password, kLoginKeyText).c_str());
        RawClient anyone(1);
        return request(anyone, p);
    };
    auto userLogin = [&](const char* password) {
        Korrin::GUserLoginParam p;
        std::snprintf(p.account, sizeof p.account, "%s", DemoCatalog::kAccount);
        p.password = cipherOf(password, kLoginKeyText);
        RawClient anyone(1);
        return request(anyone, p);
    };
    auto check = [&](const char* password) {
        Korrin::GCheckPasswordParam p;
        std::snprintf(p.account, sizeof p.account, "%s", DemoCatalog::kAccount);
        std::snprintf(p.password, sizeof p.password, "%s", cipherOf(password, me.session().c_str()).c_str());
        p.value = DemoCatalog::kPlayerId;
        return request(me, p);
    };
    auto buy = [&](const char* password) {
        Korrin::GBuyByRMBParam p;
        p.goodsId = 40003;
        p.count = 1;
        std::snprintf(p.password, sizeof p.password, "%s", cipherOf(password, me.session().c_str()).c_str());
        return request(me, p);
    };
    auto registerAccount = [&](const char* account) {
        Korrin::GRegisterAccountParam p;
        std::snprintf(p.account, sizeof p.account, "%s", account);
        std::snprintf(p.password, sizeof p.password, "%s", cipherOf("secret1", kLoginKeyText).c_str());
        RawClient anyone(1);
        return request(anyone, p);
    };
    auto pay = [&](const char* password) {
        return post(Korrin::kPayPagePath, {{"account", DemoCatalog::kAccount}, {"password", password}, {"amount", "7"}});
    };
    const std::string ok = std::to_string(kStatusSuccess) + " command ";
    const std::string wrong = std::to_string(kStatusWrongPassword) + " command ";
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string says;  // the start of the reply code and log line, or of the page's message
        const char* notes; // in the log line or the page's message
        int players;       // accounts made
        bool coinsChange;  // paid or topped up
        bool page = false;
    } cases[] = {
        {"1006", [&] { return pcLogin(DemoCatalog::kAccount, DemoCatalog::kPassword); }, ok + "1006", "login demo: accepted", 0, false},
        {"1006 wrong", [&] { return pcLogin(DemoCatalog::kAccount, "secret1"); }, wrong + "1006", "login demo: refused", 0, false},
        {"1020", [&] { return byAccount(DemoCatalog::kPassword); }, ok + "1020", "accepted", 0, false},
        {"1020 wrong", [&] { return byAccount("secret1"); }, wrong + "1020", "refused", 0, false},
        {"1008", [&] { return userLogin(DemoCatalog::kPassword); }, ok + "1008", "accepted", 0, false},
        {"1008 wrong", [&] { return userLogin("secret1"); }, wrong + "1008", "refused", 0, false},
        {"7013", [&] { return check(DemoCatalog::kPassword); }, ok + "7013", "game-data set", 0, false},
        {"7013 wrong", [&] { return check("secret1"); }, wrong + "7013", "password check of demo: refused", 0, false},
        {"pay password", [&] { return buy(DemoCatalog::kPayPassword); }, ok + "4004", "bought 1 x 40003", 0, true},
        {"pay password wrong", [&] { return buy("secret1"); }, wrong + "4004", "wrong payment password", 0, false},
        {"7016", [&] { return registerAccount("farmer_one"); }, ok + "7016", "registered farmer_one as", 1, false},
        {"register page", [&] { return post(Korrin::kRegisterPagePath, registration("farmer_two", "secret1", "secret1")); },
         kMade, "", 1, false, true},
        {"pay page", [&] { return pay(DemoCatalog::kPassword); }, "充值成功", "兽石余额", 0, true, true},
        {"pay page wrong", [&] { return pay("secret1"); }, "账号或密码错误。", "", 0, false, true},
    };
    auto players = [&] { return service.withWorld([](DevServer::World& w) { return w.players().size(); }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t playersBefore = players();
        const uint32_t coinsBefore = coinsOf(DemoCatalog::kAccount);
        const std::size_t pagesBefore = pageLog.size();
        {
            std::lock_guard<std::mutex> lock(hold);
            armed = true;
            entered = false;
        }
        std::future<std::string> said = std::async(std::launch::async, c.run);
        bool hashing;
        {
            std::unique_lock<std::mutex> lock(hold);
            hashing = moved.wait_for(lock, std::chrono::seconds(10), [&] { return entered; });
        }
        EXPECT_TRUE(hashing);
        std::future<std::string> balance = std::async(std::launch::async, [&] {
            Korrin::GGetBalanceParam p;
            return request(other, p);
        });
        EXPECT_EQ(balance.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "held behind the hash";
        {
            std::lock_guard<std::mutex> lock(hold);
            armed = false;
            moved.notify_all();
        }
        const std::string says = said.get();
        EXPECT_EQ(balance.get().rfind(ok, 0), 0u);
        EXPECT_EQ(says.rfind(c.says, 0), 0u) << says;
        EXPECT_NE(says.find(c.notes), std::string::npos) << says;
        EXPECT_EQ(says.find('\n'), std::string::npos) << says;
        EXPECT_EQ(players(), playersBefore + c.players);
        EXPECT_EQ(coinsOf(DemoCatalog::kAccount) != coinsBefore, c.coinsChange);
        EXPECT_EQ(pageLog.size(), pagesBefore + (c.page ? 1 : 0));
    }
    DevServer::setHashHook(nullptr);
}

}  // namespace

namespace {

// One address makes at most twenty accounts an hour, by the page and the
// game's register request together; another address is not touched, and
// an hour later the first registers again.
TEST_F(AccountPagesTest, RegistrationsPerAddressAreBounded) {
    realTime = 1700000000000;
    auto viaGame = [&](const std::string& account, const std::string& address) {
        Korrin::GRegisterAccountParam p;
        std::snprintf(p.account, sizeof p.account, "%s", account.c_str());
        std::snprintf(p.password, sizeof p.password, "%s", DevServer::cipherOf("secret1", Korrin::kLoginKeyText).c_str());
        RawClient anyone(1);
        return answer(anyone, p, address).errorCode;
    };
    auto viaPage = [&](const std::string& account) {
        return post(Korrin::kRegisterPagePath, registration(account, "secret1", "secret1"));
    };
    const int most = DevServer::RegistrationLimit::kMostPerPlace;
    for (int i = 0; i < most; ++i) {
        const std::string account = "farmer" + std::to_string(i);
        if (i % 2) EXPECT_EQ(viaGame(account, "127.0.0.1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
        else EXPECT_EQ(viaPage(account).rfind(kMade, 0), 0u) << account;
    }
    EXPECT_EQ(viaGame("onemore1", "127.0.0.1"), static_cast<uint32_t>(kStatusServerText)) << lines.back();
    EXPECT_EQ(viaPage("onemore2").rfind(DevServer::RegistrationLimit::kRefusal, 0), 0u);
    EXPECT_FALSE(exists("onemore1") || exists("onemore2"));
    EXPECT_EQ(viaGame("elsewhere", "10.0.0.8"), static_cast<uint32_t>(kStatusSuccess)) << "another address";
    realTime += DevServer::RegistrationLimit::kWindowMs;
    EXPECT_EQ(viaGame("onemore1", "127.0.0.1"), static_cast<uint32_t>(kStatusSuccess)) << "an hour later";
}

}  // namespace

namespace {

// A burst of parallel posts from one address gets no more than its limits,
// each decided in the same locked change as what it guards: five password
// checks for one account and twenty over many, and twenty accounts an hour
// from the page.
TEST_F(AccountPagesTest, ABurstOfParallelPostsGetsNoMoreThanItsLimits) {
    realTime = 1700000000000;
    using DevServer::PasswordThrottle;
    std::vector<std::string> accounts;
    change([&](DevServer::World& world) {
        for (int i = 0; i < kBurst; ++i) {
            accounts.push_back("burst" + std::to_string(i));
            world.createAccount(accounts.back(), DevServer::cipherOf("secret1", Korrin::kLoginKeyText));
        }
    });
    const uint32_t start = coinsOf(DemoCatalog::kAccount);
    struct Case {
        const char* what;
        bool oneAccount;
        std::size_t checked;
    } cases[] = {
        {"one account", true, PasswordThrottle::kWrongTries},
        {"an account each", false, PasswordThrottle::kWrongTriesPerPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pageLog.clear();
        std::vector<httplib::Params> forms;
        for (int i = 0; i < kBurst; ++i)
            forms.push_back({{"account", c.oneAccount ? std::string(DemoCatalog::kAccount) : accounts[i]},
                             {"password", "wrong" + std::to_string(100 + i)},
                             {"amount", "5"}});
        // Checked and wrong, or unchecked: the page never calls an unchecked
        // password wrong.
        for (const std::string& says : burst(Korrin::kPayPagePath, forms))
            EXPECT_TRUE(says == "账号或密码错误。" || says == "尝试太频繁，请稍后再试。") << says;
        // Unchecked: while its tries wait, or past the address's hashes.
        std::size_t checked = 0, unchecked = 0;
        for (const std::string& line : pageLog) {
            const bool waited = line.find("unchecked: ") != std::string::npos;
            unchecked += waited;
            checked += !waited && line.find("refused (账号或密码错误。)") != std::string::npos;
        }
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(checked + unchecked, static_cast<std::size_t>(kBurst));
        realTime += PasswordThrottle::kWindowMs + PasswordThrottle::kLongestWaitMs;
    }
    EXPECT_EQ(coinsOf(DemoCatalog::kAccount), start);

    const int most = DevServer::RegistrationLimit::kMostPerPlace;
    const int before = 5;
    for (int i = 0; i < before; ++i)
        ASSERT_EQ(post(Korrin::kRegisterPagePath, registration("early" + std::to_string(i), "secret1", "secret1"))
                      .rfind(kMade, 0),
                  0u);
    std::vector<httplib::Params> forms;
    for (int i = 0; i < kBurst; ++i) forms.push_back(registration("rush" + std::to_string(i), "secret1", "secret1"));
    int made = 0, refused = 0;
    for (const std::string& says : burst(Korrin::kRegisterPagePath, forms)) {
        made += says.rfind(kMade, 0) == 0;
        // Past the accounts an address makes, or past its hashes first.
        refused += says == DevServer::RegistrationLimit::kRefusal || says == DevServer::HashRate::kRefusal;
    }
    EXPECT_EQ(made, most - before);
    EXPECT_EQ(refused, kBurst - (most - before));
    int kept = 0;
    for (int i = 0; i < kBurst; ++i) kept += exists("rush" + std::to_string(i));
    EXPECT_EQ(kept, most - before);
}

}  // namespace
