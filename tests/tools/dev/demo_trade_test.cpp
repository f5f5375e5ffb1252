// The demo's trades tried as a new player would, on a private X server with
// the development server answering: the HUD's shop, the cow's cell and the
// currency button buy an animal, and the HUD's money figure changes; the
// HUD's storehouse and its sell-all button sell everything, the sell-all
// animation plays, and then the message toast shows the server's text. The
// bag places its cow on the farm and uses its prop on an animal.
// Screenshots of each step are written into the build tree.
#include <gtest/gtest.h>
// Xlib's macros after the test framework's headers.
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "server/world/demo_catalog.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"
#include "tests/tools/dev/demo_requests.h"
#include "tests/tools/dev/demo_run.h"
#include "tools/file_writers/ui_pack.h"

namespace {

using TestSupport::XClient;
using TestSupport::XImageRgba;

// Window places (the game view starts under the 25-pixel caption band and
// is 800 x 480; the panels are centred on it).
constexpr int kBand = 25;
// The upper right bar's storehouse and shop buttons.
constexpr int kStorehouseX = 645, kStorehouseY = kBand + 30;
constexpr int kShopX = 705, kShopY = kBand + 30;
// The HUD's money figure.
constexpr int kMoneyX0 = 86, kMoneyX1 = 140, kMoneyY0 = kBand + 45, kMoneyY1 = kBand + 62;

bool near(const std::vector<int>& p, uint32_t rgba, int tolerance = 6) {
    return std::abs(p[0] - int(rgba >> 24 & 0xFF)) <= tolerance && std::abs(p[1] - int(rgba >> 16 & 0xFF)) <= tolerance &&
           std::abs(p[2] - int(rgba >> 8 & 0xFF)) <= tolerance;
}

uint32_t colourOf(const std::string& picture) { return FileWriters::findUiPicture(picture)->rgba; }

// The pixels of a window rectangle, for comparing two shots.
std::vector<int> region(const XImageRgba& shot, int x0, int x1, int y0, int y1) {
    std::vector<int> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::vector<int> p = shot.at(x, y);
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

class DemoTrade : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        client = std::make_unique<XClient>(server.display());
        ASSERT_TRUE(client->ok());
        word = "/ZorvoDemoTradeTest." + std::to_string(getpid());
    }
    void TearDown() override { shm_unlink(word.c_str()); }

    void shot(const std::string& name) {
        EXPECT_TRUE(client->grab(window).savePng(std::string(ZORVO_SHOTS_DIR) + "/" + name));
    }
    // Waits until the pixel at (x, y) shows the picture's colour.
    bool shows(int x, int y, const std::string& picture) {
        return XClient::waitFor([&] { return near(client->grab(window).at(x, y), colourOf(picture)); }, XClient::kWaitMs);
    }
    // Waits until the pixel at (x, y) no longer shows the picture's colour.
    bool gone(int x, int y, const std::string& picture) {
        return XClient::waitFor([&] { return !near(client->grab(window).at(x, y), colourOf(picture)); }, XClient::kWaitMs);
    }
    // The program's output so far: a mark for saidAfter.
    std::size_t mark() const { return demo->output().size(); }
    // Waits until the program's output past `from` holds `text`.
    bool saidAfter(std::size_t from, const std::string& text) {
        return XClient::waitFor([&] { return demo->output().find(text, from) != std::string::npos; }, XClient::kWaitMs);
    }
    // Clicks and waits until the window's rectangle shows something else.
    bool clickChanges(int x, int y, int x0, int x1, int y0, int y1) {
        const std::vector<int> before = region(client->grab(window), x0, x1, y0, y1);
        client->click(window, x, y);
        return XClient::waitFor([&] { return region(client->grab(window), x0, x1, y0, y1) != before; },
                                XClient::kWaitMs);
    }
    void click(int x, int y) { client->click(window, x, y); }
    // Waits until the reply of command `command` has come back past `from`
    // and the request worker has applied it: a panel shows before its
    // reply fills it, and its buttons act on what the reply brought.
    bool replyApplied(std::size_t from, int command) {
        return saidAfter(from, "act Log: act = " + std::to_string(command) + ",") &&
               XClient::waitFor([&] { return DemoRequests::workerIdle(demo->output()); }, XClient::kWaitMs);
    }

    TestSupport::XvfbServer server;
    TestSupport::TempDir dir;
    std::unique_ptr<XClient> client;
    std::unique_ptr<TestSupport::ChildProcess> demo;
    std::string word;
    unsigned long window = 0;
};

TEST_F(DemoTrade, BuyingAnAnimalLowersTheMoneyAndSellingEverythingPlaysTheAnimation) {
    ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "auto"));
    window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs));
    ASSERT_TRUE(saidAfter(0, "EnterGame: entered the farm")) << demo->output();
    ASSERT_TRUE(DemoRun::serverSaid("shop list 51")) << DemoRun::serverLog();
    // The farm's first frames; the HUD shows the player's money.
    ASSERT_TRUE(shows(kShopX, kShopY, "shangdian.png")) << demo->output();
    const XImageRgba before = client->grab(window);
    shot("demo_trade_farm.png");

    // The shop, the cow (second in the animal list, after the grass), its
    // currency button.
    click(kShopX, kShopY);
    ASSERT_TRUE(shows(205, kBand + 95, "title.png")) << "the shop is open";
    shot("demo_trade_shop.png");
    click(400 - 310 / 2 + 155, kBand + 180);
    ASSERT_TRUE(shows(205, kBand + 100, "panel.png")) << "the animal panel is open";
    shot("demo_trade_animal_panel.png");
    click(400, kBand + 358);
    ASSERT_TRUE(DemoRun::serverSaid("purchase 40001 x1: cost 300, money 4700")) << DemoRun::serverLog();
    const bool moneyChanged = XClient::waitFor([&] {
        return region(client->grab(window), kMoneyX0, kMoneyX1, kMoneyY0, kMoneyY1) !=
               region(before, kMoneyX0, kMoneyX1, kMoneyY0, kMoneyY1);
    }, XClient::kWaitMs);
    shot("demo_trade_bought.png");
    EXPECT_TRUE(moneyChanged) << "the HUD's money figure shows the money left";

    // The storehouse and its sell-all button: the animation, then the text.
    click(400, kBand + 360);  // the shop's close button
    ASSERT_TRUE(gone(205, kBand + 95, "title.png")) << "the shop is closed";
    const std::size_t opened = mark();
    click(kStorehouseX, kStorehouseY);
    ASSERT_TRUE(DemoRun::serverSaid("storehouse")) << DemoRun::serverLog();
    ASSERT_TRUE(shows(205, kBand + 110, "panel.png")) << "the storehouse is open";
    // Selling everything needs the storehouse's goods.
    ASSERT_TRUE(replyApplied(opened, 6001)) << demo->output().substr(opened);
    shot("demo_trade_storehouse.png");
    // The purchase's toast is gone before the sale.
    ASSERT_TRUE(gone(232, kBand + 240, "message_bg.png"));
    click(532, kBand + 348);
    ASSERT_TRUE(DemoRun::serverSaid("sell all: income 108, money 4808")) << DemoRun::serverLog();
    EXPECT_TRUE(XClient::waitFor([&] {
        const std::vector<int> p = client->grab(window).at(400, kBand + 240);
        for (int i = 1; i <= 14; ++i)
            if (near(p, colourOf("sell" + std::to_string(i) + ".png"))) return true;
        return false;
    }, XClient::kWaitMs)) << "the sell-all animation plays";
    shot("demo_trade_selling.png");
    EXPECT_TRUE(shows(232, kBand + 240, "message_bg.png")) << "the toast shows the server's text";
    shot("demo_trade_sold.png");

    client->requestClose(window);
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << DemoRun::outputAndServerLog(*demo);
}

// The bag button of the own tool bar, second, 145 pixels in; the bag window
// stands where the shop does, its title bar at the same place. The cow
// goes onto the farm's empty land; the prop (whose shop record comes with
// the shop's props tab) goes onto an animal through the props panel.
TEST_F(DemoTrade, TheBagOpensOnTheDemosGoodsPlacesItsCowAndUsesItsProp) {
    ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "auto"));
    window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo->output();
    ASSERT_TRUE(saidAfter(0, "EnterGame: entered the farm")) << demo->output();
    ASSERT_TRUE(shows(kShopX, kShopY, "shangdian.png")) << demo->output();
    ASSERT_FALSE(near(client->grab(window).at(205, kBand + 95), colourOf("title.png")));
    // The shop's props tab, its goods shown with their prices, then its
    // close button.
    click(kShopX, kShopY);
    ASSERT_TRUE(shows(205, kBand + 95, "title.png")) << "the shop is open";
    std::size_t from = mark();
    click(307, kBand + 131);
    ASSERT_TRUE(DemoRun::serverSaid("shop list 50")) << DemoRun::serverLog();
    ASSERT_TRUE(saidAfter(from, "shown: 元宝 ")) << demo->output().substr(from);
    click(400, kBand + 361);
    ASSERT_TRUE(gone(205, kBand + 95, "title.png")) << "the shop is closed";

    from = mark();
    click(145 + 30, kBand + 480 - 80 + 30);
    ASSERT_TRUE(shows(205, kBand + 95, "title.png")) << "the bag is open";
    // Its cells hold the goods once the bag's reply is in.
    ASSERT_TRUE(replyApplied(from, 3001)) << demo->output().substr(from);
    shot("demo_bag.png");
    // The cow (second after the grass, which leads the animals) and yes to
    // the breeding question; the reply counts the cow among the farm's animals, on its first free
    // land of a pen of the starting grade.
    from = mark();
    click(400, kBand + 190);
    ASSERT_TRUE(saidAfter(from, "shown: 确定要饲养奶牛吗？")) << demo->output().substr(from);
    click(357, kBand + 289);
    EXPECT_TRUE(DemoRun::serverSaid("place animal 40001 on land 7")) << DemoRun::serverLog();
    ASSERT_TRUE(saidAfter(from, "shown: 饲养动物数: 7/" + std::to_string(DemoCatalog::kStartLands)))
        << demo->output().substr(from);
    shot("demo_bag_placed.png");
    // The props tab, the prop (third: after the feed and the present), the
    // props panel's use button.
    ASSERT_TRUE(clickChanges(307, kBand + 131, 230, 570, kBand + 160, kBand + 220)) << "the bag shows its props";
    from = mark();
    click(501, kBand + 190);
    ASSERT_TRUE(saidAfter(from, "shown: 药水")) << demo->output().substr(from);
    from = mark();
    click(568, kBand + 268);
    EXPECT_TRUE(DemoRun::serverSaid("use prop 30001 on animal")) << DemoRun::serverLog();
    EXPECT_TRUE(saidAfter(from, "act = 2026, Ret = 0")) << demo->output().substr(from);
    shot("demo_prop_used.png");
    client->requestClose(window);
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << DemoRun::outputAndServerLog(*demo);
}

}  // namespace
