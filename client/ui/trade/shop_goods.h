// client/ui/trade/shop_goods.h
// What the shop and purchase panels read of a shop record, by name, and the
// goods key that cells and panels keep instead of a record's address: a
// product-details reply replaces CShop's records, so a view or listener
// holds (goods type, goods id) and finds the record again when clicked.
// Window thread, inside the frame's engine lock (the appliers replace the
// records under the same lock).
#pragma once

#include <cstdint>

#include "protocol/goods_types.h"
#include "client/game/shop.h"
#include "client/ui/trade/goods_key.h"

namespace Korrin {
class G_View;
}

// Pay types and sale states of a shop record (its goods type is one of
// protocol/goods_types.h).
constexpr int kPayCurrency = 1;
constexpr int kPayRealMoney = 2;
constexpr int kPayBoth = 3;
constexpr int kSaleNormal = 0;
constexpr int kSaleDiscount = 1;
constexpr int kSaleSoldOut = 2;
constexpr int kSaleLimited = 3;

// The product values of a record that the panels show, by what they mean.
inline int& goodsPayType(SHOPINFOR& r) { return r.mValueA; }
inline int goodsPayType(const SHOPINFOR& r) { return r.mValueA; }
inline int goodsSeasons(const SHOPINFOR& r) { return r.mValueB; }
inline int goodsIncome(const SHOPINFOR& r) { return r.mValueD; }
inline int goodsExperience(const SHOPINFOR& r) { return r.mValueE; }
inline int goodsByProductPrice(const SHOPINFOR& r) { return r.mValueF; }
inline int goodsOutputPerSeason(const SHOPINFOR& r) { return r.mValueG; }

// The record of that type and id in CShop's lists; null when it is gone.
SHOPINFOR* findGoods(const GoodsKey& key);
// The key packed into a view parameter (it owns nothing) and read back.
void setGoodsParam(Korrin::G_View* view, const SHOPINFOR& record);
// The record a view's parameter names; null (with a log line under `tag`)
// when the view names none or the record is gone.
SHOPINFOR* goodsOfView(const Korrin::G_View* view, const char* tag);
