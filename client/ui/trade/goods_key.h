// client/ui/trade/goods_key.h
// The key that views and listeners keep instead of a goods record's
// address: (goods type, goods id). Shop, bag and storehouse replies replace
// their records while panels are open, so a view holds the key and the
// record is found again when it is clicked.
#pragma once

#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/view.h"

struct GoodsKey {
    int type = 0;
    int id = 0;
};

// The key packed into a view parameter (it owns nothing), and read back;
// false when the view carries none.
void setGoodsKeyParam(Korrin::G_View* view, const GoodsKey& key);
bool goodsKeyOfView(const Korrin::G_View* view, GoodsKey* key);

// The record the view's key names, found by `find` (GoodsKey to a record
// pointer); null, with a log line under `tag`, when the view carries no
// key or the record is gone.
template <class Find>
auto recordOfView(const Korrin::G_View* view, const char* tag, Find find) -> decltype(find(GoodsKey())) {
    GoodsKey key;
    if (!goodsKeyOfView(view, &key)) {
        Korrin::logPrint(tag, "no goods on view %d", view ? view->getId() : WRONG_ID);
        return nullptr;
    }
    auto* record = find(key);
    if (!record) Korrin::logPrint(tag, "goods %d of type %d is gone", key.id, key.type);
    return record;
}
