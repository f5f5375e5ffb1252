// The lower tool bars: the own farm's bar, the friend's farm bar and the
// collapsed tab, with their fold arrows.
#include "client/ui/farm/tool_bars.h"

#include <initializer_list>
#include <map>
#include <string>

#include "client/game/scene_control.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm_ui.h"
#include "client/ui/farm/pen_upgrade.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;
using NetToGameViews::setVisible;

namespace {

// Shared by the tools of both bars, the bag buttons and the two upgrade buttons, so they all
// belong to one group.
constexpr unsigned kToolGroup = 1;
// Taken off the height of both the fold frame and the collapsed tab, so the two are equally high
// and the fold arrow keeps its place when bar and tab pictures have the same height.
constexpr int kFrameTopGap = 24;
constexpr int kUpgradeFrameTime = 250;

// The bar's pictures, registered in the order given, by name.
using Pictures = std::map<std::string, G_ABaseTexture*>;
// The file name is the key for every later lookup. A name missing from the list is not an error:
// the map's [] adds it with a null texture, and widthOf and heightOf then give the view size 0.
Pictures registerInOrder(G_GUIManager* gui, std::initializer_list<const char*> files) {
    Pictures pictures;
    for (const char* file : files) pictures[file] = gui->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
    return pictures;
}

int widthOf(G_ABaseTexture* t) { return t ? t->getWidth() : 0; }
int heightOf(G_ABaseTexture* t) { return t ? t->getHeight() : 0; }

using MakeListener = G_MouseListener* (*)(CFarmScriptInterface*);

// Turns a listener class into a plain function, so that the static button tables can name the
// class while the object is made only when its button is. L needs a constructor taking just the
// farm.
template <class L>
G_MouseListener* make(CFarmScriptInterface* farm) {
    return new L(farm);
}

// The bag buttons' listener sets its adapter on the bag's grid, built before.
G_MouseListener* makeBagListener(CFarmScriptInterface* farm) { return new BagListener(farm, farm->getGUIManager()); }

// One button of a bar, at (x, 0); null listener: the button's own issue
// attaches it.
struct BarButton {
    // The id under which the view is registered; for the tools it is also the value the input's
    // mTool is compared with, so the two must stay equal.
    int id;
    const char* normal;
    const char* pressed;
    // True builds a G_Toggle, used for the tools; the bag button opens a panel and is a plain
    // G_Button.
    bool toggle;
    // Left edge within the bar. The tables step by 65 from 80 on: 80, 145, 210, 275, 340, 405.
    int x;
    MakeListener listener;
};

// A bar along the root's bottom edge (left-aligned), textured with
// `background`, `width` wide (-1 fills), as high as `heightFrom`.
G_AbsoluteLayout* addBar(G_GUIManager* gui, G_RelativeLayout* root, int id, int width, G_ABaseTexture* background,
                         int height) {
    // The bar comes back already attached, registered and not hidden, so a caller that wants it
    // closed at the start must hide it itself.
    auto* bar = new G_AbsoluteLayout();
    bar->setTexture(background);
    auto* params = new G_RelativeLayoutParams(width, height, 0, 0);
    params->addRule(G_RelativeLayoutParams::ALIGN_LEFT, root);
    params->addRule(G_RelativeLayoutParams::ALIGN_BOTTOM, root);
    root->addView(bar, params);
    gui->registerView(id, bar);
    return bar;
}

// The arrow in the top-left corner of `parent`, wholly inside it: a view
// shows only what lies within its parent.
void addArrow(G_AbsoluteLayout* parent, G_ABaseTexture* normal, G_ABaseTexture* pressed, G_MouseListener* listener) {
    // Gets neither an id nor the tool group, unlike the buttons of addButtons: it is reached only
    // through its listener.
    auto* arrow = new G_Button();
    arrow->setTexture(normal);
    arrow->setTexMouseDown(pressed);
    arrow->addMouseListener(listener);
    parent->addView(arrow, new G_AbsoluteLayoutParams(widthOf(normal), heightOf(normal), 0, 0));
}

// The folded frame inside a bar: the tab's picture less its top 24 rows,
// at (0, 24), holding the fold arrow.
void addFoldFrame(G_AbsoluteLayout* bar, Pictures& pics, CFarmScriptInterface* farm) {
    G_ABaseTexture* frameTexture = pics["panel_dibu_shuo.png"];
    G_ABaseTexture* down = pics["trangle_down.png"];
    G_ABaseTexture* downPressed = pics["trangle_down_pressed.png"];
    auto* frame = new G_AbsoluteLayout();
    frame->setTexture(frameTexture);
    // A tab picture 100 high gives a frame 76 high at y 24, which ends at 100, level with the foot
    // of the uncut picture.
    bar->addView(frame, new G_AbsoluteLayoutParams(widthOf(frameTexture), heightOf(frameTexture) - kFrameTopGap, 0,
                                                   kFrameTopGap));
    // Placed relative to the frame, so its corner lies at (0, 24) of the bar.
    addArrow(frame, down, downPressed, new TriangleDownListener(farm));
}

void addButtons(G_GUIManager* gui, G_AbsoluteLayout* bar, Pictures& pics, const BarButton* buttons, int count,
                CFarmScriptInterface* farm) {
    for (int i = 0; i < count; ++i) {
        const BarButton& b = buttons[i];
        G_ABaseTexture* normal = pics[b.normal];
        G_ABaseTexture* pressed = pics[b.pressed];
        // G_Toggle is handled through the G_Button pointer, so everything below is the same for
        // both kinds.
        G_Button* button = b.toggle ? new G_Toggle() : new G_Button();
        button->setTexture(normal);
        button->setTexMouseDown(pressed);
        button->setGroupId(kToolGroup);
        if (b.listener) button->addMouseListener(b.listener(farm));
        // The box is sized by the normal picture alone; the pressed one has no say in it.
        bar->addView(button, new G_AbsoluteLayoutParams(widthOf(normal), heightOf(normal), b.x, 0));
        gui->registerView(b.id, button);
    }
}

}  // namespace

void TriangleDownListener::mouseClicked(const G_MouseEvent&) {
    // Hides both bars without asking which one is open, so the handler needs no knowledge of whose
    // farm is shown.
    setVisible(mFarm->getGUIManager(), kOwnToolBarId, false);
    setVisible(mFarm->getGUIManager(), kFriendToolBarId, false);
    setVisible(mFarm->getGUIManager(), kFoldedToolBarId, true);
}

void TriangleUpListener::mouseClicked(const G_MouseEvent&) {
    setVisible(mFarm->getGUIManager(), kFoldedToolBarId, false);
    G_View* home = mFarm->getGUIManager()->getViewById(kHomeButtonId);
    // The visible home button stands for being on a friend's farm. Without such a view, or with it
    // hidden, the own bar opens.
    setVisible(mFarm->getGUIManager(), home && home->isVisible() ? kFriendToolBarId : kOwnToolBarId, true);
}

void CFarmUI::createUILowerOwn() {
    Pictures pics = registerInOrder(
        mGUIManager, {"trangle_down.png", "trangle_up.png", "trangle_down_pressed.png", "trangle_up_pressed.png",
                      "panel_dibu.png", "panel_dibu_shuo.png", "xianshi.png", "xianshi_down.png", "baoguo.png",
                      "baoguo_down.png", "zhiliao.png", "zhiliao_down.png", "ganchan.png", "ganchan_down.png",
                      "fengshou.png", "fengshou_down.png", "shengji.png", "shengji_down.png", "UpdateDisable.png",
                      "Update01.png", "Update02.png", "Update03.png", "Update04.png", "Update05.png"});
    static const BarButton kButtons[] = {
        {1004, "xianshi.png", "xianshi_down.png", true, 80, make<CMyXianShi>},
        {kOwnBagButtonId, "baoguo.png", "baoguo_down.png", false, 145, makeBagListener},
        {1006, "zhiliao.png", "zhiliao_down.png", true, 210, make<CMyZhiLiao>},
        {1007, "ganchan.png", "ganchan_down.png", true, 275, make<CMyGanChan>},
        {1008, "fengshou.png", "fengshou_down.png", true, 340, make<CMyFengShou>},
    };

    G_ABaseTexture* background = pics["panel_dibu.png"];
    G_AbsoluteLayout* bar = addBar(mGUIManager, mRootView, kOwnToolBarId, -1, background, heightOf(background));
    addFoldFrame(bar, pics, mFarm);
    // The count is written by hand and must match the table: a row added without raising it gets
    // no button. The bag's grid has to exist by now, since the bag row makes its listener here.
    addButtons(mGUIManager, bar, pics, kButtons, 5, mFarm);

    // Used only for the button's size; the picture shown is the disabled one, the same in both
    // states, so a press does not change its look.
    G_ABaseTexture* upgradeSize = pics["shengji.png"];
    G_ABaseTexture* disabled = pics["UpdateDisable.png"];
    auto* upgrade = new G_Button();
    upgrade->setTexture(disabled);
    upgrade->setTexMouseDown(disabled);
    upgrade->setGroupId(kToolGroup);
    upgrade->addMouseListener(new CUpdateListenerDisable(mFarm));
    bar->addView(upgrade, new G_AbsoluteLayoutParams(widthOf(upgradeSize), heightOf(upgradeSize), 405, 0));
    mGUIManager->registerView(kUpgradeDisabledButtonId, upgrade);

    auto* blink = new G_BlinkView();
    // Added in showing order; at 250 for each picture, a round of five takes 1250.
    for (const char* f : {"Update01.png", "Update02.png", "Update03.png", "Update04.png", "Update05.png"})
        blink->addPicture(pics[f]);
    blink->setIntervalTime(kUpgradeFrameTime);
    blink->setModal(false);
    blink->setClickable(true);
    blink->setGroupId(kToolGroup);
    blink->addMouseListener(new CUpdateListener(mFarm));
    G_ABaseTexture* first = pics["Update01.png"];
    // Same place as the plain upgrade button, 405, so the two are meant to be shown in turn.
    bar->addView(blink, new G_AbsoluteLayoutParams(widthOf(first), heightOf(first), 405, 0));
    mGUIManager->registerView(kUpgradeBlinkId, blink);
    // Hidden at the start, which leaves the plain button showing; the id registered above is the
    // way to bring it up later.
    blink->setVisible(false);
}

void CFarmUI::createUILowerFriend() {
    Pictures pics = registerInOrder(
        mGUIManager, {"trangle_down.png", "trangle_down_pressed.png", "xianshi.png", "xianshi_down.png", "baoguo.png",
                      "baoguo_down.png", "zhiliao.png", "zhiliao_down.png", "ganchan.png", "ganchan_down.png",
                      "touqie.png", "touqie_down.png", "pohuai.png", "pohuai_down.png", "panel_dibu.png",
                      "panel_dibu_shuo.png"});
    // The sixth button takes x 405, the place the upgrade has on the own bar, so this bar has no
    // room for one there.
    static const BarButton kButtons[] = {
        {1009, "xianshi.png", "xianshi_down.png", true, 80, make<CFriXianShi>},
        {kFriendBagButtonId, "baoguo.png", "baoguo_down.png", false, 145, makeBagListener},
        {1011, "zhiliao.png", "zhiliao_down.png", true, 210, make<CFriZhiLiao>},
        {1012, "pohuai.png", "pohuai_down.png", true, 275, make<CFriXiaYao>},
        {1013, "ganchan.png", "ganchan_down.png", true, 340, make<CFriGanChan>},
        {1014, "touqie.png", "touqie_down.png", true, 405, make<CFriTouQie>},
    };
    G_ABaseTexture* background = pics["panel_dibu.png"];
    G_AbsoluteLayout* bar = addBar(mGUIManager, mRootView, kFriendToolBarId, -1, background, heightOf(background));
    addFoldFrame(bar, pics, mFarm);
    addButtons(mGUIManager, bar, pics, kButtons, 6, mFarm);
    // The own bar is left visible by its own method, so this one starts hidden to keep the two
    // from lying over each other at the same edge.
    bar->setVisible(false);
}

void CFarmUI::createUILowerExtends() {
    Pictures pics = registerInOrder(mGUIManager, {"trangle_up.png", "trangle_up_pressed.png", "panel_dibu_shuo.png"});
    G_ABaseTexture* frame = pics["panel_dibu_shuo.png"];
    // Only as wide as its picture, not -1 as the bars are, so the folded state leaves the rest of
    // the bottom edge free.
    G_AbsoluteLayout* tab = addBar(mGUIManager, mRootView, kFoldedToolBarId, widthOf(frame), frame,
                                   heightOf(frame) - kFrameTopGap);
    addArrow(tab, pics["trangle_up.png"], pics["trangle_up_pressed.png"], new TriangleUpListener(mFarm));
    // Comes up through TriangleDownListener, which hides the bars in the same click;
    // TriangleUpListener does the reverse.
    tab->setVisible(false);
}
