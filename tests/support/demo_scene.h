// tests/support/demo_scene.h
// A small farm-like scene for whole-frame tests and benchmarks: MD2 meshes
// and TGA textures written into one resource pack, and a scene decoder that
// fills the engine's pools from it the way the game's decoder does (meshes,
// textures, world tree, models, entities, collision objects, scripts), plus
// the frame the game runs, step by step, under the engine lock.
// Single-threaded test use; drawing needs a current GL context.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/scene_manager.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Korrin {
class G_BaseUserInput;
class G_Camera;
class G_EventManager;
class G_FrustumManager;
class G_GUIManager;
class G_Messenger;
class G_PickRayManager;
class G_RenderManager;
class G_ScriptInterface;
class G_ScriptManager;
}  // namespace Korrin

namespace TestSupport {

// A flat square of `size` × `size` units on y = 0, centred on the origin.
std::string groundMd2(float size);
// A 4 × 4 TGA of one colour; with alpha it is 32-bit.
std::string solidTgaRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool withAlpha);

struct DemoModel {
    int32_t id;
    int32_t meshId;
    std::list<int> textureIds;
};

struct DemoScript {
    int32_t id;
    std::string library;
    int32_t type;
};

// Reads the named parts from one pack; entities and collision objects come
// from the callbacks. Logs of the engine's decoders go to standard output.
class DemoSceneDecoder : public Korrin::G_ABaseSceneDecoder {
public:
    std::string pack;
    std::vector<std::pair<int32_t, std::string>> meshes;
    std::vector<std::pair<int32_t, std::string>> textures;
    std::vector<DemoModel> models;
    std::vector<DemoScript> scripts;
    std::function<void(Korrin::G_EntityPool*)> entities;
    std::function<void(Korrin::G_CollisionObjecPool*)> collisionObjects;
    // The steps in the order they ran.
    std::vector<std::string> steps;

    void decodeEntities(Korrin::G_EntityPool* pool) override;
    void decodeModels(Korrin::G_ModelPool* models, Korrin::G_MeshPool* meshes,
                      Korrin::G_TexturePool* textures) override;
    void decodeCobjs(Korrin::G_CollisionObjecPool* pool, Korrin::G_ModelPool* models) override;
    void decodeScripts(Korrin::G_ScriptPool* pool) override;
    void decodeMeshes(Korrin::G_MeshPool* pool) override;
    void decodeTextures(Korrin::G_TexturePool* pool) override;
    void decodeWorldTree(Korrin::G_WorldTree* tree) override;
    bool loadFile(const char* fileName) override;
    void decodeRun() override;
};

// The engine as the game sets it up and runs it. setUp() fetches the
// managers, hands them to the scene manager, generates them in the game's
// order and gives the camera id to culling and picking; frame() is one frame.
class DemoEngine {
public:
    DemoEngine(Korrin::G_ABaseSceneDecoder* decoder, int width, int height, int32_t cameraId);
    ~DemoEngine();
    DemoEngine(const DemoEngine&) = delete;
    DemoEngine& operator=(const DemoEngine&) = delete;

    // The names of the generate() calls, in the order they ran.
    std::vector<std::string> generated;

    // A tap at a window point (origin bottom-left) is tested in the next frame.
    void tap(float x, float y);
    void frame(double elapsedMs);
    // Window coordinates of a world point under the current camera.
    bool project(const Korrin::Vector3f& world, double& winX, double& winY) const;

    Korrin::G_RenderManager* render = nullptr;
    Korrin::G_FrustumManager* frustum = nullptr;
    Korrin::G_PickRayManager* pick = nullptr;
    Korrin::G_SceneManager* scene = nullptr;
    Korrin::G_ScriptManager* scripts = nullptr;
    Korrin::G_ScriptInterface* scriptInterface = nullptr;
    Korrin::G_BaseUserInput* input = nullptr;
    Korrin::G_EventManager* events = nullptr;
    Korrin::G_GUIManager* gui = nullptr;
    Korrin::G_Messenger* messenger = nullptr;
    Korrin::G_Camera* camera = nullptr;

private:
    int mWidth;
    int mHeight;
    bool mTapped = false;
    float mTapX = 0.0f;
    float mTapY = 0.0f;
};

}  // namespace TestSupport
