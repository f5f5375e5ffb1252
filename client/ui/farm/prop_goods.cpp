// The props button's parameter through the shop's goods key. Kept apart
// from prop_mode.cpp: the shop's goods-type names differ from the bag's.
#include "client/ui/farm/prop_mode.h"
#include "client/ui/trade/shop_goods.h"

void setPropGoods(Korrin::G_View* button, const SHOPINFOR& prop) { setGoodsParam(button, prop); }

SHOPINFOR* propGoodsOfView(const Korrin::G_View* button) { return goodsOfView(button, "UsePropsListener"); }
