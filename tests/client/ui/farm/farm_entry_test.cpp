// Entering a farm over the built HUD and tool bars: the user information
// switches the shown farm, the bars, the signals and the HUD values and
// asks the loopback server for the farm; the scene and animal replies in
// either order end the wait once; failed replies are asked for again (the
// scene at once, the animals queued) until the third failure shows the
// quit dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/hud/hud.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "protocol/byte_reader.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_server.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Drives the dispatcher of network results by hand: post queues a record, walk runs one pass over
// the queue, and the checks then read the visit flags, the views and the requests the server
// received. EntryBench sets up two people and the farm UI on top of the fixture it is given.
// VisitOrder has no protocol, so nothing but posted records moves its state. Visit adds a
// responder on the loopback server, whose replies arrive at their own pace, so its tests repeat
// walks until the loading view is gone.
constexpr uint64_t kMe = 7;
constexpr uint64_t kFriend = 9;
constexpr int kPersonalPanel = 42;
constexpr int kPersonalEdit = 159;
constexpr int kSignalFirst = 2104;
constexpr int kSignalSecond = 2107;
// A view id; that it equals the user id kFriend has no meaning.
constexpr int kFriendStrip = 9;

// The owner id at the front of a farm request's body (after the session key).
uint64_t ownerOf(const std::string& body) {
    // 40 bytes are the 32 in front of the owner id plus its own 8. A shorter body gives 0, which
    // equals neither kMe nor kFriend, so the owner check fails instead of reading past the end.
    if (body.size() < 40) return 0;
    ByteReader in(reinterpret_cast<const uint8_t*>(body.data()) + 32, body.size() - 32);
    return in.u64be();
}

// The base class depends on the template parameter, so its members are found only through this->
// here; the derived, non-template fixtures can name them directly.
template <class Fixture>
class EntryBench : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        CGameDataOcean* game = CGameDataOcean::getInstance();
        game->getLevelExpPool()->putGradeExp({3, 800, 0});
        // The friend's level 8 goes with 400 and the friend's totalExp is 100, so the experience
        // bar is expected at 100 / 400 = 0.25.
        game->getLevelExpPool()->putGradeExp({8, 400, 0});
        me = game->getPersonalInforPool()->getMyPersonalInfor();
        me->userID = kMe;
        me->level = 3;
        me->totalExp = 200;
        me->money = 5000;
        me->nickname = gbk("小农夫");
        me->statueDir = "./resource/TUIRes.vxt";
        me->statueIcon = "1.png";
        buddy = game->getPersonalInforPool()->getFriendPersonalInfor();
        buddy->userID = kFriend;
        buddy->level = 8;
        buddy->totalExp = 100;
        buddy->money = 777;
        buddy->nickname = gbk("阿明");
        buddy->account = "13800000002";
        buddy->statueDir = "./resource/TUIRes.vxt";
        buddy->statueIcon = "2.png";
        // The shown farm starts as my own; a test that enters nothing must still find kMe here.
        this->input->mFarmerID = kMe;
        this->buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends,
                           FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend, FarmUIBuilders::lowerExtends,
                           FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs});
        // Bare views under these ids are enough, because the tests read nothing but their
        // visibility.
        for (int id : {kPersonalPanel, kPersonalEdit, kSignalFirst, kSignalSecond, kFriendStrip}) {
            auto* v = new G_View();
            CFarmUI::getInstance()->getRootView()->addView(v, new G_RelativeLayoutParams(10, 10, 0, 0));
            this->gui->registerView(id, v);
        }
    }
    void TearDown() override {
        // The control was given gui, input and, in Visit, the protocol, so it goes before the
        // fixture takes those down.
        delete control;
        delete LogSearchManager::getInstance(nullptr);
        Fixture::TearDown();
    }
    // The payload travels as a raw pointer and neither post nor the tests free it. Statuses used
    // here are 10000 for success and 10004 for failure.
    void post(int act, int status, void* payload = nullptr) {
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.payload = payload;
        // Taken after the record is filled and held just for the push; walk holds the same lock
        // while it processes the queue.
        Korrin::EngineLockGuard lock;
        this->input->mNetRetInfos.push_back(record);
    }
    void walk() {
        // Declared before the lock, so it is destroyed after it: the lock is released first and
        // the output restored last.
        TestSupport::CaptureStdout quiet;
        Korrin::EngineLockGuard lock;
        control->processRusult();
    }
    bool shown(int id) { return this->view(id)->isVisible(); }
    // The cast is unchecked, so the id must belong to a text view.
    std::string text(int id) { return static_cast<G_TextView*>(this->view(id))->getText(); }
    bool loading() { return shown(kLoadingViewId); }

    PERSONALINFOR* me = nullptr;
    PERSONALINFOR* buddy = nullptr;
    NetUIControl* control = nullptr;
};

class VisitOrder : public EntryBench<TestSupport::UiFixture> {
protected:
    void SetUp() override {
        EntryBench::SetUp();
        // With a null protocol there is nobody to ask for a farm, so the replies these tests see
        // are the ones they post.
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
};

TEST_F(VisitOrder, SceneAndAnimalsInEitherOrderEndTheWaitOnce) {
    // 1011 brings the scene and 1009 the animals, as the two flag checks after the first walk
    // show.
    for (const std::vector<int>& order : {std::vector<int>{1011, 1009}, std::vector<int>{1009, 1011}}) {
        // The state of a visit under way is set by hand, so each round begins alike without a user
        // information being entered.
        input->mVisitPending = true;
        input->mSceneArrived = false;
        input->mAnimalsArrived = false;
        startLoadingEffect(gui);
        post(order[0], 10000);
        walk();
        EXPECT_TRUE(loading()) << order[0];
        EXPECT_TRUE(input->mVisitPending);
        EXPECT_EQ(input->mSceneArrived, order[0] == 1011);
        EXPECT_EQ(input->mAnimalsArrived, order[0] == 1009);
        post(order[1], 10000);
        walk();
        EXPECT_FALSE(loading()) << order[1];
        // The second arrival clears the pending flag and both arrival flags together. A flag left
        // set would count as half of the next visit.
        EXPECT_FALSE(input->mVisitPending);
        EXPECT_FALSE(input->mSceneArrived);
        EXPECT_FALSE(input->mAnimalsArrived);
        // Later refreshes of the farm are no visit: they leave a wait that
        // runs for something else alone.
        startLoadingEffect(gui);
        post(kCmdFarmConfig, 10000);
        post(kCmdPetsInfo, 10000);
        walk();
        EXPECT_TRUE(loading());
        // With no visit pending, an arrival is not recorded, so two refreshes in a row cannot add
        // up to the end of a wait.
        EXPECT_FALSE(input->mSceneArrived);
        EXPECT_FALSE(input->mAnimalsArrived);
        stopLoadingEffect(gui);
    }
}

// A user information entered while an earlier farm's animal list had come
// alone: the new farm's scene does not end the wait, its animals do.
TEST_F(VisitOrder, AnEntryForgetsWhatArrivedForTheFarmBefore) {
    // The leftover of the earlier farm. If the entry kept it, the new scene alone would complete
    // the pair and end the wait before the new animals are there.
    input->mAnimalsArrived = true;
    post(kCmdGetUserInfo, 10000, new uint64_t(kFriend));
    walk();
    EXPECT_TRUE(input->mVisitPending);
    EXPECT_FALSE(input->mAnimalsArrived);
    post(kCmdFarmConfig, 10000);
    walk();
    EXPECT_TRUE(loading());
    post(kCmdPetsInfo, 10000);
    walk();
    EXPECT_FALSE(loading());
    EXPECT_FALSE(input->mVisitPending || input->mSceneArrived || input->mAnimalsArrived);
}

TEST_F(VisitOrder, AFailedVisitDoesNothing) {
    post(kCmdGetUserInfo, 10004, nullptr);
    // Status and payload are checked separately: the first record fails by its status, this one
    // succeeds but carries a null pointer. Neither may change the shown farm or start a wait.
    post(kCmdGetUserInfo, 10000, nullptr);  // no id: nothing to enter
    walk();
    EXPECT_EQ(input->mFarmerID, kMe);
    EXPECT_FALSE(input->mVisitPending);
    EXPECT_FALSE(loading());
}

// The loopback server answers the farm's requests with an empty farm.
class Visit : public EntryBench<TestSupport::UiNetFixture> {
protected:
    // The responder is set before the control exists, so it is in place for the first request a
    // test causes. Commands other than the scene and the animals get code 10000 with an empty
    // payload.
    void SetUp() override {
        EntryBench::SetUp();
        responder = [this](const GameRequest& r) {
            std::string payload;
            uint32_t code = 10000;
            if (r.command == kCmdFarmConfig) {
                // The code is chosen before the counter drops, so failScenes = 2 answers 10004,
                // 10004 and from then on 10000.
                code = failScenes > 0 ? 10004 : 10000;
                if (failScenes > 0) --failScenes;
                payload = TestSupport::layoutPayload(TestSupport::FarmLayout());
            }
            if (r.command == kCmdPetsInfo) {
                code = failAnimals ? 10004 : 10000;
                payload = TestSupport::petsPayload({});
            }
            // A failed reply carries an empty payload, whatever was prepared above.
            return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, code, code == 10000 ? payload : ""))},
                               0, false, 0};
        };
        // Called for its effect of creating the instance; the result is not needed here, and
        // TearDown deletes whatever instance exists.
        NetToGameInterface::getInstance();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        // The side that sends requests ends first, then the interface, and last the control, which
        // EntryBench deletes.
        GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        EntryBench::TearDown();
    }
    // Frames of the dispatcher until `done`.
    bool walkUntil(const std::function<bool()>& done) {
        // The walk is part of the condition: each poll first processes what has arrived and then
        // asks done, which runs after walk has released the engine lock.
        return TestSupport::waitUntil([&] {
            walk();
            return done();
        });
    }
    // Counts from the server's first request on, so the numbers add up over a test: the scene test
    // expects 2 and later 4, not 2 twice.
    int requestsOf(uint32_t command) {
        int n = 0;
        for (const GameRequest& r : server->received()) n += r.command == command ? 1 : 0;
        return n;
    }

    // Atomic because the test sets these while the responder may read them as it answers a
    // request.
    std::atomic<int> failScenes{0};
    std::atomic<bool> failAnimals{false};
};

TEST_F(Visit, AFriendsUserInformationShowsTheFriendsFarmAndAskedForMineBringsMineBack) {
    // Leftovers from my own farm: a look-at list, a position in it and a selected tool. The entry
    // must drop all three, since they would otherwise carry over to the friend's farm.
    input->mLookAtList = {3, 4};
    input->mLookAtIndex = 1;
    input->mTool = 1008;
    post(kCmdGetUserInfo, 10000, new uint64_t(kFriend));
    walk();
    EXPECT_EQ(input->mFarmerID, kFriend);
    EXPECT_TRUE(input->mVisitPending);
    EXPECT_TRUE(loading());
    EXPECT_FALSE(shown(kPersonalPanel));
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_TRUE(input->mLookAtList.empty());
    EXPECT_EQ(input->mLookAtIndex, 0);
    // The friend's bars and buttons, the friend's values.
    const struct {
        int id;
        bool visible;
    } friendFarm[] = {{kSignalFirst, true},     {kSignalSecond, true},   {kStorageButtonId, false},
                      {kHomeButtonId, true},    {kOwnToolBarId, false},  {kFriendToolBarId, true},
                      {kFoldedToolBarId, false}, {kRightBarFoldedId, false}, {kRightBarId, true},
                      {kNewsBlinkId, false},    {kFriendStrip, false}};
    for (const auto& v : friendFarm) EXPECT_EQ(shown(v.id), v.visible) << v.id;
    EXPECT_EQ(text(kLevelViewId), "8");
    EXPECT_EQ(text(kMoneyViewId), "777");
    EXPECT_EQ(text(kFarmNameId), gbk("阿明"));
    EXPECT_FLOAT_EQ(static_cast<G_ProgressBar*>(view(kExperienceBarId))->getProgress(), 0.25f);
    EXPECT_EQ(view(kAvatarViewId)->getTexture()->mFileName, "2.png");

    // The friend's farm is asked for; its replies end the wait.
    const std::vector<GameRequest> asked = requestsAfter(0, 3);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].command, 1011u);
    EXPECT_EQ(asked[1].command, 1009u);
    EXPECT_EQ(asked[2].command, 5016u);
    for (const GameRequest& r : asked) EXPECT_EQ(ownerOf(body(r)), kFriend) << r.command;
    // The loading view goes once both the scene and the animals have been processed, which can
    // take several walks.
    EXPECT_TRUE(walkUntil([&] { return !loading(); }));
    EXPECT_FALSE(input->mVisitPending);

    // Asked for my own user information: my farm, bars and values again.
    post(kCmdGetUserInfo, 10000, new uint64_t(kMe));
    walk();
    EXPECT_EQ(input->mFarmerID, kMe);
    const struct {
        int id;
        bool visible;
    } myFarm[] = {{kSignalFirst, false}, {kSignalSecond, false}, {kStorageButtonId, true}, {kHomeButtonId, false},
                  {kOwnToolBarId, true}, {kFriendToolBarId, false}, {kPersonalEdit, true}};
    for (const auto& v : myFarm) EXPECT_EQ(shown(v.id), v.visible) << v.id;
    EXPECT_EQ(text(kLevelViewId), "3");
    EXPECT_EQ(text(kMoneyViewId), "5000");
    EXPECT_EQ(text(kFarmNameId), gbk("小农夫"));
    EXPECT_EQ(view(kAvatarViewId)->getTexture()->mFileName, "1.png");
    EXPECT_TRUE(walkUntil([&] { return !loading(); }));
}

TEST_F(Visit, AFriendWithoutANicknameShowsTheAccountWithFourStars) {
    const struct {
        const char* account;
        // Ten characters, 138 0000 000, keep the first three and the last three, and the four
        // between become stars. The account of seven characters is shown whole.
        const char* shown;
    } cases[] = {{"1380000000", "138****000"}, {"1380000", "1380000"}};
    for (const auto& c : cases) {
        buddy->nickname.clear();
        buddy->account = c.account;
        post(kCmdGetUserInfo, 10000, new uint64_t(kFriend));
        walk();
        EXPECT_EQ(text(kFarmNameId), c.shown);
        // The wait must end before the next round, or its replies would mix with those of the next
        // entry.
        EXPECT_TRUE(walkUntil([&] { return !loading(); }));
    }
}

TEST_F(Visit, TwoFailedScenesAreAskedAgainAtOnceAndTheThirdShowsTheQuitDialog) {
    // The failure that starts it and the two answers to its retries.
    failScenes = 2;
    // The posted failure causes request one, answered 10004, then request two, answered 10004;
    // that is the third failure and shows the dialog. One walk covers it all, as the scene is
    // asked for again within the pass.
    post(kCmdFarmConfig, 10004);
    walk();
    EXPECT_EQ(requestsOf(kCmdFarmConfig), 2);
    EXPECT_TRUE(shown(kQuitDialogId));
    EXPECT_EQ(text(kQuitMessageId), str_loadscene_data_failed);
    // Showing the dialog also resets the count, so a later failure gets its two retries again.
    EXPECT_EQ(control->sceneRetryCount, 0);
    EXPECT_TRUE(input->mNetRetInfos.empty());

    // Two failures, then a success: two retries and no dialog; the count
    // starts again.
    view(kQuitDialogId)->setVisible(false);
    // The posted failure causes request three, which fails, then request four, which succeeds.
    // With the two from before the server has seen four.
    failScenes = 1;
    post(kCmdFarmConfig, 10004);
    walk();
    EXPECT_EQ(requestsOf(kCmdFarmConfig), 4);
    EXPECT_FALSE(shown(kQuitDialogId));
    EXPECT_EQ(control->sceneRetryCount, 0);
}

TEST_F(Visit, FailedAnimalListsAreAskedAgainQueued) {
    // A switch, not a counter: each animal request fails until the end of the test.
    failAnimals = true;
    post(kCmdPetsInfo, 10004);
    walk();
    // Queued: nothing of the retry is in this walk.
    EXPECT_EQ(control->animalRetryCount, 1);
    EXPECT_FALSE(shown(kQuitDialogId));
    // The first retry fails and causes a second, whose failure is the third in all and shows the
    // dialog. That makes two requests, and the count is back at 0.
    EXPECT_TRUE(walkUntil([&] { return shown(kQuitDialogId); }));
    EXPECT_EQ(text(kQuitMessageId), str_loadscene_data_failed);
    EXPECT_EQ(requestsOf(kCmdPetsInfo), 2);
    EXPECT_EQ(control->animalRetryCount, 0);
}

}  // namespace
