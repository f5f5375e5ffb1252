// The login flow over a temporary settings folder with a scripted login
// panel and a scripted server side: the account list, the flags, automatic
// login, the write-back, the channel file and the result texts.
#include "app/login_flow.h"

#include "client/net/saved_password_cipher.h"
#include "client/net/world_identity.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The settings key over a real folder, remembering each write in order.
class WatchedKey : public RegistryKey {
public:
    explicit WatchedKey(const std::string& dir) : RegistryKey(dir) {}
    bool SetString(const std::string& name, const std::u16string& text) override {
        writes.push_back(name + "=" + narrow(text));
        return RegistryKey::SetString(name, text);
    }
    bool SetNumber(const std::string& name, uint32_t value) override {
        writes.push_back(name + "=" + (name == "key" ? (value ? "time" : "0") : std::to_string(value)));
        return RegistryKey::SetNumber(name, value);
    }
    std::vector<std::string> writes;
};

// Accepts the accounts of its table with their passwords (GBK), refuses
// others with 2.
class ScriptedServer : public LoginBackend {
public:
    std::string serverAddress() override { return address; }
    void setHostURL(const char* a) override { hosts.push_back(a); }
    std::string worldId() override {
        // The world is asked before anything is sent to it.
        idAskedBeforeLogin = attempts.empty();
        return id;
    }
    int login(const std::string& password, const std::string& account, const std::string& channel) override {
        attempts.push_back(account + "/" + password);
        channels.push_back(channel);
        if (forcedState) return *forcedState;
        auto found = accounts.find(account);
        return found != accounts.end() && found->second == password ? kLoginSuccess : 2;
    }
    void loggedIn(const std::u16string& account) override { handedAccounts.push_back(account); }

    std::string address = "http://127.0.0.1:1/";
    std::string id = "0123456789abcdef0123456789abcdef";
    bool idAskedBeforeLogin = false;
    std::map<std::string, std::string> accounts = {{"alice", "pw1"}, {"bob", "pw2"}};
    const int* forcedState = nullptr;
    std::vector<std::string> hosts;
    std::vector<std::string> attempts;
    std::vector<std::string> channels;
    std::vector<std::u16string> handedAccounts;
};

// Plays what a player does in the login panel: types, ticks the boxes and
// logs in (keeping the used account first), or closes it.
class ScriptedDialog : public LoginDialog {
public:
    enum class Action { LogIn, Cancel, Nothing };

    void setAccountText(const std::u16string& a) override { account = a; }
    std::u16string accountText() const override { return account; }
    std::u16string passwordText() const override { return password; }
    int runModal(LoginSession& session) override {
        ++shown;
        shownAccount = account;
        sawSavedPassword = session.context().savedSettingsPresent ? session.context().savedPassword : u"-";
        if (action == Action::Cancel) return 3;
        if (action == Action::Nothing) return 0;
        account = typedAccount;
        password = typedPassword;
        if (session.DoLogin(*this, u"", u"") != kLoginSuccess) return 0;
        LoginContext& context = session.context();
        context.autoLogin = tickAuto;
        context.rememberPassword = tickRemember;
        auto& list = context.accounts;
        list.erase(std::remove(list.begin(), list.end(), account), list.end());
        list.insert(list.begin(), account);
        return 1;
    }

    Action action = Action::Nothing;
    std::u16string typedAccount;
    std::u16string typedPassword;
    bool tickAuto = false;
    bool tickRemember = false;
    std::u16string account;
    std::u16string password;
    int shown = 0;
    std::u16string shownAccount;
    std::u16string sawSavedPassword;
};

struct Fixture {
    TestSupport::TempDir temp;
    WatchedKey key{temp.file("settings")};
    ScriptedServer server;
    ScriptedDialog dialog;
    LoginTarget target;
    LoginContext context{key};
    int closes = 0;
    LoginSession session{context, server, [this] { ++closes; }};
    Fixture() {
        context.target = &target;
        key.SelectWorld(server.id);
    }
};

}  // namespace

TEST(LoginFlow, AccountListSplitsAndJoins) {
    const struct {
        std::u16string text;
        std::vector<std::u16string> accounts;
        std::u16string joined;
    } cases[] = {
        {u"alice,,bob,", {u"alice", u"bob"}, u"alice,bob"},
        {u"", {}, u""},
        {u",,", {}, u""},
        {u"\u5f20\u4e09", {u"\u5f20\u4e09"}, u"\u5f20\u4e09"},
        {u",a,b,c", {u"a", u"b", u"c"}, u"a,b,c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(splitAccountList(c.text), c.accounts);
        EXPECT_EQ(joinAccountList(c.accounts), c.joined);
    }
    Fixture f;
    f.key.SetString("username", u"alice,,bob,");
    EXPECT_EQ(f.session.ReadAccountList(), (std::vector<std::u16string>{u"alice", u"bob"}));
}

// What the saved flags and password lead to before the dialog would open.
TEST(LoginFlow, FlagsAndSavedPasswordDecideTheAutomaticLogin) {
    const std::u16string good = EncryptPassword(u"pw1");
    const std::u16string wrong = EncryptPassword(u"nope");
    const struct {
        const char* name;
        const char16_t* accounts;  // null: no "username"
        int save;                  // -1: missing
        int autologin;
        std::u16string password;
        std::vector<std::string> attempts;
        int dialogs;
        std::u16string dialogSaw;  // "-": no saved settings
    } cases[] = {
        {"automatic", u"alice,bob", 1, 1, good, {"alice/pw1"}, 0, u""},
        {"auto without save", u"alice", 0, 1, good, {}, 1, u"-"},
        {"save only", u"alice", 1, 0, good, {}, 1, good},
        {"auto is 2", u"alice", 1, 2, good, {}, 1, good},
        {"save is 2", u"alice", 2, 1, good, {}, 1, u"-"},
        {"flags missing", u"alice", -1, -1, good, {}, 1, u"-"},
        {"wrong saved password", u"alice", 1, 1, wrong, {"alice/nope"}, 1, wrong},
        {"odd length", u"alice", 1, 1, good.substr(1), {}, 1, u""},
        {"not whole blocks", u"alice", 1, 1, good.substr(0, 10), {}, 1, u""},
        {"no accounts", nullptr, 1, 1, good, {}, 1, u"-"},
        {"only commas", u",,", 1, 1, good, {}, 1, u"-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.accounts) f.key.SetString("username", c.accounts);
        if (c.save >= 0) f.key.SetNumber("saveuserinfo", static_cast<uint32_t>(c.save));
        if (c.autologin >= 0) f.key.SetNumber("autologin", static_cast<uint32_t>(c.autologin));
        f.key.SetString("password", c.password);
        f.key.writes.clear();

        const bool loggedIn = f.session.LoginFlow(f.dialog);
        EXPECT_EQ(loggedIn, c.dialogs == 0);
        EXPECT_EQ(f.server.attempts, c.attempts);
        EXPECT_EQ(f.dialog.shown, c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(f.dialog.sawSavedPassword, c.dialogSaw);
            EXPECT_EQ(f.dialog.shownAccount, c.accounts && c.accounts[0] == u'a' ? u"alice" : u"");
        }
        // An automatic login rewrites nothing; the dialog that did nothing neither.
        EXPECT_TRUE(f.key.writes.empty());
        if (loggedIn) {
            EXPECT_EQ(f.target.account, u"alice");
            EXPECT_EQ(f.target.encryptedPassword, good);
            EXPECT_EQ(f.server.handedAccounts, std::vector<std::u16string>{u"alice"});
        }
    }
}

TEST(LoginFlow, DialogLoginWritesTheSettingsBackInOrder) {
    const struct {
        bool remember;
        bool autoLogin;
        std::vector<std::string> writes;
    } cases[] = {
        {true, true, {"saveuserinfo=1", "autologin=1", "username=bob,alice", "key=time", "password=*"}},
        {true, false, {"saveuserinfo=1", "autologin=0", "username=bob,alice", "key=time", "password=*"}},
        {false, false, {"saveuserinfo=0", "autologin=0", "username=bob,alice", "key=0", "password="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remember * 2 + c.autoLogin);
        Fixture f;
        f.key.SetString("username", u"alice,bob");
        f.key.writes.clear();
        f.dialog.action = ScriptedDialog::Action::LogIn;
        f.dialog.typedAccount = u"bob";
        f.dialog.typedPassword = u"pw2";
        f.dialog.tickRemember = c.remember;
        f.dialog.tickAuto = c.autoLogin;
        ASSERT_TRUE(f.session.LoginFlow(f.dialog));
        std::vector<std::string> expected = c.writes;
        for (auto& w : expected) {
            if (w == "password=*") w = "password=" + narrow(EncryptPassword(u"pw2"));
        }
        EXPECT_EQ(f.key.writes, expected);
        EXPECT_EQ(f.server.attempts, std::vector<std::string>{"bob/pw2"});
        EXPECT_EQ(f.target.account, u"bob");
        EXPECT_EQ(f.closes, 0);

        // The next run reads back what was written.
        Fixture again;
        WatchedKey reread(f.temp.file("settings"));
        reread.SelectWorld(again.server.id);
        LoginContext context(reread);
        LoginSession session(context, again.server, [] {});
        EXPECT_EQ(session.ReadAccountList(), (std::vector<std::u16string>{u"bob", u"alice"}));
        EXPECT_EQ(reread.FlagOn("autologin"), c.autoLogin);
        EXPECT_EQ(session.LoginFlow(again.dialog), c.autoLogin);
    }
}

// A login remembered with both boxes ticked goes only to the world it was
// saved for, known by the id it serves: the same world at another address
// logs in by itself; another world, at the same address or any other,
// starts with an empty panel, and what is remembered there stays apart;
// an address where no world answers remembers nothing and keeps nothing.
// The settings of an older store, kept outside every world or under the
// address, log in nowhere.
TEST(LoginFlow, ARememberedLoginGoesOnlyToItsOwnWorld) {
    const std::string mineId = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* address;
        const char* id;
        bool automatic;
    } cases[] = {
        {"http://127.0.0.1:1/", "0123456789abcdef0123456789abcdef", true},
        {"http://192.168.1.20:8123/", "0123456789abcdef0123456789abcdef", true},
        {"http://127.0.0.1:1/", "fedcba9876543210fedcba9876543210", false},
        {"http://127.0.0.1:1/", "0123456789ABCDEF0123456789ABCDEF", false},
        {"http://127.0.0.1:1/", "", false},
        {"http://friend.example:1/", "", false},
        {"http://127.0.0.2:1/", "fedcba9876543210fedcba9876543210", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.id);
        Fixture mine;
        mine.dialog.action = ScriptedDialog::Action::LogIn;
        mine.dialog.typedAccount = u"alice";
        mine.dialog.typedPassword = u"pw1";
        mine.dialog.tickRemember = mine.dialog.tickAuto = true;
        ASSERT_TRUE(mine.session.LoginFlow(mine.dialog));
        EXPECT_TRUE(mine.server.idAskedBeforeLogin);
        EXPECT_EQ(mine.target.worldId, mineId);
        // An older store's one account, outside every world, and what an
        // older version remembered under the address.
        Platform::RegistryStore root(mine.temp.file("settings")), byAddress;
        ASSERT_TRUE(root.setString("username", "bob"));
        ASSERT_TRUE(root.setString("password", "0123456789ABCDEF"));
        ASSERT_TRUE(root.setNumber("saveuserinfo", 1));
        ASSERT_TRUE(root.setNumber("autologin", 1));
        ASSERT_TRUE(root.subkey(Platform::worldSubkeyName(c.address), byAddress));
        ASSERT_TRUE(byAddress.setString("username", "carol"));
        ASSERT_TRUE(byAddress.setString("password", narrow(EncryptPassword(u"pw3"))));
        ASSERT_TRUE(byAddress.setNumber("saveuserinfo", 1));
        ASSERT_TRUE(byAddress.setNumber("autologin", 1));

        Fixture other;
        other.server.address = c.address;
        other.server.id = c.id;
        other.server.accounts["carol"] = "pw3";
        WatchedKey key(mine.temp.file("settings"));
        LoginContext context(key);
        LoginSession session(context, other.server, [] {});
        other.dialog.action = ScriptedDialog::Action::LogIn;
        other.dialog.typedAccount = u"bob";
        other.dialog.typedPassword = u"pw2";
        other.dialog.tickRemember = true;
        EXPECT_TRUE(session.LoginFlow(other.dialog));
        if (c.automatic) {
            EXPECT_EQ(other.server.attempts, std::vector<std::string>{"alice/pw1"});
            EXPECT_EQ(other.dialog.shown, 0);
            continue;
        }
        // Nothing of alice's reached this world: an empty panel, no password.
        EXPECT_EQ(other.server.attempts, std::vector<std::string>{"bob/pw2"});
        EXPECT_EQ(other.dialog.shown, 1);
        EXPECT_EQ(other.dialog.shownAccount, u"");
        EXPECT_EQ(other.dialog.sawSavedPassword, u"-");
        // bob's login there left alice's world as it was, and the older
        // places too.
        WatchedKey first(mine.temp.file("settings"));
        first.SelectWorld(mineId);
        std::u16string accounts;
        EXPECT_TRUE(first.QueryString("username", accounts));
        EXPECT_EQ(accounts, u"alice");
        EXPECT_TRUE(first.FlagOn("autologin"));
        std::string kept;
        EXPECT_TRUE(byAddress.queryString("username", kept));
        EXPECT_EQ(kept, "carol");
        EXPECT_TRUE(root.queryString("username", kept));
        EXPECT_EQ(kept, "bob");
    }
}

// A login whose ask for the world's id got nothing (no answer in time, no
// world there) goes on, but with both boxes ticked keeps nothing anywhere in
// the settings: no file holds the account or its password, and the world
// that answers at the address later, with its id, opens an empty panel.
TEST(LoginFlow, ALoginThatLearntNoWorldKeepsNothing) {
    TestSupport::TempDir temp;
    const std::string settings = temp.file("settings");
    {
        WatchedKey key(settings);
        LoginContext context(key);
        LoginTarget target;
        context.target = &target;
        ScriptedServer server;
        server.id = "";
        ScriptedDialog dialog;
        LoginSession session(context, server, [] {});
        dialog.action = ScriptedDialog::Action::LogIn;
        dialog.typedAccount = u"bob";
        dialog.typedPassword = u"pw2";
        dialog.tickRemember = dialog.tickAuto = true;
        ASSERT_TRUE(session.LoginFlow(dialog));
        EXPECT_TRUE(server.idAskedBeforeLogin);
        EXPECT_EQ(server.attempts, std::vector<std::string>{"bob/pw2"});
        EXPECT_EQ(target.worldId, "");
        EXPECT_FALSE(key.writes.empty()) << "the write-back ran";
    }
    const std::string cipher = narrow(EncryptPassword(u"pw2"));
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path(), error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(cipher), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("bob"), std::string::npos) << entry.path();
    }

    WatchedKey key(settings);
    LoginContext context(key);
    ScriptedServer server;
    ScriptedDialog dialog;
    LoginSession session(context, server, [] {});
    EXPECT_FALSE(session.LoginFlow(dialog));
    EXPECT_TRUE(server.attempts.empty());
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.shownAccount, u"");
    EXPECT_EQ(dialog.sawSavedPassword, u"-");
}

TEST(LoginFlow, CancelClosesTheProgramAndOtherEndsLeaveItWaiting) {
    Fixture cancelled;
    cancelled.dialog.action = ScriptedDialog::Action::Cancel;
    EXPECT_FALSE(cancelled.session.LoginFlow(cancelled.dialog));
    EXPECT_EQ(cancelled.closes, 1);
    EXPECT_TRUE(cancelled.key.writes.empty());

    Fixture refused;
    refused.dialog.action = ScriptedDialog::Action::LogIn;
    refused.dialog.typedAccount = u"alice";
    refused.dialog.typedPassword = u"bad";
    EXPECT_FALSE(refused.session.LoginFlow(refused.dialog));
    EXPECT_EQ(refused.closes, 0);
    EXPECT_TRUE(refused.key.writes.empty());
    EXPECT_TRUE(refused.target.account.empty());

    // A panel that ends any other way (the window closing) logs nobody in and closes nothing.
    Fixture ended;
    ended.dialog.action = ScriptedDialog::Action::Nothing;
    EXPECT_FALSE(ended.session.LoginFlow(ended.dialog));
    EXPECT_EQ(ended.closes, 0);
}

TEST(LoginFlow, OneAttemptSetsTheServerReadsTheChannelAndSendsGbk) {
    Fixture f;
    f.temp.write("channel_config.xml", "<config><channelID>abc</channelID></config>");
    TestSupport::ScopedWorkingDir inside(f.temp.path());
    ASSERT_TRUE(inside.entered());
    f.dialog.setAccountText(u"\u5f20\u4e09");
    f.dialog.password = u"p\u5bc6";
    const int state = f.session.DoLogin(f.dialog, u"", u"");
    EXPECT_EQ(state, 2);
    EXPECT_EQ(f.server.hosts, std::vector<std::string>{"http://127.0.0.1:1/"});
    EXPECT_EQ(f.server.channels, std::vector<std::string>{"abc"});
    EXPECT_EQ(f.server.attempts, std::vector<std::string>{"\xd5\xc5\xc8\xfd/p\xc3\xdc"});

    // The address must leave room for its terminator in 512 bytes.
    const struct {
        std::size_t length;
        bool sent;
    } addresses[] = {{511, true}, {512, false}, {4096, false}};
    for (const auto& a : addresses) {
        Fixture g;
        g.server.address = "http://" + std::string(a.length - 7, 'h');
        const int zero = kLoginSuccess;
        g.server.forcedState = &zero;
        const int result = g.session.DoLogin(g.dialog, u"alice", EncryptPassword(u"pw1"));
        EXPECT_EQ(result, a.sent ? kLoginSuccess : -1) << a.length;
        EXPECT_EQ(g.server.hosts.size(), a.sent ? 1u : 0u);
        EXPECT_EQ(g.server.attempts.size(), a.sent ? 1u : 0u);
        EXPECT_EQ(LoginResultText(result), a.sent ? u"" : u"通讯错误！");
    }
}

TEST(LoginFlow, ChannelFileCases) {
    const struct {
        const char* xml;
        bool read;
        const char* channel;
    } cases[] = {
        {"<config><channelID>abc</channelID></config>", true, "abc"},
        {"<root><x/><channelID>7</channelID></root>", true, "7"},
        {"<root><channelID/></root>", true, ""},
        {"<root><channelID><b>x</b></channelID></root>", true, ""},
        {"<root><channelID>1</channelID><channelID>2</channelID></root>", true, "1"},
        {"<root><x><channelID>7</channelID></x></root>", false, ""},
        {"<?xml version=\"1.0\"?><!-- c --><r><channelID>q</channelID></r>", true, "q"},
        {"", false, ""},
        {"<root><channelID>unclosed", false, ""},
        {"<?xml version=\"1.0\"?><config><channel url=\"http://127\xcb", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        ChannelReader reader;
        reader.Parse(c.xml);
        EXPECT_EQ(reader.ReadChannel(), c.read);
        EXPECT_EQ(reader.channel(), c.channel);
    }
    // Text cut inside a UTF-8 sequence ends there: the parser must not step
    // over the NUL into what lies behind it.
    {
        const char cut[] = "<?xml version=\"1.0\"?><config><channelID a=\"\xcb\0Q\">abc</channelID></config>";
        ChannelReader reader;
        EXPECT_FALSE(reader.Parse(std::string(cut, sizeof cut - 1)));
        EXPECT_FALSE(reader.ReadChannel());
        EXPECT_EQ(reader.channel(), "");
    }
    ChannelReader missing;
    EXPECT_FALSE(missing.Load("/nonexistent/channel_config.xml"));
    EXPECT_FALSE(missing.ReadChannel());
    EXPECT_EQ(missing.channel(), "");
}

TEST(LoginFlow, ResultTexts) {
    const struct {
        int state;
        std::u16string text;
    } cases[] = {{0, u""},          {2, u"用户名或密码错误！"}, {3, u"用户名或密码错误！"}, {1, u"通讯错误！"},
                 {-1, u"通讯错误！"}, {-9000000, u"通讯错误！"}, {10044, u"通讯错误！"}};
    for (const auto& c : cases) EXPECT_EQ(LoginResultText(c.state), c.text) << c.state;
}

// A world's id is taken only from a world's whole answer: anything else
// (an error page, another server's body, a cut or padded id) names no
// world, so nothing remembered goes there.
TEST(LoginFlow, AWorldIdIsTakenOnlyFromAWorldsAnswer) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 32\r\n\r\n";
    const struct {
        std::string reply;
        std::string id;
    } cases[] = {
        {head + id, id},
        {"HTTP/1.0 200 OK\r\n\r\n" + id, id},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 32\r\n\r\n" + id, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nhello, world", ""},
        {head + id.substr(1), ""},
        {head + id + "\n", ""},
        {head + "0123456789ABCDEF0123456789ABCDEF", ""},
        {head, ""},
        {id, ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Korrin::worldIdOf(c.reply), c.id) << c.reply;
}
