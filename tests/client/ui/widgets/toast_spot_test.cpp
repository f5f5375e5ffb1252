// Toasts over open panels in the window's own size: the purchase's message
// over the purchase panel, the experience gain over the bag, several
// toasts at once. A toast hides no word of the panel (its texts, title,
// buttons), meets no other toast, stays on the screen and is drawn above
// the panel; once hidden it goes back to its own spot.
#include "client/ui/widgets/toast_spot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/ui/farm_ui.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/trade/shop_panel.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// The game's window.
constexpr int kWindowW = 800;
constexpr int kWindowH = 480;

bool meets(const Rect& a, const Rect& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.x1) + "," + std::to_string(r.y1) + " " + std::to_string(r.x2) + "," +
           std::to_string(r.y2) + ")";
}

// The words a shown panel carries: its texts with words and its buttons
// (a caption or a picture).
void wordsOf(G_View* top, std::vector<G_View*>& out) {
    if (top == nullptr || !top->isVisible()) return;
    if (auto* text = dynamic_cast<G_TextView*>(top)) {
        const bool pictured = dynamic_cast<G_Button*>(top) != nullptr && top->getTexture() != nullptr;
        if (!text->getText().empty() || pictured) out.push_back(top);
        return;
    }
    if (auto* group = dynamic_cast<G_ViewGroup*>(top))
        for (G_View* child : group->getDrawOrder()) wordsOf(child, out);
}

class ToastSpotTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends,
                     FarmUIBuilders::lowerOwn, FarmUIBuilders::bag, FarmUIBuilders::buyAnimal,
                     FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::magicBoxToast,
                     FarmUIBuilders::shop});
        gui->requestLayout(kWindowW, kWindowH);
    }
    G_Toast* toast(int id) { return static_cast<G_Toast*>(view(id)); }
    // What the player sees of a toast: its content.
    Rect seen(int id) { return toast(id)->getView()->getAbsoluteRect(); }
    int widthOfSeen(int id) { return seen(id).x2 - seen(id).x1; }
    // The toast hides no word of the panel, stays on the screen and is
    // drawn after the panel.
    void expectClearOf(int toastId, int panelId) {
        const Rect shown = seen(toastId);
        std::vector<G_View*> words;
        wordsOf(view(panelId), words);
        ASSERT_FALSE(words.empty());
        for (G_View* word : words)
            EXPECT_FALSE(meets(shown, word->getAbsoluteRect()))
                << "toast " << toastId << " at " << describe(shown) << " hides view " << word->getId() << " at "
                << describe(word->getAbsoluteRect());
        EXPECT_GE(shown.y1, 0);
        EXPECT_LE(shown.y2, kWindowH);
        const std::vector<G_View*>& order = view(panelId)->getParent()->getDrawOrder();
        EXPECT_GT(std::find(order.begin(), order.end(), toast(toastId)) - order.begin(),
                  std::find(order.begin(), order.end(), view(panelId)) - order.begin())
            << "toast " << toastId << " is drawn under panel " << panelId;
    }
};

struct OverPanelCase {
    const char* name;
    int panel;
    int toast;
    // Shows the toast as the game does.
    std::function<void(TestSupport::UiFixture*, G_GUIManager*, G_ViewGroup*)> show;
};

TEST_F(ToastSpotTest, AToastOverAnOpenPanelHidesNoneOfItsWords) {
    const OverPanelCase cases[] = {
        // A reply's message: placed as it shows.
        {"purchase message over the purchase panel", kBuyAnimalIds.panel, kMessageToastId,
         [](TestSupport::UiFixture*, G_GUIManager* g, G_ViewGroup*) {
             showMessageToast(g, gbk("购买成功").c_str());
         }},
        // A gain shown from the reply side: placed by the frame's pass.
        {"experience gain over the bag", kBagPanelId, kExperienceToastId,
         [](TestSupport::UiFixture*, G_GUIManager* g, G_ViewGroup* root) {
             static_cast<G_Toast*>(g->getViewById(kExperienceToastId))->show();
             keepToastsClear(root);
         }},
    };
    auto* rootLayout = static_cast<G_ViewGroup*>(view(kBagPanelId)->getParent());
    for (const OverPanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        view(c.panel)->setVisible(true);
        const Rect before = seen(c.toast);
        std::vector<G_View*> words;
        wordsOf(view(c.panel), words);
        bool hidWords = false;
        for (G_View* word : words) hidWords = hidWords || meets(before, word->getAbsoluteRect());
        ASSERT_TRUE(hidWords) << "the toast's own spot holds words of the panel: the case shows nothing";

        c.show(this, gui, rootLayout);
        expectClearOf(c.toast, c.panel);

        // Hidden, it goes back to its own spot.
        toast(c.toast)->cancel();
        view(c.panel)->setVisible(false);
        keepToastsClear(rootLayout);
        EXPECT_EQ(describe(seen(c.toast)), describe(before));
    }
}

// The world gone, said in two lines as wide as a message gets, over the
// shop: beside the panel there is no room, so it hides the game waiting
// behind the panel rather than the shop's caption or anything on it.
TEST_F(ToastSpotTest, TheWorldGoneMessageOverTheShopHidesNoneOfItsWords) {
    // The shop as the player sees it: a full page of goods.
    for (int id = 40001; id <= 40006; ++id) ShopTest::addGoods({kGoodsAnimal, id});
    view(kShopPanelId)->setVisible(true);
    click(view(kShopAnimalTabId));
    frame();
    showMessageToast(gui, gbk("无法连接到世界 127.0.0.1:42607，它可能已关闭。游戏会继续尝试，世界回来时会告诉你。").c_str());
    frame();
    ASSERT_GT(widthOfSeen(kMessageToastId), 400) << "wider than the room beside the shop";
    expectClearOf(kMessageToastId, kShopPanelId);
}

TEST_F(ToastSpotTest, ToastsShownTogetherOverAPanelStackWithoutOverlap) {
    view(kBagPanelId)->setVisible(true);
    auto* rootLayout = static_cast<G_ViewGroup*>(view(kBagPanelId)->getParent());
    toast(kMoneyToastId)->show();
    toast(kExperienceToastId)->show();
    keepToastsClear(rootLayout);
    showMessageToast(gui, gbk("购买成功").c_str());
    const int shown[] = {kMoneyToastId, kExperienceToastId, kMessageToastId};
    for (int id : shown) expectClearOf(id, kBagPanelId);
    for (int a : shown)
        for (int b : shown)
            if (a < b) EXPECT_FALSE(meets(seen(a), seen(b))) << a << " and " << b;

    // A panel that opens under a toast that shows moves it on the next frame.
    toast(kMessageToastId)->cancel();
    view(kBagPanelId)->setVisible(false);
    keepToastsClear(rootLayout);
    showMessageToast(gui, gbk("购买成功").c_str());
    view(kBuyAnimalIds.panel)->setVisible(true);
    keepToastsClear(rootLayout);
    expectClearOf(kMessageToastId, kBuyAnimalIds.panel);
}

// The message toast holds its whole text: a short one in the frame as
// built, a longer one in a wider frame, one wider still in lines.
TEST_F(ToastSpotTest, AMessageToastHoldsItsWholeText) {
    const struct {
        const char* text;
        std::size_t lines;
    } cases[] = {
        {"购买成功", 1},
        {"赵牧1请求加你为好友，去“认识我的人”里加对方吧", 1},
        {"无法连接到世界 127.0.0.1:42607，它可能已关闭。游戏会继续尝试，世界回来时会告诉你。", 2},
        {"购买成功", 1},
    };
    auto* label = static_cast<G_TextView*>(view(kMessageTextId));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        showMessageToast(gui, gbk(c.text).c_str());
        frame();
        const Rect text = label->getAbsoluteRect();
        const Rect frameRect = seen(kMessageToastId);
        EXPECT_EQ(label->getLines().size(), c.lines);
        EXPECT_GE(label->getWidth(), label->getTextWidth()) << "the label cuts its text";
        EXPECT_GE(text.x1, frameRect.x1);
        EXPECT_LE(text.x2, frameRect.x2);
        EXPECT_GE(text.y1, frameRect.y1);
        EXPECT_LE(text.y2, frameRect.y2);
        EXPECT_GE(frameRect.x1, 0);
        EXPECT_LE(frameRect.x2, kWindowW);
        toast(kMessageToastId)->cancel();
    }
    EXPECT_EQ(widthOfSeen(kMessageToastId), 350) << "a short text after a long one: the frame as built";
}

}  // namespace
