// tests/tools/dev/demo_session.h
// The game state a login to the demo world leaves, for the offscreen tests
// that drive the game's own frames against the development server's world
// in-process: the world in a file of the test's own, answered on 127.0.0.1
// with the demo player signed in, the player's record and level table, the
// protocol signed in to it, and a test fixture that enters the demo farm
// with every panel and runs its frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "platform/text/gbk_text.h"
#include "server/game_service.h"
#include "server/protocol/game_packet.h"
#include "server/world/demo_catalog.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/game_test_server.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace DemoSession {

constexpr char kSession[] = "K0123456789abcdefghijklmnopqrstu";

// The development server's world, held still, served on a loopback port; it
// keeps one log line per request.
class ServedWorld {
public:
    // False (with the reason) when the world cannot be made.
    bool open(std::string* error) {
        if (!service.open(dir.file("world.sqlite"), false, error)) return false;
        demo = service.withWorld([](DevServer::World& w) {
            w.openSession(DemoCatalog::kPlayerId, kSession);
            return *w.player(DemoCatalog::kPlayerId);
        });
        server = std::make_unique<TestSupport::GameTestServer>([this](const TestSupport::GameRequest& r) {
            std::string line;
            const std::string body = service.answer(r.packet + DevServer::signatureOf(r.packet), &line);
            {
                std::lock_guard<std::mutex> guard(mLogLock);
                mLog.push_back(line);
            }
            return TestSupport::ReplyScript{{TestSupport::GameTestServer::contentLengthReply(body)}, 0, false, 0};
        });
        return true;
    }
    // Whether a request was answered whose outcome note starts so.
    bool served(const std::string& note) {
        std::lock_guard<std::mutex> guard(mLogLock);
        for (const std::string& l : mLog)
            if (l.find("(" + note) != std::string::npos) return true;
        return false;
    }
    // Every line logged so far, one a line.
    std::string logText() {
        std::lock_guard<std::mutex> guard(mLogLock);
        std::string text;
        for (const std::string& l : mLog) text += l + "\n";
        return text;
    }
    int port() const { return server->port(); }

    TestSupport::TempDir dir;
    DevServer::GameService service{[] {
        DevServer::ServiceOptions options;
        options.speed = 0.001;
        options.keepPrintedPasswords = true;
        return options;
    }()};
    DevServer::Player demo;
    std::unique_ptr<TestSupport::GameTestServer> server;

private:
    std::mutex mLogLock;
    std::vector<std::string> mLog;
};

// The player as the login leaves the record, and the demo's level table.
inline void enterAsPlayer(const DevServer::Player& demo) {
    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    me->userID = demo.id;
    me->level = static_cast<int>(demo.level);
    me->totalExp = static_cast<int>(demo.experience);
    me->money = static_cast<int>(demo.money);
    Platform::utf8ToGbkText(demo.nickname, me->nickname);
    me->account = demo.account;
    me->statueDir = "./resource/TUIRes.vxt";
    me->statueIcon = "1.png";
    me->landSlots = 6;
    G_WinUserInput::getInstance()->mFarmerID = demo.id;
    LevelExpPool* levels = CGameDataOcean::getInstance()->getLevelExpPool();
    for (const DemoCatalog::Level& row : DemoCatalog::levels())
        levels->putGradeExp(GRADE_EXP{static_cast<int>(row.level), static_cast<int>(row.leaveAt), 0});
}

// The protocol aimed at the world's server on `port`, signed in as the demo
// player, its clock stepping `now` by a second per reading. Null when the
// protocol refuses the address.
inline Korrin::GFarmProtocol* connect(int port, uint64_t& now) {
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    if (!protocol->setHostURL("http://127.0.0.1/farm/api") || !protocol->setProxy("127.0.0.1", port)) return nullptr;
    protocol->setTickSource([&now] { return now += 1000; });
    protocol->setUserInfo(DemoCatalog::kPlayerId, kSession);
    return protocol;
}

// The demo farm entered as the program enters it, every panel built and
// drawn on the fixture's offscreen GL context, against a ServedWorld; the
// test runs the frames. Replies are applied on the protocol's workers under
// the engine lock, so whatever the test reads of the game takes it too.
class FarmTest : public ::testing::Test {
protected:
    FarmTest(int width, int height) : gl(width, height) {}

    // The world served and its demo player in the player's record; the
    // game's log is captured into `log` from here on.
    void openWorld() {
        ASSERT_TRUE(gl.ok());
        std::string error;
        ASSERT_TRUE(world.open(&error)) << error;
        log = std::make_unique<TestSupport::CaptureStdout>();
        enterAsPlayer(world.demo);
    }
    // After openWorld: the farm of `config` (or of `options.programFiles`)
    // entered with the whole interface, the protocol signed in to the world,
    // one frame drawn.
    void enterFarm(const FileWriters::IniConfig& config, TestSupport::FarmSceneOptions options) {
        options.interface = true;
        scene = std::make_unique<TestSupport::FarmScene>(gl.width(), gl.height(), config, options);
        ASSERT_TRUE(scene->ok());
        protocol = connect(world.port(), now);
        ASSERT_NE(protocol, nullptr);
        NetToGameInterface::getInstance();
        gui = scene->control->getGUIManager();
        events = Korrin::G_EventManager::getInstance();
        scene->frame(16.0);
    }
    void TearDown() override {
        // The scene's tear-down frees the reply applier.
        Korrin::GFarmProtocol::destroyInstance();
        scene.reset();
        log.reset();
        world.server.reset();
    }

    // Runs frames until `done` holds (false when the hang guard ran out).
    bool framesUntil(const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            scene->frame(16.0);
            Korrin::EngineLockGuard lock;
            return done();
        });
    }
    // A click on the middle of `v`, then a frame; false when there is no `v`.
    bool click(Korrin::G_View* v) {
        if (v == nullptr) return false;
        const Korrin::Rect& r = v->getAbsoluteRect();
        events->importMouseDown((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->importMouseUp((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        scene->frame(16.0);
        return true;
    }
    // Whether the world answered a request whose outcome note starts so.
    bool served(const std::string& note) { return world.served(note); }
    Korrin::G_View* view(int id) {
        Korrin::EngineLockGuard lock;
        return gui->getViewById(id);
    }
    // The reply that ends the loading effect hides it on its worker.
    bool loading() {
        Korrin::EngineLockGuard lock;
        return view(kLoadingViewId)->isVisible();
    }

    TestSupport::OffscreenGL gl;
    ServedWorld world;
    std::unique_ptr<TestSupport::CaptureStdout> log;
    std::unique_ptr<TestSupport::FarmScene> scene;
    Korrin::GFarmProtocol* protocol = nullptr;
    Korrin::G_GUIManager* gui = nullptr;
    Korrin::G_EventManager* events = nullptr;
    uint64_t now = 10000;
};

}  // namespace DemoSession
