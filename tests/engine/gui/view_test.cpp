// A view's rectangles in window coordinates, clipping and drawn texture
// coordinates, resolved sizes, state machine, visibility, listeners and the
// climb of mouse events to the nearest ancestor with listeners.
#include "engine/gui/view.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/gui/event_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::GuiFixture;
using TestSupport::Journal;
using TestSupport::RecordingListener;

namespace {

// Edges go in as x1, x2, y1, y2, not corner by corner. Each edge has its own EXPECT, so one wrong
// edge does not hide the others, and `what` names the rectangle in the failure.
void expectRect(const Rect& r, int x1, int x2, int y1, int y2, const std::string& what) {
    EXPECT_EQ(r.x1, x1) << what;
    EXPECT_EQ(r.x2, x2) << what;
    EXPECT_EQ(r.y1, y1) << what;
    EXPECT_EQ(r.y2, y2) << what;
}

}  // namespace

using ViewLayout = GuiFixture;

// The same window reads differently in two systems. Local y runs down from the parent's top, with
// y1 the bottom edge, hence 100, 0. Absolute and clipped y run up from the window's bottom with y1
// below y2, hence 0, 100.
TEST_F(ViewLayout, RootTakesTheWindow) {
    root->requestLayout(200, 100);
    expectRect(root->getRect(), 0, 200, 100, 0, "local");
    expectRect(root->getAbsoluteRect(), 0, 200, 0, 100, "absolute");
    expectRect(root->getClippedRect(), 0, 200, 0, 100, "clipped");
    // Resizing must not clip the root against its old size.
    root->requestLayout(300, 150);
    expectRect(root->getClippedRect(), 0, 300, 0, 150, "clipped after resize");
}

// A 100 x 50 parent at x 20, y 10 of a 200 x 100 window: absolute and
// clipped (20, 120, 40, 90). Each case places one child in it.
TEST_F(ViewLayout, ChildRectanglesClippingAndDrawnCoordinates) {
    // The position and size are layout parameters, with y counted down from the parent's top. For
    // "inside", y 5 and height 20 give local y 25 and 5. The parent's top is at 90, so the
    // absolute y is 90 - 25 = 65 to 90 - 5 = 85.
    struct Case {
        const char* name;
        int x, y, w, h;
        Rect local, absolute, clipped;
        // Expected share of the image left after clipping: s from left to right, t from the bottom
        // edge up. "left quarter out" loses 25 of 100 units, so s0 is 0.25. "top out" keeps 20 of
        // 30, so t2 is 20/30. "bottom out" loses the lower 10 of 20, so t0 is 0.5.
        float s0, s1, t0, t2;
        // False when clipping leaves no area. The clipped rectangle then collapses onto the
        // parent's nearest edge, such as x 20..20 for "wholly left", and the texture coordinates
        // stay at the full 0..1.
        bool renderable;
    } cases[] = {
        {"inside", 10, 5, 30, 20, {10, 40, 25, 5}, {30, 60, 65, 85}, {30, 60, 65, 85}, 0, 1, 0, 1, true},
        {"left quarter out", -25, 5, 100, 30, {-25, 75, 35, 5}, {-5, 95, 55, 85}, {20, 95, 55, 85}, 0.25f, 1, 0, 1, true},
        {"both sides out", -10, 0, 120, 50, {-10, 110, 50, 0}, {10, 130, 40, 90}, {20, 120, 40, 90},
         10.0f / 120, 110.0f / 120, 0, 1, true},
        {"top out", 0, -10, 10, 30, {0, 10, 20, -10}, {20, 30, 70, 100}, {20, 30, 70, 90}, 0, 1, 0, 20.0f / 30, true},
        {"bottom out", 0, 40, 10, 20, {0, 10, 60, 40}, {20, 30, 30, 50}, {20, 30, 40, 50}, 0, 1, 0.5f, 1, true},
        {"exactly on the edges", 0, 0, 100, 50, {0, 100, 50, 0}, {20, 120, 40, 90}, {20, 120, 40, 90}, 0, 1, 0, 1, true},
        {"wholly left", -60, 0, 30, 10, {-60, -30, 10, 0}, {-40, -10, 80, 90}, {20, 20, 80, 90}, 0, 1, 0, 1, false},
        {"wholly right", 130, 0, 30, 10, {130, 160, 10, 0}, {150, 180, 80, 90}, {120, 120, 80, 90}, 0, 1, 0, 1, false},
        {"wholly below", 0, 60, 10, 10, {0, 10, 70, 60}, {20, 30, 20, 30}, {20, 30, 40, 40}, 0, 1, 0, 1, false},
    };
    G_ViewGroup* parent = new G_ViewGroup();
    root->addView(parent, new G_LayoutParams(100, 50, 20, 10));
    for (const Case& c : cases) {
        G_View* child = new G_View();
        parent->addView(child, new G_LayoutParams(c.w, c.h, c.x, c.y));
        root->requestLayout(200, 100);
        expectRect(parent->getClippedRect(), 20, 120, 40, 90, "parent");
        expectRect(child->getRect(), c.local.x1, c.local.x2, c.local.y1, c.local.y2, std::string(c.name) + " local");
        expectRect(child->getAbsoluteRect(), c.absolute.x1, c.absolute.x2, c.absolute.y1, c.absolute.y2,
                   std::string(c.name) + " absolute");
        expectRect(child->getClippedRect(), c.clipped.x1, c.clipped.x2, c.clipped.y1, c.clipped.y2,
                   std::string(c.name) + " clipped");
        // Corners are numbered bottom-left, bottom-right, top-left, top-right. So 0 and 2 share
        // the left s, 1 and 3 the right s, 0 and 1 the bottom t, and 2 and 3 the top t.
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(0).x, c.s0) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(2).x, c.s0) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(1).x, c.s1) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(3).x, c.s1) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(0).y, c.t0) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(1).y, c.t0) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(2).y, c.t2) << c.name;
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(3).y, c.t2) << c.name;
        EXPECT_EQ(child->isRenderable(), c.renderable) << c.name;
        if (c.renderable) {
            const float* v = child->getVertexBuffer();
            // Four corners of x, y, z in the same order as the texture coordinates, with z 0. They
            // come from the clipped rectangle, so the quad itself is cut and not just its image.
            const float expected[12] = {float(c.clipped.x1), float(c.clipped.y1), 0, float(c.clipped.x2),
                                        float(c.clipped.y1), 0, float(c.clipped.x1), float(c.clipped.y2), 0,
                                        float(c.clipped.x2), float(c.clipped.y2), 0};
            for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i], expected[i]) << c.name << " vertex float " << i;
            const float* t = child->getCoordBuffer();
            // The coordinate buffer holds two floats per corner: indexes 0 and 1 are corner 0, and
            // 6 and 7 are corner 3. These opposite corners carry all four distinct values.
            EXPECT_FLOAT_EQ(t[0], c.s0) << c.name;
            EXPECT_FLOAT_EQ(t[1], c.t0) << c.name;
            EXPECT_FLOAT_EQ(t[6], c.s1) << c.name;
            EXPECT_FLOAT_EQ(t[7], c.t2) << c.name;
        } else {
            // Not drawn, and a point of its own area outside the parent is not hit.
            const int inside = (c.absolute.x1 + c.absolute.x2) / 2;
            // For "wholly left" the point tested is (-25, 85), the middle of the absolute
            // rectangle. It lies outside the clipped rectangle, so a hit here would mean that
            // clipped-away area still takes the mouse.
            EXPECT_FALSE(child->isPointIn(inside, (c.absolute.y1 + c.absolute.y2) / 2)) << c.name;
        }
        // Removal also deletes the child, so the next case starts with an empty parent and `child`
        // must not be used after this.
        parent->removeView(child);
    }
}

// Clipping has to work within whatever range the view was given, not assume 0..1, and must leave
// that range intact so that repeated layouts give the same picture.
TEST_F(ViewLayout, ClippingShrinksCustomTextureCoordinatesFromTheUnclippedOnes) {
    G_ViewGroup* parent = new G_ViewGroup();
    root->addView(parent, new G_LayoutParams(100, 50, 0, 0));
    G_View* child = new G_View();
    parent->addView(child, new G_LayoutParams(100, 50, -25, 0));
    // Show only the right half of the image, upside down in t.
    child->setTexCoord(0u, 0.5f, 1.0f);
    child->setTexCoord(1u, 1.0f, 1.0f);
    child->setTexCoord(2u, 0.5f, 0.0f);
    child->setTexCoord(3u, 1.0f, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {  // a second layout starts again from the unclipped ones
        root->requestLayout(200, 100);
        // A quarter of the width is cut off on the left, and s runs from 0.5 to 1.0, so the left
        // edge becomes 0.5 + 0.25 * 0.5 = 0.625. Had the second pass started from that result, it
        // would give 0.625 + 0.25 * 0.375 = 0.71875.
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(0).x, 0.625f);
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(1).x, 1.0f);
        // Nothing is cut vertically, so the flipped t range passes through as it was set, 1 at the
        // bottom and 0 at the top.
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(0).y, 1.0f);
        EXPECT_FLOAT_EQ(child->getDrawnTexCoord(2).y, 0.0f);
    }
}

// In layout parameters, -1 fills the parent and -2 wraps the content. A view with neither a parent
// to fill nor an image to wrap resolves to 0.
TEST_F(ViewLayout, ResolvedSizes) {
    G_View lone;
    lone.setLayoutParams(new G_LayoutParams(-1, -1, 0, 0));
    EXPECT_EQ(lone.getWidth(), 0);
    EXPECT_EQ(lone.getHeight(), 0);
    lone.setLayoutParams(new G_LayoutParams(-2, -2, 0, 0));
    EXPECT_EQ(lone.getWidth(), 0);
    TestSupport::SolidTexture image(64, 32, 0xFFFFFFFF);
    lone.setTexture(&image);
    EXPECT_EQ(lone.getWidth(), 64);
    EXPECT_EQ(lone.getHeight(), 32);
    // The image is declared after the view and so destroyed before it; detaching it keeps the view
    // from holding a pointer to a dead texture.
    lone.setTexture(nullptr);

    // A fill-parent child of a wrap-content group gets what the grandparent offers.
    G_ViewGroup* outer = new G_ViewGroup();
    root->addView(outer, new G_LayoutParams(120, 80, 0, 0));
    G_ViewGroup* wrap = new G_ViewGroup();
    outer->addView(wrap, new G_LayoutParams(-2, -2, 0, 0));
    G_View* filler = new G_View();
    wrap->addView(filler, new G_LayoutParams(-1, -1, 0, 0));
    // The wrapping group has no size of its own to offer, since it depends on its children. The
    // filler therefore takes 120 x 80 from `outer`, one level further up.
    EXPECT_EQ(filler->getWidth(), 120);
    EXPECT_EQ(filler->getHeight(), 80);
    G_View* fixed = new G_View();
    outer->addView(fixed, new G_LayoutParams(33, 44, 0, 0));
    EXPECT_EQ(fixed->getWidth(), 33);
    EXPECT_EQ(fixed->getHeight(), 44);
}

TEST_F(ViewLayout, SetLayoutParamsNullOrSameKeepsThem) {
    G_View* v = new G_View();
    G_LayoutParams* p = new G_LayoutParams(10, 20, 0, 0);
    v->setLayoutParams(p);
    // Null is ignored and does not clear the parameters, so the view still has a size to resolve
    // afterwards.
    v->setLayoutParams(nullptr);
    EXPECT_EQ(v->getLayoutParams(), p);
    v->setLayoutParams(p);  // the same params again: nothing is freed
    EXPECT_EQ(v->getLayoutParams()->getWidth(), 10);
    root->addView(v, p);    // addView with the child's own params: nothing is freed either
    EXPECT_EQ(v->getLayoutParams(), p);
    EXPECT_EQ(v->getLayoutParams()->getHeight(), 20);
}

// Equal ids are not enough: 0 and negative ids never match, even when the view carries the very id
// asked for.
TEST(ViewBasics, GetViewByIdNeedsAPositiveMatchingId) {
    struct Case { int own, asked; bool found; } cases[] = {
        {5, 5, true}, {5, 6, false}, {0, 0, false}, {-3, -3, false}, {-1, -1, false},
    };
    for (const Case& c : cases) {
        G_View v;
        v.setId(c.own);
        EXPECT_EQ(v.getViewById(c.asked) == &v, c.found) << c.own << " " << c.asked;
    }
}

// A view keeps its own texture apart from the one its quad draws. Setting a new own texture
// changes the quad only while the quad still shows the old own one.
TEST(ViewBasics, SetTextureFollowsOnlyWhenTheQuadShowsTheOwnTexture) {
    TestSupport::SolidTexture a(2, 2, 0), b(2, 2, 0), state(2, 2, 0);
    struct Probe : G_View {
        // Changes just the quad's texture, leaving the view's own as it was, which puts the two
        // out of step.
        void showOnQuad(G_ABaseTexture* t) { mTexture = t; }
    } v;
    v.setTexture(&a);
    EXPECT_EQ(v.getTexture(), &a);
    EXPECT_EQ(v.getDrawnTexture(), &a);
    v.showOnQuad(&state);  // a widget showing a state texture
    // The quad shows `state`, not `a`, so only the own texture moves on to `b`.
    v.setTexture(&b);
    EXPECT_EQ(v.getTexture(), &b);
    EXPECT_EQ(v.getDrawnTexture(), &state);
}

// A view deletes the listeners still attached to it when it dies. One added twice is called twice
// per event but must be deleted once, and the death counter checks this for mouse and key
// listeners alike.
TEST(ViewBasics, ListenersAreOwnedAndADoubledOneIsDeletedOnce) {
    int deaths = 0;
    Journal journal;
    {
        // The inner scope ends the view's life before the final count is read.
        G_View v;
        auto* twice = new RecordingListener("t", &journal, &deaths);
        v.addMouseListener(twice);
        v.addMouseListener(twice);
        v.addMouseListener(nullptr);
        auto* kept = new RecordingListener("k", &journal, &deaths);
        v.addMouseListener(kept);
        // Removal hands the listener back to the caller, which is why the test deletes `kept`
        // itself further down.
        v.removeMouseListener(kept);  // removed, not deleted
        EXPECT_EQ(deaths, 0);
        v.setId(4);
        G_MouseEvent click(EVENT_MOUSE_CLICKED, &v, 0, 0);
        EXPECT_EQ(v.processMouseEvent(&click), 0);
        EXPECT_EQ(journal, (Journal{"t clicked 4", "t clicked 4"}));  // the double dispatch stays
        auto* key = new RecordingListener("key", &journal, &deaths);
        v.addKeyListener(key);
        v.addKeyListener(key);
        delete kept;
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 3);  // "t" once, "key" once

    G_View w;
    w.addMouseListener(new RecordingListener("c", &journal, &deaths));
    w.addMouseListener(new RecordingListener("d", &journal, &deaths));
    // Unlike removeMouseListener, clearing deletes the listeners, taking the count from 3 to 5
    // while the view is still alive.
    w.clearMouseListener();
    EXPECT_EQ(deaths, 5);
    G_MouseEvent click(EVENT_MOUSE_CLICKED, &w, 0, 0);
    EXPECT_EQ(w.processMouseEvent(&click), -1);  // no listeners and no parent
}

TEST(ViewBasics, StateMachineWithoutAPress) {
    struct Case {
        const char* name;
        std::vector<eEventType> steps;
        eViewState state;
        // The state stored on entering, kept as an int. It is -1 until the mouse has entered, then
        // 0 for a view entered in its normal state, and it stays 0 after the exit.
        int hoverSaved;
    } cases[] = {
        {"down", {EVENT_MOUSE_DOWN}, VIEW_STATE_PRESSED, -1},
        {"down then click restores the saved state", {EVENT_MOUSE_ENTERED, EVENT_MOUSE_DOWN, EVENT_MOUSE_CLICKED},
         VIEW_STATE_MOUSE_OVER, 0},
        {"entered", {EVENT_MOUSE_ENTERED}, VIEW_STATE_MOUSE_OVER, 0},
        {"entered then exited", {EVENT_MOUSE_ENTERED, EVENT_MOUSE_EXITED}, VIEW_STATE_NORMAL, 0},
        {"entered then up", {EVENT_MOUSE_ENTERED, EVENT_MOUSE_UP}, VIEW_STATE_NORMAL, 0},
        {"up without hover", {EVENT_MOUSE_DOWN, EVENT_MOUSE_UP}, VIEW_STATE_NORMAL, -1},
        {"exited without hover reads normal", {EVENT_MOUSE_DOWN, EVENT_MOUSE_EXITED}, VIEW_STATE_NORMAL, -1},
        {"move changes nothing", {EVENT_MOUSE_DOWN, EVENT_MOUSE_MOVE}, VIEW_STATE_PRESSED, -1},
    };
    for (const Case& c : cases) {
        G_View v;
        // Steps go straight into updateState, without the event queue or listeners, so just the
        // state transitions are tested.
        for (eEventType t : c.steps) v.updateState(t);
        EXPECT_EQ(v.getState(), c.state) << c.name;
        EXPECT_EQ(v.getHoverSavedState(), c.hoverSaved) << c.name;
    }
    G_View pressedHover;
    // Entering saves PRESSED and leaving restores it. Without the entering step there is nothing
    // to restore, and the same exit ends in NORMAL, as in the table above.
    pressedHover.setState(VIEW_STATE_PRESSED);
    pressedHover.updateState(EVENT_MOUSE_ENTERED);
    pressedHover.updateState(EVENT_MOUSE_EXITED);
    EXPECT_EQ(pressedHover.getState(), VIEW_STATE_PRESSED);  // hover returns to the state before it
}

using ViewEvents = GuiFixture;

TEST_F(ViewEvents, DisabledViewPassesTheSameEventToItsParent) {
    Journal journal;
    G_ViewGroup* panel = new G_ViewGroup();
    panel->setId(1);
    panel->addMouseListener(new RecordingListener("panel", &journal));
    root->addView(panel, nullptr);
    G_View* child = new G_View();
    child->setId(2);
    child->addMouseListener(new RecordingListener("child", &journal));
    panel->addView(child, nullptr);
    // The child has a listener of its own, so being disabled is the sole reason for the click to
    // climb.
    child->setEnable(false);

    G_MouseEvent click(EVENT_MOUSE_CLICKED, child, 0, 0);
    EXPECT_EQ(child->processMouseEvent(&click), 0);
    // The number is the id of the event's source view, not of the view that handled it: the panel
    // has id 1, yet it records 2.
    EXPECT_EQ(journal, (Journal{"panel clicked 2"}));
    EXPECT_EQ(panel->getState(), VIEW_STATE_NORMAL);

    // No listener up to the root: the root answers -1.
    G_View* bare = new G_View();
    root->addView(bare, nullptr);
    G_MouseEvent other(EVENT_MOUSE_CLICKED, bare, 0, 0);
    EXPECT_EQ(bare->processMouseEvent(&other), -1);

    // Key and view events get -1 from a disabled view. Once enabled it answers 0, although it has
    // only a mouse listener.
    G_KeyEvent key(EVENT_KEY_DOWN, child, 13, -1);
    EXPECT_EQ(child->processKeyEvent(&key), -1);
    G_ViewEvent shown(EVENT_VIEW_SHOWN, child);
    EXPECT_EQ(child->processViewEvent(&shown), -1);
    child->setEnable(true);
    EXPECT_EQ(child->processKeyEvent(&key), 0);
    EXPECT_EQ(child->processViewEvent(&shown), 0);
}

TEST_F(ViewEvents, VisibilityQueuesEventsAndShowingBringsToTop) {
    G_View* a = new G_View();
    G_View* b = new G_View();
    root->addView(a, nullptr);
    root->addView(b, nullptr);
    // Showing a view that is already visible does nothing: no event is queued, and `b`, the last
    // in draw order, stays on top.
    a->setVisible(true);
    EXPECT_EQ(events->getQueueSize(), 0u);
    EXPECT_EQ(root->getChildView(1), b);

    a->setVisible(false);
    // A repeated hide is no change either, so one HIDDEN event is queued, not two.
    a->setVisible(false);
    auto queued = events->getQueuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], std::make_pair(EVENT_VIEW_HIDDEN, a));
    a->setVisible(true);
    queued = events->getQueuedEvents();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1], std::make_pair(EVENT_VIEW_SHOWN, a));
    // Index 1 is the top of the draw order here; being shown again moved `a` above `b`.
    EXPECT_EQ(root->getChildView(1), a);
}

TEST_F(ViewEvents, HiddenEventReleasesTheTextureWhichReloadsLater) {
    TestSupport::SolidTexture image(4, 4, 0xFF0000FF);
    G_View* v = new G_View();
    v->setTexture(&image);
    root->addView(v, nullptr);
    v->setVisible(false);
    // Hiding merely queues the event. The pixels are freed when processEvent handles it, so they
    // are still present at this point, while the width outlasts them.
    EXPECT_NE(image.getImageData(), nullptr);
    EXPECT_EQ(events->processEvent(), 0);
    EXPECT_EQ(image.getImageData(), nullptr);
    EXPECT_EQ(image.getWidth(), 4);
    // The view stays in the tree after this local image is gone, so it must let go of the pointer
    // first.
    v->setTexture(nullptr);
}
