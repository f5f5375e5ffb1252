// Goods configuration pool: grade intervals, upgrade prices, catalogue lookups.
#include "client/game/goods_config_pool.h"

#include <gtest/gtest.h>

namespace {

class GoodsConfigPoolTest : public ::testing::Test {
protected:
    // The pool is shared by the whole process. Deleting it here lets the member below fetch a new,
    // empty one when the next test's fixture is built.
    void TearDown() override { delete CGoodsConfigPool::getInstance(); }
    // Rows (grade, feed amount, price).
    void grades(std::initializer_list<GRADE_INFOR> rows) {
        // Each row is copied to the heap and handed to the pool; the test does not delete it.
        for (const GRADE_INFOR& row : rows) pool->putGradeInfor(new GRADE_INFOR(row));
    }
    CGoodsConfigPool* pool = CGoodsConfigPool::getInstance();
};

TEST_F(GoodsConfigPoolTest, FeedAmountAndUpgradeFollowTheGradeIntervals) {
    grades({{1, 20, 5.0f, 0, ""}, {10, 40, 7.5f, 0, ""}, {20, 60, 12.9f, 0, ""}});
    // A row applies from its grade up to the next one: 5 lies between 1 and 10 and gives 20, 19
    // still gives 40, and 25 is past the last row and gives 60. Below the first row the answer is
    // 0.
    const struct { int grade, feed; } feeds[] = {{5, 20}, {10, 40}, {19, 40}, {25, 60}, {0, 0}, {-1, 0}};
    for (const auto& c : feeds) EXPECT_EQ(pool->getFeedNumByGrade(c.grade), c.feed) << c.grade;

    // An upgrade is available while the capacity is below the feed amount of the grade's row.
    // Grade 12 uses the row of grade 10, so 30 passes and 40 does not.
    const struct { int grade, capacity; bool available; } upgrades[] = {
        {12, 40, false}, {12, 30, true}, {25, 59, true}, {25, 60, false},
        {0, 10, true},  // below the table: the last row decides
        {-1, 10, false}, {5, -1, false},
    };
    for (const auto& c : upgrades) {
        EXPECT_EQ(pool->isUpdateAvailable(c.grade, c.capacity), c.available) << c.grade << "/" << c.capacity;
    }

    // The first row with a feed amount above the capacity decides. Capacity 40 skips the row of
    // exactly 40 and takes 60, whose price 12.9 is cut to 12. Nothing lies above 60, hence -1.
    const struct { int capacity, price, grade; } prices[] = {
        {40, 12, 20}, {60, -1, -1}, {19, 5, 1}, {-3, 0, 0},
    };
    for (const auto& c : prices) {
        EXPECT_EQ(pool->getUpdatePrice(c.capacity), c.price) << c.capacity;
        EXPECT_EQ(pool->getUpdateNeedGrade(c.capacity), c.grade) << c.capacity;
    }
}

TEST_F(GoodsConfigPoolTest, OneRowTableDecidesByItsOnlyRow) {
    grades({{1, 20, 3.0f, 0, ""}});
    EXPECT_EQ(pool->getFeedNumByGrade(0), 0);
    EXPECT_EQ(pool->getFeedNumByGrade(1), 20);
    // Grade 0 is below the table, so the last row decides, here the only one: 19 is less than 20.
    EXPECT_TRUE(pool->isUpdateAvailable(0, 19));
    EXPECT_FALSE(pool->isUpdateAvailable(30, 20));
}

TEST_F(GoodsConfigPoolTest, EmptyGradeTableAnswersNothing) {
    EXPECT_EQ(pool->getFeedNumByGrade(5), 0);
    EXPECT_FALSE(pool->isUpdateAvailable(5, 1));
    EXPECT_EQ(pool->getUpdatePrice(10), -1);
    EXPECT_EQ(pool->getUpdateNeedGrade(10), -1);
}

TEST_F(GoodsConfigPoolTest, PicturePathComesFromTheFirstRowOfTheModel) {
    grades({{1, 20, 0.0f, 700, "a.png"}, {5, 30, 0.0f, 700, "b.png"}, {9, 40, 0.0f, 701, "c.png"}});
    EXPECT_STREQ(pool->getPicPathByModelId(700), "a.png");
    EXPECT_EQ(pool->getPicPathByModelIdExt(701)->grade, 9);
    EXPECT_EQ(pool->getPicPathByModelId(702), nullptr);
    EXPECT_EQ(pool->getPicPathByModelId(-1), nullptr);
}

TEST_F(GoodsConfigPoolTest, CatalogueKeepsTheFirstRecordOfAGoodsId) {
    auto* first = new GoodsAnimal{40051, "dir", "cow.png"};
    auto* second = new GoodsAnimal{40051, "dir", "other.png"};
    EXPECT_TRUE(pool->putGoodsAnimal(first));
    EXPECT_FALSE(pool->putGoodsAnimal(second));
    // A refused record stays with the caller, who has to delete it; the accepted one is left to
    // the pool.
    delete second;
    EXPECT_EQ(pool->getGoodsAnimalInfor(40051), first);
    EXPECT_EQ(pool->getGoodsAnimalInfor(1), nullptr);
    EXPECT_FALSE(pool->putProps(nullptr));
    EXPECT_FALSE(pool->addGoodsPriceAndGrade());
}

TEST_F(GoodsConfigPoolTest, StorageIconMatchesTypeAndId) {
    pool->putStorageIconInfor(new Storage_Icon_INFOR{53, 1, {}, "d", "one", {}});
    // Same id as the icon before it but another type, so a lookup by id alone would return "one".
    pool->putStorageIconInfor(new Storage_Icon_INFOR{54, 1, {}, "d", "two", {}});
    EXPECT_STREQ(pool->getStorageIconInfor(54, 1)->picFile, "two");
    EXPECT_EQ(pool->getStorageIconInfor(53, 2), nullptr);
}

}  // namespace
