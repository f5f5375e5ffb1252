// Farm records: animal props and billboard height, copies, stage-4 start
// action, normalised placements.
#include "client/game/game_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only the growth type varies between tests. The other arguments are fixed and mostly differ from
// one another, which helps a value that landed in the wrong field show up in the checks.
CBaseAnimal makeAnimal(int growType) {
    return CBaseAnimal(3, 10, 2, 1, growType, 5, 100, -1, false, true, 77, 501,
                       Korrin::Vector3f(1, 2, 3), Korrin::Quaternion(), 42, 40051, true, "Bess", 0x90);
}

TEST(GameRecordsTest, AnimalConstructorTakesEveryValue) {
    CBaseAnimal animal = makeAnimal(2);
    EXPECT_EQ(animal.mAnimalType, 3);
    EXPECT_EQ(animal.mCribKey, 2);
    EXPECT_EQ(animal.mGoodsID, 40051);
    EXPECT_EQ(animal.mAnimalID, 77);
    EXPECT_EQ(animal.mModelID, 501);
    EXPECT_FLOAT_EQ(animal.LastEatFood, 42.0f);
    EXPECT_EQ(animal.mName, "Bess");
    EXPECT_EQ(animal.mRenderFlags, 0x90);
    EXPECT_EQ(animal.mEntityID, -1);
    EXPECT_EQ(animal.mCollisionID, WRONG_ID);
    EXPECT_EQ(animal.mTalkValue, WRONG_ID);
    EXPECT_TRUE(animal.mProps->empty());
    // A null name is accepted and must end up as an empty string.
    CBaseAnimal unnamed(3, 0, 0, 0, 0, 0, 0, 0, false, false, 1, 1, Korrin::Vector3f(),
                        Korrin::Quaternion(), 0, 0, false, nullptr, 0);
    EXPECT_TRUE(unnamed.mName.empty());
}

// Growth type 4 is the case under test: the constructor itself has to choose action 1, since
// nothing is called on the animal afterwards.
TEST(GameRecordsTest, AnimalCreatedCouchingStartsIdle) {
    EXPECT_EQ(makeAnimal(4).mAction, 1);
}

TEST(GameRecordsTest, BillBoardHeightCountsTheSetHeadSlots) {
    CBaseAnimal animal = makeAnimal(1);
    EXPECT_FLOAT_EQ(animal.getBaseBillBoardHeiht(), 0.0f);
    animal.mHeadBillBoardEntityID[0] = 12;
    // Slot 1 stays unset on purpose. The height has to count across the gap instead of stopping at
    // the first empty slot, so the two set slots give 110.
    animal.mHeadBillBoardEntityID[2] = 13;
    EXPECT_FLOAT_EQ(animal.getBaseBillBoardHeiht(), 110.0f);
}

TEST(GameRecordsTest, PropsLookupsUseTheFirstMatchingEntry) {
    CBaseAnimal animal = makeAnimal(1);
    animal.mProps->push_back({7, 30001});
    // Same type as the entry before it, so the lookup of type 7 must answer 30001 and not 30002. A
    // type with no entry answers 0.
    animal.mProps->push_back({7, 30002});
    EXPECT_TRUE(animal.isUseProps(7));
    EXPECT_FALSE(animal.isUseProps(8));
    EXPECT_EQ(animal.getPropsGoodsID(7), 30001);
    EXPECT_EQ(animal.getPropsGoodsID(8), 0);
}

TEST(GameRecordsTest, CopiedAnimalOwnsItsOwnPropsList) {
    CBaseAnimal source = makeAnimal(1);
    source.mProps->push_back({1, 30001});
    source.mProps->push_back({2, 30002});
    // The copy lives on the heap so that it can be destroyed while the source is still in use. If
    // both shared one props list, the delete would free it and the checks on the source would read
    // released memory.
    auto* copy = new CBaseAnimal(source);
    EXPECT_NE(copy->mProps, source.mProps);
    EXPECT_EQ(copy->mProps->size(), 2u);
    EXPECT_EQ(copy->getPropsGoodsID(2), 30002);
    EXPECT_EQ(copy->mName, "Bess");
    delete copy;
    ASSERT_EQ(source.mProps->size(), 2u);
    EXPECT_EQ(source.mProps->back().goodsID, 30002);
}

TEST(GameRecordsTest, PlacedFurnitureNormalisesItsRotation) {
    // Length 2, so normalising divides by 2 and w becomes 1. Each of the three constructors gets
    // the same raw value.
    const Korrin::Quaternion raw(2.0f, 0.0f, 0.0f, 0.0f);
    CBaseCrib crib(11, 1, -1, 40, 3, 99, Korrin::Vector3f(), raw);
    CBaseLookum lookum(12, 20, 5, Korrin::Vector3f(), raw);
    CBaseOrnamentation ornament(13, -1, true, Korrin::Vector3f(), raw);
    for (const Korrin::Quaternion* q : {&crib.mRotation, &lookum.mRotation, &ornament.mRotation}) {
        EXPECT_FLOAT_EQ(q->w, 1.0f);
    }
    EXPECT_EQ(crib.mCribID, 99);
    EXPECT_EQ(lookum.mLookumID, WRONG_ID);
    EXPECT_EQ(lookum.mEntityID, -1);
    // Set after construction, so the copy can only get 8 by taking it from the source object.
    ornament.mOrnamentID = 8;
    CBaseOrnamentation copy(&ornament);
    EXPECT_EQ(copy.mOrnamentID, 8);
    EXPECT_EQ(copy.mModelID, 13);
    EXPECT_TRUE(copy.mFlag);
}

// The block order is not the type order: type 2 is at index 0, type 3 at index 1 and type 1 at
// index 2. Another type gives null, which callers have to expect.
TEST(GameRecordsTest, ThemeBlocksStandForTypesTwoThreeAndOne) {
    CBaseSceneTheme theme;
    EXPECT_EQ(theme.blockOfType(2), &theme.mBlocks[0]);
    EXPECT_EQ(theme.blockOfType(3), &theme.mBlocks[1]);
    EXPECT_EQ(theme.blockOfType(1), &theme.mBlocks[2]);
    EXPECT_EQ(theme.blockOfType(4), nullptr);
    EXPECT_EQ(theme.mBlocks[0].mUsedState, 0);
}

}  // namespace
