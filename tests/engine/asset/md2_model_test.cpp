// MD2 models: building from pooled meshes and textures, texture choice and
// refusals when drawing, forwarding to the mesh, and drawing blended frames
// with TGA and PNG textures read from a pack into the offscreen context.
#include "engine/asset/md2_model.h"

#include "engine/asset/md2_mesh.h"
#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/pools.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_writer.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
using namespace FileWriters;
using namespace Korrin;

namespace {

// Pack ids of the pooled parts.
constexpr int kMeshId = 10;
constexpr int kRedTga = 1;
constexpr int kBlueTga = 2;
constexpr int kGreenPng = 3;
constexpr int kYellowPng = 4;
constexpr int kMissingPng = 5;
constexpr int kOtherMesh = 11;

const Pixel kBlack{0, 0, 0, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kYellow{255, 255, 0, 255};

Md2VertexBytes vb(uint8_t x, uint8_t y, uint8_t z) { return Md2VertexBytes{x, y, z, 0}; }

// A 16 × 16 square in the x-y plane (file z is the engine's y): frame 0 at
// the origin, frame 1 moved by (32, 32).
std::string squareMd2() {
    Md2Content mesh;
    mesh.skinWidth = 16;
    mesh.skinHeight = 16;
    mesh.texCoords = {{8, 8}};
    mesh.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{0, 2, 3}}, {{0, 0, 0}}}};
    const std::vector<Md2VertexBytes> square = {vb(0, 0, 0), vb(16, 0, 0), vb(16, 0, 16), vb(0, 0, 16)};
    Md2FrameContent f0;
    f0.vertices = square;
    Md2FrameContent f1 = f0;
    f1.translate = {{32, 0, 32}};
    mesh.frames = {f0, f1};
    return writeMd2(mesh);
}

// A 4 × 4 TGA of one colour (bytes in file order: blue, green, red).
std::string solidTga(uint8_t r, uint8_t g, uint8_t b) {
    TgaImage image;
    image.width = 4;
    image.height = 4;
    for (int i = 0; i < 16; ++i) image.pixels += std::string{char(b), char(g), char(r)};
    return buildTga(image);
}

std::string solidPng(uint8_t r, uint8_t g, uint8_t b) {
    PngImage image;
    image.width = 4;
    image.height = 4;
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b)};
    return buildPng(image);
}

// Writes one pack with the mesh and four images, and fills the mesh and
// texture pools from it through the engine's own decoders.
class Md2ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        const std::string pack = dir.write(
            "scene.vxt", buildPack({{"square.md2", squareMd2()},
                                    {"red.tga", solidTga(255, 0, 0)},
                                    {"blue.tga", solidTga(0, 0, 255)},
                                    {"green.png", solidPng(0, 255, 0)},
                                    {"yellow.png", solidPng(255, 255, 0)}}));
        meshes = G_MeshPool::getInstance();
        textures = G_TexturePool::getInstance();
        CaptureStdout quiet;
        ASSERT_TRUE(meshes->put(kMeshId, Md2_Decoder::getInstance()->decodeMesh(pack.c_str(), "square.md2", 0)));
        meshes->put(kOtherMesh, new NullMesh());  // not MD2, for the decoders' type check
        G_Tga_Decoder* tga = G_Tga_Decoder::getInstance();
        G_Png_Decoder* png = G_Png_Decoder::getInstance();
        ASSERT_TRUE(textures->put(kRedTga, tga->decodeTexture(pack.c_str(), "red.tga", 0)));
        ASSERT_TRUE(textures->put(kBlueTga, tga->decodeTexture(pack.c_str(), "blue.tga", 0)));
        ASSERT_TRUE(textures->put(kGreenPng, png->decodeTexture(pack.c_str(), "green.png", 0)));
        ASSERT_TRUE(textures->put(kYellowPng, png->decodeTexture(pack.c_str(), "yellow.png", 0)));
        auto* missing = new G_Png("missing.png", dir.file("absent.vxt").c_str(), 0);
        missing->mTextureType = kTextureTypePng;
        textures->put(kMissingPng, missing);
    }
    void TearDown() override {
        CaptureStdout quiet;
        delete meshes;
        delete textures;
    }

    std::unique_ptr<G_ABaseModel> tgaModel(std::list<int> ids) {
        return std::unique_ptr<G_ABaseModel>(Md2Tga_Decoder().decode(kMeshId, ids, meshes, textures));
    }
    std::unique_ptr<G_ABaseModel> pngModel(std::list<int> ids) {
        return std::unique_ptr<G_ABaseModel>(Md2Png_Decoder().decode(kMeshId, ids, meshes, textures));
    }

    // A 64 × 64 window showing x 0..64, y 0..64, one unit per pixel, with
    // texturing and the client arrays on as the entity's draw leaves them.
    void setUpView() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    OffscreenGL gl{64, 64};
    TempDir dir;
    G_MeshPool* meshes = nullptr;
    G_TexturePool* textures = nullptr;
};

TEST_F(Md2ModelTest, DecodersCheckEveryPart) {
    struct Case {
        const char* what;
        bool png;
        int meshId;
        std::list<int> ids;
        bool built;
        int texMax;
    };
    const Case cases[] = {
        {"png model, png textures", true, kMeshId, {kGreenPng, kYellowPng}, true, 1},
        {"tga model, tga texture", false, kMeshId, {kRedTga}, true, 0},
        {"texture listed twice", true, kMeshId, {kGreenPng, kGreenPng}, true, 1},
        {"no textures", true, kMeshId, {}, true, -1},
        {"png model, tga texture", true, kMeshId, {kGreenPng, kRedTga}, false, 0},
        {"tga model, png texture", false, kMeshId, {kGreenPng}, false, 0},
        {"absent texture", false, kMeshId, {kRedTga, 99}, false, 0},
        {"absent mesh", true, 99, {kGreenPng}, false, 0},
        {"mesh not md2", false, kOtherMesh, {kRedTga}, false, 0},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_ABaseModel> model(
            c.png ? Md2Png_Decoder().decode(c.meshId, c.ids, meshes, textures)
                  : Md2Tga_Decoder().decode(c.meshId, c.ids, meshes, textures));
        EXPECT_EQ(out.finish(), "") << c.what;
        ASSERT_EQ(model != nullptr, c.built) << c.what;
        if (!model) continue;
        EXPECT_EQ(model->mTexIndexMax, c.texMax) << c.what;
        EXPECT_EQ(model->getTexFrameLimitMax(), c.texMax) << c.what;
        EXPECT_EQ(model->mTextures.size(), c.ids.size()) << c.what;
        EXPECT_EQ(model->mMesh, meshes->get(kMeshId)) << c.what;
        EXPECT_EQ(model->getFrameLimitMax(), 2) << c.what;
    }
    // Missing pools yield no model.
    EXPECT_EQ(Md2Png_Decoder().decode(kMeshId, {kGreenPng}, nullptr, textures), nullptr);
    EXPECT_EQ(Md2Png_Decoder().decode(kMeshId, {kGreenPng}, meshes, nullptr), nullptr);
    EXPECT_EQ(Md2Tga_Decoder().decode(kMeshId, {kRedTga}, nullptr, nullptr), nullptr);
}

TEST_F(Md2ModelTest, DrawsTheBlendedFrameWithTheChosenTexture) {
    auto tga = tgaModel({kRedTga, kBlueTga});
    auto png = pngModel({kGreenPng, kYellowPng});
    ASSERT_TRUE(tga && png);
    struct Case {
        G_ABaseModel* model;
        int texIndex;
        float t;
        int litX, litY;
        Pixel colour;
    };
    const Case cases[] = {
        {tga.get(), 0, 0.0f, 8, 8, kRed},     {tga.get(), 1, 0.5f, 24, 24, kBlue},
        {tga.get(), 0, 1.0f, 40, 40, kRed},   {png.get(), 0, 0.5f, 24, 24, kGreen},
        {png.get(), 1, 0.0f, 8, 8, kYellow},  {png.get(), 1, 1.0f, 40, 40, kYellow},
    };
    const int probes[][2] = {{8, 8}, {24, 24}, {40, 40}};
    for (const Case& c : cases) {
        setUpView();
        CaptureStdout out;
        c.model->drawFrame(0, 1, c.t, 0, c.texIndex);
        EXPECT_EQ(out.finish(), "");
        for (const auto& p : probes) {
            const Pixel expected = (p[0] == c.litX && p[1] == c.litY) ? c.colour : kBlack;
            EXPECT_TRUE(near(gl.pixel(p[0], p[1]), expected))
                << "t " << c.t << " texture " << c.texIndex << " at " << p[0];
        }
    }
    // draw shows the frame prepared last (t 1.0 of the PNG model): at (32, 32).
    setUpView();
    tga->draw(0, 1);
    EXPECT_TRUE(near(gl.pixel(40, 40), kBlue));
    EXPECT_TRUE(near(gl.pixel(8, 8), kBlack));
}

TEST_F(Md2ModelTest, UploadsTexturesAtTheFirstDrawOnly) {
    auto png = pngModel({kGreenPng, kYellowPng});
    G_ABaseTexture* green = textures->get(kGreenPng);
    G_ABaseTexture* yellow = textures->get(kYellowPng);
    EXPECT_EQ(green->m_texID, kNoTexture);
    setUpView();
    png->drawFrame(0, 0, 0.0f, 0, 0);
    EXPECT_NE(green->m_texID, kNoTexture);
    EXPECT_EQ(yellow->m_texID, kNoTexture);
    const unsigned int greenName = green->m_texID;
    png->generateTexture();
    EXPECT_EQ(green->m_texID, greenName);
    EXPECT_NE(yellow->m_texID, kNoTexture);
    EXPECT_EQ(green->getImageData(), nullptr);
}

TEST_F(Md2ModelTest, RefusedDrawsLogAndDrawNothing) {
    auto tgaNone = tgaModel({});
    auto pngNone = pngModel({});
    auto png = pngModel({kGreenPng});
    auto unreadable = pngModel({kMissingPng});
    ASSERT_TRUE(tgaNone && pngNone && png && unreadable);
    struct Case {
        G_ABaseModel* model;
        int texIndex;
        const char* log;
    };
    const Case cases[] = {
        {tgaNone.get(), 0, "Md2Tga: Md2Tga has no texture, render abandoned\n\n"},
        {pngNone.get(), 0, "Md2Png: Md2Png has no texture, render abandoned\n\n"},
        {png.get(), 1, "Md2Png: wrong texIndex, render abandoned\n\n"},
        {png.get(), -1, "Md2Png: wrong texIndex, render abandoned\n\n"},
        {unreadable.get(), 0, "Md2Png: m_texID ungenerated, render abandoned\n\n"},
    };
    for (const Case& c : cases) {
        for (bool still : {false, true}) {
            setUpView();
            CaptureStdout out;
            if (still) c.model->draw(0, c.texIndex);
            else c.model->drawFrame(0, 0, 0.0f, 0, c.texIndex);
            const std::string log = out.finish();
            // The unreadable image's decoder explains itself first.
            ASSERT_GE(log.size(), std::string(c.log).size());
            EXPECT_EQ(log.substr(log.size() - std::string(c.log).size()), c.log) << log;
            EXPECT_EQ(gl.pixel(8, 8), kBlack) << c.log;
        }
    }
    EXPECT_EQ(textures->get(kMissingPng)->m_texID, kNoTexture);
}

TEST_F(Md2ModelTest, ForwardsShapesSkeletonAndReleaseToTheMesh) {
    auto tga = tgaModel({kRedTga});
    auto png = pngModel({kGreenPng});
    G_ABaseMesh* mesh = meshes->get(kMeshId);
    float fromModel[15], fromMesh[15];
    struct Shape {
        void (G_ABaseModel::*model)(float*) const;
        void (G_ABaseMesh::*mesh)(float*) const;
        int count;
    };
    const Shape shapes[] = {
        {&G_ABaseModel::getOBBbox, &G_ABaseMesh::modelGetOBBbox, 15},
        {&G_ABaseModel::getSphere, &G_ABaseMesh::modelGetSphere, 4},
        {&G_ABaseModel::getPlaneHorizontal, &G_ABaseMesh::modelGetPlaneHorizontal, 12},
        {&G_ABaseModel::getPlaneVertical, &G_ABaseMesh::modelGetPlaneVertical, 12},
        {&G_ABaseModel::getOBBWall, &G_ABaseMesh::modelGetOBBWall, 15},
    };
    for (const Shape& s : shapes) {
        (tga.get()->*s.model)(fromModel);
        (mesh->*s.mesh)(fromMesh);
        EXPECT_EQ(std::vector<float>(fromModel, fromModel + s.count), std::vector<float>(fromMesh, fromMesh + s.count));
    }
    // Frame 0 spans x 0..16, y 0..16 at z 0: the sphere is centred at (8, 8, 0).
    tga->getSphere(fromModel);
    EXPECT_FLOAT_EQ(fromModel[0], 8.0f);
    EXPECT_FLOAT_EQ(fromModel[1], 8.0f);

    CaptureStdout skeleton;
    tga->drawSkeleton(0, 0);
    png->drawSkeleton(0, 0);
    EXPECT_EQ(skeleton.finish(), "Md2Tga: Md2Tga is no skeleton model\n\nMd2Png: Md2Png is no skeleton model\n\n");

    // Releasing through one model empties the mesh every sharer draws.
    tga->releaseModel();
    setUpView();
    CaptureStdout out;
    png->drawFrame(0, 1, 0.0f, 0, 0);
    EXPECT_NE(out.finish().find("render abandoned"), std::string::npos);
    EXPECT_EQ(gl.pixel(8, 8), kBlack);
}

TEST(Md2ModelEmpty, HasNoMeshNoTexturesAndDrawsNothing) {
    Md2Png png;
    Md2Tga tga;
    EXPECT_EQ(png.mTexIndexMax, -1);
    EXPECT_EQ(png.getTexFrameLimitMax(), -1);
    EXPECT_EQ(png.getFrameLimitMax(), 0);
    EXPECT_EQ(tga.mMesh, nullptr);
    float box[15];
    std::fill(box, box + 15, 7.0f);
    tga.getOBBbox(box);
    EXPECT_EQ(std::vector<float>(box, box + 15), std::vector<float>(15, 0.0f));
    CaptureStdout out;
    png.drawFrame(0, 0, 0.0f, 0, 0);
    png.releaseModel();
    EXPECT_EQ(out.finish(), "Md2Png: Md2Png has no texture, render abandoned\n\n");
}

}  // namespace
