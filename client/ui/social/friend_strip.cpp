/*
 * Runs the friend strip: the button that opens and closes it, its two lists, the page arrows and
 * the adapter that fills the rows. A click settles the list and page in the shared G_WinUserInput
 * and in the adapter, then queues a request; the rows are filled from the pool's friend list when
 * the grid asks for them. Each list keeps its own page, counted from 0 while requests count from
 * 1. While the registration search runs, a click on the friend button is only remembered, and
 * openWaitingFriendStrip acts on it later.
 */
#include "client/ui/social/friend_strip.h"

#include <cstdio>
#include <iterator>
#include <list>

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/hud/hud.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/social/friend_visit.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::isVisible;
using NetToGameViews::setVisible;

namespace {


// Takes a request's result directly: without a queued request there is no reply to wait for.
void startLoadingIf(G_GUIManager* gui, bool queued) {
    if (queued) startLoadingEffect(gui);
}

// Null when the view is missing, is not a grid or has another type of adapter; dynamic_cast passes
// a null pointer through, so callers need no check of their own first.
FriendAutoAdapter* stripAdapter(G_View* grid) {
    auto* gridView = dynamic_cast<G_GridView*>(grid);
    return gridView ? dynamic_cast<FriendAutoAdapter*>(gridView->getAdapter()) : nullptr;
}

// The adapter of view 34 beside the clicked arrow.
FriendAutoAdapter* adapterBeside(const G_MouseEvent& e) {
    // The grid is searched for under the arrow's own parent, so the arrows must stay in the same
    // group as the grid.
    G_View* parent = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    return parent ? stripAdapter(parent->getViewById(kFriendGridId)) : nullptr;
}

G_RelativeLayoutParams* rowParams(int width, int height) { return new G_RelativeLayoutParams(width, height, 0, 0); }

// Placed `left` and `top` pixels in from the row's top left corner.
G_RelativeLayoutParams* fromTopLeft(G_View* row, int width, int height, int left, int top) {
    G_RelativeLayoutParams* params = rowParams(width, height);
    // The margins below count from the edges these two rules tie the view to, so each margin needs
    // its rule.
    params->addRule(G_RelativeLayoutParams::ALIGN_LEFT, row);
    params->addRule(G_RelativeLayoutParams::ALIGN_TOP, row);
    params->mLeftMargin = left;
    params->mTopMargin = top;
    return params;
}

// The free row of 我的好友: whom the player asked and waits for, else the
// invitation to find friends.
std::string freeRowText(const CPersonalInforPool::PendingAsks& waiting) {
    if (waiting.count <= 0) return str_friend_empty;
    // snprintf cuts a text that is longer than the buffer and still closes it with a zero.
    char text[256];
    // Both formats begin with the newest name, and only the second takes a number. That number
    // includes the newest: three waiting asks pass the name and 3.
    if (waiting.count == 1)
        std::snprintf(text, sizeof text, friend_ask_texts::kWaitingOneFormat, waiting.newestName.c_str());
    else
        std::snprintf(text, sizeof text, friend_ask_texts::kWaitingManyFormat, waiting.newestName.c_str(), waiting.count);
    return text;
}

// left is counted from the head picture's right edge and bottom from the row's lower edge, so
// moving or resizing the head shifts the rank and all the marks with it.
void addMarkRules(G_RelativeLayoutParams* params, G_View* head, G_View* row, int left, int bottom) {
    params->addRule(G_RelativeLayoutParams::RIGHT_OF, head);
    params->addRule(G_RelativeLayoutParams::ALIGN_BOTTOM, row);
    params->mLeftMargin = left;
    params->mBottomMargin = bottom;
}

}  // namespace

// Returns a reference, so the arrows can store a new page through it. The mode picks the variable,
// so it must be set before the call.
int& friendStripPage(G_WinUserInput* input) {
    return input->mFriendStripMode ? input->mFriendPage : input->mKnowMePage;
}

// page counts from 1 here, unlike the stored pages: stored page 0 is asked for as 1. The result
// tells whether the request was queued.
bool requestFriendStripPage(G_WinUserInput* input, int page) {
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    const uint32_t asked = static_cast<uint32_t>(page);
    return input->mFriendStripMode ? protocol->getFriendsInfo(asked, kFriendPageSize, false)
                                   : protocol->getSomeOneKnowMe(asked, kFriendPageSize, false);
}

void refreshStaleFriendStrip(G_GUIManager* gui, G_WinUserInput* input) {
    if (!input->mFriendStripStale) return;
    // The list's request waits a moment after an add: the flag stays until
    // one is queued.
    if (!isVisible(gui, kFriendStripId)) {
        // A hidden strip needs no refresh of its own, because opening it asks for its page anyway.
        input->mFriendStripStale = false;
    } else if (requestFriendStripPage(input, friendStripPage(input) + 1)) {
        input->mFriendStripStale = false;
        // Marks the coming page as a refresh and not the player's own opening; toggleFriendStrip
        // clears the mark when the player opens the strip.
        input->mFriendStripRefreshing = true;
    }
}

void selectFriendTab(G_GUIManager* gui, bool myFriends) {
    auto* mine = dynamic_cast<G_TextView*>(gui->getViewById(kMyFriendsTabId));
    auto* knowMe = dynamic_cast<G_TextView*>(gui->getViewById(kKnowMeTabId));
    G_TextView* selected = myFriends ? mine : knowMe;
    G_TextView* other = myFriends ? knowMe : mine;
    // The two tabs are handled apart, so a missing one does not keep the other from changing.
    if (selected) {
        selected->setState(VIEW_STATE_PRESSED);
        selected->setTextColor(kWhite);
        selected->setBlendColor(kGold);
    }
    if (other) {
        other->setState(VIEW_STATE_NORMAL);
        other->setTextColor(kBrown);
        other->setBlendColor(kWhite);
    }
}

void closeFriendStrip(G_GUIManager* gui, CFarmScriptInterface* farm) {
    closeFriendStrip(gui, farmInput(farm), farm->isMyFarm());
}

// own says whether the farm on screen is the player's; it decides which of the two tool bars comes
// back.
void closeFriendStrip(G_GUIManager* gui, G_WinUserInput* input, bool own) {
    setVisible(gui, kFriendStripId, false);
    // An open strip holds the friend button as the current tool; this gives it up.
    input->mTool = WRONG_ID;
    setVisible(gui, kRightBarFoldedId, false);
    setVisible(gui, kFoldedToolBarId, false);
    // These two lines are a pair: with own true the friend bar is hidden and the own bar shown,
    // with own false the reverse, so the two are not left on screen together.
    setVisible(gui, own ? kFriendToolBarId : kOwnToolBarId, false);
    setVisible(gui, own ? kOwnToolBarId : kFriendToolBarId, true);
    setVisible(gui, kRightBarId, true);
}

// ---- FriendAutoAdapter ------------------------------------------------

FriendAutoAdapter::FriendAutoAdapter(CFarmScriptInterface* farm, G_GUIManager* gui) : mGUIManager(gui), mFarm(farm) {
    // The pictures are registered once here and shared by all the rows that createRow builds.
    auto picture = [gui](const char* file) { return gui->registerTexture(kUIPackPath, file, kTextureTypePng, false, 0); };
    mRowBackground = picture("kuaijie_bg.png");
    mStealMark = picture("buff_touqie.png");
    mHurryMark = picture("buff_ganchan.png");
    mCureMark = picture("buff_zhiliao.png");
    mRankBadge = picture("icon_bg.png");
}

// The five textures stay with the GUI texture pool, which frees them when
// the interface is torn down: the adapter goes only then, with the friend
// button, when the GUI manager it was given may already be gone.
FriendAutoAdapter::~FriendAutoAdapter() = default;

int FriendAutoAdapter::getCount() {
    // The lock is held while the size is read from the pool's list.
    EngineLockGuard lock(mFarm->getDataOceanManager()->getLock());
    const std::size_t size = CPersonalInforPool::getInstance()->getFriendList().size();
    // A longer list still gives one page of rows. Comparing before the cast keeps a very large
    // size from overflowing int.
    return size < static_cast<std::size_t>(kFriendPageSize) ? static_cast<int>(size) : kFriendPageSize;
}

bool FriendAutoAdapter::isEmpty() { return CPersonalInforPool::getInstance()->getFriendList().empty(); }

G_View* FriendAutoAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse;
    if (row == nullptr) {
        row = createRow(position);
        // Written when a row is built, not when one is reused. mPage counts from 0, so page 0 of 3
        // reads "1/3".
        if (auto* pageText = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kFriendPageTextId))) {
            char text[32];
            std::snprintf(text, sizeof text, "%d/%d", mPage + 1, CPersonalInforPool::getInstance()->getFriendPage());
            pageText->setText(text);
        }
    }
    const std::list<FRIEND_FARM_INFOR*>& list = CPersonalInforPool::getInstance()->getFriendList();
    // Must come before std::next, which may not go past the list's end. The row is returned
    // unfilled, so the grid still gets a view.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
        logPrint("FriendAutoAdapter", "row %d is past the friend list (%zu)", position, list.size());
        return row;
    }
    fillRow(row, position, **std::next(list.begin(), position));
    return row;
}

// Builds the parts that all rows share; what depends on the record is left to fillRow, which finds
// the children by the IDs given here.
G_View* FriendAutoAdapter::createRow(int position) {
    using P = G_RelativeLayoutParams;
    namespace id = friend_strip_row;
    auto* row = new G_RelativeLayout();
    row->setTexture(mRowBackground);
    // The click area below repeats this size; change both together, or part of the row takes no
    // clicks.
    row->setLayoutParams(new G_GridViewLayoutParams(146, 50));

    auto* head = new G_View();
    head->setId(id::kHead);
    head->setTag(position);
    row->addView(head, fromTopLeft(row, 42, 42, 4, 4));

    auto* name = new G_TextView();
    name->setId(id::kName);
    name->setTextColor(kGrey);
    row->addView(name, fromTopLeft(row, P::WRAP_CONTENT, P::WRAP_CONTENT, 55, 4));

    auto* rank = new G_Button();
    rank->setId(id::kRank);
    rank->setAlpha(1.0f);
    rank->setTextColor(kBlue);
    rank->setTexture(mRankBadge);
    P* rankParams = rowParams(20, 20);
    addMarkRules(rankParams, head, row, 5, 4);
    row->addView(rank, rankParams);

    // The offsets start at the head's right edge, 4 + 42 = 46. The 18 wide marks therefore begin
    // at 72, 91 and 111, clear of the rank badge, which runs from 51 to 71, and inside the row's
    // 146.
    const struct {
        int id;
        G_ABaseTexture* picture;
        int left;
    } marks[] = {{id::kStealMark, mStealMark, 26}, {id::kHurryMark, mHurryMark, 45}, {id::kCureMark, mCureMark, 65}};
    for (const auto& m : marks) {
        auto* mark = new G_View();
        mark->setId(m.id);
        mark->setTexture(m.picture);
        P* params = rowParams(18, 18);
        addMarkRules(params, head, row, m.left, 5);
        row->addView(mark, params);
    }

    auto* clickArea = new G_Button();
    clickArea->setId(id::kClickArea);
    clickArea->setModal(true);
    // Fully transparent, so the area takes clicks over the whole row while the pictures and texts
    // beneath stay visible.
    clickArea->setAlpha(0.0f);
    row->addView(clickArea, rowParams(146, 50));

    auto* placeholder = new G_TextView();
    placeholder->setId(id::kPlaceholderText);
    placeholder->setTextColor(kGrey);
    placeholder->setAlpha(1.0f);
    placeholder->setPaddingTop(10);
    placeholder->setStyle(TEXT_STYLE_MULTI_LINE);
    placeholder->setFontSize(11);
    placeholder->setText(str_friend_empty);
    placeholder->setTextLayoutStyle(16);
    P* placeholderParams = rowParams(P::FILL_PARENT, P::FILL_PARENT);
    placeholderParams->addRule(P::CENTER_HORIZONTAL, row);
    placeholderParams->addRule(P::CENTER_VERTICAL, row);
    row->addView(placeholder, placeholderParams);
    return row;
}

void FriendAutoAdapter::fillRow(G_View* row, int position, const FRIEND_FARM_INFOR& record) {
    namespace id = friend_strip_row;
    // A child that is not in the row is passed over.
    auto setShown = [row](int child, bool visible) {
        if (G_View* v = row->getViewById(child)) v->setVisible(visible);
    };
    // A new listener each fill: the one the row had belonged to the record
    // shown before and is deleted with the clear.
    if (G_View* clickArea = row->getViewById(id::kClickArea)) {
        // Done before the test for a free row, so a free row also gets a listener for its record.
        clickArea->clearMouseListener();
        clickArea->addMouseListener(new FriendItemListener(mGUIManager, &record, mFarm));
    }
    // realEntry 0 marks the free row, which has no friend behind it. A reused row may still show a
    // friend's parts, so all six are hidden.
    if (record.realEntry == 0) {
        for (int child : {id::kHead, id::kName, id::kRank, id::kStealMark, id::kHurryMark, id::kCureMark})
            setShown(child, false);
        if (auto* placeholder = dynamic_cast<G_TextView*>(row->getViewById(id::kPlaceholderText)))
            placeholder->setText(freeRowText(CPersonalInforPool::getInstance()->waitingAsks()));
        setShown(id::kPlaceholderText, true);
        return;
    }
    // Brings back what the free-row branch hid, in case this row was free before; the marks follow
    // their flags at the end.
    for (int child : {id::kHead, id::kName, id::kRank}) setShown(child, true);
    setShown(id::kPlaceholderText, false);
    G_View* head = row->getViewById(id::kHead);
    if (head != nullptr && !record.statueIcon.empty()) {
        if (G_ABaseTexture* old = head->getTexture()) {
            // Taken off the view before it is released, so the head does not refer to a released
            // texture while the new one is registered. Without the release, each refill would
            // leave one more picture registered.
            head->setTexture(nullptr);
            mGUIManager->unregisterTexture(old, true, true);
        }
        head->setTexture(mGUIManager->registerTexture(record.statueDir.c_str(), record.statueIcon.c_str(),
                                                      kTextureTypePng, true, 0));
    } else {
        logPrint("FriendAutoAdapter", "error convertView->getViewById(1)->setTexture(mDefaultFriendPicture)");
    }
    if (auto* name = dynamic_cast<G_TextView*>(row->getViewById(id::kName)))
        name->setText(hudName(record.displayName, maskedAccount(record.accountKey)));
    // The numbers run on across pages: position 3 of page 2 shows 2 * kFriendPageSize + 4.
    if (auto* rank = dynamic_cast<G_TextView*>(row->getViewById(id::kRank)))
        rank->setText(mPage * kFriendPageSize + position + 1);
    // Each mark has its own bit, so they combine: flags 5 is 4 + 1 and shows the steal and hurry
    // marks but not the cure mark.
    setShown(id::kStealMark, (record.flags & 1) != 0);
    setShown(id::kHurryMark, (record.flags & 4) != 0);
    setShown(id::kCureMark, (record.flags & 2) != 0);
}

// ---- the listeners ------------------------------------------------------

FriendListener::FriendListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : mFarm(farm), mAdapter(new FriendAutoAdapter(farm, gui)), mGUIManager(gui) {
    // The adapter is bound only here, so the grid must exist before this listener is made.
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kFriendGridId)))
        grid->setAdapter(mAdapter, true);
    else
        logPrint("FriendListener", "no friend grid %d to serve", kFriendGridId);
}

// The friend button goes with the whole view tree, after grid 34.
FriendListener::~FriendListener() { delete mAdapter; }

namespace {

// A world that cannot be reached cannot answer the register search either:
// the flag then says nothing about registration, and the strip opens as for
// a registered player (its request's failure is told once for the outage).
bool registering() {
    NetToGameInterface* applier = NetToGameInterface::existingInstance();
    // All three must hold for a click to wait. Without an applier there is no search to wait for,
    // and the strip opens at once.
    return applier != nullptr && applier->mRegisterSearch.load() && !applier->worldUnreachable();
}

// The friend button's click once the list may be asked for: opens the strip
// on the my-friends page, or closes an open one.
void toggleFriendStrip(G_GUIManager* gui, CFarmScriptInterface* farm, FriendAutoAdapter* adapter) {
    NetToGameInterface* applier = NetToGameInterface::existingInstance();
    G_WinUserInput* input = farmInput(farm);
    // Tab, mode and adapter page are set before it is known whether this click opens or closes, so
    // a strip closed from the know-me list is back on my friends next time. The request below also
    // picks its list by the mode.
    selectFriendTab(gui, true);
    input->mFriendStripMode = true;
    adapter->setPage(input->mFriendPage);
    if (isVisible(gui, kFriendStripId)) {
        closeFriendStrip(gui, farm);
        return;
    }
    // The strip would fold the bars over a farm it cannot fill: say why
    // instead (the quiet retry tells when the world is back).
    NetUIControl* control = NetUIControl::existingInstance();
    // The message needs the control for its text; without one the strip opens even during an
    // outage.
    if (applier != nullptr && applier->worldUnreachable() && control != nullptr) {
        showMessageToast(gui, control->worldUnreachableText().c_str(), kOutageToastMs);
        return;
    }
    // The player's own open: the strip shows with the next page that comes,
    // even where a refresh of its own was dropped unsent (a stopped worker
    // answers nothing) and left its mark.
    input->mFriendStripRefreshing = false;
    startLoadingIf(gui, requestFriendStripPage(input, adapter->getPage() + 1));
    releaseToolButtons(gui);
    // The counterpart of closeFriendStrip: a bar changed here must be put back there. The bars
    // fold whether or not the request was queued.
    setVisible(gui, kRightBarFoldedId, true);
    setVisible(gui, kFoldedToolBarId, true);
    for (int bar : {kFriendToolBarId, kOwnToolBarId, kRightBarId}) setVisible(gui, bar, false);
    input->mTool = kFriendButtonId;
}

}  // namespace

void FriendListener::mouseClicked(const G_MouseEvent&) {
    G_WinUserInput* input = farmInput(mFarm);
    if (registering()) {
        // The list cannot be asked for until the registration search ends
        // (a few seconds after login): the click is kept, and the loading
        // effect shows meanwhile. A second click lets it go.
        input->mFriendStripWaiting = !input->mFriendStripWaiting;
        if (input->mFriendStripWaiting) {
            startLoadingEffect(mGUIManager);
            showMessageToast(mGUIManager, friend_ask_texts::kListLoadingText, friend_ask_texts::kToastMs);
        } else {
            stopLoadingEffect(mGUIManager);
        }
        return;
    }
    // This click acts at once, so a remembered one is dropped; otherwise openWaitingFriendStrip
    // could act on it a second time.
    input->mFriendStripWaiting = false;
    toggleFriendStrip(mGUIManager, mFarm, mAdapter);
}

void openWaitingFriendStrip(G_GUIManager* gui, CFarmScriptInterface* farm) {
    G_WinUserInput* input = farmInput(farm);
    // Does nothing until a click has been remembered and the search is over, so it can be called
    // repeatedly.
    if (!input->mFriendStripWaiting || registering()) return;
    // Cleared before the checks below, so a remembered click is used up whatever they decide.
    input->mFriendStripWaiting = false;
    stopLoadingEffect(gui);
    FriendAutoAdapter* adapter = stripAdapter(gui->getViewById(kFriendGridId));
    // toggleFriendStrip would close a strip that is already open, so that case ends here.
    if (adapter == nullptr || isVisible(gui, kFriendStripId)) return;
    toggleFriendStrip(gui, farm, adapter);
}

G_WinUserInput* FriendStripListener::input() const { return farmInput(mFarm); }

void MyFriendListener::mouseClicked(const G_MouseEvent&) {
    selectFriendTab(mGUIManager, true);
    input()->mFriendStripMode = true;
    FriendAutoAdapter* adapter = stripAdapter(mGUIManager->getViewById(kFriendGridId));
    // The adapter's page feeds the row numbers and the page text, so it has to follow the change
    // of list.
    if (adapter) adapter->setPage(input()->mFriendPage);
    startLoadingIf(mGUIManager, requestFriendStripPage(input(), input()->mFriendPage + 1));
}

void RecognizeMeListener::mouseClicked(const G_MouseEvent&) {
    selectFriendTab(mGUIManager, false);
    input()->mFriendStripMode = false;
    // Emptied at once, so that my friends do not stay on show under the other tab until the reply
    // comes. The grid is refilled below, after the release, because its rows were filled from the
    // records dropped here.
    CPersonalInforPool::getInstance()->releaseFriendList();
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kFriendGridId));
    if (FriendAutoAdapter* adapter = stripAdapter(grid)) adapter->setPage(input()->mKnowMePage);
    if (grid) grid->updateByAdapter();
    startLoadingIf(mGUIManager, requestFriendStripPage(input(), input()->mKnowMePage + 1));
}

void FriendNextPageListener::mouseClicked(const G_MouseEvent& e) {
    FriendAutoAdapter* adapter = adapterBeside(e);
    if (adapter == nullptr) return;
    G_WinUserInput* in = input();
    const int pages = CPersonalInforPool::getInstance()->getFriendPage();
    const int page = friendStripPage(in);
    adapter->setPage(page);
    // Also true when no page count is known: with pages at 0 the arrow asks for the first page.
    const bool last = page + 1 >= pages;
    // The stored page counts from 0 and the request from 1. With 3 pages, page 0 asks for 2, and
    // page 2 is the last and wraps to 1.
    const bool queued = requestFriendStripPage(in, last ? 1 : page + 2);
    if (queued) {
        // The page moves only with a queued request, so a refused one leaves the number that fits
        // the rows on show.
        adapter->setPage(last ? 0 : page + 1);
        startLoadingEffect(mGUIManager);
    }
    // Copied back from the adapter, so the stored page agrees with it whether or not the page
    // moved.
    friendStripPage(in) = adapter->getPage();
}

void FriendPrePageListener::mouseClicked(const G_MouseEvent& e) {
    FriendAutoAdapter* adapter = adapterBeside(e);
    if (adapter == nullptr) return;
    G_WinUserInput* in = input();
    const int pages = CPersonalInforPool::getInstance()->getFriendPage();
    const int page = friendStripPage(in);
    adapter->setPage(page);
    bool queued = false;
    if (page > 0) {
        // The know-me list steps back whatever the request gives.
        if (!in->mFriendStripMode) adapter->setPage(page - 1);
        // The page counted from 0 is already the request number of the one before it: page 2 asks
        // for 2, which the adapter keeps as 1.
        queued = requestFriendStripPage(in, page);
        if (queued) adapter->setPage(page - 1);
    } else {
        // Wrapping before the first page: the last page, never below the
        // first when no page count is known yet.
        adapter->setPage(pages > 0 ? pages - 1 : 0);
        queued = requestFriendStripPage(in, pages > 0 ? pages : 1);
    }
    if (queued) startLoadingEffect(mGUIManager);
    friendStripPage(in) = adapter->getPage();
}

void FriendCloseListener::mouseClicked(const G_MouseEvent&) {
    // Closing also resets the current tool and puts the bars back, so it must not run when the
    // strip is already hidden.
    if (isVisible(mGUIManager, kFriendStripId)) closeFriendStrip(mGUIManager, mFarm);
}
