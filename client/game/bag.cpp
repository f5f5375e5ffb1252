// client/game/bag.cpp
#include "client/game/bag.h"

#include "client/game/pool_util.h"

CBag* CBag::sInstance = nullptr;
CStoreHouse* CStoreHouse::sInstance = nullptr;

namespace {

template <typename Item>
typename std::list<Item*>::iterator findItem(std::list<Item*>& items, int goodsType, int goodsID) {
    // Type and id must both match. Elements are read without a null check, which relies on the put
    // methods refusing null.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->mGoodsType == goodsType && (*it)->mGoodsID == goodsID) return it;
    }
    return items.end();
}

template <typename Item>
void eraseFirst(std::list<Item*>& items, int goodsType, int goodsID) {
    auto it = findItem(items, goodsType, goodsID);
    if (it == items.end()) return;
    // Erasing drops only the pointer, so the item is deleted while the iterator still reaches it.
    // Later items with the same type and id stay.
    delete *it;
    items.erase(it);
}

}  // namespace

CBag* CBag::getInstance() {
    if (!sInstance) sInstance = new CBag();
    return sInstance;
}

CBag::~CBag() {
    release();
    if (sInstance == this) sInstance = nullptr;
}

void CBag::putBagInfor(BAGINFOR* item) {
    // Equal items are not merged: a second one of the same type and id becomes its own entry,
    // behind the one getBagInfor finds.
    if (item) mItems.push_back(item);
}

void CBag::putBagInfor_Push_front(BAGINFOR* item) {
    // At the front, the item comes before any equal one already held, so getBagInfor and eraseBag
    // reach it first.
    if (item) mItems.push_front(item);
}

BAGINFOR* CBag::getBagInfor(int goodsType, int goodsID) {
    auto it = findItem(mItems, goodsType, goodsID);
    return it == mItems.end() ? nullptr : *it;
}

Korrin::G_ABaseTexture* CBag::eraseBag(int goodsType, int goodsID) {
    eraseFirst(mItems, goodsType, goodsID);
    return nullptr;
}

void CBag::release() { PoolUtil::deleteAll(mItems); }

CStoreHouse* CStoreHouse::getInstance() {
    if (!sInstance) sInstance = new CStoreHouse();
    return sInstance;
}

CStoreHouse::~CStoreHouse() {
    release();
    if (sInstance == this) sInstance = nullptr;
}

void CStoreHouse::putStoreInfor(STOREINFOR* item) {
    if (item) mItems.push_back(item);
}

STOREINFOR* CStoreHouse::getStorageInfor(int goodsType, int goodsID) {
    auto it = findItem(mItems, goodsType, goodsID);
    return it == mItems.end() ? nullptr : *it;
}

Korrin::G_ABaseTexture* CStoreHouse::erase(int goodsType, int goodsID) {
    // A pointer got earlier from getStorageInfor for this item is invalid afterwards.
    eraseFirst(mItems, goodsType, goodsID);
    return nullptr;
}

void CStoreHouse::release() { PoolUtil::deleteAll(mItems); }
