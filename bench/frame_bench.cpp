// One whole frame of the engine as the game runs it, on the offscreen
// context at 800 × 505: frustum classification, drawing 100 animated MD2
// entities of 512 triangles each over a ground, and the widget toolkit
// drawing a 50-view HUD. Also the frustum classification alone over 1,000
// entities, half of them movable, and the draw-order sort of 1,000. The
// frame should fit well inside the game's 10 ms tick.
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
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
#include "tests/support/capture_stdout.h"
#include "tests/support/demo_scene.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/fon_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/pack_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_fixtures.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

namespace {

using namespace Korrin;

constexpr int kWidth = 800;
constexpr int kHeight = 505;
constexpr int32_t kCameraId = 1;
constexpr int32_t kGroundModel = 100;
constexpr int32_t kFirstAnimal = 1000;
constexpr int32_t kFirstSphere = 5000;

// range(0): 0 the whole frame; 1 without the HUD; 2 without the animals
// (ground and HUD only), to show where the time goes.
void BM_WholeFrame(benchmark::State& state) {
    const bool withAnimals = state.range(0) != 2;
    const bool withHud = state.range(0) != 1;
    TestSupport::OffscreenGL gl(kWidth, kHeight);
    if (!gl.ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    TestSupport::CaptureStdout quiet;
    TestSupport::TempDir dir;
    TestSupport::FonWriter ascii = TestSupport::FonWriter::ascii(8, 16);
    TestSupport::FonWriter chinese = TestSupport::FonWriter::chinese(16, 16);
    ascii.fillDistinct();
    chinese.fillDistinct();
    G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);

    TestSupport::DemoSceneDecoder decoder;
    decoder.pack = dir.write(
        "bench.vxt", TestSupport::buildPack({{"ground.md2", TestSupport::groundMd2(400.0f)},
                                             {"animal.md2", TestSupport::uprightGridMd2(16, 16.0f, 2.0f)},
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
                kGroundModel + 1, 1, true, id, Vector3f(-180.0f + 40.0f * (i % 10), 0, -180.0f + 40.0f * (i / 10)),
                Quaternion(), Vector3f(1, 1, 1), true, kFirstSphere + i, false, kFirstSphere + i, 0);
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
    auto engine = std::make_unique<TestSupport::DemoEngine>(&decoder, kWidth, kHeight, kCameraId);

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

    engine->frame(16.0);  // uploads, text rendering
    for (auto _ : state) {
        engine->frame(16.0);
        glFinish();
    }
    state.counters["inSight"] = static_cast<double>(engine->messenger->renderInSight->size());
    engine.reset();
}
BENCHMARK(BM_WholeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
