// Shop records for the shop and purchase panel tests, filed in CShop as the
// product-details applier files them.
#pragma once

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/shop.h"
#include "client/ui/trade/shop_goods.h"

namespace ShopTest {

struct Goods {
    int type;
    int id;
    int pay = kPayCurrency;
    int price = 100;
    float rmb = 2.5f;
    int sale = kSaleNormal;
    int level = 1;
};

// The picture of every goods is "money.png" of the test pack.
inline SHOPINFOR* addGoods(const Goods& g) {
    auto* r = new SHOPINFOR();
    r->mShopListType = g.type;
    r->mGoodsID = g.id;
    goodsPayType(*r) = g.pay;
    r->mYuanBao = g.price;
    r->mRmb = g.rmb;
    r->nSaleState = g.sale;
    r->mGrade = g.level;
    r->mName = "goods" + std::to_string(g.id);
    r->mDescription = "about " + std::to_string(g.id);
    r->mPicFile = "money.png";
    r->mPicDir = "./resource/TUIRes.vxt";
    CGameDataOcean::getInstance()->getShop()->putShopInfor(r);
    return r;
}

}  // namespace ShopTest
