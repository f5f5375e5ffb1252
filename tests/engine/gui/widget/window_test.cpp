// Windows and title bars: parts created and owned once, setters.
#include "engine/gui/widget/window.h"

#include <gtest/gtest.h>

#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;

namespace {

using WindowTest = TestSupport::GuiFixture;

TEST_F(WindowTest, TitleBarOwnsItsPartsAndTheWindowItsBar) {
    TestSupport::SolidTexture icon(4, 4, 0), close(4, 4, 0), minimise(4, 4, 0), maximise(4, 4, 0);
    G_Window* window = new G_Window;
    EXPECT_EQ(window->getType(), 0x45);
    EXPECT_EQ(window->getTitleBar(), nullptr);
    EXPECT_EQ(G_Window::BAR_HEIGHT, 26);
    EXPECT_EQ(G_WindowTitleBar::ICON_WIDTH, 20);

    G_WindowTitleBar* bar = new G_WindowTitleBar;
    EXPECT_EQ(bar->getType(), 0x49);
    bar->setIcon(&icon);
    bar->setCloseImage(&close);
    bar->setMinimizeImage(&minimise);
    bar->setMaximizeImage(&maximise);
    bar->setTitleText("Ranch");
    EXPECT_EQ(bar->getIconView()->getTexture(), &icon);
    EXPECT_EQ(bar->getCloseButton()->getDrawnTexture(), &close);
    EXPECT_EQ(bar->getMinimizeButton()->getTexture(), &minimise);
    EXPECT_EQ(bar->getMaximizeButton()->getTexture(), &maximise);
    EXPECT_EQ(bar->getTitleView()->getText(), "Ranch");
    EXPECT_EQ(bar->getChildCount(), 0u);  // holders, not children

    window->setTitleBar(bar);
    EXPECT_EQ(window->getTitleBar(), bar);
    EXPECT_EQ(window->getChildCount(), 0u);
    window->setTitleBar(bar);         // the same bar again: kept, not deleted
    window->setTitleBar(new G_WindowTitleBar);  // replaced: the first is deleted
    root->addView(window, nullptr);
    root->removeView(window);  // the sanitizer checks every part dies once
}

}  // namespace
