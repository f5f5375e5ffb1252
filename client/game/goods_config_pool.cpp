// client/game/goods_config_pool.cpp
#include "client/game/goods_config_pool.h"

#include "client/game/pool_util.h"
#include "engine/core/log.h"

CGoodsConfigPool* CGoodsConfigPool::sInstance = nullptr;

// Check and creation are not synchronised, so the first call has to come before several threads
// use the pool.
CGoodsConfigPool* CGoodsConfigPool::getInstance() {
    if (!sInstance) sInstance = new CGoodsConfigPool();
    return sInstance;
}

// Clearing sInstance lets a later getInstance build a fresh pool instead of returning a dead
// pointer.
CGoodsConfigPool::~CGoodsConfigPool() {
    releaseGoodsAnimal();
    releaseGoodsOrnament();
    releaseProps();
    releaseListStorageIcon();
    releaseGradeVec();
    if (sInstance == this) sInstance = nullptr;
}

// The null test must come first, as the key is read from the record itself.
bool CGoodsConfigPool::putGoodsAnimal(GoodsAnimal* goods) {
    return goods && mAnimals.emplace(goods->goodsID, goods).second;
}

// An unknown id is logged here; the props and ornament lookups add no log line of their own.
GoodsAnimal* CGoodsConfigPool::getGoodsAnimalInfor(int goodsID) {
    GoodsAnimal* goods = PoolUtil::find(mAnimals, goodsID);
    if (!goods) Korrin::logPrint("getGoodsInfor", "wrong ngoodsid");
    return goods;
}

bool CGoodsConfigPool::putProps(GoodsProps* goods) {
    if (!goods) {
        Korrin::logPrint("putHerBages", "== null");
        return false;
    }
    return mProps.emplace(goods->goodsID, goods).second;
}

GoodsProps* CGoodsConfigPool::getGoodsPropsInfor(int goodsID) { return PoolUtil::find(mProps, goodsID); }

bool CGoodsConfigPool::putGoodsOrnament(GoodsOrnament* goods) {
    return goods && mOrnaments.emplace(goods->goodsID, goods).second;
}

GoodsOrnament* CGoodsConfigPool::getGoodsOrnamentInfor(int goodsID) {
    return PoolUtil::find(mOrnaments, goodsID);
}

// Duplicates are not checked: a second icon with the same type and id is stored, but
// getStorageIconInfor keeps returning the earlier one.
void CGoodsConfigPool::putStorageIconInfor(Storage_Icon_INFOR* icon) {
    if (icon) mStorageIcons.push_back(icon);
}

Storage_Icon_INFOR* CGoodsConfigPool::getStorageIconInfor(int goodsType, int goodsID) {
    for (Storage_Icon_INFOR* icon : mStorageIcons) {
        if (icon->goodsType == goodsType && icon->goodsID == goodsID) return icon;
    }
    return nullptr;
}

// Rows are appended unsorted. innerRowOf and the uses of mGrades.back() depend on the ascending
// order in which the caller adds them.
void CGoodsConfigPool::putGradeInfor(GRADE_INFOR* row) {
    if (row) mGrades.push_back(row);
}

// Each interval includes its own row's grade and excludes the next one's. With rows at grades 1, 5
// and 10, grade 7 gives the row of 5, while 0 and 10 give null. Writing `i + 1 < size` keeps an
// empty table from wrapping around.
const GRADE_INFOR* CGoodsConfigPool::innerRowOf(int grade) const {
    for (std::size_t i = 0; i + 1 < mGrades.size(); ++i) {
        if (grade >= mGrades[i]->grade && grade < mGrades[i + 1]->grade) return mGrades[i];
    }
    return nullptr;
}

int CGoodsConfigPool::getFeedNumByGrade(int grade) {
    if (grade < 0 || mGrades.empty()) return 0;
    // The last row has no upper bound and innerRowOf leaves it out, so it is handled first. A null
    // row after this means a grade below the table.
    if (grade >= mGrades.back()->grade) return mGrades.back()->feedNum;
    const GRADE_INFOR* row = innerRowOf(grade);
    return row ? row->feedNum : 0;
}

bool CGoodsConfigPool::isUpdateAvailable(int grade, int capacity) {
    if (grade < 0 || capacity < 0 || mGrades.empty()) return false;
    const GRADE_INFOR* row = innerRowOf(grade);
    // For a grade outside the inner intervals the last row sets the limit. A pen whose capacity
    // already equals the limit gets false.
    if (!row) row = mGrades.back();
    return capacity < row->feedNum;
}

// The comparison is strict and follows table order: with capacities 4, 6 and 8, a pen of 6 gets
// the row of 8 and a pen of 8 gets null.
const GRADE_INFOR* CGoodsConfigPool::firstRowAbove(int capacity) const {
    for (const GRADE_INFOR* row : mGrades) {
        if (row->feedNum > capacity) return row;
    }
    return nullptr;
}

// Shares firstRowAbove with getUpdateNeedGrade, so price and required grade describe the same row.
int CGoodsConfigPool::getUpdatePrice(int capacity) {
    if (capacity < 0) return 0;
    const GRADE_INFOR* row = firstRowAbove(capacity);
    return row ? static_cast<int>(row->price) : -1;
}

int CGoodsConfigPool::getUpdateNeedGrade(int capacity) {
    if (capacity < 0) return 0;
    const GRADE_INFOR* row = firstRowAbove(capacity);
    return row ? row->grade : -1;
}

const GRADE_INFOR* CGoodsConfigPool::getPicPathByModelIdExt(int modelID) {
    if (modelID < 0) return nullptr;
    for (const GRADE_INFOR* row : mGrades) {
        if (row->modelID == modelID) return row;
    }
    return nullptr;
}

const char* CGoodsConfigPool::getPicPathByModelId(int modelID) {
    const GRADE_INFOR* row = getPicPathByModelIdExt(modelID);
    return row ? row->picPath : nullptr;
}

// The getters hand out the pool's own records, so pointers obtained from them must not be used
// after the matching release.
void CGoodsConfigPool::releaseGoodsAnimal() { PoolUtil::deleteValues(mAnimals); }
void CGoodsConfigPool::releaseProps() { PoolUtil::deleteValues(mProps); }
void CGoodsConfigPool::releaseGoodsOrnament() { PoolUtil::deleteValues(mOrnaments); }

void CGoodsConfigPool::releaseListStorageIcon() { PoolUtil::deleteAll(mStorageIcons); }
void CGoodsConfigPool::releaseGradeVec() { PoolUtil::deleteAll(mGrades); }
