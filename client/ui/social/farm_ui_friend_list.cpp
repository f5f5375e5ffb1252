// The friend strip 9 (hidden) and its opening button 1001 at the middle of
// the root's right edge, which stays visible. The rankings button opens the
// rankings panel; the find-friends button gets its listener with its panel.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/friend_sort_listeners.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kBold = 4;
constexpr unsigned kStripGroup = 1;
// The row of tabs over the list spans the strip, above the page arrows, so
// each caption (认识我的人 with its count too) has room on either side.
constexpr int kTabEdge = 12;
constexpr int kSideTabWidth = 112;
constexpr int kKnowMeTabWidth = 140;
constexpr int kTabHeight = 28;

struct Place {
    int verbX;
    int verbY;
    int left, top, right, bottom;
};

P* placed(int width, int height, G_View* anchor, const Place& place) {
    auto* params = new P(width, height, 0, 0);
    params->addRule(place.verbX, anchor);
    params->addRule(place.verbY, anchor);
    params->mLeftMargin = place.left;
    params->mTopMargin = place.top;
    params->mRightMargin = place.right;
    params->mBottomMargin = place.bottom;
    return params;
}

}  // namespace

void CFarmUI::createUIFriendList() {
    G_ABaseTexture* rightNormal = registerPicture("right_normal.png");
    G_ABaseTexture* rightPressed = registerPicture("right_pressed.png");
    G_ABaseTexture* leftNormal = registerPicture("left_normal.png");
    G_ABaseTexture* leftPressed = registerPicture("left_pressed.png");
    G_ABaseTexture* friendButton = registerPicture("friend_button.png");
    G_ABaseTexture* friendButtonDown = registerPicture("friend_button_down.png");
    // The two tabs and the other strip buttons draw the stretchable button
    // pictures.
    auto stretchable = [this](const char* file) {
        return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 1);
    };
    G_ABaseTexture* tabNormal = stretchable("button.png");
    G_ABaseTexture* tabDown = stretchable("button_down.png");
    G_ABaseTexture* buttonNormal = stretchable("button.png");
    G_ABaseTexture* buttonDown = stretchable("button_down.png");

    auto* strip = new G_RelativeLayout();
    strip->setAlpha(0.0f);
    mRootView->addView(strip, placed(410, 224, mRootView, {P::CENTER_HORIZONTAL, P::CENTER_VERTICAL, 0, 80, 0, 0}));
    strip->setVisible(false);
    mGUIManager->registerView(kFriendStripId, strip);

    auto* empty = new G_TextView();
    empty->setText(str_no_friends);
    empty->setTextColor(kRed);
    strip->addView(empty, placed(P::WRAP_CONTENT, P::WRAP_CONTENT, strip, {P::CENTER_HORIZONTAL, P::CENTER_VERTICAL, 0, 0, 0, 0}));
    empty->setVisible(false);
    mGUIManager->registerView(kFriendEmptyTextId, empty);

    auto arrow = [&](G_ABaseTexture* normal, G_ABaseTexture* pressed, int edge, G_MouseListener* listener) {
        auto* b = new G_Button();
        b->setTexture(normal);
        b->setTexMouseDown(pressed);
        b->addMouseListener(listener);
        strip->addView(b, placed(P::WRAP_CONTENT, P::WRAP_CONTENT, strip, {P::CENTER_VERTICAL, edge, 0, 0, 0, 0}));
    };
    arrow(rightNormal, rightPressed, P::ALIGN_RIGHT, new FriendNextPageListener(mGUIManager, mFarm));
    arrow(leftNormal, leftPressed, P::ALIGN_LEFT, new FriendPrePageListener(mGUIManager, mFarm));

    auto tab = [&](int id, const char* text, const Rgb& caption, const Place& place, G_MouseListener* listener,
                   int width) {
        auto* t = new G_Toggle();
        t->setGroupId(kStripGroup);
        t->setTexture(tabNormal);
        t->setTexMouseDown(tabDown);
        t->setText(text);
        t->setTextColor(caption);
        t->setFontStyle(kBold);
        t->addMouseListener(listener);
        strip->addView(t, placed(width, kTabHeight, strip, place));
        mGUIManager->registerView(id, t);
        return t;
    };
    G_Toggle* mine = tab(kMyFriendsTabId, str_my_friends, kWhite, {P::ALIGN_TOP, P::ALIGN_LEFT, kTabEdge, 0, 0, 0},
                         new MyFriendListener(mGUIManager, mFarm), kSideTabWidth);
    mine->setBlendColor(kGold);
    // Wider than its neighbours: it shows how many wait to be added back.
    tab(kKnowMeTabId, str_know_me, kBrown, {P::ALIGN_TOP, P::CENTER_HORIZONTAL, 0, 0, 0, 0},
        new RecognizeMeListener(mGUIManager, mFarm), kKnowMeTabWidth);

    // The page count sits in the gap between 寻找好友 and 关闭 on a plate
    // of its own, read like the buttons beside it; it takes no click.
    auto* pageText = new G_Button();
    pageText->setTexture(buttonNormal);
    pageText->setClickable(false);
    pageText->setText("");
    pageText->setTextColor(kBrown);
    pageText->setFontStyle(kBold);
    strip->addView(pageText, placed(36, P::WRAP_CONTENT, strip, {P::ALIGN_BOTTOM, P::CENTER_HORIZONTAL, 0, 0, 0, 0}));
    mGUIManager->registerView(kFriendPageTextId, pageText);

    auto textButton = [&](G_Button* b, int width, const Place& place, int id, int height = P::WRAP_CONTENT) {
        b->setGroupId(kStripGroup);
        strip->addView(b, placed(width, height, strip, place));
        if (id != 0) mGUIManager->registerView(id, b);
        return b;
    };
    auto pictured = [&](const char* text) {
        auto* b = new G_Button();
        b->setTexture(buttonNormal);
        b->setTexMouseDown(buttonDown);
        b->setText(text);
        b->setTextColor(kBrown);
        b->setFontStyle(kBold);
        return b;
    };
    G_Button* rankings = textButton(pictured(str_sort_friends), kSideTabWidth,
                                    {P::ALIGN_TOP, P::ALIGN_RIGHT, 0, 0, kTabEdge, 0}, kFriendRankingButtonId, kTabHeight);
    rankings->addMouseListener(new SortFriendsListener(mGUIManager, mFarm));
    // First page, friend finding and last page answer through the friend
    // finding's text-dispatch listener.
    textButton(new G_JButton(str_first_page_of_friend), 70, {P::ALIGN_BOTTOM, P::ALIGN_LEFT, 40, 0, 0, 0}, 0)
        ->addMouseListener(new CMoreFriendsUIListener(mGUIManager, mFarm));
    textButton(new G_JButton(str_friend_mgr), 70, {P::ALIGN_BOTTOM, P::ALIGN_LEFT, 115, 0, 0, 0}, kFriendFindButtonId)
        ->addMouseListener(new CMoreFriendsUIListener(mGUIManager, mFarm));
    G_Button* close =
        textButton(pictured(str_button_exit), 70, {P::ALIGN_BOTTOM, P::ALIGN_RIGHT, 0, 0, 115, 0}, kFriendCloseButtonId);
    close->addMouseListener(new FriendCloseListener(mFarm, mGUIManager));
    textButton(new G_JButton(str_last_page_of_friend), 70, {P::ALIGN_BOTTOM, P::ALIGN_RIGHT, 0, 0, 40, 0}, 0)
        ->addMouseListener(new CMoreFriendsUIListener(mGUIManager, mFarm));

    auto* grid = new G_GridView();
    grid->setNumColumns(2);
    grid->setVerticalSpace(2);
    grid->setAlpha(0.0f);
    grid->setColor(kRed);
    strip->addView(grid, placed(300, 156, strip, {P::CENTER_HORIZONTAL, P::ALIGN_TOP, 0, 35, 0, 0}));
    mGUIManager->registerView(kFriendGridId, grid);

    // Outside the strip, so it takes clicks while the strip is hidden.
    auto* opener = new G_Button();
    opener->setTexture(friendButton);
    opener->setTexMouseDown(friendButtonDown);
    mRootView->addView(opener, placed(friendButtonDown->getWidth() + 10, P::WRAP_CONTENT, mRootView,
                                      {P::CENTER_VERTICAL, P::ALIGN_RIGHT, 0, 0, 0, 0}));
    mGUIManager->registerView(kFriendButtonId, opener);
    opener->addMouseListener(new FriendListener(mFarm, mGUIManager));
}
