/*
 * Takes the friend rankings panel from click to filled page. A click makes a ranking kind current
 * in the shared G_WinUserInput and shows its page, and a tab queues a request only when nothing is
 * stored for that page. Once a reply is stored, showRanking fills the page from the pool's header
 * and entries. Each tab owns the adapter its grid reads, so the grids must be built before the
 * tabs. Page buttons move within the stored entries and send nothing, while the animal page's
 * buttons change the species and ask again.
 */
#include "client/ui/social/friend_sort_listeners.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/list_results.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;

namespace {

// First key of the storage icon lookup; the species' goods ID is the second.
constexpr int kAnimalIconKind = 54;
// Own ranks outside 1 to 100 read "out of the hundred".
constexpr int kRankShownUpTo = 100;

// showOnlyPage hides what is listed here; a page left out would stay visible beside the one shown.
const int kPages[] = {kSortLevelPageId, kSortMoneyPageId, kSortAnimalPageId, kSortFriendPageId};
// The close button sets these back to normal; a tab left out would still look pressed at the next
// opening.
const int kTabs[] = {kSortLevelTabId, kSortMoneyTabId, kSortAnimalTabId, kSortFriendnessTabId};

// The view's picture replaced by the named one; the old one given up.
void replacePicture(G_GUIManager* gui, int id, const std::string& dir, const std::string& file) {
    // A missing view ends the call before a texture is registered that no view would hold.
    G_View* view = gui->getViewById(id);
    if (view == nullptr) return;
    G_ABaseTexture* old = view->getTexture();
    view->setTexture(gui->registerTexture(dir.c_str(), file.c_str(), kTextureTypePng, true, 0));
    // Given up only now that the view has the new texture; in the other order the view would still
    // refer to a released one.
    if (old) gui->unregisterTexture(old, true, true);
}

// The good-and-evil page's title and statue for the list of `kind`.
void showListIdentity(G_GUIManager* gui, CGameDataOcean* data, int kind) {
    // Goodness is the default, so only evil and friendness need a branch of their own.
    const char* title = str_panel_sort_friends_goodness;
    int statueId = kGoodnessStatueId;
    if (kind == static_cast<int>(FriendSortType::Evil)) {
        title = str_panel_sort_friends_evil;
        statueId = kEvilStatueId;
    } else if (kind == static_cast<int>(FriendSortType::Friendness)) {
        title = str_panel_sort_friends_friendness;
        statueId = kFriendnessStatueId;
    }
    setText(gui, kSortFriendTitleId, title);
    const STATUE* statue = data->getStatuesPool()->getIconPathByID(statueId);
    // The title has already changed here, so a missing record affects the picture alone.
    if (statue == nullptr) {
        logPrint("FriendSort", "no statue %d: the list's picture stays", statueId);
        return;
    }
    replacePicture(gui, kSortFriendStatueId, statue->pictureDir, statue->iconFile);
}

// Ranks 1 and 100 go into the format; 0, negative ranks and 101 get the fixed text.
std::string ownRankText(int rank, const char* const* format) {
    if (rank >= 1 && rank <= kRankShownUpTo) return formatText(uiFormat(format), rank);
    return str_panel_sort_out_of_hundred;
}

// The grid's adapter back at its first entry, the grid refilled.
FriendSortAdapter* rewind(G_GUIManager* gui, int gridId) {
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(gridId));
    if (grid == nullptr) return nullptr;
    auto* adapter = dynamic_cast<FriendSortAdapter*>(grid->getAdapter());
    // Set before the refill, so that the rows are drawn from entry 0 and not from the page shown
    // before.
    if (adapter) adapter->setFirst(0);
    grid->updateByAdapter();
    return adapter;
}

// The callers rewind the grid as well, so the current page is 1: two pages read "1/2".
std::string firstPageText(int pages) { return formatText("1/%d", pages); }

}  // namespace

namespace friend_sort {

void showOnlyPage(G_GUIManager* gui, int pageId) {
    for (int id : kPages) {
        if (id == pageId) continue;
        if (G_View* page = gui->getViewById(id)) page->setVisible(false);
    }
    // Shown last, once the others are hidden; an ID that has no view is passed over in both steps.
    if (G_View* page = gui->getViewById(pageId)) page->setVisible(true);
}

// animalId is the species' goods ID for the animal ranking; the other kinds pass 0.
bool requestRanking(G_GUIManager* gui, int type, int animalId) {
    if (!GFarmProtocol::getInstance()->getFriendsSortInfo(static_cast<uint32_t>(type),
                                                          static_cast<uint32_t>(animalId), false))
        return false;
    // Started only for a request that was taken: a refused one gets no reply, and it is the
    // reply's handler that stops the effect.
    startLoadingEffect(gui);
    return true;
}

void showSpeciesIcon(G_GUIManager* gui, CGameDataOcean* data, const SHOPINFOR& species) {
    const Storage_Icon_INFOR* icon = data->getGoodsConfigPool()->getStorageIconInfor(kAnimalIconKind, species.mGoodsID);
    if (icon == nullptr) {
        logPrint("FriendSort", "no icon for animal %d: the picture stays", species.mGoodsID);
        return;
    }
    // The names are fixed-size arrays that may be full without a closing zero; strnlen ends the
    // copy at the array's end.
    replacePicture(gui, kSortAnimalIconId, std::string(icon->picDir, strnlen(icon->picDir, sizeof icon->picDir)),
                   std::string(icon->picFile, strnlen(icon->picFile, sizeof icon->picFile)));
}

SHOPINFOR* currentSpecies(CGameDataOcean* data, G_WinUserInput* input) {
    std::list<SHOPINFOR*>& species = data->getShop()->getAnimaShoplListForSort();
    if (species.empty()) return nullptr;
    // The index is kept apart from the list and can outlast a longer one: index 7 with 5 species
    // goes back to 0. The corrected value is stored, so later steps start from it.
    if (input->mAnimalRankingPage < 0 || input->mAnimalRankingPage >= static_cast<int>(species.size()))
        input->mAnimalRankingPage = 0;
    return *std::next(species.begin(), input->mAnimalRankingPage);
}

bool showRanking(G_GUIManager* gui, CGameDataOcean* data, G_WinUserInput* input, int kind) {
    CPersonalInforPool* pool = data->getPersonalInforPool();
    const FRINED_SORT_HEAD_INFOR* head = pool->getFriendSortHeadInforByType(kind);
    if (head == nullptr) return false;
    // The rows that can really be shown decide the pages, as they do the rows.
    const int stored = static_cast<int>(pool->getFriendSortInfoByType(kind).size());
    // The smaller of the header's figure and the stored entries, never below 0: a header of 12
    // with 7 entries gives 7, a header of -1 gives 0.
    const int count = std::max(0, std::min(head->value3, stored));
    const int pages = listPageCount(count, kSortRowsPerPage);
    // value1 is the player's own rank and value2 the figure ranked; value3 above is the length of
    // the list.
    const int rank = head->value1;
    const int mine = head->value2;
    switch (static_cast<FriendSortType>(kind)) {
    case FriendSortType::Level:
        setText(gui, kSortLevelPageTextId, firstPageText(pages));
        // Level and money print the rank whatever it is; the limit of ownRankText applies to the
        // other pages. The format must take the player's figure first and the rank second.
        setText(gui, kSortLevelOwnRankId, formatText(uiFormat(&str_panel_sort_level_tip), mine, rank));
        rewind(gui, kSortLevelGridId);
        return true;
    case FriendSortType::Money:
        setText(gui, kSortMoneyPageTextId, firstPageText(pages));
        setText(gui, kSortMoneyOwnRankId, formatText(uiFormat(&str_panel_sort_money_tip), mine, rank));
        rewind(gui, kSortMoneyGridId);
        return true;
    case FriendSortType::Animal: {
        setText(gui, kSortAnimalOwnRankId, ownRankText(rank, &str_panel_sort_animal_sort_desc));
        // The ranking answers the species it was asked for; when the index no
        // longer names one (the list changed meanwhile), no species is named.
        std::list<SHOPINFOR*>& list = data->getShop()->getAnimaShoplListForSort();
        const int total = static_cast<int>(list.size());
        // Not brought back to 0 as currentSpecies does: that would put the first species' name on
        // a ranking asked for another one.
        if (input->mAnimalRankingPage < 0 || input->mAnimalRankingPage >= total) {
            logPrint("FriendSort", "animal ranking %d is outside the %d species", input->mAnimalRankingPage, total);
        } else {
            const SHOPINFOR* species = *std::next(list.begin(), input->mAnimalRankingPage);
            // The index counts from 0 and the text from 1: index 2 of 8 species reads "3/8".
            setText(gui, kSortAnimalNumberId, formatText("%d/%d", input->mAnimalRankingPage + 1, total));
            setText(gui, kSortAnimalTitleId, formatText(uiFormat(&str_panel_sort_animal_desc), species->mName.c_str()));
            showSpeciesIcon(gui, data, *species);
            setText(gui, kSortAnimalOwnCountId,
                    formatText(uiFormat(&str_panel_sort_animal_tip), mine, species->mName.c_str()));
        }
        // Refilled even when no species could be named, so the rows still follow the ranking that
        // arrived.
        rewind(gui, kSortAnimalGridId);
        return true;
    }
    case FriendSortType::Goodness:
    case FriendSortType::Evil:
    case FriendSortType::Friendness: {
        setText(gui, kSortFriendPageTextId, firstPageText(pages));
        showListIdentity(gui, data, kind);
        setText(gui, kSortFriendOwnRankId, ownRankText(rank, &str_panel_sort_friend_sort_desc));
        auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kSortFriendGridId));
        // One grid and one adapter serve all three lists. The adapter must have the new kind
        // before the rewind, or the rows would be refilled from the list shown before.
        if (auto* adapter = grid ? dynamic_cast<FriendSortAdapter*>(grid->getAdapter()) : nullptr)
            adapter->setSortType(kind);
        rewind(gui, kSortFriendGridId);
        return true;
    }
    }
    // Reached when a header is stored for a kind that has no case above.
    logPrint("FriendSort", "ranking kind %d has no page", kind);
    return false;
}

}  // namespace friend_sort

// --- FriendSortListener -----------------------------------------------------

CGameDataOcean* FriendSortListener::gameData() { return mFarm->getDataOceanManager()->getGameDataOcean(); }

// The cast is unchecked, so the farm interface must hold a G_WinUserInput.
G_WinUserInput* FriendSortListener::userInput() { return static_cast<G_WinUserInput*>(mFarm->getUserInput()); }

int FriendSortListener::storedCount(int kind) {
    return static_cast<int>(gameData()->getPersonalInforPool()->getFriendSortInfoByType(kind).size());
}

void FriendSortListener::openList(int kind, int pageId) {
    // Set before the request goes out, because the reply is filed under the kind that is current
    // when it is decoded.
    userInput()->mRankingType = kind;
    friend_sort::showOnlyPage(mGUIManager, pageId);
    // With entries stored, the grid is left as it is, including the page the player had turned to.
    if (storedCount(kind) == 0) friend_sort::requestRanking(mGUIManager, kind, 0);
}

void SortFriendsListener::mouseClicked(const G_MouseEvent&) {
    showPlayerPanel(mGUIManager, kSortPanelId);
    // This changes only the look of the tab; its listener does not run, so openList below does the
    // tab's work.
    if (G_View* tab = mGUIManager->getViewById(kSortLevelTabId)) tab->setState(VIEW_STATE_PRESSED);
    openList(static_cast<int>(FriendSortType::Level), kSortLevelPageId);
}

void SortCloseListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kSortPanelId)) panel->setVisible(false);
    // The opener presses the level tab only, so any other tab still pressed would look selected
    // beside it.
    for (int id : kTabs)
        if (G_View* tab = mGUIManager->getViewById(id)) tab->setState(VIEW_STATE_NORMAL);
    CPersonalInforPool* pool = gameData()->getPersonalInforPool();
    // The tabs ask only when nothing is stored. A kind not released here would come back with its
    // old entries at the next opening instead of a new request.
    pool->releaseFriendSortHeadInfor();
    pool->releaseFriendLevelSortInfo();
    pool->releaseFriendMoneySortInfo();
    pool->releaseFriendAnimalSortInfo();
    pool->releaseFriendGoodnessSortInfo();
    pool->releaseFriendEvilSortInfo();
    pool->releaseFriendnessSortInfo();
}

// --- tabs -------------------------------------------------------------------

TabSortListener::TabSortListener(CFarmScriptInterface* farm, G_GUIManager* gui, int kind, int gridId)
    : FriendSortListener(gui, farm), mAdapter(new FriendSortAdapter(gui, farm, 0, kind)) {
    // Binding happens only here: a grid built later is not picked up, though getAdapter still
    // returns the adapter.
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(gridId)))
        grid->setAdapter(mAdapter, true);
    else
        logPrint("FriendSort", "grid %d is not built: its tab shows nothing", gridId);
}

TabSortListener::~TabSortListener() {
    // The grid was given this same adapter and must not use it once the tab is gone.
    delete mAdapter;
    mAdapter = nullptr;
}

// The kind selects the entries and the grid the place they appear; both must belong to the same
// page.
TabSortLevelListener::TabSortLevelListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : TabSortListener(farm, gui, static_cast<int>(FriendSortType::Level), kSortLevelGridId) {}

void TabSortLevelListener::mouseClicked(const G_MouseEvent&) {
    openList(static_cast<int>(FriendSortType::Level), kSortLevelPageId);
}

TabSortMoneyListener::TabSortMoneyListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : TabSortListener(farm, gui, static_cast<int>(FriendSortType::Money), kSortMoneyGridId) {}

void TabSortMoneyListener::mouseClicked(const G_MouseEvent&) {
    openList(static_cast<int>(FriendSortType::Money), kSortMoneyPageId);
}

TabSortAnimalListener::TabSortAnimalListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : TabSortListener(farm, gui, static_cast<int>(FriendSortType::Animal), kSortAnimalGridId) {}

void TabSortAnimalListener::mouseClicked(const G_MouseEvent&) {
    const int kind = static_cast<int>(FriendSortType::Animal);
    G_WinUserInput* input = userInput();
    // openList is not used here: an animal ranking needs a species' goods ID, and the list of
    // species may have to be fetched first.
    input->mRankingType = kind;
    friend_sort::showOnlyPage(mGUIManager, kSortAnimalPageId);
    CShop* shop = gameData()->getShop();
    // Sent from the click: its reply is stored before the call returns, or
    // the transport's wait has run out and nothing is.
    if (shop->getAnimalRankInfo().empty()) GFarmProtocol::getInstance()->getAnimalRank(true);
    // With a ranking stored, the index stays untouched, so the page still matches the species last
    // asked for.
    if (storedCount(kind) != 0) return;
    // Must come before currentSpecies, which reads the index; showRanking later names the species
    // from it too.
    input->mAnimalRankingPage = 0;
    const SHOPINFOR* species = friend_sort::currentSpecies(gameData(), input);
    if (species == nullptr) {
        logPrint("TabSortAnimalListener", "no ranked animal: nothing to ask for");
        stopLoadingEffect(mGUIManager);
        return;
    }
    // The icon is shown ahead of the reply; the name, the counter and the player's own count wait
    // for showRanking.
    friend_sort::showSpeciesIcon(mGUIManager, gameData(), *species);
    friend_sort::requestRanking(mGUIManager, kind, species->mGoodsID);
}

// The adapter starts on the goodness list; showRanking changes its kind when one of the other two
// lists is shown.
TabSortFriendnessListener::TabSortFriendnessListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : TabSortListener(farm, gui, static_cast<int>(FriendSortType::Goodness), kSortFriendGridId) {}

void TabSortFriendnessListener::mouseClicked(const G_MouseEvent&) {
    const int goodness = static_cast<int>(FriendSortType::Goodness);
    userInput()->mRankingType = goodness;
    friend_sort::showOnlyPage(mGUIManager, kSortFriendPageId);
    setText(mGUIManager, kSortFriendNoticeId, str_goodness_notice_info);
    // All three must be empty: with only the evil list stored, for example, nothing is requested
    // and the code below decides what to show.
    const bool noneStored = storedCount(goodness) == 0 && storedCount(static_cast<int>(FriendSortType::Evil)) == 0 &&
                            storedCount(static_cast<int>(FriendSortType::Friendness)) == 0;
    if (noneStored) {
        showListIdentity(mGUIManager, gameData(), goodness);
        friend_sort::requestRanking(mGUIManager, goodness, 0);
        return;
    }
    // Goodness is already on the page, so the grid keeps the page the player had turned to.
    if (mAdapter->getSortType() == goodness) return;
    // Another list was shown last: the goodness list takes the page again.
    if (friend_sort::showRanking(mGUIManager, gameData(), userInput(), goodness)) return;
    // showRanking found no goodness header and changed nothing. Title, statue, adapter and texts
    // are set here instead, so that none of them still belongs to the other list.
    showListIdentity(mGUIManager, gameData(), goodness);
    mAdapter->setSortType(goodness);
    rewind(mGUIManager, kSortFriendGridId);
    setText(mGUIManager, kSortFriendPageTextId, firstPageText(1));
    setText(mGUIManager, kSortFriendOwnRankId, "");
}

// --- the good-and-evil list buttons -----------------------------------------

void SubSortListener::mouseClicked(const G_MouseEvent&) {
    userInput()->mRankingType = mKind;
    // A refused request leaves the notice as it was. Title, statue and rows change only when the
    // reply reaches showRanking.
    if (!GFarmProtocol::getInstance()->getFriendsSortInfo(static_cast<uint32_t>(mKind), 0, false)) return;
    // The listener holds the address of the text variable, not the text, so each click reads its
    // present value.
    setText(mGUIManager, kSortFriendNoticeId, *mNotice);
    startLoadingEffect(mGUIManager);
}

GoodnessSortListener::GoodnessSortListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SubSortListener(gui, farm, static_cast<int>(FriendSortType::Goodness), &str_goodness_notice_info) {}

EvilSortListener::EvilSortListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SubSortListener(gui, farm, static_cast<int>(FriendSortType::Evil), &str_evil_notice_info) {}

FriendnessSortListener::FriendnessSortListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SubSortListener(gui, farm, static_cast<int>(FriendSortType::Friendness), &str_friend_notice_info) {}

// --- page buttons -----------------------------------------------------------

void SortPageListener::mouseClicked(const G_MouseEvent&) {
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(mGridId));
    auto* adapter = grid ? dynamic_cast<FriendSortAdapter*>(grid->getAdapter()) : nullptr;
    if (adapter == nullptr) return;
    // The adapter's kind counts here, not mRankingType: a list button changes the latter before
    // its list has arrived, while the grid still shows the old one.
    const int stored = storedCount(adapter->getSortType());
    if (stored == 0) return;
    if (mNext) {
        // Goes forward only from the first entry and only with more than one page stored: at five
        // rows a page, 5 entries do nothing and 6 open the second page.
        if (adapter->getFirst() != 0 || stored <= kSortRowsPerPage) return;
        adapter->setFirst(kSortRowsPerPage);
        grid->updateByAdapter();
        setText(mGUIManager, mPageTextId, "2/2");
        return;
    }
    // Goes back only from the second page; on the first one the click changes nothing.
    if (adapter->getFirst() != kSortRowsPerPage) return;
    adapter->setFirst(0);
    grid->updateByAdapter();
    setText(mGUIManager, mPageTextId, "1/2");
}

// Each next and previous pair shares one grid and one page text; the last argument alone gives the
// direction.
LevelSortNextPageListener::LevelSortNextPageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortLevelGridId, kSortLevelPageTextId, true) {}
LevelSortPrePageListener::LevelSortPrePageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortLevelGridId, kSortLevelPageTextId, false) {}
MoneySortNextPageListener::MoneySortNextPageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortMoneyGridId, kSortMoneyPageTextId, true) {}
MoneySortPrePageListener::MoneySortPrePageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortMoneyGridId, kSortMoneyPageTextId, false) {}
FriendSortNextPageListener::FriendSortNextPageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortFriendGridId, kSortFriendPageTextId, true) {}
FriendSortPrePageListener::FriendSortPrePageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : SortPageListener(gui, farm, kSortFriendGridId, kSortFriendPageTextId, false) {}

void AnimSortPageListener::mouseClicked(const G_MouseEvent&) {
    std::list<SHOPINFOR*>& species = gameData()->getShop()->getAnimaShoplListForSort();
    const int count = static_cast<int>(species.size());
    if (count == 0) return;
    G_WinUserInput* input = userInput();
    int index = input->mAnimalRankingPage + mStep;
    // With 8 species, a step on from index 7 gives 8 and wraps to 0, and a step back from 0 gives
    // -1 and wraps to 7. An index left too high by a shorter list also ends at 0.
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    // Stored before the request, because showRanking takes the species' name, icon and counter
    // from this index when the reply comes.
    input->mAnimalRankingPage = index;
    // mRankingType is not set here; the animal tab has to have made the kind current, or the reply
    // is filed elsewhere.
    friend_sort::requestRanking(mGUIManager, static_cast<int>(FriendSortType::Animal),
                                (*std::next(species.begin(), index))->mGoodsID);
}
