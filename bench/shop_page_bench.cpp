// The shop over the generated interface pack: one goods-page refill (the
// next-page arrow's work: six cells refilled, each with its picture, prices,
// badge, level and a new item listener) and one frame drawing the open shop
// with a full page offscreen.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/shop_panel.h"
#include "engine/core/data_ocean.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/ui_pack.h"

namespace {

// At six cells a page, 30 goods make five full pages, so no page is left partly empty.
constexpr int kGoods = 30;

// Members are destroyed in reverse order: the GL context goes first, then the farm before the
// entities and owner it was given pointers to, and the working directory is left before the
// temporary directory is destroyed.
struct OpenShop {
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedWorkingDir> inside;
    StandInEntityManager entities;
    StandInNetOwner owner;
    std::unique_ptr<CFarmScriptInterface> farm;
    std::unique_ptr<TestSupport::OffscreenGL> gl;

    OpenShop() {
        FileWriters::writeUiResources(dir.path());
        // The pack must be written before this, and the move must come before any UI is built,
        // because the goods name their pictures by a path relative to the working directory.
        inside = std::make_unique<TestSupport::ScopedWorkingDir>(dir.path());
        gl = std::make_unique<TestSupport::OffscreenGL>(800, 600);
        farm = std::make_unique<CFarmScriptInterface>(&entities, &owner);
        farm->setUserInput(G_WinUserInput::getInstance());
        Korrin::G_DataOcean::getInstance();
        Korrin::G_EventManager::getInstance();
        Korrin::G_GUIManager::getInstance()->requestLayout(800, 600);
        CFarmUI* ui = CFarmUI::getInstance();
        ui->createRoot(farm.get());
        FarmUIBuilders::shop(ui);
        CShop* shop = CGameDataOcean::getInstance()->getShop();
        // The remainders vary the cells within a page: i = 5 gives goods 1005 with mValueA 3,
        // mYuanBao 105 and nSaleState 1.
        for (int i = 0; i < kGoods; ++i) {
            auto* r = new SHOPINFOR();
            r->mShopListType = 51;
            r->mGoodsID = 1000 + i;
            r->mValueA = 1 + i % 3;
            r->mYuanBao = 100 + i;
            r->mRmb = 1.5f;
            r->nSaleState = i % 4;
            r->mGrade = i;
            r->mPicFile = "money.png";
            r->mPicDir = "./resource/TUIRes.vxt";
            shop->putShopInfor(r);
        }
        // The goods are already in the shop when it opens. The listener is called directly, with
        // no source view and no event dispatch.
        ShopListener open(ui->getGUIManager(), farm.get());
        open.mouseClicked(Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, nullptr, 0, 0));
        // Layout is requested again because the shop's views were built after the first request.
        Korrin::G_GUIManager::getInstance()->requestLayout(800, 600);
    }
};

// The first caller pays for the setup, outside its timed loop. Both benchmarks share this one
// shop, so the draw starts from whatever page the refill left showing.
OpenShop& openShop() {
    static OpenShop shop;
    return shop;
}

void BM_ShopGoodsPageRefill(benchmark::State& state) {
    OpenShop& shop = openShop();
    TestSupport::CaptureStdout quiet;
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    Korrin::G_View* next = gui->getViewById(kShopNextPageId);
    ShopNextPageListener listener(gui, shop.farm.get());
    const Korrin::G_MouseEvent click(Korrin::EVENT_MOUSE_CLICKED, next, 0, 0);
    // One iteration is one click, handled synchronously by the listener; nothing is drawn here.
    for (auto _ : state) listener.mouseClicked(click);
}
BENCHMARK(BM_ShopGoodsPageRefill)->Unit(benchmark::kMicrosecond);

void BM_ShopFrameDraw(benchmark::State& state) {
    openShop();
    TestSupport::CaptureStdout quiet;
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    // Drawing once before the loop keeps that decoding out of the measured frames.
    gui->draw(16.0);  // pictures are decoded at their first draw
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        gui->draw(16.0);
        // Waits until the GL commands have completed, so the time covers rendering and not just
        // submitting it.
        glFinish();
    }
}
BENCHMARK(BM_ShopFrameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
