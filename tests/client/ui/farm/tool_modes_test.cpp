// The lower tool bars, the nine tool modes and the farm part of the
// per-frame panel step over farms filled in code: each tool's targets,
// fading, buttons and panels; switching, pressing again, look tools; a tool
// without targets; the clean-up; the bars' folding; the action panels'
// stepping and views; the animal panel's rows and close button.
#include "client/ui/farm/tool_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_camera.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm/action_panels.h"
#include "client/ui/farm/animal_info_panel.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using Ids = std::vector<int>;

namespace {

// The two flag values differ on purpose: an entity starts out with kEntityFlag, while an animal's
// own record holds kModelFlag. A target that ends up with kModelFlag therefore had its flag taken
// from the record, and was not merely left alone.
constexpr int kEntityFlag = 0x11;
constexpr int kModelFlag = 0x21;

// Troughs: kind 1 with products, kind 2 whose products count 0, kind 3
// with none.
constexpr int kFullTrough = 301, kEmptyTrough = 302, kBareTrough = 303;
// Animals in id order: stage, sick.
struct AnimalRow {
    // The id is the key in the animal pool and entity is the key of the render entity in the
    // engine's pool. Target lists and fading work with the entity number, so 12 and 402 are the
    // same animal.
    int id, entity, stage;
    bool sick;
};
// The rows are picked so that each tool splits them differently. Stage 5 appears well (406) and
// sick (407): harvest takes both, cure takes 407 but not 406. Stage 4 (405) is neither a target
// nor faded, so it must stay out of both lists. Changing a row changes the expected lists in the
// tests below.
const AnimalRow kAnimals[] = {
    {11, 401, 0, false}, {12, 402, 1, true}, {13, 403, 2, false}, {14, 404, 3, false},
    {15, 405, 4, false}, {16, 406, 5, false}, {17, 407, 5, true},
};

// Builds the farm panels on top of the general UI fixture and gives the tests a farm of records
// with matching render entities. A test presses a button, reads the queued view events, and then
// runs a frame that delivers them. The farm's own panel step is not part of that frame, so tests
// that need it call LogicProcess themselves.
class ToolModesTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend,
                          FarmUIBuilders::lowerExtends, FarmUIBuilders::animalInfo, FarmUIBuilders::steal,
                          FarmUIBuilders::gain, FarmUIBuilders::drug, FarmUIBuilders::cure, FarmUIBuilders::ganchan});
        // The friend strip, the prop panel and the home button come with
        // other panels; plain views stand in for them.
        for (int id : {kFriendStripId, kPropPanelId, kHomeButtonId}) {
            auto* v = new G_RelativeLayout();
            ui->getRootView()->addView(v, new G_RelativeLayoutParams(10, 10, 0, 0));
            gui->registerView(id, v);
            // The home button starts hidden, which stands for being on one's own farm; the folding
            // test shows it to stand for a friend's farm. The other two start visible, so that
            // hiding them can be observed.
            v->setVisible(id != kHomeButtonId);
        }
        layout();
        frame();
        messenger = G_Messenger::getInstance();
    }
    void TearDown() override {
        // The animal refresh reads the expert bonus from the protocol client.
        GFarmProtocol::destroyInstance();
        UiFixture::TearDown();
    }

    // The third number of a trough row is its product count, and a negative one means that no
    // product is put at all: trough 2 gets a product counting 0, trough 3 gets none. A failed
    // ASSERT here leaves this helper but not the calling test, which then runs on with a partly
    // filled farm.
    void fillFarm() {
        CGameDataOcean* data = CGameDataOcean::getInstance();
        const int troughs[][3] = {{1, kFullTrough, 3}, {2, kEmptyTrough, 0}, {3, kBareTrough, -1}};
        for (const auto& t : troughs) {
            auto* trough = new CBaseLookum(1, t[0], 0, Vector3f(), Quaternion());
            trough->mEntityID = t[1];
            ASSERT_TRUE(data->getSceneStatusPool()->putLookum(trough));
            addEntity(t[1]);
            // The product is tied to its trough by the kind t[0], and 900 + t[0] keeps the
            // products apart: 901 for the first trough, 902 for the second.
            if (t[2] >= 0)
                ASSERT_TRUE(data->getSceneStatusPool()->putProuct(
                    new CBaseProduct(1, t[2], Vector3f(), Quaternion(), 900 + t[0], t[0], "p")));
        }
        for (const AnimalRow& row : kAnimals) addAnimal(row);
    }
    // Creates the pool record and the render entity under one entity number, since the tools find
    // the entity through the record. It uses EXPECT because ASSERT can't be used in a function
    // that returns a value.
    CBaseAnimal* addAnimal(const AnimalRow& row) {
        CBaseAnimal* animal = TestSupport::newFarmAnimal(row.id, 1, TestSupport::kFarmAnimalType);
        animal->mEntityID = row.entity;
        animal->nGrowType = row.stage;
        animal->mIll = row.sick;
        animal->mRenderFlags = kModelFlag;
        EXPECT_TRUE(CGameDataOcean::getInstance()->getAnimalPool()->putAnimal(animal));
        addEntity(row.entity);
        return animal;
    }
    void addEntity(int id) {
        G_DataOcean::getInstance()->getEntityPool()->put(id, new G_FrameRenderEntity(1, kEntityFlag, false, id));
    }
    // Callers dereference the result without a check, so the id has to be in the entity pool.
    G_ABaseRenderEntity* render(int id) { return farm->getRenderEntity(id); }

    // The click on a tool button delivered as the frame's dispatch
    // delivers it; the view events it queued are left in the queue.
    void press(int id) {
        // The lock is held until the method returns, so it covers the whole delivery. The event
        // lives on the stack, which works because sendEvent handles it before returning; that is
        // also why tests can read the tool and the queue right after a press.
        EngineLockGuard lock;
        G_MouseEvent click(EVENT_MOUSE_CLICKED, view(id), 0, 0);
        events->sendEvent(&click);
    }
    // The ids of the views whose hidden (false) or shown (true) events are
    // queued, in queue order.
    Ids queuedViews(bool shown) {
        // Queue order is kept and duplicates are not removed, so comparing with an exact list also
        // catches a view that is hidden twice or in another order.
        Ids ids;
        for (const auto& e : events->getQueuedEvents())
            if (e.first == (shown ? EVENT_VIEW_SHOWN : EVENT_VIEW_HIDDEN)) ids.push_back(e.second->getId());
        return ids;
    }
    void setVisible(Ids ids, bool visible) {
        for (int id : ids) view(id)->setVisible(visible);
    }
    Ids tinted() { return Ids(input->mTintedEntities.begin(), input->mTintedEntities.end()); }
    // Fading has two halves, the flag bit and the blend colour, and both are checked: white leaves
    // the hue as it is, and alpha 0.3 makes the entity see-through.
    void expectFaded(const Ids& ids) {
        for (int id : ids) {
            SCOPED_TRACE(id);
            EXPECT_NE(render(id)->mRenderFlag & kFadedRenderBit, 0);
            const G_Color& c = render(id)->getColorToBlent();
            EXPECT_FLOAT_EQ(c.r, 1.0f);
            EXPECT_FLOAT_EQ(c.g, 1.0f);
            EXPECT_FLOAT_EQ(c.b, 1.0f);
            EXPECT_FLOAT_EQ(c.a, 0.3f);
        }
    }
    // Checks the bit alone and not the colour. Each id must still be in the pool, so a test that
    // erases an entity has to leave it out of the list.
    void expectUnfaded(const Ids& ids) {
        for (int id : ids) EXPECT_EQ(render(id)->mRenderFlag & kFadedRenderBit, 0) << id;
    }
    // Layout gives the newly shown bar its place before real clicks are aimed at it, and the frame
    // clears the two visibility events from the queue.
    void showFriendBar() {
        view(kOwnToolBarId)->setVisible(false);
        view(kFriendToolBarId)->setVisible(true);
        layout();
        frame();
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }

    // Both pointers are null until SetUp has run. The messenger is the engine's single instance,
    // and the fixture deletes neither of them.
    CFarmUI* ui = nullptr;
    G_Messenger* messenger = nullptr;
};

const Ids kAllTools{1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014};
const Ids kAllPanels{9, 41, 95, 5002, 5013, 5030, 5068};

TEST_F(ToolModesTest, EachActionToolChoosesItsTargetsFadesTheRestAndOpensItsPanel) {
    fillFarm();
    // Each row holds the tool, the buttons it must release, the views it hides in queue order, its
    // targets in list order, the entities it fades, and the views it shows. The order within hides
    // and shows matters, as they are compared with the queue. The last entry of shows is the panel
    // that must be gone after the second press.
    const struct {
        int tool;
        Ids releases, hides, lookAt, faded, shows;
    } cases[] = {
        {1006, {1004, 1007, 1008}, {9, 41, 95, 5013, 5002, 5068}, {402, 407}, {401, 403, 404, 406}, {5030}},
        {1011, {1009, 1012, 1013, 1014}, {9, 41, 95, 5013, 5002, 5068}, {402, 407}, {401, 403, 404, 406}, {5030}},
        {1007, {1004, 1006, 1008, 1009, 1011, 1012, 1014}, {9, 41, 95, 5013, 5030, 5068}, {404},
         {401, 402, 403, 406, 407}, {5002}},
        {1013, {1004, 1006, 1008, 1009, 1011, 1012, 1014}, {9, 41, 95, 5013, 5030, 5068}, {404},
         {401, 402, 403, 406, 407}, {5002}},
        {1012, {1009, 1011, 1013, 1014}, {5002, 9, 95, 41, 5030, 5068}, {401, 403}, {402, 404, 406, 407}, {5013}},
        {1008, {1004, 1007, 1006}, {9, 5002, 5013, 5030, 5068}, {kFullTrough, 406, 407},
         {kEmptyTrough, kBareTrough, 401, 402, 403, 404}, {65, 66, 95}},
        {1014, {1009, 1011, 1012, 1013}, {5002, 9, 5013, 5030, 5068}, {kFullTrough},
         {kEmptyTrough, kBareTrough, 401, 402, 403, 404, 406, 407}, {63, 64, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Leftover values are planted so that a reset can be seen: a wrong list with index 2 must
        // become the tool's own list with index 0, and the nearest entity 405 must be cleared. The
        // tool starts as none, so the press selects instead of releasing.
        input->mTool = WRONG_ID;
        input->mLookAtList = {1, 2, 3};
        input->mLookAtIndex = 2;
        messenger->mNearestEntityId = 405;
        // With every tool button pressed beforehand, a button found in the normal state was really
        // released by this press.
        for (int id : kAllTools) view(id)->setState(VIEW_STATE_PRESSED);
        setVisible(kAllPanels, true);
        // The panel to be shown may also be in kAllPanels, such as 5030 for cure, so it is hidden
        // again after the others are shown. Otherwise it would already be visible when the tool
        // shows it. The frame then empties the queue, leaving just the press's own events to be
        // compared.
        setVisible(c.shows, false);
        frame();

        press(c.tool);
        // The queue has to be read before the next frame, which delivers and removes these events.
        EXPECT_EQ(queuedViews(false), c.hides);
        EXPECT_EQ(queuedViews(true), c.shows);
        frame();
        EXPECT_EQ(input->mTool, c.tool);
        EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
        EXPECT_EQ(view(c.tool)->getState(), VIEW_STATE_PRESSED);
        for (int id : c.releases) EXPECT_EQ(view(id)->getState(), VIEW_STATE_NORMAL) << id;
        EXPECT_EQ(input->mLookAtList, c.lookAt);
        EXPECT_EQ(input->mLookAtIndex, 0);
        EXPECT_EQ(tinted(), c.faded);
        expectFaded(c.faded);
        // An exact comparison: the entity keeps its own flag with one bit added. For a faded
        // animal this also shows that kModelFlag was not copied in.
        for (int id : c.faded) EXPECT_EQ(render(id)->mRenderFlag, kEntityFlag | kFadedRenderBit) << id;
        // The limit of 400 leaves out the trough 301, which has no animal record to take a flag
        // from.
        for (int id : c.lookAt)
            if (id > 400) EXPECT_EQ(render(id)->mRenderFlag, kModelFlag) << id;
        // An animal giving birth is never faded.
        EXPECT_EQ(render(405)->mRenderFlag & kFadedRenderBit, 0);
        EXPECT_FALSE(input->mToolWithoutTarget);

        // Pressing it again releases it; the targets stay.
        press(c.tool);
        frame();
        EXPECT_EQ(input->mTool, WRONG_ID);
        EXPECT_EQ(view(c.tool)->getState(), VIEW_STATE_NORMAL);
        EXPECT_FALSE(view(c.shows.back())->isVisible());
        EXPECT_TRUE(input->mTintedEntities.empty());
        expectUnfaded(c.faded);
        EXPECT_EQ(input->mLookAtList, c.lookAt);
        // Puts the targets back to the starting flag for the next row. Without this, 402 would
        // still carry kModelFlag after cure and fail the exact check when hurry (1007) fades it.
        for (int id : c.lookAt) render(id)->mRenderFlag = kEntityFlag;
    }
}

// Two animals change sides here: 402 is faded for harvest and becomes a target for cure, while 406
// goes the other way. The troughs are faded by harvest alone, so finding them unfaded shows that
// the first tool's fading was undone and not just added to.
TEST_F(ToolModesTest, SwitchingFromHarvestToCureUntintsThenFadesForCure) {
    fillFarm();
    press(1008);
    frame();
    ASSERT_TRUE(view(95)->isVisible());
    press(1006);
    frame();
    EXPECT_FALSE(view(95)->isVisible());
    EXPECT_TRUE(view(5030)->isVisible());
    EXPECT_EQ(view(1008)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(input->mLookAtList, (Ids{402, 407}));
    EXPECT_EQ(tinted(), (Ids{401, 403, 404, 406}));
    expectUnfaded({kEmptyTrough, kBareTrough});
    expectFaded({401, 403, 404, 406});

    press(1008);
    frame();
    EXPECT_FALSE(view(5030)->isVisible());
    EXPECT_TRUE(view(95)->isVisible());
}

// No frame runs between the press of 1004 and LogicProcess, so the checks in between separate what
// the button does at once from what the panel step does. The friend strip, visible since SetUp, is
// hidden at once; the cure panel and the tint wait for the step.
TEST_F(ToolModesTest, LookToolLeavesThePanelToTheFrameStepOfTheSameFrame) {
    fillFarm();
    press(1006);
    frame();
    press(1004);
    // The look tool itself leaves the cure panel and the fading alone.
    EXPECT_TRUE(view(5030)->isVisible());
    EXPECT_EQ(tinted(), (Ids{401, 403, 404, 406}));
    EXPECT_EQ(input->mTool, 1004);
    EXPECT_EQ(view(1006)->getState(), VIEW_STATE_NORMAL);
    EXPECT_FALSE(view(kFriendStripId)->isVisible());
    ui->LogicProcess(farm);
    EXPECT_FALSE(view(5030)->isVisible());
    EXPECT_TRUE(input->mTintedEntities.empty());
    expectUnfaded({401, 403, 404, 406});
    frame();

    press(1004);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_EQ(view(1004)->getState(), VIEW_STATE_NORMAL);
}

TEST_F(ToolModesTest, FriendLookToolClearsThePluginFlagWhileSelected) {
    showFriendBar();
    // Set to pressed by hand, so that its return to normal shows that the look tool releases the
    // other buttons of the friend's bar.
    view(1012)->setState(VIEW_STATE_PRESSED);
    click(view(1009));
    EXPECT_EQ(input->mTool, 1009);
    EXPECT_EQ(view(1009)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(1012)->getState(), VIEW_STATE_NORMAL);
    EXPECT_FALSE(farm->mPluginFlag);
    click(view(1009));
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_EQ(view(1009)->getState(), VIEW_STATE_NORMAL);
    EXPECT_TRUE(farm->mPluginFlag);
}

// Real clicks on the bar: a tool pressed, then another of the same group.
TEST_F(ToolModesTest, ToolButtonsOfTheOwnBarTakeRealClicks) {
    fillFarm();
    click(view(1007));
    EXPECT_EQ(input->mTool, 1007);
    EXPECT_TRUE(view(5002)->isVisible());
    click(view(1008));
    EXPECT_EQ(input->mTool, 1008);
    EXPECT_EQ(view(1007)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(view(1008)->getState(), VIEW_STATE_PRESSED);
    EXPECT_FALSE(view(5002)->isVisible());
    EXPECT_TRUE(view(95)->isVisible());
}

TEST_F(ToolModesTest, ToolWithoutTargetsSaysSoOnceAndPopsOutNextFrameInTheFreeCamera) {
    // Well animals in the breeding and giving-birth stages, no products:
    // nothing to cure, hurry, harvest or steal; nothing to drug either once
    // the breeding one is sick.
    addAnimal({21, 501, 2, false});
    // Stage 4 is a target for none of the tools tried here, so this animal stays in place
    // throughout and must not be faded either.
    addAnimal({22, 502, 4, false});
    // Rows for the own farm come before most of the friend's rows, and the friend's bar is shown
    // when a row first needs it. It is never switched back, so a new own-farm row has to go before
    // the first friend row.
    const struct {
        int tool;
        const char* text;
        bool friendFarm;
    } cases[] = {
        {1006, str_cure_no_animal, false},    {1007, str_ganchan_no_animal, false},
        {1008, str_gain_no_animal, false},    {1011, str_cure_no_animal, true},
        {1012, str_drug_no_animal, true},     {1013, str_ganchan_no_animal, true},
        {1014, str_steal_no_animal, true},
    };
    auto* toast = static_cast<G_Toast*>(view(kMessageToastId));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Animal 21 is in stage 2, which the drug tool accepts when well, so it is made sick for
        // 1012. For the other tools it must be well, or cure would find a target.
        CGameDataOcean::getInstance()->getAnimalPool()->getBaseAnimal(21)->mIll = c.tool == 1012;
        if (c.friendFarm && !view(kFriendToolBarId)->isVisible()) showFriendBar();
        // Mode 4 is the free camera, where the tool releases itself; mode 1 shows that elsewhere
        // it stays selected.
        for (int camera : {1, 4}) {
            SCOPED_TRACE(camera);
            input->mCameraMode = camera;
            toast->cancel();
            frame();
            press(c.tool);
            frame();
            EXPECT_EQ(input->mTool, c.tool);
            EXPECT_TRUE(input->mToolWithoutTarget);
            EXPECT_TRUE(input->mLookAtList.empty());
            EXPECT_TRUE(input->mTintedEntities.empty());
            expectUnfaded({501, 502});
            for (int panel : {41, 95, 5002, 5013, 5030}) EXPECT_FALSE(view(panel)->isVisible()) << panel;

            // The press only raises the flag. This step turns it into the toast, and in the free
            // camera it also queues a click on the tool's own button.
            ui->LogicProcess(farm);
            EXPECT_FALSE(input->mToolWithoutTarget);
            EXPECT_TRUE(toast->isVisible());
            EXPECT_EQ(text(kMessageTextId), c.text);
            // Takes a copy of the queue, so counting does not disturb it and the click is still
            // there for the next frame.
            const auto queued = events->getQueuedEvents();
            const long clicks = std::count_if(queued.begin(), queued.end(), [&](const auto& e) {
                return e.first == EVENT_MOUSE_CLICKED && e.second == view(c.tool);
            });
            EXPECT_EQ(clicks, camera == 4 ? 1 : 0);
            // The same frame once more: the flag is gone, nothing new.
            toast->cancel();
            ui->LogicProcess(farm);
            EXPECT_FALSE(toast->isVisible());
            frame();
            // In mode 4 the queued click is delivered here and acts as a second press, which turns
            // the tool off. In mode 1 nothing was queued, so the tool is still on and the test
            // releases it by hand below, as each round must start without a tool.
            EXPECT_EQ(input->mTool, camera == 4 ? WRONG_ID : c.tool);
            EXPECT_EQ(view(c.tool)->getState(), camera == 4 ? VIEW_STATE_NORMAL : VIEW_STATE_PRESSED);
            if (camera != 4) {
                press(c.tool);
                frame();
            }
            ASSERT_EQ(input->mTool, WRONG_ID);
        }
    }
}

// The prop mode sets the same flag but has no tool text or button to click, so the step must clear
// it without a toast, an event or a change of mode.
TEST_F(ToolModesTest, PropModeOnlyLosesItsNoTargetFlag) {
    input->mTool = kPropModeId;
    input->mToolWithoutTarget = true;
    view(kPropPanelId)->setVisible(true);
    frame();
    ui->LogicProcess(farm);
    EXPECT_FALSE(input->mToolWithoutTarget);
    EXPECT_FALSE(view(kMessageToastId)->isVisible());
    EXPECT_EQ(events->getQueueSize(), 0u);
    EXPECT_EQ(input->mTool, kPropModeId);
    EXPECT_TRUE(view(kPropPanelId)->isVisible());
}

TEST_F(ToolModesTest, CleanUpHidesOnlyVisiblePanelsAndSkipsEntitiesThatLeft) {
    fillFarm();
    press(1008);
    frame();
    input->mTintedEntities.push_back(999);  // never in the pool
    // Harvest had faded this trough, so its id is still in the tinted list although the entity is
    // gone. The step must skip it, just as it skips 999, and still unfade the rest.
    G_DataOcean::getInstance()->getEntityPool()->erase(kBareTrough);
    view(kPropPanelId)->setVisible(true);
    frame();
    // Written straight into the input state, without a button press, so nothing has hidden panel
    // 95 yet and the clean-up is left to the step.
    input->mTool = 1002;  // the shop's control id
    ui->LogicProcess(farm);
    // Exactly two events: the other panels were hidden already and must not queue another one.
    EXPECT_EQ(queuedViews(false), (Ids{95, kPropPanelId}));
    EXPECT_TRUE(queuedViews(true).empty());
    EXPECT_TRUE(input->mTintedEntities.empty());
    expectUnfaded({kEmptyTrough, 401, 402, 403, 404});
    frame();
    // Nothing left to hide: no view event on the frames that follow.
    ui->LogicProcess(farm);
    EXPECT_EQ(events->getQueueSize(), 0u);
}

TEST_F(ToolModesTest, AtMostOneBarIsVisibleAndTheTabBringsBackTheBarOfTheFarmOnScreen) {
    auto visibleBars = [&] {
        Ids ids;
        for (int id : {kOwnToolBarId, kFriendToolBarId, kFoldedToolBarId})
            if (view(id)->isVisible()) ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(visibleBars(), Ids{kOwnToolBarId});
    // The fold arrow lies wholly inside the frame (of the bar) or the tab
    // that holds it, so all of it shows; a click at its centre.
    auto clickArrow = [&](int bar) {
        // Relies on the arrow being the first child added to the bar, or the first child of a
        // frame that is itself first. Adding a view before it would send the click elsewhere.
        auto* group = static_cast<G_ViewGroup*>(view(bar));
        G_View* arrow = group->getInsertionOrder().front();
        if (auto* frame = dynamic_cast<G_ViewGroup*>(arrow)) arrow = frame->getInsertionOrder().front();
        const Rect& a = arrow->getAbsoluteRect();
        const Rect& shown = arrow->getClippedRect();
        EXPECT_EQ(a.y2 - a.y1, 16) << bar;
        EXPECT_EQ(shown.y1, a.y1) << bar;
        EXPECT_EQ(shown.y2, a.y2) << bar;
        EXPECT_EQ(shown.x1, a.x1) << bar;
        EXPECT_EQ(shown.x2, a.x2) << bar;
        // With a height of 16 the centre is y1 + 8, well inside the arrow. The press and the
        // release are queued at the same point, and the frame then delivers them.
        const int x = (a.x1 + a.x2) / 2;
        const int y = (a.y1 + a.y2) / 2;
        events->importMouseDown(x, y);
        events->importMouseUp(x, y);
        frame();
    };
    for (bool friendFarm : {false, true}) {
        SCOPED_TRACE(friendFarm);
        // While folded, both bars are hidden, so their visibility can't tell whose farm is on
        // screen. The home button carries that difference: visible means a friend's farm.
        view(kHomeButtonId)->setVisible(friendFarm);
        if (friendFarm) showFriendBar();
        const int bar = friendFarm ? kFriendToolBarId : kOwnToolBarId;
        clickArrow(bar);
        EXPECT_EQ(visibleBars(), Ids{kFoldedToolBarId});
        // The rectangles used for aiming are worked out by layout, so it has to run after the
        // visible bar changes and before the next arrow is clicked.
        layout();
        clickArrow(kFoldedToolBarId);
        EXPECT_EQ(visibleBars(), Ids{bar});
        layout();
    }
}

TEST_F(ToolModesTest, BarsHoldTheirButtonsWithPicturesOfThePack) {
    for (int bar : {kOwnToolBarId, kFriendToolBarId, kFoldedToolBarId}) expectTexturesInPack(view(bar));
    const Ids own{1004, kOwnBagButtonId, 1006, 1007, 1008, kUpgradeDisabledButtonId, kUpgradeBlinkId};
    const Ids other{1009, kFriendBagButtonId, 1011, 1012, 1013, 1014};
    // The buttons stand 65 apart from 80 on, so the sixth is at 80 + 5 * 65 = 405. The seventh,
    // the blinking upgrade picture, shares that place with the disabled button and starts hidden.
    // There must be one entry for each id in own.
    const int xs[] = {80, 145, 210, 275, 340, 405, 405};
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(view(own[i])->getParent(), view(kOwnToolBarId)) << own[i];
        EXPECT_EQ(view(own[i])->getAbsoluteRect().x1, xs[i]) << own[i];
    }
    for (std::size_t i = 0; i < other.size(); ++i) EXPECT_EQ(view(other[i])->getParent(), view(kFriendToolBarId));
    EXPECT_FALSE(view(kUpgradeBlinkId)->isVisible());
    EXPECT_EQ(static_cast<G_BlinkView*>(view(kUpgradeBlinkId))->getPictureCount(), 5);
    EXPECT_EQ(static_cast<G_BlinkView*>(view(kUpgradeBlinkId))->getIntervalTime(), 250);
    // The bar lies along the bottom of the screen, across its width.
    const Rect& r = view(kOwnToolBarId)->getAbsoluteRect();
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, kScreenW);
    // The bottom edge is y 0, so y grows upwards in these rectangles.
    EXPECT_EQ(r.y1, 0);
}

TEST_F(ToolModesTest, ActionPanelsStepThroughTargetsAndStopAtBothEnds) {
    for (int panel : {41, 95, 5002, 5013, 5030}) {
        SCOPED_TRACE(panel);
        view(panel)->setVisible(true);
        layout();
        frame();
        auto* group = static_cast<G_ViewGroup*>(view(panel));
        // The step buttons are found by position: previous is the last child added and next the
        // one before it. A view appended to a panel later would break this lookup.
        G_View* previous = group->getInsertionOrder().back();
        G_View* next = *(group->getInsertionOrder().end() - 2);
        // Index 2 of three targets is the last, so next keeps it at 2, and previous keeps 0 at 0.
        // An empty list must leave the index at 0 in both directions, never at -1 or 1.
        const struct {
            Ids list;
            int from;
            bool forward;
            int to;
        } steps[] = {
            {{1, 2, 3}, 0, true, 1}, {{1, 2, 3}, 1, true, 2}, {{1, 2, 3}, 2, true, 2}, {{}, 0, true, 0},
            {{1, 2, 3}, 2, false, 1}, {{1, 2, 3}, 0, false, 0}, {{}, 0, false, 0},
        };
        for (const auto& s : steps) {
            input->mLookAtList = s.list;
            input->mLookAtIndex = s.from;
            click(s.forward ? next : previous);
            EXPECT_EQ(input->mLookAtIndex, s.to) << s.from << (s.forward ? " next" : " previous");
        }
        // Hidden again before the next panel is tried, so that it can't take a click meant for
        // that one.
        view(panel)->setVisible(false);
        expectTexturesInPack(group);
    }
}

TEST_F(ToolModesTest, ActionPanelAnimationsAndToastsAsBuilt) {
    // A toast id of 0 means that the panel has no toast of its own, and the toast checks are
    // skipped for that row.
    const struct {
        int animation, width, toast, text;
    } cases[] = {
        {kStealAnimationId, 150, kStealToastId, kStealToastTextId},
        {kHarvestAnimationId, 160, kHarvestToastId, kHarvestToastTextId},
        {kDrugAnimationId, 160, 0, 0},
        {kCureAnimationId, 160, 0, 0},
        {kHurryAnimationId, 160, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation);
        auto* blink = static_cast<G_BlinkView*>(view(c.animation));
        // The animation hangs on the root view and not on its panel, so hiding the panel does not
        // hide it as a child. It runs once: 12 pictures at an interval of 150 make 1800.
        EXPECT_EQ(blink->getParent(), ui->getRootView());
        EXPECT_FALSE(blink->isVisible());
        EXPECT_EQ(blink->getPictureCount(), 12);
        EXPECT_EQ(blink->getIntervalTime(), 150);
        EXPECT_EQ(blink->getRepeatCount(), 1);
        const Rect& r = blink->getAbsoluteRect();
        EXPECT_EQ(r.x2 - r.x1, c.width);
        EXPECT_EQ(r.y2 - r.y1, 157);
        expectTexturesInPack(blink);
        if (!c.toast) continue;
        EXPECT_FALSE(view(c.toast)->isVisible());
        EXPECT_EQ(text(c.text), str_tips2);
    }
    EXPECT_EQ(static_cast<G_Toast*>(view(kStealToastId))->getDuration(), 2000);
    EXPECT_EQ(static_cast<G_Toast*>(view(kHarvestToastId))->getDuration(), 1500);
    // Called for the lookup alone, with the result dropped; these buttons have no further checks
    // here.
    for (int id : {kStealButtonId, kStealAllButtonId, kHarvestButtonId, kHarvestAllButtonId}) view(id);
    // Drug and cure have one action button (bottom right), hurry two.
    const struct {
        int panel;
        std::size_t children;
    } panels[] = {{41, 6}, {95, 6}, {5013, 4}, {5030, 4}, {5002, 6}};
    for (const auto& p : panels)
        EXPECT_EQ(static_cast<G_ViewGroup*>(view(p.panel))->getInsertionOrder().size(), p.children) << p.panel;
}

TEST_F(ToolModesTest, AnimalPanelRowsReadThePlaceholderUntilTheRefresh) {
    for (int id : {28, 29, 30, 31, 32, 38, 39, 1200}) EXPECT_EQ(text(id), str_animal_info) << id;
    EXPECT_FALSE(view(kAnimalPanelId)->isVisible());
    EXPECT_TRUE(findByText(view(kAnimalPanelId), str_animal_health_status) != nullptr);
    expectTexturesInPack(view(kAnimalPanelId));

    addAnimal({31, 601, 1, true});
    FarmCameraController camera(farm);
    // The refresh takes the entity number 601, not the animal's pool id 31. Stage 1 and the
    // sickness of the new animal decide the texts expected in rows 29 and 38.
    camera.refreshAnimalInfo(601);
    EXPECT_TRUE(view(kAnimalPanelId)->isVisible());
    EXPECT_EQ(text(38), str_animal_health_status_ill);
    EXPECT_EQ(text(29), str_animal_grow_Time2_tip);
    EXPECT_EQ(input->mFocusedAnimalEntity, 601);
}

TEST_F(ToolModesTest, AnimalPanelCloseEndsTheLookMode) {
    showFriendBar();
    click(view(1009));
    // Pressed by hand although the friend's bar is in use, so that closing can be seen to release
    // the look buttons of both bars.
    view(1004)->setState(VIEW_STATE_PRESSED);
    view(kAnimalPanelId)->setVisible(true);
    layout();
    frame();
    // Puts the camera state in place as if animal 601 were being looked at. Closing must clear
    // both references to it, and the camera goes to the returning mode first instead of jumping
    // straight to another view.
    input->mCameraMode = FarmCameraController::kModeAnimal;
    input->mFocusedAnimalEntity = 601;
    messenger->mNearestEntityId = 601;
    click(findByText(view(kAnimalPanelId), str_btn_close));
    EXPECT_FALSE(view(kAnimalPanelId)->isVisible());
    EXPECT_EQ(input->mCameraMode, FarmCameraController::kModeReturning);
    EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
    EXPECT_EQ(input->mFocusedAnimalEntity, WRONG_ID);
    EXPECT_EQ(view(1004)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(view(1009)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(input->mTool, WRONG_ID);
}

}  // namespace
