// client/net/net_to_game_farm.cpp
// NetToGameInterface's farm appliers: the shown farm's birth sites, pens,
// troughs, trough products, ornaments and animals, from the server's replies
// or the equipment file, into the game pools and (through the farm entity
// manager) the scene. Bad records are logged and skipped; the rest of a list
// still applies.
#include "client/net/net_to_game_interface.h"

#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_files.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/text_converters.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/reply_records.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/math/matrix.h"
#include "protocol/commands.h"
#include "protocol/growth_stages.h"
#include "protocol/land_states.h"

#include <cmath>
#include <cstring>
#include <vector>

using Korrin::EngineLockGuard;
using Korrin::logPrint;

using Appliers::data;
using Appliers::manager;
using Appliers::mine;

namespace {

// Every update restarts an animal's behaviour from idle.
constexpr int kActionIdle = 1;
// The entity manager's refresh word after pens and after animals.
constexpr int kRefreshAfterCribs = 1;
constexpr int kRefreshAfterAnimal = 19;
// The two ornaments whose models the farm layout reply names directly.
constexpr int kReplyOrnamentFirst = 5;
// The layout reply's first model belongs to ornament 5 and its second to ornament 4;
// decodeOrnamentExModelInfo pairs them in that order.
constexpr int kReplyOrnamentSecond = 4;
// Birth-site trough kinds.
constexpr int kBirthSiteKindA = 20;
constexpr int kBirthSiteKindB = 21;

// C++ does not enforce the size in p[3]: the caller must pass a pointer to at least three floats.
Korrin::Vector3f toVector(const float p[3]) { return Korrin::Vector3f(p[0], p[1], p[2]); }
// The wire carries x, y, z, w; the engine wants w first.
Korrin::Quaternion toRotation(const float r[4]) { return Korrin::Quaternion(r[3], r[0], r[1], r[2]); }

// The result is null for a model the scene config does not know, so callers test it before they
// read a field. No lock is taken here; the appliers hold the engine lock around their lookups.
MODELTABLE* modelOf(int modelID) { return data()->getSceneConfigPool()->getModelInfor(modelID); }

// Without a personal record the answer is false, so the farm then counts as somebody else's.
bool isMyFarm(unsigned long long farmer) {
    PERSONALINFOR* me = mine();
    return me && me->userID == farmer;
}

}  // namespace

// ---- birth sites ------------------------------------------------------------

void NetToGameInterface::decodeBirthSiteEx(const std::list<Korrin::tag_EQUIP_INFO*>& sites) {
    // One lock spans the whole list, so another thread that takes the engine lock sees the sites
    // either before or after the reply, not half applied.
    EngineLockGuard lock(engineLock());
    for (const Korrin::tag_EQUIP_INFO* site : sites)
        if (site) decodeBirthSite(site->id, site->modelID, site->position, site->rotation);
}

// Keeps one site per kind, where the kind comes from the model table and not from the reply. A
// site of the same kind and model is updated in place; one with another model is replaced. It
// takes no lock itself, so the caller must hold the engine lock, as decodeBirthSiteEx does.
void NetToGameInterface::decodeBirthSite(int id, int modelID, const float position[3], const float rotation[4]) {
    const MODELTABLE* model = modelOf(modelID);
    if (!model) {
        logPrint("decodeBirthSite ModelID error ", " %d", modelID);
        return;
    }
    const int kind = model->lookumType;
    // The check only reports. A model of another kind is still applied below, under its own kind.
    if (kind != kBirthSiteKindA && kind != kBirthSiteKindB)
        logPrint("decodeBirthSite ", " error eVXLookumType = %d", kind);
    CSceneStatusPool* status = data()->getSceneStatusPool();
    BaseBirthSite* old = status->getBaseBirthSiteByType(kind);
    // With the model unchanged the scene entity can stay, so only the id and the placement are
    // written. Say kind 20 holds model 7: a reply with model 7 ends here, a reply with model 8
    // goes on to the replacement below.
    if (old && old->mModelID == modelID) {
        old->mID = id;
        old->mPosition = toVector(position);
        old->mRotation = toRotation(rotation);
        return;
    }
    BaseBirthSite site;
    site.mID = id;
    site.mModelID = modelID;
    site.mLookumType = kind;
    site.mPosition = toVector(position);
    site.mRotation = toRotation(rotation);
    // The old site goes first, because sites are looked up by kind and two of one kind could not
    // be told apart. The new site is a local object, so its address is good only during the
    // addBirthSite call.
    if (old) manager()->deleteBirthSite(old->mEntityID);
    manager()->addBirthSite(&site);
}

// ---- pens -------------------------------------------------------------------

void NetToGameInterface::decodeCribEx(const std::list<Korrin::tag_CRIB_INFO*>& cribs) {
    EngineLockGuard lock(engineLock());
    // The result is posted before the pens are applied, but the engine lock is held to the end, so
    // a thread that needs the lock to read it finds the pens done. post takes the same lock again,
    // which works only because the lock can be re-entered by its holder.
    post(kCmdFarmConfig, kStatusSuccess, nullptr);
    for (const Korrin::tag_CRIB_INFO* crib : cribs) {
        if (!crib) continue;
        // The wire fields are matched by position: first becomes the pen id, third the grass and
        // fourth the capacity.
        decodeCrib(static_cast<int>(crib->modelID), static_cast<int>(crib->first), static_cast<int>(crib->third),
                   static_cast<int>(crib->fourth), crib->position, crib->rotation);
    }
    manager()->mRefreshWord = kRefreshAfterCribs;
}

// Updates the pen that has the model's crib key, or creates it. False means that the record was
// refused and nothing changed. The caller must hold the engine lock.
bool NetToGameInterface::decodeCrib(int modelID, int penID, int grass, int capacity, const float position[3],
                                    const float rotation[4]) {
    logPrint("decodeCrib ....", "%d\n", modelID);
    const MODELTABLE* model = modelOf(modelID);
    // Zero is a valid grass amount or capacity; only negative numbers are refused, so grass 0
    // passes and grass -1 does not.
    if (!model || grass < 0 || capacity < 0) {
        logPrint("decodeCrib ", "Error");
        return false;
    }
    // The key comes from the model table, so two models that share a cribKey mean the same pen.
    // For a pen that exists, the reply's model, position and rotation are not applied; only its
    // capacity, grass and id change.
    if (CBaseCrib* crib = data()->getSceneStatusPool()->getCrib(model->cribKey)) {
        crib->mCapacity = capacity;
        crib->mGrassNum = grass;
        crib->mCribID = penID;
        return true;
    }
    CBaseCrib* crib =
        new CBaseCrib(modelID, model->cribKey, -1, capacity, grass, -1, toVector(position), toRotation(rotation));
    // The id is not a constructor argument, so it is set before addCrib hands the pen to the
    // entity manager. This method keeps no pointer to the pen afterwards.
    crib->mCribID = penID;
    manager()->addCrib(crib);
    return true;
}

// ---- troughs ----------------------------------------------------------------

void NetToGameInterface::decodeLookumEx(const std::list<Korrin::tag_BUCKET_INFO*>& lookums) {
    EngineLockGuard lock(engineLock());
    for (const Korrin::tag_BUCKET_INFO* l : lookums) {
        if (!l) continue;
        // The record's fourth field travels as lookumValue, while the parameter named fourth gets
        // a fixed -1. Troughs applied from a list therefore end with mFourthValue at -1.
        decodeLookum(static_cast<int>(l->modelID), static_cast<int>(l->lookumID), static_cast<int>(l->productCount),
                     -1, static_cast<int>(l->fourth), l->position, l->rotation);
    }
}

// Troughs are keyed by the model's lookumType, not by lookumID. False means an unknown model. The
// caller must hold the engine lock, and troughs have to be applied before their products, which
// take their place from them.
bool NetToGameInterface::decodeLookum(int modelID, int lookumID, int productCount, int fourth, int lookumValue,
                                      const float position[3], const float rotation[4]) {
    logPrint("decodeLookum nModelID = ", "%d  ExistProduct = %d", modelID, productCount);
    const MODELTABLE* model = modelOf(modelID);
    if (!model) {
        logPrint("decodeLookum", "  Unknow model  ID");
        return false;
    }
    CBaseLookum* lookum = data()->getSceneStatusPool()->getLookum(model->lookumType);
    const bool isNew = lookum == nullptr;
    // lookumValue and the placement reach the trough only through this constructor, so a trough
    // that already exists keeps the ones it was made with.
    if (isNew) lookum = new CBaseLookum(modelID, model->lookumType, lookumValue, toVector(position), toRotation(rotation));
    // These three fields are written for new and existing troughs alike, and before addLookum, so
    // that the manager receives a complete trough.
    lookum->ExistProduct = productCount;
    lookum->mFourthValue = fourth;
    lookum->mLookumID = lookumID;
    if (isNew) manager()->addLookum(lookum);
    return true;
}

// ---- products ---------------------------------------------------------------

void NetToGameInterface::decodeProductEx(const std::list<Korrin::tag_BUCKET_PRODUCT_INFO*>& products) {
    logPrint("******************decodeProductEx ********************", "product count  = %d",
             static_cast<int>(products.size()));
    EngineLockGuard lock(engineLock());
    // An empty reply to a pending request is not believed at once. With mBucketRequests at 0 or 1
    // a retry is flagged and the request stays pending; at 2 the empty reply is accepted and all
    // three fields are reset. A reply with products also resets them. The counter is not raised
    // here.
    if (userInput()->mBucketPending && products.empty() && userInput()->mBucketRequests < 2) {
        userInput()->mBucketRetry = true;
    } else {
        userInput()->mBucketPending = false;
        userInput()->mBucketRequests = 0;
        userInput()->mBucketRetry = false;
    }
    // Collect first, delete afterwards: deleting changes the map being walked.
    std::vector<int> gone;
    // A shown product stays if some record's productID equals its mGoodsID; null records match
    // nothing. With an empty list every shown product is collected, also when a retry has just
    // been flagged. Entity ids are stored because deleteProduct takes those.
    for (const auto& entry : data()->getSceneStatusPool()->getProductMap()) {
        bool listed = false;
        for (const Korrin::tag_BUCKET_PRODUCT_INFO* p : products)
            if (p && static_cast<int>(p->productID) == entry.second->mGoodsID) listed = true;
        if (!listed) gone.push_back(entry.second->mEntityID);
    }
    for (int entityID : gone) manager()->deleteProduct(entityID);
    // This pass runs after the removals, so what is still shown is updated and what is not yet
    // shown is created.
    for (const Korrin::tag_BUCKET_PRODUCT_INFO* p : products) {
        if (!p) continue;
        decodeLookumProductInfor(static_cast<int>(p->modelID), static_cast<int>(p->productID),
                                 static_cast<int>(p->count), p->name, static_cast<int>(p->lookumID));
    }
    logPrint("========================================================", "");
}

// The last parameter, the trough id from the record, is not used: the trough is found through the
// model's lookumType. The caller must hold the engine lock.
void NetToGameInterface::decodeLookumProductInfor(int modelID, int productID, int count, const char* name, int) {
    const std::string gbkName = Korrin::utf8ToGbkText(name);
    logPrint("ProductInfo ", "ID %d= Num = %d Name = %s", productID, count, name ? name : "");
    CSceneStatusPool* status = data()->getSceneStatusPool();
    // The reply is the trough as the world has it now, which fills it on its
    // own clock: a product already shown takes the reply's count and name.
    if (CBaseProduct* shown = status->getBaseProduct(productID)) {
        shown->mCount = count;
        shown->mName = gbkName;
        return;
    }
    logPrint("decodeLookumProductInfor", "nModelID = %d, nProductNum = %d", modelID, count);
    const MODELTABLE* model = modelOf(modelID);
    if (!model) {
        logPrint("decodeLookumProductInfor Error ", "nModelID = %d", modelID);
        return;
    }
    // A product has no placement of its own in the reply, so without its trough it cannot be
    // placed and is skipped.
    const CBaseLookum* lookum = status->getLookum(model->lookumType);
    if (!lookum) {
        logPrint("Unknow Lookum Type", " = %d", model->lookumType);
        return;
    }
    // The product stands exactly where its trough stands. Its goods id is taken from the model
    // table, not from productID, so matching it against later replies relies on the two ids being
    // equal.
    manager()->addProduct(new CBaseProduct(modelID, count, lookum->mPosition, lookum->mRotation, model->goodsID,
                                           model->lookumType, gbkName.c_str()));
}

// ---- ornaments --------------------------------------------------------------

void NetToGameInterface::decodeOrnamentEx() {
    EngineLockGuard lock(engineLock());
    // decodeOrnament creates a new ornament on each call without looking for an existing one. This
    // flag keeps a second call from adding the whole set again.
    if (!userInput()->mOrnamentsPending) return;
    // The records stay with SceneDataInit; they are read here and not freed.
    for (const Korrin::tag_EQUIP_INFO* e : SceneDataInit::getInstance()->getList()) {
        if (!e) continue;
        if (e->modelID == 8)
            logPrint("房子坐标", "x = %f y = %f, z = %f", static_cast<double>(e->position[0]),
                     static_cast<double>(e->position[1]), static_cast<double>(e->position[2]));
        decodeOrnament(e->modelID, e->id, false, e->position, e->rotation);
    }
    // Cleared once the list is through, even if some records were refused, so those are not tried
    // again until the flag is set anew.
    userInput()->mOrnamentsPending = false;
}

// Creates the ornament without searching for one with the same id; avoiding duplicates is up to
// the caller, who must also hold the engine lock. False means an unknown model.
bool NetToGameInterface::decodeOrnament(int modelID, int id, bool flag, const float position[3],
                                        const float rotation[4]) {
    if (!modelOf(modelID)) {
        logPrint("decodeOrnament ", "  Error");
        return false;
    }
    CBaseOrnamentation* ornament =
        new CBaseOrnamentation(modelID, -1, flag, toVector(position), toRotation(rotation));
    // Set before addOrnament, since the constructor does not take the id and the manager should
    // receive the finished ornament.
    ornament->mOrnamentID = id;
    manager()->addOrnament(ornament);
    return true;
}

// Works in two passes: the environment's own table first, then the two models the reply names. The
// second pass wins where both touch the same ornament, and it runs even if envID is unknown.
void NetToGameInterface::decodeOrnamentExModelInfo(int envID, int firstModelID, int secondModelID) {
    EngineLockGuard lock(engineLock());
    CSceneStatusPool* status = data()->getSceneStatusPool();
    if (const Env_ModelID* env = data()->getSceneConfigPool()->getEnvInfo(envID)) {
        // ornamentIDs and modelIDs are parallel arrays: slot i of one belongs to slot i of the
        // other. An ornament that already has the wanted model is left alone, which spares a model
        // change.
        for (int i = 0; i < Env_ModelID::kSlots; ++i) {
            const ORNAMENT_MODELID_INFO* info = status->getOrnamentModelInfo(env->ornamentIDs[i]);
            if (info && info->mCurModelID != env->modelIDs[i])
                manager()->modifyOrnamentModel(env->ornamentIDs[i], env->modelIDs[i]);
        }
    } else {
        logPrint("decodeOrnamentExModelInfo", "Error = %d", envID);
    }
    // Each of the two ornaments ends with the model it is given; one without
    // model information is not on this farm and is skipped.
    const int given[2][2] = {{kReplyOrnamentFirst, firstModelID}, {kReplyOrnamentSecond, secondModelID}};
    for (const auto& pair : given) {
        // The information is fetched again because the first pass may have changed the current
        // model. If the environment gave ornament 5 model 100 and the reply names 120, the
        // comparison sees 100 and changes it to 120.
        const ORNAMENT_MODELID_INFO* info = status->getOrnamentModelInfo(pair[0]);
        if (info && info->mCurModelID != pair[1]) manager()->modifyOrnamentModel(pair[0], pair[1]);
    }
}

// ---- pen upgrade ------------------------------------------------------------

void NetToGameInterface::updatePeng(std::list<Korrin::tag_EQUIP_INFO*>& records, int, int status, int, int) {
    // Applies a pen upgrade and queues its result in one locked step, so a thread that takes the
    // engine lock to read the result finds the new sites in place.
    EngineLockGuard lock(engineLock());
    NET_RET_INFO info;
    info.act = kCmdUpdateCrib;
    info.status = status;
    // On any other status the records are not read; the status alone goes into the queued result.
    if (status == kStatusSuccess) {
        CSceneStatusPool* sites = data()->getSceneStatusPool();
        for (const Korrin::tag_EQUIP_INFO* r : records) {
            // A model that already stands as a birth site needs no work, so a repeated record
            // neither rebuilds the site nor asks for the animals again.
            if (!r || sites->getBaseBirthSiteByModelID(r->modelID)) continue;
            const MODELTABLE* model = modelOf(r->modelID);
            if (!model) {
                logPrint("updatePeng", "unknown model %d skipped", r->modelID);
                continue;
            }
            // The new model takes the place of whatever site has the same kind, as in
            // decodeBirthSite, so a kind keeps a single site.
            if (BaseBirthSite* old = sites->getBaseBirthSiteByType(model->lookumType))
                manager()->deleteBirthSite(old->mEntityID);
            BaseBirthSite site;
            site.mModelID = r->modelID;
            site.mID = r->id;
            site.mLookumType = model->lookumType;
            site.mPosition = toVector(r->position);
            site.mRotation = toRotation(r->rotation);
            manager()->addBirthSite(&site);
            Korrin::GFarmProtocol::getInstance()->getPetsInfo(userInput()->mFarmerID, false);
            // extra holds one kind only, so an earlier int is freed before the next is stored;
            // this relies on extra starting out null. If two new sites have kinds 20 and then 21,
            // the result carries 21. With no new site it stays as NET_RET_INFO set it.
            delete static_cast<int*>(info.extra);
            info.extra = new int(model->lookumType);
        }
    }
    // The copy in the queue carries the extra pointer along, so the int must live on here and is
    // left to whoever takes the entry.
    userInput()->mNetRetInfos.push_back(info);
}

// ---- owned ornaments ----------------------------------------------------------

void NetToGameInterface::decodeOwnerOrnament(std::list<Korrin::Owner_Ornament*> ornaments) {
    EngineLockGuard lock(engineLock());
    for (const Korrin::Owner_Ornament* o : ornaments) {
        if (!o) continue;
        logPrint("decodeOrnament", " name = %s, Des = %s,\n ModelID = %d, GoodsID = %d, nType = %d, nStatus = %d",
                 o->name.c_str(), o->description.c_str(), o->modelID, o->goodsID, o->type, o->status);
    }
}

// ---- shop themes ------------------------------------------------------------

namespace {

// The tabs a pending theme request opens: the bag's (requested from the bag)
// or the shop's.
constexpr int kBagThemeTab = 5113;
constexpr int kShopThemeTab = 2018;
// Compared with the shop's mThemeType; any other value there selects the shop's tab.
constexpr int kThemeFromBag = 1;

}  // namespace

// Replaces the shop's themes with the reply's, then, if somebody waits for them, stops the loading
// animation and opens the waiting tab.
void NetToGameInterface::decodeTheme(std::list<Korrin::THEME_ITEM*> items) {
    EngineLockGuard lock(engineLock());
    CShop* shop = data()->getShop();
    // The old themes go before the new ones are added, so the reply replaces the list instead of
    // extending it. An empty reply leaves the shop without themes.
    shop->releaseTheme();
    for (const Korrin::THEME_ITEM* item : items) {
        if (!item) continue;
        CBaseSceneTheme* theme = new CBaseSceneTheme;
        theme->mName = decodeUTF8(item->name.c_str());
        // The reply lists the parts by theme type 1, 2, 3.
        for (int type = 1; type <= 3; ++type) {
            // Types count from 1 and the array from 0, so type 1 reads parts[0] and type 3 reads
            // parts[2].
            const Korrin::THEME_PART& part = item->parts[type - 1];
            SceneThemeItem* block = theme->blockOfType(type);
            // The pictures come from the local goods table. If the goods are unknown, only the two
            // picture fields are left as they were constructed; the texts and values below are
            // still filled.
            if (const GoodsOrnament* goods =
                    data()->getGoodsConfigPool()->getGoodsOrnamentInfor(static_cast<int>(part.goodsID))) {
                // strnlen stops at the array's size, so a name that fills the whole array without
                // a closing zero is still read within bounds.
                block->mPicDir.assign(goods->picDir, strnlen(goods->picDir, sizeof goods->picDir));
                block->mPicFile.assign(goods->picFile, strnlen(goods->picFile, sizeof goods->picFile));
            }
            block->mText1 = decodeUTF8(part.textA.c_str());
            block->mText2 = decodeUTF8(part.textB.c_str());
            block->mReplyValue1 = static_cast<int>(part.value1);
            block->mReplyValue2 = static_cast<int>(part.value2);
            block->mReplyValue3 = part.value3;
            block->mGoodsID = static_cast<int>(part.goodsID);
            block->mValue = static_cast<int>(part.itemValue);
            block->mUsedState = static_cast<int>(part.usedState);
            // The size is that of the destination, so part.shortText must be at least as long as
            // mShortText.
            std::memcpy(block->mShortText, part.shortText, sizeof block->mShortText);
            block->mLastValue = static_cast<int>(part.last);
        }
        // The shop receives the heap object here; this method does not touch it again.
        shop->putThemeInfor(theme);
    }
    // Without a pending request the themes are only refreshed and no tab is opened.
    if (!shop->mThemeLoading) return;
    stopLoadingAnimation();
    // Cleared before the click is posted, so a further reply does not open the tab a second time.
    shop->mThemeLoading = 0;
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::existingInstance();
    Korrin::G_View* tab = gui ? gui->getViewById(shop->mThemeType == kThemeFromBag ? kBagThemeTab : kShopThemeTab)
                              : nullptr;
    // The tab is opened by posting a mouse click on it, so it goes through the same event path as
    // a click by the player. Without a GUI or without the tab only a log line is written.
    if (tab)
        Korrin::G_EventManager::getInstance()->postEvent(
            new Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, tab, 0, 0));
    else
        logPrint("decodeTheme", "theme tab %d missing", shop->mThemeType == kThemeFromBag ? kBagThemeTab : kShopThemeTab);
}

// ---- level-experience table -------------------------------------------------

void NetToGameInterface::decodeGradeExpEx(const std::list<Korrin::tag_EXP_LEVEL>& levels, float) {
    EngineLockGuard lock(engineLock());
    for (const Korrin::tag_EXP_LEVEL& level : levels)
        decodeGradeExp(static_cast<int>(level.grade), static_cast<int>(level.experience),
                       static_cast<int>(level.third));
    // Written once, after all rows are in the pool, instead of once per row. The path is relative,
    // so the file lands in the process's current directory.
    data()->getLevelExpPool()->writeFile(".\\LevelExp.ini");
    post(kCmdExpLevel, kStatusSuccess, nullptr);
}

// Changes only the pool. Saving the table and posting the result are left to decodeGradeExpEx, so
// a direct caller gets neither, and must hold the engine lock itself.
void NetToGameInterface::decodeGradeExp(int grade, int experience, int third) {
    GRADE_EXP row;
    row.grade = grade;
    row.experience = experience;
    row.third = third;
    data()->getLevelExpPool()->putGradeExp(row);
}

// ---- animals ----------------------------------------------------------------

namespace {

// Removes an animal whose land slot the server emptied, with its billboards.
void removeAnimal(CBaseAnimal* animal) {
    G_DataOceanManager* m = manager();
    // The three billboard calls need the animal itself, so they come before deleteAnimalEntity;
    // after that call the pointer must no longer be used.
    m->delAnimalAttriBillBoardEntity(animal);
    m->deleteTalkBillBoardEntity(animal);
    m->deleteHeadBillBoard(animal);
    m->deleteAnimalEntity(animal->mEntityID);
}

// Creates, updates or removes the animal of each group, under the engine lock.
void applyAnimalGroups(NetToGameInterface* net, const std::list<Korrin::PET_INFO_EX*>& groups) {
    // decodeAnimalEx already holds the engine lock when it calls this, AnimalStatusUpdateEx does
    // not, so the lock is taken here for both.
    EngineLockGuard lock;
    CAnimalPool* animals = data()->getAnimalPool();
    for (const Korrin::PET_INFO_EX* group : groups) {
        if (!group || !group->pet) continue;
        const Korrin::tag_PET_INFO& p = *group->pet;
        const int id = static_cast<int>(p.animalID);
        // The record's animalID names the slot as well as the animal, so an emptied slot still
        // tells which animal to remove. If none is shown under that id, nothing happens.
        if (p.landStatus == kLandEmpty) {
            if (CBaseAnimal* animal = animals->getBaseAnimal(id)) removeAnimal(animal);
        } else if (p.landStatus == kLandHoldsAnimal) {
            std::list<Korrin::PROPS_INFO> props(group->props.begin(), group->props.end());
            // The arguments are matched by position: the record's fourth field arrives as season,
            // the fixed -1 as eighth, firstFlag as ill and secondFlag as hungry. Keep this order
            // in step with decodeAnimal.
            net->decodeAnimal(static_cast<int>(p.foodAmount), static_cast<int>(p.fourth), static_cast<int>(p.animalType),
                              static_cast<int>(p.nGrowType), static_cast<int>(p.timeUsed),
                              static_cast<int>(p.totalGrowTime), -1, p.firstFlag, p.secondFlag, id,
                              static_cast<int>(p.lastFeedTime), p.name, true, props);
        } else {
            logPrint("error decodeAnimalInfo", "nLandStatus = %d", static_cast<int>(p.landStatus));
        }
    }
}

}  // namespace

// Applies a full list of land slots: it rebuilds the land map, then applies each group and posts
// the result. An animal whose id is missing from the list is not removed; only a listed empty slot
// does that.
void NetToGameInterface::decodeAnimalEx(const std::list<Korrin::PET_INFO_EX*>& groups) {
    EngineLockGuard lock(engineLock());
    CAnimalPool* animals = data()->getAnimalPool();
    // The slot count belongs to the player's own record, so a visit to another farm must not
    // overwrite it. The count is the list's length, null entries included.
    if (isMyFarm(userInput()->mFarmerID))
        data()->getPersonalInforPool()->getMyPersonalInfor()->landSlots = static_cast<int>(groups.size());
    animals->getLandInfoMap().clear();
    logPrint("********************decodeAnimal Begin*******************", "Land Num = %d",
             static_cast<int>(groups.size()));
    // The cleared map is filled completely before the first animal is applied. A slot maps to true
    // only if it holds an animal; slots absent from the reply drop out.
    for (const Korrin::PET_INFO_EX* group : groups) {
        if (!group || !group->pet) continue;
        animals->putLandInfo(static_cast<int>(group->pet->animalID), group->pet->landStatus == kLandHoldsAnimal);
    }
    applyAnimalGroups(this, groups);
    logPrint("*********************decodeAnimal End  *******************", "");
    post(kCmdPetsInfo, kStatusSuccess, nullptr);
    // Reset only after the animals are applied, so a suppression set earlier covers this whole
    // reply and ends with it.
    mNestPlacementSuppressed = false;
}

// Applies a partial update: unlike decodeAnimalEx it leaves the land map and the slot count alone
// and posts no result.
void NetToGameInterface::AnimalStatusUpdateEx(const std::list<Korrin::PET_INFO_EX*>& groups) {
    applyAnimalGroups(this, groups);
    // The products follow the growth; the request is made without the engine
    // lock so the frame never waits on the network.
    bool askProducts = false;
    unsigned long long farmer = 0;
    {
        // Both values are copied under the lock in this inner block, which ends before the request
        // goes out.
        EngineLockGuard lock(engineLock());
        askProducts = userInput()->mBucketPending;
        farmer = userInput()->mFarmerID;
    }
    if (!askProducts) return;
    logPrint("--------------getProductInfo--------------------", "");
    Korrin::GFarmProtocol::getInstance()->getBucketInfo(farmer, true);
}

// Checks the ranges, finds the model for type and growth stage, and passes everything on to
// AnimalStatusUpdate. False is returned only for arguments out of range.
bool NetToGameInterface::decodeAnimal(int foodNum, int season, int type, int growType, int timeUsed, int totalTime,
                                      int eighth, bool ill, bool hungry, int animalID, int lastEat, const char* name,
                                      bool replyFlag, std::list<Korrin::PROPS_INFO> props) {
    // Growth stages run from 0 up to and including kStageMature, and animal ids start at 0.
    if (growType > kStageMature || growType < 0 || animalID < 0) {
        logPrint("Grow Type Error", "");
        return false;
    }
    const int modelID = data()->getSceneConfigPool()->getAnimalModelID(type, growType);
    // Zero stands for no model for this pair of type and stage. The animal is skipped, yet the
    // call reports true.
    if (modelID == 0) {
        logPrint("Error getAnimalID == 0", "eVXAnimalType = %d, nGrowType = %d", type, growType);
        return true;
    }
    // The closing true tells AnimalStatusUpdate that the name is still UTF-8 and has to be
    // converted.
    AnimalStatusUpdate(modelID, foodNum, season, type, growType, timeUsed, totalTime, eighth, ill, hungry, animalID,
                       lastEat, replyFlag, std::move(props), name, true);
    return true;
}

// Updates the animal with this id or creates it, then rebuilds its props and their billboards in
// either case. It takes the engine lock itself, so it may be called with or without it.
void NetToGameInterface::AnimalStatusUpdate(int modelID, int foodNum, int season, int type, int growType,
                                            int timeUsed, int totalTime, int eighth, bool ill, bool hungry,
                                            int animalID, int lastEat, bool replyFlag,
                                            std::list<Korrin::PROPS_INFO> props, const char* name, bool nameIsUtf8) {
    EngineLockGuard lock(engineLock());
    logPrint("decodeAnimal  ", "nGrowType = %d, nAimalID = %d, TimeUsed = %d, TotalTime = %d, LastEatFood = %d, foodNum = %d",
             growType, animalID, timeUsed, totalTime, lastEat, foodNum);
    if (timeUsed < 0) timeUsed = 0;
    // useName may point into this string, so it is declared out here to live until the end of the
    // method.
    std::string converted;
    const char* useName = name;
    if (nameIsUtf8) {
        if (name) {
            converted = Korrin::utf8ToGbkText(name);
            useName = converted.c_str();
        } else {
            logPrint("pszName = null", "addGrassAnimalInfor ");
        }
    } else {
        logPrint("pszName = null", "UpdateAnimalInfo ");
    }

    G_DataOceanManager* m = manager();
    CAnimalPool* animals = data()->getAnimalPool();
    // The origin is the point newborn animals are turned to face, and also the place a new animal
    // starts from before a nest is found.
    const Korrin::Vector3f origin(0.0f, 0.0f, 0.0f);
    const Korrin::Quaternion identity;
    CBaseAnimal* animal = animals->getBaseAnimal(animalID);
    if (animal) {
        animal->mAnimalType = type;
        animal->mFoodNum = foodNum;
        animal->mSeason = season;
        animal->nGrowType = growType;
        animal->mTimeUsed = timeUsed;
        animal->mTotalTime = totalTime;
        animal->mEighthValue = eighth;
        animal->mIll = ill;
        animal->mHungry = hungry;
        animal->mAnimalID = animalID;
        animal->mReplyFlag = replyFlag;
        animal->LastEatFood = static_cast<float>(lastEat);
        // A null name keeps the name the animal already has.
        if (useName) animal->mName = useName;
        animal->mAction = kActionIdle;
        Korrin::G_ABaseEntity* entity = m->getEngineDataOcean()->getEntityPool()->get(animal->mEntityID);
        // At the birth stage the animal belongs on its nest, whose kind comes from the attribute
        // table. If the attribute or the site is missing, or placement is suppressed, the animal
        // keeps its place.
        if (growType == kStageBirth) {
            animal->mSecondTimer = static_cast<float>(timeUsed);
            const ANIMALATTRIBUTE* attribute = data()->getSceneConfigPool()->getAnimalAttriInfor(animal->mAnimalType);
            const BaseBirthSite* nest =
                attribute ? data()->getSceneStatusPool()->getBaseBirthSiteByType(attribute->birthSiteLookumType) : nullptr;
            if (!mNestPlacementSuppressed && nest) {
                animal->mPosition = nest->mPosition;
                animal->mRotation = modifyAnimalDirection(identity, nest->mPosition, origin);
            }
        } else if (Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(entity)) {
            // Only a render flag of 0 is replaced by the animal's own flags; another value is left
            // as it is.
            if (render->mRenderFlag == 0) render->mRenderFlag = animal->mRenderFlags;
        }
        // Comes last so that modifyAnimalEntity is given the animal with its new values. The model
        // differs, for example, when a new growth stage maps to another model.
        if (modelID != animal->mModelID) m->modifyAnimalEntity(animal->mEntityID, animal, modelID);
    } else {
        const MODELTABLE* model = modelOf(modelID);
        if (!model) {
            logPrint("addGrassAnimalInfor ", "Error Model ID = %d ", modelID);
        } else {
            // Kind, crib key, goods id and render flags come from the model table, not from the
            // reply. A null name becomes an empty one, since there is no earlier name to keep.
            animal = new CBaseAnimal(model->kind, foodNum, model->cribKey, season, growType, timeUsed, totalTime,
                                     eighth, ill, hungry, animalID, modelID, origin, identity, lastEat,
                                     model->goodsID, replyFlag, useName ? useName : "", model->renderFlags);
            m->addAnimalEntity(animal);
            // The animal is read back from the pool, so the steps below run only if
            // addAnimalEntity really registered it.
            animal = animals->getBaseAnimal(animalID);
            if (animal) {
                animal->mAction = kActionIdle;
                if (growType == kStageBirth) {
                    animal->mSecondTimer = static_cast<float>(timeUsed);
                    const ANIMALATTRIBUTE* attribute = data()->getSceneConfigPool()->getAnimalAttriInfor(type);
                    const BaseBirthSite* nest =
                        attribute ? data()->getSceneStatusPool()->getBaseBirthSiteByType(attribute->birthSiteLookumType)
                                  : nullptr;
                    Korrin::G_ABaseEntity* entity = m->getEngineDataOcean()->getEntityPool()->get(animal->mEntityID);
                    // The scene entity already exists at this point, so the nest's place and the
                    // turn are written to the entity and to the animal record, which keeps the two
                    // equal.
                    if (!mNestPlacementSuppressed && nest && entity) {
                        entity->mPosition = nest->mPosition;
                        entity->mDirection = modifyAnimalDirection(identity, entity->mPosition, origin);
                        animal->mPosition = entity->mPosition;
                        animal->mRotation = entity->mDirection;
                    }
                }
            }
        }
    }

    // Props billboards follow the props list.
    animal = animals->getBaseAnimal(animalID);
    // Null here means that the creation above failed, for example for an unknown model.
    if (animal) {
        // The old billboards are removed before the list is rewritten and new ones are added after
        // it. An empty props list therefore clears both the list and the billboards.
        m->delePropsBillBoardEntity(animal);
        if (!animal->mProps) animal->mProps = new std::list<Korrin::PROPS_INFO>();
        animal->mProps->clear();
        for (const Korrin::PROPS_INFO& p : props) {
            Korrin::PROPS_INFO entry;
            entry.value = p.value;
            entry.goodsID = p.goodsID;
            const GoodsProps* goods = data()->getGoodsConfigPool()->getGoodsPropsInfor(p.goodsID);
            // Unknown goods still get an entry, marked with WRONG_ID as its model, so the list
            // keeps the length of the reply's.
            entry.modelID = goods ? goods->propsValue : WRONG_ID;
            animal->mProps->push_back(entry);
        }
        m->addPropsBillBoardEntity(animal);
        m->mRefreshWord = kRefreshAfterAnimal;
    }
}

// Returns the turn about the vertical axis that makes an animal at from look towards to; height is
// ignored. The callers pass the identity as base, so the look direction starts as (0, 0, -1). From
// (5, 0, 0) to the origin, d is (-1, 0, 0), c is 0 and half is 45 degrees: a quarter turn.
Korrin::Quaternion NetToGameInterface::modifyAnimalDirection(const Korrin::Quaternion& base,
                                                             const Korrin::Vector3f& from, const Korrin::Vector3f& to) {
    Korrin::Vector3f d(to.x - from.x, 0.0f, to.z - from.z);
    // Points that lie on top of each other give no direction, and a vector of almost no length
    // cannot be normalized, so the animal is left unturned.
    if (d.length() < 0.001f) return Korrin::Quaternion();
    d.normalize();
    Korrin::Matrix4f m;
    base.makeToMatrix(m);
    Korrin::Vector3f f = m * Korrin::Vector3f(0.0f, 0.0f, -1.0f);
    f.y = 0.0f;
    f.normalize();
    float c = d.dot(f);
    // Rounding can push the product of two unit vectors slightly past 1 or -1, where acos returns
    // no number.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    // True only for c near 1, when the animal already faces the target. For c near -1 the first
    // test fails, and the code goes on to make the half turn.
    if (std::fabs(1.0f + c) >= 0.001f && std::fabs(1.0f - std::fabs(c)) <= 0.0001f) return Korrin::Quaternion();
    const float half = std::acos(c) * 0.5f;
    const Korrin::Vector3f a = f.cross(d);
    // acos gives no side, so the sign of the cross product's y picks it. Exactly opposite
    // directions give a.y = 0 and take the second branch: half is 90 degrees, which is still a
    // half turn.
    const Korrin::Quaternion turn = a.y > 0.0f ? Korrin::Quaternion(std::cos(half), 0.0f, std::sin(half), 0.0f)
                                               : Korrin::Quaternion(std::cos(-half), 0.0f, std::sin(-half), 0.0f);
    return Korrin::Quaternion() * turn;
}
