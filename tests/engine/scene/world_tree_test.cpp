/*
 * Tests the terrain grid built from TGA height maps, and the tree nodes that hold entity ids. The
 * tga helper builds a whole file in memory, load passes it to the world tree, and vx to tv read
 * the resulting flat arrays back by row and column. The fixture works on the process-wide
 * singleton and deletes it after each test, so the next one starts from default values. Refused
 * maps are judged by their captured output and by the grid staying as it was.
 */
#include "engine/scene/world_tree.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Korrin {
// Stays in namespace Korrin, outside the unnamed namespace below, because a class in an unnamed
// namespace could not be named by a friend declaration in the engine's header.
class G_TreeNodeTestAccess {
public:
    static G_TreeNode* make() { return new G_TreeNode(); }
};
}  // namespace Korrin

using Korrin::G_TreeNode;
using Korrin::G_TreeNodeTestAccess;
using Korrin::G_WorldTree;
using TestSupport::CaptureStdout;
using TestSupport::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

// An 18-byte TGA header followed by `body` (image id, then pixel data).
Bytes tga(uint8_t type, int width, int height, int bits, const Bytes& body,
          uint8_t idLength = 0, uint8_t colourMapType = 0) {
    // TGA layout: id length, colour map type, image type, five colour map bytes and four origin
    // bytes, then width and height with the low byte first, depth and descriptor. A width of 257
    // is stored as 1, 1.
    Bytes out = {idLength, colourMapType, type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 static_cast<uint8_t>(width & 0xff), static_cast<uint8_t>(width >> 8),
                 static_cast<uint8_t>(height & 0xff), static_cast<uint8_t>(height >> 8),
                 static_cast<uint8_t>(bits), 0};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// n × n grey levels, pixel (r, c) = (r * 7 + c * 3) mod 256.
Bytes greyLevels(int n) {
    Bytes out(static_cast<size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) out[r * n + c] = static_cast<uint8_t>((r * 7 + c * 3) & 0xff);
    return out;
}

class WorldTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree = G_WorldTree::getInstance(); }
    void TearDown() override {
        CaptureStdout quiet;  // the destructor's "released" line
        // Asks for the instance again instead of using the tree member, so it deletes whichever
        // object is current.
        delete G_WorldTree::getInstance();
    }
    bool load(const Bytes& file) { return tree->loadHeightDataFromBytes(file.data(), file.size()); }
    // Points are stored row by row with three floats each. In a grid of 257, point (128, 64) is
    // number 128 * 257 + 64 = 32960, so its x is float 98880. Needs a loaded grid, as vertices is
    // null before that.
    float vx(int r, int c) const { return tree->vertices[(r * tree->gridSize + c) * 3 + 0]; }
    float vy(int r, int c) const { return tree->vertices[(r * tree->gridSize + c) * 3 + 1]; }
    float vz(int r, int c) const { return tree->vertices[(r * tree->gridSize + c) * 3 + 2]; }
    // Same point number as above, but with two floats per point.
    float tu(int r, int c) const { return tree->texCoords[(r * tree->gridSize + c) * 2 + 0]; }
    float tv(int r, int c) const { return tree->texCoords[(r * tree->gridSize + c) * 2 + 1]; }

    G_WorldTree* tree = nullptr;
};

}  // namespace

TEST_F(WorldTreeTest, SingletonStartsWithUnitValuesAndNoGrid) {
    EXPECT_EQ(G_WorldTree::getInstance(), tree);
    EXPECT_EQ(tree->worldSize, 1.0f);
    EXPECT_EQ(tree->texRepeat, 1);
    EXPECT_EQ(tree->heightScale, 1.0f);
    EXPECT_EQ(tree->camera, nullptr);
    EXPECT_EQ(tree->vertices, nullptr);
    EXPECT_EQ(tree->texCoords, nullptr);
    EXPECT_EQ(tree->blocks, nullptr);
    tree->height = 12.5f;
    EXPECT_EQ(tree->getHeight(), 12.5f);
    EXPECT_TRUE(tree->loadAlphaData("x"));
    EXPECT_TRUE(tree->loadTexture(0, "x"));
}

TEST_F(WorldTreeTest, DeletingClearsTheSingleton) {
    {
        CaptureStdout out;
        delete tree;
        EXPECT_EQ(out.finish(), "G_WorldTree: released\n\n");
    }
    tree = G_WorldTree::getInstance();
    EXPECT_EQ(tree->worldSize, 1.0f);
    EXPECT_EQ(tree->vertices, nullptr);
}

TEST_F(WorldTreeTest, LargeGreyMapGivesCornersHeightsAndTextureCoordinates) {
    // Set before loading because the load writes finished positions and texture coordinates into
    // the arrays, with these factors already applied.
    tree->worldSize = 512;
    tree->texRepeat = 4;
    tree->heightScale = 0.5f;
    ASSERT_TRUE(load(tga(3, 257, 257, 8, greyLevels(257))));
    EXPECT_EQ(tree->gridSize, 257);
    // A block spans 8 cells, and 257 points have 256 cells between them: 256 / 8 = 32.
    EXPECT_EQ(tree->blockCount, 32);
    // The divisor is the number of points, 257, while the positions below are spread over the 256
    // gaps between them. The two differ, so cellSize is not the distance between neighbouring
    // vertices.
    EXPECT_FLOAT_EQ(tree->cellSize, 512.0f / 257.0f);
    struct Case { int r, c; float x, z, u, v; };
    // For (128, 64): x = 64 / 256 * 512 - 256 = -128, z = 128 / 256 * 512 - 256 = 0, u = 64 / 256
    // * 4 = 1 and v = (1 - 128 / 256) * 4 = 2. The v coordinate runs against the rows, so row 0
    // has the full 4.
    const Case cases[] = {
        {0, 0, -256, -256, 0, 4},
        {256, 256, 256, 256, 4, 0},
        {0, 256, 256, -256, 4, 4},
        {128, 64, -128, 0, 1, 2},
    };
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(vx(k.r, k.c), k.x) << k.r << "," << k.c;
        EXPECT_FLOAT_EQ(vz(k.r, k.c), k.z) << k.r << "," << k.c;
        // For (128, 64) the level is 896 + 192 = 1088, which wraps to 64 and is halved to 32.
        EXPECT_FLOAT_EQ(vy(k.r, k.c), 0.5f * ((k.r * 7 + k.c * 3) & 0xff)) << k.r << "," << k.c;
        EXPECT_FLOAT_EQ(tu(k.r, k.c), k.u) << k.r << "," << k.c;
        EXPECT_FLOAT_EQ(tv(k.r, k.c), k.v) << k.r << "," << k.c;
    }
}

TEST_F(WorldTreeTest, HeightsOfA24BitMapComeFromItsFirstBytes) {
    // The grid reads byte r * N + c of the pixel buffer, whatever the depth.
    Bytes body;
    // The body is 10, 20, 30, 11, 21, 31 and so on. Point (1, 1) reads byte 3, the first byte of
    // the second pixel, hence 11 below.
    for (int i = 0; i < 4; ++i) body.insert(body.end(), {uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i)});
    ASSERT_TRUE(load(tga(2, 2, 2, 24, body)));
    EXPECT_EQ(vy(0, 0), 10.0f);
    EXPECT_EQ(vy(0, 1), 20.0f);
    EXPECT_EQ(vy(1, 0), 30.0f);
    EXPECT_EQ(vy(1, 1), 11.0f);
}

TEST_F(WorldTreeTest, RunLengthPacketsRepeatOrCopyPixels) {
    struct Case { int bits; Bytes body; Bytes levels; };
    // The low seven bits of a packet's head plus one give its pixel count, and the top bit marks a
    // repeat. In the 24-bit case 0x88 repeats one pixel 9 times; in the 32-bit case 0x01 copies 2
    // pixels and 0x86 repeats one 7 times. Each body fills exactly the 9 pixels of a 3 × 3 map.
    const Case cases[] = {
        // 0x83: one grey pixel four times; 0x03: four raw pixels; 0x80: one more single.
        {8, {0x83, 9, 0x03, 1, 2, 3, 4, 0x80, 7}, {9, 9, 9, 9, 1, 2, 3, 4, 7}},
        {24, {0x88, 5, 6, 7}, {5, 6, 7, 5, 6, 7, 5, 6, 7}},
        {32, {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x86, 9, 9, 9, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& k : cases) {
        // Type 11 is run-length grey and type 10 run-length true colour, so the type has to follow
        // the depth.
        ASSERT_TRUE(load(tga(k.bits == 8 ? 11 : 10, 3, 3, k.bits, k.body))) << k.bits;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(vy(i / 3, i % 3), k.levels[i]) << k.bits << " " << i;
    }
}

TEST_F(WorldTreeTest, RunPastTheEndOfTheMapIsRefused) {
    const Bytes cases[] = {
        {0x83, 9, 0x85, 1},               // second run wants 6 of the 5 pixels left
        {0x0a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},  // raw packet of 11 for 9 pixels
    };
    for (const Bytes& body : cases) {
        CaptureStdout out;
        EXPECT_FALSE(load(tga(11, 3, 3, 8, body)));
        EXPECT_NE(out.finish().find("passes the end of the map"), std::string::npos);
        // Still null because no map was loaded before: a refused one must not leave a half-made
        // grid behind.
        EXPECT_EQ(tree->vertices, nullptr);
    }
}

TEST_F(WorldTreeTest, ZeroAndOnePointMaps) {
    // A header with no pixel data at all is a complete file here, since 0 × 0 pixels need no
    // bytes.
    ASSERT_TRUE(load(tga(3, 0, 0, 8, {})));
    EXPECT_EQ(tree->gridSize, 0);
    EXPECT_EQ(tree->blockCount, 0);
    ASSERT_TRUE(load(tga(3, 1, 1, 8, {200})));
    EXPECT_EQ(tree->gridSize, 1);
    EXPECT_EQ(tree->blockCount, 0);
    EXPECT_EQ(tree->cellSize, 1.0f);
    // One point has N - 1 = 0 gaps, so spreading positions over the gaps would divide by zero and
    // give NaN or infinity without special care.
    for (float f : {vx(0, 0), vy(0, 0), vz(0, 0), tu(0, 0), tv(0, 0)}) EXPECT_TRUE(std::isfinite(f));
    EXPECT_EQ(vx(0, 0), -0.5f);
    EXPECT_EQ(vy(0, 0), 200.0f);
    EXPECT_EQ(tv(0, 0), 1.0f);
}

TEST_F(WorldTreeTest, ArraysFollowTheMapSize) {
    // The grid first grows from 9 to 33 points a side and then shrinks to 5, so both directions of
    // replacing the arrays are covered.
    ASSERT_TRUE(load(tga(3, 9, 9, 8, greyLevels(9))));
    EXPECT_EQ(tree->blockCount, 1);
    ASSERT_TRUE(load(tga(3, 33, 33, 8, greyLevels(33))));
    EXPECT_EQ(tree->gridSize, 33);
    // 33 points have 32 cells, and 32 / 8 = 4.
    EXPECT_EQ(tree->blockCount, 4);
    // The last point lies in the grown array (a stale 9 × 9 one would overflow here).
    EXPECT_EQ(vy(32, 32), static_cast<float>((32 * 7 + 32 * 3) & 0xff));
    EXPECT_EQ(vx(32, 32), 0.5f);
    ASSERT_TRUE(load(tga(3, 5, 5, 8, greyLevels(5))));
    // With a world size of 1 the last point sits at 0.5 whatever the grid size. A leftover
    // 33-point grid would give a different x for column 4.
    EXPECT_EQ(vx(4, 4), 0.5f);
    EXPECT_EQ(vy(4, 4), static_cast<float>(4 * 7 + 4 * 3));
}

TEST_F(WorldTreeTest, ImageIdIsSkipped) {
    Bytes body = {'i', 'd', '!'};
    const Bytes levels = greyLevels(2);
    body.insert(body.end(), levels.begin(), levels.end());
    ASSERT_TRUE(load(tga(3, 2, 2, 8, body, 3)));
    // Point (1, 1) is level 10. If the three id bytes were taken for pixels, byte 3 would be the
    // first level, 0.
    EXPECT_EQ(vy(1, 1), static_cast<float>(levels[3]));
}

TEST_F(WorldTreeTest, UnusableMapsAreRefusedWithTheirLineAndKeepTheGrid) {
    // A good grid is loaded first, so every refusal below can be checked for leaving its size of 2
    // and its last height of 4 alone.
    ASSERT_TRUE(load(tga(3, 2, 2, 8, {1, 2, 3, 4})));
    struct Case { Bytes file; std::string line; };
    // Each file is wrong in one respect only: colour-mapped types 1 and 9, a colour map flag on a
    // grey map, 2 × 3 pixels, and depths of 16 and 0. The bodies are long enough that a lack of
    // data cannot be the reason.
    const Case cases[] = {
        {tga(1, 2, 2, 8, {1, 2, 3, 4}), "Height map image's type is not supported.: \n\n"},
        {tga(3, 2, 2, 8, {1, 2, 3, 4}, 0, 1), "Height map image's type is not supported.: \n\n"},
        {tga(9, 2, 2, 8, {1, 2, 3, 4}), "Height map image's type is not supported.: \n\n"},
        {tga(3, 2, 3, 8, {1, 2, 3, 4, 5, 6}), "image's width is not equal with image's height.: \n\n"},
        {tga(2, 2, 2, 16, Bytes(8, 1)), "G_WorldTree: height map depth of 16 bits is not supported\n\n"},
        {tga(11, 2, 2, 0, Bytes(8, 1)), "G_WorldTree: height map depth of 0 bits is not supported\n\n"},
    };
    for (const Case& k : cases) {
        CaptureStdout out;
        EXPECT_FALSE(load(k.file));
        EXPECT_EQ(out.finish(), k.line);
        EXPECT_EQ(tree->gridSize, 2);
        EXPECT_EQ(vy(1, 1), 4.0f);
    }
}

TEST_F(WorldTreeTest, EveryCutShortFileIsRefusedCleanly) {
    Bytes rle = {0x83, 9, 0x03, 1, 2, 3, 4, 0x80, 7};
    // The third file has a 2-byte image id followed by 4 pixels of 4 bytes, which makes its 18
    // body bytes, so cuts also fall inside the id.
    const Bytes goodFiles[] = {tga(3, 3, 3, 8, greyLevels(3)), tga(11, 3, 3, 8, rle),
                               tga(2, 2, 2, 32, Bytes(18, 5), 2)};
    for (const Bytes& good : goodFiles) {
        ASSERT_TRUE(load(good));
        // A copy, because the comparison needs the old values even if a refused load had written
        // into the tree's arrays.
        const std::vector<float> before(tree->vertices, tree->vertices + tree->gridSize * tree->gridSize * 3);
        const int sizeBefore = tree->gridSize;
        // Runs from an empty file to one byte short, so cuts fall in the header as well as in the
        // pixels. The whole file is left out, as it loads.
        for (size_t cut = 0; cut < good.size(); ++cut) {
            const Bytes prefix(good.begin(), good.begin() + cut);
            CaptureStdout out;
            EXPECT_FALSE(tree->loadHeightDataFromBytes(prefix.data(), prefix.size())) << cut;
            EXPECT_NE(out.finish(), "") << cut;
            // Asserted before the heights are compared, because that comparison reads as many
            // floats as the old grid had.
            ASSERT_EQ(tree->gridSize, sizeBefore) << cut;
            EXPECT_TRUE(std::equal(before.begin(), before.end(), tree->vertices)) << cut;
        }
    }
    CaptureStdout out;
    EXPECT_FALSE(tree->loadHeightDataFromBytes(nullptr, 100));
}

TEST_F(WorldTreeTest, LoadsFromAFileAndIgnoresAMissingOne) {
    TempDir dir;
    const Bytes file = tga(3, 2, 2, 8, {1, 2, 3, 4});
    const std::string path = dir.write("height.tga", std::string(file.begin(), file.end()));
    // A missing file returns true and changes nothing, unlike a refused map, which returns false.
    // Callers cannot tell from the result alone that a grid was loaded.
    EXPECT_TRUE(tree->loadHeightData((dir.path() + "/missing.tga").c_str()));
    EXPECT_EQ(tree->vertices, nullptr);
    // Backslashed names are turned into local paths.
    std::string backslashPath = path;
    std::replace(backslashPath.begin(), backslashPath.end(), '/', '\\');
    ASSERT_TRUE(tree->loadHeightData(backslashPath.c_str()));
    // This height is the proof that the file was found, since the load above would also return
    // true for a missing one.
    EXPECT_EQ(vy(1, 0), 3.0f);
    CaptureStdout out;
    EXPECT_FALSE(tree->loadHeightData(dir.path().c_str()));  // a folder cannot be read
    out.finish();
}

TEST_F(WorldTreeTest, ReleaseFreesTheGridAndAllowsANewLoad) {
    ASSERT_TRUE(load(tga(3, 2, 2, 8, {1, 2, 3, 4})));
    {
        CaptureStdout out;
        // Frees the arrays but not the object, so the tree pointer stays usable for the second
        // load.
        tree->release();
        EXPECT_EQ(out.finish(), "G_WorldTree: released\n\n");
    }
    EXPECT_EQ(tree->vertices, nullptr);
    EXPECT_EQ(tree->texCoords, nullptr);
    EXPECT_EQ(tree->blocks, nullptr);
    ASSERT_TRUE(load(tga(3, 2, 2, 8, {5, 6, 7, 8})));
    EXPECT_EQ(vy(1, 1), 8.0f);
}

TEST(TreeNode, KeepsIdsInOrderAndRemovesEveryCopy) {
    G_TreeNode* node = G_TreeNodeTestAccess::make();
    // Adding keeps duplicates: the list is 5, 3, 5, 8, and one delete of 5 takes both copies,
    // leaving 3, 8.
    for (int id : {5, 3, 5, 8}) node->addEntity(id);
    node->deleteEntity(5);
    EXPECT_EQ(*node->entityIds, (std::list<int32_t>{3, 8}));
    node->deleteEntity(42);
    EXPECT_EQ(node->entityIds->size(), 2u);
    for (G_TreeNode* child : node->children) EXPECT_EQ(child, nullptr);
    // Children are owned: the sanitizer reports them if the parent does not free them.
    node->children[0] = G_TreeNodeTestAccess::make();
    node->children[3] = G_TreeNodeTestAccess::make();
    // A grandchild, so freeing only the direct children would still leak a node.
    node->children[3]->children[1] = G_TreeNodeTestAccess::make();
    delete node;
}

TEST_F(WorldTreeTest, HugeMapsClaimingFewBytesAreRefusedBeforeAllocating) {
    for (uint8_t type : {uint8_t(3), uint8_t(11)}) {
        CaptureStdout out;
        // 65535 * 65535 pixels of 4 bytes are about 17 GB, and the byte count does not fit in 32
        // bits. The run-length map can also be judged by its size: a 5-byte packet covers at most
        // 128 pixels, and this body has just one.
        EXPECT_FALSE(load(tga(type, 65535, 65535, 32, {0xff, 1, 2, 3, 4})));
        EXPECT_NE(out.finish().find("cut short"), std::string::npos);
    }
}
