// Frames over the loopback game server: requests go out queued, the reply
// side leaves its records, and the frames' dispatcher shows them: a reply
// with status 10048 shows the busy toast; a connection the server drops
// shows the network error and stops the loading effect; while a farm's
// replies are awaited, the loading effect runs and is drawn in every frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/support/farm_server.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

class NetFramesTest : public TestSupport::UiNetFixture {
protected:
    NetFramesTest() : UiNetFixture(true) {}
    void SetUp() override {
        UiNetFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs});
        NetToGameInterface::getInstance();  // the reply side, over this test's user input
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        delete control;
        UiNetFixture::TearDown();
    }
    // Frames (events, then the dispatcher, under the engine lock) until
    // `done`.
    bool framesUntil(const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            EngineLockGuard lock;
            events->processEvent();
            control->processRusult();
            return done();
        });
    }
    std::string toastText() { return static_cast<G_TextView*>(view(17))->getText(); }

    NetUIControl* control = nullptr;
};

TEST_F(NetFramesTest, AReplyWithStatus10048ShowsTheBusyToast) {
    responder = [](const GameRequest& r) {
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10048, ""))}, 0, false, 0};
    };
    startLoadingEffect(gui);
    ASSERT_TRUE(protocol->modifyImage(3, false));
    ASSERT_TRUE(framesUntil([&] { return view(14)->isVisible(); }));
    EXPECT_EQ(toastText(), str_server_busy);
    EXPECT_TRUE(input->mNetRetInfos.empty());
    EXPECT_TRUE(view(1199)->isVisible());  // the busy answer leaves the wait to the handlers
    ASSERT_EQ(server->received().size(), 1u);
    EXPECT_EQ(server->received()[0].command, 1007u);
}

// A world that closes the connection before a byte of its reply has gone
// away under the request: the player reads that it cannot be reached.
TEST_F(NetFramesTest, ADroppedConnectionSaysTheWorldCannotBeReachedAndStopsTheLoadingEffect) {
    responder = [](const GameRequest&) { return ReplyScript{{}, 0, true, 0}; };
    startLoadingEffect(gui);
    // A request whose own failure record shows nothing (1013), so the toast
    // is the network error's.
    ASSERT_TRUE(protocol->getBucketInfo(7, false));
    // The toast may show a frame before the request's own record has been
    // handled too: wait for both.
    ASSERT_TRUE(framesUntil([&] { return view(14)->isVisible() && input->mNetRetInfos.empty(); }));
    EXPECT_EQ(toastText(), control->worldUnreachableText());
    EXPECT_FALSE(view(1199)->isVisible());
}

// The farm's layout and animals are held by the server for a while; the
// loading effect started for them runs, drawn, in every frame until both
// replies have come and their records have left the list.
TEST_F(NetFramesTest, TheLoadingEffectRunsWhileTheFarmsRepliesAreAwaited) {
    const std::string layout = TestSupport::layoutPayload(TestSupport::FarmLayout{});
    const std::string pets = TestSupport::petsPayload({});
    // The replies are held until drawn frames have turned the effect a few
    // times, however slowly frames come on a loaded machine.
    std::atomic<bool> turned{false};
    responder = [&](const GameRequest& r) {
        TestSupport::waitUntil([&] { return turned.load(); });
        const std::string reply = GameTestServer::contentLengthReply(
            GameTestServer::replyBody(r, 10000, r.command == kCmdFarmConfig ? layout : pets));
        return ReplyScript{{reply}, 0, false, 0};
    };
    auto* loading = static_cast<G_BlinkView*>(view(kLoadingViewId));
    startLoadingEffect(gui);
    ASSERT_TRUE(protocol->getMeadowConfig(7, false));
    ASSERT_TRUE(protocol->getPetsInfo(7, false));
    int frames = 0;
    int farmRecords = 0;
    std::vector<int> pictures;
    TestSupport::waitUntil([&] {
        {
            EngineLockGuard lock;
            events->processEvent();
            for (const NET_RET_INFO& record : input->mNetRetInfos)
                if (record.act == kCmdFarmConfig || record.act == kCmdPetsInfo) ++farmRecords;
            control->processRusult();
            glClear(GL_COLOR_BUFFER_BIT);
            gui->draw(16.0);
        }
        EXPECT_TRUE(loading->isVisible()) << "frame " << frames;
        if (pictures.empty() || pictures.back() != loading->getCurrentPicture())
            pictures.push_back(loading->getCurrentPicture());
        const Rect& r = loading->getAbsoluteRect();
        const TestSupport::Pixel centre = gl->pixel((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        EXPECT_FALSE(centre.r == 0 && centre.g == 0 && centre.b == 0) << "frame " << frames;
        if (pictures.size() >= 3) turned = true;
        ++frames;
        return farmRecords == 2 && input->mNetRetInfos.empty();
    });
    const bool handled = farmRecords == 2 && input->mNetRetInfos.empty();
    ASSERT_TRUE(handled);
    EXPECT_GE(pictures.size(), 3u);  // it kept turning while the farm came
    ASSERT_EQ(server->received().size(), 2u);
    EXPECT_EQ(server->received()[0].command, 1011u);
    EXPECT_EQ(server->received()[1].command, 1009u);
}

}  // namespace
