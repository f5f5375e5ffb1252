// A visit through the game's own frames: the generated farm entered as the
// program enters it (SceneControl with every interface panel built), the
// protocol pointed at the loopback server; clicks go to the event manager,
// the strip's page and the farm's requests reach the server, the replies
// are applied by the protocol's worker and shown by the next frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/client/ui/social/social_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/game_test_server.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/wait.h"

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

// Plays one visit from the friend button to the friend's farm, with a server handler, a full scene
// and the protocol joined in one test. Clicks enter through the event manager, requests travel to
// the loopback server, and framesUntil keeps drawing until a reply or a request has shown its
// effect. The singletons must be set up before the first frame: protocol address, session, player
// id and own animals. The number of engine entities is noted beforehand, so that the removal of
// the player's animals can be measured.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr char kSession[] = "K0123456789abcdefghijklmnopqrstu";

TEST(VisitFramesTest, AHeadClickedInTheStripShowsTheFriendsFarm) {
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    // The friends request is answered with a big-endian count of 3 and three records. Other
    // commands get status 10000 with an empty payload, so the visited farm brings no animals of
    // its own.
    GameTestServer server([](const GameRequest& r) {
        std::string payload;
        if (r.command == kCmdFetchFriendsInfo) {
            payload = SocialTest::be32(3);
            for (int n = 0; n < 3; ++n) payload += SocialTest::friendRecord(n);
        }
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0,
                           false, 0};
    });
    // Held by pointer so that the capture can end in the middle of the test, once the noisy setup
    // is done.
    auto quiet = std::make_unique<CaptureStdout>();
    FarmSceneOptions withInterface;
    withInterface.interface = true;
    FarmScene scene(kWidth, kHeight, farmConfig(), withInterface);
    ASSERT_TRUE(scene.ok());
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
    // The host URL carries no port; it is the proxy setting that leads the requests to the port
    // the server listens on.
    ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
    uint64_t now = 10000;
    // Each reading moves the clock on by 1000, the first giving 11000, so the protocol sees time
    // pass without the test waiting. The callback refers to the local `now`, which must outlive
    // its use.
    protocol->setTickSource([&now] { return now += 1000; });
    protocol->setUserInfo(SocialTest::kMyId, kSession);
    // The result is not used; the call is there to have the instance in place before replies
    // arrive.
    NetToGameInterface::getInstance();

    CGameDataOcean* data = CGameDataOcean::getInstance();
    G_WinUserInput* input = G_WinUserInput::getInstance();
    data->getPersonalInforPool()->getMyPersonalInfor()->userID = SocialTest::kMyId;
    // Shown farmer and player are the same id, so the scene starts on the player's own farm.
    input->mFarmerID = SocialTest::kMyId;
    ASSERT_NE(scene.addAnimal(1, M::kCow, Korrin::Vector3f(-60, 0, 150)), nullptr);
    ASSERT_NE(scene.addAnimal(2, M::kCowCrate, Korrin::Vector3f(60, 0, 150)), nullptr);
    Korrin::G_EntityPool* entities = scene.manager->getEngineDataOcean()->getEntityPool();
    // Counted with both animals in place, so the visit must bring it down by exactly two.
    const std::size_t withAnimals = entities->getMap().size();
    quiet.reset();

    Korrin::G_GUIManager* gui = scene.control->getGUIManager();
    Korrin::G_EventManager* events = Korrin::G_EventManager::getInstance();
    // Replies are applied on a worker but become visible through frames, so the condition is
    // tested after a new frame each time. Sleeping alone would not move the interface on.
    auto framesUntil = [&](const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            scene.frame(16.0);
            return done();
        });
    };
    // Presses and releases at the centre of the view's absolute rectangle; x from 10 to 50 gives
    // 30. The view must be laid out first, or the point misses it.
    auto click = [&](Korrin::G_View* v) {
        const Korrin::Rect& r = v->getAbsoluteRect();
        events->importMouseDown((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->importMouseUp((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    };
    // Gives the views their positions before the first click needs them.
    scene.frame(16.0);

    ASSERT_NE(gui->getViewById(kFriendButtonId), nullptr);
    click(gui->getViewById(kFriendButtonId));
    ASSERT_TRUE(framesUntil([&] { return gui->getViewById(kFriendStripId)->isVisible(); }));
    auto* grid = static_cast<Korrin::G_GridView*>(gui->getViewById(kFriendGridId));
    ASSERT_EQ(grid->getInsertionOrder().size(), 4u);  // three friends and the placeholder
    scene.frame(16.0);  // laid out

    const std::size_t before = server.received().size();
    // Index 2 is the third friend, built from friendRecord(2), which is why friendId(2) and the
    // name "f2" are expected below. The click area is looked up inside the row, so the other rows
    // cannot be hit by mistake.
    click(grid->getInsertionOrder()[2]->getViewById(friend_strip_row::kClickArea));
    // Waits for three further requests, since indexing up to before + 2 is valid only once they
    // have arrived.
    ASSERT_TRUE(framesUntil([&] { return server.received().size() >= before + 3; }));
    const std::vector<GameRequest> all = server.received();
    EXPECT_EQ(all[before].command, 1011u);
    EXPECT_EQ(all[before + 1].command, 1009u);
    EXPECT_EQ(all[before + 2].command, 5016u);
    EXPECT_EQ(input->mFarmerID, SocialTest::friendId(2));
    EXPECT_TRUE(data->getAnimalPool()->getAnimalMap().empty());
    // The animals must leave the engine's entities as well as the animal pool, or they would still
    // be drawn on the friend's farm.
    EXPECT_EQ(entities->getMap().size(), withAnimals - 2);
    EXPECT_FALSE(gui->getViewById(kFriendStripId)->isVisible());
    EXPECT_TRUE(gui->getViewById(kLeaveMessageButtonId)->isVisible());
    EXPECT_TRUE(gui->getViewById(kPresentButtonId)->isVisible());
    EXPECT_EQ(static_cast<Korrin::G_TextView*>(gui->getViewById(kFarmNameId))->getText(), "f2");
    EXPECT_EQ(static_cast<Korrin::G_TextView*>(gui->getViewById(kLevelViewId))->getText(), "12");

    // The protocol's clock refers to a local variable and its proxy to the local server, so it is
    // destroyed while both still exist.
    Korrin::GFarmProtocol::destroyInstance();
}

}  // namespace
