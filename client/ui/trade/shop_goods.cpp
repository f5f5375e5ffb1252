#include "client/ui/trade/shop_goods.h"

#include "client/game/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/view.h"

using namespace Korrin;

namespace {

// Type in the high word, id in the low word, and a mark bit so that a
// parameter of zero (nothing set) never reads as a key.
constexpr uint64_t kKeyMark = uint64_t(1) << 63;

uint64_t pack(const GoodsKey& key) {
    return kKeyMark | (uint64_t(uint32_t(key.type) & 0x7FFFFFFFu) << 32) | uint32_t(key.id);
}

}  // namespace

SHOPINFOR* findGoods(const GoodsKey& key) {
    CShop* shop = CGameDataOcean::getInstance()->getShop();
    // The herbage goods is filed at the front of the animals, whatever its type.
    for (std::list<SHOPINFOR*>* list : {&shop->getAnimalShopList(), &shop->getHerbageShopList()}) {
        for (SHOPINFOR* r : *list) {
            if (r->mShopListType == key.type && r->mGoodsID == key.id) return r;
        }
    }
    return nullptr;
}

void setGoodsKeyParam(G_View* view, const GoodsKey& key) {
    if (view) view->setParam(reinterpret_cast<void*>(static_cast<uintptr_t>(pack(key))));
}

bool goodsKeyOfView(const G_View* view, GoodsKey* key) {
    const uint64_t word = view ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(view->getParam())) : 0;
    if ((word & kKeyMark) == 0) return false;
    key->type = static_cast<int>((word >> 32) & 0x7FFFFFFFu);
    key->id = static_cast<int>(static_cast<uint32_t>(word));
    return true;
}

void setGoodsParam(G_View* view, const SHOPINFOR& record) {
    GoodsKey key;
    key.type = record.mShopListType;
    key.id = record.mGoodsID;
    setGoodsKeyParam(view, key);
}

SHOPINFOR* goodsOfView(const G_View* view, const char* tag) { return recordOfView(view, tag, findGoods); }
