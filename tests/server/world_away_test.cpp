// A world that stops while the player plays, and starts again: the player
// is told once that it cannot be reached (its address, that it may come
// back), however many timed requests fail, and never with a registration
// notice; a panel the player opens meanwhile says so again; when it
// answers again the player is told and the game goes on with the session
// it had, and a later outage is told again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/players_elsewhere.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/widget/text_view.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

namespace {

class WorldAway : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        start({});
        ASSERT_NE(server->port(), 0) << server->log();
        port = server->port();
        protocol = ServerTest::connectGame(port, &tick);
        ASSERT_NE(protocol, nullptr);
        buildFarmUI({FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends, FarmUIBuilders::lowerExtends,
                     FarmUIBuilders::friendList, FarmUIBuilders::lowerOwn,
                     FarmUIBuilders::lowerFriend, FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect,
                     FarmUIBuilders::dialogs});
        control = std::make_unique<NetUIControl>(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        ServerTest::dropNetRecords();
        control.reset();
        delete NetToGameInterface::existingInstance();
        Korrin::setNetTimeouts(30000, 30000);
        UiFixture::TearDown();
    }

    void start(std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--speed", "0.001"});
        server = std::make_unique<ServerTest::ServerProcess>(dir, dir.file("world.sqlite"), extra);
    }
    // What the player is shown once the finished requests are handled; ""
    // when no message toast is up. The toast is put away afterwards.
    std::string shown() {
        TestSupport::XClient::waitFor([&] { return protocol->pendingRequests() == 0; }, TestSupport::XClient::kWaitMs);
        TestSupport::CaptureStdout quiet;
        control->processRusult();
        frame();
        const bool up = view(kMessageToastId)->isVisible();
        const std::string text = static_cast<Korrin::G_TextView*>(view(kMessageTextId))->getText();
        view(kMessageToastId)->setVisible(false);
        return up ? text : std::string();
    }

    TestSupport::TempDir dir;
    std::unique_ptr<ServerTest::ServerProcess> server;
    uint16_t port = 0;
    std::atomic<uint64_t> tick{1000000};
    Korrin::GFarmProtocol* protocol = nullptr;
    std::unique_ptr<NetUIControl> control;
};

TEST_F(WorldAway, TheOutageIsToldOnceAndTheGameGoesOnWhenTheWorldReturns) {
    {
        TestSupport::CaptureStdout quiet;
        char password[32] = {};
        std::snprintf(password, sizeof password, "%s", DemoCatalog::kPassword);
        ASSERT_TRUE(protocol->PcUserLogin(password, DemoCatalog::kAccount, "", true));
    }
    // The login starts the register search, which the stopped world will
    // never answer.
    ASSERT_TRUE(NetToGameInterface::getInstance()->mRegisterSearch.load());
    protocol->getStorageInfo(true);
    EXPECT_EQ(shown(), "") << "the world answers";

    ASSERT_EQ(server->stop(), 0);
    {
        TestSupport::CaptureStdout quiet;
        protocol->getStorageInfo(true);
    }
    const std::string away = control->worldUnreachableText();
    EXPECT_NE(away.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << "the world's address";
    EXPECT_EQ(shown(), away) << "a world that is gone is no time-out";
    {
        TestSupport::CaptureStdout quiet;
        protocol->getStorageInfo(true);
        protocol->getPetsInfo(DemoCatalog::kPlayerId, true);
    }
    EXPECT_EQ(shown(), "") << "the same outage is not told at every timed request";
    EXPECT_FALSE(view(kQuitDialogId)->isVisible()) << "a farm that did not load is no reason to quit";

    // A panel the player opens says the world cannot be reached.
    {
        TestSupport::CaptureStdout quiet;
        click(view(kStorageButtonId));
    }
    EXPECT_EQ(shown(), away) << "the storehouse does not just do nothing";
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());

    // The friend button: no registration notice for a world that is away,
    // but that it cannot be reached; the bars stay as they were, not folded
    // over an empty farm.
    click(view(kFriendButtonId));
    EXPECT_EQ(shown(), away);
    EXPECT_NE(input->mTool, kFriendButtonId) << "the strip was not taken up";

    // The world comes back where it was: the session holds, the game goes on.
    start({"--port", std::to_string(port)});
    ASSERT_EQ(server->port(), port) << server->log();
    protocol->getStorageInfo(true);
    EXPECT_EQ(shown(), control->worldBackText()) << "the player learns the world is back";
    const std::string address = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(control->worldBackText().find(" " + address + " "), std::string::npos)
        << "the address stands apart from the words around it";
    protocol->getStorageInfo(true);
    EXPECT_EQ(shown(), "") << "once";
    EXPECT_NE(server->log().find("player 10001: ok"), std::string::npos) << server->log();

    EXPECT_FALSE(view(kQuitDialogId)->isVisible()) << "no new login asked for";

    // A second outage is a new one.
    ASSERT_EQ(server->stop(), 0);
    {
        TestSupport::CaptureStdout quiet;
        protocol->getStorageInfo(true);
    }
    EXPECT_EQ(shown(), away);
}

// The friend button may be what first finds the world gone: it folds the
// bars as it asks for the strip's page, and that page never comes. The
// player is told the world cannot be reached and finds the bars as they were.
TEST_F(WorldAway, AFriendButtonThatFindsTheWorldGoneLeavesTheBarsAsTheyWere) {
    {
        TestSupport::CaptureStdout quiet;
        char password[32] = {};
        std::snprintf(password, sizeof password, "%s", DemoCatalog::kPassword);
        ASSERT_TRUE(protocol->PcUserLogin(password, DemoCatalog::kAccount, "", true));
    }
    // The register search has answered: the button opens the strip.
    NetToGameInterface::getInstance()->mRegisterSearch.store(false);
    input->mFarmerID = DemoCatalog::kPlayerId;
    const int bars[] = {kRightBarId, kRightBarFoldedId, kFoldedToolBarId, kOwnToolBarId, kFriendToolBarId,
                        kFriendStripId};
    std::vector<bool> before;
    for (int bar : bars) before.push_back(view(bar)->isVisible());
    ASSERT_TRUE(before[0]) << "the right bar shows before the click";

    ASSERT_EQ(server->stop(), 0);
    {
        TestSupport::CaptureStdout quiet;
        click(view(kFriendButtonId));
    }
    EXPECT_EQ(shown(), control->worldUnreachableText());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(view(bars[i])->isVisible(), before[i]) << "view " << bars[i];
    EXPECT_NE(input->mTool, kFriendButtonId) << "the strip was not taken up";
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
}

// The host's game asks its own world who else plays before it closes: a
// count while the world runs (nobody else here), none once it has stopped.
TEST_F(WorldAway, TheHostsQuestionReachesOnlyARunningWorld) {
    sockaddr_in world{};
    ASSERT_TRUE(protocol->peerAddress(&world));
    EXPECT_EQ(Korrin::askPlayersElsewhere(world, 5000), 0);
    ASSERT_EQ(server->stop(), 0);
    TestSupport::CaptureStdout quiet;
    EXPECT_EQ(Korrin::askPlayersElsewhere(world, 5000), -1);
}

}  // namespace
