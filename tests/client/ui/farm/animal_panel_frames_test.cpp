// The animal information panel of the look tool through whole frames of
// the scene controller (events, the panel step, the farm camera): the look
// button picks the animals in the camera's order and shows the first; the
// panel's next and previous buttons step through them and wrap at both
// ends; a farm with one animal shows it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/ui/farm/animal_info_panel.h"
#include "engine/asset/asset.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"

namespace {

using namespace TestSupport;
namespace M = TestSupport::FarmModel;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLookButton = 1004;
constexpr int kNameView = 28;

class AnimalPanelFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        FarmSceneOptions options;
        options.interface = true;
        options.farmCamera = true;
        scene = std::make_unique<FarmScene>(kWidth, kHeight, farmConfig(), options);
        ASSERT_TRUE(scene->ok());
        gui = scene->control->getGUIManager();
        events = scene->control->getEventManager();
        input = G_WinUserInput::getInstance();
    }
    void TearDown() override { scene.reset(); }

    // An animal in a growth stage with that much time left in it.
    void addAnimal(int id, int stage, int left, const std::string& name) {
        CBaseAnimal* a = scene->addAnimal(id, M::kCow, Korrin::Vector3f(-150.0f + 100.0f * id, 0, 100));
        ASSERT_NE(a, nullptr);
        a->nGrowType = stage;
        a->mTotalTime = 1000;
        a->mTimeUsed = 1000 - left;
        a->mName = name;
    }
    // A press and release on the view's laid-out centre, then one whole frame.
    void click(Korrin::G_View* view) {
        ASSERT_NE(view, nullptr);
        gui->requestLayout(kWidth, kHeight);
        const Korrin::Rect& r = view->getAbsoluteRect();
        events->importMouseDown((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->importMouseUp((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        scene->frame(16.0);
    }
    // The panel's arrow showing that picture.
    Korrin::G_View* arrow(const char* picture) {
        auto* panel = static_cast<Korrin::G_ViewGroup*>(gui->getViewById(kAnimalPanelId));
        for (Korrin::G_View* child : panel->getInsertionOrder())
            if (child->getTexture() && child->getTexture()->mFileName == picture) return child;
        ADD_FAILURE() << "no arrow " << picture;
        return nullptr;
    }
    std::string shownName() { return static_cast<Korrin::G_TextView*>(gui->getViewById(kNameView))->getText(); }

    OffscreenGL gl{kWidth, kHeight};
    std::unique_ptr<FarmScene> scene;
    Korrin::G_GUIManager* gui = nullptr;
    Korrin::G_EventManager* events = nullptr;
    G_WinUserInput* input = nullptr;
};

TEST_F(AnimalPanelFramesTest, NextAndPreviousStepThroughTheAnimalsAndWrapAtBothEnds) {
    // The camera's order: growing animals by time left, then those waiting
    // to give birth, then the grown ones.
    addAnimal(1, 5, 0, "grown");
    addAnimal(2, 1, 500, "slow");
    addAnimal(3, 3, 200, "waiting");
    addAnimal(4, 1, 100, "quick");
    scene->frame(16.0);

    click(gui->getViewById(kLookButton));
    EXPECT_EQ(input->mTool, kLookButton);
    ASSERT_TRUE(gui->getViewById(kAnimalPanelId)->isVisible());
    EXPECT_EQ(input->mToolTargets, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(shownName(), "quick");

    const struct {
        const char* arrow;
        int index;
        const char* name;
    } steps[] = {
        {"panel_right.png", 1, "slow"},  {"panel_right.png", 2, "waiting"}, {"panel_right.png", 3, "grown"},
        {"panel_right.png", 0, "quick"}, {"panel_left.png", 3, "grown"},    {"panel_left.png", 2, "waiting"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.arrow) + " to " + s.name);
        click(arrow(s.arrow));
        EXPECT_EQ(input->mToolTargetIndex, s.index);
        EXPECT_EQ(shownName(), s.name);
        EXPECT_EQ(input->mFocusedAnimalID, input->mToolTargets[static_cast<std::size_t>(s.index)]);
        EXPECT_TRUE(gui->getViewById(kAnimalPanelId)->isVisible());
        EXPECT_EQ(input->mTool, kLookButton);
    }
}

TEST_F(AnimalPanelFramesTest, ASingleAnimalIsShownAgainByBothArrows) {
    addAnimal(1, 2, 300, "only");
    scene->frame(16.0);
    click(gui->getViewById(kLookButton));
    ASSERT_TRUE(gui->getViewById(kAnimalPanelId)->isVisible());
    for (const char* picture : {"panel_right.png", "panel_left.png"}) {
        SCOPED_TRACE(picture);
        static_cast<Korrin::G_TextView*>(gui->getViewById(kNameView))->setText("");
        click(arrow(picture));
        EXPECT_EQ(input->mToolTargetIndex, 0);
        EXPECT_EQ(shownName(), "only");
    }
}

}  // namespace
