// The conventions the list handlers share: page counts, the page indicator
// and the failure path of a list the player waits for.
#include "client/ui/list_results.h"

#include <gtest/gtest.h>

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Page count is items divided by size, rounded up, and at least 1: 13 items at 6 a page fill two
// pages and start a third. An empty or negative count still gives one page, and a size of 0 counts
// as one item a page, so 4 items give 4.
TEST(ListPageCount, RoundsUpAndNeverGoesBelowOnePage) {
    const struct {
        int items, size, pages;
    } cases[] = {{0, 6, 1}, {1, 6, 1}, {6, 6, 1}, {7, 6, 2}, {12, 6, 2}, {13, 6, 3},
                 {0, 5, 1}, {5, 5, 1}, {6, 5, 2}, {-3, 6, 1}, {4, 0, 4}, {17, 8, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(listPageCount(c.items, c.size), c.pages) << c.items << " items, " << c.size << " a page";
}

// Puts two registered views under the root, one with text and one without, so the tests can tell a
// failed lookup from a view of the wrong kind.
class ListResultsTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect});
        label = new G_TextView();
        // Starts hidden, so a visible label later proves that showPageText showed it.
        label->setVisible(false);
        ui->getRootView()->addView(label, new G_RelativeLayoutParams(-2, -2, 0, 0));
        gui->registerView(kLabelId, label);
        plain = new G_RelativeLayout();
        ui->getRootView()->addView(plain, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(kPlainId, plain);
        // No protocol is passed, as these tests send no requests.
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        // The control was built on the fixture's gui and input, so it goes before the base class
        // tears down.
        delete control;
        UiFixture::TearDown();
    }

    static constexpr int kLabelId = 7700;
    static constexpr int kPlainId = 7701;
    CFarmUI* ui = nullptr;
    G_TextView* label = nullptr;
    G_View* plain = nullptr;
    NetUIControl* control = nullptr;
};

// The page index counts from 0 and the text from 1: index 2 of 3 reads "3/3".
TEST_F(ListResultsTest, PageTextCountsFromOneAndShowsTheLabel) {
    EXPECT_EQ(showPageText(gui, kLabelId, 0, 3), label);
    EXPECT_EQ(label->getText(), "1/3");
    EXPECT_TRUE(label->isVisible());
    showPageText(gui, kLabelId, 2, 3);
    EXPECT_EQ(label->getText(), "3/3");
}

TEST_F(ListResultsTest, PageTextOnAViewWithoutTextChangesNothing) {
    plain->setVisible(false);
    EXPECT_EQ(showPageText(gui, kPlainId, 0, 1), nullptr);
    EXPECT_FALSE(plain->isVisible());
    // No view is registered under 9999 here; the answer is null, as for a view without text.
    EXPECT_EQ(showPageText(gui, 9999, 0, 1), nullptr);
}

TEST_F(ListResultsTest, FailureToastsByStatusAndStopsTheLoadingEffect) {
    const struct {
        int status;
        const char* text;
    } cases[] = {{kStatusServerBusy, str_server_busy}, {10001, str_network_error}, {0, str_network_error}};
    for (const auto& c : cases) {
        // Started anew for each case, because the previous failure hid the effect and the last
        // check would otherwise prove nothing.
        startLoadingEffect(gui);
        NET_RET_INFO record;
        record.act = kCmdFetchPackage;
        record.status = c.status;
        // The record is a local of this loop, so failListLoad must not free it.
        failListLoad(control, &record);
        EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), c.text) << c.status;
        EXPECT_TRUE(view(kMessageToastId)->isVisible());
        EXPECT_FALSE(view(kLoadingViewId)->isVisible()) << c.status;
    }
}

}  // namespace
