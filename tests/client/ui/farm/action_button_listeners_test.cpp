// The farm action buttons over a farm filled in code: each click's request
// as the loopback game server sees it (command, owner, trough or animal id),
// nothing for a focus outside the look-at list or on no target, and one
// request per click of a whole-farm button whatever the focus.
#include "client/ui/farm/action_button_listeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "protocol/commands.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;
using TestSupport::be64;

constexpr uint64_t kFriend = 0x0000000700000009ull;
constexpr int kTroughEntity = 301;
constexpr int kTroughServerId = 77;
constexpr int kAnimalEntity = 302;
constexpr int kAnimalId = 55;
constexpr int kNoTargetEntity = 999;
constexpr uint64_t kProbeOwner = 4242;

class ActionButtonsTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        CGameDataOcean* data = CGameDataOcean::getInstance();
        auto* trough = new CBaseLookum(1, 4, 0, Vector3f(), Quaternion());
        trough->mEntityID = kTroughEntity;
        trough->mLookumID = kTroughServerId;
        ASSERT_TRUE(data->getSceneStatusPool()->putLookum(trough));
        CBaseAnimal* animal = TestSupport::newFarmAnimal(kAnimalId, 1, 1);
        animal->mEntityID = kAnimalEntity;
        ASSERT_TRUE(data->getAnimalPool()->putAnimal(animal));
        input->mFarmerID = kFriend;
        // No reply at all: no reply may change the farm or send a follow-up
        // request of its own between two clicks.
        responder = [](const GameRequest&) { return TestSupport::ReplyScript{{}, 0, true, 0}; };
    }
    std::vector<int> lookAt = {kNoTargetEntity, kTroughEntity, kAnimalEntity};
    // A button carrying the listener, clicked once with the look-at index
    // at `focus`; the requests that reached the server before a probe
    // queued after the click (the worker sends in queue order).
    std::vector<GameRequest> clickWith(G_MouseListener* listener, int focus) {
        auto* button = new G_Button();
        button->addMouseListener(listener);
        root->addView(button, new G_RelativeLayoutParams(40, 40, 100, 100));
        layout();
        input->mLookAtList = lookAt;
        input->mLookAtIndex = focus;
        const std::size_t before = server->received().size();
        click(button);
        root->removeView(button);
        EXPECT_TRUE(protocol->getBucketInfo(kProbeOwner, false));
        const auto isProbe = [](const GameRequest& r) {
            return r.command == kCmdFetchBucketInfo && body(r) == K + be64(kProbeOwner);
        };
        std::vector<GameRequest> got;
        for (std::size_t wanted = 1; wanted < 6; ++wanted) {
            got.clear();
            // The reply side refreshes the animals (1009) and the troughs
            // (1013, another owner than the probe's) after some actions,
            // whatever their outcome; no button sends those.
            for (const GameRequest& r : requestsAfter(before, wanted))
                if (r.command != kCmdPetsInfo && (r.command != kCmdFetchBucketInfo || isProbe(r))) got.push_back(r);
            if (!got.empty() && isProbe(got.back())) break;
        }
        EXPECT_TRUE(!got.empty() && isProbe(got.back())) << "the probe never came";
        if (!got.empty()) got.pop_back();
        return got;
    }
};

using Make = std::function<G_MouseListener*(CFarmScriptInterface*, G_GUIManager*)>;
template <class L>
Make make() {
    return [](CFarmScriptInterface* f, G_GUIManager* g) { return new L(f, g); };
}

TEST_F(ActionButtonsTest, EachButtonSendsItsRequestForTheFocusedTarget) {
    const struct {
        const char* name;
        Make listener;
        int focus;
        uint32_t command;
        std::string body;
    } cases[] = {
        {"steal a trough", make<StealButtonListener>(), 1, 5003, K + be64(kFriend) + be32(kTroughServerId)},
        {"harvest a trough", make<FengShouButtonListener>(), 1, 1012, K + be32(kTroughServerId)},
        {"harvest an animal", make<FengShouButtonListener>(), 2, 2016, K + be32(kAnimalId)},
        {"hurry", make<GanChanButtonListener>(), 2, 2017, K + be64(kFriend) + be32(kAnimalId)},
        {"drug", make<Pohuai_Button_Listener>(), 2, 2019, K + be64(kFriend) + be32(kAnimalId)},
        {"cure", make<ZhiLiao_Button_Listener>(), 2, 2018, K + be64(kFriend) + be32(kAnimalId)},
        {"steal all", make<StealButton_ALL_Listener>(), 7, 5014, K + be64(kFriend)},
        {"harvest all", make<FengShouButton_ALL_Listener>(), -1, 2025, K},
        {"hurry all", make<GanChanButton_ALL_Listener>(), 0, 2024, K + be64(kFriend)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GameRequest> got = clickWith(c.listener(farm, gui), c.focus);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].command, c.command);
        EXPECT_TRUE(got[0].signatureOk);
        EXPECT_EQ(body(got[0]), c.body);
    }
}

TEST_F(ActionButtonsTest, NothingIsSentWithoutAFocusedTarget) {
    const struct {
        const char* name;
        Make listener;
        int focus;
    } cases[] = {
        {"steal, no target", make<StealButtonListener>(), 0},
        {"steal an animal", make<StealButtonListener>(), 2},
        {"steal past the list", make<StealButtonListener>(), 3},
        {"harvest before the list", make<FengShouButtonListener>(), -1},
        {"harvest, no target", make<FengShouButtonListener>(), 0},
        {"hurry a trough", make<GanChanButtonListener>(), 1},
        {"drug past the list", make<Pohuai_Button_Listener>(), 3},
        {"cure before the list", make<ZhiLiao_Button_Listener>(), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(clickWith(c.listener(farm, gui), c.focus).empty());
    }
    lookAt.clear();
    EXPECT_TRUE(clickWith(new StealButtonListener(farm, gui), 0).empty());
}

TEST_F(ActionButtonsTest, OnTheOwnFarmTheOwnerIsThePlayer) {
    input->mFarmerID = 1;
    const std::vector<GameRequest> got = clickWith(new ZhiLiao_Button_Listener(farm, gui), 2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(body(got[0]), K + be64(1) + be32(kAnimalId));
}

}  // namespace
