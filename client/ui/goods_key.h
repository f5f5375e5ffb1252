// client/ui/goods_key.h
// The key that views and listeners keep instead of a goods record's
// address: (goods type, goods id). Shop, bag and storehouse replies replace
// their records while panels are open, so a view holds the key and the
// record is found again when it is clicked.
#pragma once

namespace Korrin {
class G_View;
}

struct GoodsKey {
    int type = 0;
    int id = 0;
};

// The key packed into a view parameter (it owns nothing), and read back;
// false when the view carries none.
void setGoodsKeyParam(Korrin::G_View* view, const GoodsKey& key);
bool goodsKeyOfView(const Korrin::G_View* view, GoodsKey* key);
