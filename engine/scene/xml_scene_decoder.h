// engine/scene/xml_scene_decoder.h
// G_StdSceneDecoder: the engine's own scene decoder, which reads a whole
// scene (terrain height, textures, meshes, models, collision objects,
// entities, behaviour-script plug-ins) from one XML file and fills the pools
// of G_DataOcean. The game installs a decoder of its own; this one serves
// scenes kept in files.
//
// A scene file's first element is the root; it holds the sections
// "worldTree", "textures", "meshes", "models", "collisionObjects",
// "entities" and "scripts" in any order. A missing section or a bad item is
// logged and skipped; no failure stops the other sections.
//
// A singleton from the first getInstance() until it is deleted. It owns the
// parsed document, not the five asset decoders it was given, and puts what it
// builds into the pools, which own it from then on (what a pool refuses is
// freed here). It takes no lock: it runs on the thread that decodes the scene
// before the frame uses the pools.
#pragma once

#include "engine/scene/scene_manager.h"

#include <cstdint>

class TiXmlDocument;
class TiXmlElement;

namespace Korrin {

class G_ABaseCObj;
class G_ABaseMeshDecoder;
class G_ABaseModelDecoder;
class G_ABaseTextureDecoder;

class G_StdSceneDecoder : public G_ABaseSceneDecoder {
public:
    // The first call creates the decoder with (TGA model decoder, PNG model
    // decoder, mesh decoder, decoder of textures with "texMode" 1, decoder of
    // every other texture); later calls return it and ignore their arguments.
    // Null when the decoder cannot be allocated.
    static G_StdSceneDecoder* getInstance(G_ABaseModelDecoder* tgaModelDecoder,
                                          G_ABaseModelDecoder* pngModelDecoder,
                                          G_ABaseMeshDecoder* meshDecoder,
                                          G_ABaseTextureDecoder* firstTextureDecoder,
                                          G_ABaseTextureDecoder* secondTextureDecoder);
    // Frees the document and clears the singleton; the asset decoders stay.
    ~G_StdSceneDecoder() override;
    G_StdSceneDecoder(const G_StdSceneDecoder&) = delete;
    G_StdSceneDecoder& operator=(const G_StdSceneDecoder&) = delete;

    // Parses the file into a new document that replaces the previous one,
    // also when parsing fails (the decode steps then find no scene).
    bool loadFile(const char* fileName) override;
    // The seven steps on G_DataOcean's pools: world tree, textures, meshes,
    // models, collision objects, entities, scripts. Without a loaded document
    // every step logs "<scene> missing".
    void decodeRun() override;

    // A collision object computed from a model, or null for a type that
    // cannot be computed. Shared with the game's own scene decoder.
    static G_ABaseCObj* decodeCobj(int32_t modelId, G_ABaseModel* model, int32_t type);

protected:
    void decodeEntities(G_EntityPool* entities) override;
    void decodeModels(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures) override;
    void decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool* models) override;
    void decodeScripts(G_ScriptPool* scripts) override;
    void decodeMeshes(G_MeshPool* meshes) override;
    void decodeTextures(G_TexturePool* textures) override;
    void decodeWorldTree(G_WorldTree* worldTree) override;
    // Loads the plug-in library of every "script" item and keeps its record.
    void commonScriptDecode(G_ScriptPool* scripts);

private:
    G_StdSceneDecoder(G_ABaseModelDecoder* tgaModelDecoder, G_ABaseModelDecoder* pngModelDecoder,
                      G_ABaseMeshDecoder* meshDecoder, G_ABaseTextureDecoder* firstTextureDecoder,
                      G_ABaseTextureDecoder* secondTextureDecoder);

    // Finds the root, the section and its first item (mRoot, mSectionItem);
    // logs under `tag` and returns false when one of them is missing.
    bool findFirstItem(const char* tag, const char* section, const char* item);
    // One item of each section, at mSectionItem.
    void decodeEntity(G_EntityPool* entities);
    void decodeTexture(G_TexturePool* textures);
    void decodeMesh(G_MeshPool* meshes);
    void decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures);
    void decodeCobjItem(G_CollisionObjecPool* cObjs, G_ModelPool* models);
    void decodeScript(G_ScriptPool* scripts);

    // The entity classes by the bits of their type code.
    void decodeFrameRenderEntity(G_EntityPool* entities, uint32_t type, int32_t modelId);
    void decodeLightEntity(G_EntityPool* entities);
    void decodePhysicsEntity(G_EntityPool* entities, bool withScript);
    void decodeCameraEntity(G_EntityPool* entities);
    void decodeScriptEntity(G_EntityPool* entities);
    // Looks up the child elements of "constructor" the entity classes read.
    void findConstructorChildren();
    // Puts the entity under its own id and logs `success` (when not null);
    // an entity the pool refuses is deleted instead, with one line.
    void putEntity(G_EntityPool* entities, G_ABaseEntity* entity, const char* success);

    // Validations of the entity elements: attributes of "constructor" and
    // child elements present as the classes require them.
    bool validateFrameRenderEntity(uint32_t type);
    bool validateLightAttributes();
    bool validatePhysicsEntity(bool withScript);
    bool validateCameraMode1();
    bool validateCameraMode2();
    bool validateCameraChildren();
    bool validateScriptMode1();
    bool validateScriptMode1Children();
    bool validateScriptMode2();

    // Collision data given explicitly is not read yet: logs and builds nothing.
    void readCobj(int32_t modelId, TiXmlElement* colData, int32_t type);

    G_ABaseModelDecoder* mTgaModelDecoder;
    G_ABaseModelDecoder* mPngModelDecoder;
    G_ABaseMeshDecoder* mMeshDecoder;
    G_ABaseTextureDecoder* mFirstTextureDecoder;
    G_ABaseTextureDecoder* mSecondTextureDecoder;
    TiXmlDocument* mDocument;

    // Working positions inside the document; meaningful only during a
    // decode step.
    TiXmlElement* mRoot;
    TiXmlElement* mSectionItem;
    TiXmlElement* mConstructor;
    TiXmlElement* mPosition;
    TiXmlElement* mDirection;
    TiXmlElement* mScale;
    TiXmlElement* mCobjScaler;
    TiXmlElement* mAnimate;
    TiXmlElement* mEyePos;
    TiXmlElement* mLookAt;
    TiXmlElement* mEyeUp;
    TiXmlElement* mAmbient;
    TiXmlElement* mDiffuse;
    TiXmlElement* mSpecular;
    TiXmlElement* mAtten;
    TiXmlElement* mSpotLight;
    TiXmlElement* mLightDirecton;
    TiXmlElement* mEnlighten;
    TiXmlElement* mEnlightened;
    TiXmlElement* mTexAnimate;
    TiXmlElement* mTexIds;
    TiXmlElement* mTexId;
    TiXmlElement* mShadow;

    G_DataOcean* mDataOcean;

    static G_StdSceneDecoder* sInstance;
};

}  // namespace Korrin
