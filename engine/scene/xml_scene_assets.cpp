// The sections of a scene file besides "entities": terrain height, textures,
// meshes, models, collision objects and behaviour-script plug-ins.
#include "engine/scene/xml_scene_decoder.h"

#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/physics/collision_object.h"
#include "engine/scene/world_tree.h"
#include "engine/scene/xml_scene_reading.h"
#include "engine/script/plugin_loader.h"
#include "platform/path.h"

#include <list>
#include <new>
#include <string>

namespace Korrin {

using XmlScene::hasAttribute;
using XmlScene::hasAttributes;
using XmlScene::readFloat;
using XmlScene::readInt;

namespace {

// Each name is the log tag of one section. It goes to findFirstItem and to the item decoders, so
// every message about a section carries the same tag.
constexpr const char* kTexturesTag = "decodeTextures";
constexpr const char* kMeshesTag = "decodeMeshes";
constexpr const char* kModelsTag = "decodeModels";
constexpr const char* kCobjsTag = "decodeCobjs";
constexpr const char* kScriptsTag = "decodeScripts";

// The "packageFile" value when present and not empty; null means a plain file.
const char* packageOf(const TiXmlElement* item) {
    // The text belongs to the element, so the returned pointer holds only while the document is
    // loaded. An attribute written as packageFile="" gives null too, so the decoders see one form
    // for "no package".
    const char* package = item->Attribute("packageFile");
    return package && *package ? package : nullptr;
}

// Stores `value` under id, or frees it when the pool refuses it; the success
// line is written only for a stored value.
template <class Pool, class Value>
void putOrFree(Pool* pool, int32_t id, Value* value, const char* tag, const char* success) {
    // Ownership is settled by this call. A stored value belongs to the pool, a refused one is
    // freed below, so a caller must not touch the value after putOrFree returns.
    if (pool->put(id, value)) {
        logPrint(tag, "%s", success);
        return;
    }
    // WRONG_ID was logged by the pool; a taken id keeps its earlier value.
    if (id != WRONG_ID) logPrint(tag, "id %d already taken, item dropped", id);
    // The pool did not take the value and the caller has given it up, so without this delete it
    // would leak.
    delete value;
}

}  // namespace

// ---- world tree -------------------------------------------------------------------------

void G_StdSceneDecoder::decodeWorldTree(G_WorldTree* worldTree) {
    const char* tag = "decodeWorldTree";
    // The height sits on the section element itself and there are no items to walk, so this method
    // finds its element without findFirstItem. The root is fetched again on each call because
    // loadFile replaces the document.
    mRoot = mDocument ? mDocument->RootElement() : nullptr;
    if (!mRoot) {
        logPrint(tag, "<scene> missing");
        return;
    }
    TiXmlElement* section = mRoot->FirstChildElement("worldTree");
    if (!section) {
        logPrint(tag, "<worldTree> missing");
        return;
    }
    // A section without a height leaves the value set earlier, so the height of a previous scene
    // stays in force.
    if (!hasAttribute(section, "height")) {
        logPrint(tag, "<worldTree> has no height, height unchanged");
        return;
    }
    worldTree->height = readFloat(section, "height", tag);
}

// ---- textures ---------------------------------------------------------------------------

void G_StdSceneDecoder::decodeTextures(G_TexturePool* textures) {
    if (!findFirstItem(kTexturesTag, "textures", "texture")) return;
    // mSectionItem is both the loop's cursor and the input of decodeTexture, so an item decoder
    // must leave it on the current item. Only the first element has to be named "texture"; the
    // siblings after it are taken whatever their name.
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement()) decodeTexture(textures);
}

// Handles the item under mSectionItem. A failure drops this one item and the loop in
// decodeTextures goes on with the next.
void G_StdSceneDecoder::decodeTexture(G_TexturePool* textures) {
    if (!hasAttributes(mSectionItem, {"id", "textureFile", "texMode"})) {
        logPrint(kTexturesTag, "error, attributes missing");
        return;
    }
    const int32_t mode = readInt(mSectionItem, "texMode", kTexturesTag);
    // Only mode 1 selects the first decoder. With texMode="1" mFirstTextureDecoder is used, with
    // 0, 2 or 7 mSecondTextureDecoder. The mode is passed on as well, so the decoder can tell such
    // values apart.
    G_ABaseTextureDecoder* decoder = mode == 1 ? mFirstTextureDecoder : mSecondTextureDecoder;
    G_ABaseTexture* texture = nullptr;
    // A decoder that was never supplied leaves texture null and ends in the same failure message
    // as a decoder that returns null.
    if (decoder)
        texture = decoder->decodeTexture(packageOf(mSectionItem),
                                         mSectionItem->Attribute("textureFile"), mode);
    if (!texture) {
        logPrint(kTexturesTag, "decodeTextures failed");
        return;
    }
    // The id is read only once there is a texture to store. From here putOrFree owns the texture.
    putOrFree(textures, readInt(mSectionItem, "id", kTexturesTag), texture, kTexturesTag,
              "decodeTextures succeed");
}

// ---- meshes -----------------------------------------------------------------------------

void G_StdSceneDecoder::decodeMeshes(G_MeshPool* meshes) {
    if (!findFirstItem(kMeshesTag, "meshes", "mesh")) return;
    // Works like the texture loop: the cursor is shared with decodeMesh and is null when the loop
    // ends.
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement()) decodeMesh(meshes);
}

void G_StdSceneDecoder::decodeMesh(G_MeshPool* meshes) {
    if (!hasAttributes(mSectionItem, {"id", "meshFile", "meshMode"})) {
        logPrint(kMeshesTag, "error, attributes missing");
        return;
    }
    // There is one mesh decoder for all modes, so unlike texMode the value selects nothing here
    // and is only handed on.
    const int32_t mode = readInt(mSectionItem, "meshMode", kMeshesTag);
    G_ABaseMesh* mesh = nullptr;
    if (mMeshDecoder)
        mesh = mMeshDecoder->decodeMesh(packageOf(mSectionItem), mSectionItem->Attribute("meshFile"),
                                        mode);
    if (!mesh) {
        logPrint(kMeshesTag, "decodeMeshes failed");
        return;
    }
    putOrFree(meshes, readInt(mSectionItem, "id", kMeshesTag), mesh, kMeshesTag,
              "decodeMeshes succeed");
}

// ---- models -----------------------------------------------------------------------------

void G_StdSceneDecoder::decodeModels(G_ModelPool* models, G_MeshPool* meshes,
                                     G_TexturePool* textures) {
    // Models look their textures up in the pool, so the textures must have been decoded before
    // this runs. Otherwise each texture id is skipped and the items fail.
    if (!findFirstItem(kModelsTag, "models", "model")) return;
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement())
        decodeModel(models, meshes, textures);
}

// Builds the model of one item from its mesh id and its list of texture ids. The texture's type,
// not an attribute of the item, decides which model decoder is used.
void G_StdSceneDecoder::decodeModel(G_ModelPool* models, G_MeshPool* meshes,
                                    G_TexturePool* textures) {
    // Fetched before the check because a missing <texIds> rejects the item just like a missing
    // attribute. The member is overwritten for each item, so nothing is left from the one before.
    mTexIds = mSectionItem->FirstChildElement("texIds");
    if (!hasAttributes(mSectionItem, {"id", "meshId"}) || !mTexIds) {
        logPrint(kModelsTag, "error, attributes missing");
        return;
    }
    std::list<int> textureIds;
    for (mTexId = mTexIds->FirstChildElement("texId"); mTexId;
         mTexId = mTexId->NextSiblingElement()) {
        // An entry without an id is passed over and the rest of the list still counts. Duplicate
        // ids are kept and each gets its own round below.
        if (hasAttribute(mTexId, "id")) textureIds.push_back(readInt(mTexId, "id", kModelsTag));
    }

    const int32_t meshId = readInt(mSectionItem, "meshId", kModelsTag);
    // One model per texture id; the last one built is the item's, and the
    // ones it replaces are freed.
    G_ABaseModel* model = nullptr;
    // With texture ids 3, 4 and 9, where 4 is not in the pool and the other two decode, a model is
    // built for 3, 4 is logged and skipped, then the model for 9 replaces the one for 3. Only the
    // model for 9 is stored.
    for (int textureId : textureIds) {
        G_ABaseTexture* texture = textures ? textures->get(textureId) : nullptr;
        if (!texture) {
            logPrint(kModelsTag, "texture id %d not in the texture pool, skipped", textureId);
            continue;
        }
        G_ABaseModelDecoder* decoder = nullptr;
        // Only TGA and PNG textures have a model decoder. For another type, or when the matching
        // decoder was not supplied, the id is skipped without a message.
        if (texture->mTextureType == kTextureTypeTga) decoder = mTgaModelDecoder;
        else if (texture->mTextureType == kTextureTypePng) decoder = mPngModelDecoder;
        if (!decoder) continue;
        // The decoder gets a list with just this one id, not the item's whole list.
        G_ABaseModel* built = decoder->decode(meshId, std::list<int>{textureId}, meshes, textures);
        // No pool has seen the earlier model yet, so it has to be freed here before the pointer is
        // overwritten. In the first round model is null and the delete does nothing.
        delete model;
        model = built;
    }
    // Also reached when <texIds> holds no usable id, since the loop then never builds anything.
    if (!model) {
        logPrint(kModelsTag, "decodeModels failed");
        return;
    }
    putOrFree(models, readInt(mSectionItem, "id", kModelsTag), model, kModelsTag,
              "decodeModels succeed");
}

// ---- collision objects ------------------------------------------------------------------

void G_StdSceneDecoder::decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool* models) {
    if (!findFirstItem(kCobjsTag, "collisionObjects", "colObj")) return;
    // The objects are derived from models in the pool, so the models must have been decoded first.
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement())
        decodeCobjItem(cObjs, models);
}

void G_StdSceneDecoder::decodeCobjItem(G_CollisionObjecPool* cObjs, G_ModelPool* models) {
    if (!hasAttributes(mSectionItem, {"id", "modelId", "collisionType"})) {
        logPrint(kCobjsTag, "error, attributes missing");
        return;
    }
    const int32_t modelId = readInt(mSectionItem, "modelId", kCobjsTag);
    const int32_t type = readInt(mSectionItem, "collisionType", kCobjsTag);

    // Any child node, even a comment, means the object is given by data.
    if (mSectionItem->NoChildren()) {
        // No child nodes means the shape is worked out from the model, which therefore has to
        // exist. Without it the item is dropped and no object is created.
        G_ABaseModel* model = models ? models->get(modelId) : nullptr;
        if (!model) return;
        G_ABaseCObj* object = decodeCobj(modelId, model, type);
        if (!object) {
            logPrint(kCobjsTag, "mode : decode , no matching collision object type");
            return;
        }
        putOrFree(cObjs, readInt(mSectionItem, "id", kCobjsTag), object, kCobjsTag,
                  "mode : decode ,collision object decode succeed");
        return;
    }
    TiXmlElement* colData = mSectionItem->FirstChildElement("colData");
    if (!colData) {
        logPrint(kCobjsTag, "mode : read , <colData> missing, failed");
        return;
    }
    readCobj(modelId, colData, type);
    logPrint(kCobjsTag, "mode : read , <colData> wrong or other problems, failed");
}

// Creates a collision object from a model and gives it to the caller, which must store or free it.
// Plain new throws when memory runs out, so null means only that the type has no form that can be
// made from a model.
G_ABaseCObj* G_StdSceneDecoder::decodeCobj(int32_t modelId, G_ABaseModel* model, int32_t type) {
    switch (type) {
    case kCObjOBBbox: return new G_OBBboxCObj(modelId, model);
    case kCObjSphere: return new G_SphereCObj(modelId, model);
    case kCObjPlaneHorizontal: return new G_PlaneHorizontalCObj(modelId, model);
    // This type and kCObjTriangles log their own reason here, and decodeCobjItem then adds its
    // general message, so such an item produces two lines.
    case kCObjLineSeg:
        logPrint("decodeCobj", "G_LineSegCObj can not be decode from model yet");
        return nullptr;
    case kCObjTriangles:
        logPrint("decodeCobj", "G_TrianglesCObj can not be decode from model yet");
        return nullptr;
    case kCObjOBBWall: return new G_OBBWallCObj(modelId, model);
    case kCObjPlaneVertical: return new G_PlaneVerticalCObj(modelId, model);
    default: return nullptr;
    }
}

void G_StdSceneDecoder::readCobj(int32_t, TiXmlElement*, int32_t) {
    logPrint("readCobj", "not implemented yet");
}

// ---- scripts ----------------------------------------------------------------------------

void G_StdSceneDecoder::decodeScripts(G_ScriptPool* scripts) {
    commonScriptDecode(scripts);
}

void G_StdSceneDecoder::commonScriptDecode(G_ScriptPool* scripts) {
    if (!findFirstItem(kScriptsTag, "scripts", "script")) return;
    for (; mSectionItem; mSectionItem = mSectionItem->NextSiblingElement()) decodeScript(scripts);
}

// Opens the plug-in first and registers it afterwards. From a successful open on, this method is
// responsible for the library until the pool has accepted the record.
void G_StdSceneDecoder::decodeScript(G_ScriptPool* scripts) {
    if (!hasAttributes(mSectionItem, {"id", "priority", "type", "lib"})) {
        logPrint(kScriptsTag, "error, attributes missing");
        return;
    }
    OpenedPlugin plugin;
    // The temporary string from toLocalPath lives until the end of this statement, so its c_str()
    // stays valid during the call.
    const PluginLoad load =
        openScriptPlugin(Platform::toLocalPath(mSectionItem->Attribute("lib")).c_str(), plugin);
    if (load == PluginLoad::kNoEntry) {
        logPrint(kScriptsTag, "error, finding entrance function failed");
        return;
    }
    if (load != PluginLoad::kLoaded) {
        logPrint(kScriptsTag, "error, load library failed");
        return;
    }
    // The record keeps the library handle next to the entry function because that function is code
    // inside the library and can be called only while the library stays loaded.
    G_Script record;
    record.mPriority = readInt(mSectionItem, "priority", kScriptsTag);
    record.mType = readInt(mSectionItem, "type", kScriptsTag);
    record.mLibrary = plugin.library;
    record.mScriptRun = plugin.scriptRun;
    const int32_t id = readInt(mSectionItem, "id", kScriptsTag);
    if (!scripts->put(id, record)) {
        if (id != WRONG_ID) logPrint(kScriptsTag, "id %d already taken, item dropped", id);
        // With the record refused nothing else refers to the library, so it is closed here. After
        // a successful put it must stay open.
        closeScriptPlugin(plugin.library);
        return;
    }
    logPrint(kScriptsTag, "decode script succeed");
}

}  // namespace Korrin
