// Presents and prizes over the loopback game server: the present button
// putting the bag into present mode, the prize icon asking for its prize,
// the exit buttons, and the present and stand-alone harvest panels, which
// the interface keeps without building them.
#include "client/ui/social/present_listeners.h"

#include "client/game/data_ocean.h"
#include "client/game/user_input.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/trade/bag_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// The first three tests put the real listeners on bare buttons and click those, so each effect
// shows without the panels that would hold them; the last three work with what the interface
// itself builds.
class PresentListenersTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        // The listeners show the loading view by id, so the loading effect has to be built before
        // the first click.
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect});
    }
    // A registered view of that class under the root, shown.
    template <class View>
    View* add(int id, int x = 0) {
        // The view is entered twice: addView gives it a place in the root, and registerView lets
        // the listeners and view(id) find it by its id.
        auto* made = new View();
        CFarmUI::getInstance()->getRootView()->addView(made, new G_RelativeLayoutParams(30, 30, x, 0));
        gui->registerView(id, made);
        return made;
    }
    // Views are 30 wide, so buttons and panels stay apart only if their x values differ by 30 or
    // more; the default x of 0 stacks them.
    G_Button* button(G_MouseListener* listener, int id, int x) {
        auto* b = add<G_Button>(id, x);
        b->addMouseListener(listener);
        return b;
    }
    // The order of arrival is kept, so comparing the result with a one-element vector checks both
    // the number of requests and their command.
    std::vector<uint32_t> commandsAfter(std::size_t before, std::size_t count) {
        std::vector<uint32_t> commands;
        for (const GameRequest& r : requestsAfter(before, count)) commands.push_back(r.command);
        return commands;
    }
};

TEST_F(PresentListenersTest, PresentButtonOpensTheBagInPresentMode) {
    // All eleven buttons start pressed, the opposite of what most should end in: the click has to
    // release nine of them and leave 1005 and 1010 as they were.
    for (int id = 1004; id <= 1014; ++id) add<G_Button>(id)->setState(VIEW_STATE_PRESSED);
    // These two start hidden and without text, so the listener has to both show and fill them.
    for (int id : {2102, 5117}) add<G_TextView>(id)->setVisible(false);
    // This view and view 9 start shown, so finding them hidden later proves that the click did it.
    add<G_TextView>(2060);
    add<G_View>(9);
    G_Button* present = button(new PresentListener(gui, farm), kPresentButtonId, 200);
    layout();
    frame();
    // Counted just before the click, so that requests sent earlier are not taken for the
    // listener's own.
    const std::size_t before = server->received().size();
    click(present);
    for (int id = 1004; id <= 1014; ++id) {
        const bool kept = id == 1005 || id == 1010;
        EXPECT_EQ(view(id)->getState(), kept ? VIEW_STATE_PRESSED : VIEW_STATE_NORMAL) << id;
    }
    for (int id : {2102, 5117}) {
        EXPECT_TRUE(view(id)->isVisible());
        EXPECT_EQ(static_cast<G_TextView*>(view(id))->getText(), str_present_chose_present);
    }
    EXPECT_FALSE(view(2060)->isVisible());
    EXPECT_FALSE(view(9)->isVisible());
    EXPECT_TRUE(view(kLoadingViewId)->isVisible());
    EXPECT_EQ(commandsAfter(before, 1), std::vector<uint32_t>{kCmdFetchPackage});
}

TEST_F(PresentListenersTest, PrizeIconHidesAtOnceAndAsksForThePrize) {
    G_Button* icon = button(new presentBlinkListener(gui, farm), kPrizeIconId, 0);
    layout();
    frame();
    const std::size_t before = server->received().size();
    click(icon);
    // Checked straight after the click, before the test waits for the request to reach the server:
    // the listener hides the icon itself and does not leave it to the reply.
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(view(kLoadingViewId)->isVisible());
    EXPECT_EQ(commandsAfter(before, 1), std::vector<uint32_t>{kCmdReceivePresent});
}

TEST_F(PresentListenersTest, ExitButtonsHideTheirPanels) {
    add<G_View>(kPrizePanelId, 100);
    add<G_View>(kPresentPanelId, 140);
    // Both exit buttons are registered under id 0, so the test works with the returned pointers;
    // view(0) could not tell them apart.
    G_Button* prizeExit = button(new PriceExitListener(gui, farm), 0, 0);
    G_Button* presentExit = button(new PresentExitListener(gui, farm), 0, 40);
    layout();
    frame();
    click(prizeExit);
    EXPECT_FALSE(view(kPrizePanelId)->isVisible());
    // The other panel must still be open here, or a listener that closes both panels would pass.
    EXPECT_TRUE(view(kPresentPanelId)->isVisible());
    click(presentExit);
    EXPECT_FALSE(view(kPresentPanelId)->isVisible());
}

TEST_F(PresentListenersTest, CreateUIBuildsNeitherKeptPanel) {
    // The interface from SetUp goes first, so that createUI runs on a fresh instance and no view
    // built earlier can answer the lookups below.
    delete CFarmUI::getInstance();
    {
        // The capture ends with this block, so the messages of a failing check after it still
        // reach the output.
        TestSupport::CaptureStdout quiet;
        CFarmUI::getInstance()->createUI(farm);
    }
    // 2100 is the grid inside the present panel, so the check covers a child as well as the two
    // panels.
    for (int id : {kPresentPanelId, 2100, kMyHarvestPanelId}) EXPECT_EQ(gui->getViewById(id), nullptr) << id;
}

TEST_F(PresentListenersTest, PresentPanelBuildsShownAndCloses) {
    buildFarmUI({FarmUIBuilders::presentPanel});
    G_View* panel = view(kPresentPanelId);
    // Nothing has called setVisible yet: the builder itself leaves this panel shown, unlike the
    // harvest panel in the next test.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(panel->getWidth(), 351);
    EXPECT_EQ(static_cast<G_GridView*>(view(2100))->getNumColumns(), 3);
    EXPECT_EQ(static_cast<G_TextView*>(view(2101))->getText(), "12/12");
    expectTexturesInPack(panel);
    frame();
    click(findByText(panel, str_btn_close));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PresentListenersTest, StandAloneHarvestPanelWithoutAdapterDoesNotPage) {
    buildFarmUI({FarmUIBuilders::myHarvest});
    G_View* panel = view(kMyHarvestPanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getWidth(), 400);
    EXPECT_EQ(panel->getHeight(), 280);
    expectTexturesInPack(panel);
    // The panel is built hidden, so it is shown and given a frame before its arrows are clicked.
    panel->setVisible(true);
    frame();
    std::vector<G_View*> arrows;
    // The arrows are told from the page's other children by being buttons without text. The count
    // check below keeps the click loop from passing on an empty list.
    for (G_View* child : static_cast<G_ViewGroup*>(view(kHarvestPageId))->getInsertionOrder()) {
        auto* b = dynamic_cast<G_Button*>(child);
        if (b && b->getText().empty()) arrows.push_back(child);
    }
    ASSERT_EQ(arrows.size(), 2u);
    for (G_View* arrow : arrows) click(arrow);
    EXPECT_EQ(static_cast<G_TextView*>(view(kHarvestPageTextId))->getText(), "1/1");
    EXPECT_TRUE(view(kHarvestEmptyId)->isVisible());
}

}  // namespace

namespace {

// No server takes part here: each test puts a finished record into the input's list by hand and
// lets the dispatcher turn it into a toast.
class PresentResultTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::bag});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        // The dispatcher was given the gui and input of the base fixture, so it has to go before
        // the base takes them down.
        delete control;
        UiFixture::TearDown();
    }
    // One 2027 record carrying its result, as the reply side leaves it.
    void present(int code, const std::string& line, const std::string& serverText, int goodsType) {
        auto* result = new PresentResult;
        result->code = code;
        result->line = line;
        result->serverText = serverText;
        result->goodsType = goodsType;
        NET_RET_INFO record;
        record.act = PresentResult::kAct;
        // The code goes in twice, as the record's status and inside the result, and the two must
        // agree.
        record.status = code;
        record.payload = result;
        input->mNetRetInfos.push_back(record);
        TestSupport::CaptureStdout quiet;
        control->processRusult();
    }
    // The text view keeps its last message, so two calls of present in one test need different
    // texts; with equal ones the second check would pass on the first toast.
    std::string toast() { return static_cast<G_TextView*>(view(kMessageTextId))->getText(); }

    NetUIControl* control = nullptr;
};

TEST_F(PresentResultTest, SuccessShowsTheLineAndRefreshesTheBag) {
    // Hidden by hand, so that only a refresh of the bag can bring the empty mark back.
    view(kBagEmptyTextId)->setVisible(false);
    present(10000, "given", "", 51);
    EXPECT_EQ(toast(), "given");
    EXPECT_TRUE(view(kBagEmptyTextId)->isVisible()) << "the emptied bag shows its empty mark after the refresh";
    present(10000, "ornament given", "", 52);
    EXPECT_EQ(toast(), "ornament given");
}

TEST_F(PresentResultTest, ARefusalShowsTheServersTextOrTheNetworkError) {
    present(10001, "", "not your friend", 51);
    EXPECT_EQ(toast(), "not your friend");
    // With the server's text empty too, the toast falls back to the general network error and does
    // not come up blank.
    present(10001, "", "", 51);
    EXPECT_EQ(toast(), str_network_error);
}

}  // namespace
