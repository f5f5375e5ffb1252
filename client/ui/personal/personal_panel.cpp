/*
 * Handles the clicks of the personal information panel and supplies the small view, text and page
 * helpers that the list replies also use. Opening the panel only prepares the HUD and tabs, starts
 * a wait indicator and sends a list request; the reply handler then ends the wait, picks the tab
 * and makes the panel visible. The personal tab sends no request: it fills its page from the
 * pool's records, the shown owner's record and texts already on the HUD. State lives in the views,
 * the pools and the shared user input, not in the listeners.
 */
#include "client/ui/personal/personal_panel.h"

#include <cstdio>

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/hud/hud.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/personal/notice_list.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace personal {

namespace {

constexpr int kLogKinds = 31;  // cure, mischief, production, stealing and grass together
constexpr int kListCount = 48;

CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

}  // namespace



// An id without a view is ignored, so callers can loop over ids without checking each one.
void setState(G_GUIManager* gui, int id, int state) {
    if (G_View* v = gui->getViewById(id)) v->setState(static_cast<eViewState>(state));
}

// The cast gives null for a missing view as well as for one of another type, and then nothing
// happens. The matching stopWait needs the same flag, or the started indicator keeps running.
void startWait(G_GUIManager* gui, bool loadingView) {
    if (auto* wait = dynamic_cast<G_BlinkView*>(gui->getViewById(loadingView ? kLoadingViewId : kPersonalWaitId)))
        wait->start();
}

void stopWait(G_GUIManager* gui, bool loadingView) {
    if (auto* wait = dynamic_cast<G_BlinkView*>(gui->getViewById(loadingView ? kLoadingViewId : kPersonalWaitId)))
        wait->stop();
}

// Page counters and the harvest page text are not touched here, so each caller shows or hides
// those itself.
void selectTab(G_GUIManager* gui, int tab, int page) {
    for (int id : {kPersonalTabId, kLogTabId, kNoticeTabId, kLeaveMsgTabId, kHarvestTabId})
        setState(gui, id, id == tab ? VIEW_STATE_PRESSED : VIEW_STATE_NORMAL);
    for (int id : {kPersonalPageId, kLogPageId, kNoticePageId, kLeaveMsgPageId, kHarvestPageId})
        setVisible(gui, id, id == page);
}

std::string cutText(const std::string& text, int budget, const char* tail) {
    int characters = 0;
    const int fits = gbkByteCount(characters, text.data(), static_cast<int>(text.size()), budget);
    // The tail is added on top of the budget: with a budget of 10 and a tail of 3 bytes the result
    // can reach 13 bytes.
    if (fits >= static_cast<int>(text.size())) return text;
    return text.substr(0, static_cast<std::size_t>(fits)) + tail;
}

std::string pageText(int page, int pages) {
    // Room for 19 characters and the terminator; snprintf cuts anything longer instead of writing
    // past the end.
    char text[20] = {};
    std::snprintf(text, sizeof text, "%d/%d", page, pages);
    return text;
}

int wrapPage(int page, int step, int pages) {
    // With 5 pages, page 4 and step 1 give 5, which wraps to 0; page 0 and step -1 give -1, which
    // wraps to 4. A larger step also lands on the first or last page, without carrying the
    // remainder over.
    const int next = page + step;
    if (next < 0 || next >= pages) return step > 0 ? 0 : pages - 1;
    return next;
}

bool onOwnFarm(CFarmScriptInterface* farm) {
    // The farmer id in the user input says whose farm is shown. The player's own record must
    // already be in the pool, because it is read without a check.
    return farmInput(farm)->mFarmerID == gameData(farm)->getPersonalInforPool()->getMyPersonalInfor()->userID;
}

std::string lastReadTime(uint64_t owner) {
    // Zero-filled, so the result is an empty string when no time is written into it.
    char time[kLastTimeSize] = {};
    LogSearchManager::getInstance(CPersonalInforPool::getInstance())->getLastTime(time, static_cast<int>(owner));
    return time;
}

std::string shownName(const PERSONALINFOR& record) {
    if (!record.nickname.empty()) return hudName(record.nickname, str_mine_name_tip);
    if (!record.account.empty()) return maskedAccount(record.account);
    return str_mine_name_tip;
}

}  // namespace personal

using namespace personal;

// Works as a toggle: a visible panel is hidden and nothing is requested. Otherwise the views are
// reset first, so that the reply finds a known state, and the panel itself stays hidden until
// dealNotify or loadLogAct shows it.
void FarmInfoListener::mouseClicked(const G_MouseEvent&) {
    if (isVisible(mGUIManager, kPersonalPanelId)) {
        setVisible(mGUIManager, kPersonalPanelId, false);
        return;
    }
    G_WinUserInput* input = farmInput(mFarm);
    leaveToolMode(mGUIManager, input);
    for (int id : {kHarvestTabId, kPersonalTabId, kLeaveMsgTabId}) setState(mGUIManager, id, VIEW_STATE_NORMAL);
    setVisible(mGUIManager, kLeaveMsgPageId, false);
    setVisible(mGUIManager, kPersonalPageId, false);
    setVisible(mGUIManager, kLogCounterId, true);
    for (int id : {kNoticeCounterId, kHarvestPageId, kHarvestPageTextId}) setVisible(mGUIManager, id, false);
    startLoadingEffect(mGUIManager);
    // The log tab is chosen before it is known which list will be asked for. If it turns out to be
    // the notices, selectTab in dealNotify moves the selection over.
    setState(mGUIManager, kLogTabId, VIEW_STATE_PRESSED);
    setState(mGUIManager, kNoticeTabId, VIEW_STATE_NORMAL);
    setVisible(mGUIManager, kLogPageId, true);
    setVisible(mGUIManager, kNoticePageId, false);

    LogSearchManager* seen = LogSearchManager::getInstance(CPersonalInforPool::getInstance());
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    const uint64_t owner = input->mFarmerID;
    // Unread notices win over the log, and only one of the two lists is requested. Notices are
    // asked for from the highest id seen, the log from the last read time on the shown farm.
    if (seen->hasNewNotify())
        protocol->getSysNotyInfo(0, seen->mNoticeMaxID, 1, kListCount, false, true);
    else
        protocol->getLogInfo(owner, kLogKinds, lastReadTime(owner).c_str(), kListCount, false, true);

    hudForShownFarm(mGUIManager, mFarm);
    PERSONALINFOR* me = gameData(mFarm)->getPersonalInforPool()->getMyPersonalInfor();
    if (me->hasBind == 1 && onOwnFarm(mFarm)) GFarmProtocol::getInstance()->getBalance(false);
}

void FarmInfoCloseListener::mouseClicked(const G_MouseEvent& e) {
    // The log must be emptied before the grids are refilled, or the log grid would be drawn from
    // the old entries again.
    gameData(mFarm)->getPersonalInforPool()->clearLogInfor();
    setText(mGUIManager, kLogCounterId, "");
    for (int id : {kLogGridId, kNoticeGridId})
        if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(id))) grid->updateByAdapter();
    farmInput(mFarm)->mTool = WRONG_ID;
    G_View* button = e.mSourceViewPtr;
    // The panel is found as the grandparent of the button, so another container placed between
    // them would make this hide the wrong view.
    if (button && button->getParent() && button->getParent()->getParent())
        button->getParent()->getParent()->setVisible(false);
    for (int id : {kInviteButtonId, kFeedbackButtonId, kHarvestPageId, kHarvestPageTextId})
        setVisible(mGUIManager, id, false);
    // dealLeaveMsg keeps whatever page its adapter is on, so this reset is what makes the messages
    // start from the first page next time. The log needs no reset here because loadLogAct does its
    // own.
    if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kNoticeGridId)))
        if (auto* notices = dynamic_cast<NoticeAdapter*>(grid->getAdapter())) notices->setPage(0);
    if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kLeaveMsgGridId)))
        if (auto* messages = dynamic_cast<LeaveMsgAdapter*>(grid->getAdapter())) messages->setPage(0);
}

void TabPersonalListener::mouseClicked(const G_MouseEvent& e) {
    G_View* tab = e.mSourceViewPtr;
    if (isVisible(mGUIManager, kPersonalPageId)) {
        if (tab) tab->setState(VIEW_STATE_PRESSED);
        return;
    }
    PERSONALINFOR* me = gameData(mFarm)->getPersonalInforPool()->getMyPersonalInfor();
    const bool own = onOwnFarm(mFarm);
    for (int id : {kNameOpenBracketId, kNameLinkId, kNameCloseBracketId}) setVisible(mGUIManager, id, own);
    // The balance belongs to the player, not to the shown owner, so it needs both the own farm and
    // a bound account.
    const bool balance = own && me->hasBind == 1;
    setVisible(mGUIManager, kBalanceLabelId, balance);
    setVisible(mGUIManager, kBalanceId, balance);
    setVisible(mGUIManager, kPaidLogLinkId, balance);
    if (balance) {
        char text[32] = {};
        // One decimal place: a balance of 12 is shown as "12.0".
        std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(me->balance));
        setText(mGUIManager, kBalanceId, text);
    }
    // Inviting is done on a phone client, which this game has not: the
    // invite button stays hidden rather than lead nowhere.
    setVisible(mGUIManager, kInviteButtonId, false);
    setVisible(mGUIManager, kFeedbackButtonId, true);
    setVisible(mGUIManager, kLeaveMsgViewButtonId, false);
    for (int id : {kLogTabId, kNoticeTabId, kLeaveMsgTabId}) setState(mGUIManager, id, VIEW_STATE_NORMAL);
    if (tab) tab->setState(VIEW_STATE_PRESSED);

    // From here on the page describes the owner of the shown farm, while `me` above is the player.
    PERSONALINFOR* owner = mFarm->getPersonalInfor();
    if (G_View* head = mGUIManager->getViewById(kPersonalHeadId)) {
        if (G_ABaseTexture* old = head->getTexture()) {
            // The view lets go of the old texture before it is unregistered, so it never points at
            // a released one.
            head->setTexture(nullptr);
            mGUIManager->unregisterTexture(old, true, true);
        }
        G_View* hudHead = mGUIManager->getViewById(kAvatarViewId);
        G_ABaseTexture* shown = hudHead ? hudHead->getTexture() : nullptr;
        // File name and type are taken from the HUD's avatar, the directory from the owner's
        // record. If either source is missing, the head stays without a picture.
        if (owner && shown) {
            head->setTexture(mGUIManager->registerTexture(owner->statueDir.c_str(), shown->mFileName.c_str(),
                                                          shown->mTextureType, false, 0));
        }
    }
    if (owner) {
        setText(mGUIManager, kPersonalNameId, shownName(*owner));
        const int needed = gameData(mFarm)->getLevelExpPool()->getUpGradeExp(owner->level);
        setText(mGUIManager, kPersonalExperienceId, pageText(owner->totalExp, needed));
    }
    // Level and money are copied as text from the HUD, so they match what it shows at the moment
    // of the click and do not follow later changes.
    if (auto* level = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kLevelViewId)))
        setText(mGUIManager, kPersonalLevelId, level->getText());
    if (auto* money = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kMoneyViewId)))
        setText(mGUIManager, kPersonalMoneyId, money->getText());

    setVisible(mGUIManager, kLeaveMsgPageId, false);
    setVisible(mGUIManager, kPersonalPageId, true);
    for (int id : {kLogPageId, kNoticePageId, kLogCounterId, kNoticeCounterId, kHarvestPageId, kHarvestPageTextId})
        setVisible(mGUIManager, id, false);
}

void NicknameListener::mouseClicked(const G_MouseEvent&) {
    if (onOwnFarm(mFarm)) farmInput(mFarm)->mGameRunCode = OpenNickname;
}

void FeedbackListener::mouseClicked(const G_MouseEvent&) { farmInput(mFarm)->mGameRunCode = OpenFeedback; }

void InviteListener::mouseClicked(const G_MouseEvent&) { showPhoneOnlyNotice(mGUIManager); }
