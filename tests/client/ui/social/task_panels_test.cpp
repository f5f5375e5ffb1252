// The two builders the interface keeps but never calls: createUI leaves
// them out, and each, called on its own, builds its tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Runs the interface builders and inspects the resulting views by their numeric ids. One test
// records the steps of a full createUI through a journal callback, while the others build a single
// panel with buildFarmUI and check its texts, sizes and visibility. text() casts without a check,
// so it may be used only with ids of text views.
class TaskPanelsTest : public TestSupport::UiFixture {
protected:
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
};

TEST_F(TaskPanelsTest, CreateUICallsNeither) {
    std::vector<std::string> journal;
    // The callback holds a reference to the local journal, so it has to be taken out again before
    // the test ends.
    CFarmUI::setBuildJournal([&](const std::string& step) { journal.push_back(step); });
    {
        TestSupport::CaptureStdout quiet;
        CFarmUI::getInstance()->createUI(farm);
    }
    CFarmUI::setBuildJournal(nullptr);
    // Without this check an empty journal would let the loop below pass with nothing examined.
    EXPECT_FALSE(journal.empty());
    for (const std::string& step : journal) {
        EXPECT_EQ(step.find("TaskPanel"), std::string::npos);
        EXPECT_EQ(step.find("AddFriends"), std::string::npos);
    }
    EXPECT_EQ(gui->getViewById(5041), nullptr);
    EXPECT_EQ(gui->getViewById(2050), nullptr);
    // createUI was called directly on the singleton here, so the test deletes that instance
    // itself.
    delete CFarmUI::getInstance();
}

TEST_F(TaskPanelsTest, TaskPanelBuildsHiddenAndCancelHidesIt) {
    buildFarmUI({FarmUIBuilders::taskPanel});
    G_View* panel = view(5041);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getWidth(), 400);
    EXPECT_EQ(panel->getHeight(), 280);
    EXPECT_EQ(text(5040), str_panel_task_text);
    EXPECT_EQ(text(5042), "2222");
    EXPECT_EQ(text(5043), "adfsdfsdf:");
    EXPECT_EQ(text(5045), "\xBD\xB1\xC0\xF8\xC4\xC1\xB2\xDD\xCA\xAE\xBF\xC5:");
    EXPECT_EQ(static_cast<G_Button*>(view(5046))->getText(), str_btn_pre);
    EXPECT_EQ(static_cast<G_Button*>(view(5047))->getText(), str_btn_next);
    EXPECT_EQ(gui->getViewById(5044), nullptr);
    // The body fills what the 30-pixel title picture leaves.
    EXPECT_EQ(view(5042)->getParent()->getHeight(), 250);
    expectTexturesInPack(panel);

    panel->setVisible(true);
    // The panel is built hidden, so it is shown and given a frame before the cancel button can be
    // clicked.
    frame();
    click(findByText(panel, str_btn_cancel));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(TaskPanelsTest, AddFriendsPanelBuildsShownWithFiveRows) {
    buildFarmUI({FarmUIBuilders::addFriends});
    G_View* panel = view(2050);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->getAlpha(), 0.8f);
    EXPECT_EQ(text(2051), str_add_friend_title);
    EXPECT_EQ(static_cast<G_Button*>(view(2052))->getText(), str_btn_exit);
    EXPECT_EQ(static_cast<G_Button*>(view(2053))->getText(), str_btn_average);
    for (int i = 0; i < 5; ++i) {
        // Row i takes its ids from base 2054 + i: the row view is base + 15 and its texts and
        // marks lie at + 10, + 20 and + 25. Row 4 therefore ends at 2083, which makes 2084 the
        // first id that must not exist.
        const int base = 2054 + i;
        EXPECT_FLOAT_EQ(view(base + 15)->getAlpha(), 0.35f);
        EXPECT_EQ(view(base)->getParent(), view(base + 15));
        EXPECT_EQ(text(base + 10), "152\xBC\xB6");
        EXPECT_TRUE(view(base + 20)->isVisible());
        EXPECT_FALSE(view(base + 25)->isVisible());
        // Rows lie 48 apart, so row 4 is 192 from row 0. The absolute value keeps the check
        // independent of the direction in which y grows.
        EXPECT_EQ(std::abs(view(base + 15)->getRect().y1 - view(2054 + 15)->getRect().y1), 48 * i);
    }
    EXPECT_EQ(gui->getViewById(2084), nullptr);
    expectTexturesInPack(panel);
}

}  // namespace
