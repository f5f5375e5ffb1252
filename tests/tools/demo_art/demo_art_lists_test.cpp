// The demo's art under full pages of the lists: the panels built by their own
// builders from the drawn pack, each list filled with a whole page of rows
// (the shop's goods, the farm log, the leave messages, the results of the
// personal panel and of the results window), keep every row whole inside its
// list; and every page keeps its foot (the buttons under its list) inside its
// panel and clear of the panel's own bottom buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/list_results.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "server/world/demo_catalog.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "tests/tools/demo_art/decoded_png.h"
#include "tests/support/ui_fixture.h"
#include "tools/demo_data/demo_art.h"
#include "tools/file_writers/pack_writer.h"

namespace {

using Korrin::G_GridView;
using Korrin::G_View;
using Korrin::G_ViewGroup;

std::string rectText(const Korrin::Rect& r) {
    std::ostringstream s;
    s << "[" << r.x1 << ".." << r.x2 << " x " << r.y1 << ".." << r.y2 << "]";
    return s.str();
}

bool inside(const Korrin::Rect& in, const Korrin::Rect& out) {
    return in.x1 >= out.x1 && in.x2 <= out.x2 && in.y1 >= out.y1 && in.y2 <= out.y2;
}

bool overlap(const Korrin::Rect& a, const Korrin::Rect& b) {
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

void showAll(G_View* v) {
    v->setVisible(true);
    if (auto* group = dynamic_cast<G_ViewGroup*>(v))
        for (G_View* child : group->getInsertionOrder()) showAll(child);
}

// Every shown view under `top` that takes room and draws something of its
// own (a text, a picture, a button, a tinted row), depth first; a clear
// group may reach where nothing shows.
void shownViews(G_View* top, std::vector<G_View*>& out) {
    auto* group = dynamic_cast<G_ViewGroup*>(top);
    if (!group) return;
    for (G_View* child : group->getInsertionOrder()) {
        if (!child->isVisible()) continue;
        const bool clearGroup = dynamic_cast<G_ViewGroup*>(child) && child->getAlpha() <= 0.0f;
        if (!clearGroup && child->getWidth() > 0 && child->getHeight() > 0) out.push_back(child);
        shownViews(child, out);
    }
}

// Within the other's height: a list cuts its rows at its top and foot.
bool withinHeight(const Korrin::Rect& in, const Korrin::Rect& out) { return in.y1 >= out.y1 && in.y2 <= out.y2; }

// A goods of the demo's catalogue with a picture for the results' cells.
int32_t demoAnimalGoods() {
    for (const DemoCatalog::Goods& g : DemoCatalog::goods())
        if (g.goodsType == kGoodsAnimal) return static_cast<int32_t>(g.goodsId);
    return 0;
}

class DemoArtLists : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UiFixture::SetUp());
        // The drawn pack in place of the flat one, in the fixture's folder.
        static const std::string pack = FileWriters::buildPack(DemoArt::uiPackFiles());
        std::ofstream("./resource/TUIRes.vxt", std::ios::binary) << pack;
    }
    void TearDown() override {
        CPersonalInforPool* pool = personalPool();
        pool->getLogVec().clear();
        for (tag_LeaveMsgInfo* m : pool->getLeaveMsgList()) delete m;
        pool->getLeaveMsgList().clear();
        pool->releaseMyHarvestInfor();
        CGameDataOcean::getInstance()->getShop()->release();
        UiFixture::TearDown();
    }

    static CPersonalInforPool* personalPool() { return CGameDataOcean::getInstance()->getPersonalInforPool(); }

    // The grid shows `rows` items and every shown view of them lies inside it.
    void expectWholeRows(int gridId, int rows, const char* list) {
        SCOPED_TRACE(list);
        auto* grid = dynamic_cast<G_GridView*>(view(gridId));
        ASSERT_NE(grid, nullptr);
        grid->updateByAdapter();
        layout();
        int shown = 0;
        for (G_View* item : grid->getInsertionOrder()) shown += item->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, rows);
        std::vector<G_View*> parts;
        shownViews(grid, parts);
        EXPECT_GE(parts.size(), static_cast<std::size_t>(rows));
        for (G_View* part : parts)
            EXPECT_TRUE(withinHeight(part->getAbsoluteRect(), grid->getAbsoluteRect()))
                << "a view " << rectText(part->getAbsoluteRect()) << " of a row leaves the list "
                << rectText(grid->getAbsoluteRect());
    }

    // Every shown view of the list's rows starts below the dark rim the
    // information area's picture draws along its top, as the area shows it.
    void expectBelowTheRim(int gridId, const char* list) {
        SCOPED_TRACE(list);
        G_View* page = view(gridId)->getParent();
        ASSERT_NE(page, nullptr);
        G_View* area = page->getParent();
        ASSERT_NE(area, nullptr);
        std::string bytes;
        for (const FileWriters::PackFile& f : DemoArt::uiPackFiles())
            if (f.name == "infomation.png") bytes = f.bytes;
        const DemoArtTest::Decoded info = DemoArtTest::decodePng(bytes);
        ASSERT_GT(info.height, 0);
        int rim = 0;
        for (; rim < info.height / 2; ++rim) {
            const uint32_t p = info.at(info.width / 2, rim);
            if ((p >> 24) + (p >> 16 & 0xFF) + (p >> 8 & 0xFF) > 500) break;
        }
        const Korrin::Rect& shownArea = area->getAbsoluteRect();
        const int areaHeight = shownArea.y2 - shownArea.y1;
        const int shownRim = (rim * areaHeight + info.height - 1) / info.height;
        std::vector<G_View*> parts;
        shownViews(view(gridId), parts);
        ASSERT_FALSE(parts.empty());
        for (G_View* part : parts)
            EXPECT_LE(part->getAbsoluteRect().y2, shownArea.y2 - shownRim)
                << "a view " << rectText(part->getAbsoluteRect()) << " of a row lies on the " << shownRim
                << "-pixel rim along the top of the information area " << rectText(shownArea);
    }

    // Every shown view under the panel lies inside it: no page's foot is cut.
    void expectFeetInside(int panelId) {
        G_View* panel = view(panelId);
        std::vector<G_View*> parts;
        shownViews(panel, parts);
        EXPECT_GE(parts.size(), 10u) << panelId;
        for (G_View* part : parts)
            EXPECT_TRUE(inside(part->getAbsoluteRect(), panel->getAbsoluteRect()))
                << "view " << part->getId() << " " << rectText(part->getAbsoluteRect()) << " leaves panel "
                << panelId << " " << rectText(panel->getAbsoluteRect());
    }

    // A whole page of results (two rows of three) in the shown results page.
    void expectWholeResults(int panelId) {
        const int32_t animal = demoAnimalGoods();
        ASSERT_NE(animal, 0);
        for (int i = 0; i < kHarvestPageSize; ++i) {
            auto* row = new MY_HARVEST_INFOR();
            row->goodsID = animal;
            row->kind = 54;
            row->value1 = 123456;
            row->value2 = 99999;
            personalPool()->putMyHarvestInfo(row);
        }
        showAll(view(panelId));
        if (panelId == kPersonalPanelId)
            for (int page : {kPersonalPageId, kLogPageId, kNoticePageId, kLeaveMsgPageId}) view(page)->setVisible(false);
        view(kHarvestEmptyId)->setVisible(false);
        auto* grid = static_cast<G_GridView*>(view(kHarvestGridId));
        MyHarvestAdapter adapter(gui, farm);
        Korrin::G_ListAdapter* before = grid->getAdapter();
        grid->setAdapter(&adapter, false);
        expectWholeRows(kHarvestGridId, kHarvestPageSize, "results");
        expectFeetInside(panelId);
        grid->setAdapter(before, false);
    }
};

TEST_F(DemoArtLists, ShopLogAndMessageRowsStayWholeAndThePersonalPagesKeepTheirFeet) {
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::personalInfo,
                 FarmUIBuilders::sortFriends, FarmUIBuilders::shop});
    ASSERT_NE(root, nullptr);

    // The shop: two rows of goods, each with its picture, both its prices
    // and its level.
    for (int i = 0; i < kShopPageSize; ++i) ShopTest::addGoods({kGoodsAnimal, 100 + i, kPayBoth, 99999, 99.5f});
    ShopAutoAdapter goods(gui, farm);
    goods.reload(false);
    auto* shopGrid = static_cast<G_GridView*>(view(kShopGridId));
    Korrin::G_ListAdapter* shopAdapter = shopGrid->getAdapter();
    shopGrid->setAdapter(&goods, false);
    showAll(view(kShopPanelId));
    view(kShopOrnamentPageId)->setVisible(false);
    expectWholeRows(kShopGridId, kShopPageSize, "shop");
    expectFeetInside(kShopPanelId);
    shopGrid->setAdapter(shopAdapter, false);

    // The personal panel's log and leave messages, a whole page each, on
    // the own farm, where the log's rows are buttons to their authors.
    CPersonalInforPool* pool = personalPool();
    pool->getMyPersonalInfor()->userID = 5;
    input->mFarmerID = 5;
    for (int i = 0; i < kLogPageSize; ++i) {
        LOG_MSG log;
        log.type = 8;
        log.displayName = "friend" + std::to_string(i);
        log.text = "milk";
        log.count = 3;
        log.actorID = 77;
        log.year = 2026, log.month = 12, log.day = 12, log.hour = 10, log.minute = 30;
        pool->getLogVec().push_back(log);
    }
    for (int i = 0; i < kLeaveMessagePageSize; ++i) {
        auto* m = new tag_LeaveMsgInfo();
        m->msgID = static_cast<uint64_t>(i + 1);
        m->value1 = 77;
        m->authorName = "friend" + std::to_string(i);
        m->text = "hello";
        m->line = "%s";
        m->timeText = "2026-12-12 10:00";
        pool->getLeaveMsgList().push_back(m);
    }
    const struct {
        int page, grid, rows;
        const char* list;
    } lists[] = {
        {kLogPageId, kLogGridId, kLogPageSize, "farm log"},
        {kLeaveMsgPageId, kLeaveMsgGridId, kLeaveMessagePageSize, "leave messages"},
    };
    for (const auto& l : lists) {
        G_View* panel = view(kPersonalPanelId);
        showAll(panel);
        for (int page : {kPersonalPageId, kLogPageId, kNoticePageId, kLeaveMsgPageId, kHarvestPageId})
            view(page)->setVisible(page == l.page);
        expectWholeRows(l.grid, l.rows, l.list);
        expectFeetInside(kPersonalPanelId);
        expectBelowTheRim(l.grid, l.list);
    }

    // Every page of the personal panel ends above the panel's own buttons.
    const std::vector<G_View*> buttons = {UiFixture::findByText(view(kPersonalPanelId), str_button_exit),
                                          view(kLeaveMsgViewButtonId)};
    for (int page : {kPersonalPageId, kLogPageId, kNoticePageId, kLeaveMsgPageId, kHarvestPageId})
        for (G_View* button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(overlap(view(page)->getAbsoluteRect(), button->getAbsoluteRect()))
                << "page " << page << " " << rectText(view(page)->getAbsoluteRect()) << " runs under the button "
                << rectText(button->getAbsoluteRect());
        }

    // The rankings' pages stay on the panel's body, with their close
    // buttons and page texts.
    G_View* rankings = view(kSortPanelId);
    showAll(rankings);
    layout();
    for (int page : {kSortLevelPageId, kSortMoneyPageId, kSortAnimalPageId, kSortFriendPageId}) {
        G_View* body = view(page)->getParent();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(inside(view(page)->getAbsoluteRect(), body->getAbsoluteRect()))
            << "rankings page " << page << " " << rectText(view(page)->getAbsoluteRect()) << " outgrows its body "
            << rectText(body->getAbsoluteRect());
    }
    expectFeetInside(kSortPanelId);
}

// The results show in two places, the personal panel's tab and the
// rankings' results window; both register the results' page and grid ids,
// so each is built alone.
TEST_F(DemoArtLists, TheResultsShowWholeRowsInThePersonalPanel) {
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::personalInfo});
    expectWholeResults(kPersonalPanelId);
}

TEST_F(DemoArtLists, TheResultsShowWholeRowsInTheResultsWindow) {
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::myHarvest});
    expectWholeResults(kMyHarvestPanelId);
}

}  // namespace
