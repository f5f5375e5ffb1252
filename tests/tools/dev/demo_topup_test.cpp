// A top-up from the game, played through by an account made on the world's
// registration page: the game's own frames, panels and listeners against
// the development server's world (in this process, on 127.0.0.1), and the
// world's account pages served beside it over HTTP. A shop animal, 付费购买,
// the payment step with the balance, 确认购买 refused for the balance and
// the dialog whose 充值 opens the pay page, a top-up posted to that page,
// 重试 showing the new balance, and the purchase paid: the world's balance
// and bag, and the game's, agree; 个人信息 shows the balance after the next
// top-up. Screenshots of each step are written into the build tree.
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/account_pages.h"
#include "protocol/goods_types.h"
#include "server/http/account_pages.h"
#include "server/http/front.h"
#include "server/world/demo_catalog.h"
#include "tests/support/ui_fixture.h"
#include "tests/tools/dev/demo_session.h"
#include "tools/demo_world/demo_world.h"

namespace {

constexpr char kAccount[] = "newfarmer";
constexpr char kPassword[] = "farm1234";
constexpr char kNewSession[] = "N0123456789abcdefghijklmnopqrstu";
// The shop's second animal, after the grass.
constexpr int kAnimalCell = 1;
constexpr int kBuyWithMoneyButtonId = 5065;

std::vector<std::string> gVisited;
void visit(const std::string& address) { gVisited.push_back(address); }

// The path of a page address, without its query.
std::string pathOf(const std::string& address) {
    const std::size_t host = address.find("//");
    const std::size_t path = address.find('/', host == std::string::npos ? 0 : host + 2);
    const std::string rest = path == std::string::npos ? "/" : address.substr(path);
    return rest.substr(0, rest.find('?'));
}

class DemoTopUp : public DemoSession::FarmTest {
protected:
    DemoTopUp() : FarmTest(800, 600) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWorld());
        DevServer::addAccountPages(pages, world.service, [](const std::string&, const std::string&) {});
        pagePort = pages.bind("127.0.0.1");
        ASSERT_GT(pagePort, 0);
        // Stopped at tear-down even when a test ends before serving began.
        pageThread = std::thread([this] { DevServer::serveUntil(pages, [this] { stopAsked.get_future().wait(); }); });

        // Registered as a new player does, on the page.
        const httplib::Result made = post(Korrin::kRegisterPagePath,
                                          {{"account", kAccount}, {"password", kPassword}, {"again", kPassword}});
        ASSERT_TRUE(made);
        ASSERT_NE(made->body.find("注册成功"), std::string::npos) << made->body;
        player = world.service.withWorld([](DevServer::World& w) {
            DevServer::Player p = *w.playerByAccount(kAccount);
            w.openSession(p.id, kNewSession);
            return p;
        });
        ASSERT_EQ(player.coins, 0u) << "a new account has no balance";
        DemoSession::enterAsPlayer(player);
        ASSERT_NO_FATAL_FAILURE(enterFarm(DemoWorld::config("127.0.0.1", world.port()), TestSupport::FarmSceneOptions{}));
        protocol->setUserInfo(player.id, kNewSession);
        protocol->addVisitListener(visit);
        gVisited.clear();
        // What the login's loading asks for the purchases: the shop's
        // animals and the account check.
        ASSERT_TRUE(protocol->fetchProductDetails(kGoodsAnimal, true));
        ASSERT_TRUE(protocol->checkAccount(true));
        log.reset();
    }
    void TearDown() override {
        protocol->addVisitListener(nullptr);
        if (pageThread.joinable()) {
            stopAsked.set_value();
            pageThread.join();
        }
        FarmTest::TearDown();
    }

    httplib::Result post(const char* linkPath, const httplib::Params& form) {
        httplib::Client client("127.0.0.1", pagePort);
        return client.Post(pathOf(linkPath), form);
    }
    std::string text(int id) { return static_cast<Korrin::G_TextView*>(view(id))->getText(); }
    bool shown(int id) {
        Korrin::EngineLockGuard lock;
        return view(id)->isVisible();
    }
    Korrin::G_View* button(int dialog, const char* label) {
        return TestSupport::UiFixture::findByText(view(dialog), label);
    }
    std::string balanceLine(double balance) { return Korrin::fillUiText(str_you_account, {balance}, 300); }
    DevServer::Player worldPlayer() {
        return world.service.withWorld([this](DevServer::World& w) { return *w.player(player.id); });
    }
    uint32_t bagCount(uint32_t goods) {
        return world.service.withWorld(
            [&](DevServer::World& w) { return w.heldCount(player.id, DevServer::Place::Bag, goods); });
    }
    float gameBalance() {
        Korrin::EngineLockGuard lock;
        return CPersonalInforPool::getInstance()->getMyPersonalInfor()->balance;
    }
    void shot(const std::string& name) { EXPECT_TRUE(gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/" + name)); }
    // Tops up `amount` on the page the 充值 button opened.
    void topUp(int amount) {
        ASSERT_FALSE(gVisited.empty()) << "充值 opened no page";
        EXPECT_EQ(gVisited.back().rfind("http://127.0.0.1:", 0), 0u) << gVisited.back();
        const std::string path = pathOf(gVisited.back());
        ASSERT_EQ(path, pathOf(Korrin::kPayPagePath));
        const httplib::Result paid =
            post(Korrin::kPayPagePath, {{"account", kAccount}, {"password", kPassword}, {"amount", std::to_string(amount)}});
        ASSERT_TRUE(paid);
        ASSERT_NE(paid->body.find("充值成功"), std::string::npos) << paid->body;
    }

    DevServer::Front pages;
    int pagePort = 0;
    std::thread pageThread;
    std::promise<void> stopAsked;
    DevServer::Player player;
};

TEST_F(DemoTopUp, ANewAccountTopsUpFromThePaymentStepAndBuysWithItsBalance) {
    {
        Korrin::EngineLockGuard lock;
        ASSERT_EQ(CPersonalInforPool::getInstance()->getMyPersonalInfor()->hasBind, 1) << "the account check says bound";
    }

    // The shop, the cow, 付费购买: the payment step with the balance and the price.
    ASSERT_TRUE(click(view(kShopButtonId)));
    ASSERT_TRUE(framesUntil([&] { return view(kShopPanelId)->isVisible(); }));
    auto* grid = static_cast<Korrin::G_GridView*>(view(kShopGridId));
    ASSERT_GT(grid->getInsertionOrder().size(), static_cast<std::size_t>(kAnimalCell));
    ASSERT_TRUE(click(grid->getInsertionOrder().at(kAnimalCell)->getViewById(1)));
    ASSERT_TRUE(shown(kBuyAnimalPanelId)) << "the cow's purchase panel";
    ASSERT_TRUE(click(view(kBuyWithMoneyButtonId)));
    ASSERT_TRUE(shown(kPayConfirmDialogId)) << "付费购买 shows the payment step";
    // The price the world charges is the one the step shows.
    const uint32_t goods = protocol->pendingGoodsId();
    ASSERT_NE(DemoCatalog::findGoods(goods), nullptr) << goods;
    const uint32_t price = DemoCatalog::moneyCost(DemoCatalog::findGoods(goods)->price, 1, false);
    ASSERT_GT(price, 10u) << "a first top-up of 10 stays short";
    ASSERT_TRUE(framesUntil([&] { return served("balance 0"); }));
    scene->frame(16.0);
    EXPECT_EQ(text(kPayConfirmBalanceId), balanceLine(0.0));
    EXPECT_EQ(text(kPayConfirmPriceId), Korrin::fillUiText(str_product_totalprice_hint, {double(price)}, 200));
    shot("demo_topup_payment_step.png");

    // 确认购买 with nothing topped up: the balance is short, the dialog with 充值.
    ASSERT_TRUE(click(button(kPayConfirmDialogId, str_buy)));
    ASSERT_TRUE(framesUntil([&] { return shown(kLowBalanceDialogId); }));
    EXPECT_FALSE(shown(kPayConfirmDialogId));
    EXPECT_TRUE(served("not enough currency"));
    shot("demo_topup_short.png");
    ASSERT_TRUE(click(button(kLowBalanceDialogId, str_will_pay)));
    ASSERT_NO_FATAL_FAILURE(topUp(10));
    EXPECT_EQ(worldPlayer().coins, 10u);

    // 重试: the payment step shows the world's balance, still short.
    ASSERT_TRUE(click(button(kLowBalanceDialogId, str_retry)));
    ASSERT_TRUE(framesUntil([&] { return text(kPayConfirmBalanceId) == balanceLine(10.0); }));
    EXPECT_FLOAT_EQ(gameBalance(), 10.0f);
    shot("demo_topup_ten.png");
    ASSERT_TRUE(click(button(kPayConfirmDialogId, str_buy)));
    ASSERT_TRUE(framesUntil([&] { return shown(kLowBalanceDialogId); })) << "still short";
    EXPECT_EQ(bagCount(goods), 0u);

    // Topped up to the price: 重试, 确认购买, bought, with no payment password to type.
    ASSERT_TRUE(click(button(kLowBalanceDialogId, str_will_pay)));
    ASSERT_NO_FATAL_FAILURE(topUp(static_cast<int>(price) - 10));
    ASSERT_TRUE(click(button(kLowBalanceDialogId, str_retry)));
    ASSERT_TRUE(framesUntil([&] { return text(kPayConfirmBalanceId) == balanceLine(price); }));
    shot("demo_topup_enough.png");
    ASSERT_TRUE(click(button(kPayConfirmDialogId, str_buy)));
    ASSERT_TRUE(framesUntil([&] { return served("bought 1 x " + std::to_string(goods)); }));
    EXPECT_EQ(worldPlayer().coins, 0u);
    EXPECT_EQ(bagCount(goods), 1u);
    // The success toast; the balance asked again, now the world's.
    ASSERT_TRUE(framesUntil([&] { return gameBalance() == 0.0f; }));
    EXPECT_EQ(text(kMessageTextId), Korrin::fillUiText(str_order_Zorvoaccount, {double(price)}, 200));
    EXPECT_FALSE(shown(kLowBalanceDialogId));
    EXPECT_FALSE(shown(kPurchaseFailureDialogId));
    EXPECT_EQ(G_WinUserInput::getInstance()->mGameRunCode, 0) << "no payment password asked";
    scene->frame(16.0);
    shot("demo_topup_bought.png");

    // Where a player finds the balance: 个人信息, after another top-up.
    ASSERT_NO_FATAL_FAILURE(topUp(5));
    ASSERT_TRUE(click(button(kBuyAnimalPanelId, str_btn_cancel)));
    ASSERT_FALSE(shown(kBuyAnimalPanelId));
    ASSERT_TRUE(click(button(kShopGoodsPageId, str_btn_close)));
    ASSERT_FALSE(shown(kShopPanelId));
    ASSERT_TRUE(click(view(kFarmInfoButtonId)));
    // The panel shows with its log page's reply.
    ASSERT_TRUE(framesUntil([&] { return shown(kPersonalPanelId) && served("balance 5"); }));
    ASSERT_TRUE(click(view(kPersonalTabId)));
    ASSERT_TRUE(framesUntil([&] { return shown(kBalanceId) && text(kBalanceId) == "5.0"; }));
    EXPECT_TRUE(shown(kBalanceLabelId));
    scene->frame(16.0);
    shot("demo_topup_personal.png");
}

}  // namespace
