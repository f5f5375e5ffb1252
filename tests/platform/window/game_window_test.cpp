/*
 * Drives a real game window on a private X server through a second X connection, which plays the
 * part of the user, the window manager and other programs. Input made by that client travels
 * through the server to the window, where the tests collect it as window events and compare type,
 * position and order. Since the two connections are not in step, the tests wait for a state to
 * appear or for a spell of quiet before they judge. The server is shared by the fixture's tests,
 * while the window and the client are made anew for each.
 */
#include "platform/window/game_window.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <thread>
#include <vector>

#include "tests/support/capture_stdout.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using Platform::WindowEvent;
using Platform::WindowEventType;
using TestSupport::XClient;

class GameWindowTest : public ::testing::Test {
protected:
    // One private X server for the program's window tests; a fresh window each.
    static void SetUpTestSuite() { sServer = new TestSupport::XvfbServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }

    // A fatal failure here makes gtest skip the test body, so the tests can rely on an open,
    // visible window and a connected client. Showing a window takes effect on the server some time
    // later, hence the wait until it is viewable. The last drain throws away the events of that
    // start, so that a test counts just what it caused itself.
    void SetUp() override {
        ASSERT_TRUE(sServer->ok()) << sServer->error();
        TestSupport::XvfbServer& mServer = *sServer;
        Platform::WindowOptions options;
        options.displayName = mServer.display();
        options.title = "Zorvo\xe7\x89\xa7\xe5\x9c\xba";
        ASSERT_TRUE(mWindow.open(options));
        mWindow.show();
        mClient = std::make_unique<XClient>(mServer.display());
        ASSERT_TRUE(mClient->ok());
        ASSERT_TRUE(XClient::waitFor([&] { return mClient->isViewable(mWindow.nativeWindow()); }, XClient::kWaitMs));
        drain();
    }

    // Everything the window reports within `ms` of quiet.
    std::vector<WindowEvent> drain(int ms = 200) {
        std::vector<WindowEvent> all;
        // The quiet time starts anew after each wakeup, so a steady stream of events prolongs the
        // call beyond ms.
        while (mWindow.waitForEvents(ms)) {
            mWindow.pollEvents(all);
        }
        mWindow.pollEvents(all);
        return all;
    }

    // Keeps the events of the listed types in their order of arrival. A type listed twice would
    // keep its events twice, as the inner loop does not stop at a match.
    static std::vector<WindowEvent> only(const std::vector<WindowEvent>& events, std::initializer_list<WindowEventType> types) {
        std::vector<WindowEvent> kept;
        for (const WindowEvent& e : events) {
            for (WindowEventType t : types) {
                if (e.type == t) kept.push_back(e);
            }
        }
        return kept;
    }

    // Valid from SetUpTestSuite to TearDownTestSuite, so it outlives the window and client of
    // every test in the suite.
    static TestSupport::XvfbServer* sServer;
    Platform::GameWindow mWindow;
    std::unique_ptr<XClient> mClient;
};

TestSupport::XvfbServer* GameWindowTest::sServer = nullptr;

TEST_F(GameWindowTest, CaptionBandAboveAGameViewOfEightHundredByFourEighty) {
    EXPECT_EQ(mWindow.width(), 800);
    // The caption takes 25 rows above the 480 of the view: 25 + 480 = 505.
    EXPECT_EQ(mWindow.height(), 505);
    EXPECT_EQ(mWindow.viewWidth(), 800);
    EXPECT_EQ(mWindow.viewHeight(), 480);
    XClient& x = *mClient;
    EXPECT_EQ(x.windows("ZorvoZavorAvezov").size(), 1u);
}

TEST_F(GameWindowTest, LeftClicksInTheViewArriveInViewPixelsAndCaptionClicksApart) {
    const unsigned long w = mWindow.nativeWindow();
    // Clicks are given in window pixels, and the view begins at row 25. Row 75 thus becomes view
    // row 50, and (799, 504) becomes (799, 479), the view's last pixel. Row 10 lies in the caption
    // and is reported unshifted.
    mClient->click(w, 100, 25 + 50);
    mClient->click(w, 799, 504);
    mClient->click(w, 10, 10);
    mClient->click(w, 300, 200, 3);  // right button in the view: nothing
    const auto events = only(drain(), {WindowEventType::ViewPress, WindowEventType::ViewRelease,
                                       WindowEventType::CaptionPress, WindowEventType::CaptionRelease});
    // Three left clicks give a press and a release each. The check is fatal because the loop below
    // indexes six events.
    ASSERT_EQ(events.size(), 6u);
    const struct {
        WindowEventType type;
        int x, y;
    } expected[] = {
        {WindowEventType::ViewPress, 100, 50},   {WindowEventType::ViewRelease, 100, 50},
        {WindowEventType::ViewPress, 799, 479},  {WindowEventType::ViewRelease, 799, 479},
        {WindowEventType::CaptionPress, 10, 10}, {WindowEventType::CaptionRelease, 10, 10},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(events[4].button, 1);
}

TEST_F(GameWindowTest, MovesCountOnlyWithTheLeftButtonAloneHeld) {
    const unsigned long w = mWindow.nativeWindow();
    XClient& x = *mClient;
    // All the input is made before the first drain, when the left button is up again. A move must
    // therefore be judged by the buttons and keys held when it happened, not by those held when it
    // is read.
    x.moveTo(w, 100, 100);
    x.moveTo(w, 110, 100);  // no button
    x.button(3, true);
    x.moveTo(w, 120, 100);  // right button
    x.button(3, false);
    x.button(1, true);
    x.key(XK_Shift_L, true);
    x.moveTo(w, 130, 100);  // left with Shift
    x.key(XK_Shift_L, false);
    x.moveTo(w, 140, 100);  // left alone: the one drag
    x.button(1, false);
    const auto moves = only(drain(), {WindowEventType::ViewMove});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 140);
    // Window row 100 less the 25 caption rows.
    EXPECT_EQ(moves[0].y, 75);
}

TEST_F(GameWindowTest, KeysArriveAsGameKeyCodes) {
    XClient& x = *mClient;
    // Letters arrive as their capital even without Shift, so XK_a gives 'A', while digits keep
    // their ASCII code and Return gives 0x0D.
    for (unsigned long keysym : {XK_1, XK_3, XK_a, XK_Return}) {
        x.key(keysym, true);
        x.key(keysym, false);
    }
    const auto keys = only(drain(), {WindowEventType::KeyDown});
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, 0x31);
    EXPECT_EQ(keys[1].key, 0x33);
    EXPECT_EQ(keys[2].key, 'A');
    EXPECT_EQ(keys[3].key, 0x0D);
}

TEST_F(GameWindowTest, CloseRequestsFromTheWindowManagerAndFromAnotherThread) {
    mClient->requestClose(mWindow.nativeWindow());
    EXPECT_EQ(only(drain(), {WindowEventType::CloseRequest}).size(), 1u);

    // A request from another thread wakes a waiting loop and is reported once.
    std::thread other([&] { mWindow.requestClose(); });
    // The request may come before the wait begins or during it, and the wait has to return true in
    // both cases. The check is not fatal, because leaving the test before join would destroy a
    // running thread object and end the process.
    EXPECT_TRUE(mWindow.waitForEvents(XClient::kWaitMs));
    other.join();
    EXPECT_EQ(only(drain(), {WindowEventType::CloseRequest}).size(), 1u);
    EXPECT_TRUE(only(drain(), {WindowEventType::CloseRequest}).empty());
}

TEST_F(GameWindowTest, RaiseMapsAnIconifiedWindowAgainAndRefusesUnknownWindows) {
    const unsigned long w = mWindow.nativeWindow();
    mClient->unmap(w);
    // Without this wait, the check after the raise could pass on the window's old state, before
    // the unmapping had taken effect.
    ASSERT_TRUE(XClient::waitFor([&] { return !mClient->isViewable(w); }, XClient::kWaitMs));
    EXPECT_TRUE(Platform::raiseWindow(sServer->display(), w));
    EXPECT_TRUE(XClient::waitFor([&] { return mClient->isViewable(w) && mClient->isTopmost(w); }, XClient::kWaitMs));

    EXPECT_FALSE(Platform::raiseWindow(sServer->display(), 0));
    // An id well away from the window's own, expected to name no window.
    EXPECT_FALSE(Platform::raiseWindow(sServer->display(), w + 0x1000));
}

TEST_F(GameWindowTest, SaysWhenItCanNoLongerBeSeenAndWhenItHasTheFocus) {
    const unsigned long w = mWindow.nativeWindow();
    Display* x = mClient->native();
    EXPECT_TRUE(mWindow.shown());
    // Another client's window over the whole screen.
    const Window cover = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1024, 768, 0, 0, 0);
    // The steps build on each other: each starts from the state the one before it left, so their
    // order matters. The last one shows that hovering is reported without the focus, which the
    // step before has moved to the cover.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<WindowEventType> reported;  // shown, hidden and hover
        bool shown;
        bool focused;  // also the last focus event's word
    } steps[] = {
        {"iconified", [&] { mClient->unmap(w); }, {WindowEventType::Hidden}, false, false},
        {"restored", [&] { XMapWindow(x, w); }, {WindowEventType::Shown}, true, false},
        {"covered", [&] { XMapRaised(x, cover); }, {WindowEventType::Hidden}, false, false},
        {"uncovered", [&] { XLowerWindow(x, cover); }, {WindowEventType::Shown}, true, false},
        {"focused", [&] { XSetInputFocus(x, w, RevertToNone, CurrentTime); }, {}, true, true},
        {"focus elsewhere", [&] { XSetInputFocus(x, cover, RevertToNone, CurrentTime); }, {}, true, false},
        {"pointer over it", [&] { mClient->moveTo(w, 200, 200); }, {WindowEventType::Hover}, true, false},
    };
    // The focus starts on that window, below ours, wherever the pointer is.
    XMapWindow(x, cover);
    // A new window is created on top of its siblings, so the cover has to go below ours before the
    // steps begin. It is mapped first because X refuses the focus to a window that is not
    // viewable.
    XLowerWindow(x, cover);
    XSetInputFocus(x, cover, RevertToNone, CurrentTime);
    // The sync makes the server handle these requests before the drain, which then drops their
    // events so that they are not counted for the first step.
    mClient->sync();
    drain();
    for (const auto& step : steps) {
        step.act();
        mClient->sync();
        std::vector<WindowEventType> reported;
        std::vector<WindowEventType> focus;
        for (const WindowEvent& e : drain()) {
            // Focus events are kept apart because a step may bring several of them or none. Just
            // the last one is compared, and focused() is checked in either case.
            if (e.type == WindowEventType::FocusGained || e.type == WindowEventType::FocusLost)
                focus.push_back(e.type);
            else if (e.type == WindowEventType::Shown || e.type == WindowEventType::Hidden ||
                     e.type == WindowEventType::Hover)
                reported.push_back(e.type);
        }
        EXPECT_EQ(reported, step.reported) << step.what;
        EXPECT_EQ(mWindow.shown(), step.shown) << step.what;
        EXPECT_EQ(mWindow.focused(), step.focused) << step.what;
        if (!focus.empty())
            EXPECT_EQ(focus.back(), step.focused ? WindowEventType::FocusGained : WindowEventType::FocusLost)
                << step.what;
    }
    XDestroyWindow(x, cover);
    mClient->sync();
}

// Needs no server, so it stands outside the fixture. The display number is one where no server is
// expected, and the failed open must leave the window closed.
TEST(GameWindowOpen, NoDisplayIsOneLogLineAndFalse) {
    Platform::GameWindow window;
    Platform::WindowOptions options;
    options.displayName = ":4095";
    TestSupport::CaptureStdout out;
    EXPECT_FALSE(window.open(options));
    EXPECT_EQ(out.finish(), "GameWindow: cannot open the display \":4095\"\n\n");
    EXPECT_FALSE(window.isOpen());
}

}  // namespace
