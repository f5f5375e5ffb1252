// Z-order, hit tests, radio groups, content size and the removal of
// children without any dangling pointer left behind.
#include "engine/gui/view_group.h"

#include <gtest/gtest.h>

#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::GuiFixture;
using TestSupport::Journal;
using TestSupport::RecordingListener;

namespace {

class ToastLike : public G_View {
public:
    ToastLike() { mType = CONTROL_TOAST; }
};

std::string order(const G_ViewGroup* group) {
    std::string out;
    for (const G_View* v : group->getDrawOrder()) out += static_cast<char>('A' + v->getTag());
    return out;
}

G_View* tagged(G_View* v, int tag) {
    v->setTag(tag);
    return v;
}

}  // namespace

using ViewGroupTest = GuiFixture;

TEST_F(ViewGroupTest, ZOrderKeepsNormalBelowModalBelowToast) {
    G_ViewGroup* g = new G_ViewGroup();
    root->addView(g, nullptr);
    G_View* a = tagged(new G_View(), 0);
    G_View* b = tagged(new G_View(), 1);
    G_View* c = tagged(new G_View(), 2);
    g->addView(a, nullptr);
    g->addView(b, nullptr);
    g->addView(c, nullptr);
    a->setModal(true);
    EXPECT_EQ(order(g), "BCA");
    g->addView(tagged(new G_View(), 3), nullptr);
    EXPECT_EQ(order(g), "BCDA");
    G_View* t = tagged(new ToastLike(), 19);
    g->addView(t, nullptr);
    EXPECT_EQ(order(g), "BCDAT");
    c->setModal(true);
    EXPECT_EQ(order(g), "BDACT");
    // A normal view shown again goes to the top of the normal views only.
    b->setVisible(false);
    b->setVisible(true);
    EXPECT_EQ(order(g), "DBACT");
    // Insertion order is untouched by z-order moves.
    std::string inserted;
    for (const G_View* v : g->getInsertionOrder()) inserted += static_cast<char>('A' + v->getTag());
    EXPECT_EQ(inserted, "ABCDT");
    EXPECT_EQ(g->getChildView(0), g->getDrawOrder().front());
    EXPECT_EQ(g->getChildView(g->getChildCount()), nullptr);
}

// A view kept on top stays above the views, modal or not, that are shown,
// clicked or added after it; only toasts go above it.
TEST_F(ViewGroupTest, AViewKeptOnTopStaysAboveLaterPanels) {
    G_ViewGroup* g = new G_ViewGroup();
    root->addView(g, nullptr);
    G_View* tour = tagged(new G_View(), 0);
    tour->setKeptOnTop(true);
    g->addView(tour, nullptr);
    G_View* plain = tagged(new G_View(), 1);
    G_View* modal = tagged(new G_View(), 2);
    modal->setModal(true);
    g->addView(plain, nullptr);
    g->addView(modal, nullptr);
    g->addView(tagged(new ToastLike(), 19), nullptr);
    EXPECT_EQ(order(g), "BCAT");
    const struct {
        const char* what;
        G_View* view;
        const char* expected;
    } cases[] = {
        {"a modal panel shown", modal, "BCAT"},
        {"a plain panel shown", plain, "BCAT"},
        {"the kept view shown again", tour, "BCAT"},
    };
    for (const auto& c : cases) {
        c.view->setVisible(false);
        c.view->setVisible(true);
        EXPECT_EQ(order(g), c.expected) << c.what;
    }
    modal->setVisible(false);
    g->moveToLast(modal);  // as a click on it brings it forward
    EXPECT_EQ(order(g), "BCAT");
    // A second kept view goes above the first; a view no longer kept leaves its layer.
    G_View* name = tagged(new G_View(), 3);
    name->setKeptOnTop(true);
    g->addView(name, nullptr);
    EXPECT_EQ(order(g), "BCADT");
    tour->setKeptOnTop(false);
    tour->setVisible(false);
    tour->setVisible(true);
    EXPECT_EQ(order(g), "BACDT");
    // Setting the mark brings an attached view up at once.
    plain->setKeptOnTop(true);
    EXPECT_EQ(order(g), "ACDBT");
}

TEST_F(ViewGroupTest, HitTestTakesTopmostVisibleClickableAndModalTakesAll) {
    G_View* low = new G_View();
    G_View* high = new G_View();
    root->addView(low, new G_LayoutParams(50, 50, 0, 0));
    root->addView(high, new G_LayoutParams(50, 50, 25, 0));
    root->requestLayout(200, 100);  // low: x 0..50, high: x 25..75, both y 50..100
    struct Probe { int x, y; G_View* expected; } probes[] = {
        {30, 60, high}, {10, 60, low}, {50, 100, high}, {75, 100, high}, {76, 60, nullptr}, {10, 49, nullptr},
    };
    for (const Probe& p : probes) EXPECT_EQ(root->getChildViewAt(p.x, p.y), p.expected) << p.x << "," << p.y;
    high->setClickable(false);
    EXPECT_EQ(root->getChildViewAt(30, 60), low);
    high->setClickable(true);
    high->setVisible(false);
    EXPECT_EQ(root->getChildViewAt(30, 60), low);
    high->setVisible(true);

    // A modal panel takes every point, inside it or not; its own children are tested normally.
    G_ViewGroup* dialog = new G_ViewGroup();
    root->addView(dialog, new G_LayoutParams(40, 20, 150, 0));
    G_View* ok = new G_View();
    dialog->addView(ok, new G_LayoutParams(10, 10, 0, 0));
    dialog->setModal(true);
    root->requestLayout(200, 100);
    EXPECT_EQ(root->getChildViewAt(10, 60), dialog);
    EXPECT_EQ(root->getChildViewAt(0, 0), dialog);
    EXPECT_EQ(dialog->getChildViewAt(155, 95), ok);
    EXPECT_EQ(dialog->getChildViewAt(10, 60), nullptr);
    // A later normal sibling stays below the modal one.
    root->addView(new G_View(), new G_LayoutParams(200, 100, 0, 0));
    root->requestLayout(200, 100);
    EXPECT_EQ(root->getChildViewAt(10, 60), dialog);
}

TEST_F(ViewGroupTest, RadioGroupResetsTheOthersOnClick) {
    G_ViewGroup* bar = new G_ViewGroup();
    root->addView(bar, nullptr);
    G_View* tabs[3];
    for (G_View*& tab : tabs) {
        tab = new G_View();
        tab->setGroupId(7);  // before addView: registered by addView
        bar->addView(tab, nullptr);
    }
    G_View* loner = new G_View();
    bar->addView(loner, nullptr);
    G_View* late = new G_View();
    bar->addView(late, nullptr);
    late->setGroupId(7);  // after addView: registered by setGroupId
    EXPECT_EQ(bar->getGroupViews(7).size(), 4u);

    for (G_View* v : {tabs[0], tabs[1], tabs[2], loner, late}) v->setState(VIEW_STATE_PRESSED);
    G_MouseEvent click(EVENT_MOUSE_CLICKED, tabs[1], 0, 0);
    tabs[1]->processMouseEvent(&click);
    EXPECT_EQ(tabs[0]->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(tabs[2]->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(late->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(loner->getState(), VIEW_STATE_PRESSED);

    // Moving to another group leaves the old one.
    late->setGroupId(8);
    EXPECT_EQ(bar->getGroupViews(7).size(), 3u);
    EXPECT_EQ(bar->getGroupViews(8).size(), 1u);
    // Removing and deleting leaves the group: a later click touches no freed view.
    bar->removeView(tabs[0]);
    bar->removeView(late);
    EXPECT_EQ(bar->getGroupViews(7).size(), 2u);
    EXPECT_TRUE(bar->getGroupViews(8).empty());
    tabs[2]->processMouseEvent(&click);
}

TEST_F(ViewGroupTest, ContentSizeFromChildrenAndTexture) {
    G_ViewGroup* g = new G_ViewGroup();
    root->addView(g, nullptr);
    EXPECT_EQ(g->getContentWidth(), 0);
    g->addView(new G_View(), new G_LayoutParams(50, 10, 0, 0));
    g->addView(new G_View(), new G_LayoutParams(30, 20, 40, 5));
    EXPECT_EQ(g->getContentWidth(), 70);
    EXPECT_EQ(g->getContentHeight(), 25);
    TestSupport::SolidTexture wide(100, 8, 0);
    g->setTexture(&wide);
    EXPECT_EQ(g->getContentWidth(), 100);
    EXPECT_EQ(g->getContentHeight(), 25);
    g->setTexture(nullptr);
}

TEST_F(ViewGroupTest, ChildWithoutParamsIsLoggedAndKeepsItsRectangle) {
    struct NoParams : G_View {
        NoParams() { delete mLayoutParams; mLayoutParams = nullptr; }
    };
    G_View* v = new NoParams();
    root->addView(v, nullptr);
    v->setRect(Rect(1, 2, 3, 4));
    TestSupport::CaptureStdout out;
    root->requestChildLayout(v);
    EXPECT_EQ(out.finish(), "view has no layoutParams: \n\n");
    EXPECT_EQ(v->getRect().x2, 2);
    EXPECT_EQ(v->getWidth(), 0);
}

TEST_F(ViewGroupTest, RemoveViewOfAStrangerIsRefused) {
    G_ViewGroup* g = new G_ViewGroup();
    root->addView(g, nullptr);
    G_View* elsewhere = new G_View();
    root->addView(elsewhere, nullptr);
    TestSupport::CaptureStdout out;
    g->removeView(elsewhere);
    g->removeView(nullptr);
    const std::string log = out.finish();
    EXPECT_NE(log.find("G_ViewGroup: removeView"), std::string::npos) << log;
    EXPECT_TRUE(root->isChild(elsewhere));
    EXPECT_EQ(elsewhere->getParent(), root);
}

TEST_F(ViewGroupTest, AddingAViewOwnedByAnotherGroupIsRefused) {
    G_ViewGroup* g = new G_ViewGroup();
    root->addView(g, nullptr);
    G_View* v = new G_View();
    root->addView(v, nullptr);
    TestSupport::CaptureStdout out;
    EXPECT_EQ(g->addView(v, nullptr), -1);
    out.finish();
    EXPECT_EQ(g->addView(nullptr, nullptr), -1);
    EXPECT_FALSE(g->isChild(v));
    EXPECT_EQ(v->getParent(), root);
}

// Deleting a subtree purges its queued events, the pressed and hovered
// views and the id registry, for the views inside it too.
TEST_F(ViewGroupTest, RemovedViewsLeaveNoDanglingPointer) {
    Journal journal;
    G_ViewGroup* panel = new G_ViewGroup();
    root->addView(panel, new G_LayoutParams(100, 100, 0, 0));
    G_View* button = new G_View();
    button->addMouseListener(new RecordingListener("button", &journal));
    panel->addView(button, new G_LayoutParams(50, 50, 0, 0));
    root->requestLayout(200, 100);
    pool->registerView(10, panel);
    pool->registerView(11, button);
    pool->registerView(12, button);  // one view under two ids

    events->importMouseDown(10, 90);  // press the button
    events->processEvent();
    ASSERT_EQ(events->getCurrentViewDown(), button);
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, button, 0, 0));
    events->postEvent(new G_ViewEvent(EVENT_VIEW_SHOWN, panel));
    events->setActiveView(button);

    root->removeView(panel);
    EXPECT_EQ(events->getQueueSize(), 0u);
    EXPECT_EQ(events->getCurrentViewDown(), nullptr);
    EXPECT_EQ(events->getCurrentViewMove(), nullptr);
    EXPECT_EQ(events->getActiveView(), nullptr);
    EXPECT_EQ(pool->getViewById(10), nullptr);
    EXPECT_EQ(pool->getViewById(11), nullptr);
    EXPECT_EQ(pool->getViewById(12), nullptr);
    EXPECT_EQ(pool->getViewsTotal(), 0);
    // The release of that press finds nothing pressed.
    events->importMouseUp(10, 90);
    EXPECT_EQ(events->processEvent(), -1);
    EXPECT_EQ(journal, (Journal{"button down 12"}));
}

TEST_F(ViewGroupTest, AfterRemoveViewNoQueuedEventOfTheChildIsProcessed) {
    Journal journal;
    G_View* v = new G_View();
    v->addMouseListener(new RecordingListener("v", &journal));
    root->addView(v, nullptr);
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, v, 0, 0));
    root->removeView(v);
    EXPECT_EQ(events->processEvent(), -1);
    EXPECT_TRUE(journal.empty());
}

// A listener that removes its own panel while its click is dispatched: the
// panel leaves the tree at once and is deleted after the event.
TEST_F(ViewGroupTest, RemovalDuringDispatchIsDeferred) {
    int deaths = 0;
    Journal journal;
    struct Closer : RecordingListener {
        Closer(Journal* j, int* d, G_ViewGroup** panel) : RecordingListener("closer", j, d), panel(panel) {}
        void mouseClicked(const G_MouseEvent& e) override {
            RecordingListener::mouseClicked(e);
            // An event for a view inside the panel, queued just before it goes.
            G_EventManager::getInstance()->postEvent(new G_ViewEvent(EVENT_VIEW_SHOWN, e.mSourceViewPtr));
            (*panel)->getParent()->removeView(*panel);
            EXPECT_EQ((*panel)->getParent(), nullptr);
        }
        G_ViewGroup** panel;
    };
    G_ViewGroup* panel = new G_ViewGroup();
    root->addView(panel, new G_LayoutParams(100, 100, 0, 0));
    G_View* close = new G_View();
    close->addMouseListener(new Closer(&journal, &deaths, &panel));
    close->addMouseListener(new RecordingListener("after", &journal, &deaths));
    panel->addView(close, new G_LayoutParams(20, 20, 0, 0));
    root->requestLayout(200, 100);

    pool->registerView(3, close);
    events->importMouseDown(5, 95);
    events->importMouseUp(5, 95);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(pool->getViewById(3), nullptr);
    EXPECT_EQ(events->getQueueSize(), 0u);
    EXPECT_EQ(journal, (Journal{"closer down 3", "after down 3", "closer up 3", "after up 3", "closer clicked 3",
                                "after clicked 3"}));
    EXPECT_EQ(deaths, 2);  // both listeners went with the panel, after the click
    EXPECT_EQ(root->getChildCount(), 0u);
}

TEST_F(ViewGroupTest, PoolReleaseEmptiesTheRootAndKeepsIt) {
    root->addView(new G_ViewGroup(), nullptr);
    G_View* v = new G_View();
    root->addView(v, nullptr);
    pool->registerView(5, v);
    TestSupport::CaptureStdout out;
    pool->release();
    EXPECT_EQ(out.finish(), "G_GUIEntityPool: G_GUIEntityPool released\n\n");
    EXPECT_EQ(pool->getViewRoot(), root);
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_EQ(pool->getViewById(5), nullptr);
}

// The game deletes views it registered: a direct delete lets the group,
// its radio group and the registry go of the view first.
TEST_F(ViewGroupTest, DirectDeleteOfAChildLeavesTheGroupClean) {
    G_ViewGroup* bar = new G_ViewGroup();
    root->addView(bar, nullptr);
    G_View* keep = new G_View();
    G_View* doomed = new G_View();
    keep->setGroupId(1);
    doomed->setGroupId(1);
    bar->addView(keep, nullptr);
    bar->addView(doomed, nullptr);
    pool->registerView(30, doomed);
    delete doomed;
    EXPECT_EQ(bar->getChildCount(), 1u);
    EXPECT_EQ(bar->getInsertionOrder().size(), 1u);
    EXPECT_EQ(bar->getGroupViews(1).size(), 1u);
    EXPECT_EQ(pool->getViewById(30), nullptr);
    G_MouseEvent click(EVENT_MOUSE_CLICKED, keep, 0, 0);
    keep->processMouseEvent(&click);  // the radio reset touches no freed view
    delete bar;
    EXPECT_EQ(root->getChildCount(), 0u);
}

TEST_F(ViewGroupTest, TextureReleaseAndContextLossReachEveryDescendantAlphaOnlyChildren) {
    TestSupport::SolidTexture own(2, 2, 0), child(2, 2, 0), grandchild(2, 2, 0);
    G_ViewGroup* panel = new G_ViewGroup();
    panel->setTexture(&own);
    root->addView(panel, nullptr);
    G_ViewGroup* inner = new G_ViewGroup();
    inner->setTexture(&child);
    panel->addView(inner, nullptr);
    G_View* leaf = new G_View();
    leaf->setTexture(&grandchild);
    inner->addView(leaf, nullptr);

    panel->setViewsAlpha(0.5f);
    EXPECT_FLOAT_EQ(panel->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(inner->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(leaf->getAlpha(), 1.0f);

    panel->releaseTexture();
    for (auto* t : {&own, &child, &grandchild}) EXPECT_EQ(t->getImageData(), nullptr);

    // Names forgotten without deletion (no GL context here to delete them).
    for (auto* t : {&own, &child, &grandchild}) t->m_texID = 5;
    panel->androidResume();
    for (auto* t : {&own, &child, &grandchild}) EXPECT_EQ(t->m_texID, kNoTexture);

    EXPECT_EQ(root->getViewById(0), nullptr);
    leaf->setId(44);
    EXPECT_EQ(root->getViewById(44), leaf);
    panel->setTexture(nullptr);
    inner->setTexture(nullptr);
    leaf->setTexture(nullptr);
}
