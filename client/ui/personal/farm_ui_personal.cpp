// The personal information panel 42: the frame (title, tab strip,
// information area with its bottom bar), the personal page 45, the log,
// notice, leave-message and harvest pages with their counters, and the
// leave-message detail view 2087 under the root. Everything starts hidden
// but the personal and harvest pages; the farm-info button opens the panel.
#include "client/game/ui_texts.h"
#include "client/ui/dialogs/help_listener.h"
#include "client/ui/farm_ui.h"
#include "client/ui/personal/farm_log_list.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/personal/notice_list.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/social/expert_panel.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/social/statue_choice.h"
#include "client/ui/trade/paid_log_listeners.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;
using J = G_JRelativeLayoutParams;

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 280;
constexpr int kTabGroup = 1;
constexpr int kBoldStyle = 4;
constexpr int kGravityLeft = 1;

// The pictures of the panel, in the order they are registered.
struct Pictures {
    G_ABaseTexture* helpDown;
    G_ABaseTexture* helpUp;
    G_ABaseTexture* right;
    G_ABaseTexture* rightDown;
    G_ABaseTexture* left;
    G_ABaseTexture* leftDown;
    G_ABaseTexture* information;
    G_ABaseTexture* title;
    G_ABaseTexture* tab;
    G_ABaseTexture* panel;
    G_ABaseTexture* tabUp;
    G_ABaseTexture* tabDown;
    // Filled in playing order; addFrame hands them to the wait animation in the same order.
    G_ABaseTexture* loading[6];
};

// Returns a new object each time, since callers go on to add rules and margins meant for one view.
P* wrap() { return new P(-2, -2, 0, 0); }

// Adds the rules in the order given and returns the same pointer with its own type kept, so a J
// can be built, placed and stored as a J in one expression. A view named in a rule has to exist
// already, which is why the parts below are created from the anchors outwards.
template <typename Params>
Params* placed(Params* params, std::initializer_list<std::pair<int, G_View*>> rules) {
    for (const auto& rule : rules) params->addRule(rule.first, rule.second);
    return params;
}

// An arrow button at the left or right edge of `page`, centred in height.
G_Button* addArrow(G_RelativeLayout* page, G_ABaseTexture* face, G_ABaseTexture* pressed, int width, int edge,
                   bool jParams, G_MouseListener* listener) {
    auto* arrow = new G_Button();
    arrow->setTexture(face);
    arrow->setTexMouseDown(pressed);
    // A null listener is allowed and leaves an arrow that does nothing when clicked.
    if (listener) arrow->addMouseListener(listener);
    // The button is 10 wider than the width passed in, so a picture 30 wide gets a button of 40.
    // Both kinds of parameters are handled through the base pointer, so the rules below are
    // written once.
    P* params = jParams ? new J(width + 10, -2, 0, 0) : new P(width + 10, -2, 0, 0);
    params->addRule(edge, page);
    params->addRule(P::CENTER_VERTICAL, page);
    page->addView(arrow, params);
    return arrow;
}

// A text link: blue text on a clear button, answering clicks with `listener`.
G_Button* newTextLink(const char* text, G_MouseListener* listener) {
    // The caller still has to place the link and add it to a page; until then it has no parent.
    auto* link = new G_Button();
    link->setText(text);
    link->setTextColor(kBlue);
    link->setAlpha(0.0f);
    link->addMouseListener(listener);
    return link;
}

// A list page's grid: one column (or more), items at the left, no quad.
G_GridView* addGrid(G_RelativeLayout* page, int columns, const int padding[4], P* params) {
    // The grid comes back without id, registration or adapter. The caller sets the first two; the
    // adapter arrives later, from outside this function.
    auto* grid = new G_GridView();
    grid->setNumColumns(columns);
    grid->setGravity(kGravityLeft);
    grid->setAlpha(0.0f);
    grid->setPadding(padding[0], padding[1], padding[2], padding[3]);
    page->addView(grid, params);
    return grid;
}

// Pages made here lie on top of each other at the top of the area, so switching pages is a matter
// of visibility and not of layout. Each new page must therefore state whether it starts shown.
G_RelativeLayout* addPage(G_RelativeLayout* area, int width, int height, bool visible) {
    auto* page = new G_RelativeLayout();
    page->setAlpha(0.0f);
    area->addView(page, placed(new P(width, height, 0, 0), {{P::ALIGN_TOP, area}}));
    page->setVisible(visible);
    return page;
}

// What every part of the panel is built from: the set-up handles, the
// pictures, and the views the later parts are placed against.
struct PanelParts {
    G_GUIManager* gui;
    CFarmScriptInterface* farm;
    G_RelativeLayout* root;
    // A reference to a local of createUIPersonalInfo, so a PanelParts must not be kept beyond that
    // call.
    const Pictures& pic;
    // The panel, title bar and area are null until addFrame has run, and the close button until
    // addBottomBar has run. Parts that place views against them have to come later.
    G_RelativeLayout* panel = nullptr;
    G_RelativeLayout* titleBar = nullptr;
    G_RelativeLayout* area = nullptr;
    G_JButton* close = nullptr;
    // These three stay zero until createUIPersonalInfo fills them from the picture sizes, just
    // before the list pages are built. A part that reads them earlier would get pages without
    // height and arrows only 10 wide.
    int listHeight = 0;
    int rightWidth = 0;
    int leftWidth = 0;
};

// The modal frame with its wait animation, the title bar and the information area.
void addFrame(PanelParts& parts) {
    // Builds the outer shell and stores the three views that later parts hang from. The panel is
    // hidden as a whole, so the visibility set on its children takes effect on screen only once
    // the panel itself is shown.
    G_GUIManager* gui = parts.gui;
    const Pictures& pic = parts.pic;
    auto* panel = new G_RelativeLayout();
    panel->setAlpha(0.0f);
    panel->setModal(true);
    panel->setVisible(false);
    parts.root->addView(panel, placed(new J(kPanelWidth, kPanelHeight, 0, 0),
                                      {{P::CENTER_HORIZONTAL, parts.root}, {P::CENTER_VERTICAL, parts.root}}));
    gui->registerView(kPersonalPanelId, panel);
    parts.panel = panel;

    auto* wait = new G_BlinkView();
    wait->setIntervalTime(100);
    // The pictures change at the interval set above, in the order they are added here.
    for (G_ABaseTexture* frame : pic.loading) wait->addPicture(frame);
    wait->setAlpha(0.7f);
    panel->addView(wait, placed(new P(48, 48, 0, 0), {{P::CENTER_HORIZONTAL, panel}, {P::CENTER_VERTICAL, panel}}));
    gui->registerView(kPersonalWaitId, wait);

    auto* titleBar = new G_RelativeLayout();
    titleBar->setTexture(pic.title);
    panel->addView(titleBar, placed(new P(-1, -2, 0, 0), {{P::ALIGN_TOP, panel}}));
    P* params = placed(new P(-2, -2, 0, 8), {{P::CENTER_HORIZONTAL, titleBar}});
    gui->registerView(kPersonalTitleId, addPanelText(titleBar, str_panel_persnal_info, kGrey, params));
    parts.titleBar = titleBar;

    auto* area = new G_RelativeLayout();
    area->setTexture(pic.information);
    // What remains of the panel's 280 once the title bar and tab strip are taken off: with
    // pictures 40 and 30 high the area gets 210. It is aligned to the bottom while the strip hangs
    // below the title, so the three meet without a gap. Changing either picture's height moves
    // this border by itself.
    const int areaHeight = kPanelHeight - pic.title->getHeight() - pic.tab->getHeight();
    panel->addView(area, placed(new P(-1, areaHeight, 0, 0), {{P::ALIGN_BOTTOM, panel}}));
    parts.area = area;
}

// The page counters share one spot, left of the close button's right edge.
G_TextView* addCounter(const PanelParts& parts, int id) {
    // Uses the close button as its bottom line, so parts.close must be set before the first
    // counter is made. As all counters get the same spot, showing two at once would print one over
    // the other.
    P* spot = placed(wrap(), {{P::ALIGN_RIGHT, parts.area}, {P::ALIGN_BOTTOM, parts.close}});
    spot->mRightMargin = 68;
    spot->mBottomMargin = 5;
    // The text is a placeholder until a page count is written through the registered id.
    G_TextView* counter = addPanelText(parts.area, "12/12", kRed, spot);
    parts.gui->registerView(id, counter);
    return counter;
}

// The bottom bar: close, show-message, the log and notice counters,
// and the feedback and invite buttons that start hidden.
void addBottomBar(PanelParts& parts) {
    G_GUIManager* gui = parts.gui;
    G_RelativeLayout* area = parts.area;
    auto* close = new G_JButton(str_button_exit);
    close->addMouseListener(new FarmInfoCloseListener(gui, parts.farm));
    J* jp = placed(new J(64, 32, 0, 0), {{P::CENTER_HORIZONTAL, area}, {P::ALIGN_BOTTOM, area}});
    jp->mBottomMargin = 14;
    area->addView(close, jp);
    // Stored before the counters below are made, because addCounter aligns to it.
    parts.close = close;

    auto* view = new G_JButton(str_button_show);
    view->addMouseListener(new msgShowListener(gui, parts.farm));
    // Hangs off the close button, not the area's edge. With the close button 64 wide in the middle
    // of 400, it spans 168 to 232, so this one ends at 126 and starts at 62.
    jp = placed(new J(64, 32, 0, 0), {{P::LEFT_OF, close}, {P::ALIGN_BOTTOM, area}});
    jp->mRightMargin = 42;
    jp->mBottomMargin = 14;
    area->addView(view, jp);
    gui->registerView(kLeaveMsgViewButtonId, view);

    addCounter(parts, kLogCounterId);
    addCounter(parts, kNoticeCounterId);

    auto* feedback = new G_JButton(str_user_feedback);
    feedback->addMouseListener(new FeedbackListener(gui, parts.farm));
    // Spans 30 to 110 and so shares room with the show button at 62 to 126. Whoever makes it
    // visible has to hide the other.
    jp = placed(new J(80, 30, 0, 0), {{P::ALIGN_LEFT, area}, {P::ALIGN_BOTTOM, area}});
    jp->mLeftMargin = 30;
    jp->mBottomMargin = 15;
    area->addView(feedback, jp);
    feedback->setVisible(false);
    gui->registerView(kFeedbackButtonId, feedback);

    auto* invite = new G_JButton(str_invite_friend);
    invite->addMouseListener(new InviteListener(gui, parts.farm));
    // Takes the 100 pixels left of the 20 margin, from 280 to 380 in a width of 400. The counters
    // end at 332, inside that span, so the two are not meant to be seen together.
    jp = placed(new J(100, 30, 0, 0), {{P::ALIGN_RIGHT, area}, {P::ALIGN_BOTTOM, area}});
    jp->mRightMargin = 20;
    jp->mBottomMargin = 15;
    area->addView(invite, jp);
    invite->setVisible(false);
    gui->registerView(kInviteButtonId, invite);
}

// The name row: nickname with its change link in brackets, level and experience.
// Returns the level label, which the money row sits below.
G_TextView* addNameRow(const PanelParts& parts, G_RelativeLayout* personalPage, G_View* head) {
    // Lays out two lines from one anchor: the head ends at 30 + 100 = 130, so with the margin of
    // 20 the name and the level label both start at 150. The name sits at height 30 and is 20
    // high; the second line starts 25 below it, at 75.
    G_GUIManager* gui = parts.gui;
    P* params = placed(new P(85, 20, 0, 0), {{P::ALIGN_TOP, personalPage}, {P::RIGHT_OF, head}});
    params->mLeftMargin = 20;
    params->mTopMargin = 30;
    G_TextView* name = addPanelText(personalPage, str_panel_persnal_info, kGrey, params);
    name->setAlpha(0.0f);
    // The name answers clicks like the change link beside it, through a listener of its own.
    name->addMouseListener(new NicknameListener(gui, parts.farm));
    gui->registerView(kPersonalNameId, name);

    params = placed(wrap(), {{P::BELOW, name}, {P::RIGHT_OF, head}});
    params->mLeftMargin = 20;
    params->mTopMargin = 25;
    G_TextView* levelLabel = addPanelText(personalPage, str_panel_persnal_info_level, kGrey, params);

    // Measured from the name's fixed width of 85, so a short or long nickname does not shift the
    // brackets and the link. They form a chain, bracket, link, bracket, in which each is placed
    // against the one before; the order of creation has to follow it.
    params = placed(wrap(), {{P::ALIGN_TOP, personalPage}, {P::RIGHT_OF, name}});
    params->mLeftMargin = 5;
    params->mTopMargin = 30;
    G_TextView* open = addPanelText(personalPage, "(", kBlack, params);
    open->setFontStyle(kBoldStyle);
    gui->registerView(kNameOpenBracketId, open);

    G_Button* link = newTextLink(str_ModifyNickName, new NicknameListener(gui, parts.farm));
    params = placed(wrap(), {{P::ALIGN_TOP, personalPage}, {P::RIGHT_OF, open}});
    params->mLeftMargin = 5;
    params->mTopMargin = 30;
    personalPage->addView(link, params);
    // The link and both brackets are registered under separate ids, so hiding the link alone would
    // leave an empty pair of brackets.
    gui->registerView(kNameLinkId, link);

    params = placed(wrap(), {{P::ALIGN_TOP, personalPage}, {P::RIGHT_OF, link}});
    params->mLeftMargin = 5;
    params->mTopMargin = 30;
    G_TextView* closeBracket = addPanelText(personalPage, ")", kBlack, params);
    closeBracket->setFontStyle(kBoldStyle);
    gui->registerView(kNameCloseBracketId, closeBracket);

    params = placed(wrap(), {{P::BELOW, name}, {P::RIGHT_OF, levelLabel}});
    params->mTopMargin = 25;
    // Sample text that fills the place until the real level is written through the id; the
    // experience and money values start the same way.
    gui->registerView(kPersonalLevelId, addPanelText(personalPage, "12", kSkyBlue, params));

    // 30 pixels right of the level label, so the level has a column of its own.
    params = placed(wrap(), {{P::BELOW, name}, {P::RIGHT_OF, levelLabel}});
    params->mLeftMargin = 30;
    params->mTopMargin = 25;
    G_TextView* expLabel = addPanelText(personalPage, str_panel_persnal_info_exp, kGrey, params);

    params = placed(wrap(), {{P::BELOW, name}, {P::RIGHT_OF, expLabel}});
    params->mTopMargin = 25;
    gui->registerView(kPersonalExperienceId, addPanelText(personalPage, "1024", kSkyBlue, params));
    return levelLabel;
}

// The money row, then the hidden account balance and purchase-log link below it.
void addMoneyRows(const PanelParts& parts, G_RelativeLayout* personalPage, G_View* head, G_TextView* levelLabel) {
    // Each row is placed below the label of the row above, so the rows move down together when the
    // level line moves. Labels start in the same column as the name, 20 right of the head, and
    // values follow directly after their label.
    G_GUIManager* gui = parts.gui;
    P* params = placed(wrap(), {{P::BELOW, levelLabel}, {P::RIGHT_OF, head}});
    params->mLeftMargin = 20;
    params->mTopMargin = 10;
    G_TextView* moneyLabel = addPanelText(personalPage, str_panel_persnal_info_money, kGrey, params);

    params = placed(wrap(), {{P::BELOW, levelLabel}, {P::RIGHT_OF, moneyLabel}});
    params->mTopMargin = 10;
    gui->registerView(kPersonalMoneyId, addPanelText(personalPage, "2048", kRed, params));

    params = placed(wrap(), {{P::BELOW, moneyLabel}, {P::RIGHT_OF, head}});
    params->mLeftMargin = 20;
    params->mTopMargin = 10;
    G_TextView* balanceLabel = addPanelText(personalPage, str_Zorvoaccount_money, kGrey, params);
    // The label, the balance and the link are hidden one by one, as no common parent holds them;
    // showing the row takes all three ids.
    balanceLabel->setVisible(false);
    gui->registerView(kBalanceLabelId, balanceLabel);

    params = placed(wrap(), {{P::BELOW, moneyLabel}, {P::RIGHT_OF, balanceLabel}});
    params->mTopMargin = 10;
    G_TextView* balance = addPanelText(personalPage, "2048", kBlack, params);
    balance->setVisible(false);
    gui->registerView(kBalanceId, balance);

    // The purchase log opens from here, beside the balance it accounts for;
    // at the page's right edge, so a longer balance never runs into it.
    G_Button* paidLog = newTextLink(str_paid_info_title, new PaidLogOpenListener(gui, parts.farm));
    params = placed(wrap(), {{P::BELOW, moneyLabel}, {P::ALIGN_RIGHT, personalPage}});
    params->mRightMargin = 30;
    params->mTopMargin = 10;
    personalPage->addView(paidLog, params);
    paidLog->setVisible(false);
    gui->registerView(kPaidLogLinkId, paidLog);
}

// The personal page: help button, head picture with its set-head button, then the rows.
void addPersonalPage(const PanelParts& parts) {
    G_GUIManager* gui = parts.gui;
    // Five less than the list pages get: an information picture 250 high gives 155 here and 160
    // there. The rest of the area is left to the bottom bar.
    G_RelativeLayout* personalPage = addPage(parts.area, -1, parts.pic.information->getHeight() - 95, true);
    gui->registerView(kPersonalPageId, personalPage);

    auto* help = new G_Button();
    help->setTexture(parts.pic.helpUp);
    help->setTexMouseDown(parts.pic.helpDown);
    help->addMouseListener(new HelpListener(gui, parts.farm));
    J* jp = placed(new J(-2, -2, 0, 0), {{P::ALIGN_TOP, personalPage}, {P::ALIGN_RIGHT, personalPage}});
    jp->mTopMargin = 5;
    jp->mRightMargin = 18;
    personalPage->addView(help, jp);
    gui->registerView(kHelpButtonId, help);

    // Holds no picture yet, just a space of 100 by 100. The set-head button and the rows are all
    // placed against it, so resizing or moving it shifts the whole page.
    auto* head = new G_View();
    P* params = placed(new P(100, 100, 0, 0), {{P::ALIGN_TOP, personalPage}, {P::ALIGN_LEFT, personalPage}});
    params->mLeftMargin = 30;
    params->mTopMargin = 20;
    personalPage->addView(head, params);
    gui->registerView(kPersonalHeadId, head);

    auto* setHead = new G_JButton(str_btn_setting_head);
    setHead->addMouseListener(new StatueSeleInitListener(gui, parts.farm));
    jp = placed(new J(-2, -2, 0, 0), {{P::BELOW, head}, {P::CENTER_HORIZONTAL, head}});
    jp->mTopMargin = 5;
    personalPage->addView(setHead, jp);
    gui->registerView(kSetHeadButtonId, setHead);

    // The name row comes first because the money row needs its level label as an anchor.
    G_TextView* levelLabel = addNameRow(parts, personalPage, head);
    addMoneyRows(parts, personalPage, head, levelLabel);
}

// The log, notice and leave-message pages: arrows either side of a one-column grid.
void addListPages(const PanelParts& parts) {
    // The three pages follow one pattern: a hidden page, its two arrows, then a centred grid 320
    // wide between them. Each arrow has the listener of its own page, so paging one list leaves
    // the others where they are.
    G_GUIManager* gui = parts.gui;
    const Pictures& pic = parts.pic;
    G_RelativeLayout* area = parts.area;

    G_RelativeLayout* logPage = addPage(area, -1, parts.listHeight, false);
    gui->registerView(kLogPageId, logPage);
    addArrow(logPage, pic.right, pic.rightDown, parts.rightWidth, P::ALIGN_RIGHT, false,
             new MessageNextPageListener(gui, parts.farm));
    addArrow(logPage, pic.left, pic.leftDown, pic.leftDown->getWidth(), P::ALIGN_LEFT, false,
             new MessagePrePageListener(gui, parts.farm));
    const int logPadding[4] = {5, 0, 10, 50};
    // As wide as the rows the log adapter builds, 320. Eight rows of 19 need 152 in height, which
    // the page must offer beside the padding.
    G_GridView* logGrid =
        addGrid(logPage, 1, logPadding, placed(new P(320, -1, 0, 0), {{P::CENTER_HORIZONTAL, logPage}}));
    // The id is given twice for two kinds of search: setId for one that starts at a parent view,
    // as when an arrow looks for the grid beside it, and registerView for one through the GUI
    // manager. Both have to name the same grid.
    logGrid->setId(kLogGridId);
    gui->registerView(kLogGridId, logGrid);

    G_RelativeLayout* noticePage = addPage(area, -1, parts.listHeight, false);
    gui->registerView(kNoticePageId, noticePage);
    // Placed against the area, although its parent is the page. The two share their top edge, so
    // the text still ends up 80 below the top of the page.
    P* params = placed(wrap(), {{P::CENTER_HORIZONTAL, area}, {P::ALIGN_TOP, area}});
    params->mTopMargin = 80;
    gui->registerView(kNoNoticeTextId, addPanelText(noticePage, str_no_notice_info, kGrey, params));
    addArrow(noticePage, pic.right, pic.rightDown, parts.rightWidth, P::ALIGN_RIGHT, false,
             new NoticeNextPageListener(gui, parts.farm));
    addArrow(noticePage, pic.left, pic.leftDown, parts.leftWidth, P::ALIGN_LEFT, false,
             new NoticePrePageListener(gui, parts.farm));
    const int noticePadding[4] = {5, 0, 10, 50};
    G_GridView* noticeGrid =
        addGrid(noticePage, 1, noticePadding, placed(new P(320, -1, 0, 0), {{P::CENTER_HORIZONTAL, noticePage}}));
    noticeGrid->setVerticalSpace(3);
    noticeGrid->setId(kNoticeGridId);
    gui->registerView(kNoticeGridId, noticeGrid);

    G_RelativeLayout* messagePage = addPage(area, -1, parts.listHeight, false);
    gui->registerView(kLeaveMsgPageId, messagePage);
    addArrow(messagePage, pic.right, pic.rightDown, parts.rightWidth, P::ALIGN_RIGHT, true,
             new LeaveMsgRightListener(gui, parts.farm));
    addArrow(messagePage, pic.left, pic.leftDown, parts.leftWidth, P::ALIGN_LEFT, true,
             new LeaveMsgLeftListener(gui, parts.farm));
    params = placed(wrap(), {{P::CENTER_HORIZONTAL, messagePage}, {P::CENTER_VERTICAL, messagePage}});
    G_TextView* noMessage = addPanelText(messagePage, str_no_leave_msg, kGrey, params);
    // Hidden on its own, unlike the text of the notice page, so opening the page does not show it
    // until someone turns it on.
    noMessage->setVisible(false);
    gui->registerView(kNoLeaveMsgTextId, noMessage);
    const int messagePadding[4] = {0, 0, 1, 1};
    G_GridView* messageGrid = addGrid(messagePage, 1, messagePadding,
                                      placed(new P(320, -1, 0, 0), {{P::CENTER_HORIZONTAL, messagePage}}));
    messageGrid->setVerticalSpace(1);
    messageGrid->setId(kLeaveMsgGridId);
    gui->registerView(kLeaveMsgGridId, messageGrid);
}

// The leave-message detail view, in place of the panel under the root.
void addLeaveMsgDetail(const PanelParts& parts) {
    G_GUIManager* gui = parts.gui;
    const Pictures& pic = parts.pic;
    // Added to the root and not to the panel, so it can be shown while the panel is hidden. Being
    // modal and centred like the panel, it takes the panel's place on screen.
    auto* detail = new G_RelativeLayout();
    detail->setTexture(pic.panel);
    detail->setModal(true);
    detail->setVisible(false);
    parts.root->addView(detail, placed(new J(351, 247, 0, 0),
                                       {{P::CENTER_HORIZONTAL, parts.root}, {P::CENTER_VERTICAL, parts.root}}));
    gui->registerView(kLeaveMsgDetailId, detail);
    addArrow(detail, pic.right, pic.rightDown, parts.rightWidth, P::ALIGN_RIGHT, true,
             new LeaveMsgDetailRightListener(gui, parts.farm));
    addArrow(detail, pic.left, pic.leftDown, parts.leftWidth, P::ALIGN_LEFT, true,
             new LeaveMsgDetailLeftListener(gui, parts.farm));
    auto* author = new G_RelativeLayout();
    author->setAlpha(0.0f);
    // The box starts at 40 and is 88 wide, so it ends at 128, just short of the message column at
    // 132. Inside it the head of 64 has 12 free on either side, and the name below has 92 - 64 - 4
    // = 24 in height.
    P* params = placed(new P(88, 92, 0, 0), {{P::CENTER_VERTICAL, detail}});
    params->mLeftMargin = 40;
    detail->addView(author, params);
    auto* authorHead = new G_View();
    authorHead->setColor(kRed);
    author->addView(authorHead, placed(new P(64, 64, 0, 0), {{P::CENTER_HORIZONTAL, author}}));
    gui->registerView(kDetailHeadId, authorHead);
    params = placed(wrap(), {{P::BELOW, authorHead}, {P::CENTER_HORIZONTAL, author}});
    params->mTopMargin = 4;
    gui->registerView(kDetailNameId, addPanelText(author, "138****0000", kGrey, params));
    // The time and the message are placed by plain coordinates, without rules. The message starts
    // 20 below the time, at 68, and is 180 by 128, so it ends at 312 across and 196 down, inside
    // the view's 351 by 247.
    gui->registerView(kDetailTimeId, addPanelText(detail, "2010-4-28 14:21", kGrey, new P(-2, -2, 132, 48)));
    G_TextView* text = addPanelText(detail, "Hello", kGrey, new P(180, 128, 132, 68));
    // Breaks long lines within the 180 pixels of width; a message on one line would run out under
    // the right arrow.
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    gui->registerView(kDetailTextId, text);
    params = placed(wrap(), {{P::CENTER_HORIZONTAL, detail}, {P::ALIGN_BOTTOM, detail}});
    params->mBottomMargin = 18;
    // The middle of the bottom line: the close and reply buttons are both placed 42 away from this
    // text, so it must exist first, and a longer text pushes them apart.
    G_TextView* position = addPanelText(detail, "12/12", kDarkRed, params);
    gui->registerView(kDetailPositionId, position);
    auto* detailClose = new G_JButton(str_button_exit);
    detailClose->addMouseListener(new LeaveMsgDetaiCloseListener(gui, parts.farm));
    params = placed(new P(64, 32, 0, 0), {{P::RIGHT_OF, position}, {P::ALIGN_BOTTOM, detail}});
    params->mLeftMargin = 42;
    params->mBottomMargin = 14;
    detail->addView(detailClose, params);
    auto* reply = new G_JButton(str_button_sendback);
    reply->addMouseListener(new SendbackListener(gui, parts.farm));
    J* jp = placed(new J(64, 32, 0, 0), {{P::LEFT_OF, position}, {P::ALIGN_BOTTOM, detail}});
    jp->mRightMargin = 42;
    jp->mBottomMargin = 14;
    detail->addView(reply, jp);
    // Registered so that it can be reached by id, while the close button beside it is not and
    // simply stays as built.
    gui->registerView(kDetailReplyId, reply);
}

// The harvest page: three columns, an empty-list text, and its own hidden counter.
void addHarvestPage(const PanelParts& parts) {
    G_GUIManager* gui = parts.gui;
    const Pictures& pic = parts.pic;
    G_RelativeLayout* area = parts.area;
    // Built by hand because addPage offers neither a background picture nor centring. It gets the
    // panel's full width of 400 and no call that hides it.
    auto* harvestPage = new G_RelativeLayout();
    harvestPage->setTexture(pic.panel);
    harvestPage->setAlpha(0.0f);
    area->addView(harvestPage, placed(new P(kPanelWidth, parts.listHeight, 0, 0),
                                      {{P::ALIGN_TOP, area}, {P::CENTER_HORIZONTAL, area}}));
    gui->registerView(kHarvestPageId, harvestPage);
    addArrow(harvestPage, pic.right, pic.rightDown, parts.rightWidth, P::ALIGN_RIGHT, false,
             new MyHarvestNextPageListener(gui, parts.farm));
    addArrow(harvestPage, pic.left, pic.leftDown, parts.leftWidth, P::ALIGN_LEFT, false,
             new MyHarvestPrePageListener(gui, parts.farm));
    const int harvestPadding[4] = {1, 0, 2, 50};
    G_GridView* harvestGrid =
        addGrid(harvestPage, 3, harvestPadding,
                placed(new P(pic.information->getWidth() + 40, pic.information->getHeight() - 110, 0, 0),
                       {{P::CENTER_HORIZONTAL, harvestPage}}));
    harvestGrid->setId(kHarvestGridId);
    gui->registerView(kHarvestGridId, harvestGrid);
    P* params = placed(wrap(), {{P::CENTER_VERTICAL, harvestPage}, {P::CENTER_HORIZONTAL, harvestPage}});
    gui->registerView(kHarvestEmptyId, addPanelText(harvestPage, str_panel_sort_friends_no_harvest, kRed, params));
    // The same spot as the log and notice counters, which is why it must start hidden and why this
    // part has to run after the bottom bar.
    addCounter(parts, kHarvestPageTextId)->setVisible(false);
}

// The tab strip below the title: five toggles of one group, left to right.
void addTabStrip(const PanelParts& parts) {
    G_GUIManager* gui = parts.gui;
    const Pictures& pic = parts.pic;
    auto* strip = new G_RelativeLayout();
    strip->setTexture(pic.tab);
    parts.panel->addView(strip, placed(new P(-1, -2, 0, 0), {{P::BELOW, parts.titleBar}}));
    // Two less than the picture, and the tab is lifted two from the strip's bottom, so tab and
    // margin together take the picture's height: 30 + 2 for a picture 32 high.
    const int tabHeight = pic.tabUp->getHeight() - 2;
    // Shared by all calls of addTab through the capture, so the order of the calls below is the
    // order on screen. The first tab finds null here and is set 17 from the strip's left edge.
    G_View* previous = nullptr;
    const auto addTab = [&](int id, int width, const char* caption) {
        auto* tab = new G_Toggle();
        tab->setTexture(pic.tabUp);
        tab->setTexMouseDown(pic.tabDown);
        tab->setText(caption);
        tab->setFontStyle(kBoldStyle);
        tab->setTextColor(kCharcoal);
        J* tp = new J(width, tabHeight, 0, 0);
        tp->addRule(P::ALIGN_BOTTOM, strip);
        tp->mBottomMargin = 2;
        if (previous) {
            tp->addRule(P::RIGHT_OF, previous);
        } else {
            tp->addRule(P::ALIGN_LEFT, strip);
            tp->mLeftMargin = 17;
        }
        strip->addView(tab, tp);
        tab->setGroupId(kTabGroup);
        gui->registerView(id, tab);
        previous = tab;
        // Handed back so that each caller can attach its own listener; the helper adds none.
        return tab;
    };
    CFarmScriptInterface* farm = parts.farm;
    // The two four-character captions get room on either side as the
    // two-character ones have on their pictures; the row still ends well
    // inside the panel.
    constexpr int kWideTabWidth = 84;
    addTab(kLogTabId, -2, str_tab_log)->addMouseListener(new TabMessageListener(gui, farm));
    // This listener installs its adapter on the notice grid while it is being constructed, so the
    // list pages have to be built and registered before the tab strip.
    addTab(kNoticeTabId, -2, str_tab_notify)->addMouseListener(new TabNoticeListener(gui, farm));
    addTab(kLeaveMsgTabId, -2, str_tab_message)->addMouseListener(new TabLeaveMsgListener(gui, farm));
    addTab(kPersonalTabId, kWideTabWidth, str_tab_person_info)->addMouseListener(new TabPersonalListener(gui, farm));
    addTab(kHarvestTabId, kWideTabWidth, str_panel_sort_friends_my_harvest)
        ->addMouseListener(new TabExpertListener(farm, gui));
}

}  // namespace

// Registers the pictures first, since the layout is computed from their sizes, then builds the
// panel part by part. The pictures that are measured must not be null, as their widths and heights
// are read without a test.
void CFarmUI::createUIPersonalInfo() {
    Pictures pic{};
    pic.helpDown = registerPicture("help_button_down.png");
    pic.helpUp = registerPicture("help_button_up.png");
    pic.right = registerPicture("panel_right.png");
    pic.rightDown = registerPicture("panel_right_down.png");
    pic.left = registerPicture("panel_left.png");
    pic.leftDown = registerPicture("panel_left_down.png");
    pic.information = registerPicture("infomation.png");
    pic.title = registerPicture("title.png");
    pic.tab = registerPicture("tab.png");
    // The text buttons register their own pair; these stay unused.
    registerPicture("button.png");
    registerPicture("button_down.png");
    pic.panel = registerPicture("panel.png");
    pic.tabUp = registerPicture("tab_up.png");
    pic.tabDown = registerPicture("tab_down.png");
    registerPicture("button.png");
    registerPicture("button_down.png");
    const char* frames[] = {"loading_01.png", "loading_02.png", "loading_03.png",
                            "loading_04.png", "loading_05.png", "loading_06.png"};
    for (int i = 0; i < 6; ++i) pic.loading[i] = registerPicture(frames[i]);

    // Only the handles and the pictures are given; the views and sizes begin as null and zero and
    // are filled by the steps below. The order matters: the frame supplies the area, the bottom
    // bar the close button for the counters, and the pages the grids that the tab listeners
    // expect.
    PanelParts parts{mGUIManager, mFarm, mRootView, pic};
    addFrame(parts);
    addBottomBar(parts);
    addPersonalPage(parts);
    // Set here because the list, detail and harvest parts that follow read them; the earlier parts
    // do not. The 90 taken off keeps the bottom bar clear of the lists.
    parts.listHeight = pic.information->getHeight() - 90;
    parts.rightWidth = pic.right->getWidth();
    parts.leftWidth = pic.left->getWidth();
    addListPages(parts);
    addLeaveMsgDetail(parts);
    addHarvestPage(parts);
    addTabStrip(parts);
}
