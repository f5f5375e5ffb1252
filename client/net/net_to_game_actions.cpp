// client/net/net_to_game_actions.cpp
// NetToGameInterface's action appliers: what a reap, catch, theft, added
// animal, birth, cure, drug, feed, prop, ornament or price tip changes in the
// player's records, the shown farm, the bag and the storehouse, and the one
// record each posts for the in-game interface. Every change happens under
// the engine lock; missing pool entries are logged and their step skipped.
#include "client/net/net_to_game_interface.h"

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_action_replies.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using Korrin::EngineLockGuard;
using Korrin::logPrint;

using Appliers::data;
using Appliers::input;
using Appliers::manager;
using Appliers::mine;
using Appliers::postInfo;
using Appliers::showingMyFarm;

namespace {

// Turns action replies into changes of the game's records, with one method per outcome. A typical
// success stores the new level and experience, adjusts the bag, storehouse, trough or animal,
// takes the handled target off the shared look-at list, posts a record and sets a refresh word.
// Failure methods mostly correct the look-at list and ask for fresh data where the shown state is
// out of date. Some methods call others that lock again, so the engine lock has to be re-entrant
// on one thread.
constexpr int kActionIdle = 1;
constexpr int kPenKeyFed = 0;
constexpr int kPropKindTimer = 1;
// Fills the collision and entity ids of a props entry that propsEntry has just built.
constexpr int kNoEntity = -9000000;

// Refresh words that ask the next frame for a feeding and pen pass.
constexpr int kRefreshAfterHarvest = 16;
constexpr int kRefreshAfterAdd = 17;
constexpr int kRefreshAfterCure = 20;
constexpr int kRefreshAfterDrug = 21;
constexpr int kRefreshAfterSteal = 22;
constexpr int kRefreshAfterBirth = 23;
constexpr int kRefreshAfterFeed = 15;

// Views of the panels.
constexpr int kPropsPanel = 5068;

// The word is a single slot, so a later action overwrites an earlier one that has not been read
// yet. Without a data manager the request is dropped.
void setRefresh(int word) {
    if (G_DataOceanManager* m = G_DataOceanManager::existingInstance()) m->mRefreshWord = word;
}

// Both values are new totals and replace the old ones. The gain travels separately, through
// experienceText, and must not be added here.
void setMyLevelAndExp(int level, int experience) {
    PERSONALINFOR* me = mine();
    me->level = level;
    me->totalExp = experience;
}

// "+%d" of an experience gain; none for a zero gain, which is logged.
std::string* experienceText(int gained, const char* tag, const char* format) {
    if (gained == 0) {
        logPrint(tag, format, gained);
        return nullptr;
    }
    // The longest int with the plus sign and the closing NUL takes 13 characters, so 20 are
    // enough.
    char text[20];
    std::snprintf(text, sizeof text, "+%d", gained);
    // The caller owns this string until it hands it to postInfo; a path that returns before
    // posting has to free it.
    return new std::string(text);
}

// Removes an entity from the look-at list and moves the index. Rule A (a
// single theft) keeps the removed position unless the index fell off the
// end; rule B keeps it only while the index stays below the last element.
enum class LookAtRule { A, B };
void removeLookAt(int entityID, LookAtRule rule) {
    std::vector<int>& list = input()->mLookAtList;
    const auto found = std::find(list.begin(), list.end(), entityID);
    // An entity that is not listed leaves the index alone, so repeating a removal does no harm.
    if (found == list.end()) return;
    const int position = static_cast<int>(found - list.begin());
    list.erase(found);
    const int size = static_cast<int>(list.size());
    int& index = input()->mLookAtIndex;
    // The old index is compared with the size after the erase. Take four entries with index 2 and
    // remove position 1: three remain, so rule A sees 2 != 3 and moves to 1, while rule B sees
    // that 2 < 2 fails and goes to 0. With index 1 both rules give 1. When the last entry goes,
    // both give 0.
    if (rule == LookAtRule::A)
        index = index == size ? 0 : position;
    else
        index = index < size - 1 ? position : 0;
}

void clearLookAt() {
    input()->mLookAtList.clear();
    input()->mLookAtIndex = 0;
}

// The unit of a trough product: the text its storage icon carries.
std::string productUnit(int goodsID) {
    char unit[32] = {};
    data()->getPersonalInforPool()->getProductUnit(unit, goodsID, kGoodsLookumProduct);
    return unit;
}

void deleteEveryProduct() {
    std::vector<int> entities;
    // The entity ids are copied out first, because deleteProduct may change the map and would
    // break a loop still walking it.
    for (const auto& entry : data()->getSceneStatusPool()->getProductMap()) entities.push_back(entry.second->mEntityID);
    for (int entity : entities) manager()->deleteProduct(entity);
}

// Asks for the farm named by mFarmerID, which may be a friend's and not the player's own.
void askAnimalsAgain() { Korrin::GFarmProtocol::getInstance()->getPetsInfo(input()->mFarmerID, false); }
void askTroughsAgain() { Korrin::GFarmProtocol::getInstance()->getBucketInfo(input()->mFarmerID, false); }

// Takes `count` from a bag item; an item at `eraseBelow` or less is erased,
// otherwise a negative count stops at 0.
void takeFromBag(int type, int goodsID, int count, bool eraseWhenEmpty, const char* tag) {
    CBag* bag = data()->getBags();
    BAGINFOR* item = bag->getBagInfor(type, goodsID);
    if (!item) {
        logPrint(tag, " nGoodsID = %d", goodsID);
        return;
    }
    item->mCount -= count;
    // Holding 3 and taking 5 leaves -2: with eraseWhenEmpty the item goes, otherwise it stays in
    // the bag with a count of 0. The item pointer must not be used after eraseBag.
    if (eraseWhenEmpty && item->mCount < 1)
        bag->eraseBag(type, goodsID);
    else if (item->mCount < 0)
        item->mCount = 0;
}

// A props entry on an animal, with its billboard model.
Korrin::PROPS_INFO propsEntry(int value, int goodsID) {
    Korrin::PROPS_INFO entry;
    entry.value = value;
    entry.goodsID = goodsID;
    const GoodsProps* goods = data()->getGoodsConfigPool()->getGoodsPropsInfor(goodsID);
    // Goods without a props configuration get WRONG_ID as their model, so the entry can still be
    // listed on the animal.
    entry.modelID = goods ? goods->propsValue : WRONG_ID;
    entry.collisionID = kNoEntity;
    entry.entityID = kNoEntity;
    return entry;
}

}  // namespace

// ---- reaping ------------------------------------------------------------------

void NetToGameInterface::harvestProductEx(const std::list<Korrin::tag_PRODUCT_INFO*>& products, int experience,
                                          int level, int value) {
    // Held over the whole list, so no other holder of the lock sees half of the harvest applied.
    // harvestProductMsg takes it again for each product.
    EngineLockGuard lock(engineLock());
    setMyLevelAndExp(level, experience);
    std::string text = str_fengshou_hanzi_tip;
    for (const Korrin::tag_PRODUCT_INFO* p : products) {
        if (!p) continue;
        // Reply names are UTF-8 and the posted text is GBK, so the name is converted before it is
        // joined to the other parts.
        const std::string name = Korrin::utf8ToGbkText(p->name);
        const int goodsID = static_cast<int>(p->second);
        const int count = static_cast<int>(p->third);
        text += Korrin::fillUiText("%s%d%s ", {name, count, productUnit(goodsID)}, 1024);
        // The name goes on as UTF-8 because harvestProductMsg converts it itself; passing the GBK
        // copy would convert it twice. The text keeps its entry even when that call finds no
        // product or trough and returns early.
        harvestProductMsg(goodsID, count, p->name, static_cast<int>(p->fourth));
    }
    postInfo(kCmdReapProduct, kStatusSuccess, value, new std::string(text));
}

// Moves one harvested product from its trough to the storehouse. The goods id finds the product
// and the product's mLookumType finds the trough; if either is missing, the method returns before
// any count changes.
void NetToGameInterface::harvestProductMsg(int goodsID, int count, const char* name, int storeValue) {
    EngineLockGuard lock(engineLock());
    if (!name) logPrint("pszName = null", "fengShouProductMsg");
    const std::string gbkName = Korrin::utf8ToGbkText(name);
    CSceneStatusPool* status = data()->getSceneStatusPool();
    CBaseProduct* product = status->getBaseProduct(goodsID);
    if (!product) {
        logPrint("Error ", "in fengShouProductMsg or nGoodsID = %d Error", goodsID);
        return;
    }
    CBaseLookum* lookum = status->getLookum(product->mLookumType);
    if (!lookum) {
        logPrint("Wrong ", "int fengShouProductMsg meVXLookumType = %d", product->mLookumType);
        return;
    }
    lookum->ExistProduct -= count;
    removeLookAt(lookum->mEntityID, LookAtRule::B);

    CStoreHouse* store = data()->getStoreHouse();
    if (STOREINFOR* item = store->getStorageInfor(kGoodsLookumProduct, goodsID)) {
        // A product already in store only grows in count: its name, picture and value stay as they
        // were, and storeValue is used for a new entry alone.
        item->mCount += count;
    } else if (const Storage_Icon_INFOR* icon =
                   data()->getGoodsConfigPool()->getStorageIconInfor(kGoodsLookumProduct, goodsID)) {
        STOREINFOR* fresh = new STOREINFOR;
        fresh->mGoodsType = kGoodsLookumProduct;
        fresh->mGoodsID = goodsID;
        fresh->mValue = storeValue;
        fresh->mCount = count;
        fresh->mName = gbkName;
        fresh->mPicDir = icon->picDir;
        fresh->mPicFile = icon->picFile;
        store->putStoreInfor(fresh);
    } else {
        logPrint("Error ", " pIcon = null ");
    }
    // The product is removed last, since its trough type and entity id are both read from it. Do
    // not read it after this call.
    manager()->deleteProduct(product->mEntityID);
    setRefresh(kRefreshAfterHarvest);
}

// Leaves the trough's count and the storehouse alone. It takes the trough off the look-at list and
// removes the products shown for it, and it neither posts a record nor sets a refresh word.
void NetToGameInterface::harvestProductFailed(int lookumID) {
    EngineLockGuard lock(engineLock());
    CSceneStatusPool* status = data()->getSceneStatusPool();
    CBaseLookum* lookum = status->getBaseLookumByID(lookumID);
    if (!lookum) {
        logPrint("fengShou Product Failed ", "ID =  %d", lookumID);
        return;
    }
    removeLookAt(lookum->mEntityID, LookAtRule::B);
    std::map<int, CBaseProduct*> products;
    status->getBaseProductByLookumType(products, lookum->mLookumType);
    // Ids are collected before the first removal, because the map holds plain pointers to products
    // that deleteProduct may free.
    std::vector<int> entities;
    for (const auto& entry : products) entities.push_back(entry.second->mEntityID);
    for (int entity : entities) manager()->deleteProduct(entity);
}

void NetToGameInterface::harvest_ALL(const std::list<Korrin::tag_PRODUCT_INFO_REAP_ALL*>& products, int experience,
                                     int level, int gained) {
    EngineLockGuard lock(engineLock());
    // Asked before the list is examined, so a reply with nothing in it refreshes the animals too.
    askAnimalsAgain();
    if (products.empty()) {
        logPrint("productList.size == 0", "");
        // An empty reap has a status of its own and leaves level and experience untouched. The
        // products on show and the look-at list are still cleared, as after a successful reap.
        postInfo(kCmdReapAll, kStatusReapAllFoundNothing, 0, nullptr);
        deleteEveryProduct();
        clearLookAt();
        return;
    }
    setMyLevelAndExp(level, experience);
    std::string* expText = experienceText(gained, "harvest_ALL exp error ", "nExp = %d");
    std::string text = str_steal_tip;
    struct Caught {
        int count = 0;
        std::string name;
    };
    // Caught animals are summed by goods id, so entries of 2 and 3 with the same id become one
    // piece of text with 5. Trough products go into the text at once and therefore come before the
    // animals, which follow in order of goods id.
    std::map<int, Caught> caught;
    for (const Korrin::tag_PRODUCT_INFO_REAP_ALL* p : products) {
        if (!p) continue;
        // The first three values are the goods type, the goods id and the count. The type decides
        // whether the entry is a trough product or a caught animal.
        const int type = static_cast<int>(p->values[0]);
        const int goodsID = static_cast<int>(p->values[1]);
        const int count = static_cast<int>(p->values[2]);
        const std::string name = Korrin::utf8ToGbkText(p->name);
        if (type == kGoodsLookumProduct) {
            text += Korrin::fillUiText("%s%d%s", {name, count, productUnit(goodsID)}, 1024);
        } else if (type == kGoodsReapAll) {
            Caught& entry = caught[goodsID];
            entry.count += count;
            entry.name = name.substr(0, 32);
        } else {
            logPrint("harvest_ALL  Error", "iter_Begin->nProductType = %d", type);
        }
    }
    for (const auto& entry : caught)
        text += Korrin::fillUiText("%s%d%s ", {entry.second.name, entry.second.count, str_zhi_tip}, 1024);
    postInfo(kCmdReapAll, kStatusSuccess, 0, expText, text.empty() ? nullptr : new std::string(text));
    // The reply's list has only fed the text: unlike harvestProductMsg, this method changes no
    // storehouse count.
    deleteEveryProduct();
    clearLookAt();
    setRefresh(kRefreshAfterHarvest);
}

// ---- catching -----------------------------------------------------------------

void NetToGameInterface::harvestAnimal(int animalID, const Korrin::tag_PRODUCT_INFO& product,
                                       const Korrin::tag_PRIZE_INFO& prize) {
    EngineLockGuard lock(engineLock());
    CAnimalPool* animals = data()->getAnimalPool();
    // Held by reference so that the write below reaches the pool's own map; a copy would lose it.
    auto& lands = animals->getLandInfoMap();
    const auto land = lands.find(animalID);
    if (land != lands.end())
        land->second = false;
    else
        logPrint("error ", "nAnimalID = %d", animalID);
    setMyLevelAndExp(static_cast<int>(prize.level), static_cast<int>(prize.experience));
    // Kept in a unique_ptr because the method can still return before posting; release() passes
    // the string on once the record is made.
    std::unique_ptr<std::string> expText(
        experienceText(static_cast<int>(prize.experienceGained), "harvestAnimal exp error ", "nExp = %d"));
    CBaseAnimal* animal = animals->getBaseAnimal(animalID);
    // For an animal that is no longer in the pool, the land flag and the level have been updated,
    // but no record is posted and nothing is stored.
    if (!animal) return;

    const std::string name = Korrin::utf8ToGbkText(product.name);
    logPrint("harvestAnimal", "mNestsToLookAtVec.size() = %d begin", static_cast<int>(input()->mLookAtList.size()));
    removeLookAt(animal->mEntityID, LookAtRule::B);
    logPrint("harvestAnimal", "mNestsToLookAtVec.size() = %d End", static_cast<int>(input()->mLookAtList.size()));
    // The record names the animal by id: the frame removes it, whatever
    // replies come in between.
    postInfo(kCmdCatchAnimal, kStatusSuccess, 0, expText.release(), nullptr, false, animalID);

    // In a catch, productID holds the goods type and second the goods id. The storehouse is
    // searched by the two together.
    const int type = static_cast<int>(product.productID);
    const int goodsID = static_cast<int>(product.second);
    const int count = static_cast<int>(product.third);
    CStoreHouse* store = data()->getStoreHouse();
    if (STOREINFOR* item = store->getStorageInfor(type, goodsID)) {
        item->mCount += count;
    } else {
        STOREINFOR* fresh = new STOREINFOR;
        fresh->mGoodsType = type;
        fresh->mGoodsID = goodsID;
        fresh->mCount = count;
        // Unlike in harvestProductMsg, a missing icon does not keep the entry out: it is stored
        // with its type, id and count, and its name, value and picture stay as constructed.
        if (const Storage_Icon_INFOR* icon = data()->getGoodsConfigPool()->getStorageIconInfor(type, goodsID)) {
            fresh->mPicDir = icon->picDir;
            fresh->mPicFile = icon->picFile;
            fresh->mName = name;
            fresh->mValue = static_cast<int>(product.fourth);
        } else {
            logPrint("Error ", "getStorageIconInfor nType = %d  nGoodsID = %d", type, goodsID);
        }
        store->putStoreInfor(fresh);
    }
    setRefresh(kRefreshAfterHarvest);
}

void NetToGameInterface::harvestAnimalFailed(int animalID) {
    EngineLockGuard lock(engineLock());
    if (CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID)) {
        logPrint("harvestAnimal", "mNestsToLookAtVec.size() = %d begin", static_cast<int>(input()->mLookAtList.size()));
        removeLookAt(animal->mEntityID, LookAtRule::B);
        logPrint("harvestAnimal", "mNestsToLookAtVec.size() = %d End", static_cast<int>(input()->mLookAtList.size()));
    } else {
        logPrint("harvest Animal ", "AnimalID =%d Error", animalID);
    }
    // Posted whether or not the animal was found here, so the interface hears of the failed catch
    // in both cases.
    postInfo(kCmdCatchAnimal, kStatusAnimalGone, 0, nullptr);
}

// ---- stealing -----------------------------------------------------------------

void NetToGameInterface::stealMsgEX(const std::list<Korrin::tag_PRODUCT_INFO*>& products, int lookumID, bool single) {
    // Nothing stolen means no record and no change to the look-at list. stealAllMsg handles its
    // own empty list before it would get here.
    if (products.empty()) return;
    EngineLockGuard lock(engineLock());
    if (single) {
        // A single theft drops only its own trough and uses rule A, which still keeps the position
        // when the removed trough was next to last. A theft from all troughs empties the whole
        // list.
        if (CBaseLookum* lookum = data()->getSceneStatusPool()->getBaseLookumByID(lookumID))
            removeLookAt(lookum->mEntityID, LookAtRule::A);
    } else {
        clearLookAt();
    }
    std::string text = str_steal_tip;
    for (const Korrin::tag_PRODUCT_INFO* p : products) {
        if (!p) continue;
        // The count is in third and the goods id, which selects the unit, is in second.
        text += Korrin::fillUiText("%s%d%s", {Korrin::utf8ToGbkText(p->name), static_cast<int>(p->third),
                                              productUnit(static_cast<int>(p->second))},
                                   1024);
    }
    postInfo(single ? kCmdSteal : kCmdStealAll, kStatusSuccess, 0, new std::string(text));
    setRefresh(kRefreshAfterSteal);
}

void NetToGameInterface::stealAllMsg(const std::list<Korrin::tag_PRODUCT_INFO*>& products) {
    if (!products.empty()) {
        // The -1 is never looked up, because single is false. No lock is needed yet, as stealMsgEX
        // takes its own.
        stealMsgEX(products, -1, false);
        return;
    }
    EngineLockGuard lock(engineLock());
    postInfo(kCmdStealAll, kStatusStealAllFoundNothing, 0, nullptr);
    clearLookAt();
    // Finding nothing to steal suggests that the troughs on show are out of date, so they are
    // fetched again.
    askTroughsAgain();
}

void NetToGameInterface::stealMsgFailed(int lookumID, int status) {
    EngineLockGuard lock(engineLock());
    if (CBaseLookum* lookum = data()->getSceneStatusPool()->getBaseLookumByID(lookumID))
        removeLookAt(lookum->mEntityID, LookAtRule::A);
    // Only this status says that the shown trough is out of date; the others just move the look-at
    // list on. No record is posted here for any status.
    if (status == kStatusProductGone) askTroughsAgain();
}

// ---- animals added, born, cured, drugged -------------------------------------------

void NetToGameInterface::addAnimalMsg(int experience, int level, int gained, int foodNum, int season, int type,
                                      int growType, int timeUsed, int totalTime, int eighth, bool ill, bool hungry,
                                      int animalID, int lastEat, const char* name) {
    EngineLockGuard lock(engineLock());
    CBag* bag = data()->getBags();
    if (BAGINFOR* item = bag->getBagInfor(kGoodsAnimal, type)) {
        // With 2 in the bag one is left; with 1 the entry itself is erased, so no animal stays
        // listed with a count of 0.
        if (item->mCount >= 2)
            --item->mCount;
        else
            bag->eraseBag(kGoodsAnimal, type);
    } else {
        logPrint("feed animal wrong ", " nGoodsID = %d", type);
    }
    setMyLevelAndExp(level, experience);
    postInfo(kCmdAddPet, kStatusSuccess, 0, experienceText(gained, "addAnimalMsg exp error ", "nExp = %d"));
    const int modelID = data()->getSceneConfigPool()->getAnimalModelID(type, growType);
    AnimalStatusUpdate(modelID, foodNum, season, type, growType, timeUsed, totalTime, eighth, ill, hungry, animalID,
                       lastEat, true, {}, name, true);
    setRefresh(kRefreshAfterAdd);
}

void NetToGameInterface::ganChanMsg(int experience, int level, int gained, int foodNum, int season, int type,
                                    int growType, int timeUsed, int totalTime, int eighth, bool ill, bool hungry,
                                    int animalID, int lastEat, const char* name, int friendExp, int friendLevel,
                                    bool success) {
    EngineLockGuard lock(engineLock());
    const int modelID = data()->getSceneConfigPool()->getAnimalModelID(type, growType);
    // A -1 in any of the three marks the numbers as absent. Writing them would replace the
    // player's real level and experience, and on a friend's farm the owner's as well.
    if (experience != -1 && level != -1 && gained != -1) {
        // On a friend's farm the reply carries the owner's new totals too, and they go to the
        // friend's record before the player's own are set.
        if (!showingMyFarm()) {
            PERSONALINFOR* owner = data()->getPersonalInforPool()->getFriendPersonalInfor();
            owner->totalExp = friendExp;
            owner->level = friendLevel;
        }
        setMyLevelAndExp(level, experience);
    }
    if (!name) logPrint("pszName = null", " ganChanMsg ");
    const std::string gbkName = Korrin::utf8ToGbkText(name);
    CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID);
    if (!animal) {
        logPrint("ganChanMsg", "wrong animal id");
    } else {
        // The reply's values overwrite the pooled animal in place, before modifyAnimalEntity is
        // given this record.
        animal->mFoodNum = foodNum;
        animal->LastEatFood = static_cast<float>(lastEat);
        animal->mAnimalType = type;
        animal->mTimeUsed = timeUsed;
        animal->mTotalTime = totalTime;
        animal->mSeason = season;
        animal->mEighthValue = eighth;
        animal->mIll = ill;
        animal->nGrowType = growType;
        animal->mHungry = hungry;
        animal->mAnimalID = animalID;
        animal->mReplyFlag = true;
        animal->mAction = kActionIdle;
        if (growType == kStageBirth) animal->mSecondTimer = static_cast<float>(timeUsed);
        // Without a name in the reply the animal keeps the one it has.
        if (name) animal->mName = gbkName;
        // The entity is changed only when the stage calls for another model. The animal pointer
        // counts as stale afterwards, so nothing below may use it.
        if (modelID != animal->mModelID) manager()->modifyAnimalEntity(animal->mEntityID, animal, modelID);
        std::string* expText = nullptr;
        // A failed birth, or a gain of -1, posts no experience text. An animal missing from the
        // pool gets no record at all.
        if (success && gained != -1) expText = experienceText(gained, "ganChanMsg error ", "nexp = %d");
        postInfo(kCmdAccouche, success ? kStatusSuccess : 1, 0, expText);
    }
    // The entity may have been replaced: look the animal up again.
    if (CBaseAnimal* current = data()->getAnimalPool()->getBaseAnimal(animalID))
        removeLookAt(current->mEntityID, LookAtRule::B);
    setRefresh(kRefreshAfterBirth);
}

void NetToGameInterface::ganChanFailed(int animalID) {
    EngineLockGuard lock(engineLock());
    if (CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID)) {
        logPrint("ganChanFailed", "mNestsToLookAtVec.size() = %d begin", static_cast<int>(input()->mLookAtList.size()));
        removeLookAt(animal->mEntityID, LookAtRule::B);
        logPrint("ganChanFailed", "mNestsToLookAtVec.size() = %d End", static_cast<int>(input()->mLookAtList.size()));
    }
    // Asked even when the animal is not in the pool, since the local list is then out of date as
    // well. No record is posted.
    askAnimalsAgain();
}

void NetToGameInterface::ganChan_All(const std::list<Korrin::tag_PET_INFO*>& animals, int experience, int level,
                                     int gained, int friendExp, int friendLevel) {
    EngineLockGuard lock(engineLock());
    // The animals fetched next stay where they are rather than walk to nests.
    mNestPlacementSuppressed = true;
    // The request follows the flag, so the flag is already set by the time the answer is applied.
    askAnimalsAgain();
    // The list is only tested for being empty and its entries are not read, because the fetch
    // above brings the animals' new state. An empty list leaves every level and experience as it
    // was.
    if (animals.empty()) {
        postInfo(kCmdAccoucheAll, kStatusAlreadyHurried, 0, nullptr);
        return;
    }
    if (!showingMyFarm()) {
        PERSONALINFOR* owner = data()->getPersonalInforPool()->getFriendPersonalInfor();
        owner->level = friendLevel;
        owner->totalExp = friendExp;
    }
    setMyLevelAndExp(level, experience);
    postInfo(kCmdAccoucheAll, kStatusSuccess, 0, experienceText(gained, "ganChanMsg error ", "nexp = %d"));
}

void NetToGameInterface::doctorAnimal(int experience, int level, int gained, int money, int animalID) {
    EngineLockGuard lock(engineLock());
    CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID);
    // Returns before any credit, so an unknown animal changes neither level, experience nor money.
    if (!animal) {
        logPrint("drugActMsg", "wrong animal id");
        return;
    }
    animal->mIll = false;
    setMyLevelAndExp(level, experience);
    // Money is an amount to add, while level and experience are totals: 500 with a reply of 20
    // becomes 520.
    mine()->money += money;
    postInfo(kCmdCurePet, kStatusSuccess, money, experienceText(gained, "doctorAnimal nExp = ", "%d"));
    removeLookAt(animal->mEntityID, LookAtRule::B);
    setRefresh(kRefreshAfterCure);
}

void NetToGameInterface::doctorAnimalFailed(int animalID, int status) {
    EngineLockGuard lock(engineLock());
    CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID);
    if (!animal) return;
    // The status corrects the local flag: already cured means the animal is well, a refused cure
    // means it is still ill. Any other status leaves the flag as it is.
    if (status == kStatusAlreadyCured) animal->mIll = false;
    if (status == kStatusCureRefused) animal->mIll = true;
    removeLookAt(animal->mEntityID, LookAtRule::B);
    setRefresh(kRefreshAfterDrug);
}

void NetToGameInterface::drugActMsg(int animalID, int status) {
    EngineLockGuard lock(engineLock());
    // Posted first and with the status as received, so failures reach the interface too, even for
    // an animal that is not in the pool.
    postInfo(kCmdDoEvil, status, 0, nullptr);
    CBaseAnimal* animal = data()->getAnimalPool()->getBaseAnimal(animalID);
    if (!animal) {
        logPrint("drugActMsg", "wrong animal id");
        return;
    }
    // An animal that was drugged before is ill just as after a success. Any other status sets the
    // flag to false.
    animal->mIll = status == kStatusSuccess || status == kStatusAlreadyDrugged;
    removeLookAt(animal->mEntityID, LookAtRule::B);
    setRefresh(kRefreshAfterDrug);
}

// ---- feeding, props, ornaments ------------------------------------------------------

void NetToGameInterface::addGrass(int grass, int grassGoodsID, int, int grassUsed, int totalExp, int value) {
    EngineLockGuard lock(engineLock());
    askAnimalsAgain();
    // The total is stored only while a friend's farm is shown; feeding at home leaves the player's
    // experience alone.
    if (!showingMyFarm()) mine()->totalExp = totalExp;
    CBaseCrib* crib = data()->getSceneStatusPool()->getCrib(kPenKeyFed);
    if (!crib) {
        logPrint("BaseCrib == null ", "in add Grass");
        return;
    }
    // The reply gives the crib's new amount, which replaces the old one. What was spent comes
    // separately as grassUsed and is taken from the bag.
    crib->mGrassNum = grass;
    takeFromBag(kGoodsHerbage, grassGoodsID, grassUsed, true, "addGrass no grass in the bag");
    postInfo(kCmdFeed, kStatusSuccess, value, new std::string(str_add_Grass_succeed_tip));
    setRefresh(kRefreshAfterFeed);
}

void NetToGameInterface::useProps(int status, int kind, int propsGoodsID, int animalID) {
    EngineLockGuard lock(engineLock());
    CAnimalPool* animals = data()->getAnimalPool();
    G_WinUserInput* in = input();
    if (!in->mLookAtList.empty()) {
        // The attribute board belongs to the animal the index points at now, so it must go before
        // removeLookAt moves the index. This happens whatever the status is.
        if (CBaseAnimal* shown = animals->getBaseAnimalByEntityID(in->getLookAtEntity(in->mLookAtIndex)))
            manager()->delAnimalAttriBillBoardEntity(shown);
    }
    CBaseAnimal* usedOn = animals->getBaseAnimal(animalID);
    if (usedOn) removeLookAt(usedOn->mEntityID, LookAtRule::B);
    if (status != kStatusSuccess) return;

    if (kind == kPropKindTimer) {
        // The list is empty once the last animal has been handled: the panel closes and the
        // animals are fetched again. Otherwise the next animal gets a board with its remaining
        // time.
        if (in->mLookAtList.empty()) {
            if (Korrin::G_View* panel = NetToGameViews::view(kPropsPanel)) panel->setVisible(false);
            clearLookAt();
            askAnimalsAgain();
        } else if (CBaseAnimal* next = animals->getBaseAnimalByEntityID(in->getLookAtEntity(in->mLookAtIndex))) {
            // Each time is cut to whole minutes before subtracting: a total of 7200 s with 3700 s
            // used gives 120 - 61 = 59 minutes, shown without hours, and 3600 s used gives 60,
            // shown as 1 hour and 0 minutes. An overdue animal shows 0.
            const int minutes = std::max(0, next->mTotalTime / 60 - next->mTimeUsed / 60);
            const int hours = minutes / 60;
            const std::string text =
                hours == 0 ? Korrin::fillUiText("%d%s", {minutes, str_Min}, 256)
                           : Korrin::fillUiText("%d%s%d%s", {hours, str_Hour, minutes % 60, str_Min}, 256);
            Korrin::CFarmSceneDecoder* decoder = manager()->getFarmSceneDecodePtr();
            if (decoder) {
                const int entityID = decoder->createEntityID();
                // A second call gives the collision body an id of its own, apart from the board's.
                const int collisionID = decoder->createEntityID();
                manager()->addAnimalAttriBillBoardEntity(entityID, collisionID, next, text);
            }
        }
    }
    if (usedOn) {
        // The list is created on the first prop, so a null mProps means none has been added yet.
        if (!usedOn->mProps) usedOn->mProps = new std::list<Korrin::PROPS_INFO>();
        // The old boards go before the entry is added, and the boards are then built again from
        // the longer list.
        manager()->delePropsBillBoardEntity(usedOn);
        usedOn->mProps->push_back(propsEntry(kind, propsGoodsID));
        manager()->addPropsBillBoardEntity(usedOn);
    } else {
        // The use has succeeded even though the animal is not here, so the record is still posted
        // and the prop still leaves the bag.
        logPrint("useProps", "no animal %d for the props", animalID);
    }
    // The interface handles the props result before anything already waiting.
    postInfo(kCmdUseProps, kStatusSuccess, propsGoodsID, nullptr, nullptr, true);
    // Unlike the grass in addGrass, props that run out stay in the bag with a count of 0.
    takeFromBag(kGoodsHerbage, propsGoodsID, 1, false, "useProps no props in the bag");
}

// Only reports the ornament's goods id, ahead of waiting records as in useProps. The second
// argument is ignored and the bag is not changed here.
void NetToGameInterface::useOrnament(int ornamentGoodsID, int) {
    EngineLockGuard lock(engineLock());
    postInfo(kCmdUseOrnament, kStatusSuccess, ornamentGoodsID, nullptr, nullptr, true);
}
