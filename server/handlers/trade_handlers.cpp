// server/handlers/trade_handlers.cpp
// The bag, the storehouse and the shop's lists; buying with money, selling
// one product or everything, buying with the in-game currency behind the
// payment password, and the purchase history.
#include "protocol/byte_writer.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// The shop list a goods appears in: grass leads the animal list too.
bool inShopList(const Goods& g, uint32_t list) {
    if (!g.sold) return false;
    if (list == kGoodsAnimal && g.goodsId == kGrassGoods) return true;
    return g.goodsType == list;
}

// Whether the game's panel gives its volume discount on a paid purchase of
// this goods: props, not the two trough herbages.
bool discounted(const Goods& g) {
    return g.goodsType == kGoodsHerbage && g.goodsId != kGrassGoods && g.goodsId != kHerbageGoods;
}

// What the shop sells under a goods id: catalogue goods, or a theme ornament.
struct ForSale {
    const Goods* goods = nullptr;
    const ThemePart* ornament = nullptr;
    uint32_t price() const { return goods ? goods->price : ornament ? ornament->price : 0; }
    const char* name() const { return goods ? goods->name : ornament ? ornament->name : ""; }
    explicit operator bool() const { return (goods && goods->sold) || ornament; }
};

ForSale forSale(uint32_t goodsId) { return {findGoods(goodsId), findThemePart(goodsId)}; }

// A bought theme ornament is owned and in use at once, as the game shows
// it; false when it was owned already.
bool takeOrnament(Exchange& x, const ThemePart& part) {
    if (!x.world.ownOrnament(x.me().id, part.goodsId)) return false;
    x.world.useOrnament(x.me().id, part.goodsId, true);
    return true;
}

std::string bag(Exchange& x) {
    Korrin::ByteWriter w;
    const std::vector<Held> held = x.world.held(x.me().id, Place::Bag);
    for (const Held& h : held) {
        const Goods* g = findGoods(h.goods);
        w.u32be(h.goods);
        w.u32be(h.count);
        w.u32be(g ? g->goodsType : uint32_t{kGoodsProps});
        writeField(w, goodsName(h.goods), 30);
    }
    x.note = "bag: " + std::to_string(held.size()) + " goods";
    return w.take();
}

std::string storehouse(Exchange& x) {
    Korrin::ByteWriter w;
    const std::vector<Held> held = x.world.held(x.me().id, Place::Storehouse);
    for (const Held& h : held) {
        const Goods* g = findGoods(h.goods);
        w.u32be(h.goods);
        w.u32be(h.count);
        w.u32be(g ? g->goodsType : uint32_t{kGoodsLookumProduct});
        w.u32be(g ? g->price : 0);
        writeField(w, goodsName(h.goods), 30);
    }
    x.note = "storehouse: " + std::to_string(held.size()) + " goods";
    return w.take();
}

std::string productTypes(Exchange& x) {
    const struct {
        uint32_t type;
        const char* name;
    } types[] = {{kGoodsAnimal, "动物"}, {kGoodsHerbage, "牧草"}, {kGoodsProps, "道具"}, {kGoodsOrnament, "装饰"}};
    Korrin::ByteWriter w;
    w.u32be(sizeof types / sizeof types[0]);
    for (const auto& t : types) {
        w.u32be(t.type);
        writeField(w, t.name, 30);
    }
    x.note = "product types";
    return w.take();
}

std::string shopList(Exchange& x) {
    const uint32_t list = x.in.u32be();
    uint32_t count = 0;
    for (const Goods& g : goods()) count += inShopList(g, list) ? 1 : 0;
    Korrin::ByteWriter w;
    w.u32be(count);
    for (const Goods& g : goods()) {
        if (!inShopList(g, list)) continue;
        // An animal's product, its price and what a catch brings (one season).
        const Goods* product = g.goodsType == kGoodsAnimal ? findGoods(productOf(g.goodsId)) : nullptr;
        const uint32_t productPrice = product ? product->price : 0;
        w.u32be(g.goodsId);
        w.u32be(0);
        w.u32be(1);  // seasons
        w.u32be(g.useKind);
        w.f32le(1.0f);  // value J
        w.u32be(kPayTypeBoth);  // value A: the pay type
        w.u32be(g.price / 2);
        w.u32be(1);  // grade
        w.f32le(static_cast<float>(g.output * productPrice));  // expected income
        w.f32le(static_cast<float>(g.experience));
        w.u32be(World::kGrowSeconds / 2);  // growth times, seconds
        w.u32be(World::kGrowSeconds);
        writeField(w, g.name, 30);
        w.u32be(productPrice);
        w.u32be(g.output);  // output per season
        writeField(w, product ? product->name : "", 30);
        writeText(w, g.description);
        w.u32be(0);  // value H
        w.u32be(0);  // on sale
        w.u32be(g.price);  // in-game price
        w.f32le(moneyPrice(g.price));
        w.u32be(0);  // no limit text
    }
    x.note = "shop list " + std::to_string(list) + ": " + std::to_string(count) + " goods";
    return w.take();
}

std::string twoWords(uint32_t first, uint32_t second) {
    Korrin::ByteWriter w;
    w.u32be(first);
    w.u32be(second);
    return w.take();
}

std::string purchase(Exchange& x) {
    const uint32_t goodsId = x.in.u32be();
    const uint32_t count = x.in.u32be();
    const ForSale sale = forSale(goodsId);
    if (x.in.failed() || !sale || count == 0)
        return x.refuse(kStatusRequestFailed, "purchase: no such goods " + std::to_string(goodsId));
    const uint64_t cost = uint64_t(sale.price()) * (sale.ornament ? 1 : count);
    if (cost > x.me().money) return x.refuse(kStatusNoMoney, "purchase " + std::to_string(goodsId) + ": not enough money");
    if (sale.ornament && !takeOrnament(x, *sale.ornament))
        return x.refuse(kStatusOrnamentOwned, "ornament " + std::to_string(goodsId) + " owned already");
    x.me().money -= static_cast<uint32_t>(cost);
    x.world.savePlayer(x.me());
    if (sale.goods) x.world.changeHeld(x.me().id, Place::Bag, goodsId, count);
    x.note = "purchase " + std::to_string(goodsId) + " x" + std::to_string(count) + ": cost " + std::to_string(cost) +
             ", money " + std::to_string(x.me().money);
    return twoWords(x.me().money, static_cast<uint32_t>(cost));
}

std::string sell(Exchange& x) {
    const uint32_t goodsId = x.in.u32be();
    const uint32_t wanted = x.in.u32be();
    const uint32_t held = x.world.heldCount(x.me().id, Place::Storehouse, goodsId);
    const uint32_t sold = wanted < held ? wanted : held;
    if (x.in.failed() || sold == 0) return x.refuse(kStatusItemGone, "sell " + std::to_string(goodsId) + ": none held");
    const uint32_t income = sold * priceOf(goodsId);
    x.world.changeHeld(x.me().id, Place::Storehouse, goodsId, -static_cast<int64_t>(sold));
    x.me().money += income;
    x.world.savePlayer(x.me());
    x.note = "sell " + std::to_string(goodsId) + " x" + std::to_string(sold) + ": income " + std::to_string(income) +
             ", money " + std::to_string(x.me().money);
    return twoWords(x.me().money, income);
}

std::string sellAll(Exchange& x) {
    uint32_t income = 0;
    for (const Held& h : x.world.held(x.me().id, Place::Storehouse)) {
        income += h.count * priceOf(h.goods);
        x.world.changeHeld(x.me().id, Place::Storehouse, h.goods, -static_cast<int64_t>(h.count));
    }
    x.me().money += income;
    x.world.savePlayer(x.me());
    x.note = "sell all: income " + std::to_string(income) + ", money " + std::to_string(x.me().money);
    return twoWords(income, x.me().money);
}

// 4004: with the account's currency, behind its payment password if it has one.
std::string buyWithCoins(Exchange& x) {
    const uint32_t goodsId = x.in.u32be();
    const uint32_t count = x.in.u32be();
    const std::string cipher = readFieldText(x.in, 150);
    const ForSale sale = forSale(goodsId);
    if (!sale || count == 0) return x.refuse(kStatusRequestFailed, "no such goods " + std::to_string(goodsId));
    const uint32_t bought = sale.ornament ? 1 : count;
    const uint32_t cost = moneyCost(sale.price(), bought, sale.goods && discounted(*sale.goods));
    // The game tells a short balance by this code: "top up first". It comes
    // before the password, so no one types a password for a purchase that
    // cannot be paid.
    if (cost > x.me().coins) return x.refuse(kStatusCurrencyShort, "not enough currency");
    // An account that has set no payment password (a registered one) pays
    // without one: its session already proves its password, and there is
    // no password the game could ask the player for.
    if (!x.me().payPasswordHash.empty()) {
        if (cipher.empty()) return x.refuse(kStatusPayPasswordNeeded, "the payment password is asked for");
        const std::optional<bool> right = x.world.payPasswordAccepted(x.me(), cipher, x.sessionKey.c_str());
        std::string why;
        // Refused unchecked, the purchase panel shows the busy text.
        if (!right && !x.mayHash(x.me().account, &why))
            return x.refuse(kStatusServerOverloaded, "payment password refused unchecked, " + why);
        if (!right) return x.refuse(kStatusWrongPassword, "payment password put off for its hash");
        if (!*right) return x.refuse(kStatusWrongPassword, "wrong payment password");
    }
    if (sale.ornament && !takeOrnament(x, *sale.ornament))
        return x.refuse(kStatusOrnamentOwned, "ornament " + std::to_string(goodsId) + " owned already");
    x.me().coins -= cost;
    x.world.savePlayer(x.me());
    if (sale.goods) x.world.changeHeld(x.me().id, Place::Bag, goodsId, bought);
    x.world.addPurchase(x.me().id, goodsId, bought, cost);
    Korrin::ByteWriter w;
    writeField(w, "", 32);
    // The order field stays empty: the game reads an order text as a
    // purchase still to be paid by top-up.
    writeField(w, "", 20);
    writeText(w, "购买成功：" + std::string(sale.name()) + " x" + std::to_string(bought));
    x.note = "bought " + std::to_string(count) + " x " + std::to_string(goodsId) + " for " + std::to_string(cost) +
             " currency";
    return w.take();
}

std::string validateOrder(Exchange& x) {
    x.note = "order checked";
    Korrin::ByteWriter w;
    w.u8(1);
    return w.take();
}

std::string history(Exchange& x) {
    x.in.u64be();
    const uint32_t page = x.in.u32be();
    const uint32_t size = x.in.u32be();
    const std::vector<Purchase> all = x.world.purchases(x.me().id);
    const uint32_t perPage = size == 0 ? 5 : size;
    const std::size_t first = page > 0 ? std::size_t(page - 1) * perPage : 0;
    uint32_t spent = 0;
    for (const Purchase& p : all) spent += p.cost;
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(all.size()));
    w.f32le(static_cast<float>(spent));
    w.u32be(0);
    const std::size_t last = first + perPage < all.size() ? first + perPage : all.size();
    w.u32be(static_cast<uint32_t>(last > first ? last - first : 0));
    for (std::size_t i = first; i < last; ++i) {
        const Purchase& p = all[i];
        w.u32be(p.goods);
        w.u32be(p.count);
        w.f32le(static_cast<float>(p.cost));
        writeField(w, timeText(p.time, false), 20);
        writeText(w, goodsName(p.goods));
    }
    x.note = "purchase history page " + std::to_string(page);
    return w.take();
}

std::string padBuy(Exchange& x) {
    x.note = "device purchase";
    return std::string();
}

}  // namespace

std::vector<HandlerEntry> tradeHandlers() {
    return {
        {kCmdFetchPackage, true, Names::OnlyMe, bag},
        {kCmdSellProduct, true, Names::OnlyMe, sell},
        {kCmdPurchase, true, Names::OnlyMe, purchase},
        {kCmdSellAll, true, Names::OnlyMe, sellAll},
        {kCmdBuyByRMB, true, Names::OnlyMe, buyWithCoins},
        {kCmdOrderValidate, true, Names::OnlyMe, validateOrder},
        {kCmdBuyHistory, true, Names::OnlyMe, history},
        {kCmdFetchStorageInfo, true, Names::OnlyMe, storehouse},
        {kCmdFetchProductType, true, Names::OnlyMe, productTypes},
        {kCmdProductDetails, true, Names::OnlyMe, shopList},
        {kCmdIPadBuy, true, Names::OnlyMe, padBuy},
    };
}

}  // namespace DevServer
