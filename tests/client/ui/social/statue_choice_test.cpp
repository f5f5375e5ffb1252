// The statue choice over the loopback game server: a generated statue
// table and picture pack; paging nine pictures at a time with its label,
// picture clicks, confirm queueing the change, close removing the panel
// through the frame's panel step with every picture handed back, and a
// second opening after a failed change leaving one panel.
#include "client/ui/social/statue_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "client/ui/widgets/panel_widgets.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/game_table_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Runs the statue choice with real clicks and frames: an opener button on a personal panel opens
// it, and the tests read the result from the views and from StatueSeleData. table() comes before
// open(), because it writes the picture pack and decodes the table that the opening shows. Closing
// takes two stages that share input->mStatuePanelState: the click marks the panel for removal, and
// panelStep() then takes the tree down. After that step StatueSeleData::existingInstance() is
// null, so a test must read what it needs from the data before it.
constexpr const char* kStatuePack = "./resource/statues.vxt";
constexpr int kFirstStatue = 100;
constexpr int kMyStatue = 104;

// Fills the 64 pixels with one colour derived from the id, so that neighbouring statues get
// different pictures. The products wrap to a byte: id 100 gives 100, 300 - 256 = 44 and 700 - 512
// = 188.
std::string statuePng(int id) {
    FileWriters::PngImage image;
    image.width = 8;
    image.height = 8;
    for (int i = 0; i < 64; ++i) image.rows += std::string{char(id), char(id * 3), char(id * 7)};
    return FileWriters::buildPng(image);
}

class StatueChoiceTest : public TestSupport::UiNetFixture {
protected:
    // The base SetUp comes first because gui, farm and input are used below, and the dialogs are
    // built before the personal panel joins the root view.
    void SetUp() override {
        UiNetFixture::SetUp();
        buildFarmUI({FarmUIBuilders::dialogs});
        personal = new G_RelativeLayout();
        auto* params = new G_RelativeLayoutParams(100, 100, 0, 0);
        ui()->getRootView()->addView(personal, params);
        // Registered under the id of the personal panel, so the opening can hide this view and the
        // closing can show it again, which the tests check.
        gui->registerView(kPersonalPanelId, personal);
        opener = new G_Button();
        opener->addMouseListener(new StatueSeleInitListener(gui, farm));
        personal->addView(opener, new G_RelativeLayoutParams(40, 40, 0, 0));
        PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
        // The shown farmer is the player, and his record carries statue 104, which is why a new
        // choice starts with 104 selected.
        me->userID = input->mFarmerID;
        me->statueID = kMyStatue;
        me->statueIcon = std::to_string(kMyStatue) + ".png";
        me->statueDir = kStatuePack;
        layout();
    }
    CFarmUI* ui() { return CFarmUI::getInstance(); }
    // A statue table of `count` pictures from 100 on, all in one pack.
    void table(int count) {
        std::vector<FileWriters::StatueRow> rows;
        std::vector<FileWriters::PackFile> files;
        for (int i = 0; i < count; ++i) {
            rows.push_back({kFirstStatue + i, kStatuePack});
            files.push_back({std::to_string(kFirstStatue + i) + ".png", statuePng(kFirstStatue + i)});
        }
        // The farmer's own picture must be in the pack even when the table stops short of it. With
        // count 3 the table holds 100 to 102, so 104.png is added here; with count 5 the loop has
        // already added it, and a second entry would duplicate the name. No table row is added, so
        // the page count stays that of `count`.
        if (count <= kMyStatue - kFirstStatue) files.push_back({std::to_string(kMyStatue) + ".png", statuePng(1)});
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the pack before an opening reads it.
        std::ofstream(kStatuePack, std::ios::binary) << FileWriters::buildPack(files);
        const std::string file = FileWriters::statuesFile(1, rows);
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(CGameDataOcean::getInstance()->getStatuesPool()->decode(
            reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    }
    void open() {
        // An earlier opening leaves the personal panel hidden, and the opener sits inside it, so
        // it is shown and run through a frame before the click.
        personal->setVisible(true);
        frame();
        click(opener);
        layout();
        frame();
    }
    G_GridView* grid() { return static_cast<G_GridView*>(view(kStatueGridId)); }
    std::string label() { return static_cast<G_TextView*>(view(kStatuePageId))->getText(); }
    int shownCells() {
        int shown = 0;
        // Counts visible cells and not the size of the grid, since paging keeps the same cell
        // views and a short page leaves some of them unseen.
        for (G_View* cell : grid()->getInsertionOrder()) shown += cell->isVisible() ? 1 : 0;
        return shown;
    }
    // The panel's buttons in insertion order under the panel and its frame.
    G_View* arrow(bool next) {
        G_ViewGroup* frameView = grid()->getParent();
        std::vector<G_View*> arrows;
        for (G_View* child : frameView->getInsertionOrder())
            if (dynamic_cast<G_Button*>(child)) arrows.push_back(child);
        // The two buttons beside the grid are taken as previous, then next. EXPECT does not stop
        // the helper, so a different number yields null instead of an index past the end.
        EXPECT_EQ(arrows.size(), 2u);
        return arrows.size() == 2 ? arrows[next ? 1 : 0] : nullptr;
    }
    // The cells share the inner id 1, so the lookup has to start from the cell and not from the
    // manager. A position past the last cell makes at() throw.
    G_View* cellButton(int position) { return grid()->getInsertionOrder().at(position)->getViewById(1); }
    G_View* confirm() { return findByText(view(kStatueChoicePanelId), str_btn_setting_head); }
    G_View* close() { return findByText(view(kStatueChoicePanelId), str_btn_close); }
    // Recognises a panel by the grid inside it and walks the root's children, so two panels with
    // the same ids count as two, which a lookup by id could not tell.
    int panelsInRoot() {
        int panels = 0;
        for (G_View* child : ui()->getRootView()->getInsertionOrder()) {
            auto* group = dynamic_cast<G_ViewGroup*>(child);
            panels += group && group->getViewById(kStatueGridId) ? 1 : 0;
        }
        return panels;
    }
    // Runs the interface's logic step, which carries out the removal that a click on close has
    // only marked.
    void panelStep() {
        TestSupport::CaptureStdout quiet;
        ui()->LogicProcess(farm);
    }

    G_RelativeLayout* personal = nullptr;
    G_Button* opener = nullptr;
};

// Twenty statues split into 9 + 9 + 2, hence three pages with two cells on the last. The label
// counts pages from 1 while mPage counts from 0, so "3/3" goes with mPage 2.
TEST_F(StatueChoiceTest, TwentyStatuesMakeThreePagesWithoutWrap) {
    table(20);
    open();
    EXPECT_FALSE(personal->isVisible());
    ASSERT_TRUE(view(kStatueChoicePanelId)->isVisible());
    EXPECT_EQ(label(), "1/3");
    EXPECT_EQ(shownCells(), 9);
    click(arrow(false));
    EXPECT_EQ(label(), "1/3") << "previous on the first page";
    click(arrow(true));
    EXPECT_EQ(label(), "2/3");
    click(arrow(true));
    EXPECT_EQ(label(), "3/3");
    EXPECT_EQ(shownCells(), 2);
    click(arrow(true));
    EXPECT_EQ(label(), "3/3") << "next on the last page";
    EXPECT_EQ(StatueSeleData::existingInstance()->mPage, 2);
}

TEST_F(StatueChoiceTest, NineAndNoStatues) {
    // Nine is the exact fit and must not produce an empty second page. With no statues the label
    // reads "1/0", page 1 of 0, and both arrows leave it there.
    const struct {
        int count;
        const char* label;
        int cells;
    } cases[] = {{9, "1/1", 9}, {0, "1/0", 0}};
    for (const auto& c : cases) {
        table(c.count);
        open();
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(shownCells(), c.cells);
        click(arrow(true));
        click(arrow(false));
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(StatueSeleData::existingInstance()->mPage, 0);
        click(close());
        // Completes the removal, so the next case opens a new panel on its own table.
        panelStep();
    }
}

TEST_F(StatueChoiceTest, PictureClickPreviewsAndConfirmQueuesTheChange) {
    table(12);
    open();
    StatueSeleData* data = StatueSeleData::existingInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mSelectedId, kMyStatue) << "starts from the shown farmer's statue";
    click(cellButton(2));
    EXPECT_EQ(data->mSelectedId, kFirstStatue + 2);
    // Compares texture pointers: the preview must show the very object kept for statue 102, not an
    // equal copy.
    EXPECT_EQ(view(kStatuePreviewId)->getTexture(), data->findPicture(kFirstStatue + 2));

    // Taken before the click, so that requestsAfter looks only at what the confirmation sends.
    const std::size_t before = server->received().size();
    click(confirm());
    EXPECT_FALSE(view(kStatueChoicePanelId)->isVisible());
    const auto sent = requestsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 1007u);
    const std::string b = body(sent[0]);
    ASSERT_GE(b.size(), 4u);
    // The length 4 is needed because the text starts with zero bytes and would otherwise end at
    // once. The statue id closes the body as a big-endian number: 0x66 is 102, the picture at
    // position 2.
    EXPECT_EQ(b.substr(b.size() - 4), std::string("\0\0\0\x66", 4)) << "statue 102";
}

// Paging must keep the same cell views in the same order but give them new statues. After going
// back, cell 0 has to select 100 again; on the second page cell 1 stands for 9 + 1 = 10, so statue
// 110.
TEST_F(StatueChoiceTest, PagingBackReusesCellsWithTheirNewStatues) {
    table(20);
    open();
    const std::vector<G_View*> cells = grid()->getInsertionOrder();
    click(arrow(true));
    click(arrow(false));
    EXPECT_EQ(grid()->getInsertionOrder(), cells);
    click(cellButton(0));
    EXPECT_EQ(StatueSeleData::existingInstance()->mSelectedId, kFirstStatue);
    click(arrow(true));
    click(cellButton(1));
    EXPECT_EQ(StatueSeleData::existingInstance()->mSelectedId, kFirstStatue + 10);
}

TEST_F(StatueChoiceTest, CloseRemovesThePanelInTheSameFrameWithItsPictures) {
    table(12);
    open();
    click(cellButton(0));
    StatueSeleData* data = StatueSeleData::existingInstance();
    // Collected before closing, because the data object is gone after the panel step. Of the
    // twelve statues only the nine on the page hold a picture; with the background and the current
    // picture that makes 11.
    std::vector<G_ABaseTexture*> pictures;
    for (const auto& entry : data->mPictures) pictures.push_back(entry.second);
    pictures.push_back(data->mBackground);
    pictures.push_back(data->mCurrentPicture);
    EXPECT_EQ(pictures.size(), 11u);

    const std::size_t before = server->received().size();
    click(close());
    // The click itself brings the personal panel back and marks this one; the views and textures
    // go in the step that follows.
    EXPECT_EQ(input->mStatuePanelState, kPanelToRemove);
    EXPECT_TRUE(personal->isVisible());
    panelStep();
    EXPECT_EQ(input->mStatuePanelState, kPanelRemoved);
    EXPECT_EQ(gui->getViewById(kStatueChoicePanelId), nullptr);
    EXPECT_EQ(gui->getViewById(kStatueGridId), nullptr);
    EXPECT_EQ(StatueSeleData::existingInstance(), nullptr);
    for (G_ABaseTexture* t : pictures) EXPECT_EQ(G_GUIEntityPool::getInstance()->getTextureCount(t), 0);
    EXPECT_EQ(panelsInRoot(), 0);
    EXPECT_EQ(server->received().size(), before) << "closing sends nothing";

    open();
    // Statue 100 was picked before closing, so 104 here shows that the old selection did not
    // survive.
    EXPECT_EQ(StatueSeleData::existingInstance()->mSelectedId, kMyStatue) << "a new choice starts afresh";
}

TEST_F(StatueChoiceTest, OpeningAfterAFailedChangeLeavesOnePanel) {
    // The server refuses the change.
    responder = [](const TestSupport::GameRequest& r) {
        // Only the statue change gets a status other than 10000, so the other requests of the test
        // still succeed.
        const uint32_t status = r.command == kCmdModyImage ? 10001 : 10000;
        return TestSupport::ReplyScript{
            {TestSupport::GameTestServer::contentLengthReply(TestSupport::GameTestServer::replyBody(r, status, ""))}, 0,
            false, 0};
    };
    table(12);
    open();
    click(cellButton(3));
    {
        TestSupport::CaptureStdout quiet;
        click(confirm());
    }
    // The change failed: the panel stays hidden in the tree.
    EXPECT_EQ(panelsInRoot(), 1);
    open();
    // The second opening has to replace the hidden panel, not add one beside it. The earlier pick
    // of 103 must be gone too, so the selection is back at 104.
    EXPECT_EQ(panelsInRoot(), 1);
    EXPECT_TRUE(view(kStatueChoicePanelId)->isVisible());
    EXPECT_EQ(StatueSeleData::existingInstance()->mSelectedId, kMyStatue);
    click(close());
    panelStep();
    EXPECT_EQ(panelsInRoot(), 0);
    EXPECT_EQ(StatueSeleData::existingInstance(), nullptr);
}

TEST_F(StatueChoiceTest, AMissingPictureOnlyLogs) {
    table(3);
    open();
    StatueSeleData* data = StatueSeleData::existingInstance();
    // The texture is handed back before its entry is erased; in the other order the pointer would
    // be lost and its count would stay up.
    releasePanelTexture(data->mPictures.at(kFirstStatue + 1));
    data->mPictures.erase(kFirstStatue + 1);
    // Capturing starts after the opening, so the text searched below comes from this click alone.
    // The click must also leave the selection at 104.
    TestSupport::CaptureStdout out;
    click(cellButton(1));
    EXPECT_NE(out.finish().find(" 101 texture in map not found, must be a bug"), std::string::npos);
    EXPECT_EQ(data->mSelectedId, kMyStatue);
}

}  // namespace
