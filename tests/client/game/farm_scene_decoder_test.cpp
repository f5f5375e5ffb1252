// The farm scene decoder on generated configuration, resource packs and the
// test behaviour plug-in: id counter, scene fill, reruns and model building.
#include "client/game/config_file.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/scene_config_pool.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/scene/engine_teardown.h"
#include "engine/scene/world_tree.h"
#include "engine/script/script.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/demo_scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/config_ini_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

using Korrin::CFarmSceneDecoder;

// Builds a 2 by 2 image in one colour. Colour type 2 is RGB, so the four pixels add 4 * 3 = 12
// bytes to rows.
std::string smallPng(uint8_t r, uint8_t g, uint8_t b) {
    FileWriters::PngImage image;
    image.width = 2;
    image.height = 2;
    image.colourType = 2;
    for (int i = 0; i < 4; ++i) image.rows += std::string{char(r), char(g), char(b)};
    return FileWriters::buildPng(image);
}

class FarmSceneDecoderTest : public ::testing::Test {
protected:
    // The decoder, the file reader and the pools are shared instances that would carry over into
    // the next test. Tests with several cases call this after each case and googletest calls it
    // once more at the end, so it has to work twice in a row.
    void TearDown() override {
        delete CFarmSceneDecoder::getInstance();
        delete CFileDecode::getInstance();
        delete CGameDataOcean::getInstance();
        Korrin::tearDownEngine();
    }
    // Writes config.ini and the two packs into the temp folder and reads the
    // configuration into the game pools.
    void load(const FileWriters::IniConfig& config) {
        // Each call overwrites the same config.ini. Call it before the decoder is first used,
        // since the ids the decoder hands out depend on the configured ones.
        dir.write("config.ini", FileWriters::writeConfigIni(config));
        ASSERT_TRUE(CFileDecode::getInstance()->decodeFile(dir.file("config.ini").c_str()));
    }
    void writePacks() {
        // The folder must exist before the packs are written into it. Their paths are relative to
        // the temp folder, so a test that reads them has to enter that folder first.
        ASSERT_EQ(mkdirIn("resource"), 0);
        dir.write("resource/TUIRes.vxt", FileWriters::buildPack({{"ground.png", smallPng(10, 200, 10)}}));
        dir.write("resource/MRes.vxt", FileWriters::buildPack({{"pen.md2", TestSupport::groundMd2(4.0f)},
                                                               {"pen.png", smallPng(200, 10, 10)}}));
    }
    int mkdirIn(const std::string& name) {
        // With -p an existing folder counts as success. The exit status is reduced to 0 or -1 for
        // the check in writePacks.
        return std::system(("mkdir -p '" + dir.file(name) + "'").c_str()) == 0 ? 0 : -1;
    }

    TestSupport::TempDir dir;
};

// Only the first and third vectors are set; the second keeps its default.
FileWriters::IniCamera camera(int id) {
    FileWriters::IniCamera c;
    c.id = id;
    c.vectors[0] = {0.0f, 10.0f, 10.0f};
    c.vectors[2] = {0.0f, 1.0f, 0.0f};
    return c;
}

// Entity ids and collision object ids come from one counter, which steps over ids used by the
// camera, light and script entities.
TEST_F(FarmSceneDecoderTest, IdsSkipEveryConfiguredEntityAndNeverRepeat) {
    struct Case {
        const char* name;
        std::vector<FileWriters::IniCamera> camera;
        std::vector<int32_t> light;
        std::vector<FileWriters::IniPair> scripts;
        std::vector<int> expected;
    };
    // In the last case 2, 4 and 5 are taken: the counter gives 1, skips 2 and gives 3, then skips
    // 4 and 5 and gives 6.
    const std::vector<Case> cases = {
        {"nothing configured", {}, {}, {}, {1, 2, 3}},
        {"camera 1, scripts 2 and 3", {camera(1)}, {}, {{2, 7}, {3, 7}}, {4, 5, 6}},
        {"light in the middle", {camera(1)}, {5}, {{2, 7}, {3, 7}}, {4, 6, 7}},
        {"gaps between configured ids", {camera(2)}, {4}, {{5, 7}}, {1, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileWriters::IniConfig config;
        config.camera = c.camera;
        config.light = c.light;
        config.scriptEntities = c.scripts;
        load(config);
        CFarmSceneDecoder* decoder = CFarmSceneDecoder::getInstance();
        std::vector<int> got;
        got.push_back(decoder->createEntityID());
        // Placed between two entity ids to show that both calls advance the same counter.
        got.push_back(decoder->createColObjID());
        got.push_back(decoder->createEntityID());
        EXPECT_EQ(got, c.expected);
        // This is the last id handed out, not the next free one.
        EXPECT_EQ(decoder->lastEntityID(), c.expected.back());
        // Drops the decoder with its counter and the configured ids, so the next case starts from
        // 1 again.
        TearDown();
    }
}

// Covers a first run over a leftover entity, the three outcomes of loading a script, and a second
// run that must not set the id counter back.
TEST_F(FarmSceneDecoderTest, DecodeRunBuildsTheConfiguredSceneAndRerunsKeepCounting) {
    TestSupport::OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    writePacks();
    FileWriters::IniConfig config;
    config.camera = {camera(1)};
    config.scriptEntities = {{2, 30}, {3, 30}};
    config.gameRule = {{42, "ground.png", 0}};
    // One library with an entry point, one path that does not exist and one library without the
    // entry point. Only the first may reach the script pool, and each leaves its own line in the
    // log.
    config.scripts = {{30, 1, 2, KORRIN_BEHAVIOUR_PLUGIN},
                      {31, 1, 2, "./no/such/library.so"},
                      {32, 1, 2, KORRIN_NO_ENTRY_PLUGIN}};
    load(config);
    // From here on relative paths start at the temp folder, where writePacks put the resource
    // folder.
    TestSupport::ScopedWorkingDir inside(dir.path());
    ASSERT_TRUE(inside.entered());

    Korrin::G_DataOcean* ocean = Korrin::G_DataOcean::getInstance();
    ocean->getEntityPool()->put(99, new Korrin::G_ScriptEntity(99, 0));  // left from an earlier run
    CFarmSceneDecoder* decoder = CFarmSceneDecoder::getInstance();
    TestSupport::CaptureStdout log;
    decoder->decodeRun();
    const std::string text = log.finish();

    std::vector<int> entityIds;
    for (auto& entry : ocean->getEntityPool()->getMap()) entityIds.push_back(entry.first);
    // Entity 99 is not configured, so its absence shows that the run cleared the pool before
    // filling it.
    EXPECT_EQ(entityIds, (std::vector<int>{1, 2, 3}));
    // The height is the first value of the game rule, 42.
    EXPECT_EQ(ocean->getWorldTree()->height, 42.0f);
    Korrin::G_ABaseTexture* terrain = ocean->getTexturePool()->get(CFarmSceneDecoder::kTerrainTextureId);
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->m_texID, Korrin::kNoTexture);  // made on the GL context at once

    ASSERT_NE(ocean->getScriptPool()->get(30), nullptr);
    EXPECT_EQ(ocean->getScriptPool()->get(31), nullptr);
    EXPECT_EQ(ocean->getScriptPool()->get(32), nullptr);
    EXPECT_NE(text.find("decodeScripts: decode script succeed"), std::string::npos);
    EXPECT_NE(text.find("decodeScripts: error, load library failed"), std::string::npos);
    EXPECT_NE(text.find("decodeScripts: error, finding entrance function failed"), std::string::npos);

    // The loaded entry point is the plug-in's own.
    Korrin::G_Script* script = ocean->getScriptPool()->get(30);
    // Looked up through the script's own handle, so the counter is the one in the library that was
    // loaded. The handle must stay open as long as the script is pooled.
    auto count = reinterpret_cast<int (*)()>(dlsym(script->mLibrary, "testRunCount"));
    ASSERT_NE(count, nullptr);
    // Only the difference is checked, so earlier runs of the script in this process do not matter.
    const int before = count();
    script->mScriptRun(2, nullptr);
    EXPECT_EQ(count(), before + 1);

    // A farm object added, then a session refresh: only the configured part
    // comes back, and ids go on from the last one handed out.
    const int farmId = decoder->createEntityID();
    // The ids 1 to 3 are configured, and the first run used no number of its own, so the counter
    // starts at 4.
    EXPECT_EQ(farmId, 4);
    ocean->getEntityPool()->put(farmId, new Korrin::G_ScriptEntity(farmId, 0));
    TestSupport::CaptureStdout quiet;
    decoder->decodeRun();
    quiet.finish();
    entityIds.clear();
    for (auto& entry : ocean->getEntityPool()->getMap()) entityIds.push_back(entry.first);
    EXPECT_EQ(entityIds, (std::vector<int>{1, 2, 3}));
    // Entity 4 was removed by the second run, but its number is not given out again.
    EXPECT_EQ(decoder->createEntityID(), 5);
    EXPECT_NE(ocean->getScriptPool()->get(30), nullptr);
}

TEST_F(FarmSceneDecoderTest, MissingTerrainOrRuleLeavesTextureSlotEmpty) {
    TestSupport::OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    writePacks();
    // The first case has no rule at all; the second has one that names a file the pack does not
    // hold.
    for (const bool withRule : {false, true}) {
        SCOPED_TRACE(withRule ? "terrain file not in the pack" : "no game rule");
        FileWriters::IniConfig config;
        if (withRule) config.gameRule = {{7, "missing.png", 0}};
        load(config);
        TestSupport::ScopedWorkingDir inside(dir.path());
        Korrin::G_DataOcean* ocean = Korrin::G_DataOcean::getInstance();
        // A marker value: without a rule it must survive the run, while a rule sets the height to
        // 7 even if its texture cannot be found.
        ocean->getWorldTree()->height = 3.0f;
        TestSupport::CaptureStdout quiet;
        CFarmSceneDecoder::getInstance()->decodeRun();
        quiet.finish();
        EXPECT_EQ(ocean->getTexturePool()->get(CFarmSceneDecoder::kTerrainTextureId), nullptr);
        EXPECT_EQ(ocean->getWorldTree()->height, withRule ? 7.0f : 3.0f);
        // Neither case configures a camera or script entities, so there is nothing to pool.
        EXPECT_TRUE(ocean->getEntityPool()->getMap().empty());
        TearDown();
    }
}

TEST_F(FarmSceneDecoderTest, ModelsComeFromTheModelTableUnderTheRecordId) {
    writePacks();
    FileWriters::IniConfig config;
    FileWriters::IniModel pen;
    pen.id = 500;
    pen.mesh = "pen.md2";
    // The path uses backslashes, yet it has to lead to the pack that writePacks stored under
    // resource.
    pen.meshPack = ".\\resource\\MRes.vxt";
    pen.texture = "pen.png";
    pen.texturePack = ".\\resource\\MRes.vxt";
    config.models = {pen};
    load(config);
    TestSupport::ScopedWorkingDir inside(dir.path());
    Korrin::G_DataOcean* ocean = Korrin::G_DataOcean::getInstance();
    CFarmSceneDecoder* decoder = CFarmSceneDecoder::getInstance();

    // A mesh already pooled under the id stays.
    Korrin::G_MeshPool* meshes = ocean->getMeshPool();
    TestSupport::CaptureStdout log;
    // This overload files the model in the model pool. The one with three arguments returns it
    // instead, and the caller must delete it.
    decoder->decodeModel(ocean->getModelPool(), meshes, ocean->getTexturePool(), 500);
    Korrin::G_ABaseMesh* first = meshes->get(500);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(ocean->getTexturePool()->get(500), nullptr);
    Korrin::G_ABaseModel* model = ocean->getModelPool()->get(500);
    ASSERT_NE(model, nullptr);
    Korrin::G_ABaseModel* again = decoder->decodeModel(meshes, ocean->getTexturePool(), 500);
    // The same pointer as before: the second decode reused the pooled mesh and did not replace it,
    // which would have left first dangling.
    EXPECT_EQ(meshes->get(500), first);
    delete again;

    // No record: nothing pooled, one line.
    decoder->decodeModel(ocean->getModelPool(), meshes, ocean->getTexturePool(), 501);
    const std::string text = log.finish();
    EXPECT_EQ(ocean->getModelPool()->get(501), nullptr);
    EXPECT_EQ(meshes->get(501), nullptr);
    EXPECT_NE(text.find("decodeModels: failed"), std::string::npos);
    // Without a record the returning overload gives null, so its callers have to check the result.
    EXPECT_EQ(decoder->decodeModel(meshes, ocean->getTexturePool(), 501), nullptr);
}

}  // namespace
