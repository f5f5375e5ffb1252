// client/net/net_to_game_present.cpp
// The present applier (the bag or theme ornament given away and the result
// line) and the expert panel, which shows the bonus tables of the last
// expert-bonus reply two entries a page, or the rank table past the entries.
#include "client/net/net_to_game_interface.h"

#include "client/game/bag.h"
#include "client/game/game_records.h"
#include "client/game/shop.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

#include <cstdint>

using Korrin::EngineLockGuard;
using NetToGameViews::setText;
using NetToGameViews::setVisible;
using NetToGameViews::view;


namespace {

constexpr int kServerTextCapacity = 128;
constexpr unsigned kGrassGoodsID = 40006;

// The present failure dialog and its text.
constexpr int kDialogView = 6051;
constexpr int kDialogTextView = 6052;

// The expert panel.
constexpr int kExpertPanel = 6028;
constexpr int kExpertPageNumber = 6029;
constexpr int kExpertPageCount = 6030;
constexpr int kExpertPageText = 6032;
constexpr int kFirstEntryViews = 6033;   // 6033..6037
constexpr int kSecondEntryViews = 6038;  // 6038..6042
constexpr int kEntryViewCount = 5;
constexpr int kRankTableText = 6043;
constexpr int kRankTableFrame = 6044;
constexpr int kEntriesFrame = 6045;

// Matches by goods id alone, whatever the goods type, and takes the first hit; null entries are
// passed over. The bag keeps ownership, so the pointer should not be used once eraseBag has
// removed the item.
BAGINFOR* bagItemWithId(unsigned goodsId) {
    for (BAGINFOR* item : CBag::getInstance()->getList()) {
        if (item && item->mGoodsID == static_cast<int>(goodsId)) return item;
    }
    return nullptr;
}

// The theme ornament of this goods id, in theme order; null when none.
SceneThemeItem* themeOrnamentWithId(unsigned goodsId) {
    for (CBaseSceneTheme* theme : CShop::getInstance()->getThemeList()) {
        if (!theme) continue;
        // Walked by reference, so the returned pointer reaches the theme's own item and
        // decodePresent can change it in place.
        for (SceneThemeItem& item : theme->mBlocks) {
            if (item.mGoodsID == static_cast<int>(goodsId)) return &item;
        }
    }
    return nullptr;
}

// The stored words of an expert entry: the reply's {unused, goods id,
// increase, reduction} is kept as {unused, increase, reduction, goods id}.
constexpr int kExpertIncreaseWord = 1;
constexpr int kExpertReductionWord = 2;
constexpr int kExpertGoodsWord = 3;

// One expert entry into five views from `first`; false when the shop does
// not know the animal.
bool fillExpertEntry(int first, const uint32_t entry[4]) {
    const SHOPINFOR* goods =
        CShop::getInstance()->getShopInfor(kGoodsAnimal, static_cast<int>(entry[kExpertGoodsWord]));
    // Checked before any view is touched, so an unknown animal leaves the five views as they were.
    if (!goods) return false;
    const char* name = goods->mName.c_str();
    // The percent sign is passed as an argument for "%s", so an increase of 15 reads " 15%".
    const std::string texts[kEntryViewCount] = {
        formatText(uiFormat(&str_xxx_privilege), name),
        formatText(uiFormat(&str_xxx_increase), name),
        formatText(" %d%s", static_cast<int>(entry[kExpertIncreaseWord]), "%"),
        formatText(uiFormat(&str_xxx_minus), name),
        formatText(" %d%s", static_cast<int>(entry[kExpertReductionWord]), "%"),
    };
    for (int i = 0; i < kEntryViewCount; ++i) {
        setText(view(first + i), texts[i]);
        setVisible(view(first + i), true);
    }
    return true;
}

void setEntryViewsVisible(int first, bool visible) {
    for (int i = 0; i < kEntryViewCount; ++i) setVisible(view(first + i), visible);
}

}  // namespace

// Builds a PresentResult, updates the bag or the theme on success, and passes the result on
// through postRecord. The dialog status is the exception: its text goes straight into the dialog,
// no record is posted, and the result is deleted here because nothing else takes it over. Other
// codes post the result with just the code and the server's text.
void NetToGameInterface::decodePresent(unsigned code, unsigned goodsId, unsigned count, const char* text) {
    EngineLockGuard lock(engineLock());
    PresentResult* result = new PresentResult;
    result->code = static_cast<int>(code);
    if (text) {
        // Zero-filled, so a conversion that writes nothing leaves an empty text instead of stray
        // bytes.
        char converted[kServerTextCapacity] = {};
        uft8ToGbk(kServerTextCapacity, text, converted);
        result->serverText = converted;
    }
    if (code == kStatusSuccess) {
        std::string name;
        // The bag is searched first, and goods not found there are treated as an ornament. If no
        // theme holds the id either, the result is still of the ornament type, with an empty name.
        BAGINFOR* item = bagItemWithId(goodsId);
        if (item) {
            result->goodsType = item->mGoodsType;
            name = item->mName;
        } else {
            if (SceneThemeItem* ornament = themeOrnamentWithId(goodsId)) {
                name = ornament->mText1;
                // With -1 the item no longer matches this goods id, so the next present of the
                // same goods finds the next ornament that carries it.
                ornament->mGoodsID = -1;  // given away
            }
            result->goodsType = kGoodsOrnament;
        }
        const int given = static_cast<int>(count);
        switch (result->goodsType) {
        case kGoodsProps:
            result->line = formatText(uiFormat(&str_presnet_tip3), given, str_unit_tip, name.c_str());
            break;
        case kGoodsHerbage:
            // This one herbage id shows the amount given, so a count of 5 reads 5, while the other
            // herbage lines show 1. Only the type in the result changes here; the bag item keeps
            // its own, which the removal below relies on.
            if (goodsId == kGrassGoodsID) {
                result->line = formatText(uiFormat(&str_presnet_tip3), given, str_present_cao_measure, name.c_str());
                result->goodsType = kGoodsAnimal;
            } else {
                result->line = formatText(uiFormat(&str_presnet_tip3), 1, str_present_shi_liao_measure, name.c_str());
            }
            break;
        case kGoodsAnimal:
            result->line =
                formatText(uiFormat(&str_presnet_tip3), 1, str_use_ornament_buy_error_measure, name.c_str());
            break;
        case kGoodsOrnament:
            result->line = formatText(uiFormat(&str_presnet_tip4), name.c_str());
            break;
        default:
            break;
        }
        // Ornaments were already dealt with in the theme. For bag goods, 5 held and 3 given leave
        // 2, while 5 given leave 0 and the entry is removed.
        if (result->goodsType != kGoodsOrnament && item) {
            item->mCount -= given;
            // Has to be the last use of the item, as the bag gives it up here.
            if (item->mCount <= 0) CBag::getInstance()->eraseBag(item->mGoodsType, item->mGoodsID);
        }
    } else if (code == kStatusPresentDialogText) {
        setText(view(kDialogTextView), result->serverText);
        setVisible(view(kDialogView), true);
        delete result;
        return;
    }
    // The result travels on as the record's payload, so it must not be deleted after this call.
    postRecord(kCmdPresent, static_cast<int>(code), result, nullptr, 0);
}

// Shows the given page, counted from 1, out of a local copy of the tables; it sends no request of
// its own. Pages that hold entries show the entry frame. A page below 1 or past the entries shows
// the rank table instead.
void NetToGameInterface::obtainExpert(int page) {
    EngineLockGuard lock(engineLock());
    const Korrin::ExpertBonusTables tables = Korrin::GFarmProtocol::getInstance()->expertBonus();
    const uint32_t entries = tables.secondCount < Korrin::ExpertBonusTables::kMaxEntries
                                 ? tables.secondCount
                                 : Korrin::ExpertBonusTables::kMaxEntries;
    // Two entries a page, then the rank table as the last page, so the
    // arrows reach it and a player without entries sees "1/1".
    const int pages = static_cast<int>((entries + 1) / 2) + 1;
    setVisible(view(kExpertPanel), true);
    setText(view(kExpertPageText), formatText("%d/%d", page, pages));
    if (auto* number = dynamic_cast<Korrin::G_TextView*>(view(kExpertPageNumber))) number->setText(page);
    if (auto* total = dynamic_cast<Korrin::G_TextView*>(view(kExpertPageCount))) total->setText(pages);

    // Page p shows entries 2p - 1 and 2p, counted from 1.
    const long long first = 2LL * page - 2;
    // With 3 entries there are (3 + 1) / 2 + 1 = 3 pages. Page 1 starts at index 0, page 2 at
    // index 2 with a single entry, and page 3 at index 4, which is past the end and so gives the
    // rank table. The test for page 1 keeps a negative index out of the array.
    if (page >= 1 && first < static_cast<long long>(entries)) {
        setVisible(view(kRankTableText), false);
        setVisible(view(kRankTableFrame), false);
        setVisible(view(kEntriesFrame), true);
        if (!fillExpertEntry(kFirstEntryViews, tables.second[first])) return;
        if (first + 1 < static_cast<long long>(entries)) {
            fillExpertEntry(kSecondEntryViews, tables.second[first + 1]);
        } else {
            // An odd last entry stands alone, so the lower block has to be hidden or it would
            // still show the entry of an earlier page.
            setEntryViewsVisible(kSecondEntryViews, false);
        }
        return;
    }
    // The same views serve every page, so what an entry page left visible must be hidden before
    // the rank table appears.
    setEntryViewsVisible(kFirstEntryViews, false);
    setEntryViewsVisible(kSecondEntryViews, false);
    setVisible(view(kEntriesFrame), false);
    setVisible(view(kRankTableText), true);
    setVisible(view(kRankTableFrame), true);
    std::string table = formatText(" %s  %s  %s     \n", str_expert_rank, str_expert_inc, str_expert_min);
    // The count is limited to the array size, because it bounds the index in the loop below.
    const uint32_t rows = tables.firstCount < Korrin::ExpertBonusTables::kMaxEntries
                              ? tables.firstCount
                              : Korrin::ExpertBonusTables::kMaxEntries;
    for (uint32_t i = 0; i < rows; ++i) {
        // The rank is the row's position counted from 1: a first row with 10 and 5 in its second
        // and third words prints 1, 10% and 5%.
        table += formatText("   %d      %d%%       %d%%     \n", static_cast<int>(i + 1),
                            static_cast<int>(tables.first[i][1]), static_cast<int>(tables.first[i][2]));
    }
    setText(view(kRankTableText), table);
}
