// client/game/shop.h
// CShop: the shop catalogue as the product-details replies deliver it
// (animals, herbage and props, ornaments), the server's animal ranking, the
// orders the shop panels show, and the scene themes with their used state.
// Owns the items of the animal, herbage-and-props and ornament lists and the
// themes; the rank list and the sorted animal list borrow animal items.
// A lazily created singleton owned by the game data ocean. No lock of its
// own: the appliers hold the engine lock; the panels run on the frame thread.
#pragma once

#include <list>
#include <string>

class CBaseSceneTheme;

struct SHOPINFOR {
    int mShopListType = 0;
    int mGoodsID = 0;
    int mYuanBao = 0;
    float mRmb = 0.0f;
    int mValueA = 0;
    int mValueB = 0;
    int mValueC = 0;
    int mGrade = 0;
    int mValueD = 0;
    int mValueE = 0;
    std::string mName;
    std::string mPicFile;
    std::string mDescription;
    int mValueF = 0;
    int mValueG = 0;
    std::string mShortText;
    int mFirstDuration = 0;
    int mSecondDuration = 0;
    std::string mPicDir;
    int mValueH = 0;
    int nSaleState = 0;
    int mValueI = 0;
    float mValueJ = 0.0f;
    std::string szLimitMsgInfo;
    int mRank = 0;
};

class CShop {
public:
    // The special grass item that the animal shop shows first.
    static constexpr int kGrassGoodsID = 40006;
    // The herbage item that the props shop shows first.
    static constexpr int kFirstHerbageGoodsID = 40017;

    static CShop* getInstance();
    ~CShop();
    CShop(const CShop&) = delete;
    CShop& operator=(const CShop&) = delete;

    // Files the item by its shop list type; an unknown type is logged and
    // the item is deleted.
    void putShopInfor(SHOPINFOR* item);
    SHOPINFOR* getShopInfor(int shopListType, int goodsID);
    SHOPINFOR* getShopInfor(int goodsID) { return getShopInfor(51, goodsID); }
    SHOPINFOR* getAnimalShopListByAnimalId(int goodsID);
    // The animal list for 51, the ornament list for 52, the herbage and props
    // list for 50; an empty list for any other type.
    std::list<SHOPINFOR*>& getList(int shopListType);
    std::list<SHOPINFOR*>& getAnimalShopList() { return mAnimals; }
    std::list<SHOPINFOR*>& getHerbageShopList() { return mHerbageProps; }
    std::list<SHOPINFOR*>& getAnimaShoplListForSort() { return mSortedAnimals; }
    std::list<SHOPINFOR*>& getAnimalRankInfo() { return mRank; }
    std::list<CBaseSceneTheme*>& getThemeList() { return mThemes; }

    void getPropShopList(std::list<SHOPINFOR*>& out);
    void getOrnamentShopList(std::list<SHOPINFOR*>& out);
    void getAnimaShoplList(std::list<SHOPINFOR*>& out);
    void putAnimalRankInfor(SHOPINFOR* item);
    void sortAnimalShopList();

    static bool compare_funGrade(const SHOPINFOR* a, const SHOPINFOR* b);
    static bool compare_funRmb(const SHOPINFOR* a, const SHOPINFOR* b);
    // Insert before the first entry ranked strictly after the item, so equal
    // entries keep their arrival order.
    static void GradeInsert(std::list<SHOPINFOR*>& list, SHOPINFOR* item);
    static void RmbInsert(std::list<SHOPINFOR*>& list, SHOPINFOR* item);

    void putThemeInfor(CBaseSceneTheme* theme);
    void setThemeUsedState(int itemID, int state);
    // Type 1 (value: environment set id), 2 or 3 (value: model id of
    // ornament 4 or 5); outputs unchanged for an unknown item.
    void getThemeType(int itemID, int& type, int& value);

    void release();
    void releaseTheme();

    int mThemeLoading = 0;
    int mThemeType = 0;
    bool mPropsPending = false;

private:
    CShop() = default;

    std::list<SHOPINFOR*> mRank;
    std::list<SHOPINFOR*> mSortedAnimals;
    std::list<SHOPINFOR*> mHerbageProps;
    std::list<SHOPINFOR*> mOrnaments;
    std::list<SHOPINFOR*> mAnimals;
    std::list<CBaseSceneTheme*> mThemes;
    // Handed out by getList for a type without a list; emptied on every call.
    std::list<SHOPINFOR*> mNoList;

    static CShop* sInstance;
};
