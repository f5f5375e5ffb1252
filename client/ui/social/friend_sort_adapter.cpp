/*
 * Feeds a rankings grid from the entries stored in the personal information pool. getCount tells
 * how many rows the page starting at `first` has, and getView fills each of them, calling
 * createRow only when the grid brings no row to use again. createRow lays out empty children under
 * fixed ids, and getView finds them by those ids, so new and reused rows are filled the same way.
 * Changing `first` or `sortType` affects the next calls only; rows already filled keep their
 * content until the grid asks again.
 */
#include "client/ui/social/friend_sort_adapter.h"

#include <algorithm>
#include <list>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/widgets/palette.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// A phone number longer than this shows its 4th to 7th digits masked.
constexpr std::size_t kPhoneShownWhole = 7;

// Adds an empty grey text to the row; the id is what getView later finds it by.
G_TextView* rowText(G_RelativeLayout* row, int id, P* params) {
    auto* text = new G_TextView();
    text->setId(id);
    text->setTextColor(kGrey);
    row->addView(text, params);
    return text;
}

}  // namespace

FriendSortAdapter::FriendSortAdapter(G_GUIManager* gui, CFarmScriptInterface* farm, int firstEntry, int type)
    : mGUIManager(gui), mFarm(farm), first(firstEntry), sortType(type) {}

FriendSortAdapter::~FriendSortAdapter() = default;

int FriendSortAdapter::getCount() {
    // Held until the return, so that the header and the stored entries are both read under the
    // same lock.
    EngineLockGuard lock(mFarm->getDataOceanManager()->getLock());
    CPersonalInforPool* pool = mFarm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
    const FRINED_SORT_HEAD_INFOR* head = pool->getFriendSortHeadInforByType(sortType);
    if (head == nullptr) return 0;
    const int stored = static_cast<int>(pool->getFriendSortInfoByType(sortType).size());
    // With a header count of 8, 7 stored entries and `first` at 5, the total is 7 and the page has
    // 2 rows. With `first` at 10 the difference is negative and the result is 0.
    const int total = std::min(head->value3, stored);
    return std::max(0, std::min(total - first, kSortRowsPerPage));
}

// Asks the header alone, neither the stored entries nor `first`, so it can be false while getCount
// returns 0.
bool FriendSortAdapter::isEmpty() {
    CPersonalInforPool* pool = mFarm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
    const FRINED_SORT_HEAD_INFOR* head = pool->getFriendSortHeadInforByType(sortType);
    return head == nullptr || head->value3 <= 0;
}

std::string FriendSortAdapter::displayName(const FRIEND_SORT_INFOR& entry, const std::string& directoryName) {
    if (!directoryName.empty()) return friend_rows::shortName(directoryName);
    if (!entry.nickname.empty()) return friend_rows::shortName(entry.nickname);
    std::string phone = entry.account;
    // "12345678901" becomes "123****8901", its length unchanged. The size check also keeps the
    // replaced range inside the string.
    if (phone.size() > kPhoneShownWhole) phone.replace(3, 4, "****");
    return phone;
}

G_View* FriendSortAdapter::createRow(int position) {
    auto* row = new G_RelativeLayout();
    row->setLayoutParams(new G_GridViewLayoutParams(G_LayoutParams::FILL_PARENT, kRowHeight));
    row->setAlpha(0.0f);

    P* params = new P(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0);
    params->addRule(P::ALIGN_LEFT, row);
    params->addRule(P::ALIGN_TOP, row);
    params->mLeftMargin = 4;
    params->mTopMargin = 10;
    rowText(row, kRankId, params);

    auto* picture = new G_View();
    picture->setId(kPictureId);
    picture->setTag(position);
    params = new P(kRowHeight, kRowHeight, 0, 0);
    params->addRule(P::ALIGN_TOP, row);
    params->addRule(P::ALIGN_LEFT, row);
    params->mLeftMargin = 20;
    params->mTopMargin = 1;
    row->addView(picture, params);

    params = new P(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0);
    params->addRule(P::ALIGN_TOP, row);
    // The name is placed relative to the picture, so the picture has to be made first. The picture
    // spans 20 to 48 from the left, and the name starts 10 further on, at 58.
    params->addRule(P::RIGHT_OF, picture);
    params->mLeftMargin = 10;
    params->mTopMargin = 10;
    rowText(row, kNameId, params);

    params = new P(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0);
    params->addRule(P::ALIGN_RIGHT, row);
    params->addRule(P::ALIGN_TOP, row);
    params->mTopMargin = 10;
    params->mRightMargin = 4;
    rowText(row, kValueId, params);
    return row;
}

G_View* FriendSortAdapter::getView(int position, G_View* row, G_GridView*) {
    if (row == nullptr) row = createRow(position);
    CPersonalInforPool* pool = mFarm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool();
    const std::list<FRIEND_SORT_INFOR*>& entries = pool->getFriendSortInfoByType(sortType);
    const int index = first + position;
    const FRIEND_SORT_INFOR* entry = nullptr;
    // The range check must come first, as stepping past the end of a list is undefined. With
    // `first` at 5, position 2 is index 7 and shows rank 8.
    if (index >= 0 && index < static_cast<int>(entries.size())) entry = *std::next(entries.begin(), index);

    auto* rank = dynamic_cast<G_TextView*>(row->getViewById(kRankId));
    G_View* picture = row->getViewById(kPictureId);
    auto* name = dynamic_cast<G_TextView*>(row->getViewById(kNameId));
    auto* value = dynamic_cast<G_TextView*>(row->getViewById(kValueId));
    // Works in both directions: a row without an entry is blanked, and a blanked row that is used
    // again gets its children back. The casts give the list one element type.
    for (G_View* child : {static_cast<G_View*>(rank), picture, static_cast<G_View*>(name), static_cast<G_View*>(value)})
        if (child && child->isVisible() != (entry != nullptr)) child->setVisible(entry != nullptr);
    if (entry == nullptr) return row;  // a row past the stored entries shows nothing

    if (rank) rank->setText(index + 1);
    if (picture) {
        if (!entry->statueIcon.empty()) {
            G_ABaseTexture* old = picture->getTexture();
            // The new texture is set before the old one is unregistered, so the view does not
            // point at a texture already given back.
            picture->setTexture(mGUIManager->registerTexture(entry->statueDir.c_str(), entry->statueIcon.c_str(),
                                                             kTextureTypePng, true, 0));
            if (old) mGUIManager->unregisterTexture(old, true, true);
        } else {
            logPrint("FriendSortAdapter", "entry %d has no picture", index);
        }
    }
    if (name) name->setText(displayName(*entry, pool->findNamebyTel(entry->account)));
    if (value) value->setText(entry->score);
    return row;
}
