// client/net/net_to_game_trade.cpp
// NetToGameInterface's trade appliers: the bag, storehouse and shop from
// their replies, sales and purchases with game money, the received present,
// and the real-money side (the pay panel, the paid purchase's outcome and
// the purchase history). Everything they change, views included, changes
// under the engine lock: they run on protocol threads while the frame reads
// the same pools and views.
#include "client/net/net_to_game_interface.h"

#include "client/game/bag.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/log_message_results.h"
#include "client/net/net_to_game_views.h"
#include "client/net/trade_replies.h"
#include "client/ui/trade/buy_history_adapter.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "platform/text/gbk_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using Korrin::EngineLockGuard;
using Korrin::logPrint;

using Appliers::data;
using Appliers::input;
using Appliers::mine;
using Appliers::postInfo;
using Appliers::showingMyFarm;

namespace {

// Views of the panels.
constexpr int kToastView = 14;
constexpr int kToastTextView = 17;
constexpr int kMoneyText = 24;
constexpr int kExperienceBar = 58;
constexpr int kLoadingView = 1199;
constexpr int kShopPropsButton = 2019;
constexpr int kPresentNotice = 2108;
constexpr int kPresentNoticeText = 2109;
constexpr int kPersonalBalance = 6011;
// Two pay panels exist with separate sets of views: showBuyUI_PC fills this one and its two lines,
// showBuyUI fills the B set below. showBalance rewrites the balance line of this set, not of the B
// set.
constexpr int kPayPanel = 6054;
constexpr int kPayPrice = 6055;
constexpr int kPayBalance = 6056;
constexpr int kPayPanelB = 6003;
constexpr int kPayPriceB = 6004;
constexpr int kPayBalanceB = 6021;

// What a purchase toast adds when the goods wait in the bag, not on the
// farm: ，已放进背包
constexpr char kIntoBagText[] = "\xA3\xAC\xD2\xD1\xB7\xC5\xBD\xF8\xB1\xB3\xB0\xFC";
constexpr int kOrderNotice = 6053;
constexpr int kSmsHint = 6027;
constexpr int kHistoryGrid = 6013;
constexpr int kHistoryAccount = 6014;
constexpr int kHistoryPage = 6015;
constexpr int kHistoryPageCount = 6016;
constexpr int kHistoryPageLine = 6017;
constexpr int kHistoryEmpty = 6024;
// Rows to a page of the purchase history. buyHistory rounds its page count up by adding 5, this
// size less one, so the two numbers have to change together.
constexpr int kHistoryPageSize = 6;
constexpr int kToastMilliseconds = 2000;

// Null when the view under this id is not a text view, so callers test the result before they use
// it.
Korrin::G_TextView* textView(int id) { return dynamic_cast<Korrin::G_TextView*>(NetToGameViews::view(id)); }

// Ends the blinking loading sign. Without such a view it does nothing, so a reply may call it
// whether or not a wait was being shown.
void stopLoading() {
    if (auto* blink = dynamic_cast<Korrin::G_BlinkView*>(NetToGameViews::view(kLoadingView))) blink->stop();
}

// Expects text already in GBK and the engine lock already held, as it takes no lock of its own.
// The text goes in before show(), so the toast does not come up with the previous message.
void showToast(const std::string& text) {
    NetToGameViews::setText(kToastTextView, text);
    if (auto* toast = dynamic_cast<Korrin::G_Toast*>(NetToGameViews::view(kToastView))) {
        toast->setDuration(kToastMilliseconds);
        toast->show();
    }
}

// A click posted to a view's listener, delivered at the next event pass.
void postClick(int viewID) {
    Korrin::G_View* view = NetToGameViews::view(viewID);
    Korrin::G_EventManager* events = Korrin::G_EventManager::existingInstance();
    // The event is created once both the view and the event manager are known to exist; otherwise
    // the click is silently dropped.
    if (view && events) events->postEvent(new Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, view, 0, 0));
}

// Money or experience added to the player's own record (kinds 1 and 2 of a
// price tip or present), with the money text and experience bar when the
// player's own farm is shown. The level climb stops at a level the table
// lacks or one that needs nothing.
void addToMyRecord(int kind, int amount) {
    // The caller holds the engine lock. A kind other than 1 or 2 changes nothing, neither record
    // nor views.
    PERSONALINFOR* me = mine();
    const bool myFarm = showingMyFarm();
    if (kind == 1) {
        // Here the amount is a difference to add, unlike the sale and purchase replies, which
        // carry the new total and overwrite the money.
        me->money += amount;
        if (myFarm) NetToGameViews::setText(kMoneyText, std::to_string(me->money));
    } else if (kind == 2) {
        const LevelExpPool* table = data()->getLevelExpPool();
        int level = me->level;
        // Despite its name, totalExp holds what is left over inside the current level: the loop
        // subtracts the cost of each level passed before the value is stored back.
        int exp = me->totalExp + amount;
        int need = table->getUpGradeExp(level);
        // One award can climb several levels. With 150 held, 400 added and levels that need 200
        // and then 300, 550 drops to 350, then to 50, two levels up. If the next level needs 400,
        // the bar shows 50/400 = 0.125. The test need > 0 also keeps the loop from running forever
        // on a level that costs nothing.
        while (need > 0 && exp >= need) {
            ++level;
            exp -= need;
            need = table->getUpGradeExp(level);
        }
        me->totalExp = exp;
        me->level = level;
        // The record is updated whichever farm is on screen, but the bar is left alone unless it
        // is the player's own.
        if (myFarm) {
            if (auto* bar = dynamic_cast<Korrin::G_ProgressBar*>(NetToGameViews::view(kExperienceBar)))
                bar->setProgress(need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f);
        }
    }
}

// The catalogue pictures of goods: dir and file, false without a record.
bool goodsPictures(int type, int goodsID, std::string* dir, std::string* file) {
    // Animals, props and ornaments have separate tables, and herbage shares the props table. On
    // false, dir and file are left untouched, so a new record keeps its empty picture names.
    CGoodsConfigPool* goods = data()->getGoodsConfigPool();
    if (type == kGoodsAnimal) {
        if (const GoodsAnimal* r = goods->getGoodsAnimalInfor(goodsID)) {
            *dir = r->picDir;
            *file = r->picFile;
            return true;
        }
    } else if (type == kGoodsHerbage || type == kGoodsProps) {
        if (const GoodsProps* r = goods->getGoodsPropsInfor(goodsID)) {
            *dir = r->picDir;
            *file = r->picFile;
            return true;
        }
    } else if (type == kGoodsOrnament) {
        if (const GoodsOrnament* r = goods->getGoodsOrnamentInfor(goodsID)) {
            *dir = r->picDir;
            *file = r->picFile;
            return true;
        }
    }
    // Reached for an unknown goods type as well as for an id its table lacks; the callers log the
    // two cases apart where they care.
    return false;
}

// The history grid's adapter: a grid does not own its adapter, so the
// newest one lives here until the next history replaces it.
std::unique_ptr<BuyHistoryAdapter>& historyAdapter() {
    // Callers hold the engine lock while they replace the adapter, since the grid may be reading
    // the old one during a frame.
    static std::unique_ptr<BuyHistoryAdapter> adapter;
    return adapter;
}

}  // namespace

// ---- bag ------------------------------------------------------------------------

void NetToGameInterface::decodeBagEx(const std::list<Korrin::tag_PACKAGE_INFO*>& records) {
    // decodeBag takes the same lock again for each record, so the lock must be one that a thread
    // may enter twice. Holding it here as well keeps a frame from reading a half-filled bag.
    EngineLockGuard lock(engineLock());
    logPrint("decodeBagEx Begin ......", "");
    postInfo(kCmdFetchPackage, kStatusSuccess, 0, nullptr);
    // The reply is the whole bag, not a change to it, so the old contents go first. Without this,
    // a second fetch would list the goods twice.
    data()->getBags()->release();
    for (const Korrin::tag_PACKAGE_INFO* r : records) {
        if (!r) continue;
        // Order matters for the front of the bag: herbage and props are each pushed to the front,
        // so they end up reversed. Props A, props B and animal C arrive as A, B, C and are kept as
        // B, A, C.
        decodeBag(static_cast<int>(r->goodsID), static_cast<int>(r->count), static_cast<int>(r->goodsType), r->name);
    }
}

void NetToGameInterface::decodeBag(int goodsID, int count, int goodsType, const char* name) {
    EngineLockGuard lock(engineLock());
    // Unknown types are turned away before anything is allocated or looked up, so the bag holds no
    // entry from this path that the picture tables cannot serve.
    if (goodsType != kGoodsAnimal && goodsType != kGoodsHerbage && goodsType != kGoodsProps &&
        goodsType != kGoodsOrnament) {
        logPrint("decodeBag infor ", "nShopListType = %d Error", goodsType);
        return;
    }
    // The item stays owned here until release() hands it to the bag, so the early return for
    // missing pictures frees it.
    std::unique_ptr<BAGINFOR> item(new BAGINFOR);
    item->mGoodsID = goodsID;
    item->mCount = count;
    item->mGoodsType = goodsType;
    item->mName = name && *name ? Korrin::utf8ToGbkText(name) : std::string();
    // Goods without a catalogue record are left out of the bag altogether, where decodeShop would
    // still list them without pictures.
    if (!goodsPictures(goodsType, goodsID, &item->mPicDir, &item->mPicFile)) {
        logPrint("decodeBag infor ", "nType = %d   not support nGoodsid = %d error", goodsType, goodsID);
        return;
    }
    // Herbage and props lead the bag; animals and ornaments follow.
    if (goodsType == kGoodsAnimal || goodsType == kGoodsOrnament)
        data()->getBags()->putBagInfor(item.release());
    else
        data()->getBags()->putBagInfor_Push_front(item.release());
}

// ---- shop -----------------------------------------------------------------------

void NetToGameInterface::decodeShopEx(const std::list<Korrin::tag_PRODUCT_DETAILS*>& records, int productType) {
    // The shop is not emptied here, unlike the bag and the storehouse: each reply brings one
    // product type, and clearing would throw away the lists of the others.
    EngineLockGuard lock(engineLock());
    for (const Korrin::tag_PRODUCT_DETAILS* r : records) {
        if (!r) continue;
        // Arguments are matched by position, not by name, and nearly all are plain ints, so the
        // compiler will not notice two swapped ones. The values do not run in alphabetical order:
        // valueI comes first, and valueB follows the two times.
        decodeShop(productType, static_cast<int>(r->goodsID), static_cast<int>(r->valueI), static_cast<int>(r->valueA),
                   static_cast<int>(r->valueC), static_cast<int>(r->grade), static_cast<int>(r->valueD),
                   static_cast<int>(r->valueE), r->name, r->description.c_str(), static_cast<int>(r->valueF),
                   static_cast<int>(r->valueG), r->shortText, static_cast<int>(r->firstTime),
                   static_cast<int>(r->secondTime), static_cast<int>(r->valueB), r->valueJ, static_cast<int>(r->valueH),
                   static_cast<int>(r->nSaleState), static_cast<int>(r->yuanBao), r->rmb, r->limitMsg.c_str());
    }
    CShop* shop = data()->getShop();
    // A wait for the props page ends when the herbage list arrives. The records are already in the
    // shop, so the page opened by the posted click finds them. Clearing the flag first means a
    // later herbage reply does not press the button again.
    if (productType == kGoodsHerbage && shop->mPropsPending) {
        shop->mPropsPending = false;
        postClick(kShopPropsButton);
        stopLoading();
    }
}

void NetToGameInterface::decodeShop(int listType, int goodsID, int valueI, int valueA, int valueC, int grade,
                                    int valueD, int valueE, const char* name, const char* description, int valueF,
                                    int valueG, const char* shortText, int firstDuration, int secondDuration,
                                    int valueB, float valueJ, int valueH, int saleState, int yuanBao, float rmb,
                                    const char* limitMsg) {
    EngineLockGuard lock(engineLock());
    std::unique_ptr<SHOPINFOR> item(new SHOPINFOR);
    // A record without a name is kept with an empty one and logged; name and limit text are the
    // strings tested for null here.
    if (name)
        item->mName = Korrin::utf8ToGbkText(name);
    else
        logPrint("pszName = null", " decodeShop ");
    if (limitMsg) item->szLimitMsgInfo = Korrin::utf8ToGbkText(limitMsg);
    // The stored strings are GBK, so they are turned back to UTF-8 for the log.
    logPrint("decodeShop", "GoodsName = %s nSaleState = %d, %d %f szLimitMsgInfo = %s",
             Platform::gbkAsUtf8(item->mName).c_str(), saleState, yuanBao, static_cast<double>(rmb),
             Platform::gbkAsUtf8(item->szLimitMsgInfo).c_str());
    item->mShopListType = listType;
    item->mGoodsID = goodsID;
    item->mValueI = valueI;
    item->mValueA = valueA;
    item->mValueC = valueC;
    item->mGrade = grade;
    item->mValueD = valueD;
    item->mValueE = valueE;
    item->mDescription = decodeUTF8(description);
    item->mValueF = valueF;
    item->mValueG = valueG;
    if (shortText && *shortText) item->mShortText = Korrin::utf8ToGbkText(shortText, 50);
    // Both times are stored in units of 60 with the remainder dropped: 3600 becomes 60, 150
    // becomes 2, and anything below 60 becomes 0.
    item->mFirstDuration = firstDuration / 60;
    item->mSecondDuration = secondDuration / 60;
    item->mValueB = valueB;
    item->mValueJ = valueJ;
    item->mValueH = valueH;
    item->nSaleState = saleState;
    item->mYuanBao = yuanBao;
    item->mRmb = rmb;
    item->mRank = 0;
    // A failed lookup is logged by type but does not stop the record: it goes into the shop with
    // empty picture names.
    if (!goodsPictures(listType, goodsID, &item->mPicDir, &item->mPicFile)) {
        if (listType == kGoodsAnimal)
            logPrint("decodeBag", " nGoodsID = %d Error", goodsID);
        else if (listType == kGoodsHerbage || listType == kGoodsProps)
            logPrint("decodeBag infor", " nGoods = %d Error", goodsID);
        else if (listType == kGoodsOrnament)
            logPrint("decodeBag infor ", "nGoodsid = %d error", goodsID);
        else
            logPrint("decodeBag infor ", "nShopListType = %d Error", listType);
    }
    data()->getShop()->putShopInfor(item.release());
}

// ---- storehouse -------------------------------------------------------------------

void NetToGameInterface::decodeStoreHouseEx(const std::list<Korrin::tag_STORAGE_INFO*>& records) {
    EngineLockGuard lock(engineLock());
    // As with the bag, the reply replaces the whole storehouse. Emptying and refilling happen
    // under one hold of the lock, so a reader that takes it never meets the gap between them.
    data()->getStoreHouse()->release();
    postInfo(kCmdFetchStorageInfo, kStatusSuccess, 0, nullptr);
    for (const Korrin::tag_STORAGE_INFO* r : records) {
        if (!r) continue;
        decodeStoreHouse(static_cast<int>(r->goodsType), static_cast<int>(r->goodsID), static_cast<int>(r->second),
                         static_cast<int>(r->fourth), r->name);
    }
}

void NetToGameInterface::decodeStoreHouse(int goodsType, int goodsID, int count, int value, const char* name) {
    EngineLockGuard lock(engineLock());
    std::unique_ptr<STOREINFOR> item(new STOREINFOR);
    if (name)
        item->mName = Korrin::utf8ToGbkText(name);
    else
        logPrint("pszName = null", " decodeStoreHouse ");
    item->mGoodsType = goodsType;
    item->mGoodsID = goodsID;
    item->mValue = value;
    item->mCount = count;
    // Storehouse pictures come from an icon table keyed by type and id together, not from the
    // tables goodsPictures uses. An item without an icon is dropped, and the unique_ptr frees it.
    const Storage_Icon_INFOR* icon = data()->getGoodsConfigPool()->getStorageIconInfor(goodsType, goodsID);
    if (!icon) {
        logPrint("decodeStoreHouse Error", " nGoodsType = %d, nGoodsID = %d", goodsType, goodsID);
        return;
    }
    item->mPicDir = icon->picDir;
    item->mPicFile = icon->picFile;
    data()->getStoreHouse()->putStoreInfor(item.release());
}

// ---- sales and purchases -------------------------------------------------------------

void NetToGameInterface::sellPurchaseMsg(int income, int money, const std::list<Korrin::tag_PRODUCT_TYPE_INFO>& sold) {
    EngineLockGuard lock(engineLock());
    // The server's figure is the balance after the sale, so it overwrites the old one; income
    // serves the message and the posted result and must not be added on top.
    mine()->money = money;
    const std::string text = Korrin::fillUiText(str_sold_purchase_succeed_tip, {income}, 256);
    CStoreHouse* store = data()->getStoreHouse();
    for (const Korrin::tag_PRODUCT_TYPE_INFO& entry : sold) {
        const int type = static_cast<int>(entry.goodsType);
        const int goodsID = static_cast<int>(entry.goodsID);
        // Goods sold but not found in the storehouse are logged and skipped, so one stale entry
        // does not hold up the rest of the sale.
        STOREINFOR* item = store->getStorageInfor(type, goodsID);
        if (!item) {
            logPrint("sellPurchaseMsg", " nType = %d, nGoodsID = %d Error", type, goodsID);
            continue;
        }
        // With 10 held and 4 sold, 6 remain. With 10 or more sold the entry is erased instead, so
        // no row is left with a zero or negative count.
        if (static_cast<unsigned>(item->mCount) > entry.count) {
            item->mCount -= static_cast<int>(entry.count);
            logPrint("sellPurchaseMsg", " nType = %d, nGoodsID = %d Error", type, goodsID);
        } else {
            store->erase(type, goodsID);
        }
    }
    // Posted after the storehouse is settled. The text goes on the heap because the posted entry
    // outlives this call.
    postInfo(kCmdSellProduct, kStatusSuccess, income, new std::string(text));
}

void NetToGameInterface::sellAllPurchase(int income, int money) {
    logPrint("全部卖出:", "金币%d", income);
    EngineLockGuard lock(engineLock());
    // The sale is described in a list of its own because sellPurchaseMsg erases from the
    // storehouse; walking the storehouse list while it shrinks would break the iteration.
    std::list<Korrin::tag_PRODUCT_TYPE_INFO> sold;
    for (const STOREINFOR* item : data()->getStoreHouse()->getStorageList()) {
        Korrin::tag_PRODUCT_TYPE_INFO entry;
        entry.goodsType = static_cast<uint32_t>(item->mGoodsType);
        entry.goodsID = static_cast<uint32_t>(item->mGoodsID);
        // Selling exactly the held count makes the test in sellPurchaseMsg fail for each entry, so
        // each one is erased, not reduced.
        entry.count = static_cast<uint32_t>(item->mCount);
        sold.push_back(entry);
    }
    // The lock is still held from the copying above, so the storehouse cannot change between the
    // snapshot and the sale. An empty storehouse still updates the money and posts the result.
    sellPurchaseMsg(income, money, sold);
}

void NetToGameInterface::purchaseGoodsMsg(int cost, int goodsType, int goodsID, int count, int money) {
    EngineLockGuard lock(engineLock());
    // money is the balance after the purchase and replaces the old one; cost is used for the
    // message alone.
    mine()->money = money;
    std::string said = Korrin::fillUiText(str_tips4, {cost}, 256);
    // Only an ornament is put to use at once; everything else the player
    // must find in the bag.
    if (goodsType != kGoodsOrnament) said = Korrin::cutGbkText(said + kIntoBagText, 255);
    postInfo(kCmdPurchase, kStatusSuccess, goodsID, new std::string(said));
    if (goodsType != kGoodsAnimal && goodsType != kGoodsHerbage) {
        // A bought ornament is a theme item, now in use.
        data()->getShop()->setThemeUsedState(goodsID, 1);
        return;
    }
    CBag* bag = data()->getBags();
    if (bag->getBagInfor(goodsType, goodsID)) return;
    // From here to putBagInfor there is no early return, so the raw pointer always reaches the
    // bag, even when the name or the pictures are not found.
    BAGINFOR* item = new BAGINFOR;
    item->mGoodsID = goodsID;
    item->mCount = count;
    item->mGoodsType = goodsType;
    // The purchase reply brings no name, so it is borrowed from the shop record; without one the
    // bag entry stays unnamed.
    if (const SHOPINFOR* shop = data()->getShop()->getShopInfor(goodsType, goodsID)) item->mName = shop->mName;
    if (!goodsPictures(goodsType, goodsID, &item->mPicDir, &item->mPicFile)) {
        if (goodsType == kGoodsAnimal)
            logPrint("decodeBag", " nGoodsID = %d Error", goodsID);
        else
            logPrint("decodeBag infor", " nGoods = %d Error", goodsID);
    }
    bag->putBagInfor(item);
}

void NetToGameInterface::useUseMagicBox(int status, int boxGoodsID, const char* text,
                                        std::list<Korrin::MAGIC_BOX_INFO> boxes) {
    EngineLockGuard lock(engineLock());
    const std::string converted = text ? Korrin::utf8ToGbkText(text, std::strlen(text) + 1) : std::string();
    // What the box held in kinds 1 and 2 is gathered here and travels in the queued result; this
    // method does not add it to the player's record.
    int money = 0;
    int second = 0;
    CBag* bag = data()->getBags();
    for (const Korrin::MAGIC_BOX_INFO& box : boxes) {
        // Kinds 1 and 2 are amounts, and any other kind is read as a goods id. Each amount is
        // assigned, not summed, so if a kind came twice the last one would count.
        if (box.kind == 1) {
            money = box.count;
            continue;
        }
        if (box.kind == 2) {
            second = box.count;
            continue;
        }
        const SHOPINFOR* shop = data()->getShop()->getShopInfor(kGoodsAnimal, box.kind);
        // The shop record supplies both the type and the name of the goods, so an id the shop does
        // not know cannot be put in the bag and is passed over.
        if (!shop) {
            logPrint("useUseMagicBox", "no shop record for nGoodsID = %d", box.kind);
            continue;
        }
        const int type = shop->mShopListType;
        // Goods already held grow in place: 3 in the bag and 2 from the box make 5, with no second
        // entry.
        if (BAGINFOR* held = bag->getBagInfor(type, box.kind)) {
            held->mCount += box.count;
            continue;
        }
        if (type != kGoodsAnimal && type != kGoodsProps && type != kGoodsHerbage) {
            // Anything else in a box is a theme item: owned, not in use.
            data()->getShop()->setThemeUsedState(box.kind, 0);
            continue;
        }
        BAGINFOR* item = new BAGINFOR;
        item->mGoodsID = box.kind;
        item->mCount = box.count;
        item->mGoodsType = type;
        item->mName = shop->mName;
        // The result is ignored on purpose of the flow: without pictures the goods still enter the
        // bag, with empty picture names.
        goodsPictures(type, box.kind, &item->mPicDir, &item->mPicFile);
        bag->putBagInfor(item);
    }
    if (status == kStatusSuccess) {
        if (BAGINFOR* opened = bag->getBagInfor(kGoodsProps, boxGoodsID)) {
            // One box is used up per opening. The count is lowered before the test, so the last
            // box goes from 1 to 0 and its entry is erased. opened must not be used after that.
            if (--opened->mCount <= 0) bag->eraseBag(kGoodsProps, boxGoodsID);
        } else {
            logPrint("useUseMagicBox", "no box nGoodsID = %d in the bag", boxGoodsID);
        }
    }
    NET_RET_INFO info;
    info.act = kCmdSplitPresent;
    info.status = kStatusSuccess;
    info.value = money;
    // The number and the text are separate heap objects because the queued entry is read after
    // this call has returned and its locals are gone.
    info.payload = new int(second);
    info.extra = new std::string(converted);
    input()->mNetRetInfos.push_back(info);
}

void NetToGameInterface::decodeReceivedPrice(unsigned status, const char* text, const char* errorText, int kind,
                                             int amount) {
    EngineLockGuard lock(engineLock());
    stopLoading();
    // Cleared on both outcomes, as is the loading sign, before the reply is judged.
    data()->getPersonalInforPool()->mLoginByte = 0;
    // The present is credited when the status is success and there is a text to show; any other
    // reply leaves the record alone and ends in the toast with errorText.
    if (status == kStatusSuccess && text && *text) {
        addToMyRecord(kind, amount);
        NetToGameViews::setText(kPresentNoticeText, "    " + Korrin::utf8ToGbkText(text));
        NetToGameViews::setVisible(kPresentNotice, true);
        return;
    }
    showToast(Korrin::utf8ToGbkText(errorText));
}

void NetToGameInterface::decodePriceTip(const char* text, int kind, int amount) {
    // The record and the views are the frame's too.
    EngineLockGuard lock(engineLock());
    // The record changes before the tip appears, so money and experience on screen already include
    // the amount the toast speaks of.
    addToMyRecord(kind, amount);
    NetToGameViews::setText(5121, Korrin::utf8ToGbkText(text, 512));
    if (auto* toast = dynamic_cast<Korrin::G_Toast*>(NetToGameViews::view(5122))) toast->show();
}

// ---- real-money purchases ----------------------------------------------------------

void NetToGameInterface::showBuyUI_PC() {
    // The protocol object is fetched before the block because it is needed again after the lock is
    // released.
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    {
        EngineLockGuard lock(engineLock());
        NetToGameViews::setText(kPayBalance,
                                Korrin::fillUiText(str_you_account, {static_cast<double>(mine()->balance)}, 300));
        NetToGameViews::setText(
            kPayPrice,
            Korrin::fillUiText(str_product_totalprice_hint, {static_cast<double>(protocol->pendingTotalPrice())}, 200));
        NetToGameViews::setVisible(kPayPanel, true);
    }
    // The balance may have grown on the pay page since the game last asked:
    // the reply rewrites the balance line while the panel shows. Queued
    // outside the engine lock, so the frame never waits on the network.
    protocol->getBalance(false);
}

void NetToGameInterface::showBalance() {
    EngineLockGuard lock(engineLock());
    const double balance = mine()->balance;
    // A hidden view is not written, so whatever opens the panel must fill in the balance itself,
    // as showBuyUI_PC does.
    if (NetToGameViews::isVisible(NetToGameViews::view(kPayPanel)))
        NetToGameViews::setText(kPayBalance, Korrin::fillUiText(str_you_account, {balance}, 300));
    if (NetToGameViews::isVisible(NetToGameViews::view(kPersonalBalance))) {
        char figure[32] = {};
        // One decimal is shown, so 12.34 reads 12.3. snprintf cuts the figure to the buffer if it
        // should ever be longer.
        std::snprintf(figure, sizeof figure, "%0.1f", balance);
        NetToGameViews::setText(kPersonalBalance, figure);
    }
}

void NetToGameInterface::showBuyUI() {
    EngineLockGuard lock(engineLock());
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    NetToGameViews::setText(kPayBalanceB,
                            Korrin::fillUiText(str_you_account, {static_cast<double>(mine()->balance)}, 300));
    if (Korrin::G_TextView* price = textView(kPayPriceB)) {
        // The wrapping style is set before the text so that the price line is laid out with it.
        price->setStyle(Korrin::TEXT_STYLE_AUTO_RETURN);
        price->setText(
            Korrin::fillUiText(str_product_totalprice_hint, {static_cast<double>(protocol->pendingTotalPrice())}, 200));
    }
    NetToGameViews::setVisible(kPayPanelB, true);
}

void NetToGameInterface::buyProduct(CFarmScriptInterface*) {
    int bound = -1;
    {
        // The lock covers just the reading of the flag. Were it still held during showBuyUI_PC,
        // that method's inner block would not really release it, and the balance request would go
        // out under the lock.
        EngineLockGuard lock(engineLock());
        bound = mine()->hasBind;
    }
    if (bound == 1) {
        showBuyUI_PC();
        return;
    }
    // A click that shows nothing says why.
    logPrint("buyProduct", "no payment step: the account is not bound to the payment service (%d)", bound);
}

void NetToGameInterface::resultSms(const char* order, const char* /*text*/) {
    // A non-empty order brings up the notice and ends here, with no new requests. A null or empty
    // one goes on to the toast and the refresh below.
    if (order && *order) {
        EngineLockGuard lock(engineLock());
        NetToGameViews::setVisible(kOrderNotice, true);
        return;
    }
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    {
        EngineLockGuard lock(engineLock());
        showToast(Korrin::fillUiText(str_order_Zorvoaccount, {static_cast<double>(protocol->pendingTotalPrice())}, 200));
    }
    // Fresh balance and account flags for the next pay panel; sent outside
    // the engine lock, so the frame never waits on the network.
    protocol->checkAccount(true);
    // showBuyUI_PC asks with false, this path with true, so the two requests are not
    // interchangeable.
    protocol->getBalance(true);
}

void NetToGameInterface::smsBuyHint() {
    // The hook runs before the lock is taken, so whatever it does cannot hold up the frame. With
    // no hook set, the hint still appears.
    if (auto hook = Korrin::GFarmProtocol::getInstance()->smsHook()) hook(mSmsText1, mSmsText2);
    EngineLockGuard lock(engineLock());
    NetToGameViews::setVisible(kSmsHint, true);
}

void NetToGameInterface::buyHistory(unsigned total, std::list<Korrin::tag_BUY_HISTORY_ITEM*> records, float spent) {
    logPrint("buyHistory", "total = %d", static_cast<int>(total));
    EngineLockGuard lock(engineLock());
    NetToGameViews::setText(kHistoryAccount,
                Korrin::fillUiText(str_paid_account_info, {mine()->balanceText, static_cast<double>(spent)}, 256));
    // The new adapter is complete before the grid is touched, and the old one is still alive at
    // this point.
    std::unique_ptr<BuyHistoryAdapter> adapter(new BuyHistoryAdapter(Korrin::G_GUIManager::existingInstance(), records));
    if (auto* grid = dynamic_cast<Korrin::G_GridView*>(NetToGameViews::view(kHistoryGrid))) {
        // The grid must be moved to the new adapter before historyAdapter() is assigned below, as
        // that assignment destroys the old one. The other way round, the grid would point at freed
        // memory.
        grid->setAdapter(adapter.get(), true);
        grid->updateByAdapter();
    }
    // The grid holds the adapter from now on; the previous one goes.
    historyAdapter() = std::move(adapter);
    NetToGameViews::setVisible(kHistoryEmpty, total == 0);
    int page = 0;
    // The current page is read back from its own text view, which serves as the store for it. A
    // missing view or a text that is not a number gives 0.
    if (Korrin::G_TextView* current = textView(kHistoryPage)) page = std::atoi(current->getText().c_str());
    // Rounds up to whole pages: 12 records give 17 / 6 = 2, and 13 give 18 / 6 = 3. No records
    // give 0, which the next line raises to 1, so the page line never shows zero pages in total.
    int pages = static_cast<int>((total + 5) / kHistoryPageSize);
    if (pages < 1) pages = 1;
    NetToGameViews::setText(kHistoryPageCount, std::to_string(pages));
    if (Korrin::G_TextView* line = textView(kHistoryPageLine)) {
        line->setText(Korrin::fillUiText("%d/%d", {page, pages}, 100));
        // The text can change width, as from 9/9 to 10/10, so the line is laid out again.
        line->requestLayout();
    }
}
