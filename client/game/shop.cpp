// client/game/shop.cpp
#include "client/game/shop.h"

#include "client/game/bag.h"
#include "client/game/game_records.h"
#include "engine/core/log.h"

CShop* CShop::sInstance = nullptr;
// Before C++17, a static constexpr member needs this definition outside the class when it is bound
// to a reference; the value stays in the header.
constexpr int CShop::kGrassGoodsID;
constexpr int CShop::kFirstHerbageGoodsID;

namespace {

SHOPINFOR* firstWithGoodsID(const std::list<SHOPINFOR*>& items, int goodsID) {
    for (SHOPINFOR* item : items) {
        if (item->mGoodsID == goodsID) return item;
    }
    return nullptr;
}

// Removes the first item with this goods id and returns it (not deleted).
SHOPINFOR* takeFirstWithGoodsID(std::list<SHOPINFOR*>& items, int goodsID) {
    // The pointer is saved before erase, which destroys the list node and invalidates the
    // iterator. Returning at once means later duplicates stay in the list.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->mGoodsID == goodsID) {
            SHOPINFOR* item = *it;
            items.erase(it);
            return item;
        }
    }
    return nullptr;
}

template <typename Less>
void insertBeforeGreater(std::list<SHOPINFOR*>& list, SHOPINFOR* item, Less less) {
    // Assumes the list is already sorted by the same comparison. Inserting grade 3 into 1, 3, 3, 5
    // walks past both 3s and stops before 5.
    auto it = list.begin();
    while (it != list.end() && !less(item, *it)) ++it;
    list.insert(it, item);
}

// Animal items split into grade order (value B of 1) and price order (other).
void splitAnimals(const std::list<SHOPINFOR*>& animals, const std::list<SHOPINFOR*>* skip,
                  std::list<SHOPINFOR*>& byGrade, std::list<SHOPINFOR*>& byRmb) {
    for (SHOPINFOR* item : animals) {
        // putShopInfor also files the grass item in the animal list under a herbage or props type;
        // this test keeps it out of both orders.
        if (item->mShopListType != kGoodsAnimal) continue;
        // Matching is by goods id, not by pointer, so an animal in the skip list is left out even
        // when the two lists hold different records for it.
        if (skip && firstWithGoodsID(*skip, item->mGoodsID)) continue;
        if (item->mValueB == 1) {
            CShop::GradeInsert(byGrade, item);
        } else {
            CShop::RmbInsert(byRmb, item);
        }
    }
}

}  // namespace

CShop* CShop::getInstance() {
    if (!sInstance) sInstance = new CShop();
    return sInstance;
}

CShop::~CShop() {
    release();
    releaseTheme();
    if (sInstance == this) sInstance = nullptr;
}

// Takes ownership of every non-null item. The caller must not touch it afterwards, since an
// unknown type deletes it at once.
void CShop::putShopInfor(SHOPINFOR* item) {
    if (!item) return;
    switch (item->mShopListType) {
    case kGoodsAnimal:
        mAnimals.push_back(item);
        return;
    case kGoodsOrnament:
        mOrnaments.push_back(item);
        return;
    case kGoodsHerbage:
    case kGoodsProps:
        // Grass arriving as herbage or props goes to the front of the animal list, which is where
        // getAnimaShoplList looks for it, and replaces any earlier grass item there.
        if (item->mGoodsID == kGrassGoodsID) {
            // The rank and sorted lists borrow animal items: forget it there too.
            if (SHOPINFOR* old = takeFirstWithGoodsID(mAnimals, kGrassGoodsID)) {
                mRank.remove(old);
                mSortedAnimals.remove(old);
                delete old;
            }
            mAnimals.push_front(item);
        } else {
            // Only one herbage or props item is kept per goods id. Deleting the null returned for
            // a new id does nothing, and a replacement moves to the end of the list.
            delete takeFirstWithGoodsID(mHerbageProps, item->mGoodsID);
            mHerbageProps.push_back(item);
        }
        return;
    default:
        Korrin::logPrint("putShopInfor", "error type = %d", item->mShopListType);
        delete item;
        return;
    }
}

// The type only decides whether to search at all: each accepted type looks through the animals
// first, then herbage and props. That is how the grass item is found when asked for as a prop.
// Ornaments are logged and give null.
SHOPINFOR* CShop::getShopInfor(int shopListType, int goodsID) {
    if (shopListType == kGoodsOrnament) {
        Korrin::logPrint("getShopInfor", "product Type %d", shopListType);
        return nullptr;
    }
    if (shopListType != kGoodsAnimal && shopListType != kGoodsHerbage && shopListType != kGoodsProps) {
        return nullptr;
    }
    if (SHOPINFOR* item = firstWithGoodsID(mAnimals, goodsID)) return item;
    return firstWithGoodsID(mHerbageProps, goodsID);
}

SHOPINFOR* CShop::getAnimalShopListByAnimalId(int goodsID) {
    return firstWithGoodsID(mAnimals, goodsID);
}

std::list<SHOPINFOR*>& CShop::getList(int shopListType) {
    switch (shopListType) {
    case kGoodsAnimal:
        return mAnimals;
    case kGoodsOrnament:
        return mOrnaments;
    case kGoodsHerbage:
        return mHerbageProps;
    default:
        Korrin::logPrint("getList", "product Type %d", shopListType);
        // The caller gets a modifiable reference and may have added entries since the last call,
        // so the list is emptied before it is handed out again.
        mNoList.clear();
        return mNoList;
    }
}

// Two passes put herbage before props whatever their stored order. Stored as a prop P, a herbage A
// and then 40017, the result is 40017, A, P. The front insertion also goes ahead of entries the
// caller already had in the list.
void CShop::getPropShopList(std::list<SHOPINFOR*>& out) {
    for (SHOPINFOR* item : mHerbageProps) {
        if (item->mShopListType != kGoodsHerbage) continue;
        if (item->mGoodsID == kFirstHerbageGoodsID) {
            out.push_front(item);
        } else {
            out.push_back(item);
        }
    }
    for (SHOPINFOR* item : mHerbageProps) {
        if (item->mShopListType == kGoodsProps) out.push_back(item);
    }
}

void CShop::getOrnamentShopList(std::list<SHOPINFOR*>& out) {
    for (SHOPINFOR* item : mOrnaments) {
        if (item->mShopListType == kGoodsOrnament) out.push_back(item);
    }
}

// Appends the grade-ordered animals, then the price-ordered ones. The grass item is pushed last so
// that it ends up in front of both groups and of anything already in the list.
void CShop::getAnimaShoplList(std::list<SHOPINFOR*>& out) {
    std::list<SHOPINFOR*> byGrade;
    std::list<SHOPINFOR*> byRmb;
    splitAnimals(mAnimals, nullptr, byGrade, byRmb);
    out.splice(out.end(), byGrade);
    out.splice(out.end(), byRmb);
    if (!mAnimals.empty() && mAnimals.front()->mGoodsID == kGrassGoodsID) out.push_front(mAnimals.front());
}

// Only the pointer is stored. The item must stay alive while it is ranked, because neither this
// list nor its clean-up deletes it.
void CShop::putAnimalRankInfor(SHOPINFOR* item) {
    if (item) mRank.push_back(item);
}

// Builds a snapshot: ranked animals first, then the rest by price, then by grade, the reverse of
// the group order in getAnimaShoplList. Call it again after the animals or the ranking change, as
// nothing updates the result by itself.
void CShop::sortAnimalShopList() {
    mSortedAnimals.clear();
    std::list<SHOPINFOR*> byGrade;
    std::list<SHOPINFOR*> byRmb;
    splitAnimals(mAnimals, &mRank, byGrade, byRmb);
    // The ranking is copied, not spliced, so that mRank stays intact for the next sort.
    mSortedAnimals = mRank;
    mSortedAnimals.splice(mSortedAnimals.end(), byRmb);
    mSortedAnimals.splice(mSortedAnimals.end(), byGrade);
}

// Must stay a strict comparison: with less-or-equal, insertBeforeGreater would place a new item
// ahead of its equals.
bool CShop::compare_funGrade(const SHOPINFOR* a, const SHOPINFOR* b) { return a->mGrade < b->mGrade; }

bool CShop::compare_funRmb(const SHOPINFOR* a, const SHOPINFOR* b) { return a->mRmb < b->mRmb; }

void CShop::GradeInsert(std::list<SHOPINFOR*>& list, SHOPINFOR* item) {
    insertBeforeGreater(list, item, compare_funGrade);
}

void CShop::RmbInsert(std::list<SHOPINFOR*>& list, SHOPINFOR* item) {
    insertBeforeGreater(list, item, compare_funRmb);
}

void CShop::putThemeInfor(CBaseSceneTheme* theme) {
    if (theme) mThemes.push_back(theme);
}

// Only the first block with this goods id is updated, searching themes in arrival order and types
// 1 to 3 within each; an unknown id changes nothing.
void CShop::setThemeUsedState(int itemID, int state) {
    for (CBaseSceneTheme* theme : mThemes) {
        for (int type : {1, 2, 3}) {
            SceneThemeItem* block = theme->blockOfType(type);
            if (block->mGoodsID != itemID) continue;
            // The old state is saved before being overwritten, because only a change away from -1
            // raises mThemeLoading.
            const int previous = block->mUsedState;
            block->mUsedState = state;
            if (previous == -1) mThemeLoading = 1;
            return;
        }
    }
}

// Takes the first matching block, then lets the fixed items override it: 60004 gives type 2 and
// value 8 even if a theme lists it differently. The caller should set both outputs beforehand,
// since an unknown id leaves them untouched.
void CShop::getThemeType(int itemID, int& type, int& value) {
    bool found = false;
    for (CBaseSceneTheme* theme : mThemes) {
        for (int blockType : {1, 2, 3}) {
            const SceneThemeItem* block = theme->blockOfType(blockType);
            if (block->mGoodsID != itemID) continue;
            type = blockType;
            value = block->mValue;
            found = true;
            break;
        }
        // The inner break leaves only the loop over block types; this one ends the walk over the
        // themes.
        if (found) break;
    }
    // Three fixed items whose scene change is known whatever the themes say.
    if (itemID == 60003) {
        type = 1;
        value = 1;
    } else if (itemID == 60004) {
        type = 2;
        value = 8;
    } else if (itemID == 60005) {
        type = 3;
        value = 10;
    }
}

// Deletes items only through the three owning lists. The rank and sorted lists hold the same
// pointers, so they are just cleared; deleting through them would free items twice. Themes are
// left to releaseTheme and survive a catalogue release.
void CShop::release() {
    for (SHOPINFOR* item : mAnimals) delete item;
    for (SHOPINFOR* item : mOrnaments) delete item;
    for (SHOPINFOR* item : mHerbageProps) delete item;
    mAnimals.clear();
    mOrnaments.clear();
    mHerbageProps.clear();
    mRank.clear();
    mSortedAnimals.clear();
}

void CShop::releaseTheme() {
    for (CBaseSceneTheme* theme : mThemes) delete theme;
    mThemes.clear();
}
