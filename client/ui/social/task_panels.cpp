// The task panel 5041 and the add-friends panel 2050: two builders the
// interface keeps but never calls (createUI does not name them). Their texts
// are placeholders; only the task panel's cancel button acts.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kTaskPanelId = 5041;
constexpr int kAddFriendsPanelId = 2050;
// Row i starts at base 2054 + i and adds 5, 10, 15, 20 and 25 for its other views, so the ids run
// by column and not by row. Five rows fill 2054 to 2083 without overlap; a sixth would start at
// 2059, which is already row 0's first text.
constexpr int kAddFriendsRowBase = 2054;
constexpr int kAddFriendsRows = 5;

// Cancel of the task panel.
class TaskCloseListener : public G_MouseListener {
public:
    explicit TaskCloseListener(G_GUIManager* gui) : mGUIManager(gui) {}
    void mouseClicked(const G_MouseEvent&) override {
        // The panel is looked up at click time, so the click does nothing while no view has that
        // id. It is hidden, not removed, and its children keep their registered ids.
        if (G_View* panel = mGUIManager->getViewById(kTaskPanelId)) panel->setVisible(false);
    }

private:
    G_GUIManager* mGUIManager;
};

}  // namespace

// The views are made in the order their rules need: a view named in a BELOW, RIGHT_OF or LEFT_OF
// rule has to exist first. So the text 5042 comes before the two lines under it, and cancel before
// the buttons at its sides. The variable params is reused, but each view gets an object of its
// own.
void CFarmUI::createUITaskPanel() {
    G_ABaseTexture* information = registerPicture("infomation.png");
    G_ABaseTexture* title = registerPicture("title.png");

    const InformationWindow window = addInformationWindow(mGUIManager, mRootView, kTaskPanelId, title, information);
    G_RelativeLayout* panel = window.panel;
    G_RelativeLayout* body = window.body;
    body->setAlpha(1.0f);

    P* params = new P(-2, -2, 0, 5);
    params->addRule(P::CENTER_HORIZONTAL, window.titleBar);
    mGUIManager->registerView(5040, addPanelText(window.titleBar, str_panel_task_text, kGrey, params));

    params = new P(-2, -2, 0, 5);
    params->addRule(P::CENTER_HORIZONTAL, body);
    params->addRule(P::ALIGN_TOP, body);
    params->mTopMargin = 18;
    G_TextView* task = addPanelText(body, "2222", kGrey, params);
    mGUIManager->registerView(5042, task);

    // Puts a caption and its value side by side. Both take the same BELOW rule and top margin, so
    // they stay level, and the value starts 10 to the right of the caption. Only the value gets an
    // id. The caption is returned so that the next line can hang from it.
    const auto line = [&](G_View* below, int top, const char* label, const char* value, int valueId) {
        P* p = new P(-2, -2, 0, 5);
        p->addRule(P::ALIGN_LEFT, body);
        p->addRule(P::BELOW, below);
        p->mTopMargin = top;
        p->mLeftMargin = 20;
        G_TextView* caption = addPanelText(body, label, kGrey, p);
        p = new P(-2, -2, 0, 5);
        p->addRule(P::RIGHT_OF, caption);
        p->addRule(P::BELOW, below);
        p->mTopMargin = top;
        p->mLeftMargin = 10;
        mGUIManager->registerView(valueId, addPanelText(body, value, kGrey, p));
        return caption;
    };
    // The first line hangs 20 below the text 5042, and the second 40 below the first line's
    // caption, so moving that text moves both lines.
    G_View* description = line(task, 20, "\xCB\xB5\xC3\xF7:", "adfsdfsdf:", 5043);                 // 说明:
    line(description, 40, "\xC8\xCE\xCE\xF1\xBD\xB1\xC0\xF8:",                                        // 任务奖励:
         "\xBD\xB1\xC0\xF8\xC4\xC1\xB2\xDD\xCA\xAE\xBF\xC5:", 5045);                                  // 奖励牧草十颗:

    auto* cancel = new G_JButton(str_btn_cancel);
    cancel->addMouseListener(new TaskCloseListener(mGUIManager));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mBottomMargin = 18;
    body->addView(cancel, params);

    // These two get ids but no listener, so a click on them runs nothing set up here.
    const struct {
        const char* caption;
        int side;
        int id;
    } pages[] = {{str_btn_pre, P::LEFT_OF, 5046}, {str_btn_next, P::RIGHT_OF, 5047}};
    for (const auto& page : pages) {
        auto* button = new G_JButton(page.caption);
        params = new P(-2, -2, 0, 0);
        // The side also decides which margin holds the gap of 60: it has to be the edge facing
        // cancel, so the right margin for the button on cancel's left and the left margin for the
        // other.
        params->addRule(page.side, cancel);
        params->addRule(P::ALIGN_BOTTOM, panel);
        params->mBottomMargin = 18;
        (page.side == P::LEFT_OF ? params->mRightMargin : params->mLeftMargin) = 60;
        mGUIManager->registerView(page.id, button);
        body->addView(button, params);
    }
}

// The panel is set visible as soon as it is built, and none of its buttons gets a listener here,
// so nothing in this builder closes it again.
void CFarmUI::createUIAddFriends() {
    G_ABaseTexture* background = registerPicture("panel.png");
    G_ABaseTexture* icon = registerPicture("baoguo.png");

    auto* panel = new G_RelativeLayout();
    panel->setTexture(background);
    P* params = new P(492, 344, 0, 0);
    params->addRule(P::CENTER_VERTICAL, mRootView);
    params->addRule(P::CENTER_HORIZONTAL, mRootView);
    mRootView->addView(panel, params);
    mGUIManager->registerView(kAddFriendsPanelId, panel);
    panel->setVisible(true);
    panel->setAlpha(0.8f);

    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mTopMargin = 10;
    mGUIManager->registerView(2051, addPanelText(panel, str_add_friend_title, kBlack, params));

    auto* exit = new G_JButton(str_btn_exit);
    params = new P(80, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mBottomMargin = 18;
    mGUIManager->registerView(2052, exit);
    panel->addView(exit, params);

    // The right-hand button carries no id: the left-hand one keeps 2053.
    for (int side : {P::LEFT_OF, P::RIGHT_OF}) {
        auto* button = new G_JButton(str_btn_average);
        params = new P(80, -2, 0, 0);
        params->addRule(side, exit);
        params->addRule(P::ALIGN_BOTTOM, panel);
        params->mBottomMargin = 18;
        (side == P::LEFT_OF ? params->mRightMargin : params->mLeftMargin) = 50;
        if (side == P::LEFT_OF) mGUIManager->registerView(2053, button);
        panel->addView(button, params);
    }

    for (int i = 0; i < kAddFriendsRows; ++i) {
        const int base = kAddFriendsRowBase + i;
        auto* row = new G_RelativeLayout();
        params = new P(380, 40, 0, 0);
        params->addRule(P::ALIGN_TOP, panel);
        params->addRule(P::CENTER_HORIZONTAL, panel);
        // Rows are 40 high and start every 48, which leaves 8 between them. Row 0 starts at 50 and
        // row 4 at 242, ending at 282 within the panel's height of 344.
        params->mTopMargin = 50 + 48 * i;
        mGUIManager->registerView(base + 15, row);
        row->setAlpha(0.35f);
        panel->addView(row, params);

        auto* picture = new G_View();
        picture->setTexture(icon);
        params = new P(32, 32, 0, 0);
        params->addRule(P::CENTER_VERTICAL, row);
        params->addRule(P::ALIGN_LEFT, row);
        params->mLeftMargin = 20;
        mGUIManager->registerView(base, picture);
        row->addView(picture, params);

        // Places a view by its distance from the picture, not from its neighbour, so the columns
        // line up whatever the texts say. The picture ends at 20 + 32 = 52, so the offsets 32, 144
        // and 228 start at 84, 196 and 280 in the row of 380.
        const auto rightOfIcon = [&](int width, int height, int left) {
            P* p = new P(width, height, 0, 0);
            p->addRule(P::CENTER_VERTICAL, row);
            p->addRule(P::RIGHT_OF, picture);
            p->mLeftMargin = left;
            return p;
        };
        mGUIManager->registerView(base + 5, addPanelText(row, "test", kBlack, rightOfIcon(88, -2, 32)));
        mGUIManager->registerView(base + 10, addPanelText(row, "152\xBC\xB6", kBlack, rightOfIcon(48, -2, 144)));  // 152级

        auto* button = new G_JButton(str_btn_average);
        button->setVisible(true);
        mGUIManager->registerView(base + 20, button);
        row->addView(button, rightOfIcon(80, 32, 228));

        // Takes the same offset 228 as the button and starts hidden, because the two share one
        // place. Code that shows this text has to hide the button base + 20.
        G_TextView* added = addPanelText(row, "\xCC\xED\xBC\xD3\xB3\xC9\xB9\xA6", kBlack, rightOfIcon(-2, -2, 228));  // 添加成功
        mGUIManager->registerView(base + 25, added);
        added->setVisible(false);
    }
}
