// tests/support/ui_fixture.h
// The in-game interface's test bench: a working directory holding the test
// interface pack and the ten fonts (written once per test program), a fresh
// view tree, event manager and GUI manager per test, fresh game pools and
// user input filled in code by the test, the farm's script interface over
// stand-in collaborators, and clicks played at a view's laid-out position
// and dispatched by one frame's event step under the engine lock.
// UiGlFixture adds an offscreen GL context, so frames also draw.
// Window-thread code only; the fixture holds no lock between calls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/game_test_server.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/ui_pack.h"

namespace Korrin {
class G_EventManager;
class G_GUIManager;
class G_View;
class G_ViewRoot;
class GFarmProtocol;
}  // namespace Korrin

class CFarmScriptInterface;
class CFarmUI;
class G_WinUserInput;
class StandInEntityManager;
class StandInNetOwner;

namespace TestSupport {

// Registers the ten interface font files (paths relative to the working
// directory) with the bitmap-font registry.
void registerUiFonts();

class UiFixture : public ::testing::Test {
public:
    static constexpr int kScreenW = 800;
    static constexpr int kScreenH = 600;

    // The first text view (or button) under `top` showing exactly `text`,
    // depth first; null when none.
    static Korrin::G_View* findByText(Korrin::G_View* top, const std::string& text);

protected:
    explicit UiFixture(bool withGL = false) : mWithGL(withGL) {}

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Lays the whole tree out to the screen.
    void layout();
    // One frame's interface part under the engine lock: queued events are
    // dispatched, then (with GL) the interface is drawn.
    void frame(double elapsed = 16.0);
    // Presses and releases at the centre of the view's laid-out rectangle,
    // then runs one frame.
    void click(Korrin::G_View* view);
    // The interface's root and the given builders run in order, then the
    // tree is laid out. The CFarmUI instance dies with the test.
    CFarmUI* buildFarmUI(std::initializer_list<void (*)(CFarmUI*)> builders);
    // The registered view of that id; fails the test when there is none.
    Korrin::G_View* view(int id);
    // Every texture shown by a view under `top` (face, pressed and hover
    // textures, blink frames) names a picture of the test pack and the pack
    // gives it a size; a builder that registers a missing name fails here.
    void expectTexturesInPack(Korrin::G_View* top);
    // With GL: the drawn pixel at a point of a view, from its top-left
    // corner (laid-out rectangles count y upwards, as the window does).
    Pixel pixelAt(Korrin::G_View* view, int dx, int dy);

    std::unique_ptr<OffscreenGL> gl;
    Korrin::G_GUIManager* gui = nullptr;
    Korrin::G_EventManager* events = nullptr;
    Korrin::G_ViewRoot* root = nullptr;
    G_WinUserInput* input = nullptr;
    CFarmScriptInterface* farm = nullptr;

private:
    bool mWithGL;
    std::unique_ptr<ScopedWorkingDir> mDir;
    StandInEntityManager* mEntityManager = nullptr;
    StandInNetOwner* mNetOwner = nullptr;
};

// The opaque colour a picture of the test pack draws.
Pixel uiPictureColour(const std::string& picture);
// A read-back pixel showing `want` (alpha aside, within 3); a failure names
// `what` and both colours.
::testing::AssertionResult pixelShows(Pixel got, Pixel want, const std::string& what);

class UiGlFixture : public UiFixture {
protected:
    UiGlFixture() : UiFixture(true) {}
};

// The bench with the loopback game server: the protocol client points at
// it and holds a session (user id 1, kSessionKey); every request is
// answered with status 10000 and no payload unless the test sets another
// responder. The throttle's clock moves a second per look. Tear-down joins
// the protocol's workers, then deletes the reply interface if one was made.
class UiNetFixture : public UiFixture {
public:
    static const char kSessionKey[];

protected:
    // With GL, frames also draw, offscreen.
    explicit UiNetFixture(bool withGL = false);
    ~UiNetFixture() override;
    void SetUp() override;
    void TearDown() override;

    // A fresh protocol client pointed at the server, without a session.
    void connect();
    // The requests received after the first `before`, once `count` of them
    // have come. To check that nothing was sent, queue a probe request and
    // wait for it instead: the worker sends in queue order.
    std::vector<GameRequest> requestsAfter(std::size_t before, std::size_t count);
    // The requests received after the first `before`, once `count` of them
    // have come or a quiet spell has passed: for checks that fewer than
    // `count` are sent. Load can only hide a late request from such a
    // check, never fail a sound one.
    std::vector<GameRequest> requestsWithin(std::size_t before, std::size_t count,
                                            std::chrono::milliseconds spell = std::chrono::seconds(5));
    // A request's body after the 20-byte header.
    static std::string body(const GameRequest& request);

    std::unique_ptr<GameTestServer> server;
    GameTestServer::Responder responder;
    Korrin::GFarmProtocol* protocol = nullptr;
    uint64_t now = 10000;
};

}  // namespace TestSupport
