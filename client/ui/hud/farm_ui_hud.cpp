// The upper HUD bars: the left bar with the shown farm owner's values, the
// right bar with the storehouse, home, shop and log-out buttons, and the
// right bar's folded tab.
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/hud/hud.h"
#include "client/ui/hud/hud_navigation.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// The time for each picture. The news sign has two, bright and dark, so a full blink takes 800.
constexpr int kNewsFrameTime = 400;

// A picture that is null counts as zero wide, so the layout sums still work: the left bar would
// then be 0 + 30 = 30 wide.
int widthOf(G_ABaseTexture* t) { return t ? t->getWidth() : 0; }
int heightOf(G_ABaseTexture* t) { return t ? t->getHeight() : 0; }

// Each pair is a layout rule and the view it refers to. Margins are not covered; callers set them
// on the returned object, which serves one view only.
P* params(int width, int height, std::initializer_list<std::pair<int, G_View*>> rules) {
    auto* p = new P(width, height, 0, 0);
    for (const auto& rule : rules) p->addRule(rule.first, rule.second);
    return p;
}

// A button of the right bar at (x, y), `width` and `height` from its picture.
G_Button* barButton(G_AbsoluteLayout* bar, G_ABaseTexture* normal, G_ABaseTexture* pressed, int width, int height,
                    int x, int y, G_MouseListener* listener) {
    // Places are fixed coordinates inside the bar and not rules, so a button does not move when
    // its neighbour is hidden or changes size. That is what lets two buttons share one slot.
    auto* button = new G_Button();
    button->setTexture(normal);
    button->setTexMouseDown(pressed);
    button->addMouseListener(listener);
    bar->addView(button, new G_AbsoluteLayoutParams(width, height, x, y));
    return button;
}

// A bar in the root's top-right corner.
G_AbsoluteLayout* cornerBar(G_RelativeLayout* root, G_ABaseTexture* background, int width) {
    auto* bar = new G_AbsoluteLayout();
    bar->setTexture(background);
    // The full bar and its folded tab are both made here and so lie in the same corner, each with
    // its own width. Only one of them should be visible at a time.
    root->addView(bar, params(width, heightOf(background), {{P::ALIGN_RIGHT, root}, {P::ALIGN_TOP, root}}));
    return bar;
}

}  // namespace

// Builds the bar from left to right. The avatar comes first because name, level and money stand
// right of it; after that the money text needs the money picture, and the experience bar needs the
// level. An anchor has to be created before the views that refer to it.
void CFarmUI::createUILeftUpper() {
    G_ABaseTexture* panel = registerPicture("panel_renwu.png");
    G_ABaseTexture* bright = registerPicture("laba_bright.png");
    G_ABaseTexture* dark = registerPicture("laba_dark.png");
    G_ABaseTexture* moneyIcon = registerPicture("money_icon.png");
    G_ABaseTexture* levelIcon = registerPicture("level_icon.png");
    G_ABaseTexture* experienceFront = registerPicture("experience_front.png");
    G_ABaseTexture* experienceBack = registerPicture("experience_back.png");
    PERSONALINFOR* owner = mFarm->getPersonalInfor();
    // A copy, with default values when the farm has no owner record yet, so the bar can be built
    // in either case. Later changes of the record do not reach these views by themselves; they
    // have to be written through the registered ids.
    const PERSONALINFOR shown = owner ? *owner : PERSONALINFOR();

    auto* bar = new G_RelativeLayout();
    bar->setTexture(panel);
    // The bar is 30 wider than its picture, while the height is the picture's own.
    mRootView->addView(bar, params(widthOf(panel) + 30, heightOf(panel), {{P::ALIGN_LEFT, mRootView},
                                                                          {P::ALIGN_TOP, mRootView}}));
    mGUIManager->registerView(kLeftBarId, bar);

    auto* avatar = new G_View();
    showAvatar(mGUIManager, avatar, shown);
    P* avatarParams = params(54, 54, {{P::CENTER_VERTICAL, bar}, {P::ALIGN_LEFT, bar}});
    avatarParams->mLeftMargin = 5;
    bar->addView(avatar, avatarParams);
    mGUIManager->registerView(kAvatarViewId, avatar);

    // Lies under every other child, so a click anywhere else on the bar
    // opens the farm information.
    auto* farmInfo = new G_Button();
    farmInfo->setAlpha(0.0f);
    farmInfo->setModal(true);
    farmInfo->addMouseListener(new FarmInfoListener(mGUIManager, mFarm));
    // The size -1 by -1 fills the whole bar, which is what makes the free space clickable.
    bar->addView(farmInfo, new P(-1, -1, 0, 0));
    // The float log also depends on this id: its click listener sends a click to this button and
    // does nothing when the button is not found.
    mGUIManager->registerView(kFarmInfoButtonId, farmInfo);

    // The name is taken from the player's own record, while level, money and experience come from
    // `shown`. The pointer is read without a check, so the player's record must be in the pool
    // before the HUD is built.
    const PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    auto* name = new G_TextView();
    // hudName gets the nickname together with a tip text and returns what is to be displayed.
    name->setText(hudName(me->nickname, str_mine_name_tip));
    name->setTextColor(kBlack);
    P* nameParams = params(-2, -2, {{P::ALIGN_TOP, bar}, {P::RIGHT_OF, avatar}});
    nameParams->mTopMargin = 5;
    nameParams->mLeftMargin = 5;
    // The name has its own listener, apart from the farm-info button that covers the rest of the
    // bar.
    name->addMouseListener(new NicknameListener(mGUIManager, mFarm));
    bar->addView(name, nameParams);
    mGUIManager->registerView(kFarmNameId, name);

    auto* news = new G_BlinkView();
    news->addPicture(bright);
    news->addPicture(dark);
    news->setIntervalTime(kNewsFrameTime);
    // Sized from the level icon and not from its own two pictures: an icon of 20 by 20 gives 26 by
    // 25. Changing the level icon therefore also resizes the news sign.
    P* newsParams = params(widthOf(levelIcon) + 6, heightOf(levelIcon) + 5, {{P::ALIGN_TOP, bar}, {P::ALIGN_RIGHT, bar}});
    newsParams->mTopMargin = 2;
    newsParams->mRightMargin = 4;
    bar->addView(news, newsParams);
    mGUIManager->registerView(kNewsBlinkId, news);
    // Hidden at the start; it has to be switched on through kNewsBlinkId.
    news->setVisible(false);

    // A button is used because it carries both a picture and a text, the level on top of its icon.
    // It gets no listener.
    auto* level = new G_Button();
    level->setTexture(levelIcon);
    level->setText(shown.level);
    level->setTextColor(kRed);
    P* levelParams = params(widthOf(levelIcon) + 6, heightOf(levelIcon) + 6, {{P::ALIGN_TOP, bar}, {P::RIGHT_OF, avatar}});
    // The name starts at 5 from the top and the level at 20, so the name has about 15 of height
    // before the two meet.
    levelParams->mTopMargin = 20;
    levelParams->mLeftMargin = 5;
    bar->addView(level, levelParams);
    mGUIManager->registerView(kLevelViewId, level);

    auto* moneyPicture = new G_View();
    moneyPicture->setTexture(moneyIcon);
    P* moneyPictureParams =
        params(widthOf(moneyIcon) + 8, heightOf(moneyIcon), {{P::ALIGN_BOTTOM, bar}, {P::RIGHT_OF, avatar}});
    moneyPictureParams->mBottomMargin = 3;
    moneyPictureParams->mLeftMargin = 2;
    bar->addView(moneyPicture, moneyPictureParams);

    auto* money = new G_TextView();
    money->setText(shown.money);
    money->setTextColor(kRed);
    P* moneyParams = params(-2, -2, {{P::ALIGN_BOTTOM, bar}, {P::RIGHT_OF, moneyPicture}});
    // The same bottom margin as the money picture's, to keep picture and amount on one line.
    moneyParams->mBottomMargin = 3;
    moneyParams->mLeftMargin = 5;
    bar->addView(money, moneyParams);
    mGUIManager->registerView(kMoneyViewId, money);

    auto* experience = new G_ProgressBar();
    experience->setBackgroundTexture(experienceBack);
    experience->setProgressTexture(experienceFront);
    // The back picture alone decides the size of the bar; the front picture only shows the
    // progress on it.
    P* experienceParams =
        params(widthOf(experienceBack), heightOf(experienceBack), {{P::ALIGN_TOP, bar}, {P::RIGHT_OF, level}});
    experienceParams->mTopMargin = 24;
    experienceParams->mLeftMargin = 5;
    bar->addView(experience, experienceParams);
    // Once the bar has its size: the progress takes its part of the width.
    experience->setProgress(experienceFraction(shown.totalExp, shown.level));
    mGUIManager->registerView(kExperienceBarId, experience);
}

// The bar holds the folding arrow at x = 0, storehouse or home at 55, the shop at 116 and log-out
// at 180. These places are written out by hand, so a wider picture does not push the next button
// along.
void CFarmUI::createUIRightUpper() {
    G_ABaseTexture* panel = registerPicture("panel_shangbu.png");
    G_ABaseTexture* shop = registerPicture("shangdian.png");
    G_ABaseTexture* storage = registerPicture("cangku.png");
    G_ABaseTexture* home = registerPicture("home.png");
    G_ABaseTexture* arrow = registerPicture("trangle_right.png");
    G_ABaseTexture* shopDown = registerPicture("shangdian_down.png");
    G_ABaseTexture* storageDown = registerPicture("cangku_down.png");
    G_ABaseTexture* logOutDown = registerPicture("LogOut_down.png");
    G_ABaseTexture* logOut = registerPicture("LogOut.png");
    G_ABaseTexture* homeDown = registerPicture("home_down.png");
    G_ABaseTexture* arrowDown = registerPicture("trangle_right_pressed.png");

    G_AbsoluteLayout* bar = cornerBar(mRootView, panel, widthOf(panel) - 10);
    mGUIManager->registerView(kRightBarId, bar);
    // Goes with the left arrow on the folded tab, which has the opposite listener.
    barButton(bar, arrow, arrowDown, widthOf(arrow) - 10, heightOf(arrow), 0, 0, new TriangleRightListener(mFarm));
    // The storehouse's listener installs the adapter of grid 2027, built
    // before the HUD.
    G_Button* storageButton =
        barButton(bar, storage, storageDown, widthOf(storage) - 2, heightOf(storage), 55, 0, nullptr);
    mGUIManager->registerView(kStorageButtonId, storageButton);
    // Added only after the button is registered, so the button can already be found by its id when
    // the listener is constructed.
    storageButton->addMouseListener(new StorageListener(mFarm, mGUIManager));
    G_Button* homeButton = barButton(bar, home, homeDown, widthOf(home) - 2, heightOf(home), 55, 0,
                                     new HomeListener(mFarm, mGUIManager));
    mGUIManager->registerView(kHomeButtonId, homeButton);
    // Home and storehouse share the slot at (55, 0), so one of them must be hidden. The HUD starts
    // with the storehouse; code that swaps them has to change both.
    homeButton->setVisible(false);
    G_Button* shopButton =
        barButton(bar, shop, shopDown, widthOf(shop), heightOf(shop), 116, 0, new ShopListener(mGUIManager, mFarm));
    mGUIManager->registerView(kShopButtonId, shopButton);
    G_Button* logOutButton = barButton(bar, logOut, logOutDown, widthOf(logOut), heightOf(logOut), 180, 2,
                                       new LogOutListener(mFarm, mGUIManager));
    mGUIManager->registerView(kLogOutButtonId, logOutButton);
}

// Builds the small tab that stands in for the right bar while that is folded. It holds nothing but
// the arrow that leads back.
void CFarmUI::createUIRightUpperExtends() {
    G_ABaseTexture* arrowDown = registerPicture("trangle_left_pressed.png");
    G_ABaseTexture* arrow = registerPicture("trangle_left.png");
    G_ABaseTexture* panel = registerPicture("panel_shangbu_shuo.png");

    G_AbsoluteLayout* tab = cornerBar(mRootView, panel, widthOf(panel) - 12);
    mGUIManager->registerView(kRightBarFoldedId, tab);
    barButton(tab, arrow, arrowDown, widthOf(arrow) - 10, heightOf(arrow), 0, 0, new TriangleLeftListener(mFarm));
    // Starts hidden because the full bar in the same corner starts visible.
    tab->setVisible(false);
}
