// The shared panel frames on their own: the paged dialog's foot closes the
// dialog it was given and holds the page texts, and the information
// window's body fills what the title picture leaves, also without one.
#include "client/ui/widgets/panel_frames.h"

#include <gtest/gtest.h>

#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Ids the frames register here; each test's fresh GUI holds none yet.
enum : int { kDialogId = 7001, kPageTextId, kPageId, kPageCountId };

class PanelFramesTest : public TestSupport::UiFixture {
protected:
    G_RelativeLayout* rootView() { return buildFarmUI({})->getRootView(); }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
};

TEST_F(PanelFramesTest, PagedDialogFootHoldsThePageTextsAndClosesItsDialog) {
    G_RelativeLayout* top = rootView();
    G_RelativeLayout* dialog = addCentredPanel(gui, top, kDialogId, nullptr, 420, 256);
    addPagedDialogFoot(gui, farm, dialog, kPageTextId, kPageId, kPageCountId);
    layout();

    EXPECT_EQ(text(kPageTextId), "1/3");
    EXPECT_TRUE(view(kPageTextId)->isVisible());
    for (int id : {kPageId, kPageCountId}) {
        EXPECT_EQ(text(id), "1") << id;
        EXPECT_FALSE(view(id)->isVisible()) << id;
    }

    dialog->setVisible(true);
    frame();
    click(findByText(dialog, str_btn_close));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(top->isVisible());
}

TEST_F(PanelFramesTest, InformationBodyFillsWhatTheTitleLeaves) {
    G_RelativeLayout* top = rootView();
    G_ABaseTexture* title = gui->registerTexture(kUIPackPath, "title.png", kTextureTypePng, true, 0);
    const struct {
        G_ABaseTexture* title;
        int bodyHeight;
    } cases[] = {{title, 280 - title->getHeight()}, {nullptr, 280}};
    int id = kDialogId;
    for (const auto& c : cases) {
        const InformationWindow window = addInformationWindow(gui, top, id, c.title, nullptr);
        layout();
        EXPECT_EQ(view(id), window.panel);
        EXPECT_TRUE(window.panel->isModal());
        EXPECT_FALSE(window.panel->isVisible());
        EXPECT_EQ(window.panel->getWidth(), 400);
        EXPECT_EQ(window.panel->getHeight(), 280);
        EXPECT_EQ(window.titleBar->getParent(), window.panel);
        EXPECT_EQ(window.body->getParent(), window.panel);
        EXPECT_EQ(window.body->getHeight(), c.bodyHeight) << (c.title ? "with" : "without") << " a title";
        ++id;
    }
    EXPECT_GT(title->getHeight(), 0);
}

}  // namespace
