// The game data ocean: one owner for every pool, pools reborn empty after it.
#include "client/game/data_ocean.h"

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Addresses are compared, not contents: each getter must hand back the very object that the
// class's own getInstance() returns, or two parts of the client would work on different pools.
TEST(DataOceanTest, HoldsEachPoolSingleton) {
    CGameDataOcean* ocean = CGameDataOcean::getInstance();
    EXPECT_EQ(ocean, CGameDataOcean::getInstance());
    EXPECT_EQ(ocean->getSceneConfigPool(), CSceneConfigPool::getInstance());
    EXPECT_EQ(ocean->getGoodsConfigPool(), CGoodsConfigPool::getInstance());
    EXPECT_EQ(ocean->getScriptPool(), CGameScriptPool::getInstance());
    EXPECT_EQ(ocean->getSceneStatusPool(), CSceneStatusPool::getInstance());
    EXPECT_EQ(ocean->getAnimalPool(), CAnimalPool::getInstance());
    EXPECT_EQ(ocean->getBags(), CBag::getInstance());
    EXPECT_EQ(ocean->getShop(), CShop::getInstance());
    EXPECT_EQ(ocean->getStoreHouse(), CStoreHouse::getInstance());
    EXPECT_EQ(ocean->getStatuesPool(), StatuesPool::getInstance());
    EXPECT_EQ(ocean->getPersonalInforPool(), CPersonalInforPool::getInstance());
    EXPECT_EQ(ocean->getLevelExpPool(), LevelExpPool::getInstance());
    EXPECT_EQ(ocean->getTaskManager(), TaskManager::getInstance());
    EXPECT_EQ(ocean->getAddressBookManager(), AddressBookManager::getInstance());
    // Deleting the ocean takes its pools along, so nothing put into them in one test reaches the
    // next.
    delete ocean;
}

// Each pool gets one entry before the ocean goes, so an empty container afterwards cannot be the
// old one left untouched.
TEST(DataOceanTest, PoolAskedForAfterTheOceanIsNewAndEmpty) {
    CGameDataOcean* ocean = CGameDataOcean::getInstance();
    ocean->getAnimalPool()->putLandInfo(3, false);
    ocean->getBags()->putBagInfor(new BAGINFOR());
    delete ocean;
    // With the owner gone, getInstance() has to build a new pool; a pointer kept from before would
    // still lead to the old entries.
    EXPECT_TRUE(CAnimalPool::getInstance()->getLandInfoMap().empty());
    EXPECT_TRUE(CBag::getInstance()->getList().empty());
    // These two were made without an ocean around them, so the test deletes them itself.
    delete CAnimalPool::getInstance();
    delete CBag::getInstance();
}

// Splits what releaseData() clears from what it keeps: animals, cribs and the log go and the level
// falls back to -1, while the land record and the bag entry stay.
TEST(DataOceanTest, ReleaseDataEmptiesTheShownFarm) {
    CGameDataOcean* ocean = CGameDataOcean::getInstance();
    ocean->getAnimalPool()->putLandInfo(1, true);
    ocean->getAnimalPool()->putAnimal(new CBaseAnimal(1, 0, 0, 0, 0, 0, 0, 0, false, false, 5, 1,
                                                      Korrin::Vector3f(), Korrin::Quaternion(), 0, 0,
                                                      false, nullptr, 0));
    ocean->getSceneStatusPool()->putCrib(new CBaseCrib(1, 1, -1, 10, 0, 0, Korrin::Vector3f(),
                                                       Korrin::Quaternion()));
    ocean->getBags()->putBagInfor(new BAGINFOR());
    ocean->getPersonalInforPool()->getMyPersonalInfor()->level = 12;
    ocean->getPersonalInforPool()->putLogInfor(LOG_MSG());
    ocean->releaseData();
    EXPECT_EQ(ocean->getPersonalInforPool()->getMyPersonalInfor()->level, -1);
    EXPECT_TRUE(ocean->getPersonalInforPool()->getLogVec().empty());
    EXPECT_TRUE(ocean->getAnimalPool()->getAnimalMap().empty());
    EXPECT_EQ(ocean->getAnimalPool()->getLandInfoMap().size(), 1u);
    EXPECT_TRUE(ocean->getSceneStatusPool()->getCribMap().empty());
    EXPECT_EQ(ocean->getBags()->getList().size(), 1u);
    delete ocean;
}

// Bytes 0 and 47 are the two ends of the block, so together with the size of 48 they show that it
// is written whole, without a header or an offset.
TEST(DataOceanTest, AddressBookBlockIsWrittenOnlyWhenAskedTo) {
    TestSupport::TempDir dir;
    const std::string path = dir.file("AddressBook.ini");
    AddressBookManager* book = AddressBookManager::getInstance();
    book->mBlock[0] = 7;
    book->mBlock[47] = 9;
    ASSERT_TRUE(book->saveBlock(path.c_str()));
    // Binary mode keeps line end translation from changing the byte count.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[47], 9);
    // A missing directory is not created; the call reports false.
    EXPECT_FALSE(book->saveBlock((dir.path() + "/missing/AddressBook.ini").c_str()));
    delete book;
}

}  // namespace
