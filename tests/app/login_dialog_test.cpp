// The login panel driven by scripted input on a login thread: an empty
// account refused, the result texts with the panel kept as typed and drawn,
// inert, while the login is sent and under the box, the account list
// reordered case-insensitively with the newest first, changing the account
// clearing password and box, the check-box coupling, Enter, Tab and Escape,
// the window frame's caption buttons, a remembered password shown only when
// "saveuserinfo" was 1, and the store's values after a dialog login.
#include "app/login_dialog.h"
#include "client/game/scene_config_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "app/game_dialog_panels.h"
#include "client/net/saved_password_cipher.h"
#include "tests/app/dialog_script.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

using DialogTest::Script;
using DialogTest::Worker;

namespace {

class FakeBackend : public LoginBackend {
public:
    std::string serverAddress() override { return "http://127.0.0.1/farm"; }
    void setHostURL(const char*) override {}
    std::string worldId() override { return kWorldId; }
    static constexpr const char* kWorldId = "00112233445566778899aabbccddeeff";
    int login(const std::string& password, const std::string& account, const std::string&) override {
        // A test may hold the login in flight.
        while (holdLogin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> hold(lock);
        attempts.emplace_back(account, password);
        const int state = states.empty() ? 0 : states.front();
        if (!states.empty()) states.erase(states.begin());
        return state;
    }
    void loggedIn(const std::u16string&) override {}
    std::atomic<bool> holdLogin{false};
    std::mutex lock;
    std::vector<int> states;
    std::vector<std::pair<std::string, std::string>> attempts;
};

class LoginPanelTest : public ::testing::Test {
protected:
    // Caption-button pictures of the program's size.
    LoginPanelTest() {
        Skin::setResourceLoader([](int) { return Skin::SkinImage(26, 32, 0xFF102030u); });
    }
    ~LoginPanelTest() override { Skin::setResourceLoader(nullptr); }

    // The flow on its login thread with the panel.
    void start() {
        worker = std::make_unique<Worker>([this] { loggedIn = session.LoginFlow(dialog); });
        panel = script.waitFor<CUserLoginDlg>();
        ASSERT_NE(panel, nullptr);
    }
    std::u16string stored(const char* name) {
        std::u16string text;
        key.QueryString(name, text);
        return text;
    }
    uint32_t number(const char* name) {
        uint32_t value = 99;
        key.QueryNumber(name, value);
        return value;
    }
    void pickRow(int row) {
        ComboBoxEx* box = panel->accountBox();
        script.now += 1000;
        const int x = panel->x() + box->rect().right - 3, y = panel->y() + box->rect().top + 5;
        script.layer.mouseDown(x, y, script.now);
        script.layer.mouseUp(x, y);
        ASSERT_TRUE(box->dropped());
        script.now += 1000;
        const int ry = panel->y() + box->rect().top + 24 + row * ComboBoxEx::kRowHeight + 5;
        script.layer.mouseDown(x - 40, ry, script.now);
        script.layer.mouseUp(x - 40, ry);
    }

    SkinTest::Fonts fonts;
    SkinTest::ProgramDir dir;
    TestSupport::CaptureStdout quiet;
    TestSupport::TempDir store;
    RegistryKey key{store.path()};
    // The settings of the backend's world, where the flow reads them.
    bool worldSelected = key.SelectWorld(FakeBackend::kWorldId);
    LoginContext context{key};
    FakeBackend backend;
    std::atomic<int> closes{0};
    LoginSession session{context, backend, [this] { ++closes; }};
    PanelLoginDialog dialog;
    Script script{dir.path()};
    std::unique_ptr<Worker> worker;
    CUserLoginDlg* panel = nullptr;
    std::atomic<bool> loggedIn{false};
};

}  // namespace

TEST_F(LoginPanelTest, RefusalsResultTextsAndTheStoreAfterALogin) {
    key.SetString("username", u"anna,ANN,bob");
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(panel->accountBox()->windowText(), "anna");
    EXPECT_EQ(panel->accountBox()->GetCount(), 3);
    EXPECT_EQ(panel->accountBox()->tooltip(), "");  // no tool until the pointer moves
    EXPECT_EQ(panel->width(), 800);
    EXPECT_EQ(panel->height(), 480);
    EXPECT_EQ(panel->focus(), panel->accountBox());
    // An empty account: refused on the panel, nothing sent.
    script.retype("");
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("请输入用户帐号")});
    EXPECT_TRUE(backend.attempts.empty());

    backend.states = {2, 3, 1, -1, 0};
    script.type("ann");
    script.key(kKeyTab);
    ASSERT_EQ(panel->focus(), panel->passwordBox());
    script.type("pw");
    script.key(kKeyTab);
    ASSERT_EQ(panel->focus(), panel->accountBox());
    // Automatic login ticks the remember box too.
    script.click(panel, panel->autoLoginBox());
    EXPECT_TRUE(panel->rememberBox()->GetCheck());
    const std::string refusedTexts[] = {Gbk("用户名或密码错误！"), Gbk("用户名或密码错误！"), Gbk("通讯错误！"),
                                        Gbk("通讯错误！")};
    for (const std::string& text : refusedTexts) {
        script.click(panel, panel->loginButton());
        TestSupport::waitUntil([&] {
            if (!script.boxes.empty()) return true;
            script.pump();
            return false;
        });
        EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{text});
        ASSERT_EQ(script.waitFor<CUserLoginDlg>(), panel);
        EXPECT_EQ(panel->accountBox()->windowText(), "ann");
        EXPECT_EQ(panel->passwordBox()->text(), "pw");
    }
    script.key(kKeyReturn);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_TRUE(loggedIn);
    ASSERT_EQ(backend.attempts.size(), 5u);
    EXPECT_EQ(backend.attempts.back(), std::make_pair(std::string("ann"), std::string("pw")));
    // 'ANN' gave way to 'ann', first; 'anna' stays.
    EXPECT_EQ(stored("username"), u"ann,anna,bob");
    EXPECT_EQ(number("saveuserinfo"), 1u);
    EXPECT_EQ(number("autologin"), 1u);
    EXPECT_EQ(stored("password"), EncryptPassword(u"pw"));
    EXPECT_NE(number("key"), 0u);
    EXPECT_EQ(closes, 0);
}

TEST_F(LoginPanelTest, RememberedPasswordOnlyWithSavedSettingsAndChangingTheAccountClearsIt) {
    key.SetString("username", u"anna,bob");
    key.SetString("password", EncryptPassword(u"secret"));
    key.SetNumber("saveuserinfo", 1);
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(panel->passwordBox()->text(), "secret");
    EXPECT_EQ(panel->passwordBox()->entry().shown(), "******");
    EXPECT_TRUE(panel->rememberBox()->GetCheck());
    // Another account from the list: password and box cleared.
    pickRow(1);
    EXPECT_EQ(panel->accountBox()->windowText(), "bob");
    EXPECT_EQ(panel->passwordBox()->text(), "");
    EXPECT_FALSE(panel->rememberBox()->GetCheck());
    // Typing in the account box does the same.
    panel->passwordBox()->setText("again");
    panel->rememberBox()->SetCheck(1);
    script.type("x");
    EXPECT_EQ(panel->accountBox()->windowText(), "bobx");
    EXPECT_EQ(panel->passwordBox()->text(), "");
    EXPECT_FALSE(panel->rememberBox()->GetCheck());
    // Unticking remember unticks the automatic login.
    script.click(panel, panel->autoLoginBox());
    EXPECT_TRUE(panel->rememberBox()->GetCheck());
    script.click(panel, panel->rememberBox());
    EXPECT_FALSE(panel->rememberBox()->GetCheck());
    EXPECT_FALSE(panel->autoLoginBox()->GetCheck());
    // A login with the remember box clear forgets the password.
    script.key(kKeyTab);
    script.type("pw2");
    script.key(kKeyReturn);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(stored("username"), u"bobx,anna,bob");
    EXPECT_EQ(number("saveuserinfo"), 0u);
    EXPECT_EQ(number("autologin"), 0u);
    EXPECT_EQ(stored("password"), u"");
    EXPECT_EQ(number("key"), 0u);
}

TEST_F(LoginPanelTest, WithoutSavedSettingsNoPasswordShows) {
    key.SetString("username", u"anna");
    key.SetString("password", EncryptPassword(u"secret"));
    key.SetNumber("saveuserinfo", 0);
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(panel->passwordBox()->text(), "");
    EXPECT_FALSE(panel->rememberBox()->GetCheck());
    script.key(kKeyEscape);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_FALSE(loggedIn);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(backend.attempts.empty());
}

TEST_F(LoginPanelTest, CloseSecondButtonAndHiddenCancelEndTheProgram) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        closes = 0;
        start();
        ASSERT_FALSE(HasFatalFailure());
        if (way == 0) {
            // The window frame's close button.
            EXPECT_TRUE(script.layer.captionCommand(kCaptionClose));
        } else if (way == 1) {
            script.click(panel, panel->secondButton());
        } else {
            panel->onCommand(CUserLoginDlg::kHiddenCancelId);
        }
        ASSERT_TRUE(worker->finish(script));
        EXPECT_FALSE(loggedIn);
        EXPECT_EQ(closes, 1);
    }
}

// A host whose world others play on is asked before the panel's cancel ends
// the game: kept open, the panel stays and answers; let go, it ends.
TEST_F(LoginPanelTest, AHostKeepingTheWorldOpenKeepsThePanel) {
    int asked = 0;
    bool keep = true;
    context.mayClose = [&] {
        ++asked;
        return !keep;
    };
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::function<void()> ways[] = {
        [&] { EXPECT_TRUE(script.layer.captionCommand(kCaptionClose)); },
        [&] { script.click(panel, panel->secondButton()); },
        [&] { panel->onCommand(CUserLoginDlg::kHiddenCancelId); },
    };
    for (const auto& cancel : ways) cancel();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(script.waitFor<CUserLoginDlg>(), panel) << "the panel stays for the players on the world";
    EXPECT_EQ(closes, 0);

    keep = false;
    script.click(panel, panel->secondButton());
    ASSERT_TRUE(worker->finish(script));
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(loggedIn);
    EXPECT_EQ(closes, 1);
}

// One caption: the window's frame is the login's while the panel is open,
// and the panel draws none of its own, so its top rows are background.
TEST_F(LoginPanelTest, TheWindowsFrameIsTheLoginsAndThePanelHasNoCaption) {
    dir.dir.write("UI/LoginBk.png", SkinTest::pngOf(4, 4, SkinTest::solid(4, 4, 0xFF6ADCB9u)));
    std::vector<std::pair<int, int>> drags;
    script.layer.setWindowDrag([&](int x, int y) { drags.emplace_back(x, y); });
    EXPECT_EQ(script.layer.captionOwner(), nullptr);
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(script.layer.captionOwner(), panel);
    EXPECT_EQ(panel->caption(), "") << "the frame's title is the only caption";
    const Skin::DialogBackBuffer& surface = panel->surface();
    for (int x : {10, 400, 790})
        for (int y : {2, 16, 30}) EXPECT_EQ(surface.pixel(x, y), 0xFF6ADCB9u) << x << "," << y;
    // A press on its top rows is no caption press.
    for (int y : {2, 30}) {
        script.now += 1000;
        script.layer.mouseDown(panel->x() + 300, panel->y() + y, script.now);
        script.layer.mouseUp(panel->x() + 300, panel->y() + y);
    }
    EXPECT_TRUE(drags.empty());
    // The frame's minimise reaches the panel's.
    int minimised = 0;
    panel->setMinimise([&] { ++minimised; });
    EXPECT_TRUE(script.layer.captionCommand(kCaptionMinimise));
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(closes, 0);
    script.layer.setWindowDrag(nullptr);
    script.key(kKeyEscape);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_EQ(closes, 1);
    // Gone with its run: the game window's frame again.
    EXPECT_EQ(script.layer.captionOwner(), nullptr);
    EXPECT_FALSE(script.layer.captionCommand(kCaptionClose));
}

// While the login is sent and while its refusal shows, the panel stays on
// the screen under the box, taking no input; then it takes input again.
TEST_F(LoginPanelTest, ARefusedLoginKeepsThePanelDrawnAndInertUnderTheBox) {
    key.SetString("username", u"ann");
    start();
    ASSERT_FALSE(HasFatalFailure());
    script.key(kKeyTab);
    script.type("pw");
    backend.states = {2, 0};
    backend.holdLogin = true;
    script.key(kKeyReturn);
    for (int i = 0; i < 5; ++i) script.pump();
    // In flight: drawn, inert; the frame is still the login's but its
    // buttons fall back to the window's own.
    EXPECT_EQ(script.layer.openPanels(), std::vector<SkinPanel*>{panel});
    EXPECT_TRUE(panel->ended());
    EXPECT_EQ(script.layer.captionOwner(), panel);
    EXPECT_FALSE(script.layer.captionCommand(kCaptionClose));
    EXPECT_TRUE(script.layer.active());
    script.type("zz");
    EXPECT_TRUE(script.layer.keyDown(kKeyReturn));
    script.click(panel, panel->loginButton());
    EXPECT_EQ(panel->passwordBox()->text(), "pw");
    backend.holdLogin = false;
    TestSupport::waitUntil([&] {
        if (!script.boxes.empty()) return true;
        script.pump();
        return false;
    });
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("用户名或密码错误！")});
    // The box stood over the panel.
    ASSERT_EQ(script.boxStacks.size(), 1u);
    ASSERT_EQ(script.boxStacks[0].size(), 2u);
    EXPECT_EQ(script.boxStacks[0][0], panel);
    // Taking input again, as typed: the one attempt of the held login went out.
    TestSupport::waitUntil([&] {
        if (!panel->ended()) return true;
        script.pump();
        return false;
    });
    EXPECT_EQ(script.layer.openPanels(), std::vector<SkinPanel*>{panel});
    EXPECT_EQ(backend.attempts.size(), 1u);
    script.type("2");
    EXPECT_EQ(panel->passwordBox()->text(), "pw2");
    script.key(kKeyReturn);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_TRUE(loggedIn);
    ASSERT_EQ(backend.attempts.size(), 2u);
    EXPECT_EQ(backend.attempts.back(), std::make_pair(std::string("ann"), std::string("pw2")));
    // Off the screen once logged in.
    EXPECT_TRUE(script.layer.openPanels().empty());
}

TEST_F(LoginPanelTest, TheHelpPanelIsMadeHiddenAndItsButtonCancelsTheLogin) {
    dir.dir.write("UI/HelpBk.png", SkinTest::pngOf(4, 4, SkinTest::solid(4, 4, 0xFF30A050u)));
    CSceneConfigPool::getInstance()->setIP("http://127.0.0.1:8345/");
    start();
    ASSERT_FALSE(HasFatalFailure());
    DlgLoginHelp& help = panel->helpPanel();
    ASSERT_TRUE(help.initialised());
    const auto open = script.layer.openPanels();
    EXPECT_EQ(std::count(open.begin(), open.end(), static_cast<SkinPanel*>(&help)), 0);
    EXPECT_EQ(help.width(), 238);
    EXPECT_EQ(help.height(), 319);
    EXPECT_EQ(help.caption(), "ZorvoFarmeLogin");
    // Its own picture, rounded by a 15 x 15 ellipse (a 9 x 9 one keeps (1, 1)).
    EXPECT_EQ(help.backBuffer().pixel(119, 160), 0xFF30A050u);
    EXPECT_EQ(help.backBuffer().pixel(1, 1) >> 24, 0u);
    EXPECT_EQ(help.backBuffer().pixel(236, 317) >> 24, 0u);
    auto* link = dynamic_cast<CXHyperLink*>(help.control(DlgLoginHelp::kLinkId));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), "http://127.0.0.1:8345/VXUser_Register.aspx?");
    EXPECT_EQ(link->windowText(), Gbk("详细说明"));
    EXPECT_EQ(help.backBuffer().pixel(link->rect().left, link->rect().top), DlgLoginHelp::kStaticBackground);
    auto* button = dynamic_cast<CBtnBF*>(help.control(DlgLoginHelp::kButtonId));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->normalImage().ok());

    // Its button ends the login as the second button does.
    const int x = (button->rect().left + button->rect().right) / 2;
    const int y = (button->rect().top + button->rect().bottom) / 2;
    script.now += 1000;
    help.mouseMove(x, y);
    help.mouseDown(x, y, script.now);
    help.mouseUp(x, y);
    ASSERT_TRUE(worker->finish(script));
    EXPECT_FALSE(loggedIn);
    EXPECT_EQ(closes, 1);
}

TEST(LoginLinks, BothPagesOnTheWorldOfTheConfiguration) {
    CSceneConfigPool::getInstance()->setIP("http://127.0.0.1:8345/");
    EXPECT_EQ(RegisterPageAddress(), "http://127.0.0.1:8345/VXUser_Register.aspx?");
    EXPECT_EQ(LostPasswordPageAddress(), "http://127.0.0.1:8345/WebStaticPage/LostPassword.html");
}
