// tests/support/demo_scene.cpp
#include "tests/support/demo_scene.h"

#include "engine/asset/md2_mesh.h"
#include "engine/asset/md2_model.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/user_input.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/script/script_interface.h"
#include "engine/script/script_manager.h"
#include "engine/scene/engine_teardown.h"
#include "tools/file_writers/md2_writer.h"
#include "tests/support/tga_writer.h"

#include <GL/gl.h>

#include <fstream>

namespace TestSupport {

using namespace FileWriters;

using namespace Korrin;

namespace {

// Builds small MD2 and TGA byte strings, decodes a resource pack into the engine's pools and runs
// whole frames over the result. DemoEngine's constructor runs the decoder first, then fetches and
// generates the managers and gives culling and picking their camera id and projection. tap() only
// stores a point, which the next frame() tests before it culls and draws. The constants below are
// shared by the drawn projection, the culling frustum and the pick ray, which is what keeps the
// three in agreement.
constexpr float kFovy = 45.0f;
constexpr float kNear = 10.0f;
constexpr float kFar = 5000.0f;

Md2VertexBytes vertexBytes(int x, int y, int z) {
    return Md2VertexBytes{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z), 0};
}

}  // namespace

// Vertex bytes are 0 or 1, and the frame's scale and translation spread them: with size 100, 0
// becomes -50 and 1 becomes 100 - 50 = 50. The third coordinate stays 0.
std::string groundMd2(float size) {
    Md2Content content;
    content.skinWidth = 16;
    content.skinHeight = 16;
    // One coordinate in the middle of the 16 × 16 skin serves the corners of both triangles, so
    // the whole square samples a single spot.
    content.texCoords = {{8, 8}};
    Md2FrameContent frame;
    frame.scale = {{size, size, 1.0f}};
    frame.translate = {{-size / 2.0f, -size / 2.0f, 0.0f}};
    frame.vertices = {vertexBytes(0, 0, 0), vertexBytes(1, 0, 0), vertexBytes(1, 1, 0), vertexBytes(0, 1, 0)};
    // The triangles share the diagonal from vertex 0 to vertex 2 and run round the square in the
    // same direction, so they face the same way.
    content.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{0, 2, 3}}, {{0, 0, 0}}}};
    content.frames = {frame};
    return writeMd2(content);
}

std::string solidTgaRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool withAlpha) {
    TgaImage image;
    image.width = 4;
    image.height = 4;
    image.depth = withAlpha ? 32 : 24;
    // The low four bits of a TGA descriptor give the number of alpha bits: 8 for the 32-bit
    // pixels, 0 for the 24-bit ones.
    image.descriptor = withAlpha ? 8 : 0;
    for (int i = 0; i < 16; ++i) {
        // TGA stores blue first. The 16 pixels take 48 bytes, or 64 with alpha.
        image.pixels += std::string{char(b), char(g), char(r)};
        if (withAlpha) image.pixels += char(a);
    }
    return buildTga(image);
}

// ---- decoder ------------------------------------------------------------------------

void DemoSceneDecoder::decodeMeshes(G_MeshPool* pool) {
    EngineLockGuard hold;
    steps.push_back("meshes");
    for (const auto& [id, name] : meshes)
        pool->put(id, Md2_Decoder::getInstance()->decodeMesh(pack.c_str(), name.c_str(), 0));
}

void DemoSceneDecoder::decodeTextures(G_TexturePool* pool) {
    EngineLockGuard hold;
    steps.push_back("textures");
    for (const auto& [id, name] : textures)
        pool->put(id, G_Tga_Decoder::getInstance()->decodeTexture(pack.c_str(), name.c_str(), 0));
}

void DemoSceneDecoder::decodeWorldTree(G_WorldTree*) {
    EngineLockGuard hold;
    steps.push_back("worldTree");  // flat ground: the height stays 0
}

// Models name their mesh and textures by id, so both of those pools have to be filled before this
// step.
void DemoSceneDecoder::decodeModels(G_ModelPool* pool, G_MeshPool* meshPool, G_TexturePool* texturePool) {
    EngineLockGuard hold;
    steps.push_back("models");
    for (const DemoModel& m : models)
        pool->put(m.id, Md2Tga_Decoder().decode(m.meshId, m.textureIds, meshPool, texturePool));
}

void DemoSceneDecoder::decodeEntities(G_EntityPool* pool) {
    EngineLockGuard hold;
    steps.push_back("entities");
    if (entities) entities(pool);
}

void DemoSceneDecoder::decodeCobjs(G_CollisionObjecPool* pool, G_ModelPool*) {
    EngineLockGuard hold;
    steps.push_back("cobjs");
    if (collisionObjects) collisionObjects(pool);
}

void DemoSceneDecoder::decodeScripts(G_ScriptPool* pool) {
    EngineLockGuard hold;
    steps.push_back("scripts");
    for (const DemoScript& s : scripts) {
        G_Script script;
        // A library that does not load is skipped: its id gets no pool entry, and the scripts
        // after it are still tried.
        if (!script.loadLibrary(s.library.c_str())) continue;
        script.mType = s.type;
        pool->put(s.id, script);
    }
}

bool DemoSceneDecoder::loadFile(const char* fileName) {
    // The name is kept before the file is tried, so pack changes even when the result is false.
    // Only opening is tested, not the contents.
    pack = fileName ? fileName : "";
    return std::ifstream(pack).good();
}

void DemoSceneDecoder::decodeRun() {
    decodeInOrder(G_DataOcean::getInstance());
}

// ---- engine -----------------------------------------------------------------------------

DemoEngine::DemoEngine(G_ABaseSceneDecoder* decoder, int width, int height, int32_t cameraId)
    : mWidth(width), mHeight(height) {
    decoder->decodeRun();

    render = G_RenderManager::getInstance();
    frustum = G_FrustumManager::getInstance();
    pick = G_PickRayManager::getInstance();
    scene = G_SceneManager::getInstance();
    scene->setSceneDecoder(decoder);
    scene->setManagersIntoConsideration(render, nullptr, pick, frustum);
    input = new G_BaseUserInput();
    scriptInterface = new G_ScriptInterface();
    scriptInterface->setWinWidth(width);
    scriptInterface->setWinHeight(height);
    scripts = G_ScriptManager::getInstance(input, scriptInterface);

    frustum->generate();
    generated.push_back("frustum");
    render->generate();
    generated.push_back("render");
    scripts->generate();
    generated.push_back("script");
    scene->generate();
    generated.push_back("scene");
    pick->generate();
    generated.push_back("pickRay");
    // The camera is read back only after the id is set. It can be null, which frame() and
    // project() check for.
    frustum->setCamera(cameraId);
    pick->setCamera(cameraId);
    camera = frustum->getCamera();

    // What the main program does on a window resize.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // These are the values frame() passes to gluPerspectivef. With others, visible objects could
    // be culled or taps could miss what is drawn under them.
    frustum->getViewportFrustum()->setProjection(kFovy, aspect, kNear, kFar);
    pick->getPickRay()->setViewport(0, 0, width, height);
    pick->getPickRay()->setProjection(kFovy, aspect, kNear, kFar);
    events = G_EventManager::getInstance();
    gui = G_GUIManager::getInstance();
    gui->requestLayout(width, height);
    messenger = G_Messenger::getInstance();
    glViewport(0, 0, width, height);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

DemoEngine::~DemoEngine() {
    // The script manager was created with the interface and the input, so it goes before them.
    delete scripts;
    delete scriptInterface;
    delete input;
    gui->release();
    delete gui;
    delete events;
    Korrin::tearDownEngine();
}

void DemoEngine::tap(float x, float y) {
    // One point is kept, so a second tap before the next frame replaces the first.
    mTapped = true;
    mTapX = x;
    mTapY = y;
}

void DemoEngine::frame(double elapsedMs) {
    glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Held until the function returns, so input, scripts, culling and drawing run under one hold
    // of the lock.
    EngineLockGuard hold;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GLUExt::gluPerspectivef(kFovy, static_cast<float>(mWidth) / static_cast<float>(mHeight), kNear, kFar);
    GLAT::pushAttribute();
    GLAT::enableDepthTest();

    // A view's listeners took the input: the scene must not react to it.
    if (events->processEvent() == 0) input->resetUserInput();
    if (mTapped) {
        // Cleared first, so that a tap that hits nothing does not leave the entity of an earlier
        // tap behind.
        messenger->mNearestEntityId = WRONG_ID;
        pick->checkIntersectSituation(mTapX, mTapY);
        mTapped = false;
    }
    if (camera) camera->setCamera();
    // Scripts run before culling and drawing, so what they move is culled and drawn at its new
    // place in the same frame.
    scripts->checkScriptsAndRun(elapsedMs);
    frustum->viewPortFrustumProcess();
    render->renderScene(elapsedMs, false);
    pick->setReusable(false);
    gui->draw(elapsedMs);

    GLAT::popAttribute();
}

// Without a camera this returns false and leaves winX and winY as they were. In an 800 × 600
// window a point at the centre of the view gives 400, 300.
bool DemoEngine::project(const Vector3f& world, double& winX, double& winY) const {
    if (!camera) return false;
    const Matrix4f* view = camera->getViewMatrixForFrustum();
    const Matrix4f& projection = frustum->getViewportFrustum()->getProjectionMatrix();
    double model[16], proj[16];
    for (int i = 0; i < 16; ++i) {
        model[i] = view->m[i];
        proj[i] = projection.m[i];
    }
    const int viewport[4] = {0, 0, mWidth, mHeight};
    // The depth is dropped, so the result does not tell whether the point lies between the near
    // and far planes.
    double winZ = 0.0;
    return GLUExt::gluProject(world.x, world.y, world.z, model, proj, viewport, &winX, &winY, &winZ) == 1;
}

}  // namespace TestSupport
