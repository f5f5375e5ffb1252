// client/game/goods_config_pool.h
// CGoodsConfigPool: the goods part of the configuration: catalogue records of
// animals, props and ornaments with their pictures, storage icons and the
// grade table that governs pen upgrades. Owns every record it holds.
// A lazily created singleton owned by the game data ocean; filled by the
// configuration reader at start-up, read-only afterwards (frame and reply
// threads). No lock of its own.
#pragma once

#include "client/game/config_records.h"

#include <list>
#include <map>
#include <vector>

class CGoodsConfigPool {
public:
    static CGoodsConfigPool* getInstance();
    ~CGoodsConfigPool();
    CGoodsConfigPool(const CGoodsConfigPool&) = delete;
    CGoodsConfigPool& operator=(const CGoodsConfigPool&) = delete;

    // The put operations keep a record already held under the goods id and
    // return true only when they took the record (the caller keeps it otherwise).
    bool putGoodsAnimal(GoodsAnimal* goods);
    GoodsAnimal* getGoodsAnimalInfor(int goodsID);
    bool putProps(GoodsProps* goods);
    GoodsProps* getGoodsPropsInfor(int goodsID);
    bool putGoodsOrnament(GoodsOrnament* goods);
    GoodsOrnament* getGoodsOrnamentInfor(int goodsID);
    std::map<int, GoodsAnimal*>& getGoodsAnimalMap() { return mAnimals; }
    std::map<int, GoodsProps*>& getGoodsPropsMap() { return mProps; }
    std::map<int, GoodsOrnament*>& getGoodsOrnamentMap() { return mOrnaments; }

    void putStorageIconInfor(Storage_Icon_INFOR* icon);
    Storage_Icon_INFOR* getStorageIconInfor(int goodsType, int goodsID);
    std::list<Storage_Icon_INFOR*>& getStorageIconList() { return mStorageIcons; }

    // Rows must arrive in ascending grade (the file lists them so).
    void putGradeInfor(GRADE_INFOR* row);
    std::vector<GRADE_INFOR*>& getGradeVec() { return mGrades; }

    // Pen capacity that belongs to the grade; 0 below the table or without one.
    int getFeedNumByGrade(int grade);
    // Whether a pen of this capacity can still be upgraded at this grade.
    bool isUpdateAvailable(int grade, int capacity);
    // Price (truncated) and required grade of the first row whose capacity
    // exceeds `capacity`; 0 for a negative capacity, -1 when there is none.
    int getUpdatePrice(int capacity);
    int getUpdateNeedGrade(int capacity);
    const char* getPicPathByModelId(int modelID);
    const GRADE_INFOR* getPicPathByModelIdExt(int modelID);
    bool addGoodsPriceAndGrade() { return false; }

    void releaseGoodsAnimal();
    void releaseProps();
    void releaseGoodsOrnament();
    void releaseListStorageIcon();
    void releaseGradeVec();

private:
    CGoodsConfigPool() = default;
    // The row whose grade interval holds `grade`, among all rows but the last;
    // null when none does.
    const GRADE_INFOR* innerRowOf(int grade) const;
    const GRADE_INFOR* firstRowAbove(int capacity) const;

    std::vector<GRADE_INFOR*> mGrades;
    std::map<int, GoodsAnimal*> mAnimals;
    std::map<int, GoodsProps*> mProps;
    std::map<int, GoodsOrnament*> mOrnaments;
    std::list<Storage_Icon_INFOR*> mStorageIcons;

    static CGoodsConfigPool* sInstance;
};
