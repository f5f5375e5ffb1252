// server/handlers/trade_handlers.cpp
// The bag, the storehouse and the shop's lists; buying with money, selling
// one product or everything, buying with the in-game currency behind the
// payment password, and the purchase history.
#include <cmath>

#include "engine/core/byte_writer.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// The shop list a goods appears in: grass leads the animal list too.
bool inShopList(const Goods& g, uint32_t list) {
    if (!g.sold) return false;
    if (list == kTypeAnimal && g.goodsId == kGrassGoods) return true;
    return g.goodsType == list;
}

// What the shop's paid purchase of `count` costs, as the game's panel
// totals it: the listed money price times the count, with the volume
// discount the game gives on props (not on the two trough herbages).
uint64_t moneyCost(const Goods& g, uint32_t count) {
    float rate = 1.0f;
    if (g.goodsType == kTypeHerbage && g.goodsId != kGrassGoods && g.goodsId != kHerbageGoods)
        rate = count >= 100 ? 0.5f : count >= 50 ? 0.7f : count >= 10 ? 0.9f : 1.0f;
    return static_cast<uint64_t>(std::llround(static_cast<double>(moneyPrice(g.price)) * count * rate));
}

std::string bag(Exchange& x) {
    Korrin::ByteWriter w;
    const std::vector<Held> held = x.world.held(x.me().id, Place::Bag);
    for (const Held& h : held) {
        const Goods* g = findGoods(h.goods);
        w.u32be(h.goods);
        w.u32be(h.count);
        w.u32be(g ? g->goodsType : kTypeProps);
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
        w.u32be(g ? g->goodsType : kTypeProduct);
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
    } types[] = {{kTypeAnimal, "动物"}, {kTypeHerbage, "牧草"}, {kTypeProps, "道具"}, {kTypeOrnament, "装饰"}};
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
        w.u32be(g.goodsId);
        w.u32be(0);
        w.u32be(1);  // value B
        w.u32be(g.useKind);
        w.f32le(1.0f);  // value J
        w.u32be(kPayTypeBoth);  // value A: the pay type
        w.u32be(g.price / 2);
        w.u32be(1);  // grade
        w.f32le(0.0f);
        w.f32le(0.0f);
        w.u32be(World::kGrowSeconds / 2);  // growth times, seconds
        w.u32be(World::kGrowSeconds);
        writeField(w, g.name, 30);
        w.u32be(0);
        w.u32be(0);
        writeField(w, g.name, 30);
        writeText(w, std::string(g.name) + "：演示商品");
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
    const Goods* g = findGoods(goodsId);
    if (x.in.failed() || !g || !g->sold || count == 0)
        return x.refuse(kNetworkFailure, "purchase: no such goods " + std::to_string(goodsId));
    const uint64_t cost = uint64_t(g->price) * count;
    if (cost > x.me().money) return x.refuse(kNoMoney, "purchase " + std::to_string(goodsId) + ": not enough money");
    x.me().money -= static_cast<uint32_t>(cost);
    x.world.savePlayer(x.me());
    x.world.changeHeld(x.me().id, Place::Bag, goodsId, count);
    x.note = "purchase " + std::to_string(goodsId) + " x" + std::to_string(count) + ": cost " + std::to_string(cost) +
             ", money " + std::to_string(x.me().money);
    return twoWords(x.me().money, static_cast<uint32_t>(cost));
}

std::string sell(Exchange& x) {
    const uint32_t goodsId = x.in.u32be();
    const uint32_t wanted = x.in.u32be();
    const uint32_t held = x.world.heldCount(x.me().id, Place::Storehouse, goodsId);
    const uint32_t sold = wanted < held ? wanted : held;
    if (x.in.failed() || sold == 0) return x.refuse(kItemGone, "sell " + std::to_string(goodsId) + ": none held");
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

// 4004: with the in-game currency, behind the payment password.
std::string buyWithCoins(Exchange& x) {
    const uint32_t goodsId = x.in.u32be();
    const uint32_t count = x.in.u32be();
    const std::string cipher = readFieldText(x.in, 150);
    const Goods* g = findGoods(goodsId);
    if (!g || count == 0) return x.refuse(kNetworkFailure, "no such goods " + std::to_string(goodsId));
    if (cipher.empty()) return x.refuse(kPayPassword, "the payment password is asked for");
    // `cipher` is not empty here, so a cipher that could not be made ("") never matches.
    if (cipher != cipherOf(x.me().payPassword, x.sessionKey.c_str())) return x.refuse(kWrongPassword, "wrong payment password");
    const uint64_t cost = moneyCost(*g, count);
    if (cost > x.me().coins) return x.refuse(kNoMoney, "not enough currency");
    x.me().coins -= static_cast<uint32_t>(cost);
    x.world.savePlayer(x.me());
    x.world.changeHeld(x.me().id, Place::Bag, goodsId, count);
    x.world.addPurchase(x.me().id, goodsId, count, static_cast<uint32_t>(cost));
    Korrin::ByteWriter w;
    writeField(w, "", 32);
    writeField(w, "ZV" + std::to_string(x.request.sequence), 20);
    writeText(w, "购买成功：" + std::string(g->name) + " x" + std::to_string(count));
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
        {3001, true, bag},          {4001, true, sell},          {4002, true, purchase},   {4003, true, sellAll},
        {4004, true, buyWithCoins}, {4005, true, validateOrder}, {4006, true, history},    {6001, true, storehouse},
        {6002, true, productTypes}, {6003, true, shopList},      {7019, true, padBuy},
    };
}

}  // namespace DevServer
