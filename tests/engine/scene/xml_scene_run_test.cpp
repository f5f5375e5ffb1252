// A whole scene kept in an XML file: MD2 meshes, TGA and PNG textures in a
// resource pack and beside it, models, collision objects, every entity kind
// and a behaviour-script plug-in, decoded by the engine's own asset decoders
// through the scene manager, then set up and run frame by frame as the game
// runs its scenes.
#include "engine/scene/xml_scene_decoder.h"

#include "engine/asset/md2_mesh.h"
#include "engine/asset/md2_model.h"
#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world_tree.h"
#include "engine/script/script_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/demo_scene.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/offscreen_gl.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::Pixel;

namespace {

// The same size goes to the offscreen surface and to DemoEngine, so a point that project() yields
// can be used directly as a pixel position in gl.
constexpr int kWidth = 240;
constexpr int kHeight = 160;
// Has to match the camera constructor's id in sceneXml: the second test looks this id up and casts
// the result to G_CameraEntity without a check.
constexpr int32_t kCameraId = 1;

// Both newlines belong to the entry, so entries joined with + give the exact text of a whole run.
std::string logLine(const std::string& tag, const std::string& message) {
    return tag + ": " + message + "\n\n";
}

// A 4 × 4 PNG of one colour.
std::string solidPng(uint8_t r, uint8_t g, uint8_t b) {
    FileWriters::PngImage image;
    image.width = 4;
    image.height = 4;
    image.colourType = 2;
    // Colour type 2 is RGB without alpha, so the 16 pixels put 48 bytes into rows. The casts are
    // needed because a braced std::string takes char values, and uint8_t to a signed char would be
    // a narrowing conversion.
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b)};
    return FileWriters::buildPng(image);
}

// Attributes shared by the constructors of entities 11, 12 and 13. They are spliced inside the
// opening tag, so the text must stay a plain attribute list.
const char* kCommonRender =
    R"(movable="false" pickable="true" renderPrio="0")";
// No rotation (a quaternion with w = 1) and unit scale, so those entities stand exactly as their
// meshes were built.
const char* kStanding = R"(<direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)";

// Builds the scene text around three paths known only at run time. They go in unescaped, so a path
// holding a quote, an ampersand or a less-than sign would break the XML.
std::string sceneXml(const std::string& pack, const std::string& greenFile, const std::string& plugin) {
    const std::string p = "packageFile=\"" + pack + "\"";
    // The literal opens directly with the XML declaration, since nothing may come before it in a
    // document. Ids tie the sections together: entity 12 uses model 102, which joins mesh 1 and
    // texture 2. Texture 4 names a file that does not exist, and script id 501, named by entities
    // 13 and 51, has no script element. The tests count on both gaps.
    return R"(<?xml version="1.0"?>
<farm>
  <!-- the terrain height the shadows are laid on -->
  <worldTree height="0.5"/>
  <textures>
    <texture id="-1" textureFile="shadow.tga" texMode="1" )" + p + R"(/>
    <texture id="1" textureFile="red.tga" texMode="1" )" + p + R"(/>
    <texture id="2" textureFile="blue.png" texMode="2" )" + p + R"(/>
    <texture id="3" textureFile=")" + greenFile + R"(" texMode="1" packageFile=""/>
    <texture id="4" textureFile="nowhere.tga" texMode="1"/>
  </textures>
  <meshes>
    <mesh id="1" meshFile="quad.md2" meshMode="0" )" + p + R"(/>
    <mesh id="2" meshFile="ground.md2" meshMode="0" )" + p + R"(/>
  </meshes>
  <models>
    <model id="101" meshId="1"><texIds><texId id="1"/></texIds></model>
    <model id="102" meshId="1"><texIds><texId id="2"/></texIds></model>
    <model id="103" meshId="2"><texIds><texId id="3"/></texIds></model>
  </models>
  <collisionObjects>
    <colObj id="201" modelId="101" collisionType="1001"/>
    <colObj id="202" modelId="102" collisionType="1001"/>
    <colObj id="301" modelId="102" collisionType="1000"/>
  </collisionObjects>
  <entities>
    <entity entityType="65">
      <constructor id="1" scriptId="0" cameraType="2001" speedUpDown="10" speedLeftRight="10" speedRoll="10">
        <eyePos x="0" y="50" z="100"/><lookAt x="0" y="0" z="0"/><eyeUp x="0" y="1" z="0"/>
      </constructor>
    </entity>
    <entity entityType="10">
      <constructor id="10" modelId="103" renderFlag="1" animate="false" movable="false" frustumId="-1"
                   pickable="false" pickableId="0" renderPrio="1">
        <position x="0" y="0" z="0"/>)" + kStanding + R"(
        <animate startFrame="0" endFrame="0" framePerSec="1"/>
      </constructor>
    </entity>
    <entity entityType="11">
      <constructor id="11" modelId="101" renderFlag="1" animate="true" scriptId="500" frustumId="201"
                   pickableId="201" )" + kCommonRender + R"(>
        <position x="-40" y="0" z="0"/>)" + kStanding + R"(
        <animate startFrame="0" endFrame="1" framePerSec="2"/>
      </constructor>
    </entity>
    <entity entityType="14">
      <constructor id="12" modelId="102" renderFlag="65" animate="true" physicsFlag="1" cobjId="301"
                   frustumId="202" pickableId="202" )" + kCommonRender + R"(>
        <position x="0" y="0" z="0"/>)" + kStanding + R"(
        <cobjScaler x="1" y="1" z="1"/>
        <animate startFrame="0" endFrame="1" framePerSec="2"/>
        <shadow sX="1" sY="1" sZ="1"/>
      </constructor>
    </entity>
    <entity entityType="15">
      <constructor id="13" modelId="101" renderFlag="1" animate="false" physicsFlag="1" cobjId="301"
                   scriptId="501" frustumId="-1" pickableId="0" )" + kCommonRender + R"(>
        <position x="40" y="0" z="0"/>)" + kStanding + R"(
        <cobjScaler x="1" y="1" z="1"/>
        <animate startFrame="0" endFrame="1" framePerSec="2"/>
        <texAnimate startIndex="0" endIndex="0" texPerSec="1" animating="false"/>
      </constructor>
    </entity>
    <entity entityType="34">
      <constructor id="30" lightId="0" setLighting="true" renderFlag="1" pickable="false" pickableId="0"
                   movable="false" frustumId="-1" attenuate="false">
        <position x="0" y="0" z="1"/><ambient x="0" y="0" z="0"/><diffuse x="1" y="1" z="1"/>
        <specular x="0" y="0" z="0"/>
        <atten attenuation="1" linearAttenuation="0" quadraticAttenuation="0"/>
        <enlighten><enlightened id="13"/></enlighten>
      </constructor>
    </entity>
    <entity entityType="4">
      <constructor id="40" physicsFlag="1" cobjId="301" pickable="false" pickableId="0" movable="false" frustumId="-2">
        <position x="0" y="0" z="-30"/>)" + kStanding + R"(<cobjScaler x="1" y="1" z="1"/>
      </constructor>
    </entity>
    <entity entityType="5">
      <constructor id="41" physicsFlag="1" cobjId="301" scriptId="500" pickable="false" pickableId="0"
                   movable="true" frustumId="-2">
        <position x="0" y="0" z="-60"/>)" + kStanding + R"(<cobjScaler x="1" y="1" z="1"/>
      </constructor>
    </entity>
    <entity entityType="1">
      <constructor id="50" scriptId="500" pickable="false" pickableId="0" movable="false" frustumId="-2">
        <position x="0" y="20" z="0"/>)" + kStanding + R"(
      </constructor>
    </entity>
    <entity entityType="1"><constructor id="51" scriptId="501"/></entity>
  </entities>
  <scripts>
    <script id="500" priority="1" type="2" lib=")" + plugin + R"("/>
  </scripts>
</farm>
)";
}

// Writes the pack, the loose texture and the scene file, then builds a decoder from the engine's
// own asset decoders. SetUp decodes nothing: each test starts that its own way, one through the
// scene manager and one through DemoEngine.
class XmlSceneRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs. The decoder is then
        // still null, which delete accepts.
        ASSERT_TRUE(gl.ok());
        // The entry names must equal the meshFile and textureFile values in sceneXml, which is how
        // the decoders find them in the pack.
        pack = dir.write("farm.vxt",
                         FileWriters::buildPack(
                             {{"quad.md2", FileWriters::uprightGridMd2(2, 16.0f, 2.0f)},
                              {"ground.md2", TestSupport::groundMd2(160.0f)},
                              {"shadow.tga", TestSupport::solidTgaRgba(0, 0, 0, 128, true)},
                              {"red.tga", TestSupport::solidTgaRgba(230, 0, 0, 255, false)},
                              {"blue.png", solidPng(0, 0, 230)}}));
        // Kept outside the pack, so that texture 3, with its empty packageFile, is read straight
        // from disk.
        green = dir.write("green.tga", TestSupport::solidTgaRgba(0, 200, 0, 255, false));
        // Comes last of the three writes because the scene text embeds the paths the other two
        // returned.
        file = dir.write("farm.xml", sceneXml(pack, green, KORRIN_BEHAVIOUR_PLUGIN));
        // The order is fixed: the TGA and PNG model decoders, the mesh decoder, then the TGA and
        // PNG texture decoders. The model decoders are fixture members passed by address and
        // outlive the decoder, which TearDown deletes.
        decoder = G_StdSceneDecoder::getInstance(&tgaModels, &pngModels, Md2_Decoder::getInstance(),
                                                 G_Tga_Decoder::getInstance(), G_Png_Decoder::getInstance());
        ASSERT_NE(decoder, nullptr);
    }
    void TearDown() override {
        // The engine goes down while the decoder still exists, because the first test leaves the
        // decoder's pointer with the scene manager.
        Korrin::tearDownEngine();
        delete decoder;
    }

    G_DataOcean* ocean() { return G_DataOcean::getInstance(); }
    G_ABaseEntity* entity(int32_t id) { return ocean()->getEntityPool()->get(id); }

    // Declared first, so the GL surface is created before the other members and destroyed after
    // them. It is also still there while TearDown takes the engine down.
    TestSupport::OffscreenGL gl{kWidth, kHeight};
    TestSupport::TempDir dir;
    std::string pack;
    std::string green;
    std::string file;
    Md2Tga_Decoder tgaModels;
    Md2Png_Decoder pngModels;
    G_StdSceneDecoder* decoder = nullptr;
};

// Compares the complete log of one decode, then looks into each pool. A missing, extra or
// reordered line fails the comparison, so a change to any of these messages has to be made here
// too.
TEST_F(XmlSceneRunTest, EverySectionDecodesThroughTheSceneManagerWithItsLogLines) {
    G_SceneManager* scene = G_SceneManager::getInstance();
    scene->setSceneDecoder(decoder);
    TestSupport::CaptureStdout capture;
    // A copy in a vector gives decodeSceneFile a writable char buffer. The iterators of a
    // std::string leave out its terminator, so the null is appended by hand.
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    scene->decodeSceneFile(name.data());
    const std::string out = capture.finish();

    const char* e = "decodeEntities";
    // Sections log in decoding order, one entry per element, and a decoded worldTree adds none.
    // Texture 4 gives two entries, one from the TGA decoder and one from the section, and decoding
    // carries on with the meshes. Entity 50, which has a position, logs as mode 1; entity 51, with
    // just its ids, logs as mode 2. The odd spellings are the log's own and must match.
    const std::string expected =
        logLine("decode scene file succeed", file) +
        logLine("decodeTextures", "decodeTextures succeed") + logLine("decodeTextures", "decodeTextures succeed") +
        logLine("decodeTextures", "decodeTextures succeed") + logLine("decodeTextures", "decodeTextures succeed") +
        logLine("Tga_Decoder", "open file : nowhere.tga failed") +
        logLine("decodeTextures", "decodeTextures failed") +
        logLine("decodeMeshes", "decodeMeshes succeed") + logLine("decodeMeshes", "decodeMeshes succeed") +
        logLine("decodeModels", "decodeModels succeed") + logLine("decodeModels", "decodeModels succeed") +
        logLine("decodeModels", "decodeModels succeed") +
        logLine("decodeCobjs", "mode : decode ,collision object decode succeed") +
        logLine("decodeCobjs", "mode : decode ,collision object decode succeed") +
        logLine("decodeCobjs", "mode : decode ,collision object decode succeed") +
        logLine(e, "G_CameraEntity mode 1 decode succeed") + logLine(e, "G_FrameRenderEntity decode succeed") +
        logLine(e, "G_FrameRenderScriptEntity decode succeed") +
        logLine(e, "G_FrameRenderPhysicsEntity decode succeed") +
        logLine(e, "G_FrameRenderPhyscsScriptEntity decode succeed") + logLine(e, "G_LightEntity decode succeed") +
        logLine(e, "G_PhysicsEntity decode succeed") + logLine(e, "G_PhyiscsScriptEntity decode succeed") +
        logLine(e, "G_ScriptEntity mode 1 decode succeed") + logLine(e, "G_ScriptEntity mode 2 decode succeed") +
        logLine("decodeScripts", "decode script succeed");
    EXPECT_EQ(out, expected);

    // What the pools hold.
    EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), 0.5f);
    G_TexturePool* textures = ocean()->getTexturePool();
    // Five texture elements leave four entries: ids -1, 1, 2 and 3. The failed id 4 is not stored.
    EXPECT_EQ(textures->getMap().size(), 4u);
    EXPECT_EQ(textures->get(1)->mTextureType, kTextureTypeTga);
    EXPECT_EQ(textures->get(2)->mTextureType, kTextureTypePng);
    EXPECT_EQ(textures->get(2)->mPackageFilePath, pack);
    // For a loose file the whole path is the file name and the package path stays empty.
    EXPECT_EQ(textures->get(3)->mFileName, green);
    EXPECT_TRUE(textures->get(3)->mPackageFilePath.empty());
    EXPECT_EQ(ocean()->getMeshPool()->get(1)->mMeshType, kMeshTypeMd2);
    G_ModelPool* models = ocean()->getModelPool();
    // Models 101 and 102 share mesh 1, so the class of the model follows from its texture: TGA for
    // texture 1, PNG for texture 2.
    ASSERT_NE(dynamic_cast<Md2Tga*>(models->get(101)), nullptr);
    ASSERT_NE(dynamic_cast<Md2Png*>(models->get(102)), nullptr);
    // Comparing pointers shows that the model refers to the pool's texture object and not to a
    // copy.
    EXPECT_EQ(models->get(103)->mTextures, (std::vector<G_ABaseTexture*>{textures->get(3)}));
    G_CollisionObjecPool* cObjs = ocean()->getCollisionObjecPool();
    EXPECT_EQ(cObjs->get(201)->mType, kCObjSphere);
    // mId holds the id of the model the shape came from, 101, not the collision object's own id,
    // 201. Type 1001 in the file gives a sphere and 1000 an oriented box.
    EXPECT_EQ(cObjs->get(201)->mId, 101);
    EXPECT_EQ(cObjs->get(301)->mType, kCObjOBBbox);
    std::vector<uint32_t> types;
    // Ids rise in file order, from 1 and 10 up to 50 and 51, so the list below is the same whether
    // the map is ordered by id or by insertion.
    for (const auto& entry : ocean()->getEntityPool()->getMap()) types.push_back(entry.second->mEntityType);
    EXPECT_EQ(types, (std::vector<uint32_t>{65, 10, 11, 14, 15, 34, 4, 5, 1, 1}));
    EXPECT_EQ(*static_cast<G_LightEntity*>(entity(30))->getEnlightenList(), (std::list<int32_t>{13}));
    G_Script* script = ocean()->getScriptPool()->get(500);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->mType, 2);
    // A set mScriptRun shows that the plug-in was opened and its entry point found, not just that
    // the element was read.
    EXPECT_NE(script->mScriptRun, nullptr);

    // Generating the scene uploads the textures of every model.
    scene->generate();
    // These are the textures the three models name. Texture -1 belongs to no model and is left
    // out.
    for (int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_NE(textures->get(id)->m_texID, kNoTexture);
    }
}

// Each channel may differ by the tolerance, limits included: with 12, an expected 230 accepts 218
// to 242 and an expected 0 accepts up to 12.
bool looksLike(const Pixel& p, int r, int g, int b, int tolerance = 12) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Runs one second of the scene, then samples one pixel on each of three models. Light 30 lists
// only entity 13, which is not sampled, so the expected colours are the plain texture colours.
TEST_F(XmlSceneRunTest, TheDecodedSceneRunsItsScriptAndDrawsItsModels) {
    std::unique_ptr<TestSupport::CaptureStdout> quiet = std::make_unique<TestSupport::CaptureStdout>();
    // This only loads the file. The entities are in the pool once DemoEngine has been constructed
    // with the decoder.
    ASSERT_TRUE(decoder->loadFile(file.c_str()));
    auto engine = std::make_unique<TestSupport::DemoEngine>(decoder, kWidth, kHeight, kCameraId);
    ASSERT_NE(engine->camera, nullptr);
    // The pool hands out G_ABaseEntity pointers, so the cast goes down to G_CameraEntity first and
    // from there to its G_Camera part, the type DemoEngine holds.
    EXPECT_EQ(engine->camera, static_cast<G_Camera*>(static_cast<G_CameraEntity*>(entity(kCameraId))));
    // Type 2 scripts run every frame, for each entity naming script 500.
    EXPECT_EQ(engine->scripts->getFrameScriptEntities(), (std::list<int32_t>{11, 41, 50}));

    const float redX = entity(11)->mPosition.x;
    // Four frames of 250 ms make one second. At 5 units per second, entity 11 goes from x = -40 to
    // -35.
    for (int i = 0; i < 4; ++i) engine->frame(250.0);
    quiet->finish();

    // The plug-in walks its entities along +x at 5 units per second.
    EXPECT_NEAR(entity(11)->mPosition.x - redX, 5.0f, 0.01f);
    // Entities 50 and 41 start at x = 0, so their position equals the distance walked.
    EXPECT_NEAR(entity(50)->mPosition.x, 5.0f, 0.01f);
    EXPECT_NEAR(entity(41)->mPosition.x, 5.0f, 0.01f);

    double x = 0, y = 0;
    // The point uses the x after the walk, at height 8 on the upright model. The starting x would
    // miss by 5 units.
    ASSERT_TRUE(engine->project(Vector3f(entity(11)->mPosition.x, 8, 0), x, y));
    const Pixel red = gl.pixel(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(looksLike(red, 230, 0, 0)) << int(red.r) << " " << int(red.g) << " " << int(red.b);
    ASSERT_TRUE(engine->project(Vector3f(0, 8, 0), x, y));
    const Pixel blue = gl.pixel(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(looksLike(blue, 0, 0, 230)) << int(blue.r) << " " << int(blue.g) << " " << int(blue.b);
    // A ground point in front of the row of models at z = 0, and between entity 11 at x = -35 and
    // entity 12 at x = 0.
    ASSERT_TRUE(engine->project(Vector3f(-20, 0, 40), x, y));
    const Pixel ground = gl.pixel(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(looksLike(ground, 0, 200, 0)) << int(ground.r) << " " << int(ground.g) << " " << int(ground.b);
    // DemoEngine was built on the decoder and the engine's objects, so it goes before TearDown
    // removes them.
    engine.reset();
}

}  // namespace
