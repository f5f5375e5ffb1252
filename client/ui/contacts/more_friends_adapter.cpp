#include "client/ui/contacts/more_friends_adapter.h"

#include <cstdio>

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_parts.h"
#include "client/game/ui_texts.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/dialog_enter_listener.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

constexpr friend_rows::RowShape kRowShape{24, 22, 7};
const Rgb kRowTextColor(0.3f, 0.3f, 0.3f);
constexpr int kStatusFontSize = 11;

}  // namespace

CMoreFriendsAdapter::CMoreFriendsAdapter(G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

CMoreFriendsAdapter::~CMoreFriendsAdapter() = default;

int CMoreFriendsAdapter::getCount() {
    int count = 0;
    {
        EngineLockGuard lock(mFarm->getDataOceanManager()->getLock());
        count = static_cast<int>(CPersonalInforPool::getInstance()->getMoreFriends().size());
    }
    return friend_rows::rowsOnPage(count, currentPage, pageCount, pageSize);
}

bool CMoreFriendsAdapter::isEmpty() { return CPersonalInforPool::getInstance()->getMoreFriends().empty(); }

G_View* CMoreFriendsAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse != nullptr ? reuse : createRowView();
    const std::vector<FRIEND_FARM_INFOR*>& list = CPersonalInforPool::getInstance()->getMoreFriends();
    const std::size_t index = static_cast<std::size_t>(pageSize) * currentPage + position;
    if (position < 0 || index >= list.size()) {
        logPrint("CMoreFriendsAdapter", "row %d of page %d is past the list (%zu)", position, currentPage, list.size());
        return row;
    }
    fillRow(row, list[index]);
    return row;
}

G_View* CMoreFriendsAdapter::createRowView() {
    using P = G_RelativeLayoutParams;
    G_RelativeLayout* row = friend_rows::createRow(kRowShape, mGUIManager, mFarm);
    auto* status = new G_TextView();
    status->setId(friend_rows::kStatusTextId);
    status->setText(str_friend_added);
    status->setTextColor(kRowTextColor);
    status->setFontSize(kStatusFontSize);
    auto* params = new P(60, 20, 0, 0);
    params->addRule(P::ALIGN_RIGHT, row);
    params->addRule(P::ALIGN_TOP, row);
    params->mTopMargin = 7;
    params->mRightMargin = 15;
    row->addView(status, params);
    status->setVisible(false);
    return row;
}

void CMoreFriendsAdapter::fillRow(G_View* row, FRIEND_FARM_INFOR* record) {
    friend_rows::setHeadPicture(mGUIManager, row->getViewById(friend_rows::kHeadId), record->statueID);
    if (auto* name = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kNameId)))
        name->setText(friend_rows::shortName(record->displayName));
    if (auto* level = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kSecondTextId))) {
        char text[32];
        std::snprintf(text, sizeof text, "%d\xBC\xB6", record->level());  // 级
        level->setText(text);
    }
    G_View* button = row->getViewById(friend_rows::kButtonId);
    auto* status = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kStatusTextId));
    if (record->added()) {
        if (status) {
            status->setText(str_friend_added);
            status->setVisible(true);
        }
        if (button) button->setVisible(false);
    } else {
        if (status) status->setVisible(false);
        if (button) button->setVisible(true);
    }
    if (button) button->setEnable(true);
    row->setTag(AddSearchedFriend);
    row->setParam(record);
}
