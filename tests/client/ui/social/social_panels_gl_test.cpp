// The encourage panel with a notice and the statue choice on a page, drawn
// offscreen: key pixels read back, the frames written as PNGs into the
// build tree for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/social/address_book_import.h"
#include "client/ui/social/encourage_panel.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/social/statue_choice.h"
#include "client/game/user_input.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/game_table_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::Pixel;

namespace {

// The table packs red in the highest byte and alpha in the lowest: 0x28466EFF gives 40, 70, 110.
// Alpha is replaced by 255. The picture has to be in the table, since the result is used at once.
Pixel pictureColour(const char* picture) {
    const uint32_t rgba = FileWriters::findUiPicture(picture)->rgba;
    return Pixel{uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), 255};
}

::testing::AssertionResult nearColour(Pixel got, Pixel want) {
    // Both alphas are set to 0, so only the colour counts, with 3 allowed per channel. The pixels
    // are copies, so the caller's stay as they were.
    got.a = want.a = 0;
    if (TestSupport::near(got, want, 3)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

class SocialPanelsGlTest : public TestSupport::UiGlFixture {
protected:
    // Saves the frame drawn last, for people only: the tests check pixels read from the frame and
    // never the files.
    void save(const std::string& name) { gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + name); }
};

TEST_F(SocialPanelsGlTest, EncouragePanelWithANotice) {
    buildFarmUI({FarmUIBuilders::dialogs, FarmUIBuilders::encourage});
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    // One notice of each type goes into the pool before the record is dispatched, as the panel
    // takes its content from there.
    for (int type : {1, 2}) {
        ENCOURAGE_INFO notice;
        notice.type = type;
        notice.text = "Your friend planted a tree on your farm.";
        pool->putEncourageInfo(notice);
    }
    NetUIControl control(gui, input, CGameDataOcean::getInstance(), nullptr);
    // The record has no payload: it only tells the dispatcher that notices have come.
    NET_RET_INFO record;
    record.act = kCmdGetUserNotify;
    record.status = kStatusSuccess;
    input->mNetRetInfos.push_back(record);
    control.processRusult();
    layout();
    frame();
    frame();
    save("encourage_panel.png");
    G_View* panel = view(kEncouragePanelId);
    ASSERT_TRUE(panel->isVisible());
    // Three samples tell the panel's pictures apart: the body near a corner, then the left and
    // right borders, both at half height to stay clear of the corners.
    EXPECT_TRUE(nearColour(pixelAt(panel, 5, 5), pictureColour("panel.png")));
    EXPECT_TRUE(nearColour(pixelAt(panel, 2, panel->getHeight() / 2), pictureColour("panel_left.png")));
    EXPECT_TRUE(nearColour(pixelAt(panel, panel->getWidth() - 3, panel->getHeight() / 2), pictureColour("panel_right.png")));
}

TEST_F(SocialPanelsGlTest, StatueChoiceOnItsSecondPage) {
    buildFarmUI({FarmUIBuilders::dialogs});
    std::vector<FileWriters::StatueRow> rows;
    std::vector<FileWriters::PackFile> files;
    // Fourteen statues, 200 to 213, are more than one page holds. The second page starts at 209,
    // so a page takes nine and five remain for it.
    for (int i = 0; i < 14; ++i) {
        const int id = 200 + i;
        rows.push_back({id, "./resource/statues.vxt"});
        FileWriters::PngImage image;
        image.width = image.height = 16;
        // Each statue is a plain 16 by 16 square, 256 pixels of three bytes, in its own colour.
        // Neighbours differ by 12 in red and 9 in green, well over the tolerance of 3, so a wrong
        // statue in a cell is noticed.
        for (int p = 0; p < 256; ++p) image.rows += std::string{char(40 + i * 12), char(200 - i * 9), char(90)};
        files.push_back({std::to_string(id) + ".png", FileWriters::buildPng(image)});
    }
    // The stream is a temporary that closes at the end of this statement, so the whole pack is on
    // disk before anything reads it.
    std::ofstream("./resource/statues.vxt", std::ios::binary) << FileWriters::buildPack(files);
    const std::string table = FileWriters::statuesFile(1, rows);
    {
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(CGameDataOcean::getInstance()->getStatuesPool()->decode(
            reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    }
    auto* opener = new G_Button();
    // The choice is opened through its real listener on a bare button, because the click is what
    // creates the StatueSeleData used below.
    opener->addMouseListener(new StatueSeleInitListener(gui, farm));
    CFarmUI::getInstance()->getRootView()->addView(opener, new G_RelativeLayoutParams(30, 30, 0, 0));
    layout();
    frame();
    click(opener);
    layout();
    frame();
    StatueSeleData* data = StatueSeleData::existingInstance();
    ASSERT_NE(data, nullptr);
    // Pages count from 0 here, so 1 is the second page. Setting the field changes no cell by
    // itself; updateByAdapter has to rebuild the grid, and a layout and frame must follow before
    // pixels are read.
    data->mPage = 1;
    static_cast<G_GridView*>(view(kStatueGridId))->updateByAdapter();
    layout();
    frame();
    frame();
    save("statue_choice.png");
    G_View* panel = view(kStatueChoicePanelId);
    EXPECT_TRUE(nearColour(pixelAt(panel, 3, panel->getHeight() - 3), pictureColour("tips_bg.png")));
    // The first cell of the second page shows statue 209.
    G_View* first = static_cast<G_GridView*>(view(kStatueGridId))->getInsertionOrder().at(0)->getViewById(1);
    // The middle of the cell's picture is sampled, away from any border. For statue 209 the
    // expected colour is 148, 119, 90.
    const Rect& r = first->getAbsoluteRect();
    EXPECT_TRUE(nearColour(gl->pixel((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2), Pixel{40 + 9 * 12, 200 - 9 * 9, 90, 255}));
}

}  // namespace

namespace {

TEST_F(SocialPanelsGlTest, FriendFindingEntryAndAFilledImportingResult) {
    buildFarmUI({FarmUIBuilders::moreFriendsEntry, FarmUIBuilders::importAddressBook,
                 FarmUIBuilders::friendImportingResult});
    G_View* entry = view(kFindFriendsEntryId);
    entry->setVisible(true);
    layout();
    frame();
    frame();
    save("friend_finding_entry.png");
    EXPECT_TRUE(nearColour(pixelAt(entry, 3, 3), pictureColour("panel.png")));
    // The search button, 25 in and 35 down.
    EXPECT_TRUE(nearColour(pixelAt(entry, 27, 37), pictureColour("button.png")));
    // Hidden again, so that the entry cannot cover the result panel in the second picture.
    entry->setVisible(false);

    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    // Seven players are more than the five rows expected below, so the grid has to leave two out.
    for (int i = 0; i < 7; ++i) {
        auto* player = new FRIEND_IMPORTING_RSP_INFO;
        player->userID = 900 + static_cast<uint64_t>(i);
        player->displayName = "player" + std::to_string(i);
        pool->putFriendImportingRspInfos(player);
    }
    // Fills the grid from the pool, so the players must be in it by now. The call also creates the
    // reply side, which this fixture does not do, and the test deletes it at the end.
    NetToGameInterface::getInstance()->UpdateAddableView();
    G_View* result = view(kImportingResultId);
    result->setVisible(true);
    layout();
    frame();
    frame();
    save("importing_result_players.png");
    EXPECT_TRUE(nearColour(pixelAt(result, 3, 3), pictureColour("panel.png")));
    auto* grid = static_cast<G_GridView*>(result->getViewById(kImportingGridId));
    // Only visible rows are counted, so rows that the grid keeps hidden do not change the result.
    int rows = 0;
    for (G_View* row : grid->getInsertionOrder()) rows += row->isVisible() ? 1 : 0;
    EXPECT_EQ(rows, 5);
    // The pool outlives the test, so the seven players are freed here; otherwise a later test
    // would find them in its list.
    pool->releaseFriendImportingRspInfos();
    delete NetToGameInterface::existingInstance();
}

}  // namespace
