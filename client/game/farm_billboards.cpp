// client/game/farm_billboards.cpp
// The billboards above an animal: state slots and props (stacked), the talk
// bubble and the attribute billboard. Members of G_DataOceanManager.
#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_config_pool.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/font/text_texture.h"
#include "engine/physics/collision_object.h"
#include "engine/scene/scene_manager.h"

#include <list>

using Korrin::logPrint;

namespace {

// Creates, places, hides and removes what floats above an animal. Every height starts from
// billBoardBase, which needs the animal's entity and its collision sphere; without them nothing is
// added or moved. The stack of state slots and props is the ground state: a talk bubble hides it
// and an attribute billboard hides its state slots, by render flag only, and deleting either shows
// them again. An attribute billboard replaces a talk bubble and keeps a new one from appearing.
// The animal's own id fields record what exists, with WRONG_ID meaning none.
constexpr int kStateSlots = 4;

// Height factors over the animal's sphere radius: (type 40051, other types).
struct Factor {
    double tall;
    double other;
};
// 1.2f is a float widened to double, so the factor is about 1.20000005 and not the double 1.2.
constexpr Factor kTalkHeight{3.0, 1.2f};
constexpr Factor kAttriMakeHeight{3.2f, 1.2f};
// Both factors are 0.2 below the making ones, so the first move after creation lowers the
// billboard by a fifth of the radius: with radius 10 on the tall type, from 32 to 30 above the
// entity.
constexpr Factor kAttriMoveHeight{3.0, 1.0};
constexpr Factor kStackHeight{3.0, 1.2f};

}  // namespace

// Adds the scaled sphere radius to the entity's y and leaves x and z alone. With radius 2 and the
// stack factors, the tall type gets y + 6 and other types about y + 2.4. On false, out is not
// written, so callers must test the result before using it.
bool G_DataOceanManager::billBoardBase(CBaseAnimal* animal, double factorTall, double factorOther,
                                       Korrin::Vector3f& out) {
    if (!animal) return false;
    Korrin::G_ABaseEntity* entity = mEngineOcean->getEntityPool()->get(animal->mEntityID);
    Korrin::G_ABaseCObj* cObj = mEngineOcean->getCollisionObjecPool()->get(animal->mCollisionID);
    // The type test is what makes the static_cast below valid; an animal with any other collision
    // shape gets no billboard.
    if (!entity || !cObj || cObj->mType != Korrin::kCObjSphere) return false;
    const double radius = static_cast<Korrin::G_SphereCObj*>(cObj)->getRadius();
    const double factor = animal->mAnimalType == kTallAnimalType ? factorTall : factorOther;
    out = entity->mPosition;
    out.y = static_cast<float>(out.y + radius * factor);
    return true;
}

// Only builds the entity: the caller owns it until it passes it to registerEntity, and must supply
// the sphere for frustumId itself through putSphere. Without withPriority the render priority is
// 0, whatever the record says.
Korrin::G_ABaseEntity* G_DataOceanManager::makeBillBoard(const MODELTABLE& record, int modelId, int entityId,
                                                         const Korrin::Vector3f& position, int pickId,
                                                         int frustumId, bool withPriority) {
    return new Korrin::G_FrameRenderEntity(modelId, record.renderFlags, record.renderOption != 0, entityId, position,
                                           Korrin::Quaternion(), record.scale, record.pickable != 0, pickId,
                                           record.movable != 0, frustumId, withPriority ? record.renderPriority : 0);
}

void G_DataOceanManager::removeBillBoard(int entityId, int collisionId) {
    // Both erases run before the comparison, so a billboard with only one half left is still
    // removed completely. The log line marks that mismatch.
    const bool hadCObj = mEngineOcean->getCollisionObjecPool()->erase(collisionId);
    const bool hadEntity = mEngineOcean->getEntityPool()->erase(entityId);
    if (hadCObj != hadEntity)
        logPrint("deleteBillBoardEntity", "mBoardEntityID or whatBillboard id wrong, there might be a bug");
    // The scene is told even when the pool had no such entity, so the two cannot drift apart
    // through an earlier partial removal.
    mSceneManager->degenerateSpecifiedEntity(entityId);
}

void G_DataOceanManager::setRenderFlag(int entityId, int flag) {
    if (Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(mEngineOcean->getEntityPool()->get(entityId)))
        render->mRenderFlag = flag;
}

void G_DataOceanManager::setPosition(int entityId, const Korrin::Vector3f& position) {
    if (Korrin::G_ABaseEntity* entity = mEngineOcean->getEntityPool()->get(entityId)) entity->mPosition = position;
}

// ---- state and props ------------------------------------------------------

void G_DataOceanManager::addPropsBillBoardEntity(CBaseAnimal* animal) {
    Korrin::Vector3f unused;
    // The zero factors show that the height is not wanted; the call only checks that the animal
    // has an entity and a sphere to stack on.
    if (!billBoardBase(animal, 0.0, 0.0, unused) || !animal->mProps) return;
    // Taken by reference because the new ids are written back into the animal's list, where the
    // move and delete methods look for them.
    for (Korrin::PROPS_INFO& props : *animal->mProps) {
        // A prop with both ids set already has its billboard. Skipping it lets this method run
        // again after a prop is added and create just the new one.
        if (props.entityID != WRONG_ID && props.collisionID != WRONG_ID) {
            logPrint("Animal head billboard ", "ID = %d", props.entityID);
            continue;
        }
        const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(props.modelID);
        if (!record) continue;
        // Ids are drawn only once the model record is known, so a prop without a record keeps the
        // ids it had and is passed over when stacking if its entity id is WRONG_ID.
        props.entityID = mDecoder->createEntityID();
        props.collisionID = mDecoder->createEntityID();
        // The position is a placeholder; the restacking after the loop sets the real one.
        Korrin::G_ABaseEntity* entity = makeBillBoard(*record, props.modelID, props.entityID, Korrin::Vector3f(),
                                                      animal->mSecondCollisionID, props.collisionID, false);
        loadModelIfMissing(props.modelID);
        putSphere(props.collisionID, props.modelID);
        registerEntity(entity);
    }
    modifyHeadBillBoadPosForEntitiy(animal);
}

// Stacks upwards from the base height, state slots first and props above them. Unset entries take
// no room: with slots 0 and 2 set and one prop, slot 0 sits at the base, slot 2 one kBillBoardGap
// higher and the prop two gaps higher. Render flags are not touched, so a hidden stack keeps
// following the animal.
void G_DataOceanManager::modifyHeadBillBoadPosForEntitiy(CBaseAnimal* animal) {
    Korrin::Vector3f p;
    if (!billBoardBase(animal, kStackHeight.tall, kStackHeight.other, p)) return;
    for (int slot = 0; slot < kStateSlots; ++slot) {
        if (animal->mHeadBillBoardEntityID[slot] == WRONG_ID) continue;
        setPosition(animal->mHeadBillBoardEntityID[slot], p);
        p.y += kBillBoardGap;
    }
    if (!animal->mProps) return;
    for (const Korrin::PROPS_INFO& props : *animal->mProps) {
        // A prop whose entity has left the pool takes no room either, so the props above it close
        // the gap.
        if (props.entityID == WRONG_ID || !mEngineOcean->getEntityPool()->get(props.entityID)) continue;
        setPosition(props.entityID, p);
        p.y += kBillBoardGap;
    }
}

void G_DataOceanManager::delePropsBillBoardEntity(CBaseAnimal* animal) {
    if (!animal || !animal->mProps) return;
    for (const Korrin::PROPS_INFO& props : *animal->mProps) {
        if (props.entityID == WRONG_ID && props.collisionID == WRONG_ID) continue;
        removeBillBoard(props.entityID, props.collisionID);
    }
    // Empties the list itself and not just the ids, so the animal forgets its props; showing them
    // again needs the list to be filled anew.
    animal->mProps->clear();
}

void G_DataOceanManager::deleteHeadBillBoard(CBaseAnimal* animal) {
    // The guard lives to the end of the method, so the removal of the props at the end runs under
    // the lock as well.
    Korrin::EngineLockGuard guard(mLock);
    if (!animal) return;
    for (int slot = 0; slot < kStateSlots; ++slot) {
        // References into the animal, so that the resets below change its own fields. The two ids
        // are handled separately, which also clears a slot that has only one of them set.
        int& collisionId = animal->mHeadBillBoardCollisionID[slot];
        if (collisionId != WRONG_ID) {
            deleteColObj(collisionId);
            collisionId = WRONG_ID;
        }
        int& entityId = animal->mHeadBillBoardEntityID[slot];
        if (entityId != WRONG_ID) {
            mEngineOcean->getEntityPool()->erase(entityId);
            mSceneManager->degenerateSpecifiedEntity(entityId);
            entityId = WRONG_ID;
        }
    }
    delePropsBillBoardEntity(animal);
}

// ---- talk bubble ------------------------------------------------------------

void G_DataOceanManager::addTalkBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal, int talkKind) {
    // The ids come from the caller and are used only if every check passes; on an early return
    // neither of them has been stored or registered.
    if (!animal) return;
    const bool whole = animal->mTalkBillBoardEntityID != WRONG_ID && animal->mTalkBillBoardCollisionID != WRONG_ID;
    // An open attribute billboard blocks the bubble, as does the birth stage. Only a bubble with
    // both ids set counts as present here.
    if (whole || animal->mAttriBillBoardEntityID != WRONG_ID || animal->nGrowType == kStageBirth) return;
    Korrin::Vector3f p;
    if (!billBoardBase(animal, kTalkHeight.tall, kTalkHeight.other, p)) return;
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getTalkBillBoardModelInfo(kTalkBillBoardModel);
    if (!record) return;
    // Half a bubble (one id set) would be overwritten and lost: remove it first.
    if (animal->mTalkBillBoardEntityID != WRONG_ID || animal->mTalkBillBoardCollisionID != WRONG_ID)
        deleteTalkBillBoardEntity(animal);

    animal->mAction = 4;
    // From here on the bubble's model id is read from mTalkValue, while the record still supplies
    // its flags, scale and priority. The sphere and the entity below must therefore come after
    // this call.
    mDecoder->decodeModel(mEngineOcean->getModelPool(), mEngineOcean->getMeshPool(), mEngineOcean->getTexturePool(),
                          record->modelID, animal, talkKind);
    animal->mTalkBillBoardEntityID = entityId;
    animal->mTalkBillBoardCollisionID = collisionId;
    animal->mTalkTimer = 0;
    putSphere(collisionId, animal->mTalkValue);
    Korrin::G_ABaseEntity* bubble =
        makeBillBoard(*record, animal->mTalkValue, entityId, p, animal->mSecondCollisionID, collisionId, true);
    // An animal at the window's border would have its bubble cut off.
    if (Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(bubble)) render->mKeepInView = true;
    registerEntity(bubble);
    // Flag 0 hides the stack behind the bubble without deleting it. The ids stay set, which is how
    // deleteTalkBillBoardEntity finds the entries to show again.
    for (int slot = 0; slot < kStateSlots; ++slot)
        if (animal->mHeadBillBoardEntityID[slot] != WRONG_ID) setRenderFlag(animal->mHeadBillBoardEntityID[slot], 0);
    if (animal->mProps)
        for (const Korrin::PROPS_INFO& props : *animal->mProps) setRenderFlag(props.entityID, 0);
}

void G_DataOceanManager::deleteTalkBillBoardEntity(CBaseAnimal* animal) {
    if (!animal) return;
    // Both must be unset to leave early: a talk value without an entity still has a model to give
    // back.
    if (animal->mTalkValue == WRONG_ID && animal->mTalkBillBoardEntityID == WRONG_ID) return;
    removeBillBoard(animal->mTalkBillBoardEntityID, animal->mTalkBillBoardCollisionID);
    bool shared = false;
    if (animal->mTalkValue != WRONG_ID) {
        // Several animals can show the same talk model. If two both hold value 7, deleting the
        // first finds the second and keeps the model; the first then holds WRONG_ID, so deleting
        // the second finds no other user and releases it.
        for (auto& entry : mGameOcean->getAnimalPool()->getAnimalMap()) {
            const CBaseAnimal* other = entry.second;
            if (other != animal && other->mEntityID != animal->mEntityID && other->mTalkValue == animal->mTalkValue)
                shared = true;
        }
    }
    animal->mTalkBillBoardEntityID = WRONG_ID;
    animal->mTalkBillBoardCollisionID = WRONG_ID;
    animal->mTalkTimer = 0;
    // Runs after the billboard entity is gone and before mTalkValue is reset, since that field
    // still names the model to release.
    if (!shared && animal->mTalkValue != WRONG_ID) releaseModelResources(animal->mTalkValue);
    animal->mTalkValue = WRONG_ID;
    for (int slot = 0; slot < kStateSlots; ++slot)
        if (animal->mHeadBillBoardEntityID[slot] != WRONG_ID)
            setRenderFlag(animal->mHeadBillBoardEntityID[slot], kBillBoardShown);
    if (animal->mProps)
        for (const Korrin::PROPS_INFO& props : *animal->mProps) setRenderFlag(props.entityID, kBillBoardShown);
}

void G_DataOceanManager::modifyTalkBillBoardPos(CBaseAnimal* animal) {
    Korrin::Vector3f p;
    if (!animal || animal->mTalkBillBoardEntityID == WRONG_ID) return;
    // Uses the same factors as the creation, so the bubble keeps its height over the animal. If
    // the sphere or entity is missing, it stays where it was.
    if (billBoardBase(animal, kTalkHeight.tall, kTalkHeight.other, p)) setPosition(animal->mTalkBillBoardEntityID, p);
}

// ---- attribute billboard ------------------------------------------------------

void G_DataOceanManager::addAnimalAttriBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal,
                                                      std::string text) {
    if (!animal) return;
    // Either id alone is enough to refuse, unlike the talk bubble, which replaces a half-made one.
    if (animal->mAttriBillBoardEntityID != WRONG_ID || animal->mAttriBillBoardCollisionID != WRONG_ID) return;
    Korrin::Vector3f p;
    if (!billBoardBase(animal, kAttriMakeHeight.tall, kAttriMakeHeight.other, p)) return;
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getTalkBillBoardModelInfo(kAttriBillBoardModel);
    if (!record) return;

    // Done only after the position and the record are known, so a refused call leaves the bubble
    // in place. It also has to precede the hiding loop at the end, because deleting a bubble turns
    // the state slots back on.
    deleteTalkBillBoardEntity(animal);
    const int modelId = record->modelID;
    animal->mAttriBillBoardEntityID = entityId;
    animal->mAttriBillBoardCollisionID = collisionId;
    animal->mAttriBillBoardThirdID = modelId;
    Korrin::G_ABaseEntity* entity =
        makeBillBoard(*record, modelId, entityId, p, animal->mSecondCollisionID, collisionId, true);
    if (Korrin::G_ABaseRenderEntity* render = Korrin::castToRenderEntity(entity)) render->mKeepInView = true;
    Korrin::G_ModelPool* models = mEngineOcean->getModelPool();
    // The text is drawn into the texture only when no model is pooled under this id.
    // delAnimalAttriBillBoardEntity calls releaseModelResources for the id, which is what lets the
    // next billboard carry its own text.
    if (!models->get(modelId)) {
        Korrin::G_MeshPool* meshes = mEngineOcean->getMeshPool();
        Korrin::G_TexturePool* textures = mEngineOcean->getTexturePool();
        if (!meshes->get(modelId))
            if (Korrin::G_ABaseMesh* mesh = Korrin::CFarmSceneDecoder::loadMesh(*record))
                if (!meshes->put(modelId, mesh)) delete mesh;
        if (Korrin::G_ABaseTexture* background = Korrin::CFarmSceneDecoder::loadTexture(*record)) {
            auto* label = new Korrin::G_TextTexture();
            label->setTextColor(Korrin::Rgb(0.0f, 0.0f, 1.0f));
            label->setBackgroundTex(background);
            label->setText(text);
            label->setPaddingLeft(8);
            label->setPaddingTop(16);
            // The model decoder takes textures of its own image type only.
            label->mTextureType = background->mTextureType;
            // Not drawn yet, so it has no GL texture: deleting it here is safe.
            if (!textures->put(modelId, label)) delete label;
        }
        // Mesh, texture and model all go under the one record id, hence the texture list with a
        // single entry.
        Korrin::G_ABaseModel* model = Korrin::CFarmSceneDecoder::getModelDecoder()->decode(
            modelId, std::list<int>{modelId}, meshes, textures);
        // A failed decode is only logged; the sphere and the entity are registered all the same,
        // so the normal delete path still applies.
        if (!model)
            logPrint("decodeModels", "failed");
        else if (!models->put(modelId, model))
            delete model;
    }
    putSphere(collisionId, modelId);
    registerEntity(entity);
    for (int slot = 0; slot < kStateSlots; ++slot)
        if (animal->mHeadBillBoardEntityID[slot] != WRONG_ID) setRenderFlag(animal->mHeadBillBoardEntityID[slot], 0);
}

void G_DataOceanManager::delAnimalAttriBillBoardEntity(CBaseAnimal* animal) {
    if (!animal) return;
    if (animal->mAttriBillBoardEntityID == WRONG_ID && animal->mAttriBillBoardCollisionID == WRONG_ID) return;
    removeBillBoard(animal->mAttriBillBoardEntityID, animal->mAttriBillBoardCollisionID);
    animal->mAttriBillBoardEntityID = WRONG_ID;
    animal->mAttriBillBoardCollisionID = WRONG_ID;
    // mAttriBillBoardThirdID holds the model id stored at creation, so the release needs no second
    // look at the configuration record.
    if (animal->mAttriBillBoardThirdID != WRONG_ID) releaseModelResources(animal->mAttriBillBoardThirdID);
    animal->mAttriBillBoardThirdID = WRONG_ID;
    for (int slot = 0; slot < kStateSlots; ++slot)
        if (animal->mHeadBillBoardEntityID[slot] != WRONG_ID)
            setRenderFlag(animal->mHeadBillBoardEntityID[slot], kBillBoardShown);
}

void G_DataOceanManager::modifyAttriBillBoardPos(CBaseAnimal* animal) {
    Korrin::Vector3f p;
    if (!animal || animal->mAttriBillBoardEntityID == WRONG_ID) return;
    if (billBoardBase(animal, kAttriMoveHeight.tall, kAttriMoveHeight.other, p))
        setPosition(animal->mAttriBillBoardEntityID, p);
}

void G_DataOceanManager::delAnimalAllBillBoardEntities(CBaseAnimal* animal) {
    // Each of the three calls accepts null and returns or skips when its ids are unset, so this
    // can be called for an animal with no billboards, or twice. The first two may switch the state
    // slots back on, and the last then removes them together with the props.
    delAnimalAttriBillBoardEntity(animal);
    deleteTalkBillBoardEntity(animal);
    deleteHeadBillBoard(animal);
}
