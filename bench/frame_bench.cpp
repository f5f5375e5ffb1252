// One frame of the engine as the game runs it, on the offscreen context at
// 800 × 505, and the floor it is measured against:
//   BM_WholeFrame       frustum classification, 100 animated MD2 entities of
//                       512 triangles each over a ground, and the widget
//                       toolkit drawing a 50-view HUD;
//   BM_FrameWithoutHud  the same scene without the HUD;
//   BM_HudAlone         the HUD alone, drawn by the GUI manager over a
//                       cleared frame;
//   BM_Floor            what the whole frame hands to GL (its triangles,
//                       textures and quads, recorded from one engine frame)
//                       drawn by a minimal GL loop with no engine: one indexed
//                       draw per mesh, one draw per texture.
// Each case makes its own context and scene and draws warm-up frames before
// it is timed, and the allocator is set up before anything else as the
// program does, so no case leans on the memory of the one before. For the
// published figures run every case in a process of its own with 4 and with
// 1 llvmpipe thread: bench/run_frame_bench.sh. The frame should fit inside
// the game's 10 ms tick. Also: the frustum classification alone over 1,000
// entities, half of them movable, and the draw-order sort of 1,000.
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/gl_state.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/physics/collision_object.h"
#include "engine/render/frustum.h"
#include "engine/render/render_manager.h"
#include "platform/memory.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/demo_scene.h"
#include "engine/scene/engine_teardown.h"
#include "tools/file_writers/fon_writer.h"
#include "tools/file_writers/md2_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tools/file_writers/pack_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_fixtures.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Korrin;

constexpr int kWidth = 800;
constexpr int kHeight = 505;
constexpr int32_t kCameraId = 1;
constexpr int32_t kGroundModel = 100;
constexpr int32_t kFirstAnimal = 1000;
constexpr int32_t kFirstSphere = 5000;
constexpr int kWarmUpFrames = 20;

// Before the first frame of any case, as the program does at start-up.
const bool kAllocatorSetUp = Platform::keepFrameMemoryMapped();

// ------------------------------------------------- recording what GL is given

// One draw as GL received it, its corners spelled out as triangles.
struct RecordedDraw {
    bool depthTest = false;
    bool blend = false;
    bool textured = false;
    GLuint texture = 0;
    float colour[4] = {1, 1, 1, 1};
    float modelview[16] = {};
    float projection[16] = {};
    std::vector<float> positions;  // 3 per corner
    std::vector<float> coords;     // 2 per corner when textured
};

bool sRecording = false;

std::vector<RecordedDraw>& recorded() {
    static std::vector<RecordedDraw> draws;
    return draws;
}

// Appends corner `i` of the arrays GL points at.
void addCorner(RecordedDraw& d, GLuint i) {
    GLvoid* vertices = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
    const float* v = static_cast<const float*>(vertices) + i * 3;
    d.positions.insert(d.positions.end(), v, v + 3);
    if (d.textured) {
        GLvoid* coords = nullptr;
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &coords);
        const float* c = static_cast<const float*>(coords) + i * 2;
        d.coords.insert(d.coords.end(), c, c + 2);
    }
}

template <typename IndexOf>
void record(GLenum mode, GLsizei count, IndexOf indexOf) {
    RecordedDraw d;
    d.depthTest = glIsEnabled(GL_DEPTH_TEST);
    d.blend = glIsEnabled(GL_BLEND);
    d.textured = glIsEnabled(GL_TEXTURE_2D) && glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    d.texture = static_cast<GLuint>(texture);
    glGetFloatv(GL_CURRENT_COLOR, d.colour);
    glGetFloatv(GL_MODELVIEW_MATRIX, d.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, d.projection);
    if (mode == GL_TRIANGLES) {
        for (GLsizei i = 0; i < count; ++i) addCorner(d, indexOf(i));
    } else if (mode == GL_TRIANGLE_STRIP) {
        // Triangle k of a strip is k, k+1, k+2, every other one turned over.
        for (GLsizei k = 0; k + 2 < count; ++k) {
            const GLsizei order[3] = {k % 2 ? k + 1 : k, k % 2 ? k : k + 1, k + 2};
            for (GLsizei i : order) addCorner(d, indexOf(i));
        }
    } else {
        return;  // the frame draws nothing else
    }
    recorded().push_back(std::move(d));
}

template <typename Fn>
Fn provider(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The engine's draws pass through here on their way to the GL library.
extern "C" {

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static const auto next = provider<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (sRecording) record(mode, count, [first](GLsizei i) { return static_cast<GLuint>(first + i); });
    next(mode, first, count);
}

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    static const auto next = provider<void (*)(GLenum, GLsizei, GLenum, const GLvoid*)>("glDrawElements");
    if (sRecording) {
        record(mode, count, [type, indices](GLsizei i) {
            if (type == GL_UNSIGNED_SHORT) return static_cast<GLuint>(static_cast<const GLushort*>(indices)[i]);
            if (type == GL_UNSIGNED_BYTE) return static_cast<GLuint>(static_cast<const GLubyte*>(indices)[i]);
            return static_cast<const GLuint*>(indices)[i];
        });
    }
    next(mode, count, type, indices);
}

}  // extern "C"

namespace {

// ------------------------------------------------------------------ the floor

struct FloorMesh {
    float modelview[16];
    GLuint texture;
    bool blend;
    float colour[4];
    std::vector<float> positions;
    std::vector<float> coords;
    std::vector<GLushort> indices;
};

struct FloorBatch {
    bool textured;
    GLuint texture;
    std::vector<float> positions;
    std::vector<float> coords;
    std::vector<float> colours;  // 4 per corner
};

struct Floor {
    float projection3d[16] = {};
    float projection2d[16] = {};
    std::vector<FloorMesh> meshes;
    std::vector<FloorBatch> hud;
    std::size_t triangles = 0;
};

// Corners with the same position and texture coordinate become one indexed vertex.
FloorMesh indexedMesh(const RecordedDraw& d) {
    FloorMesh m;
    std::memcpy(m.modelview, d.modelview, sizeof m.modelview);
    std::memcpy(m.colour, d.colour, sizeof m.colour);
    m.texture = d.texture;
    m.blend = d.blend;
    std::map<std::vector<float>, GLushort> seen;
    const std::size_t corners = d.positions.size() / 3;
    for (std::size_t i = 0; i < corners; ++i) {
        std::vector<float> key(d.positions.begin() + i * 3, d.positions.begin() + i * 3 + 3);
        if (d.textured) key.insert(key.end(), d.coords.begin() + i * 2, d.coords.begin() + i * 2 + 2);
        auto it = seen.find(key);
        if (it == seen.end()) {
            it = seen.emplace(key, static_cast<GLushort>(m.positions.size() / 3)).first;
            m.positions.insert(m.positions.end(), key.begin(), key.begin() + 3);
            if (d.textured) m.coords.insert(m.coords.end(), key.begin() + 3, key.end());
        }
        m.indices.push_back(it->second);
    }
    return m;
}

Floor floorOf(const std::vector<RecordedDraw>& draws) {
    Floor f;
    for (const RecordedDraw& d : draws) {
        f.triangles += d.positions.size() / 9;
        if (d.depthTest) {
            std::memcpy(f.projection3d, d.projection, sizeof f.projection3d);
            f.meshes.push_back(indexedMesh(d));
            continue;
        }
        std::memcpy(f.projection2d, d.projection, sizeof f.projection2d);
        FloorBatch* batch = nullptr;
        for (FloorBatch& b : f.hud) {
            if (b.textured == d.textured && (!d.textured || b.texture == d.texture)) batch = &b;
        }
        if (!batch) {
            f.hud.push_back(FloorBatch{d.textured, d.texture, {}, {}, {}});
            batch = &f.hud.back();
        }
        batch->positions.insert(batch->positions.end(), d.positions.begin(), d.positions.end());
        batch->coords.insert(batch->coords.end(), d.coords.begin(), d.coords.end());
        for (std::size_t i = 0; i < d.positions.size() / 3; ++i)
            batch->colours.insert(batch->colours.end(), d.colour, d.colour + 4);
    }
    return f;
}

void drawFloor(const Floor& f) {
    glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(f.projection3d);
    glMatrixMode(GL_MODELVIEW);
    bool blend = false;
    for (const FloorMesh& m : f.meshes) {
        if (m.blend != blend) {
            if (m.blend) glEnable(GL_BLEND); else glDisable(GL_BLEND);
            blend = m.blend;
        }
        glColor4fv(m.colour);
        glLoadMatrixf(m.modelview);
        glBindTexture(GL_TEXTURE_2D, m.texture);
        glVertexPointer(3, GL_FLOAT, 0, m.positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, m.coords.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_SHORT, m.indices.data());
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(f.projection2d);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bool textured = true;
    for (const FloorBatch& b : f.hud) {
        if (b.textured != textured) {
            if (b.textured) {
                glEnable(GL_TEXTURE_2D);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            } else {
                glDisable(GL_TEXTURE_2D);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            textured = b.textured;
        }
        if (b.textured) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glTexCoordPointer(2, GL_FLOAT, 0, b.coords.data());
        }
        glVertexPointer(3, GL_FLOAT, 0, b.positions.data());
        glColorPointer(4, GL_FLOAT, 0, b.colours.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.positions.size() / 3));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// ------------------------------------------------------------------ the scene

// The engine, its fonts and its pack, alive for one case.
struct FrameScene {
    TestSupport::OffscreenGL gl{kWidth, kHeight};
    TestSupport::CaptureStdout quiet;
    TestSupport::TempDir dir;
    FileWriters::FonWriter ascii = FileWriters::FonWriter::ascii(8, 16);
    FileWriters::FonWriter chinese = FileWriters::FonWriter::chinese(16, 16);
    TestSupport::DemoSceneDecoder decoder;
    std::unique_ptr<TestSupport::DemoEngine> engine;

    FrameScene(bool withAnimals, bool withHud) {
        if (!gl.ok()) return;
        ascii.fillDistinct();
        chinese.fillDistinct();
        G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
        decoder.pack = dir.write(
            "bench.vxt", FileWriters::buildPack({{"ground.md2", TestSupport::groundMd2(400.0f)},
                                                 {"animal.md2", FileWriters::uprightGridMd2(16, 16.0f, 2.0f)},
                                                 {"grass.tga", TestSupport::solidTgaRgba(0, 200, 0, 255, false)},
                                                 {"hide.tga", TestSupport::solidTgaRgba(200, 120, 60, 255, false)}}));
        decoder.meshes = {{1, "ground.md2"}, {2, "animal.md2"}};
        decoder.textures = {{1, "grass.tga"}, {2, "hide.tga"}};
        decoder.models = {{kGroundModel, 1, {1}}, {kGroundModel + 1, 2, {2}}};
        decoder.entities = [withAnimals](G_EntityPool* pool) {
            pool->put(kCameraId, new G_CameraEntity(kCameraId, WRONG_ID, G_Camera::CAMERA_TYPE_FREE,
                                                    Vector3f(0, 400, 450), Vector3f(0, 0, 0), Vector3f(0, 1, 0)));
            pool->put(2, new G_FrameRenderEntity(kGroundModel, 1, false, 2, Vector3f(0, 0, 0), Quaternion(),
                                                 Vector3f(1, 1, 1), false, WRONG_ID, false, -1, 1));
            for (int i = 0; i < (withAnimals ? 100 : 0); ++i) {
                const int32_t id = kFirstAnimal + i;
                auto* animal = new G_FrameRenderEntity(
                    kGroundModel + 1, 1, true, id,
                    Vector3f(-180.0f + 40.0f * (i % 10), 0, -180.0f + 40.0f * (i / 10)), Quaternion(),
                    Vector3f(1, 1, 1), true, kFirstSphere + i, false, kFirstSphere + i, 0);
                animal->initiateAFrameAniEntity(0, 1, 4);
                pool->put(id, animal);
            }
        };
        decoder.collisionObjects = [](G_CollisionObjecPool* pool) {
            for (int i = 0; i < 100; ++i) {
                auto* s = new G_SphereCObj(Vector3f(0, 8, 0), 12.0f);
                s->mId = kFirstSphere + i;
                pool->put(s->mId, s);
            }
        };
        engine = std::make_unique<TestSupport::DemoEngine>(&decoder, kWidth, kHeight, kCameraId);

        // The HUD: 25 panels, each with a label.
        for (int i = 0; i < (withHud ? 25 : 0); ++i) {
            const int x = (i % 5) * 160, y = (i / 5) * 30;
            auto* texture = new TestSupport::SolidTexture(4, 4, 0x20206080u);
            engine->gui->registerTexture(texture);
            auto* panel = new G_View();
            panel->setTexture(texture);
            engine->gui->addContentView(panel, new G_LayoutParams(150, 26, x, y));
            auto* label = new G_TextView();
            label->setText("Sheep " + std::to_string(i));
            engine->gui->addContentView(label, new G_LayoutParams(140, 18, x + 4, y + 4));
        }
        engine->gui->requestLayout(kWidth, kHeight);
        // Each warm-up frame is finished as the program's swap finishes
        // it: frames left unfinished queue in the software rasteriser, and
        // the peak memory measured would be that queue, not the program's.
        for (int i = 0; i < kWarmUpFrames; ++i) {  // uploads, text rendering, allocator
            frame();
            glFinish();
        }
    }

    ~FrameScene() {
        engine.reset();
        G_ImageFont::releaseLib();
    }

    bool ok() const { return engine != nullptr; }
    void frame() { engine->frame(16.0); }

    // The interface pass alone, in the frame's set-up.
    void hudFrame() {
        glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GLAT::pushAttribute();
        GLAT::enableDepthTest();
        engine->gui->draw(16.0);
        GLAT::popAttribute();
    }
};

template <typename DrawFn>
void timeFrames(benchmark::State& state, DrawFn draw) {
    for (auto _ : state) {
        draw();
        glFinish();
    }
}

void BM_WholeFrame(benchmark::State& state) {
    FrameScene scene(true, true);
    if (!scene.ok()) return state.SkipWithError("no offscreen GL context");
    timeFrames(state, [&] { scene.frame(); });
    state.counters["inSight"] = static_cast<double>(scene.engine->messenger->renderInSight->size());
}

void BM_FrameWithoutHud(benchmark::State& state) {
    FrameScene scene(true, false);
    if (!scene.ok()) return state.SkipWithError("no offscreen GL context");
    timeFrames(state, [&] { scene.frame(); });
}

void BM_HudAlone(benchmark::State& state) {
    FrameScene scene(false, true);
    if (!scene.ok()) return state.SkipWithError("no offscreen GL context");
    timeFrames(state, [&] { scene.hudFrame(); });
}

void BM_Floor(benchmark::State& state) {
    FrameScene scene(true, true);
    if (!scene.ok()) return state.SkipWithError("no offscreen GL context");
    recorded().clear();
    sRecording = true;
    scene.frame();
    sRecording = false;
    const std::vector<uint8_t> engineFrame = scene.gl.frame();
    const Floor floor = floorOf(recorded());
    for (int i = 0; i < kWarmUpFrames; ++i) {
        drawFloor(floor);
        glFinish();
    }
    // The floor should show the engine's picture; count where it does not.
    const std::vector<uint8_t> floorFrame = scene.gl.frame();
    double differing = 0;
    for (std::size_t i = 0; i < floorFrame.size(); i += 4)
        differing += std::memcmp(&floorFrame[i], &engineFrame[i], 4) != 0;
    timeFrames(state, [&] { drawFloor(floor); });
    state.counters["meshDraws"] = static_cast<double>(floor.meshes.size());
    state.counters["hudDraws"] = static_cast<double>(floor.hud.size());
    state.counters["triangles"] = static_cast<double>(floor.triangles);
    state.counters["pixelsDiffering"] = differing;
}

BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithoutHud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HudAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrustumClassification(benchmark::State& state) {
    TestSupport::CaptureStdout quiet;
    Korrin::tearDownEngine();
    G_DataOcean* ocean = G_DataOcean::getInstance();
    ocean->getEntityPool()->put(kCameraId, new G_CameraEntity(kCameraId, WRONG_ID, G_Camera::CAMERA_TYPE_FREE,
                                                              Vector3f(0, 220, 260), Vector3f(0, 0, 0),
                                                              Vector3f(0, 1, 0)));
    for (int i = 0; i < 1000; ++i) {
        const int32_t id = kFirstAnimal + i;
        auto* s = new G_SphereCObj(Vector3f(0, 8, 0), 12.0f);
        s->mId = kFirstSphere + i;
        ocean->getCollisionObjecPool()->put(s->mId, s);
        // A 40 × 25 field, wider than the view, so both outcomes occur.
        ocean->getEntityPool()->put(
            id, new G_FrameRenderEntity(WRONG_ID, 1, false, id,
                                        Vector3f(-800.0f + 40.0f * (i % 40), 0, -500.0f + 40.0f * (i / 40)),
                                        Quaternion(), Vector3f(1, 1, 1), i % 3 == 0, s->mId, i % 2 == 0, s->mId, 0));
    }
    G_FrustumManager* frustum = G_FrustumManager::getInstance();
    frustum->getViewportFrustum()->setProjection(45.0f, 800.0f / 505.0f, 10.0f, 5000.0f);
    frustum->generate();
    frustum->setCamera(kCameraId);
    G_Messenger* messenger = G_Messenger::getInstance();
    for (auto _ : state) {
        frustum->viewPortFrustumProcess();
        benchmark::DoNotOptimize(messenger->frustumableInSight->size());
    }
    state.counters["inSight"] = static_cast<double>(messenger->frustumableInSight->size());
    state.SetItemsProcessed(state.iterations() * 1000);
    Korrin::tearDownEngine();
}
BENCHMARK(BM_FrustumClassification)->Unit(benchmark::kMicrosecond);

// The draw-order sort of 1,000 visible entities in four priorities.
void BM_DistanceSort(benchmark::State& state) {
    TestSupport::CaptureStdout quiet;
    Korrin::tearDownEngine();
    G_DataOcean* ocean = G_DataOcean::getInstance();
    std::list<int32_t> visible;
    for (int i = 0; i < 1000; ++i) {
        const int32_t id = kFirstAnimal + i;
        ocean->getEntityPool()->put(
            id, new G_FrameRenderEntity(WRONG_ID, 1, false, id,
                                        Vector3f(-800.0f + 40.0f * (i % 40), 0, -500.0f + 40.0f * (i / 40)),
                                        Quaternion(), Vector3f(1, 1, 1), false, WRONG_ID, false, -1, i % 4));
        visible.push_back(id);
    }
    G_FrustumManager::getInstance();  // the eye lives in the messenger
    G_Messenger* messenger = G_Messenger::getInstance();
    messenger->mEye->setValues(0, 220, 260);
    for (auto _ : state) {
        std::list<int32_t> ids = visible;
        distanceSort(ocean, messenger, &ids);
        benchmark::DoNotOptimize(ids.front());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Korrin::tearDownEngine();
}
BENCHMARK(BM_DistanceSort)->Unit(benchmark::kMicrosecond);

}  // namespace
