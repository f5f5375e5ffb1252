// Scene status pool: first record per key, lookups by other fields, ornament
// keys that never collide, birth sites stored as copies.
#include "client/game/scene_status_pool.h"

#include "client/game/game_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test gets its own fixture object, so the pool is fetched again for each one. Records that
// a put accepts stay with the pool; the tests free only what was refused, copied or taken out of
// the map by hand.
class SceneStatusPoolTest : public ::testing::Test {
protected:
    // Without this delete, records and used keys would carry over, and the ornament test could not
    // count on three entries starting at key 1.
    void TearDown() override { delete CSceneStatusPool::getInstance(); }
    CSceneStatusPool* pool = CSceneStatusPool::getInstance();
    const Korrin::Vector3f here;
    const Korrin::Quaternion upright;
};

// Both troughs have kind 20, the second constructor argument, so the second put returns false. A
// refused record still belongs to the caller, hence the delete.
TEST_F(SceneStatusPoolTest, SecondTroughOfAKindIsNotKept) {
    auto* first = new CBaseLookum(1, 20, 0, here, upright);
    auto* second = new CBaseLookum(2, 20, 0, here, upright);
    EXPECT_TRUE(pool->putLookum(first));
    EXPECT_FALSE(pool->putLookum(second));
    delete second;
    EXPECT_EQ(pool->getBaseLookum(20), first);
}

TEST_F(SceneStatusPoolTest, TroughIsFoundByItsIdAcrossKinds) {
    auto* a = new CBaseLookum(1, 20, 0, here, upright);
    auto* b = new CBaseLookum(2, 21, 0, here, upright);
    // The ID is a field set apart from the constructor arguments, and the search by ID goes by it
    // rather than by kind.
    a->mLookumID = 900;
    b->mLookumID = 901;
    pool->putLookum(a);
    pool->putLookum(b);
    EXPECT_EQ(pool->getBaseLookumByID(901), b);
    EXPECT_EQ(pool->getBaseLookumByID(5), nullptr);
}

TEST_F(SceneStatusPoolTest, OrnamentKeysRunFromOneAndNeverCollide) {
    std::vector<CBaseOrnamentation*> put;
    for (int i = 0; i < 3; ++i) {
        put.push_back(new CBaseOrnamentation(10 + i, -1, false, here, upright));
        EXPECT_TRUE(pool->putOrnament(put.back()));
    }
    auto& map = pool->getOrnamentMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(1), put[0]);
    EXPECT_EQ(map.at(2), put[1]);
    EXPECT_EQ(map.at(3), put[2]);
    // The map holds raw pointers and erase frees nothing, so the record is deleted while its key
    // can still be looked up.
    delete map.at(1);
    map.erase(1);
    auto* next = new CBaseOrnamentation(20, -1, false, here, upright);
    EXPECT_TRUE(pool->putOrnament(next));
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.rbegin()->second, next);
    // With key 1 gone the map held 2 and 3. A key taken from the size would be 2 + 1 = 3, which is
    // in use, so 4 is expected.
    EXPECT_EQ(map.rbegin()->first, 4);
    delete map.at(4);
    map.erase(4);  // a key handed out once is not handed out again
    EXPECT_TRUE(pool->putOrnament(new CBaseOrnamentation(21, -1, false, here, upright)));
    EXPECT_EQ(map.rbegin()->first, 5);
}

TEST_F(SceneStatusPoolTest, OrnamentAndProductLookups) {
    auto* ornament = new CBaseOrnamentation(10, -1, false, here, upright);
    ornament->mEntityID = 77;
    pool->putOrnament(ornament);
    EXPECT_EQ(pool->getOrnament(77), ornament);
    EXPECT_EQ(pool->getOrnament(78), nullptr);

    pool->putProuct(new CBaseProduct(1, 2, here, upright, 501, 20, "milk"));
    pool->putProuct(new CBaseProduct(1, 2, here, upright, 502, 21, nullptr));
    pool->putProuct(new CBaseProduct(1, 2, here, upright, 503, 20, "wool"));
    // Filled by reference and keyed by product ID: kind 20 matches 501 and 503, while 502 is of
    // kind 21.
    std::map<int, CBaseProduct*> inKind;
    pool->getBaseProductByLookumType(inKind, 20);
    EXPECT_EQ(inKind.size(), 2u);
    EXPECT_EQ(inKind.count(502), 0u);
    EXPECT_EQ(pool->getBaseProduct(503)->mName, "wool");
}

TEST_F(SceneStatusPoolTest, BirthSiteIsStoredAsACopy) {
    auto* site = new BaseBirthSite();
    site->mModelID = 600;
    site->mLookumType = 21;
    EXPECT_TRUE(pool->putBaseBirthSite(site));
    EXPECT_FALSE(pool->putBaseBirthSite(site));
    // Freed before the lookups, so what they return has to be the pool's own copy.
    delete site;
    BaseBirthSite* stored = pool->getBaseBirthSiteByModelID(600);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->mLookumType, 21);
    EXPECT_EQ(pool->getBaseBirthSiteByType(21), stored);
    EXPECT_EQ(pool->getBaseBirthSiteByType(20), nullptr);
}

TEST_F(SceneStatusPoolTest, PensAndOrnamentModelsKeepTheFirstPerKey) {
    auto* pen = new CBaseCrib(1, 3, -1, 40, 0, 0, here, upright);
    auto* again = new CBaseCrib(2, 3, -1, 40, 0, 0, here, upright);
    EXPECT_TRUE(pool->putCrib(pen));
    EXPECT_FALSE(pool->putCrib(again));
    delete again;
    EXPECT_EQ(pool->getCrib(3), pen);
    auto* info = new ORNAMENT_MODELID_INFO();
    // The key 4 is handed over beside the record.
    EXPECT_TRUE(pool->putOrnamentModelInfo(info, 4));
    EXPECT_EQ(info->mCurModelID, WRONG_ID);
    EXPECT_EQ(pool->getOrnamentModelInfo(4), info);
    EXPECT_EQ(pool->getOrnamentModelInfo(5), nullptr);
}

}  // namespace
