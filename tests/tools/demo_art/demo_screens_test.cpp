// The demo farm and its main panels drawn offscreen through the game's own
// frames with the demo's drawn art, against the demo world served in this
// process (127.0.0.1, a port it chose): my farm, the shop, the storehouse
// and the bag, each written as a PNG into the build tree. No picture the
// game asks for is missing, and the sky fills the view above the meadow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/ui_fixture.h"
#include "tools/demo_data/demo_data.h"
#include "tests/tools/dev/demo_session.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace TestSupport;
using namespace FileWriters;

constexpr int kWidth = 800;
constexpr int kHeight = 480;

class DemoScreens : public DemoSession::FarmTest {
protected:
    DemoScreens() : FarmTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWorld());
        FarmSceneOptions options;
        const int port = world.port();
        options.programFiles = [port](const std::string& dir) {
            return DemoArt::writeDemoData(dir, "127.0.0.1", port, false, false);
        };
        ASSERT_NO_FATAL_FAILURE(enterFarm(IniConfig{}, options));
    }

    // Opens the panel `panel` with the button `button`, waits for the world's
    // answer `request` and writes the settled frame as `picture`.
    bool showPanel(int button, int panel, const std::string& request, const std::string& picture) {
        if (!click(view(button))) return false;
        if (!framesUntil([&] { return served(request) && view(panel)->isVisible() && !loading(); })) return false;
        for (int i = 0; i < 10; ++i) scene->frame(16.0);
        saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/" + picture) && saved;
        return true;
    }
    // The panel's close button, by its text.
    bool close(int panel) { return click(UiFixture::findByText(view(panel), str_btn_close)); }
    // Pixels of the frame darker than a dark grey in all three channels.
    int blackPixels(int fromRow, int toRow) const {
        int black = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Pixel p = gl.pixel(x, kHeight - 1 - y);
                black += (p.r < 12 && p.g < 12 && p.b < 12) ? 1 : 0;
            }
        return black;
    }

    bool saved = true;
};

// The game's log is captured until the end, so the steps report what did
// not happen afterwards, with the log.
TEST_F(DemoScreens, FarmShopStorehouseAndBagDrawEveryPictureTheyAskFor) {
    std::string missed;
    auto step = [&](bool done, const char* what) {
        if (!done && missed.empty()) missed = what;
        return done;
    };
    int black = -1;
    if (step(protocol->getUserInfo(DemoWorld::kPlayerId, false, false), "asking for my farm") &&
        step(framesUntil([&] { return loading(); }), "my farm loading") &&
        step(framesUntil([&] { return !loading(); }), "my farm loaded")) {
        // The farm's fixed ornaments, the meadow and the sky, as game entry places them.
        G_WinUserInput::getInstance()->mOrnamentsPending = true;
        NetToGameInterface::getInstance()->decodeOrnamentEx();
        for (int i = 0; i < 20; ++i) scene->frame(16.0);
        saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_farm.png") && saved;
        black = blackPixels(90, 200);
        // The shop's props tab asks the world for its list.
        step(click(view(kShopButtonId)) && framesUntil([&] { return view(kShopPanelId)->isVisible(); }), "the shop") &&
            step(showPanel(kShopPropsTabId, kShopPanelId, "shop list 50", "demo_shop.png"), "the shop's props") &&
            step(close(kShopGoodsPageId), "the shop's close button");
        step(showPanel(kStorageButtonId, kStoragePanelId, "storehouse", "demo_storehouse.png"), "the storehouse") &&
            step(close(kStoragePanelId), "the storehouse's close button");
        step(showPanel(kBagControlId, kBagPanelId, "bag", "demo_bag.png"), "the bag");
    }
    const std::string said = log->finish();
    ASSERT_EQ(missed, "") << said << "\nserved:\n" << world.logText();
    EXPECT_TRUE(saved);
    // Under the HUD's upper bars the view shows sky and meadow, no black band.
    EXPECT_LT(black, kWidth * 110 / 100) << "a black band lies under the HUD";
    // Every picture and model opened: no "... failed" line of the loaders.
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
}

}  // namespace
