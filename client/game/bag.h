// client/game/bag.h
// CBag (the player's bag: bought goods not yet used) and CStoreHouse (the
// player's storehouse: harvested products waiting to be sold). Each owns its
// items, kept in the order the appliers put them.
// Lazily created singletons owned by the game data ocean. No lock of their
// own: the appliers change them and the panels read them under the engine lock.
#pragma once

#include <list>
#include <string>

#include "protocol/goods_types.h"

namespace Korrin {
class G_ABaseTexture;
}

struct BAGINFOR {
    int mGoodsID = -1;
    int mCount = -1;
    int mGoodsType = -1;
    std::string mName;
    std::string mPicFile;
    std::string mPicDir;
};

struct STOREINFOR {
    int mGoodsType = -1;
    int mGoodsID = -1;
    int mValue = 0;
    int mCount = 0;
    std::string mName;
    std::string mPicFile;
    std::string mPicDir;
};

class CBag {
public:
    static CBag* getInstance();
    ~CBag();
    CBag(const CBag&) = delete;
    CBag& operator=(const CBag&) = delete;

    void putBagInfor(BAGINFOR* item);
    void putBagInfor_Push_front(BAGINFOR* item);
    // First item, in list order, of this type and id; null when none.
    BAGINFOR* getBagInfor(int goodsType, int goodsID);
    // Removes and deletes the first such item; always null.
    Korrin::G_ABaseTexture* eraseBag(int goodsType, int goodsID);
    std::list<BAGINFOR*>& getList() { return mItems; }
    void release();

private:
    CBag() = default;
    std::list<BAGINFOR*> mItems;
    static CBag* sInstance;
};

class CStoreHouse {
public:
    static CStoreHouse* getInstance();
    ~CStoreHouse();
    CStoreHouse(const CStoreHouse&) = delete;
    CStoreHouse& operator=(const CStoreHouse&) = delete;

    void putStoreInfor(STOREINFOR* item);
    STOREINFOR* getStorageInfor(int goodsType, int goodsID);
    // Removes and deletes the first such item; always null.
    Korrin::G_ABaseTexture* erase(int goodsType, int goodsID);
    std::list<STOREINFOR*>& getStorageList() { return mItems; }
    void release();

private:
    CStoreHouse() = default;
    std::list<STOREINFOR*> mItems;
    static CStoreHouse* sInstance;
};
