/*
 * Loads a scene's XML document and turns its <entity> items into entity objects in the entity
 * pool. loadFile has to come first; decodeRun then passes the current data ocean to decodeInOrder.
 * Each section is entered through findFirstItem, which sets the cursor mSectionItem, and
 * decodeEntity picks the handler from the bits of entityType. The handlers share one pattern:
 * check all required attributes and children, read them, construct the entity, and let putEntity
 * store or free it. The element pointers are members shared by these methods; they point into
 * mDocument and are valid only for the current item.
 */
#include "engine/scene/xml_scene_decoder.h"

#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/xml_parse.h"
#include "engine/core/pools.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/scene/xml_scene_reading.h"
#include "platform/path.h"

#include <new>
#include <string>

namespace Korrin {

using XmlScene::hasAttribute;
using XmlScene::hasAttributes;
using XmlScene::isOrientation;
using XmlScene::isVector;
using XmlScene::readBool;
using XmlScene::readFloat;
using XmlScene::readInt;
using XmlScene::readOrientation;
using XmlScene::readVector;
using XmlScene::hasPickFlags;
using XmlScene::isPose;
using XmlScene::PickFlags;
using XmlScene::Pose;
using XmlScene::readPickFlags;
using XmlScene::readPose;

namespace {

constexpr const char* kEntitiesTag = "decodeEntities";

// Type code bits.
constexpr uint32_t kScriptBit = 1;
// The bits are added up to give entityType. A frame entity with script and physics is 1 + 2 + 4 +
// 8 = 15, a light is 2 + 32 = 34, a camera is 1 + 64 = 65.
constexpr uint32_t kRenderBit = 2;
constexpr uint32_t kPhysicsBit = 4;
constexpr uint32_t kFrameBit = 8;
constexpr uint32_t kSkeletonBit = 16;
constexpr uint32_t kLightBit = 32;
// Looked at only when the script bit is set and the render and physics bits are clear, so 64 alone
// creates nothing.
constexpr uint32_t kCameraBit = 64;

// Gives the class name for the log lines. It tests the same bits in the same order as the
// construction in decodeFrameRenderEntity, and the two must be changed together or the log names
// the wrong class.
const char* frameRenderClassName(uint32_t type) {
    const bool script = type & kScriptBit;
    const bool physics = type & kPhysicsBit;
    if (physics && script) return "G_FrameRenderPhyscsScriptEntity";
    if (physics) return "G_FrameRenderPhysicsEntity";
    if (script) return "G_FrameRenderScriptEntity";
    return "G_FrameRenderEntity";
}

}  // namespace

// Set by getInstance and cleared by the destructor, so it never points to a deleted decoder.
G_StdSceneDecoder* G_StdSceneDecoder::sInstance = nullptr;

// The arguments count only in the call that creates the instance; later calls return the existing
// one and ignore them. When the allocation fails the result is null and the next call tries again.
G_StdSceneDecoder* G_StdSceneDecoder::getInstance(G_ABaseModelDecoder* tgaModelDecoder,
                                                  G_ABaseModelDecoder* pngModelDecoder,
                                                  G_ABaseMeshDecoder* meshDecoder,
                                                  G_ABaseTextureDecoder* firstTextureDecoder,
                                                  G_ABaseTextureDecoder* secondTextureDecoder) {
    if (!sInstance) {
        sInstance = new (std::nothrow) G_StdSceneDecoder(tgaModelDecoder, pngModelDecoder,
                                                         meshDecoder, firstTextureDecoder,
                                                         secondTextureDecoder);
    }
    return sInstance;
}

// The five decoders are borrowed: the destructor does not delete them, so they must outlive this
// object. A null one is allowed for, as the item decoders test the pointer before using it.
G_StdSceneDecoder::G_StdSceneDecoder(G_ABaseModelDecoder* tgaModelDecoder,
                                     G_ABaseModelDecoder* pngModelDecoder,
                                     G_ABaseMeshDecoder* meshDecoder,
                                     G_ABaseTextureDecoder* firstTextureDecoder,
                                     G_ABaseTextureDecoder* secondTextureDecoder)
    : mTgaModelDecoder(tgaModelDecoder),
      mPngModelDecoder(pngModelDecoder),
      mMeshDecoder(meshDecoder),
      mFirstTextureDecoder(firstTextureDecoder),
      mSecondTextureDecoder(secondTextureDecoder),
      mDocument(nullptr),
      mRoot(nullptr),
      mSectionItem(nullptr),
      mConstructor(nullptr),
      mPosition(nullptr),
      mDirection(nullptr),
      mScale(nullptr),
      mCobjScaler(nullptr),
      mAnimate(nullptr),
      mEyePos(nullptr),
      mLookAt(nullptr),
      mEyeUp(nullptr),
      mAmbient(nullptr),
      mDiffuse(nullptr),
      mSpecular(nullptr),
      mAtten(nullptr),
      mSpotLight(nullptr),
      mLightDirecton(nullptr),
      mEnlighten(nullptr),
      mEnlightened(nullptr),
      mTexAnimate(nullptr),
      mTexIds(nullptr),
      mTexId(nullptr),
      mShadow(nullptr),
      mDataOcean(G_DataOcean::getInstance()) {}

G_StdSceneDecoder::~G_StdSceneDecoder() {
    // The document owns all its elements, so this frees everything the element pointers refer to.
    // They are only set to null below, never deleted one by one.
    delete mDocument;
    mDocument = nullptr;
    mRoot = mSectionItem = mConstructor = nullptr;
    mPosition = mDirection = mScale = mCobjScaler = mAnimate = nullptr;
    mEyePos = mLookAt = mEyeUp = nullptr;
    mAmbient = mDiffuse = mSpecular = mAtten = mSpotLight = mLightDirecton = nullptr;
    mEnlighten = mEnlightened = mTexAnimate = mTexIds = mTexId = mShadow = nullptr;
    // Lets a later getInstance build a fresh decoder instead of returning this deleted one.
    if (sInstance == this) sInstance = nullptr;
}

// A null name is treated as an empty one, so the path functions and the log lines always get a
// real string.
bool G_StdSceneDecoder::loadFile(const char* fileName) {
    const char* name = fileName ? fileName : "";
    // The previous scene is dropped before the new file is tried, so a failed load does not bring
    // it back. The element pointers still hold addresses from the old document until a decode
    // method sets them again, and nothing may read them before that.
    delete mDocument;
    mDocument = new TiXmlDocument(Platform::toLocalPath(name).c_str());
    if (!loadXmlFile(*mDocument, Platform::toLocalPath(name))) {
        logPrint("decode scene file failed", "%s", name);
        return false;
    }
    logPrint("decode scene file succeed", "%s", name);
    return true;
}

// Needs a document from loadFile. Without one, findFirstItem finds no root and the section is
// logged as missing.
void G_StdSceneDecoder::decodeRun() {
    // The ocean of today: an engine torn down since construction has a new one.
    mDataOcean = G_DataOcean::getInstance();
    // decodeEntity reads its model pool from mDataOcean rather than from a parameter, so the
    // member must be refreshed before this call.
    decodeInOrder(mDataOcean);
}

// Moves the cursor to the first item of a section, for example section "textures" and item
// "texture". It returns true only with mSectionItem set, and each of the three levels (root,
// section, item) has its own message, so the log shows where the search stopped.
bool G_StdSceneDecoder::findFirstItem(const char* tag, const char* section, const char* item) {
    // Fetched anew for each section because loadFile may have replaced the document since the last
    // one.
    mRoot = mDocument ? mDocument->RootElement() : nullptr;
    // Cleared before the first possible return, so a failed search cannot leave the cursor on an
    // item of the section before.
    mSectionItem = nullptr;
    if (!mRoot) {
        logPrint(tag, "<scene> missing");
        return false;
    }
    TiXmlElement* sectionElement = mRoot->FirstChildElement(section);
    if (!sectionElement) {
        logPrint(tag, "<%s> missing", section);
        return false;
    }
    mSectionItem = sectionElement->FirstChildElement(item);
    if (!mSectionItem) {
        logPrint(tag, "no <%s> or missing", item);
        return false;
    }
    return true;
}

// ---- entities ---------------------------------------------------------------------------

void G_StdSceneDecoder::decodeEntities(G_EntityPool* entities) {
    if (!findFirstItem(kEntitiesTag, "entities", "entity")) return;
    // Every element after the first item is an item too, whatever its name.
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement()) decodeEntity(entities);
}

// Decodes the item under mSectionItem. The class is chosen by testing the render bit first, then
// physics, then script, so a render entity with physics never reaches decodePhysicsEntity. An item
// that fails a check is dropped alone and the loop goes on.
void G_StdSceneDecoder::decodeEntity(G_EntityPool* entities) {
    mConstructor = mSectionItem->FirstChildElement("constructor");
    if (!mConstructor || !hasAttribute(mSectionItem, "entityType")) {
        logPrint(kEntitiesTag, "constructor missing or attribute entityType missing");
        return;
    }
    // Made unsigned so that the value can be tested bit by bit against the unsigned masks.
    const uint32_t type = static_cast<uint32_t>(readInt(mSectionItem, "entityType", kEntitiesTag));

    // Stays WRONG_ID when a render item names no model. For a frame entity this value never
    // reaches a constructor, because validateFrameRenderEntity demands the attribute.
    int32_t modelId = WRONG_ID;
    if ((type & kRenderBit) && hasAttribute(mConstructor, "modelId")) {
        modelId = readInt(mConstructor, "modelId", kEntitiesTag);
        // The model must already be in the pool, so models have to be decoded before entities. The
        // test covers every render type: a light with a modelId that is not in the pool is dropped
        // too, although decodeLightEntity does not use the id.
        G_ModelPool* models = mDataOcean->getModelPool();
        if (!models || !models->get(modelId)) {
            logPrint("G_StdSceneDecoder", "warning: can not found model id = %d \n", modelId);
            return;
        }
    }

    // Has to run before the handlers, since their checks look only at the member pointers filled
    // in here.
    findConstructorChildren();
    if (type & kRenderBit) {
        // The frame bit wins over the skeleton and light bits: 2 + 8 + 32 = 42 is decoded as a
        // frame entity.
        if (type & kFrameBit) {
            decodeFrameRenderEntity(entities, type, modelId);
        } else if (type & kSkeletonBit) {
            logPrint(kEntitiesTag, "SKELE_R_ENTTIY not supported yet");
        } else if (type & kLightBit) {
            decodeLightEntity(entities);
        } else {
            logPrint(kEntitiesTag, "entityType not supported");
        }
    } else if (type & kPhysicsBit) {
        // The script bit adds a script to the physics entity: type 4 gives the plain class, type 5
        // the one with a script.
        decodePhysicsEntity(entities, (type & kScriptBit) != 0);
    } else if (type & kScriptBit) {
        // Type 65 is a camera and type 1 a plain script entity. A code with none of the render,
        // physics and script bits, such as 0 or 64, falls through all branches without an entity
        // or a message.
        if (type & kCameraBit) {
            decodeCameraEntity(entities);
        } else {
            decodeScriptEntity(entities);
        }
    }
}

// Looks up every child a handler may need, whichever class the item has. A missing child gives
// null and so overwrites the pointer of the previous entity; a new kind of child must be added
// here too, or its member would keep pointing at an earlier item.
void G_StdSceneDecoder::findConstructorChildren() {
    TiXmlElement* c = mConstructor;
    mPosition = c->FirstChildElement("position");
    mDirection = c->FirstChildElement("direction");
    mScale = c->FirstChildElement("scale");
    mCobjScaler = c->FirstChildElement("cobjScaler");
    mAnimate = c->FirstChildElement("animate");
    mEyePos = c->FirstChildElement("eyePos");
    mLookAt = c->FirstChildElement("lookAt");
    mEyeUp = c->FirstChildElement("eyeUp");
    mAmbient = c->FirstChildElement("ambient");
    mDiffuse = c->FirstChildElement("diffuse");
    mSpecular = c->FirstChildElement("specular");
    mAtten = c->FirstChildElement("atten");
    mSpotLight = c->FirstChildElement("spotLight");
    mLightDirecton = c->FirstChildElement("lightDirecton");
    mEnlighten = c->FirstChildElement("enlighten");
    // Not a child of the constructor: it is the cursor that decodeLightEntity moves through the
    // elements inside <enlighten>.
    mEnlightened = nullptr;
    mTexAnimate = c->FirstChildElement("texAnimate");
    mShadow = c->FirstChildElement("shadow");
}

// Takes over the entity in every case: the pool keeps it or it is deleted here. Callers must
// therefore finish setting it up beforehand and not use it afterwards. A null success text stores
// the entity without a message.
void G_StdSceneDecoder::putEntity(G_EntityPool* entities, G_ABaseEntity* entity,
                                  const char* success) {
    // The callers allocate with nothrow new and pass the result on, so running out of memory is
    // reported in this one place.
    if (!entity) {
        logPrint(kEntitiesTag, "entity allocation failed, item skipped");
        return;
    }
    // The key is the id the entity carries itself, so pool key and entity cannot disagree at this
    // point.
    const int32_t id = entity->mEntityId;
    if (!entities->put(id, entity)) {
        // The pool keeps the entity it already has; WRONG_ID was logged by the pool.
        if (id != WRONG_ID) logPrint(kEntitiesTag, "entity id %d already taken, item dropped", id);
        delete entity;
        return;
    }
    if (success) logPrint(kEntitiesTag, "%s", success);
}

// Checks everything decodeFrameRenderEntity reads without a further test, so it must grow with
// that method. The optional shadow and texture animation are left out because they are tested
// where they are read.
bool G_StdSceneDecoder::validateFrameRenderEntity(uint32_t type) {
    if (!hasAttributes(mConstructor, {"id", "modelId", "renderFlag", "animate", "renderPrio"}) ||
        !hasPickFlags(mConstructor))
        return false;
    // The type bits add requirements. Type 15 needs scriptId here as well as physicsFlag, cobjId
    // and a <cobjScaler> vector below, while type 10 needs none of them.
    if ((type & kScriptBit) && !hasAttribute(mConstructor, "scriptId")) return false;
    if ((type & kPhysicsBit) &&
        !(hasAttributes(mConstructor, {"physicsFlag", "cobjId"}) && isVector(mCobjScaler)))
        return false;
    // The name "animate" appears twice: as an attribute of the constructor, checked above, and as
    // this child element with the frame range. Both are required, even when the attribute says
    // false.
    return isPose(mPosition, mDirection, mScale) &&
           hasAttributes(mAnimate, {"startFrame", "endFrame", "framePerSec"});
}

// Builds one of four classes from the script and physics bits, then adds the optional shadow and
// texture animation and the required frame animation before the entity goes to the pool.
void G_StdSceneDecoder::decodeFrameRenderEntity(G_EntityPool* entities, uint32_t type,
                                                int32_t modelId) {
    // A std::string rather than a plain pointer, because the success message is made from it by
    // appending at the end.
    const std::string name = frameRenderClassName(type);
    if (!validateFrameRenderEntity(type)) {
        logPrint(kEntitiesTag, "%s attribute validation failed", name.c_str());
        return;
    }
    const char* tag = kEntitiesTag;
    const int32_t id = readInt(mConstructor, "id", tag);
    const int32_t renderFlag = readInt(mConstructor, "renderFlag", tag);
    const bool animating = readBool(mConstructor, "animate");
    const PickFlags p = readPickFlags(mConstructor, tag);
    const int32_t renderPrio = readInt(mConstructor, "renderPrio", tag);
    const Pose pose = readPose(mPosition, mDirection, mScale, tag);

    const bool script = type & kScriptBit;
    const bool physics = type & kPhysicsBit;
    // Values of a part the type does not have are filled with neutral defaults, and the branches
    // below pass them only to the classes that take them.
    const int32_t scriptId = script ? readInt(mConstructor, "scriptId", tag) : WRONG_ID;
    const int32_t physicsFlag = physics ? readInt(mConstructor, "physicsFlag", tag) : 0;
    const int32_t cobjId = physics ? readInt(mConstructor, "cobjId", tag) : WRONG_ID;
    const Vector3f cobjScaler = physics ? readVector(mCobjScaler, tag) : Vector3f();

    // Both pointers refer to the same object: entity goes to the pool, render is used for the
    // settings below. Each is assigned from the concrete class, so no cast between the base types
    // is needed.
    G_ABaseEntity* entity = nullptr;
    G_ABaseRenderEntity* render = nullptr;
    // The combined case has to come first; otherwise type 15 would be caught by the physics branch
    // and lose its script.
    if (physics && script) {
        auto* e = new (std::nothrow) G_FrameRenderPhyscsScriptEntity(
            modelId, renderFlag, animating, physicsFlag, cobjId, cobjScaler, scriptId, id,
            pose.position, pose.direction, pose.scale, p.pickable, p.pickableId, p.movable,
            p.frustumId, renderPrio);
        entity = e;
        render = e;
    } else if (physics) {
        auto* e = new (std::nothrow) G_FrameRenderPhysicsEntity(
            modelId, renderFlag, animating, physicsFlag, cobjId, cobjScaler, id, pose.position,
            pose.direction, pose.scale, p.pickable, p.pickableId, p.movable, p.frustumId,
            renderPrio);
        entity = e;
        render = e;
    } else if (script) {
        auto* e = new (std::nothrow) G_FrameRenderScriptEntity(
            modelId, renderFlag, animating, scriptId, id, pose.position, pose.direction, pose.scale,
            p.pickable, p.pickableId, p.movable, p.frustumId, renderPrio);
        entity = e;
        render = e;
    } else {
        auto* e = new (std::nothrow) G_FrameRenderEntity(
            modelId, renderFlag, animating, id, pose.position, pose.direction, pose.scale,
            p.pickable, p.pickableId, p.movable, p.frustumId, renderPrio);
        entity = e;
        render = e;
    }

    // Null only when the allocation failed. The settings are then skipped and putEntity reports
    // the failure.
    if (render) {
        // The shadow scale is optional and needs all three attributes; with one missing the entity
        // keeps the scale its constructor gave it.
        if (hasAttributes(mShadow, {"sX", "sY", "sZ"})) {
            const float sx = readFloat(mShadow, "sX", tag);
            const float sy = readFloat(mShadow, "sY", tag);
            const float sz = readFloat(mShadow, "sZ", tag);
            // The entity owns this vector, so an existing one is freed before the pointer is
            // replaced.
            delete render->mShadowScale;
            render->mShadowScale = new Vector3f(sx, sy, sz);
        }
        // The texture animation is set up only when all four attributes are present. A partial
        // element is ignored and the entity is still stored.
        if (hasAttributes(mTexAnimate, {"startIndex", "endIndex", "texPerSec", "animating"})) {
            const int32_t startIndex = readInt(mTexAnimate, "startIndex", tag);
            const int32_t endIndex = readInt(mTexAnimate, "endIndex", tag);
            const float texPerSec = readFloat(mTexAnimate, "texPerSec", tag);
            render->initiateATexFrameAniEntity(startIndex, endIndex, texPerSec,
                                               readBool(mTexAnimate, "animating"));
        }
        // Read without a test because validateFrameRenderEntity has already required these three
        // attributes.
        const int32_t startFrame = readInt(mAnimate, "startFrame", tag);
        const int32_t endFrame = readInt(mAnimate, "endFrame", tag);
        const int32_t framePerSec = readInt(mAnimate, "framePerSec", tag);
        render->initiateAFrameAniEntity(startFrame, endFrame, framePerSec);
    }
    // The joined string is a temporary that lives until putEntity returns, so the pointer is good
    // for the whole call.
    putEntity(entities, entity, (name + " decode succeed").c_str());
}

// Covers only the attributes of the constructor element; decodeLightEntity checks the light's
// child elements itself.
bool G_StdSceneDecoder::validateLightAttributes() {
    return hasAttributes(mConstructor,
                         {"id", "lightId", "setLighting", "renderFlag", "attenuate"}) &&
           hasPickFlags(mConstructor);
}

void G_StdSceneDecoder::decodeLightEntity(G_EntityPool* entities) {
    // Holds for both kinds of light, since a spot light needs everything a point light does.
    // <enlighten> has to be present but may be empty.
    const bool pointLight =
        isVector(mPosition) && isVector(mAmbient) && isVector(mDiffuse) && isVector(mSpecular) &&
        hasAttributes(mAtten, {"attenuation", "linearAttenuation", "quadraticAttenuation"}) &&
        mEnlighten && validateLightAttributes();
    // A <spotLight> without cutOff, or one without a <lightDirecton> vector, does not reject the
    // item; it is stored as a point light.
    const bool spotLight =
        pointLight && hasAttribute(mSpotLight, "cutOff") && isVector(mLightDirecton);
    if (!pointLight) {
        logPrint(kEntitiesTag, "G_LightEntity attribute validation failed");
        return;
    }
    const char* tag = kEntitiesTag;
    const int32_t id = readInt(mConstructor, "id", tag);
    const int32_t lightId = readInt(mConstructor, "lightId", tag);
    const bool setLighting = readBool(mConstructor, "setLighting");
    const int32_t renderFlag = readInt(mConstructor, "renderFlag", tag);
    const PickFlags p = readPickFlags(mConstructor, tag);
    const bool attenuate = readBool(mConstructor, "attenuate");
    const Vector3f position = readVector(mPosition, tag);
    const Vector3f ambient = readVector(mAmbient, tag);
    const Vector3f diffuse = readVector(mDiffuse, tag);
    const Vector3f specular = readVector(mSpecular, tag);
    const float attenuation = readFloat(mAtten, "attenuation", tag);
    const float linear = readFloat(mAtten, "linearAttenuation", tag);
    const float quadratic = readFloat(mAtten, "quadraticAttenuation", tag);

    // The constructor gets no colours or attenuation. They follow through setSpotLightParas or
    // setPointLightParas, one of which must be called before the light is stored.
    G_LightEntity* light =
        new (std::nothrow) G_LightEntity(id, lightId, setLighting, renderFlag, position, p.pickable,
                                         p.pickableId, p.movable, p.frustumId, attenuate);
    if (!light) {
        // The light is used directly below, so a failed allocation has to leave here. putEntity is
        // called with null only for its message.
        putEntity(entities, nullptr, nullptr);
        return;
    }
    // Every element after the first "enlightened" names a lit entity when it has an id.
    for (mEnlightened = mEnlighten->FirstChildElement("enlightened"); mEnlightened;
         mEnlightened = mEnlightened->NextSiblingElement()) {
        // An element without an id is skipped and the walk goes on. Ids are added in file order
        // and are not checked against the entity pool, so they may name entities that come later
        // in the file.
        if (hasAttribute(mEnlightened, "id"))
            light->getEnlightenList()->push_back(readInt(mEnlightened, "id", tag));
    }
    if (spotLight) {
        const Vector3f lightDirection = readVector(mLightDirecton, tag);
        const float cutOff = readFloat(mSpotLight, "cutOff", tag);
        // The direction comes first and cutOff last; the six values between are in the same order
        // as for a point light.
        light->setSpotLightParas(lightDirection, ambient, diffuse, specular, attenuation, linear,
                                 quadratic, cutOff);
        // A spot light reports nothing when it is stored.
        putEntity(entities, light, nullptr);
        return;
    }
    light->setPointLightParas(ambient, diffuse, specular, attenuation, linear, quadratic);
    putEntity(entities, light, "G_LightEntity decode succeed");
}

// The counterpart of validateFrameRenderEntity for entities that are not drawn: no model, render
// or animation attributes are asked for, but the collision scale is always required.
bool G_StdSceneDecoder::validatePhysicsEntity(bool withScript) {
    if (!hasAttributes(mConstructor, {"id", "physicsFlag", "cobjId"}) ||
        !hasPickFlags(mConstructor))
        return false;
    if (withScript && !hasAttribute(mConstructor, "scriptId")) return false;
    return isPose(mPosition, mDirection, mScale) && isVector(mCobjScaler);
}

// Serves both physics classes. They read the same values and differ only in the scriptId, which is
// required and read only with the script bit.
void G_StdSceneDecoder::decodePhysicsEntity(G_EntityPool* entities, bool withScript) {
    const char* name = withScript ? "G_PhyiscsScriptEntity" : "G_PhysicsEntity";
    if (!validatePhysicsEntity(withScript)) {
        logPrint(kEntitiesTag, "%s attribute validation failed", name);
        return;
    }
    const char* tag = kEntitiesTag;
    const int32_t id = readInt(mConstructor, "id", tag);
    const int32_t physicsFlag = readInt(mConstructor, "physicsFlag", tag);
    const int32_t cobjId = readInt(mConstructor, "cobjId", tag);
    const PickFlags p = readPickFlags(mConstructor, tag);
    const Pose pose = readPose(mPosition, mDirection, mScale, tag);
    const Vector3f cobjScaler = readVector(mCobjScaler, tag);

    G_ABaseEntity* entity = nullptr;
    if (withScript) {
        const int32_t scriptId = readInt(mConstructor, "scriptId", tag);
        entity = new (std::nothrow) G_PhyiscsScriptEntity(
            physicsFlag, cobjId, cobjScaler, scriptId, id, pose.position, pose.direction,
            pose.scale, p.pickable, p.pickableId, p.movable, p.frustumId);
    } else {
        entity = new (std::nothrow)
            G_PhysicsEntity(physicsFlag, cobjId, cobjScaler, id, pose.position, pose.direction,
                            pose.scale, p.pickable, p.pickableId, p.movable, p.frustumId);
    }
    // Both texts are literals, so unlike the frame entity's message nothing has to be built here.
    // A null entity from either branch is handled by putEntity.
    putEntity(entities, entity, withScript ? "G_PhyiscsScriptEntity decode succeed"
                                           : "G_PhysicsEntity decode succeed");
}

// Mode 1 is mode 2 plus the three speeds, so whatever passes here also passes validateCameraMode2.
bool G_StdSceneDecoder::validateCameraMode1() {
    return hasAttributes(mConstructor, {"id", "scriptId", "cameraType", "speedUpDown",
                                        "speedLeftRight", "speedRoll"});
}

bool G_StdSceneDecoder::validateCameraMode2() {
    return hasAttributes(mConstructor, {"id", "scriptId", "cameraType"});
}

// Asked for in both modes, since both constructors take the eye point, the look-at point and the
// up vector.
bool G_StdSceneDecoder::validateCameraChildren() {
    return isVector(mEyePos) && isVector(mLookAt) && isVector(mEyeUp);
}

void G_StdSceneDecoder::decodeCameraEntity(G_EntityPool* entities) {
    // The fuller mode is tried first, as mode 2 would accept its items too. A camera with only two
    // of the three speeds is decoded as mode 2 and those two values are ignored.
    const bool mode1 = validateCameraMode1();
    if (!mode1 && !validateCameraMode2()) {
        // The camera shares the script entity's text.
        logPrint(kEntitiesTag, "G_ScriptEntity primary attribute validation failed ");
        return;
    }
    if (!validateCameraChildren()) {
        logPrint(kEntitiesTag, "G_CameraEntity secondary attribute validation failed");
        return;
    }
    const char* tag = kEntitiesTag;
    const int32_t id = readInt(mConstructor, "id", tag);
    const int32_t scriptId = readInt(mConstructor, "scriptId", tag);
    const int32_t cameraType = readInt(mConstructor, "cameraType", tag);
    const Vector3f eye = readVector(mEyePos, tag);
    const Vector3f lookAt = readVector(mLookAt, tag);
    const Vector3f up = readVector(mEyeUp, tag);
    G_CameraEntity* camera = nullptr;
    // The speeds are read only in mode 1, where the check has shown that all three are there; mode
    // 2 uses the constructor without them.
    if (mode1) {
        const float speedUpDown = readFloat(mConstructor, "speedUpDown", tag);
        const float speedLeftRight = readFloat(mConstructor, "speedLeftRight", tag);
        const float speedRoll = readFloat(mConstructor, "speedRoll", tag);
        camera = new (std::nothrow) G_CameraEntity(id, scriptId, cameraType, speedUpDown,
                                                   speedLeftRight, speedRoll, eye, lookAt, up);
    } else {
        camera = new (std::nothrow) G_CameraEntity(id, scriptId, cameraType, eye, lookAt, up);
    }
    putEntity(
        entities, camera,
        mode1 ? "G_CameraEntity mode 1 decode succeed" : "G_CameraEntity mode 2 decode succeed");
}

// The pick flags alone tell mode 1 from mode 2. The pose is checked separately, so that a missing
// one can be reported as a secondary failure.
bool G_StdSceneDecoder::validateScriptMode1() {
    return hasAttributes(mConstructor, {"id", "scriptId"}) && hasPickFlags(mConstructor);
}

bool G_StdSceneDecoder::validateScriptMode1Children() {
    return isPose(mPosition, mDirection, mScale);
}

bool G_StdSceneDecoder::validateScriptMode2() {
    return hasAttributes(mConstructor, {"id", "scriptId"});
}

void G_StdSceneDecoder::decodeScriptEntity(G_EntityPool* entities) {
    const char* tag = kEntitiesTag;
    // Once the pick flags are present the item counts as mode 1 for good: a bad pose rejects it
    // and it does not fall back to mode 2.
    if (validateScriptMode1()) {
        if (!validateScriptMode1Children()) {
            logPrint(tag, "G_ScriptEntity secondary attribute validation failed");
            return;
        }
        const int32_t id = readInt(mConstructor, "id", tag);
        const int32_t scriptId = readInt(mConstructor, "scriptId", tag);
        const PickFlags p = readPickFlags(mConstructor, tag);
        const Pose pose = readPose(mPosition, mDirection, mScale, tag);
        // The allocation may give null, which is fine because putEntity tests for it before
        // reading the id.
        putEntity(entities,
                  new (std::nothrow)
                      G_ScriptEntity(id, pose.position, pose.direction, pose.scale, p.pickable,
                                     p.pickableId, p.movable, p.frustumId, scriptId),
                  "G_ScriptEntity mode 1 decode succeed");
        return;
    }
    // Reached only when the mode 1 attributes are not all there. Position, direction and scale are
    // not looked at, so an item that has them but lacks pick flags is stored without its pose.
    if (validateScriptMode2()) {
        const int32_t id = readInt(mConstructor, "id", tag);
        const int32_t scriptId = readInt(mConstructor, "scriptId", tag);
        putEntity(entities, new (std::nothrow) G_ScriptEntity(id, scriptId),
                  "G_ScriptEntity mode 2 decode succeed");
        return;
    }
    // Neither mode matched, which means id or scriptId is missing, since those two are all that
    // mode 2 asks for.
    logPrint(tag, "G_ScriptEntity primary attribute validation failed ");
}

}  // namespace Korrin
