// The skinned check box's cells, rectangles, toggling and hover, and the
// combo box's tooltip text and list.
#include <gtest/gtest.h>

#include "app/ui/check_box_ex.h"
#include "tests/app/ui/skin_fixture.h"

using Skin::SkinRect;

TEST(CheckBoxCells, CellForStateAndItsPlaceInTheStrip) {
    // The arguments are checked, then hovered. Cells count from 1 with two per check state, so
    // checked and hovered gives 1 + 2 + 1 = 4.
    EXPECT_EQ(CheckBoxEx::cellFor(false, false), 1);
    EXPECT_EQ(CheckBoxEx::cellFor(false, true), 2);
    EXPECT_EQ(CheckBoxEx::cellFor(true, false), 3);
    EXPECT_EQ(CheckBoxEx::cellFor(true, true), 4);
    EXPECT_EQ(CheckBoxEx::cellRect(16, 64, 1), SkinRect(0, 0, 16, 16));
    EXPECT_EQ(CheckBoxEx::cellRect(16, 64, 3), SkinRect(0, 32, 16, 48));
    // A height that four does not divide rounds down: 58 / 4 = 14, so cell 4 runs from 3 * 14 = 42
    // to 56 and two rows stay unused.
    EXPECT_EQ(CheckBoxEx::cellRect(13, 58, 4), SkinRect(0, 42, 13, 56));
    // Text starts at 22 and gets 4 spare pixels: 22 + 64 + 4 = 90, also the box's width.
    EXPECT_EQ(CheckBoxEx::textRect(64), SkinRect(22, 1, 90, 15));
    EXPECT_EQ(CheckBoxEx::boxRect(64), SkinRect(0, 0, 90, 22));
    // An empty text: 26 pixels wide.
    EXPECT_EQ(CheckBoxEx::textRect(0).right, 26);
    EXPECT_EQ(CheckBoxEx::boxRect(0).width(), 26);
}

namespace {

class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.setupSkin(200, 60, skins.path());
        auto owned = std::make_unique<CheckBoxEx>(1022, SkinRect(10, 10, 100, 32));
        // Taken before the move, which leaves `owned` empty.
        box = owned.get();
        panel.addControl(std::move(owned));
        box->loadStrip();
        box->setTextColour(0x004F4F4Fu);
    }
    // Two pixels inside the box's corner at (10, 10): within the 16 x 16 cell and left of the
    // text, so text ink cannot disturb it.
    uint32_t cellShown() { return panel.surface().pixel(12, 12); }

    SkinTest::ProgramDir skins;
    SkinTest::Fonts fonts;
    SkinPanel panel;
    CheckBoxEx* box = nullptr;
};

}  // namespace

TEST_F(CheckBoxTest, ClickTogglesAndShowsTheHoverCellThenThePlainOneOff) {
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[0]);
    panel.mouseMove(12, 12);
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[1]);
    panel.mouseDown(12, 12, 0);
    // The press toggles, not the release. `kCheckCells` counts from 0, so index 3 below is cell 4,
    // checked and hovered.
    EXPECT_TRUE(box->GetCheck());
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[3]);
    panel.mouseUp(12, 12);
    // The release drops the hover cell although the pointer has not moved.
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[2]);
    panel.mouseMove(150, 40);
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[2]);
    EXPECT_FALSE(box->hovering());
    panel.mouseMove(12, 12);
    panel.mouseDown(12, 12, 5000);
    EXPECT_FALSE(box->GetCheck());
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[1]);
    // The cell is drawn at its own size; the text right of it.
    (void)panel.surface();
    EXPECT_EQ(box->cellRight(), 16);
    EXPECT_EQ(box->cellBottom(), 16);
}

TEST_F(CheckBoxTest, TextBesideTheCellAndEmptyTextStillPaintsTheCell) {
    box->setWindowText("ab");
    // Text rectangle (22, 1, 42, 15) inside the box at (10, 10): the glyphs' ink at (32, 11) and (40, 11).
    EXPECT_EQ(panel.surface().pixel(32, 11), 0xFF4F4F4Fu);
    EXPECT_EQ(panel.surface().pixel(40, 11), 0xFF4F4F4Fu);
    box->setWindowText("");
    // The old ink has to be gone, not merely left undrawn.
    EXPECT_EQ(panel.surface().pixel(32, 11), SkinTest::kPanelColour);
    EXPECT_EQ(cellShown(), SkinTest::kCheckCells[0]);
}

TEST(ComboBoxEx, TooltipTextChangedByTheOwnerShowsFromTheNextMove) {
    SkinPanel panel;
    auto owned = std::make_unique<ComboBoxEx>(5, SkinRect(0, 0, 100, 20));
    ComboBoxEx* combo = owned.get();
    panel.addControl(std::move(owned));
    combo->setTooltipText("first");
    EXPECT_EQ(combo->tooltip(), "");
    panel.mouseMove(10, 10);
    EXPECT_EQ(combo->tooltip(), "first");
    combo->setTooltipText("second");
    // Setting the text only stores it; a move over the control, even by one pixel, brings it into
    // `tooltip()`.
    EXPECT_EQ(combo->tooltip(), "first");
    panel.mouseMove(11, 10);
    EXPECT_EQ(combo->tooltip(), "second");
}

TEST(ComboBoxEx, ListDropsSelectsAndTypingEditsTheText) {
    SkinPanel panel;
    auto owned = std::make_unique<ComboBoxEx>(5, SkinRect(0, 0, 100, 20));
    ComboBoxEx* combo = owned.get();
    panel.addControl(std::move(owned));
    combo->AddString("alice");
    combo->AddString("bob");
    panel.mouseDown(95, 10, 0);  // the arrow
    panel.mouseUp(95, 10);
    ASSERT_TRUE(combo->dropped());
    // The list begins under the 20 pixel high box, so row index 1 starts at 20 + `kRowHeight`; 3
    // more lands inside it.
    panel.mouseDown(30, 20 + ComboBoxEx::kRowHeight + 3, 5000);  // second row
    panel.mouseUp(30, 20 + ComboBoxEx::kRowHeight + 3);
    EXPECT_FALSE(combo->dropped());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->windowText(), "bob");
    panel.textInput("\xD6\xD0");
    EXPECT_EQ(combo->windowText(), "bob\xD6\xD0");
    // Typing makes the text differ from the chosen row, so the selection is given up.
    EXPECT_EQ(combo->GetCurSel(), -1);
    // One backspace takes both bytes of the typed character; removing a single byte would leave
    // half of it behind.
    panel.keyDown(ComboBoxEx::kBackspace);
    EXPECT_EQ(combo->windowText(), "bob");
}
