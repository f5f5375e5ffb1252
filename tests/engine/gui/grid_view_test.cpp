// Grid cells, gravity, row heights, the adapter refresh that reuses, hides
// and creates item views, and the refusals.
#include "engine/gui/grid_view.h"

#include <gtest/gtest.h>

#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;

namespace {

// Items of the given sizes; a size of 0 x 0 makes getView answer null.
class SizedAdapter : public G_ListAdapter {
public:
    struct Size { int w, h; };
    std::vector<Size> sizes;
    int created = 0;
    int reused = 0;

    int getCount() override { return static_cast<int>(sizes.size()); }
    bool isEmpty() override { return sizes.empty(); }
    // The grid passes an old view to refill or null to ask for a new one. A reused view is resized
    // and retagged even for a size of 0 x 0, so null can only come back when nothing was offered
    // for reuse. The tag records the position, which lets the tests tell which item a view is
    // showing.
    G_View* getView(int position, G_View* reuse, G_GridView*) override {
        const Size s = sizes[static_cast<size_t>(position)];
        if (reuse != nullptr) {
            ++reused;
            reuse->getLayoutParams()->setWidth(s.w);
            reuse->getLayoutParams()->setHeight(s.h);
            reuse->setTag(position);
            return reuse;
        }
        if (s.w == 0 && s.h == 0) return nullptr;
        ++created;
        G_View* v = new G_View();
        v->setLayoutParams(new G_GridViewLayoutParams(s.w, s.h));
        v->setTag(position);
        return v;
    }
};

class GridViewTest : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, since it provides the root that the grid is added to.
        GuiFixture::SetUp();
        grid = new G_GridView();
        root->addView(grid, new G_LayoutParams(300, 200, 0, 0));
        // The window is 300 high. Window coordinates grow upwards, so an item's absolute top is
        // 300 minus its distance from the upper edge.
        root->requestLayout(400, 300);
    }
    G_GridView* grid = nullptr;
    SizedAdapter adapter;
};

int visibleChildren(const G_ViewGroup* g) {
    int n = 0;
    // Hidden item views stay in the insertion order, so the child count alone does not tell how
    // many items are showing.
    for (const G_View* v : g->getInsertionOrder()) n += v->isVisible() ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(GridViewTest, CellWidthAndGravity) {
    struct Case { int gravity; int x; } cases[] = {{4, 125}, {2, 145}, {0, 105}, {7, 105}};
    for (const Case& c : cases) {
        G_GridView* g = new G_GridView();
        root->addView(g, new G_LayoutParams(300, 200, 0, 0));
        g->setNumColumns(3);
        g->setHorizontalSpace(10);
        g->setPadding(5, 5, 0, 0);
        g->setGravity(c.gravity);
        SizedAdapter items;
        items.sizes = {{50, 10}, {50, 10}};
        g->setAdapter(&items, true);
        // The 300 pixels lose 5 + 5 of padding and two gaps of 10, and 270 / 3 = 90. The second
        // cell therefore starts at 5 + 90 + 10 = 105.
        EXPECT_EQ(g->getCellWidth(), 90);
        // A 50-pixel item leaves 40 pixels free in its cell. Gravity 0 puts it at 105, gravity 4
        // in the middle at 125 and gravity 2 at the right end, 145. The value 7 behaves like 0.
        EXPECT_EQ(g->getInsertionOrder()[1]->getRect().x1, c.x) << "gravity " << c.gravity;
        EXPECT_EQ(g->getInsertionOrder()[1]->getRect().x2, c.x + 50);
        // Each grid is removed before its local adapter goes out of scope at the end of the loop
        // body.
        root->removeView(g);
    }
}

TEST_F(GridViewTest, RowsAreAsTallAsTheirTallestItem) {
    grid->setNumColumns(2);
    grid->setVerticalSpace(4);
    // The third value is the top padding, where the first row starts. The 99 at the bottom must
    // not move any item.
    grid->setPadding(0, 0, 6, 99);
    adapter.sizes = {{10, 30}, {10, 40}, {10, 20}, {10, 20}, {10, 35}};
    grid->setAdapter(&adapter, true);
    // The tallest item of a row decides where the next one begins: 6 + 40 + 4 = 50, then 50 + 20 +
    // 4 = 74.
    const int tops[] = {6, 6, 50, 50, 74};
    for (int i = 0; i < 5; ++i) {
        const G_View* item = grid->getInsertionOrder()[static_cast<size_t>(i)];
        EXPECT_EQ(item->getRect().y2, tops[i]) << "item " << i;
        // Inside the grid y grows downwards, so y1 is the lower edge: the top plus the item's own
        // height, not the height of its row.
        EXPECT_EQ(item->getRect().y1, tops[i] + adapter.sizes[static_cast<size_t>(i)].h) << "item " << i;
    }
    // Laid out in window coordinates too: the grid sits at the window's top.
    EXPECT_EQ(grid->getInsertionOrder()[4]->getAbsoluteRect().y2, 300 - 74);
}

TEST_F(GridViewTest, OneColumnStartsARowPerItem) {
    grid->setNumColumns(1);
    grid->setVerticalSpace(2);
    adapter.sizes = {{10, 5}, {10, 7}, {10, 3}};
    grid->setAdapter(&adapter, true);
    // Each top is the previous one plus that item's height and the gap of 2: 0 + 5 + 2 = 7, then 7
    // + 7 + 2 = 16.
    const int tops[] = {0, 7, 16};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grid->getInsertionOrder()[static_cast<size_t>(i)]->getRect().y2, tops[i]);
}

TEST_F(GridViewTest, RefreshReusesHidesAndShowsWithoutNewViews) {
    grid->setNumColumns(4);
    adapter.sizes.assign(12, {20, 20});
    grid->setAdapter(&adapter, true);
    EXPECT_EQ(adapter.created, 12);
    EXPECT_EQ(grid->getChildCount(), 12u);
    // Empties the queue, so that the counts below hold only the events caused by the refreshes.
    events->release();

    adapter.sizes.assign(5, {20, 20});
    grid->updateByAdapter();
    // Surplus views are hidden but remain children. That is what lets the grid grow again later
    // without asking the adapter for new ones.
    EXPECT_EQ(grid->getChildCount(), 12u);
    EXPECT_EQ(visibleChildren(grid), 5);
    EXPECT_EQ(adapter.reused, 5);
    auto queued = events->getQueuedEvents();
    // Only the 7 views that change state queue an event; the 5 that stay visible queue none.
    ASSERT_EQ(queued.size(), 7u);
    for (const auto& e : queued) EXPECT_EQ(e.first, EVENT_VIEW_HIDDEN);

    adapter.sizes.assign(12, {20, 20});
    grid->updateByAdapter();
    // Still the 12 from the first fill: the hidden views were offered to the adapter again.
    EXPECT_EQ(adapter.created, 12);
    EXPECT_EQ(visibleChildren(grid), 12);
    EXPECT_EQ(events->getQueueSize(), 14u);  // 7 hidden, then 7 shown
    // Shown items came to the front of the draw order.
    EXPECT_EQ(grid->getDrawOrder().back()->getTag(), 11);
}

TEST_F(GridViewTest, EmptyAdapterHidesEverythingAndDoesNotRelayout) {
    grid->setNumColumns(2);
    adapter.sizes = {{10, 10}, {10, 10}};
    grid->setAdapter(&adapter, true);
    events->release();
    G_View* second = grid->getInsertionOrder()[1];
    const Rect before = second->getRect();
    // A wider gap would shift the second column at the next layout, so an unchanged x1 shows that
    // the refresh did not lay anything out.
    grid->setHorizontalSpace(50);
    adapter.sizes.clear();
    grid->updateByAdapter();
    EXPECT_EQ(visibleChildren(grid), 0);
    EXPECT_EQ(events->getQueueSize(), 2u);
    EXPECT_EQ(second->getRect().x1, before.x1);
    // Both items are hidden already, and hiding them again changes no state.
    grid->setAdapter(nullptr, true);  // no adapter: the same, and nothing new is queued
    EXPECT_EQ(events->getQueueSize(), 2u);
}

TEST_F(GridViewTest, AddViewIsRefused) {
    G_View* stray = new G_View();
    TestSupport::CaptureStdout out;
    // A refused view is neither stored nor given a parent, so it still belongs to the caller, who
    // deletes it below.
    EXPECT_EQ(grid->addView(stray, nullptr), -1);
    EXPECT_EQ(out.finish(),
              "UI ERROR: GridView do not support addView function, please use an adapter instead!: \n\n");
    EXPECT_EQ(grid->getChildCount(), 0u);
    EXPECT_EQ(stray->getParent(), nullptr);
    delete stray;
}

TEST_F(GridViewTest, UnusableColumnCountsAreRefusedLikeAutoFit) {
    for (int columns : {-1, 0, -2, -7}) {
        G_GridView* g = new G_GridView();
        root->addView(g, new G_LayoutParams(300, 200, 0, 0));
        g->setNumColumns(columns);
        SizedAdapter items;
        items.sizes = {{10, 10}, {10, 10}};
        TestSupport::CaptureStdout out;
        g->setAdapter(&items, true);
        g->getInsertionOrder()[1]->requestLayout();  // an item laid out alone
        const std::string log = out.finish();
        // Searching backwards from position 0 tests whether the log starts with the message. What
        // follows is left open, because the layout runs more than once here.
        EXPECT_EQ(log.rfind("UI ERROR: GridView do support AUTO_FIT for now!: \n\n", 0), 0u) << columns;
        // Only the layout is refused; the item views are created and added all the same.
        EXPECT_EQ(g->getChildCount(), 2u);
        root->removeView(g);
    }
}

TEST_F(GridViewTest, NullViewFromTheAdapterIsSkipped) {
    grid->setNumColumns(2);
    adapter.sizes = {{10, 10}, {0, 0}, {10, 12}};
    TestSupport::CaptureStdout out;
    grid->setAdapter(&adapter, true);
    const std::string log = out.finish();
    EXPECT_NE(log.find("G_GridView: "), std::string::npos);
    ASSERT_EQ(grid->getChildCount(), 2u);
    EXPECT_EQ(grid->getInsertionOrder()[1]->getTag(), 2);
    // The skipped position uses up no cell: item 2 moves into the second column of the first row
    // and ends at 12. Had the null kept its cell, the item would have gone to a second row and
    // ended at 10 + 12 = 22.
    EXPECT_EQ(grid->getInsertionOrder()[1]->getRect().y1, 12);
}

TEST_F(GridViewTest, ItemsWithoutParamsGetWrapContentGridParams) {
    struct Bare : G_ListAdapter {
        int getCount() override { return 1; }
        bool isEmpty() override { return false; }
        G_View* getView(int, G_View* reuse, G_GridView*) override {
            if (reuse) return reuse;
            struct NoParams : G_View {
                // Drops whatever params the base constructor made, so that the grid receives a
                // view with none and has to supply its own.
                NoParams() { delete mLayoutParams; mLayoutParams = nullptr; }
            };
            return new NoParams();
        }
    } bare;
    grid->setNumColumns(1);
    grid->setAdapter(&bare, true);
    const G_LayoutParams* p = grid->getInsertionOrder()[0]->getLayoutParams();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLayoutParamsType(), 32);
    EXPECT_EQ(p->getWidth(), -2);
    EXPECT_EQ(p->getHeight(), -2);
}
