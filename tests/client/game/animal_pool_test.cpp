// Animal pool: land slots, first animal per id, lookups in animal-id order.
#include "client/game/animal_pool.h"

#include "client/game/game_records.h"

#include <gtest/gtest.h>

namespace {

class AnimalPoolTest : public ::testing::Test {
protected:
    void TearDown() override { delete CAnimalPool::getInstance(); }
    // Only the id, the type and the entity id matter to these tests; the entity id is set after
    // construction because it is not among the arguments passed.
    CBaseAnimal* animal(int id, int type, int entity) {
        auto* a = new CBaseAnimal(type, 0, 0, 0, 1, 0, 0, 0, false, false, id, 1, Korrin::Vector3f(),
                                  Korrin::Quaternion(), 0, 0, false, nullptr, 0);
        a->mEntityID = entity;
        return a;
    }
    CAnimalPool* pool = CAnimalPool::getInstance();
};

TEST_F(AnimalPoolTest, EmptyLandIsTheLowestFreeSlot) {
    EXPECT_EQ(pool->getEmptyLandID(), -1);
    pool->putLandInfo(7, false);
    pool->putLandInfo(3, true);
    pool->putLandInfo(5, false);
    // Slot 3 is lower but taken (true), so of the free slots 5 and 7 the lower one wins, whatever
    // the order they were put in.
    EXPECT_EQ(pool->getEmptyLandID(), 5);
    pool->putLandInfo(5, true);  // an existing slot keeps its flag
    EXPECT_EQ(pool->getEmptyLandID(), 5);
    pool->setLandStatus(5, true);
    pool->setLandStatus(7, true);
    EXPECT_EQ(pool->getEmptyLandID(), -1);
    pool->setLandStatus(9, false);  // never put: nothing changes
    EXPECT_EQ(pool->getLandInfoMap().count(9), 0u);
    EXPECT_EQ(pool->getEmptyLandID(), -1);
}

TEST_F(AnimalPoolTest, FirstAnimalOfAnIdStays) {
    CBaseAnimal* first = animal(10, 1, 100);
    CBaseAnimal* second = animal(10, 2, 200);
    EXPECT_TRUE(pool->putAnimal(first));
    EXPECT_FALSE(pool->putAnimal(second));
    // A refused animal stays with the caller, who has to delete it; an accepted one is left to the
    // pool.
    delete second;
    EXPECT_EQ(pool->getBaseAnimal(10), first);
    EXPECT_EQ(pool->getBaseAnimal(11), nullptr);
}

TEST_F(AnimalPoolTest, LookupsWalkInAnimalIdOrder) {
    pool->putAnimal(animal(30, 2, 500));
    pool->putAnimal(animal(20, 1, 500));
    pool->putAnimal(animal(10, 2, 400));
    // Animals 30 and 20 share entity 500. 30 was put first, yet 20 is found, because the walk
    // follows the animal id and not the order of arrival.
    EXPECT_EQ(pool->getBaseAnimalByEntityID(500)->mAnimalID, 20);
    EXPECT_EQ(pool->getBaseAnimalByEntityID(1), nullptr);
    std::list<CBaseAnimal*> ofType;
    pool->getAnimalByType(ofType, 2);
    ASSERT_EQ(ofType.size(), 2u);
    EXPECT_EQ(ofType.front()->mAnimalID, 10);
    EXPECT_EQ(ofType.back()->mAnimalID, 30);
}

TEST_F(AnimalPoolTest, ReleaseKeepsTheLandSlots) {
    pool->putLandInfo(1, true);
    pool->putAnimal(animal(1, 1, 1));
    pool->release();
    // Animals and land slots have separate lifetimes: release() empties the first map and must
    // leave the second alone.
    EXPECT_TRUE(pool->getAnimalMap().empty());
    EXPECT_EQ(pool->getLandInfoMap().size(), 1u);
}

}  // namespace
