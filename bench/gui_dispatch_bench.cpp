// Dispatch of window mouse input over a view tree of 500 views: 20 panels
// of 24 buttons each under the root. One iteration imports and processes
// 10,000 mouse events (press, two drags, release, repeated), each frame's
// worth processed at once as the game's frame does.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"

using namespace Korrin;

namespace {

constexpr int kPanels = 20;
constexpr int kButtonsPerPanel = 24;
constexpr int kEventsPerIteration = 10000;

struct ClickCounter : G_MouseListener {
    explicit ClickCounter(long* n) : n(n) {}
    void mouseClicked(const G_MouseEvent&) override { ++*n; }
    void mouseDown(const G_MouseEvent&) override { ++*n; }
    long* n;
};

// Panels 200 x 150 in a 5 x 4 arrangement over a 1000 x 600 window; each
// holds 6 x 4 buttons of 30 x 30.
struct Tree {
    G_GUIEntityPool* pool = G_GUIEntityPool::getInstance();
    G_EventManager* events = G_EventManager::getInstance();
    long calls = 0;
    int views = 0;

    Tree() {
        G_ViewRoot* root = pool->getViewRoot();
        for (int p = 0; p < kPanels; ++p) {
            G_ViewGroup* panel = new G_ViewGroup();
            root->addView(panel, new G_LayoutParams(200, 150, (p % 5) * 200, (p / 5) * 150));
            ++views;
            for (int b = 0; b < kButtonsPerPanel; ++b) {
                G_View* button = new G_View();
                button->addMouseListener(new ClickCounter(&calls));
                panel->addView(button, new G_LayoutParams(30, 30, 5 + (b % 6) * 32, 5 + (b / 6) * 36));
                ++views;
            }
        }
        root->requestLayout(1000, 600);
    }
    ~Tree() {
        delete events;
        delete pool;
    }
};

void BM_MouseDispatch(benchmark::State& state) {
    Tree tree;
    if (tree.views != 500) state.SkipWithError("tree is not 500 views");
    int cursor = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerIteration / 4; ++i) {
            // A press on one button, a drag to its neighbour and back, a release.
            const int x = 10 + (cursor * 37) % 980;
            const int y = 10 + (cursor * 53) % 580;
            ++cursor;
            tree.events->importMouseDown(x, y);
            tree.events->importMouseMove(x + 32, y);
            tree.events->importMouseMove(x, y);
            tree.events->importMouseUp(x, y);
            benchmark::DoNotOptimize(tree.events->processEvent());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerIteration);
    state.counters["listener_calls"] = static_cast<double>(tree.calls);
}
BENCHMARK(BM_MouseDispatch)->Unit(benchmark::kMillisecond);

// Clicks posted by program: only the view's own dispatch, no hit test.
void BM_PostedClickDispatch(benchmark::State& state) {
    Tree tree;
    std::vector<G_View*> buttons;
    G_ViewRoot* root = tree.pool->getViewRoot();
    for (unsigned int p = 0; p < root->getChildCount(); ++p) {
        const G_ViewGroup* panel = static_cast<const G_ViewGroup*>(root->getChildView(p));
        for (G_View* b : panel->getDrawOrder()) buttons.push_back(b);
    }
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerIteration; ++i) {
            tree.events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, buttons[static_cast<size_t>(i) % buttons.size()], 0, 0));
        }
        benchmark::DoNotOptimize(tree.events->processEvent());
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerIteration);
}
BENCHMARK(BM_PostedClickDispatch)->Unit(benchmark::kMillisecond);

}  // namespace
