// The trade replies: each class takes its whole payload and refuses what its
// wire rules refuse; then, on a farm loaded from the loopback game server,
// the bag, storehouse and shop fill from their replies, sales and purchases
// change them and the player's money, and the real-money panels and the
// purchase history show what the Parts of the panels expect.
#include "client/net/trade_replies.h"

#include "client/game/bag.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/net/applier_texts.h"
#include "client/ui/trade/buy_history_adapter.h"
#include "protocol/byte_writer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/net/scripted_farm.h"
#include "tests/support/reply_writer.h"

#include <functional>
#include <memory>

using namespace Korrin;
using namespace TestSupport;

namespace {



// One bag record: three numbers of 4 bytes and a 30-byte name, 42 bytes in all. On the wire the
// type comes after the count.
std::string package(uint32_t goods, uint32_t count, uint32_t type, const std::string& name) {
    return u32s({goods, count, type}) + fixedField(name, 30);
}

// One storehouse record of 46 bytes, four numbers and the name. The parameters start with the
// type, but the wire starts with the goods id.
std::string storage(uint32_t type, uint32_t goods, uint32_t count, uint32_t value, const std::string& name) {
    return u32s({goods, count, type, value}) + fixedField(name, 30);
}

// Floats travel with the low byte first, unlike the integers that details() writes high byte
// first, so they need a writer of their own.
std::string le32(float f) {
    ByteWriter w;
    w.f32le(f);
    return w.take();
}

// One shop item; fields count up from `goods` so each lands in its place.
std::string details(uint32_t goods, float rmb = 1.5f, const std::string& limit = "lim") {
    // The order of these writes is the wire layout. Nothing in the record names its fields, so
    // moving one line shifts all that follow it.
    ByteWriter w;
    w.u32be(goods);
    w.u32be(1);        // not used
    w.u32be(8);        // value B
    w.u32be(12);       // value I
    w.f32le(16.5f);    // value J
    w.u32be(20);       // value A
    w.u32be(24);       // value C
    w.u32be(28);       // grade
    // Both floats have a fraction so that the tests can tell cutting from rounding: -32.9 becomes
    // -32 and 36.9 becomes 36.
    w.f32le(-32.9f);   // value D
    w.f32le(36.9f);    // value E
    // Sent in seconds and kept in whole minutes: 600 gives 10, and 119 gives 1 because the
    // remainder is dropped.
    w.u32be(600);      // first time
    w.u32be(119);      // second time
    w.string(fixedField("cow", 30));
    w.u32be(78);
    w.u32be(82);
    w.string(fixedField("short", 30));
    // text() puts a length before the bytes, whereas fixedField() fills a set width, so the
    // record's size depends on this text and on the limit text.
    w.string(text("desc"));
    w.u32be(118);       // value H
    w.u32be(2);         // sale state
    w.u32be(300);       // YuanBao
    w.f32le(rmb);
    w.string(text(limit));
    return w.take();
}

// The time takes a fixed 20 bytes, while the name brings its own length and makes the record's
// size vary.
std::string historyRecord(const std::string& time, const std::string& name) {
    return u32s({1, 2}) + le32(3.5f) + fixedField(time, 20) + text(name);
}

}  // namespace

TEST(TradeReplies, PayloadsAcceptedAndRefused) {
    const std::string bag2 = package(1, 1, 51, "a") + package(2, 1, 50, "b");
    const std::string store = storage(53, 7001, 2, 0, "e") + storage(53, 7002, 1, 0, "m");
    // The order ends in a length-prefixed text, so dropping the last byte leaves a length that
    // points past the end, which one case below relies on.
    const std::string order = fixedField("k", 32) + fixedField("ORDER", 20) + text("thanks");
    // The last number before the records is their count, 2 here; the first number is the total
    // over all pages.
    const std::string history = u32s({2}) + le32(2.5f) + u32s({0, 2}) + historyRecord("2026-1-2 3:4:5", "cow") +
                                historyRecord("2026-1-3 3:4:5", "hen");
    const std::string types = u32s({2, 51}) + fixedField("a", 30) + u32s({50}) + fixedField("b", 30);
    const std::string shop = u32s({2}) + details(40001) + details(40002);
    struct Case {
        const char* name;
        // A factory rather than an object, because each decode needs a fresh result whose success
        // flag no earlier payload has set.
        std::function<IFarmResult*()> make;
        std::string payload;
        bool ok;
        // Null means that the log text is not compared for this case.
        const char* refusal = nullptr;
        bool cutsMayDecode = false;  // whole records may stand alone
    };
    // A bag reply carries no count, so 84 bytes are two records and a cut at 42 is still a whole
    // reply, but 85 is refused. The storehouse reply tolerates a tail: 45 spare bytes are one
    // short of another record.
    const Case cases[] = {
        {"3001 84 bytes", [] { return new GPackageInfoResult; }, bag2, true, nullptr, true},
        {"3001 85 bytes", [] { return new GPackageInfoResult; }, bag2 + "x", false},
        {"4001", [] { return new GSellProductResult; }, u32s({5, 7}), true},
        {"4001 9 bytes", [] { return new GSellProductResult; }, u32s({5, 7}) + "x", false, "not enough data!\n"},
        {"4002 9 bytes", [] { return new GPurchaseResult; }, u32s({5, 7}) + "x", false, "wrong data size!\n"},
        {"4003", [] { return new GSellAllResult; }, u32s({5, 7}), true},
        {"4004", [] { return new GGBuyByRMBResult; }, order, true},
        {"4004 text past end", [] { return new GGBuyByRMBResult; }, order.substr(0, order.size() - 1), false,
         "not enough data!\n"},
        {"4005", [] { return new OrderValidateResult; }, "\x01", true},
        {"4005 empty", [] { return new OrderValidateResult; }, "", false, "not enough data!\n"},
        {"4006", [] { return new BuyHistoryResult; }, history, true},
        {"4006 12 bytes", [] { return new BuyHistoryResult; }, u32s({0, 0, 0}), false, "not enough data!\n"},
        {"6001 92 + 45 bytes", [] { return new GStorageInfoResult; }, store + std::string(45, 'x'), true, nullptr,
         true},
        {"6002", [] { return new GFetchProductTypeResult; }, types, true, nullptr, true},
        {"6002 count past end", [] { return new GFetchProductTypeResult; }, u32s({3}), false,
         "parse error : not enough data!\n"},
        {"6003", [] { return new GProductDetailsResult; }, shop, true},
        {"6003 one byte more", [] { return new GProductDetailsResult; }, shop + "x", false},
        {"6003 count past end", [] { return new GProductDetailsResult; }, u32s({1}), false, "wrong data size!\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IFarmResult> result(c.make());
        std::string log;
        EXPECT_EQ(decodeQuietly(*result, replyBody(10000, c.payload), &log), c.ok) << c.name;
        // In these cases the flag agrees with the return value; the next test has replies where
        // the two differ.
        EXPECT_EQ(result->success, c.ok) << c.name;
        if (c.refusal) EXPECT_NE(log.find(c.refusal), std::string::npos) << c.name << ": " << log;
        if (!c.ok || c.cutsMayDecode) continue;
        // Tries each proper prefix, from the empty payload up to one byte short of the whole.
        for (std::size_t cut = 0; cut < c.payload.size(); ++cut) {
            std::unique_ptr<IFarmResult> shorter(c.make());
            decodeQuietly(*shorter, replyBody(10000, c.payload.substr(0, cut)));
            // Only the flag is checked, since decode may answer true and still leave success
            // unset.
            EXPECT_FALSE(shorter->success) << c.name << " cut " << cut;
        }
    }
}

TEST(TradeReplies, FieldsAsTheyArrive) {
    GProductDetailsResult shop;
    ASSERT_TRUE(decodeQuietly(shop, replyBody(10000, u32s({1}) + details(40001, 1.5f))));
    ASSERT_EQ(shop.records.size(), 1u);
    // A reference into the result's own record, valid only while `shop` lives.
    const tag_PRODUCT_DETAILS& r = *shop.records[0];
    EXPECT_EQ(r.goodsID, 40001u);
    // 1.5 is 3FC00000 in hexadecimal, low byte first here. The length 4 is passed because the
    // bytes begin with zeros, which would otherwise end the string at once.
    EXPECT_EQ(le32(r.rmb), std::string("\x00\x00\xC0\x3F", 4));
    EXPECT_FLOAT_EQ(r.rmb, 1.5f);
    EXPECT_EQ(r.description, "desc");
    EXPECT_EQ(r.limitMsg, "lim");
    EXPECT_EQ(r.yuanBao, 300u);
    EXPECT_STREQ(r.shortText, "short");

    // The history's count leaves bytes over: decode answers, success stays unset.
    BuyHistoryResult history;
    // The record count is 0, so the trailing "x" belongs to no record.
    EXPECT_TRUE(decodeQuietly(history, replyBody(10000, u32s({0}) + le32(0.0f) + u32s({0, 0}) + "x")));
    EXPECT_FALSE(history.success);
    // 7019 reads the head only and never sets success.
    GIPadBuyResult ipad;
    EXPECT_TRUE(decodeQuietly(ipad, replyBody(10000, "")));
    EXPECT_FALSE(ipad.success);
}

namespace {

class TradeFarm : public ScriptedFarm {
protected:
    CBag* bag() { return game->getBags(); }
    CStoreHouse* store() { return game->getStoreHouse(); }

    // Loads eggs worth 4 each, three of a second product and goods 9999, which has no icon and is
    // not kept. A failed ASSERT leaves only this helper, and the calling test goes on.
    void fillStore(uint32_t eggs) {
        script(6001, 10000, storage(53, kFarmProductGoods, eggs, 4, "egg") + storage(53, kSecondProductGoods, 3, 0, "m") +
                                storage(53, 9999, 1, 0, "no icon"));
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->getStorageInfo(true));
    }
};

}  // namespace

TEST_F(TradeFarm, PackageReplyOrdersTheBag) {
    // The animal is sent first and the egg last, so neither the order expected below nor the
    // missing egg can come from plain copying.
    script(3001, 10000,
           package(kFarmAnimalType, 1, 51, "cow") + package(kPropsGoods, 2, 50, "p1") +
               package(kSecondPropsGoods, 3, 50, "p2") + package(kOrnamentGoods, 1, 52, "tree") +
               package(7001, 1, 53, "egg"));
    {
        CaptureStdout capture;
        ASSERT_TRUE(protocol->getPackageInfo(true));
        // Type 53 belongs to the storehouse, so the bag logs the egg and leaves it out while still
        // taking the other records.
        EXPECT_NE(capture.finish().find("nShopListType = 53 Error"), std::string::npos);
    }
    std::vector<int> order;
    for (const BAGINFOR* item : bag()->getList()) order.push_back(item->mGoodsID);
    // Both props come first, the later one ahead of the earlier, then the animal and the ornament.
    EXPECT_EQ(order, (std::vector<int>{kSecondPropsGoods, kPropsGoods, kFarmAnimalType, kOrnamentGoods}));
    // The record has no picture field; the file name is looked up from the goods id.
    EXPECT_EQ(bag()->getBagInfor(51, kFarmAnimalType)->mPicFile, "cow.png");
    EXPECT_EQ(bag()->getBagInfor(51, kFarmAnimalType)->mName, "cow");
    const auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdFetchPackage);
    EXPECT_EQ(posted[0].status, 10000);
}

TEST_F(TradeFarm, StorehouseSalesLowerOrRemoveItems) {
    fillStore(5);
    ASSERT_EQ(store()->getStorageList().size(), 2u);  // the item without an icon is dropped
    EXPECT_EQ(store()->getStorageInfor(53, kFarmProductGoods)->mValue, 4);
    EXPECT_EQ(store()->getStorageInfor(53, kFarmProductGoods)->mPicFile, "egg.png");
    // Drops the records left by filling the storehouse, so that the count below covers the sale
    // alone.
    takeRecords();

    // Selling 3 of 5 leaves 2; the reply's first number is the money, the
    // second the income.
    script(4001, 10000, u32s({5, 7}));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->sellProduct(53, kFarmProductGoods, 3, true));
    }
    EXPECT_EQ(store()->getStorageInfor(53, kFarmProductGoods)->mCount, 2);
    // The reply's money replaces the player's amount; the income of 7 is only reported, not added
    // on top.
    EXPECT_EQ(me->money, 5);
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdSellProduct);
    EXPECT_EQ(posted[0].value, 7);
    EXPECT_EQ(posted[0].text, fillUiText(str_sold_purchase_succeed_tip, {7}, 256));

    // Selling exactly what is there, or more, removes the item.
    for (uint32_t sold : {5u, 7u}) {
        // The storehouse is refilled each round, so both sales start from five eggs: 5 is the
        // exact stock and 7 is more than there is.
        fillStore(5);
        std::list<tag_PRODUCT_TYPE_INFO> list{{53, static_cast<uint32_t>(kFarmProductGoods), sold}};
        // Calls the applier directly with a one-item list, so neither a request nor a scripted
        // reply is involved.
        net->sellPurchaseMsg(1, 2, list);
        EXPECT_EQ(store()->getStorageInfor(53, kFarmProductGoods), nullptr) << sold;
    }
    takeRecords();

    // Selling everything empties the storehouse; act 4001 carries the income.
    fillStore(5);
    takeRecords();
    script(4003, 10000, u32s({5, 7}));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->sellAllProduct(true));
    }
    EXPECT_TRUE(store()->getStorageList().empty());
    // Here the order is the reverse of a single sale: the first number, 5, is the income and the
    // second, 7, is the new money.
    EXPECT_EQ(me->money, 7);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    // The record carries the single-sale command although the request was the sell-all one, so
    // whoever reads it handles both alike.
    EXPECT_EQ(posted[0].act, kCmdSellProduct);
    EXPECT_EQ(posted[0].value, 5);
}

TEST_F(TradeFarm, PurchasesWithGameMoney) {
    BAGINFOR* owned = new BAGINFOR;
    owned->mGoodsType = 51;
    owned->mGoodsID = kFarmAnimalType;
    owned->mCount = 2;
    bag()->putBagInfor(owned);
    // first: money, second: cost
    script(4002, 10000, u32s({900, 100}));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->purchase(51, kFarmAnimalType, 1, 0, true));
    }
    EXPECT_EQ(bag()->getBagInfor(51, kFarmAnimalType)->mCount, 2);
    EXPECT_EQ(me->money, 900);
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);  // no report of a success
    EXPECT_EQ(posted[0].act, kCmdPurchase);
    // For a purchase `value` holds the goods id, where a sale puts its income.
    EXPECT_EQ(posted[0].value, kFarmAnimalType);
    // The toast says the goods wait in the bag: ，已放进背包
    const std::string intoBag = "\xA3\xAC\xD2\xD1\xB7\xC5\xBD\xF8\xB1\xB3\xB0\xFC";
    EXPECT_EQ(posted[0].text, fillUiText(str_tips4, {100}, 256) + intoBag);
    // Every kind of goods but an ornament, which is put to use at once.
    const struct {
        int type;
        bool inBag;
    } kinds[] = {{kGoodsAnimal, true}, {kGoodsHerbage, true}, {kGoodsProps, true}, {kGoodsOrnament, false}};
    // Goods id, count and money stay the same and only the type changes, so a difference in the
    // text can come from the type alone.
    for (const auto& k : kinds) {
        net->purchaseGoodsMsg(7, k.type, kFarmAnimalType, 1, 900);
        posted = takeRecords();
        ASSERT_EQ(posted.size(), 1u) << k.type;
        EXPECT_EQ(posted[0].text, fillUiText(str_tips4, {7}, 256) + (k.inBag ? intoBag : std::string())) << k.type;
    }

    // New herbage goes into the bag with the shop's name and the catalogue's pictures.
    SHOPINFOR* item = new SHOPINFOR;
    item->mShopListType = 50;
    item->mGoodsID = kSecondPropsGoods;
    item->mName = "seed";
    game->getShop()->putShopInfor(item);
    // The arguments are cost 10, type, goods id, count 4 and the money left, 890.
    net->purchaseGoodsMsg(10, 50, kSecondPropsGoods, 4, 890);
    BAGINFOR* bought = bag()->getBagInfor(50, kSecondPropsGoods);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->mCount, 4);
    EXPECT_EQ(bought->mName, "seed");
    EXPECT_EQ(bought->mPicFile, "p2.png");

    // A failed purchase is reported and changes nothing.
    script(4002, 10031, "");
    {
        CaptureStdout quiet;
        // The call answers true for the refused purchase as well; the refusal is seen only in the
        // posted status.
        ASSERT_TRUE(protocol->purchase(51, kFarmAnimalType, 1, 0, true));
    }
    posted = takeRecords();
    // A failure posts two records where a success posts one, and the purchase's own status is in
    // the second.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].act, kCmdPurchase);
    EXPECT_EQ(posted[1].status, 10031);
    // Still the 890 set by the direct call above, as the refused reply brings no new amount.
    EXPECT_EQ(me->money, 890);
}

TEST_F(TradeFarm, ShopItemsAndThePropsListClick) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_BlinkView loading;
    gui->registerView(1199, &loading);
    // Stands for a click on the props list that waits for its items; the reply for type 50 has to
    // clear it.
    game->getShop()->mPropsPending = true;
    script(6003, 10000, u32s({1}) + details(kSecondPropsGoods, 1.5f));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->fetchProductDetails(50, true));
    }
    SHOPINFOR* item = game->getShop()->getShopInfor(50, kSecondPropsGoods);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mName, "cow");
    EXPECT_EQ(item->mValueB, 8);
    EXPECT_EQ(item->mValueI, 12);
    EXPECT_FLOAT_EQ(item->mValueJ, 16.5f);
    EXPECT_EQ(item->mValueD, -32);  // truncated toward zero
    EXPECT_EQ(item->mValueE, 36);
    // 600 seconds are exactly 10 minutes; the second time of 119 seconds comes out as 1, not 2.
    EXPECT_EQ(item->mFirstDuration, 10);
    EXPECT_EQ(item->mSecondDuration, 1);
    EXPECT_EQ(item->mValueH, 118);
    EXPECT_EQ(item->nSaleState, 2);
    EXPECT_EQ(item->mYuanBao, 300);
    EXPECT_FLOAT_EQ(item->mRmb, 1.5f);
    EXPECT_EQ(item->szLimitMsgInfo, "lim");
    EXPECT_EQ(item->mDescription, "desc");
    EXPECT_EQ(item->mShortText, "short");
    EXPECT_EQ(item->mPicFile, "p2.png");
    EXPECT_FALSE(game->getShop()->mPropsPending);
    // The loading view is on this function's stack, so the manager must forget it before the
    // function returns.
    gui->unregisterView(1199);
}

TEST_F(TradeFarm, PayPanelAndPaidPurchaseOutcome) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_View panel, order;
    G_TextView price, balance, toastText;
    G_Toast toast;
    const std::pair<int, G_View*> views[] = {{6054, &panel}, {6055, &price}, {6056, &balance}, {6053, &order},
                                             {17, &toastText}, {14, &toast}};
    for (const auto& v : views) gui->registerView(v.first, v.second);
    me->balance = 40.0f;
    // The third argument is the total: the hint below prints 12.5, not 2 times 12.5.
    protocol->setPendingPurchase(40001, 2, 12.5f);
    net->showBuyUI_PC();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(price.getText(), fillUiText(str_product_totalprice_hint, {12.5}, 200));
    EXPECT_NE(price.getText().find("12.5"), std::string::npos);
    EXPECT_NE(balance.getText().find("40.0"), std::string::npos);

    // With an order text only the order notice shows.
    const int checksBefore = requestsOf(kCmdCheckAccount, 0);
    script(4004, 10000, fixedField("k", 32) + fixedField("ORDER", 20) + text(""));
    char password[] = "pw";
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->buyProduct(40001, 2, password, true));
    }
    EXPECT_TRUE(order.isVisible());
    // The success toast stays empty while an order text is present, so the two outcomes exclude
    // each other.
    EXPECT_TRUE(toastText.getText().empty());
    // Without one: the success toast, then the account and balance asked again.
    script(4004, 10000, fixedField("k", 32) + fixedField("", 20) + text(""));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->buyProduct(40001, 2, password, true));
    }
    // The 12.5 comes from the pending purchase set at the start, as buyProduct is given no price.
    // It has to survive the first purchase.
    EXPECT_EQ(toastText.getText(), fillUiText(str_order_Zorvoaccount, {12.5}, 200));
    // One more than before both purchases, so the one with the order text asked for no account
    // check.
    EXPECT_EQ(requestsOf(kCmdCheckAccount, checksBefore + 1), checksBefore + 1);
    EXPECT_GE(requestsOf(kCmdGetBalance, 1), 1);
    // These views are locals of the test, so they leave the registry before they are destroyed.
    for (const auto& v : views) gui->unregisterView(v.first);
    takeRecords();
}

TEST_F(TradeFarm, PurchaseHistoryPages) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_GridView grid;
    grid.setNumColumns(1);
    G_TextView account, page, pageCount, pageLine;
    G_View empty;
    const std::pair<int, G_View*> views[] = {{6013, &grid}, {6014, &account}, {6015, &page},
                                             {6016, &pageCount}, {6017, &pageLine}, {6024, &empty}};
    for (const auto& v : views) gui->registerView(v.first, v.second);
    me->balanceText = "acct";
    struct Case { uint32_t total; const char* shownPage; const char* line; bool emptyShown; };
    // Six rows make a page: 6 gives one page, 7 gives two and 13 gives three. A total of 0 still
    // shows one page, with the empty page text read as 0, hence "0/1".
    const Case cases[] = {
        {0, "", "0/1", true}, {6, "1", "1/1", false}, {7, "1", "1/2", false}, {13, "3", "3/3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The number before the slash is read back from this view, so it has to be set before the
        // reply is applied.
        page.setText(c.shownPage);
        // One record is sent even when the total is 0, so the notice for an empty history is shown
        // to follow the total and not the rows.
        script(4006, 10000, u32s({c.total}) + le32(2.5f) + u32s({0, 1}) + historyRecord("2020-1-2 3:04:05", "cow"));
        {
            CaptureStdout quiet;
            ASSERT_TRUE(protocol->showBuyHistory(kUser, 0, 6, true));
        }
        EXPECT_EQ(pageLine.getText(), c.line);
        EXPECT_EQ(empty.isVisible(), c.emptyShown);
        EXPECT_EQ(account.getText(), fillUiText(str_paid_account_info, {"acct", 2.5}, 256));
    }
    // The grid's adapter holds its own copies: the reply is gone, the rows remain.
    auto* adapter = dynamic_cast<BuyHistoryAdapter*>(grid.getAdapter());
    ASSERT_NE(adapter, nullptr);
    // Four replies with one record each leave one row, so a new reply replaces the rows instead of
    // adding to them.
    ASSERT_EQ(adapter->getCount(), 1);
    EXPECT_NE(adapter->rowText(0).find("cow"), std::string::npos);
    // An index past the last row gives an empty text.
    EXPECT_TRUE(adapter->rowText(1).empty());
    for (const auto& v : views) gui->unregisterView(v.first);
}

TEST_F(TradeFarm, MagicBoxFillsTheBagAndTakesOneBox) {
    constexpr int kBox = 20001;
    constexpr int kThemeGoods = 60001;
    const auto putBag = [this](int type, int goods, int count) {
        BAGINFOR* item = new BAGINFOR;
        item->mGoodsType = type;
        item->mGoodsID = goods;
        item->mCount = count;
        bag()->putBagInfor(item);
    };
    const auto putShop = [this](int type, int goods, const char* name) {
        SHOPINFOR* item = new SHOPINFOR;
        item->mShopListType = type;
        item->mGoodsID = goods;
        item->mName = name;
        // Filed straight into the list the box's lookup reads, whatever its type.
        game->getShop()->getAnimalShopList().push_back(item);
    };
    // Two boxes, so that the first opening lowers the count and the second one removes the item.
    putBag(10, kBox, 2);
    // One cow is already there, and the two from the box must raise this entry to 3 rather than
    // make a second one.
    putBag(51, kFarmAnimalType, 1);
    putShop(51, kFarmAnimalType, "cow");
    putShop(50, kPropsGoods, "feed");
    putShop(52, kThemeGoods, "arch");
    CBaseSceneTheme* theme = new CBaseSceneTheme;
    theme->blockOfType(2)->mGoodsID = kThemeGoods;
    // Starts as in use, so that the change to 0 after the opening can be seen.
    theme->blockOfType(2)->mUsedState = 1;
    game->getShop()->getThemeList().push_back(theme);

    // Money 30, a second amount of 4, two more cows, three feed, the theme
    // item, and goods the shop does not list.
    const std::string boxes = u32s({6, 1, 30, 2, 4, static_cast<uint32_t>(kFarmAnimalType), 2,
                                    static_cast<uint32_t>(kPropsGoods), 3, kThemeGoods, 1, 777, 9});
    // The payload is a count of six, then pairs of id and amount. Ids 1 and 2 stand for the two
    // sums and the rest are goods. The text follows in UTF-8 and is posted as GBK.
    script(2028, 10000, boxes + text("\xe7\xa4\xbc"));  // "礼" in UTF-8
    {
        CaptureStdout capture;
        ASSERT_TRUE(protocol->splitpresent(kBox, true));
        // Goods the shop does not list are logged and skipped, and the rest of the box is still
        // applied.
        EXPECT_NE(capture.finish().find("nGoodsID = 777"), std::string::npos);
    }
    EXPECT_EQ(bag()->getBagInfor(51, kFarmAnimalType)->mCount, 3);
    BAGINFOR* feed = bag()->getBagInfor(50, kPropsGoods);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->mCount, 3);
    EXPECT_EQ(feed->mName, "feed");
    // A theme item goes to its block in the theme, never to the bag.
    EXPECT_EQ(bag()->getBagInfor(52, kThemeGoods), nullptr);
    EXPECT_EQ(theme->blockOfType(2)->mUsedState, 0);  // owned, not in use
    EXPECT_EQ(bag()->getBagInfor(10, kBox)->mCount, 1);
    auto posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdSplitPresent);
    EXPECT_EQ(posted[0].status, 10000);
    // The two sums are reported apart: 30 in `value` and 4 in `number`.
    EXPECT_EQ(posted[0].value, 30);
    EXPECT_EQ(posted[0].number, 4);
    EXPECT_EQ(posted[0].extraText, "\xc0\xf1");  // GBK

    // The last box leaves the bag; a reply without entries or text is whole.
    script(2028, 10000, "");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->splitpresent(kBox, true));
    }
    // At a count of zero the entry is taken out of the list, so the lookup gives null and not an
    // item with count 0.
    EXPECT_EQ(bag()->getBagInfor(10, kBox), nullptr);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value, 0);
    EXPECT_EQ(posted[0].extraText, "");

    // A refused opening is reported and applies nothing.
    putBag(10, kBox, 1);
    script(2028, 10071, "");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->splitpresent(kBox, true));
    }
    EXPECT_EQ(bag()->getBagInfor(10, kBox)->mCount, 1);
    posted = takeRecords();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].act, kCmdSplitPresent);
    EXPECT_EQ(posted[0].status, 10071);
}

TEST_F(TradeFarm, ReceivedPresentAddsToTheRecordOrShowsTheServersText) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_BlinkView loading;
    G_View notice;
    G_TextView noticeText, money, toastText;
    G_Toast toast;
    const std::pair<int, G_View*> views[] = {{1199, &loading}, {2108, &notice}, {2109, &noticeText},
                                             {24, &money}, {17, &toastText}, {14, &toast}};
    for (const auto& v : views) gui->registerView(v.first, v.second);
    // Started first, so that finding it hidden afterwards shows that the reply stopped it.
    loading.start();
    notice.setVisible(false);
    game->getPersonalInforPool()->mLoginByte = 1;
    // Kept because this reply's 25 is added to the money, whereas sales and purchases send the new
    // amount.
    const int before = me->money;

    script(2029, 10000, u32s({1, 25}) + text("gift"));
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->SetPresentReceived(true));
    }
    EXPECT_EQ(me->money, before + 25);
    EXPECT_EQ(money.getText(), std::to_string(before + 25));
    // The notice shows the text behind four spaces.
    EXPECT_EQ(noticeText.getText(), "    gift");
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(loading.isVisible());
    EXPECT_EQ(game->getPersonalInforPool()->mLoginByte, 0);
    EXPECT_TRUE(toastText.getText().empty());

    // A text one byte shorter than the payload is refused; the applier still
    // runs and, without a text, shows the server's text.
    notice.setVisible(false);
    // The length says 3 but four bytes follow, so one byte is left over and the whole reply is
    // refused.
    script(2029, 10000, u32s({1, 25, 3}) + "gift");
    {
        CaptureStdout capture;
        ASSERT_TRUE(protocol->SetPresentReceived(true));
        EXPECT_NE(capture.finish().find("wrong data!"), std::string::npos);
    }
    // The 25 was readable before the fault in the text, yet nothing is added: a refused reply is
    // not applied in part.
    EXPECT_EQ(me->money, before + 25);
    EXPECT_FALSE(notice.isVisible());
    // A failure's body is the bare text, with no numbers or length before it, and it goes to the
    // toast unchanged.
    script(2029, 10082, "gone");
    {
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->SetPresentReceived(true));
    }
    EXPECT_EQ(toastText.getText(), "gone");
    EXPECT_EQ(me->money, before + 25);
    for (const auto& v : views) gui->unregisterView(v.first);
    takeRecords();
}

namespace {
// Kept at file level because the hook is a plain function and cannot capture a test's local. A
// test must clear it before use.
std::vector<std::string> smsTexts;
// Each call adds two entries in argument order, so the vector's size also tells how often the hook
// ran.
void recordSms(const std::string& a, const std::string& b) {
    smsTexts.push_back(a);
    smsTexts.push_back(b);
}
}  // namespace

TEST_F(TradeFarm, SecondPayLayoutAccountGateAndSmsHint) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_View panel, panelB, sms;
    G_TextView price, balance, priceB, balanceB;
    const std::pair<int, G_View*> views[] = {{6054, &panel}, {6055, &price}, {6056, &balance}, {6003, &panelB},
                                             {6004, &priceB}, {6021, &balanceB}, {6027, &sms}};
    for (const auto& v : views) {
        gui->registerView(v.first, v.second);
        // All views start hidden, so each one found visible was opened by the call just before.
        v.second->setVisible(false);
    }
    me->balance = 7.25f;
    protocol->setPendingPurchase(40001, 1, 3.0f);
    // Both layouts are registered here; this call fills the second one and leaves the first
    // closed.
    net->showBuyUI();
    EXPECT_TRUE(panelB.isVisible());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(priceB.getText(), fillUiText(str_product_totalprice_hint, {3.0}, 200));
    EXPECT_EQ(balanceB.getText(), fillUiText(str_you_account, {7.25}, 300));

    // The pay panel opens only once the account check said 1.
    me->hasBind = -1;
    net->buyProduct(nullptr);
    EXPECT_FALSE(panel.isVisible());
    me->hasBind = 1;
    net->buyProduct(nullptr);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(balance.getText(), fillUiText(str_you_account, {7.25}, 300));

    // The hint calls the hook (with its two empty texts) and shows.
    smsTexts.clear();
    protocol->addSmsListener(recordSms);
    net->smsBuyHint();
    // Exactly two entries mean that the hook ran once.
    EXPECT_EQ(smsTexts, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(sms.isVisible());
    // Takes the hook out again so that nothing later calls into this test's recorder.
    protocol->addSmsListener(nullptr);
    for (const auto& v : views) gui->unregisterView(v.first);
}
