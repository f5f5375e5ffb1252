// The shared goods-cell pieces with behaviour of their own: a cell's button
// taking a new picture and listener (and a cell without one taking
// nothing), and the price lines a cell shows for each kind of price.
#include "client/ui/widgets/goods_cell.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/asset/asset.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::Journal;
using TestSupport::RecordingListener;

namespace {

// The tests build goods cells by hand, run one helper on them and look at the cell's child views.
// Dressing a button hands a newly made listener to the helper, which either puts it on the button
// or deletes it, and the shared death count tells which happened. The price test sets marker texts
// first, so that a line the helper left alone can be told from one it wrote.
constexpr int kButton = 1;

// The listeners' journal and death count outlive the test body: a listener
// still on a button dies in TearDown, after the body has returned.
class GoodsCellTest : public TestSupport::UiFixture {
protected:
    Journal journal;
    int deaths = 0;
};

// Dresses the same button twice. The second call must replace both the picture and the listener;
// adding to them would leave two listeners answering one click and the old picture registered.
TEST_F(GoodsCellTest, DressedButtonTakesThePictureAndOnlyTheNewListener) {
    G_RelativeLayout* cell = newGoodsCell(100, 90);
    addCellButton(cell, new G_Button(), kButton, 58, 58);
    root->addView(cell, new G_RelativeLayoutParams(100, 90, 0, 0));
    // The click further down needs the button to have its place on the screen, which it gets here.
    layout();
    G_View* button = cell->getViewById(kButton);
    ASSERT_NE(button, nullptr);

    dressCellButton(gui, cell, kButton, "./resource/TUIRes.vxt", "money.png",
                    new RecordingListener("first", &journal, &deaths));
    // Kept to look the old picture up after the second dressing. By then the texture may be gone,
    // so the pointer is only used as a key and not read through.
    G_ABaseTexture* first = button->getTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mFileName, "money.png");

    dressCellButton(gui, cell, kButton, "./resource/TUIRes.vxt", "button.png",
                    new RecordingListener("second", &journal, &deaths));
    EXPECT_EQ(deaths, 1) << "the first listener is deleted";
    ASSERT_NE(button->getTexture(), nullptr);
    EXPECT_EQ(button->getTexture()->mFileName, "button.png");
    EXPECT_EQ(G_GUIEntityPool::existingInstance()->getTextureCount(first), 0) << "the old picture is unregistered";

    click(button);
    // Without this check an empty journal would pass the loop below without proving anything.
    ASSERT_FALSE(journal.empty());
    // rfind with position 0 matches only at the start of the line, so this asks whether the line
    // begins with "second". A single line from the first listener fails it.
    for (const std::string& line : journal) EXPECT_EQ(line.rfind("second", 0), 0u) << line;
}

// The caller gives the listener away whether or not the button exists. With no button to hold it,
// it has to be deleted within the call, and exactly once.
TEST_F(GoodsCellTest, CellWithoutItsButtonDeletesTheListenerAndRegistersNothing) {
    G_RelativeLayout* cell = newGoodsCell(50, 70);
    root->addView(cell, new G_RelativeLayoutParams(50, 70, 0, 0));
    // No GUI manager: registering a picture would crash.
    dressCellButton(nullptr, cell, kButton, "./resource/TUIRes.vxt", "money.png",
                    new RecordingListener("orphan", &journal, &deaths));
    EXPECT_EQ(deaths, 1);
}

// Each kind of price shows its own set of lines: Currency the single line, RealMoney the money
// line, and Both the second currency line with the money line. Hidden lines keep the text they
// had.
TEST_F(GoodsCellTest, PriceLinesShowTheirKindOfPriceAndOnlyShownLinesTakeText) {
    // The ids only have to differ within one cell. Every case adds another cell with the same ids,
    // which works because lookups go through the cell and not through the root.
    const CellPriceIds ids{2, 3, 4, 5};
    const struct {
        CellPrice shown;
        bool single, both, money;
        const char* singleText;
        const char* bothText;
        const char* moneyText;
    } cases[] = {
        {CellPrice::Currency, true, false, false, "C", "old", "old"},
        {CellPrice::RealMoney, false, false, true, "old", "old", "M"},
        {CellPrice::Both, false, true, true, "old", "C", "M"},
    };
    for (const auto& c : cases) {
        G_RelativeLayout* cell = newGoodsCell(100, 90);
        G_RelativeLayout* box = addPriceBox(cell, cell);
        // The row is a sibling of the price lines in the box, not the parent of the money line, so
        // its visibility has to be set and checked separately.
        auto* row = new G_RelativeLayout();
        row->setId(ids.moneyRow);
        box->addView(row, new G_RelativeLayoutParams(100, 16, 0, 0));
        for (int id : {ids.single, ids.both, ids.money}) {
            G_TextView* line = newPriceText(id);
            // The marker: a line that still reads "old" after the call was not written.
            line->setText("old");
            box->addView(line, new G_RelativeLayoutParams(-2, -2, 0, 0));
        }
        root->addView(cell, new G_RelativeLayoutParams(100, 90, 0, 0));

        showCellPrices(cell, ids, c.shown, "C", "M");
        const struct {
            int id;
            bool shown;
            const char* text;
        } lines[] = {
            {ids.single, c.single, c.singleText}, {ids.both, c.both, c.bothText}, {ids.money, c.money, c.moneyText}};
        for (const auto& l : lines) {
            auto* t = dynamic_cast<G_TextView*>(cell->getViewById(l.id));
            // Fatal, because the checks below read through the pointer.
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->isVisible(), l.shown) << "line " << l.id << " for kind " << int(c.shown);
            EXPECT_EQ(t->getText(), l.text) << "line " << l.id << " for kind " << int(c.shown);
        }
        EXPECT_EQ(row->isVisible(), c.money) << "row for kind " << int(c.shown);
    }
}

}  // namespace
