// The farm appliers of NetToGameInterface on a generated farm: pens, troughs,
// products and birth sites from the layout records (bad values skipped, the
// same layout again adding nothing, products kept in step with the bucket
// reply), the pen upgrade's record, animals from the animal list (land
// slots, emptied slots, bad stages and unknown models, nests), the facing
// turn, and the growth reply's one product request while products are
// awaited, made with the engine lock free.
#include "client/net/net_to_game_interface.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/reply_records.h"
#include "client/net/socket_client.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <list>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
using namespace FileWriters;

namespace {

constexpr uint64_t kMe = 4242;
constexpr int kOtherBirthSite = 601;  // a second nest model of the same kind
constexpr int kUnknownModel = 4321;

IniConfig appliersConfig() {
    IniConfig config = farmConfigWithKeys();
    for (const IniModel& m : config.models) {
        if (m.id != FarmModel::kBirthSite) continue;
        IniModel other = m;
        other.id = kOtherBirthSite;
        config.models.push_back(other);
        break;
    }
    return config;
}

Korrin::tag_CRIB_INFO crib(int model, int grass, int capacity, int id = 21) {
    Korrin::tag_CRIB_INFO c;
    c.first = static_cast<uint32_t>(id);
    c.modelID = static_cast<uint32_t>(model);
    c.third = static_cast<uint32_t>(grass);
    c.fourth = static_cast<uint32_t>(capacity);
    c.rotation[3] = 1.0f;
    return c;
}

Korrin::tag_BUCKET_INFO trough(int productCount) {
    Korrin::tag_BUCKET_INFO t;
    t.lookumID = 31;
    t.modelID = FarmModel::kTrough;
    t.productCount = static_cast<uint32_t>(productCount);
    t.position[2] = 150.0f;
    t.rotation[3] = 1.0f;
    return t;
}

Korrin::tag_BUCKET_PRODUCT_INFO product(int count) {
    Korrin::tag_BUCKET_PRODUCT_INFO p;
    p.productID = kFarmProductGoods;
    p.count = static_cast<uint32_t>(count);
    p.modelID = FarmModel::kEggs;
    std::strcpy(p.name, "egg");
    p.lookumID = 31;
    return p;
}

Korrin::tag_EQUIP_INFO site(int id, int model, float x) {
    Korrin::tag_EQUIP_INFO s;
    s.id = id;
    s.modelID = model;
    s.position[0] = x;
    s.rotation[3] = 1.0f;
    return s;
}

// One animal record with its land status.
std::unique_ptr<Korrin::PET_INFO_EX> pet(int id, int landStatus, int stage, int type = kFarmAnimalType) {
    auto group = std::make_unique<Korrin::PET_INFO_EX>();
    group->pet.reset(new Korrin::tag_PET_INFO);
    group->pet->animalID = static_cast<uint32_t>(id);
    group->pet->landStatus = static_cast<uint32_t>(landStatus);
    group->pet->animalType = static_cast<uint32_t>(type);
    group->pet->nGrowType = static_cast<uint32_t>(stage);
    group->pet->totalGrowTime = 3600;
    group->pet->foodAmount = 1;
    std::strcpy(group->pet->name, "pet");
    return group;
}

template <typename T>
std::list<T*> listOf(std::vector<T>& records) {
    std::list<T*> out;
    for (T& r : records) out.push_back(&r);
    return out;
}

std::list<Korrin::PET_INFO_EX*> listOf(std::vector<std::unique_ptr<Korrin::PET_INFO_EX>>& groups) {
    std::list<Korrin::PET_INFO_EX*> out;
    for (auto& g : groups) out.push_back(g.get());
    return out;
}

class FarmAppliers : public ::testing::Test {
protected:
    FarmAppliers() : world(appliersConfig()) {}
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        input = G_WinUserInput::getInstance();
        input->mFarmerID = kMe;
        CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor()->userID = kMe;
        net = NetToGameInterface::getInstance();
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
    }
    CSceneStatusPool* status() { return CGameDataOcean::getInstance()->getSceneStatusPool(); }
    CAnimalPool* animals() { return CGameDataOcean::getInstance()->getAnimalPool(); }
    Korrin::G_ABaseEntity* entity(int id) { return world.ocean->getEntityPool()->get(id); }
    std::size_t entities() { return world.ocean->getEntityPool()->getMap().size(); }
    // The layout reply's appliers, in its order.
    void applyLayout(std::vector<Korrin::tag_EQUIP_INFO> sites, std::vector<Korrin::tag_CRIB_INFO> cribs,
                     std::vector<Korrin::tag_BUCKET_INFO> troughs, std::vector<Korrin::tag_BUCKET_PRODUCT_INFO> products) {
        CaptureStdout quiet;
        net->decodeBirthSiteEx(listOf(sites));
        net->decodeCribEx(listOf(cribs));
        net->decodeLookumEx(listOf(troughs));
        net->decodeProductEx(listOf(products));
    }
    void applyAnimals(std::vector<std::unique_ptr<Korrin::PET_INFO_EX>>& groups) {
        CaptureStdout quiet;
        net->decodeAnimalEx(listOf(groups));
    }
    int records(int act) {
        int n = 0;
        for (const NET_RET_INFO& info : input->mNetRetInfos) n += info.act == act;
        return n;
    }

    FarmWorld world;
    G_WinUserInput* input = nullptr;
    NetToGameInterface* net = nullptr;
};

}  // namespace

TEST_F(FarmAppliers, PenWithANegativeValueIsSkippedAndTheLayoutStillReported) {
    applyLayout({}, {crib(FarmModel::kPen, -1, 100), crib(FarmModel::kPen, 10, -5), crib(kUnknownModel, 1, 1)}, {},
                {});
    EXPECT_EQ(status()->getCrib(kFarmPenKey), nullptr);
    EXPECT_EQ(records(1011), 1);

    applyLayout({}, {crib(FarmModel::kPen, 40, 100)}, {}, {});
    ASSERT_NE(status()->getCrib(kFarmPenKey), nullptr);
    applyLayout({}, {crib(FarmModel::kPen, -3, 90, 22)}, {}, {});
    EXPECT_EQ(status()->getCrib(kFarmPenKey)->mGrassNum, 40);
    EXPECT_EQ(status()->getCrib(kFarmPenKey)->mCapacity, 100);
    EXPECT_EQ(status()->getCrib(kFarmPenKey)->mCribID, 21);
    EXPECT_EQ(records(1011), 3);
}

TEST_F(FarmAppliers, SameLayoutAgainAddsNothingAndTakesTheProductCount) {
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {crib(FarmModel::kPen, 40, 100)}, {trough(1)}, {product(1)});
    ASSERT_NE(status()->getBaseProduct(kFarmProductGoods), nullptr);
    const int penEntity = status()->getCrib(kFarmPenKey)->mEntityID;
    const int productEntity = status()->getBaseProduct(kFarmProductGoods)->mEntityID;
    const std::size_t before = entities();

    Korrin::tag_BUCKET_PRODUCT_INFO renamed = product(5);
    std::strcpy(renamed.name, "eggs");
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {crib(FarmModel::kPen, 30, 120)}, {trough(5)}, {renamed});
    EXPECT_EQ(entities(), before);
    EXPECT_EQ(status()->getCribMap().size(), 1u);
    EXPECT_EQ(status()->getLookumMap().size(), 1u);
    EXPECT_EQ(status()->getBaseBirthSiteMap().size(), 1u);
    EXPECT_EQ(status()->getCrib(kFarmPenKey)->mEntityID, penEntity);
    EXPECT_EQ(status()->getCrib(kFarmPenKey)->mGrassNum, 30);  // values follow, the pen stays
    EXPECT_EQ(status()->getLookum(kFarmTroughKind)->ExistProduct, 5);
    EXPECT_EQ(status()->getBaseProduct(kFarmProductGoods)->mEntityID, productEntity);
    // The trough as the world has it now: the world fills it on its own.
    EXPECT_EQ(status()->getBaseProduct(kFarmProductGoods)->mCount, 5);
    EXPECT_EQ(status()->getBaseProduct(kFarmProductGoods)->mName, "eggs");
}

TEST_F(FarmAppliers, ProductBeforeItsTroughIsNotMade) {
    CaptureStdout capture;
    net->decodeProductEx(std::list<Korrin::tag_BUCKET_PRODUCT_INFO*>{});
    std::vector<Korrin::tag_BUCKET_PRODUCT_INFO> products = {product(1)};
    net->decodeProductEx(listOf(products));
    const std::string log = capture.finish();
    EXPECT_EQ(status()->getBaseProduct(kFarmProductGoods), nullptr);
    EXPECT_NE(log.find("Unknow Lookum Type"), std::string::npos);
}

TEST_F(FarmAppliers, EmptyBucketReplyDeletesEveryProductAndMayAskAgain) {
    struct Case {
        bool pending;
        int requests;
        bool retry, pendingAfter;
    };
    const Case cases[] = {{true, 0, true, true}, {true, 1, true, true}, {true, 2, false, false}, {false, 0, false, false}};
    for (const Case& c : cases) {
        applyLayout({}, {}, {trough(1)}, {product(1)});
        ASSERT_NE(status()->getBaseProduct(kFarmProductGoods), nullptr);
        const int productEntity = status()->getBaseProduct(kFarmProductGoods)->mEntityID;
        input->mBucketPending = c.pending;
        input->mBucketRequests = c.requests;
        input->mBucketRetry = false;
        applyLayout({}, {}, {}, {});
        EXPECT_EQ(status()->getBaseProduct(kFarmProductGoods), nullptr) << c.requests;
        EXPECT_EQ(entity(productEntity), nullptr) << c.requests;
        EXPECT_EQ(input->mBucketRetry, c.retry) << c.pending << c.requests;
        EXPECT_EQ(input->mBucketPending, c.pendingAfter) << c.pending << c.requests;
    }
    // Products arriving end the wait.
    input->mBucketPending = true;
    input->mBucketRequests = 1;
    applyLayout({}, {}, {}, {product(2)});
    EXPECT_FALSE(input->mBucketPending);
    EXPECT_EQ(input->mBucketRequests, 0);
}

TEST_F(FarmAppliers, BirthSiteOfANewModelReplacesTheOldOne) {
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {}, {}, {});
    BaseBirthSite* first = status()->getBaseBirthSiteByType(kFarmBirthSiteKind);
    ASSERT_NE(first, nullptr);
    const int firstEntity = first->mEntityID;
    ASSERT_NE(entity(firstEntity), nullptr);

    // Same model: the record moves, the entity stays.
    applyLayout({site(62, FarmModel::kBirthSite, 200.0f)}, {}, {}, {});
    BaseBirthSite* same = status()->getBaseBirthSiteByType(kFarmBirthSiteKind);
    EXPECT_EQ(same->mEntityID, firstEntity);
    EXPECT_EQ(same->mID, 62);
    EXPECT_FLOAT_EQ(same->mPosition.x, 200.0f);

    applyLayout({site(63, kOtherBirthSite, 150.0f)}, {}, {}, {});
    BaseBirthSite* replaced = status()->getBaseBirthSiteByType(kFarmBirthSiteKind);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->mModelID, kOtherBirthSite);
    EXPECT_NE(replaced->mEntityID, firstEntity);
    EXPECT_EQ(entity(firstEntity), nullptr);
    EXPECT_EQ(status()->getBaseBirthSiteMap().size(), 1u);
}

TEST_F(FarmAppliers, PenUpgradeRecordCarriesTheNewNestKind) {
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {}, {}, {});
    const int oldEntity = status()->getBaseBirthSiteByType(kFarmBirthSiteKind)->mEntityID;
    struct Case {
        int status;
        int model;
        bool newSite;
    };
    const Case cases[] = {{10001, kOtherBirthSite, false},  // refused: nothing changes
                          {10000, FarmModel::kBirthSite, false},  // its model has its site already
                          {10000, kUnknownModel, false},
                          {10000, kOtherBirthSite, true}};
    for (const Case& c : cases) {
        input->mNetRetInfos.clear();
        std::vector<Korrin::tag_EQUIP_INFO> sites = {site(64, c.model, -80.0f)};
        std::list<Korrin::tag_EQUIP_INFO*> list = listOf(sites);
        {
            CaptureStdout quiet;
            net->updatePeng(list, -1, c.status, 0, 0);
        }
        ASSERT_EQ(input->mNetRetInfos.size(), 1u);
        NET_RET_INFO& info = input->mNetRetInfos.front();
        EXPECT_EQ(info.act, kCmdUpdateCrib);
        EXPECT_EQ(info.status, c.status);
        BaseBirthSite* now = status()->getBaseBirthSiteByType(kFarmBirthSiteKind);
        ASSERT_NE(now, nullptr);
        if (c.newSite) {
            ASSERT_NE(info.extra, nullptr);
            EXPECT_EQ(*static_cast<int*>(info.extra), kFarmBirthSiteKind);
            EXPECT_EQ(now->mModelID, kOtherBirthSite);
            EXPECT_EQ(entity(oldEntity), nullptr);
        } else {
            EXPECT_EQ(info.extra, nullptr) << c.status << " " << c.model;
            EXPECT_EQ(now->mEntityID, oldEntity) << c.status << " " << c.model;
        }
        delete static_cast<int*>(info.extra);
        info.extra = nullptr;
    }
}

TEST_F(FarmAppliers, AnimalListSetsLandSlotsAndSkipsBadRecords) {
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {crib(FarmModel::kPen, 40, 100)}, {}, {});
    std::vector<std::unique_ptr<Korrin::PET_INFO_EX>> groups;
    groups.push_back(pet(1, 2, 1));
    groups.push_back(pet(2, 2, 1));
    groups.push_back(pet(3, 1, 0));            // an empty slot, no animal
    groups.push_back(pet(4, 2, 6));            // no such growth stage
    groups.push_back(pet(5, 2, 1, 99999));     // a type without a model
    groups.push_back(pet(6, 7, 1));            // a land status that means nothing
    groups.push_back(pet(-1, 2, 1));           // a negative id
    applyAnimals(groups);
    EXPECT_EQ(animals()->getAnimalMap().size(), 2u);
    EXPECT_EQ(CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor()->landSlots, 7);
    EXPECT_EQ(animals()->getLandInfoMap().size(), 7u);
    EXPECT_FALSE(animals()->getLandInfoMap()[3]);
    EXPECT_TRUE(animals()->getLandInfoMap()[1]);
    EXPECT_EQ(records(1009), 1);

    // Slot 2 emptied: its animal, entity and billboards go; an unknown id
    // emptied changes nothing. A friend's farm leaves my slot count alone.
    CBaseAnimal* second = animals()->getBaseAnimal(2);
    ASSERT_NE(second, nullptr);
    const int secondEntity = second->mEntityID;
    world.manager->addTalkBillBoardEntity(world.decoder->createEntityID(), world.decoder->createEntityID(), second, 0);
    const int bubble = second->mTalkBillBoardEntityID;
    ASSERT_NE(entity(bubble), nullptr);
    input->mFarmerID = kMe + 1;
    std::vector<std::unique_ptr<Korrin::PET_INFO_EX>> next;
    next.push_back(pet(2, 1, 1));
    next.push_back(pet(9, 1, 1));
    applyAnimals(next);
    EXPECT_EQ(animals()->getBaseAnimal(2), nullptr);
    EXPECT_EQ(entity(secondEntity), nullptr);
    EXPECT_EQ(entity(bubble), nullptr);
    EXPECT_NE(animals()->getBaseAnimal(1), nullptr);  // not named: left as it is
    EXPECT_EQ(CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor()->landSlots, 7);
    EXPECT_EQ(animals()->getLandInfoMap().size(), 2u);
}

TEST_F(FarmAppliers, NewAnimalGivingBirthGoesToItsNestUnlessSuppressed) {
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {crib(FarmModel::kPen, 40, 100)}, {}, {});
    for (bool suppressed : {false, true}) {
        const int id = suppressed ? 12 : 11;
        net->mNestPlacementSuppressed = suppressed;
        CaptureStdout quiet;
        net->decodeAnimal(1, 1, kFarmAnimalType, 4, 30, 3600, -1, false, false, id, 0, "pet", true, {});
        CBaseAnimal* animal = animals()->getBaseAnimal(id);
        ASSERT_NE(animal, nullptr);
        EXPECT_FLOAT_EQ(animal->mSecondTimer, 30.0f);
        Korrin::G_ABaseEntity* body = entity(animal->mEntityID);
        ASSERT_NE(body, nullptr);
        const bool onNest = std::fabs(body->mPosition.x - 150.0f) < 0.001f && std::fabs(body->mPosition.z) < 0.001f;
        EXPECT_EQ(onNest, !suppressed) << suppressed;
        if (!suppressed) {
            // Facing the farm's centre from +x: a quarter turn of (0, 0, -1).
            EXPECT_NEAR(body->mDirection.w, std::sqrt(0.5f), 1e-4f);
            EXPECT_NEAR(body->mDirection.y, std::sqrt(0.5f), 1e-4f);
        }
    }
}

TEST(ModifyAnimalDirection, TurnsAboutTheVerticalAxisOnly) {
    const Korrin::Quaternion identity;
    const float half = std::sqrt(0.5f);
    struct Case {
        Korrin::Vector3f from, to;
        float w, y;
    };
    const Case cases[] = {
        {{5, 0, 5}, {5, 9, 5}, 1.0f, 0.0f},       // the same spot seen from above: no turn
        {{0, 0, 0}, {0, 0, -10}, 1.0f, 0.0f},     // already facing forward
        {{0, 0, 0}, {0, 0, 10}, 0.0f, 1.0f},      // straight behind: a half turn
        {{0, 0, 0}, {10, 0, 0}, half, -half},     // a quarter turn one way ...
        {{0, 0, 0}, {-10, 0, 0}, half, half},     // ... and the other
    };
    for (const Case& c : cases) {
        const Korrin::Quaternion q = NetToGameInterface::modifyAnimalDirection(identity, c.from, c.to);
        EXPECT_NEAR(q.w, c.w, 1e-4f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(std::fabs(q.y), std::fabs(c.y), 1e-4f) << c.to.x << "," << c.to.z;
        if (c.y != 0.0f && std::fabs(c.y) < 0.99f) EXPECT_GT(q.y * c.y, 0.0f) << c.to.x;
        EXPECT_NEAR(q.x, 0.0f, 1e-6f);
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    }
}

TEST_F(FarmAppliers, GrowthReplyAsksForProductsOnlyWhileTheyAreAwaited) {
    // While the product request is out, the engine lock is free: another
    // thread (the frame) takes it at once.
    std::atomic<int> lockFree{-1};
    const GameTestServer::Responder replies = farmResponder(kMe, standardFarm(), standardPets(1));
    GameTestServer server([&](const GameRequest& r) {
        if (r.command == kCmdFetchBucketInfo) {
            auto taken = std::async(std::launch::async, [] { Korrin::EngineLockGuard lock; });
            lockFree = taken.wait_for(TestSupport::kHangGuard) == std::future_status::ready;
        }
        return replies(r);
    });
    Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
    ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
    {
        CaptureStdout quiet;
        char password[] = "secret";
        ASSERT_TRUE(protocol->PcUserLogin(password, "acc", "ch", true));
    }
    applyLayout({site(61, FarmModel::kBirthSite, 150.0f)}, {crib(FarmModel::kPen, 40, 100)}, {trough(1)}, {});
    auto buckets = [&] {
        int n = 0;
        for (const GameRequest& r : server.received()) n += r.command == kCmdFetchBucketInfo;
        return n;
    };
    for (bool pending : {false, true}) {
        input->mBucketPending = pending;
        std::vector<std::unique_ptr<Korrin::PET_INFO_EX>> groups;
        groups.push_back(pet(1, 2, 2));
        CaptureStdout quiet;
        net->AnimalStatusUpdateEx(listOf(groups));
    }
    // Synchronous: asked and answered before the applier returned.
    EXPECT_EQ(buckets(), 1);
    EXPECT_EQ(lockFree.load(), 1);
    EXPECT_NE(status()->getBaseProduct(kFarmProductGoods), nullptr);
    EXPECT_FALSE(input->mBucketPending);
    EXPECT_EQ(animals()->getBaseAnimal(1)->nGrowType, 2);
    EXPECT_EQ(records(1009), 0);
    Korrin::setNetTimeouts(30000, 30000);
}
