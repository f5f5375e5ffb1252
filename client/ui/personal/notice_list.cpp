/*
 * Shows the pool's notices one at a time and pages through them locally. The adapter's page is an
 * index from 0 into the notice list, and the grid is offered a single row while that index names a
 * notice. Opening the tab requests newer notices; the arrows only hand their grid, counter and
 * step to PagedListArrow, which does the moving.
 */
#include "client/ui/personal/notice_list.h"

#include "client/game/data_ocean.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/net/farm_protocol.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using namespace personal;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kTitleId = 1;
constexpr int kTextId = 2;
constexpr int kListCount = 48;

// Refers to the pool's own vector, so each call sees the current list.
std::vector<NOTICE>& notices(CFarmScriptInterface* farm) {
    return listPool(farm)->getNoticeVec();
}

G_RelativeLayout* newRow() {
    auto* row = new G_RelativeLayout();
    row->setLayoutParams(new G_GridViewLayoutParams(320, 160));
    row->setAlpha(0.0f);
    auto* title = new G_TextView();
    title->setId(kTitleId);
    title->setTextColor(kGrey);
    P* params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_TOP, row);
    params->addRule(P::CENTER_HORIZONTAL, row);
    params->mTopMargin = 2;
    row->addView(title, params);
    auto* text = new G_TextView();
    text->setId(kTextId);
    text->setTextColor(kGrey);
    text->setLineSpace(3);
    text->setStyle(TEXT_STYLE_AUTO_RETURN);
    // The fixed width gives the wrapping its line length: 310 centred in the 320 wide row leaves 5
    // on each side.
    params = new P(310, 140, 0, 0);
    params->addRule(P::BELOW, title);
    params->addRule(P::CENTER_HORIZONTAL, row);
    params->mTopMargin = 10;
    row->addView(text, params);
    return row;
}

}  // namespace

int NoticeAdapter::pageCount() {
    const int n = static_cast<int>(notices(mFarm).size());
    // An empty list still counts as one page, so the arrows never wrap over zero pages.
    return n == 0 ? 1 : n;
}

int NoticeAdapter::getCount() {
    // With 3 notices, page 2 gives one row and page 3 gives none, which covers a list that became
    // shorter than the page.
    return mPage >= 0 && mPage < static_cast<int>(notices(mFarm).size()) ? 1 : 0;
}

bool NoticeAdapter::isEmpty() { return notices(mFarm).empty(); }

G_View* NoticeAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse ? reuse : newRow();
    const std::vector<NOTICE>& list = notices(mFarm);
    // Added as long long so the sum cannot overflow int. As getCount is at most 1, the grid's
    // position is 0 and the index equals the page.
    const long long index = static_cast<long long>(mPage) + position;
    if (index < 0 || index >= static_cast<long long>(list.size())) return row;
    const NOTICE& notice = list[static_cast<std::size_t>(index)];
    if (auto* title = dynamic_cast<G_TextView*>(row->getViewById(kTitleId))) {
        if (!notice.title.empty()) title->setText(notice.title);
        // Set in both directions because rows are reused: an untitled notice hides the previous
        // title, and the next titled one brings it back.
        title->setVisible(!notice.title.empty());
    }
    if (auto* text = dynamic_cast<G_TextView*>(row->getViewById(kTextId))) text->setText(notice.content);
    return row;
}

// Starts on page 0, unlike the leave messages, because the page here is a list index and not a
// server page.
TabNoticeListener::TabNoticeListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PersonalListTab(gui, farm, new NoticeAdapter(gui, farm, 0), kNoticeGridId, kNoticePageId) {}

void TabNoticeListener::requestList() {
    startWait(mGUIManager, false);
    // Read at each request, so the lower bound follows the newest id recorded so far.
    const uint64_t newest = LogSearchManager::getInstance(CPersonalInforPool::getInstance())->mNoticeMaxID;
    GFarmProtocol::getInstance()->getSysNotyInfo(0, newest, 1, kListCount, false, false);
}

// The step of 1 moves to the following notice; the other arrow differs only in its -1.
NoticeNextPageListener::NoticeNextPageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PagedListArrow(gui, farm, kNoticeGridId, kNoticeCounterId, 1) {}

NoticePrePageListener::NoticePrePageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PagedListArrow(gui, farm, kNoticeGridId, kNoticeCounterId, -1) {}
