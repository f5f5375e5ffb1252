// The demo's HUD through the game's own frames against the development
// server's world (in this process, on 127.0.0.1 with a port it chose): the
// demo farm entered as the program enters it, every panel built, drawn
// offscreen. The HUD shows the demo player's avatar, name, level, money and
// bar; harvesting the grown animal with the harvest tool floats the
// experience and moves the bar; asking for a friend's user information
// shows the friend's farm, values and tool bar; asking for mine brings
// mine back. The bag places its cow on an empty land, and the prop of the
// bag, used on an animal, hangs its billboard over it. Screenshots of each
// step are written into the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm/action_panels.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/hud/hud.h"
#include "client/ui/list_results.h"
#include "client/ui/farm/prop_mode.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/ui_fixture.h"
#include "tools/file_writers/ui_pack.h"
#include "tests/tools/dev/demo_session.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace TestSupport;
using namespace FileWriters;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kHarvestTool = 1008;
// The demo player's grown animal.
constexpr int kGrownAnimal = 6;

std::string gbk(const std::string& utf8) {
    std::string out;
    Platform::utf8ToGbkText(utf8, out);
    return out;
}

class DemoHud : public DemoSession::FarmTest {
protected:
    DemoHud() : FarmTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWorld());
        ASSERT_NO_FATAL_FAILURE(enterFarm(DemoWorld::config("127.0.0.1", world.port()), FarmSceneOptions{}));
        // The test's own failures must be seen.
        log.reset();
    }

    std::string text(int id) { return static_cast<Korrin::G_TextView*>(view(id))->getText(); }
    float bar() { return static_cast<Korrin::G_ProgressBar*>(view(kExperienceBarId))->getProgress(); }
    // Asks for a player's user information as the game does and waits for
    // the farm it shows.
    void askUserInformation(uint64_t id) {
        ASSERT_TRUE(protocol->getUserInfo(id, false, false));
        ASSERT_TRUE(framesUntil([&] { return G_WinUserInput::getInstance()->mFarmerID == id && loading(); }));
        ASSERT_TRUE(framesUntil([&] { return !loading(); }));
        scene->frame(16.0);
    }
    // Clicks the button of the bag's cell showing that goods on this page.
    void clickBagGoods(int goodsId) {
        auto* grid = static_cast<Korrin::G_GridView*>(view(kBagGoodsGridId));
        const auto& items = static_cast<BagAutoAdapter*>(grid->getAdapter())->items();
        const auto at = std::find_if(items.begin(), items.end(), [&](const BagKey& k) { return k.id == goodsId; });
        std::string shown;
        for (const BagKey& k : items) shown += " " + std::to_string(k.id);
        ASSERT_NE(at, items.end()) << "goods " << goodsId << " is not shown; shown:" << shown;
        const std::size_t position = static_cast<std::size_t>(at - items.begin());
        ASSERT_LT(position, static_cast<std::size_t>(kBagPageSize));
        ASSERT_TRUE(click(grid->getInsertionOrder().at(position)->getViewById(1)));
    }
    static bool inScene(int entityId) {
        return entityId != WRONG_ID && Korrin::G_DataOcean::getInstance()->getEntityPool()->get(entityId) != nullptr;
    }
    void shot(const std::string& name) { EXPECT_TRUE(gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/" + name)); }
    // The avatar's picture is drawn at the avatar's place.
    void expectAvatarDrawn(const char* picture) {
        const Korrin::Rect& r = view(kAvatarViewId)->getAbsoluteRect();
        const Pixel p = gl.pixel((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        const uint32_t rgba = findUiPicture(picture)->rgba;
        EXPECT_NEAR(p.r, static_cast<int>(rgba >> 24 & 0xFF), 6) << picture;
        EXPECT_NEAR(p.g, static_cast<int>(rgba >> 16 & 0xFF), 6) << picture;
        EXPECT_NEAR(p.b, static_cast<int>(rgba >> 8 & 0xFF), 6) << picture;
    }

    // What the world's bag holds of a goods.
    uint32_t bagCount(uint32_t goods) {
        return world.service.withWorld(
            [goods](DevServer::World& w) { return w.heldCount(DemoWorld::kPlayerId, DevServer::Place::Bag, goods); });
    }
};

TEST_F(DemoHud, HarvestMovesTheBarAndVisitsSwitchTheHudBetweenFriendAndMe) {
    // My farm: entered through my own user information.
    askUserInformation(DemoWorld::kPlayerId);
    ASSERT_TRUE(served("user information 10001"));
    ASSERT_TRUE(served("farm 10001: command 1009"));
    EXPECT_EQ(text(kFarmNameId), gbk("小农夫"));
    EXPECT_EQ(text(kLevelViewId), "2");
    EXPECT_EQ(text(kMoneyViewId), "5000");
    EXPECT_FLOAT_EQ(bar(), 300.0f / 600.0f);
    EXPECT_TRUE(view(kOwnToolBarId)->isVisible());
    expectAvatarDrawn("1.png");
    shot("demo_hud_mine.png");

    // The harvest tool on the grown animal, then the harvest button.
    CBaseAnimal* grown = CGameDataOcean::getInstance()->getAnimalPool()->getBaseAnimal(kGrownAnimal);
    ASSERT_NE(grown, nullptr);
    const int grownEntity = grown->mEntityID;
    ASSERT_TRUE(click(view(kHarvestTool)));
    G_WinUserInput* input = G_WinUserInput::getInstance();
    ASSERT_EQ(input->mTool, kHarvestTool);
    int index = -1;
    for (std::size_t i = 0; i < input->mLookAtList.size(); ++i)
        if (input->mLookAtList[i] == grownEntity) index = static_cast<int>(i);
    ASSERT_GE(index, 0) << "the grown animal is one of the harvest's targets";
    input->mLookAtIndex = index;
    scene->frame(16.0);
    ASSERT_TRUE(click(view(kHarvestButtonId)));
    ASSERT_TRUE(framesUntil([&] { return text(kExperienceTextId) == "+30"; }));
    EXPECT_TRUE(served("catch animal 6"));
    EXPECT_TRUE(view(kExperienceToastId)->isVisible());
    EXPECT_FLOAT_EQ(bar(), 330.0f / 600.0f);
    EXPECT_EQ(CGameDataOcean::getInstance()->getAnimalPool()->getBaseAnimal(kGrownAnimal), nullptr);
    shot("demo_hud_harvest.png");

    // A friend's user information: the friend's farm and values, bar 3.
    const uint64_t friendId = DemoWorld::kFriendIds[0];
    askUserInformation(friendId);
    EXPECT_TRUE(served("user information 10002"));
    EXPECT_TRUE(served("farm 10002: command 1011"));
    EXPECT_EQ(text(kFarmNameId), gbk("阿明"));
    EXPECT_EQ(text(kLevelViewId), "4");
    EXPECT_EQ(text(kMoneyViewId), "8000");
    EXPECT_FLOAT_EQ(bar(), 1900.0f / 2000.0f);  // 1900 of the 2000 that level 4 leaves at
    EXPECT_TRUE(view(kFriendToolBarId)->isVisible());
    EXPECT_FALSE(view(kOwnToolBarId)->isVisible());
    EXPECT_TRUE(view(kHomeButtonId)->isVisible());
    EXPECT_FALSE(view(kStorageButtonId)->isVisible());
    shot("demo_hud_friend.png");

    // Mine again.
    askUserInformation(DemoWorld::kPlayerId);
    EXPECT_EQ(text(kFarmNameId), gbk("小农夫"));
    EXPECT_EQ(text(kLevelViewId), "2");
    EXPECT_EQ(text(kMoneyViewId), "5000");
    EXPECT_FLOAT_EQ(bar(), 330.0f / 600.0f);
    EXPECT_TRUE(view(kOwnToolBarId)->isVisible());
    EXPECT_FALSE(view(kFriendToolBarId)->isVisible());
    expectAvatarDrawn("1.png");
    shot("demo_hud_home.png");
}

}  // namespace

namespace {

TEST_F(DemoHud, TheBagPlacesItsCowAndAPropUsedOnAnAnimalShowsItsBillboards) {
    askUserInformation(DemoWorld::kPlayerId);
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    ASSERT_EQ(animals->getBaseAnimal(7), nullptr) << "land 7 starts empty";
    // The shop's props list, which the bag's prop needs, comes with its tab.
    ASSERT_TRUE(click(view(kShopButtonId)));
    ASSERT_TRUE(framesUntil([&] { return view(kShopPanelId)->isVisible(); }));
    ASSERT_TRUE(click(view(kShopPropsTabId)));
    ASSERT_TRUE(framesUntil([&] { return served("shop list 50") && !loading(); }));
    ASSERT_TRUE(click(TestSupport::UiFixture::findByText(view(kShopGoodsPageId), str_btn_close)));
    ASSERT_FALSE(view(kShopPanelId)->isVisible());

    // The bag, its cow, the breeding question, yes.
    ASSERT_TRUE(click(view(kBagControlId)));
    ASSERT_TRUE(framesUntil([&] { return served("bag") && view(kBagPanelId)->isVisible(); }));
    shot("demo_hud_bag.png");
    clickBagGoods(static_cast<int>(DemoWorld::kAnimalGoods));
    ASSERT_TRUE(view(kConfirmDialogId)->isVisible());
    ASSERT_TRUE(click(TestSupport::UiFixture::findByText(view(kConfirmDialogId), str_btn_ok)));
    ASSERT_TRUE(framesUntil([&] { return animals->getBaseAnimal(7) != nullptr; }));
    // The reply's record, posted before the animal arrived, refreshes the bag
    // on the next frame.
    scene->frame(16.0);
    EXPECT_TRUE(served("place animal 40001 on land 7"));
    const CBaseAnimal* placed = animals->getBaseAnimal(7);
    EXPECT_EQ(placed->nGrowType, 1);
    EXPECT_TRUE(inScene(placed->mEntityID)) << "the new animal stands on the farm";
    EXPECT_EQ(bagCount(DemoWorld::kAnimalGoods), 0u);
    EXPECT_EQ(text(kMoneyViewId), "5000");
    shot("demo_hud_placed.png");

    // The bag's props tab, the prop: the prop mode shows the time
    // left over the first animal it suits.
    ASSERT_TRUE(view(kBagPanelId)->isVisible()) << "the bag stays open";
    ASSERT_TRUE(click(view(kBagPropsTabId)));
    clickBagGoods(static_cast<int>(DemoWorld::kPropsGoods));
    ASSERT_TRUE(view(kPropPanelId)->isVisible()) << "the prop mode is on";
    G_WinUserInput* input = G_WinUserInput::getInstance();
    ASSERT_FALSE(input->mLookAtList.empty());
    CBaseAnimal* chosen = animals->getBaseAnimalByEntityID(input->getLookAtEntity(input->mLookAtIndex));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(inScene(chosen->mAttriBillBoardEntityID)) << "the time billboard hangs over the chosen animal";
    scene->frame(16.0);
    shot("demo_hud_prop_mode.png");

    // Used: the animal carries the prop's billboard.
    const int usedOn = chosen->mAnimalID;
    ASSERT_TRUE(click(view(kPropButtonId)));
    ASSERT_TRUE(framesUntil([&] { return chosen->mProps && !chosen->mProps->empty(); }));
    EXPECT_TRUE(served("use prop 30001 on animal " + std::to_string(usedOn)));
    EXPECT_EQ(chosen->mProps->front().goodsID, static_cast<int>(DemoWorld::kPropsGoods));
    EXPECT_TRUE(inScene(chosen->mProps->front().entityID)) << "the prop's billboard hangs over the animal";
    EXPECT_EQ(chosen->mAttriBillBoardEntityID, WRONG_ID);
    EXPECT_EQ(bagCount(DemoWorld::kPropsGoods), 2u);
    scene->frame(16.0);
    shot("demo_hud_prop_used.png");
}

}  // namespace
