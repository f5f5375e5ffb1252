// MD2 meshes: reading (axes, texture coordinates, normal sets), blending,
// bounding shapes, drawing into the offscreen context, and refusal of files
// whose header does not fit.
#include "engine/asset/md2_mesh.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/pack_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;
using namespace FileWriters;
using Korrin::Md2;
using Korrin::Md2_Decoder;
using Korrin::xyz_t;

namespace {

// The fourth byte n closes the four-byte vertex record; the callers in these tests leave it 0 and
// vary the position bytes alone.
Md2VertexBytes vb(uint8_t x, uint8_t y, uint8_t z, uint8_t n = 0) { return Md2VertexBytes{x, y, z, n}; }

// A stored byte b on an axis stands for b * scale + translate, so small bytes plus these two
// triples fix the exact floats the tests expect. Scale and translation are given in file axis
// order, before y and z are exchanged.
Md2FrameContent frame(std::array<float, 3> scale, std::array<float, 3> translate,
                   std::vector<Md2VertexBytes> vertices) {
    Md2FrameContent f;
    f.scale = scale;
    f.translate = translate;
    f.vertices = std::move(vertices);
    return f;
}

// Two triangles over four vertices, two frames of different scale and
// translation; skin 64 × 32 with a texture coordinate of negative s and t.
Md2Content quadContent() {
    Md2Content content;
    content.skinWidth = 64;
    content.skinHeight = 32;
    content.skins = {"skin.png"};
    content.texCoords = {{0, 0}, {64, 0}, {64, 32}, {-16, 40}};
    // Each triangle names three vertices, then three texture coordinates. Both triangles use the
    // same numbers for the two, so a reader that mixed the lists up would not show here;
    // seamContent and the index cases of the refusal table tell them apart.
    content.triangles = {{{{0, 1, 2}}, {{0, 1, 2}}}, {{{0, 2, 3}}, {{0, 2, 3}}}};
    content.frames = {
        frame({{1, 2, 0.5f}}, {{10, 20, 30}}, {vb(0, 0, 0), vb(4, 0, 0), vb(4, 6, 8), vb(0, 6, 8)}),
        frame({{2, 1, 1}}, {{0, 0, 0}}, {vb(0, 0, 0), vb(10, 0, 0), vb(10, 4, 2), vb(0, 4, 2)}),
    };
    return content;
}

// Engine positions of quadContent's corners (file y and z exchanged), in
// triangle-corner order: vertices 0 1 2, 0 2 3.
const xyz_t kQuadFrame0[6] = {{10, 30, 20}, {14, 30, 20}, {14, 34, 32}, {10, 30, 20}, {14, 34, 32}, {10, 34, 32}};
// Vertex 2 of frame 1 has bytes (10, 4, 2), scale (2, 1, 1) and no translation: file position (20,
// 4, 2), which becomes (20, 2, 4) here. In frame 0 the bytes (4, 6, 8) give (14, 32, 34) and so
// (14, 34, 32).
const xyz_t kQuadFrame1[6] = {{0, 0, 0}, {20, 0, 0}, {20, 2, 4}, {0, 0, 0}, {20, 2, 4}, {0, 2, 4}};

// One triangle spanning x -1..3, y 0..2, z -4..4.
Md2Content boxContent() {
    Md2Content content;
    content.texCoords = {{0, 0}};
    content.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}};
    // The file translation is (-1, -4, 0), so bytes (4, 8, 2) land at (3, 4, 2) in the file and
    // (3, 2, 4) in the engine. The three extents 4, 2 and 8 all differ, which makes a swapped axis
    // visible in the shape tests.
    content.frames = {frame({{1, 1, 1}}, {{-1, -4, 0}}, {vb(0, 0, 0), vb(4, 8, 2), vb(0, 8, 0)})};
    return content;
}

// The variant: quadContent with `sets` normal sets per frame; normal i of block
// b is (b, i, 0.5).
Md2Content variantContent(int sets) {
    Md2Content content = quadContent();
    content.ident = kMd2NormalsIdent;
    content.normalSetsPerFrame = sets;
    // Blocks run frame by frame: with 4 sets, blocks 0 to 3 belong to frame 0 and 4 to 7 to frame
    // 1, so block b is set b % sets of frame b / sets. Each block holds 6 normals, one for each
    // triangle corner and not one for each of the 4 vertices.
    for (int b = 0; b < 2 * sets; ++b) {
        std::vector<Md2Normal> block;
        for (int i = 0; i < 6; ++i) block.push_back({{float(b), float(i), 0.5f}});
        content.normalBlocks.push_back(block);
    }
    return content;
}

// Result of one decode: the mesh, null when it was refused, and what the decoder printed
// meanwhile.
struct Decoded {
    std::unique_ptr<Md2> mesh;
    std::string log;
};

// Decodes from memory, with stdout captured around the call so that the message can be compared.
// The decoder returns a raw pointer which the unique_ptr takes over; name is what the decoder puts
// into its messages.
Decoded decodeBytes(const std::string& bytes, const char* name = "test.md2") {
    CaptureStdout capture;
    Decoded d;
    d.mesh.reset(Md2_Decoder::getInstance()->decodeMeshFromBytes(bytes.data(), bytes.size(), name));
    d.log = capture.finish();
    return d;
}

// For content that must load without printing a word. EXPECT is used because gtest's ASSERT macros
// need a function returning void, so a failed load still returns null and the caller has to ASSERT
// the mesh before using it.
std::unique_ptr<Md2> load(const Md2Content& content) {
    Decoded d = decodeBytes(writeMd2(content));
    EXPECT_TRUE(d.mesh) << d.log;
    EXPECT_EQ(d.log, "");
    return std::move(d.mesh);
}

// Both arrays must hold at least count corners. EXPECT_FLOAT_EQ allows a few units in the last
// place, which leaves room for a different order of multiplication and addition.
void expectCorners(const xyz_t* actual, const xyz_t* expected, int count, const char* what) {
    for (int i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << what << " corner " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << what << " corner " << i;
        EXPECT_FLOAT_EQ(actual[i].z, expected[i].z) << what << " corner " << i;
    }
}

}  // namespace

// ------------------------------------------------------------------ reading

TEST(Md2Read, ExchangesYAndZAndScalesEveryFrame) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mMeshType, 1);
    EXPECT_EQ(mesh->modelGetFrameLimitMax(), 2);
    // mFrameVertices holds one position per file vertex, not per triangle corner, with the frames
    // one after another. Frame 1, vertex 2, axis 1 is float (1 * 4 + 2) * 3 + 1 = 19 and must be
    // 2.
    const float frameVertices[2][4][3] = {
        {{10, 30, 20}, {14, 30, 20}, {14, 34, 32}, {10, 34, 32}},
        {{0, 0, 0}, {20, 0, 0}, {20, 2, 4}, {0, 2, 4}},
    };
    for (int f = 0; f < 2; ++f)
        for (int v = 0; v < 4; ++v)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_FLOAT_EQ(mesh->mFrameVertices[(f * 4 + v) * 3 + axis], frameVertices[f][v][axis])
                    << "frame " << f << " vertex " << v << " axis " << axis;
    // At load the current frame is frame 0.
    expectCorners(mesh->mCurrentFrame, kQuadFrame0, 6, "loaded");
}

// Coordinates are stored per corner as s, t pairs, so 6 corners give 12 floats. s is divided by
// the skin width and t becomes 1 - t / height: (64, 32) turns into (1, 0), and (-16, 40) into
// (-0.25, 1 - 1.25) = (-0.25, -0.25), without clamping to 0..1.
TEST(Md2Read, TextureCoordinatesAreDividedByTheSkinAndFlippedInT) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    const float expected[12] = {
        0, 1, 1, 1, 1, 0,             // tex coords 0 1 2
        0, 1, 1, 0, -0.25f, -0.25f,   // tex coords 0 2 3: (-16, 40) over 64 × 32
    };
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(mesh->mTexCoords[i], expected[i]) << i;
}

TEST(Md2Read, VariantNormalBlocksAreReadInOrder) {
    auto mesh = load(variantContent(4));
    ASSERT_TRUE(mesh);
    ASSERT_NE(mesh->mFrameNormals, nullptr);
    EXPECT_EQ(mesh->normalSetCount(), 4);
    // Two frames of 4 sets make 8 blocks. As the value of a normal names its own block and corner,
    // a block read from the wrong place or in the wrong order fails at once.
    for (int b = 0; b < 8; ++b)
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(mesh->mFrameNormals[b][i].x, float(b));
            EXPECT_FLOAT_EQ(mesh->mFrameNormals[b][i].y, float(i));
            EXPECT_FLOAT_EQ(mesh->mFrameNormals[b][i].z, 0.5f);
        }
}

TEST(Md2Read, GlCommandsAreNeverReadUnlessTheIdentIsTheVariant) {
    struct Case {
        const char* what;
        int32_t ident;
        int32_t glCount;
        bool expectNormals;
    };
    // The same two header fields hold the GL commands in a plain file and the normal sets in the
    // variant, so the ident decides whether they count. The last case has the right ident but zero
    // sets, which must also leave mFrameNormals null.
    const Case cases[] = {
        {"plain ident, commands out of the file", kMd2PlainIdent, 5, false},
        {"other ident, commands out of the file", 0x44434241, 3, false},
        {"variant ident with no sets", kMd2NormalsIdent, 0, false},
    };
    for (const Case& c : cases) {
        std::string bytes = writeMd2(quadContent());
        patchInt32(bytes, Md2Field::kIdent, c.ident);
        patchInt32(bytes, Md2Field::kGlCommandCount, c.glCount);
        // An offset of 1 << 30 lies far beyond this small file. Loading can succeed only if the
        // section is neither read nor included in the size check.
        patchInt32(bytes, Md2Field::kGlCommandsOffset, 1 << 30);
        Decoded d = decodeBytes(bytes);
        ASSERT_TRUE(d.mesh) << c.what << ": " << d.log;
        EXPECT_EQ(d.mesh->mFrameNormals, nullptr) << c.what;
        EXPECT_EQ(d.mesh->normalSetCount(), 0) << c.what;
        expectCorners(d.mesh->mCurrentFrame, kQuadFrame0, 6, c.what);
    }
}

TEST(Md2Read, FramesLargerThanTheirVerticesAndEmptyMeshesLoad) {
    Md2Content padded = quadContent();
    padded.framePadding = 12;
    auto mesh = load(padded);
    ASSERT_TRUE(mesh);
    // A frame record is 40 bytes of scale, translation and name, then 4 vertices of 4 bytes, then
    // the 12 bytes of padding: 68 in all.
    EXPECT_EQ(mesh->mHeader.frameSize, 40 + 16 + 12);
    Korrin::xyz_t frame1[6];
    // Frame 1 is the one to look at, since frame 0 starts at the same place whatever the stride.
    // Stepping by the 56 bytes the vertices need, not the 68 of the header, would begin frame 1
    // inside the padding. Blending a frame with itself at factor 0 gives that frame unchanged.
    ASSERT_TRUE(mesh->prepareCurrenFrameWithOutNormal(1, 1, 0.0f, frame1));
    expectCorners(frame1, kQuadFrame1, 6, "padded frame 1");

    // No vertices and no triangles, but 20 frames: a mesh without corners is valid and still
    // reports its frame count.
    Md2Content empty;
    empty.frames.resize(20);
    auto none = load(empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->modelGetFrameLimitMax(), 20);
    EXPECT_EQ(none->cornerCount(), 0u);
}

// --------------------------------------------------------- refused headers

TEST(Md2Read, HeadersThatDoNotFitTheFileAreRefusedWithOneLine) {
    // One damaged header field or triangle word per case. message is only a part of the expected
    // line, so the byte counts and values printed around it are left open.
    struct Case {
        const char* what;
        bool variant;
        std::size_t offset;  // header field, or byte offset of a triangle word when patchTriangle
        int32_t value;
        const char* message;
        bool patchTriangle = false;
    };
    // The values sit close to the limits where that matters. Four vertices need 40 + 4 * 4 = 56
    // bytes per frame, so a frame size of 55 is refused, and so is a fifth vertex, which needs 60.
    // With 3 vertices the frame does fit (52 of 56) and the refusal has to come from the index
    // check. INT_MAX, 1 << 30 and INT_MAX - 8 are there for the arithmetic: multiplied by a record
    // size or added to a section length they leave the 32-bit range.
    const Case cases[] = {
        {"negative vertex count", false, Md2Field::kVertexCount, -1, "negative count in header"},
        {"negative frame count", false, Md2Field::kFrameCount, -2, "negative count in header"},
        {"negative frame size", false, Md2Field::kFrameSize, -56, "negative count in header"},
        {"negative triangle count", false, Md2Field::kTriangleCount, INT_MIN, "negative count in header"},
        {"negative normal sets", true, Md2Field::kGlCommandCount, -1, "negative count in header"},
        {"triangle count past int", false, Md2Field::kTriangleCount, INT_MAX, "triangle count too large"},
        {"too many triangles", false, Md2Field::kTriangleCount, 1000, "sections need"},
        {"too many frames", false, Md2Field::kFrameCount, INT_MAX, "sections need"},
        {"too many texture coordinates", false, Md2Field::kTexCoordCount, 100000, "sections need"},
        {"negative triangles offset", false, Md2Field::kTrianglesOffset, -12, "negative section offset"},
        {"negative frames offset", false, Md2Field::kFramesOffset, INT_MIN, "negative section offset"},
        {"frames past the end", false, Md2Field::kFramesOffset, 1 << 30, "sections need"},
        {"texture coordinates past the end", false, Md2Field::kTexCoordsOffset, INT_MAX, "sections need"},
        {"frame size below its vertices", false, Md2Field::kFrameSize, 55, "frame size smaller"},
        {"vertex count beyond the frame size", false, Md2Field::kVertexCount, 5, "frame size smaller"},
        {"zero skin width", false, Md2Field::kSkinWidth, 0, "skin size not positive"},
        {"negative skin height", false, Md2Field::kSkinHeight, -32, "skin size not positive"},
        {"triangles without frames", false, Md2Field::kFrameCount, 0, "triangles without frames"},
        {"fewer vertices than indexed", false, Md2Field::kVertexCount, 3, "names vertex 3 of 3"},
        {"no texture coordinates", false, Md2Field::kTexCoordCount, 0, "names texture coordinate 0 of 0"},
        {"too many normal sets", true, Md2Field::kGlCommandCount, 1 << 30, "sections need"},
        {"normal sets past the end", true, Md2Field::kGlCommandsOffset, INT_MAX - 8, "sections need"},
        // Triangle words: vertex index 2 of triangle 1, texture index 0 of triangle 0.
        {"vertex index past the vertices", false, 12 + 4, 0x0004, "names vertex 4 of 4", true},
        {"texture index past the coordinates", false, 6, 0x0009, "names texture coordinate 9 of 4", true},
    };
    for (const Case& c : cases) {
        std::string bytes = writeMd2(c.variant ? variantContent(2) : quadContent());
        if (c.patchTriangle) {
            // A triangle is 12 bytes, three 16-bit vertex indices and then three texture indices,
            // so 12 + 4 is the third vertex index of triangle 1 and 6 the first texture index of
            // triangle 0. The start of the section is taken from the header, which keeps the case
            // independent of the order in which the writer lays out sections.
            const std::size_t at = static_cast<std::size_t>(readInt32(bytes, Md2Field::kTrianglesOffset)) + c.offset;
            // MD2 words are little-endian: the low byte goes first.
            bytes[at] = static_cast<char>(c.value & 0xFF);
            bytes[at + 1] = static_cast<char>((c.value >> 8) & 0xFF);
        } else {
            patchInt32(bytes, c.offset, c.value);
        }
        Decoded d = decodeBytes(bytes, "bad.md2");
        EXPECT_FALSE(d.mesh) << c.what;
        // rfind with position 0 matches only at the very start, so nothing may be printed before
        // this prefix.
        EXPECT_EQ(d.log.rfind("Md2_Decoder: mesh bad.md2: ", 0), 0u) << c.what << ": " << d.log;
        EXPECT_NE(d.log.find(c.message), std::string::npos) << c.what << ": " << d.log;
        // The first blank line has to be the last two characters. A second message would put an
        // earlier one into the log, and a log without any gives npos; both fail.
        EXPECT_EQ(d.log.find("\n\n"), d.log.size() - 2) << c.what << ": one line, " << d.log;
    }
}

// Goes through each length from 0 to one byte short of the whole, for a plain and a variant file.
// Losing even the last byte must be refused, so the content may not end in bytes that no section
// claims.
TEST(Md2Read, EveryTruncatedPrefixIsRefusedInMemoryAndFromAFile) {
    TempDir dir;
    for (const Md2Content& content : {quadContent(), variantContent(3)}) {
        const std::string good = writeMd2(content);
        // The whole file has to load first, otherwise the refusals below could have a cause other
        // than the cut.
        ASSERT_TRUE(decodeBytes(good).mesh);
        for (std::size_t length = 0; length < good.size(); ++length) {
            const std::string prefix = good.substr(0, length);
            Decoded d = decodeBytes(prefix);
            EXPECT_FALSE(d.mesh) << "prefix " << length;
            EXPECT_NE(d.log.find("Md2_Decoder: mesh test.md2: "), std::string::npos) << "prefix " << length;

            // The same prefix goes through the file path as well, because reading from disk finds
            // the length in its own way. Each round overwrites cut.md2.
            const std::string path = dir.write("cut.md2", prefix);
            CaptureStdout capture;
            std::unique_ptr<Md2> fromFile(Md2_Decoder::getInstance()->decodeMeshFromDirectFile(path.c_str(), 0));
            const std::string log = capture.finish();
            EXPECT_FALSE(fromFile) << "file prefix " << length;
            EXPECT_NE(log.find("Md2_Decoder: mesh "), std::string::npos) << "file prefix " << length;
        }
    }
}

// ------------------------------------------------------------------ files

TEST(Md2Decoder, ReadsADirectFileThroughDecodeMesh) {
    TempDir dir;
    const std::string path = dir.write("quad.md2", writeMd2(quadContent()));
    CaptureStdout capture;
    // A null pack name means there is no package to search, so the path is opened directly and no
    // message may appear.
    std::unique_ptr<Korrin::G_ABaseMesh> mesh(Md2_Decoder::getInstance()->decodeMesh(nullptr, path.c_str(), 7));
    EXPECT_EQ(capture.finish(), "");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mMeshType, 1);
    // decodeMesh returns the base type. The cast down holds because the MD2 decoder made the
    // object, which mMeshType 1 confirms just above.
    expectCorners(static_cast<Md2*>(mesh.get())->mCurrentFrame, kQuadFrame0, 6, "direct");
}

TEST(Md2Decoder, MissingFilesAndNamesFailWithTheirMessages) {
    struct Case {
        const char* pack;
        const char* file;
        const char* log;
    };
    // A null name gets a message, but a direct file that cannot be opened fails silently. In the
    // last case the pack is missing too: its line announces the second attempt, and that attempt
    // adds nothing to the log.
    const Case cases[] = {
        {nullptr, nullptr, "Md2_Decoder: directly read trying failed, file null\n\n"},
        {nullptr, "/nonexistent/dir/none.md2", ""},
        {"/nonexistent/pack.vxt", "/nonexistent/dir/none.md2",
         "Md2_Decoder: package file: /nonexistent/pack.vxt read failed, try directly read\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout capture;
        std::unique_ptr<Korrin::G_ABaseMesh> mesh(Md2_Decoder::getInstance()->decodeMesh(c.pack, c.file, 0));
        EXPECT_FALSE(mesh);
        EXPECT_EQ(capture.finish(), c.log);
    }
}

TEST(Md2Decoder, ReadsAMeshFromAPackWithItsOffsetsCountedFromTheEntry) {
    TempDir dir;
    const std::string quad = writeMd2(quadContent());
    // The box has other corners than the quad, so comparing with kQuadFrame0 shows which of two
    // entries with the same name was read.
    const std::string box = writeMd2(boxContent());
    // An entry at byte 300: every section offset of its header is added to 300.
    std::string at300 = packMagic() + le32(1) + packEntry("m.md2", int32_t(quad.size()), 300);
    // Fills the gap between the directory and the entry. resize would cut a longer string, so
    // magic, count and entry together must stay below 300 bytes. The filler is not zero, so
    // reading from a wrong offset does not meet harmless zeros.
    at300.resize(300, '\x55');
    at300 += quad;
    struct Case {
        const char* what;
        std::string pack;
        const char* name;
        const xyz_t* expected;  // null: refused
        std::string log;
    };
    // A pack that can be opened but lacks the name, whether empty or with a negative entry count,
    // gives the same "not found" line. The cut mesh is found, but 5 bytes short, so its refusal
    // comes from the mesh's own size check.
    const Case cases[] = {
        {"second entry", buildPack({{"other.bin", std::string(37, 'x')}, {"meshes/quad.md2", quad}}),
         "meshes/quad.md2", kQuadFrame0, ""},
        {"entry at 300", at300, "m.md2", kQuadFrame0, ""},
        {"first of two equal names wins", buildPack({{"a.md2", quad}, {"a.md2", box}}), "a.md2", kQuadFrame0, ""},
        {"name differing in case", buildPack({{"Quad.md2", quad}}), "quad.md2", nullptr,
         "Md2_Decoder: mesh file quad.md2 not found in package\n\n"},
        {"empty pack file", "", "quad.md2", nullptr, "Md2_Decoder: mesh file quad.md2 not found in package\n\n"},
        {"negative entry count", packMagic() + le32(-3), "quad.md2", nullptr,
         "Md2_Decoder: mesh file quad.md2 not found in package\n\n"},
        {"mesh cut by the end of the pack", buildPack({{"q.md2", quad.substr(0, quad.size() - 5)}}), "q.md2",
         nullptr, "Md2_Decoder: mesh q.md2: sections need"},
    };
    for (const Case& c : cases) {
        const std::string pack = dir.write("pack.vxt", c.pack);
        CaptureStdout capture;
        std::unique_ptr<Korrin::G_ABaseMesh> mesh(Md2_Decoder::getInstance()->decodeMesh(pack.c_str(), c.name, 0));
        const std::string log = capture.finish();
        // Only as many characters as the case lists are compared, which lets the cut mesh give the
        // opening of its message without the byte counts that follow.
        EXPECT_EQ(log.substr(0, c.log.size()), c.log) << c.what;
        if (!c.expected) {
            EXPECT_FALSE(mesh) << c.what;
            // A refused case has no mesh to compare, so the corner check is skipped.
            continue;
        }
        ASSERT_TRUE(mesh) << c.what << ": " << log;
        expectCorners(static_cast<Md2*>(mesh.get())->mCurrentFrame, c.expected, 6, c.what);
    }
    // A valid pack is the only source: a direct file under the wanted name is not read.
    const std::string direct = dir.write("direct.md2", quad);
    // The wanted name is the full path of a file that does exist and would load. Falling back to
    // it would return a mesh here, while a valid pack that lacks the name must end the search.
    const std::string pack = dir.write("pack.vxt", buildPack({{"other.md2", quad}}));
    CaptureStdout capture;
    std::unique_ptr<Korrin::G_ABaseMesh> mesh(
        Md2_Decoder::getInstance()->decodeMesh(pack.c_str(), direct.c_str(), 0));
    EXPECT_FALSE(mesh);
    EXPECT_EQ(capture.finish(), "Md2_Decoder: mesh file " + direct + " not found in package\n\n");
}

TEST(Md2Decoder, AnInvalidOrMissingPackFallsBackToTheDirectFile) {
    TempDir dir;
    const std::string direct = dir.write("quad.md2", writeMd2(quadContent()));
    // The pack holds the box under exactly the path that is asked for. If the damaged magic were
    // accepted, the entry would be found and the corners would differ from those of the direct
    // file.
    std::string wrongMagic = buildPack({{direct, writeMd2(boxContent())}});
    wrongMagic[4] = 'X';  // "vxt1X": not the magic although it starts with it
    const std::string invalid = dir.write("invalid.vxt", wrongMagic);
    // Nothing is written under this path, so opening the pack fails, unlike the invalid one, which
    // opens and is turned down for its content. The two cases have different messages.
    const std::string missing = dir.file("missing.vxt");
    struct Case {
        std::string pack;
        std::string log;
    };
    const Case cases[] = {
        {invalid, "Md2_Decoder: package file invalid, try directly read\n\n"},
        {missing, "Md2_Decoder: package file: " + missing + " read failed, try directly read\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout capture;
        std::unique_ptr<Korrin::G_ABaseMesh> mesh(
            Md2_Decoder::getInstance()->decodeMesh(c.pack.c_str(), direct.c_str(), 0));
        EXPECT_EQ(capture.finish(), c.log);
        ASSERT_TRUE(mesh) << c.pack;
        expectCorners(static_cast<Md2*>(mesh.get())->mCurrentFrame, kQuadFrame0, 6, "fallback");
    }
    // Asked for a pack directly, a missing pack is simply a failure.
    CaptureStdout capture;
    // decodeMeshFromPackageFile has no second source, so its message differs from the one
    // decodeMesh prints for the same missing pack and promises no further attempt.
    std::unique_ptr<Md2> none(
        Md2_Decoder::getInstance()->decodeMeshFromPackageFile(missing.c_str(), "quad.md2", 0));
    EXPECT_FALSE(none);
    EXPECT_EQ(capture.finish(), "Md2_Decoder: package file open failed\n\n");
}

TEST(Md2Decoder, RefusesNamesAndPathsThatCannotFitWithOneLine) {
    // The same refusals as the texture decoders: one shared path reads every asset.
    TempDir dir;
    const std::string pack = dir.write("pack.vxt", buildPack({{"quad.md2", writeMd2(quadContent())}}));
    const std::string longName(256, 'n');
    // The slash and 511 letters make the 512 bytes named in the messages. The table below keeps
    // plain pointers into these strings, so they have to outlive it.
    const std::string longPath = "/" + std::string(511, 'p');
    struct Case {
        const char* what;
        const char* pack;
        const char* file;
        std::string log;
    };
    // Exactly one line is expected per case. For the long pack path this also means that
    // decodeMesh does not go on to try quad.md2 directly, as it does for a missing pack.
    const Case cases[] = {
        {"entry name of 256 bytes", pack.c_str(), longName.c_str(),
         "Md2_Decoder: file name of 256 bytes too long for a package, refused\n\n"},
        {"pack path of 512 bytes", longPath.c_str(), "quad.md2",
         "Md2_Decoder: package file path of 512 bytes too long, refused\n\n"},
        {"direct path of 512 bytes", nullptr, longPath.c_str(),
         "Md2_Decoder: file path of 512 bytes too long, refused\n\n"},
        {"valid pack, null name", pack.c_str(), nullptr, "Md2_Decoder: directly read trying failed, file null\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout capture;
        std::unique_ptr<Korrin::G_ABaseMesh> mesh(Md2_Decoder::getInstance()->decodeMesh(c.pack, c.file, 0));
        EXPECT_FALSE(mesh) << c.what;
        EXPECT_EQ(capture.finish(), c.log) << c.what;
    }
    CaptureStdout capture;
    // Asking for the package directly with a null name gives the same line as going through
    // decodeMesh.
    std::unique_ptr<Md2> direct(Md2_Decoder::getInstance()->decodeMeshFromPackageFile(pack.c_str(), nullptr, 0));
    EXPECT_FALSE(direct);
    EXPECT_EQ(capture.finish(), "Md2_Decoder: directly read trying failed, file null\n\n");
}

TEST(Md2Decoder, IsASingletonUntilDeleted) {
    Md2_Decoder* first = Md2_Decoder::getInstance();
    EXPECT_EQ(Md2_Decoder::getInstance(), first);
    // Deleting the instance has to clear the pointer kept by getInstance, or the next call would
    // return freed memory.
    delete first;
    Md2_Decoder* second = Md2_Decoder::getInstance();
    // The new instance is not compared with first: the allocator may hand out the same address
    // again, so a difference would prove nothing.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Md2_Decoder::getInstance(), second);
}

// ----------------------------------------------------------------- blending

TEST(Md2Blend, BlendsTwoFramesAndClampsTheFactorAboveOne) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    xyz_t mid[6];
    // Halfway between the frames: corner 0 goes from (10, 30, 20) to (0, 0, 0), so its middle is
    // (5, 15, 10).
    for (int i = 0; i < 6; ++i)
        mid[i] = {(kQuadFrame0[i].x + kQuadFrame1[i].x) / 2, (kQuadFrame0[i].y + kQuadFrame1[i].y) / 2,
                  (kQuadFrame0[i].z + kQuadFrame1[i].z) / 2};
    // With the frames in reverse order the factor counts from the first argument: corner 0 starts
    // at (0, 0, 0) and moves a quarter of the way, to (2.5, 7.5, 5).
    xyz_t quarterBack[6];  // from frame 1 towards frame 0 by 0.25
    for (int i = 0; i < 6; ++i)
        quarterBack[i] = {kQuadFrame1[i].x + (kQuadFrame0[i].x - kQuadFrame1[i].x) * 0.25f,
                          kQuadFrame1[i].y + (kQuadFrame0[i].y - kQuadFrame1[i].y) * 0.25f,
                          kQuadFrame1[i].z + (kQuadFrame0[i].z - kQuadFrame1[i].z) * 0.25f};
    struct Case {
        int a, b;
        float t;
        const xyz_t* expected;
    };
    // 1.7 must give the same corners as 1 and not run past frame 1. Blending frame 1 with itself
    // leaves it unchanged at 0.3, as the two ends are equal.
    const Case cases[] = {
        {0, 1, 0.0f, kQuadFrame0}, {0, 1, 1.0f, kQuadFrame1}, {0, 1, 1.7f, kQuadFrame1},
        {0, 1, 0.5f, mid},         {1, 0, 0.25f, quarterBack}, {1, 1, 0.3f, kQuadFrame1},
    };
    for (const Case& c : cases) {
        xyz_t out[6];
        ASSERT_TRUE(mesh->prepareCurrenFrameWithOutNormal(c.a, c.b, c.t, out));
        expectCorners(out, c.expected, 6, "blend");
    }
}

TEST(Md2Blend, FramesOutsideTheMeshAreRefused) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    // Each bad index appears once as first and once as second frame, since checking only one of
    // them would let the other read outside the frames. 2 is the first index past the end; the
    // INT_MIN and INT_MAX cases catch a check that multiplies before it compares.
    const int pairs[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& p : pairs) {
        xyz_t out[6];
        // A known byte pattern shows whether the refusal came before the first write; memcmp below
        // looks at raw bytes, so even a partly filled buffer is noticed.
        std::memset(out, 0x7F, sizeof out);
        CaptureStdout capture;
        EXPECT_FALSE(mesh->prepareCurrenFrameWithOutNormal(p[0], p[1], 0.5f, out));
        EXPECT_NE(capture.finish().find("Md2: Md2 frame "), std::string::npos);
        unsigned char untouched[sizeof out];
        std::memset(untouched, 0x7F, sizeof untouched);
        EXPECT_EQ(std::memcmp(out, untouched, sizeof out), 0);
    }
}

TEST(Md2Blend, PrecomputedFramesStepThroughEveryKeyFrameAndWrapToFrameZero) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    // Four steps for each of the two key frames give 8 entries. Entry k starts at key frame k / 4
    // with factor (k % 4) / 4: entry 5 is frame 1 moved a quarter of the way to the next.
    mesh->prepareAllFrames(4);
    ASSERT_NE(mesh->mAllFrames, nullptr);
    for (int k = 0; k < 8; ++k) {
        const int a = k / 4;
        const float t = float(k % 4) / 4.0f;
        xyz_t expected[6];
        // The last key frame has no successor and blends towards frame 0, which closes the loop of
        // the animation.
        ASSERT_TRUE(mesh->prepareCurrenFrameWithOutNormal(a, a == 0 ? 1 : 0, t, expected));
        ASSERT_NE(mesh->mAllFrames[k], nullptr) << k;
        expectCorners(mesh->mAllFrames[k], expected, 6, "precomputed");
    }
    // A second run replaces the first (the sanitizer's leak check sees the rest).
    mesh->prepareAllFrames(2);
    // With 2 steps entry 2 is key frame 1 itself, whereas after the run with 4 steps it was
    // halfway between the frames, so the old entries cannot pass for the new ones.
    expectCorners(mesh->mAllFrames[2], kQuadFrame1, 6, "second run");
    // So many steps that the rounded factor meets 1 early: nothing past the last frame.
    mesh->prepareAllFrames(5000);
    CaptureStdout capture;
    // Zero steps would mean dividing by zero for the factor, so the call is refused with a
    // message.
    mesh->prepareAllFrames(0);
    EXPECT_NE(capture.finish().find("refused"), std::string::npos);
}

TEST(Md2Blend, SmoothNormalsAverageTheFacesThatShareACorner) {
    // Two triangles folded along the y axis: one facing +z, one facing +x.
    Md2Content fold;
    fold.texCoords = {{0, 0}};
    // With y and z exchanged, vertex 1 lies at (0, 16, 0), vertex 2 at (16, 0, 0) and vertex 3 at
    // (0, 0, 16). The order 0, 2, 1 gives the cross product (0, 0, 256) and 0, 1, 3 gives (256, 0,
    // 0), hence the normals +z and +x. Another winding would turn them round.
    fold.triangles = {{{{0, 2, 1}}, {{0, 0, 0}}}, {{{0, 1, 3}}, {{0, 0, 0}}}};
    fold.frames = {frame({{1, 1, 1}}, {{0, 0, 0}}, {vb(0, 0, 0), vb(0, 0, 16), vb(16, 0, 0), vb(0, 16, 0)})};
    auto mesh = load(fold);
    ASSERT_TRUE(mesh);
    xyz_t corners[6];
    // Besides the corners this fills mFaceNormals, which prepareCurrentNormal averages later. It
    // has to run before that call, as does initJointTriangleList, which supplies the chains.
    ASSERT_TRUE(mesh->prepareCurrenFrameWithNormal(0, 0, 0.0f, corners));
    const xyz_t faces[2] = {{0, 0, 1}, {1, 0, 0}};
    expectCorners(mesh->mFaceNormals, faces, 2, "faces");

    mesh->initJointTriangleList(corners);
    ASSERT_NE(mesh->mJointTriangles, nullptr);
    // Corners 0 and 3 are vertex 0, corners 2 and 4 vertex 1: they chain both triangles.
    const std::vector<std::vector<int>> chains = {{0, 1}, {0}, {0, 1}, {1, 0}, {1, 0}, {1}};
    std::size_t c = 0;
    for (const Korrin::JoinTriangle* chain : *mesh->mJointTriangles) {
        std::vector<int> got;
        for (const Korrin::JoinTriangle* link = chain; link; link = link->next) got.push_back(link->triangle);
        // Stops the test before chains is read out of range, should the mesh hold more than 6
        // chains.
        ASSERT_LT(c, chains.size());
        EXPECT_EQ(got, chains[c]) << "corner " << c;
        ++c;
    }
    EXPECT_EQ(c, 6u);

    mesh->prepareCurrentNormal();
    // Where both faces meet, the sum (0, 0, 1) + (1, 0, 0) has length sqrt(2), so the normalised
    // components are 1 / sqrt(2), about 0.7071. Corners 1 and 5 belong to one face each and keep
    // its normal.
    const float h = 1.0f / std::sqrt(2.0f);
    const xyz_t smooth[6] = {{h, 0, h}, {0, 0, 1}, {h, 0, h}, {h, 0, h}, {h, 0, h}, {1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(mesh->mCornerNormals[i].x, smooth[i].x, 1e-6) << i;
        EXPECT_NEAR(mesh->mCornerNormals[i].y, smooth[i].y, 1e-6) << i;
        EXPECT_NEAR(mesh->mCornerNormals[i].z, smooth[i].z, 1e-6) << i;
    }
    // Building the list again replaces its chains.
    mesh->initJointTriangleList(corners);
    // Six again and not twelve: the second call must not append to the list of the first.
    EXPECT_EQ(mesh->mJointTriangles->size(), 6u);
}

// ------------------------------------------------------------------- shapes

namespace {

// Compares as many values as expected holds, so a shorter list checks only the front of the array.
// actual needs at least that many floats.
void expectFloats(const float* actual, const std::vector<float>& expected, const char* what) {
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " " << i;
}

}  // namespace

TEST(Md2Shapes, BoxSphereAndPlanesOfTheCurrentFrame) {
    auto mesh = load(boxContent());
    ASSERT_TRUE(mesh);
    float box[15], wall[15], sphere[4], horizontal[12], vertical[12];
    mesh->modelGetOBBbox(box);
    mesh->modelGetOBBWall(wall);
    mesh->modelGetSphere(sphere);
    mesh->modelGetPlaneHorizontal(horizontal);
    mesh->modelGetPlaneVertical(vertical);
    // Layout of the 15 floats: the corner (min x, min y, max z), the opposite corner (max x, max
    // y, min z), then the three edges from the first one. z starts at its maximum, so its edge is
    // negative: -4 - 4 = -8.
    const std::vector<float> expectedBox = {-1, 0, 4, 3, 2, -4, 4, 0, 0, 0, 0, -8, 0, 2, 0};
    expectFloats(box, expectedBox, "box");
    expectFloats(wall, expectedBox, "wall");
    // Centre of the box, then half its diagonal: the extents 4, 2 and 8 give sqrt(16 + 4 + 64) / 2
    // = sqrt(84) / 2, about 4.58.
    expectFloats(sphere, {1, 1, 0, std::sqrt(84.0f) / 2}, "sphere");
    // The horizontal plane cuts the box at half its height, y = 1, and the vertical one at the
    // middle of x, x = 1. Each is given as two opposite corners and the two edges that span it.
    expectFloats(horizontal, {-1, 1, 4, 3, 1, -4, 4, 0, 0, 0, 0, -8}, "horizontal");
    expectFloats(vertical, {1, 0, 4, 1, 2, -4, 0, 0, -8, 0, 2, 0}, "vertical");
}

TEST(Md2Shapes, FollowTheFrameLastPreparedOrTheFirstPrecomputedOne) {
    auto mesh = load(quadContent());
    ASSERT_TRUE(mesh);
    float box[15];
    mesh->modelGetOBBbox(box);
    expectFloats(box, {10, 30, 32, 14, 34, 20}, "frame 0");
    // Writing into mCurrentFrame itself is what changes the frame the shapes are measured from;
    // the blend tests pass their own buffers instead.
    ASSERT_TRUE(mesh->prepareCurrenFrameWithOutNormal(1, 1, 0.0f, mesh->mCurrentFrame));
    mesh->modelGetOBBbox(box);
    expectFloats(box, {0, 0, 4, 20, 2, 0, 20, 0, 0, 0, 0, -4, 0, 2, 0}, "frame 1");

    mesh->prepareAllFrames(2);
    delete[] mesh->mCurrentFrame;
    // Without a current frame the shapes have to come from the first precomputed one. The pointer
    // is cleared after the delete so that neither the measuring nor the mesh's destructor touches
    // the freed array.
    mesh->mCurrentFrame = nullptr;
    mesh->modelGetOBBbox(box);
    expectFloats(box, {10, 30, 32, 14, 34, 20}, "first precomputed");
}

TEST(Md2Shapes, AMeshWithoutTrianglesReportsTheStartValues) {
    Md2Content empty;
    empty.frames.resize(1);
    auto mesh = load(empty);
    ASSERT_TRUE(mesh);
    float box[15];
    mesh->modelGetOBBbox(box);
    const float big = 3.4e38f;
    // The minima start at +big and the maxima at -big, and with no corner to narrow them they come
    // back as they are. The order is that of the two box corners: min x, min y, max z, max x, max
    // y, min z.
    expectFloats(box, {big, big, -big, -big, -big, big}, "start values");
}

TEST(Md2Shapes, AReleasedMeshIsNeitherMeasuredNorDrawn) {
    OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(boxContent());
    ASSERT_TRUE(mesh);
    // Creates the optional arrays first, so that releasing the model has more to free and to clear
    // than the loaded frame.
    mesh->prepareAllFrames(3);
    mesh->initJointTriangleList(mesh->mCurrentFrame);
    mesh->modelReleaseModel();
    EXPECT_TRUE(mesh->isReleased());
    EXPECT_EQ(mesh->mCurrentFrame, nullptr);
    EXPECT_EQ(mesh->mAllFrames, nullptr);
    EXPECT_EQ(mesh->mJointTriangles, nullptr);
    EXPECT_EQ(mesh->cornerCount(), 0u);

    CaptureStdout capture;
    float box[15];
    // Neither buffer starts at zero, so the zeros expected below must have been written by the
    // mesh. An abandoned shape leaves defined values, not whatever the caller had there.
    std::memset(box, 0x7F, sizeof box);
    mesh->modelGetOBBbox(box);
    for (float v : box) EXPECT_EQ(v, 0.0f);
    float sphere[4] = {9, 9, 9, 9};
    mesh->modelGetSphere(sphere);
    for (float v : sphere) EXPECT_EQ(v, 0.0f);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With the vertex array enabled, a draw that did reach GL would fetch positions through a
    // pointer to freed or absent corners. Both ways of drawing have to stop before that, and the
    // GL error check at the end confirms that nothing was raised.
    glEnableClientState(GL_VERTEX_ARRAY);
    mesh->modelDrawFrame(0, 0, 0.0f, 0);
    mesh->modelDraw(0);
    glDisableClientState(GL_VERTEX_ARRAY);
    xyz_t out[3];
    EXPECT_FALSE(mesh->prepareCurrenFrameWithOutNormal(0, 0, 0.0f, out));
    const std::string log = capture.finish();
    EXPECT_NE(log.find("Md2: Md2 has no frame, shape abandoned"), std::string::npos) << log;
    EXPECT_NE(log.find("Md2: Md2 released, render abandoned"), std::string::npos) << log;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ------------------------------------------------------------------ drawing

namespace {

// A 16 × 16 square in the x-y plane (file z is the engine's y): frame 0 at
// the origin, frame 1 moved by (32, 32). Every corner samples texture
// coordinate (8, 8) of a 16 × 32 skin: s 0.5, t 1 − 0.25.
Md2Content drawContent() {
    Md2Content content;
    content.skinWidth = 16;
    content.skinHeight = 32;
    content.texCoords = {{8, 8}};
    content.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{0, 2, 3}}, {{0, 0, 0}}}};
    // The third byte is the height on screen, since file z becomes the engine's y; the second
    // stays 0 and keeps the square flat at z = 0.
    const std::vector<Md2VertexBytes> square = {vb(0, 0, 0), vb(16, 0, 0), vb(16, 0, 16), vb(0, 0, 16)};
    // The moving square makes the factor visible in the picture: at 0.5 it covers 16 to 32 on both
    // axes.
    content.frames = {frame({{1, 1, 1}}, {{0, 0, 0}}, square), frame({{1, 1, 1}}, {{32, 0, 32}}, square)};
    return content;
}

// A 64 × 64 window showing x 0..64, y 0..64 one unit per pixel.
void setUpView() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

const Pixel kWhite{255, 255, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

}  // namespace

TEST(Md2Draw, DrawsTheBlendedFrameIntoTheBuffer) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(drawContent());
    ASSERT_TRUE(mesh);
    struct Case {
        float t;
        int litX, litY;
        std::vector<std::array<int, 2>> dark;
    };
    // Each case has a pixel in the middle of the square, the middles of the other positions, and
    // one just outside an edge. At 0.5 the square covers 16 to 32, so (14, 24) is dark; at 1.7 the
    // factor counts as 1, the square covers 32 to 48 and (50, 40) is dark.
    const Case cases[] = {
        {0.0f, 8, 8, {{{24, 24}}, {{40, 40}}, {{20, 8}}}},
        {0.5f, 24, 24, {{{8, 8}}, {{40, 40}}, {{14, 24}}}},
        {1.7f, 40, 40, {{{8, 8}}, {{24, 24}}, {{50, 40}}}},
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const Case& c : cases) {
        setUpView();
        CaptureStdout capture;
        mesh->modelDrawFrame(0, 1, c.t, 0);
        EXPECT_EQ(capture.finish(), "");
        EXPECT_EQ(gl.pixel(c.litX, c.litY), kWhite) << "t " << c.t;
        for (const auto& p : c.dark) EXPECT_EQ(gl.pixel(p[0], p[1]), kBlack) << "t " << c.t << " at " << p[0];
    }
    // modelDraw shows the frame prepared last, without blending again.
    setUpView();
    // The last draw of the loop used 1.7, so the corners still hold frame 1 with its middle at
    // (40, 40).
    mesh->modelDraw(0);
    EXPECT_EQ(gl.pixel(40, 40), kWhite);
    EXPECT_EQ(gl.pixel(8, 8), kBlack);

    // Frames that do not exist draw nothing.
    setUpView();
    CaptureStdout capture;
    // Frame 2 is one past the end. The view was cleared just before, so a black pixel where the
    // square stood last proves that the old corners were not drawn again either.
    mesh->modelDrawFrame(0, 2, 0.0f, 0);
    EXPECT_NE(capture.finish().find("Md2: Md2 frame 0 or 2 outside 0..1, render abandoned"), std::string::npos);
    EXPECT_EQ(gl.pixel(40, 40), kBlack);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

TEST(Md2Draw, SamplesTheSkinWithTCountedFromItsTop) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(drawContent());
    ASSERT_TRUE(mesh);
    // 1 × 2 texture: GL row 0 (bottom of the picture) green, row 1 (top) red.
    const unsigned char pixels[] = {0, 255, 0, 255, 255, 0, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minification filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and GL would draw without it. GL_NEAREST also keeps the two rows from mixing.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    setUpView();
    mesh->modelDrawFrame(0, 0, 0.0f, 0);
    // File t 8 of 32 is a quarter down from the skin's top: the red row.
    EXPECT_EQ(gl.pixel(8, 8), (Pixel{255, 0, 0, 255}));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

namespace {

// Asks GL for the address it holds as normal array, which shows directly which stored block a draw
// selected.
GLvoid* normalPointer() {
    GLvoid* p = nullptr;
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &p);
    return p;
}

}  // namespace

TEST(Md2Draw, TheBlendFactorSelectsTheNormalSetOfTheFirstFrame) {
    OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(variantContent(4));
    ASSERT_TRUE(mesh);
    struct Case {
        int frame;
        float t;
        int set;
    };
    // The set is the whole part of t * 4, held within 0..3: 0.3 gives 1.2 and so 1, while 1.0
    // gives 4 and becomes 3. A float beyond the range of int, or NaN, has no defined conversion,
    // so these values have to be sorted out before the cast; NaN ends at the last set.
    const Case cases[] = {
        {0, 0.0f, 0},  {0, 0.5f, 2},  {0, 0.99f, 3}, {0, 1.0f, 3},   {0, 1e30f, 3},
        {1, 0.3f, 1},  {1, 0.25f, 1}, {1, -0.5f, 0}, {1, -1e30f, 0}, {0, std::numeric_limits<float>::quiet_NaN(), 3},
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const Case& c : cases) {
        // Clears the pointer left by the previous case, which could otherwise satisfy a draw that
        // sets none. Several cases in a row expect the same set.
        glNormalPointer(GL_FLOAT, 0, nullptr);
        mesh->modelDrawFrame(c.frame, 1 - c.frame, c.t, Korrin::kMd2NormalFlag);
        // The set is taken from the first frame of the pair, not the second: frame 1 at 0.3 must
        // use block 1 * 4 + 1 = 5.
        EXPECT_EQ(normalPointer(), mesh->mFrameNormals[c.frame * 4 + c.set]) << "frame " << c.frame << " t " << c.t;
        EXPECT_EQ(mesh->normalSetFor(c.t), c.set) << "t " << c.t;
    }
    // Without the flag no normal pointer is set; modelDraw uses block 0.
    glNormalPointer(GL_FLOAT, 0, nullptr);
    mesh->modelDrawFrame(1, 0, 0.5f, 0);
    EXPECT_EQ(normalPointer(), nullptr);
    mesh->modelDraw(Korrin::kMd2NormalFlag);
    EXPECT_EQ(normalPointer(), mesh->mFrameNormals[0]);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {

// drawContent with one frame and two normal sets: set 0 faces the viewer, set 1 away.
Md2Content litContent() {
    Md2Content content = drawContent();
    // The normal blocks must match frames times sets. One frame with two sets needs the two blocks
    // below, each with 6 normals for the corners.
    content.frames.resize(1);
    content.ident = kMd2NormalsIdent;
    content.normalSetsPerFrame = 2;
    content.normalBlocks = {std::vector<Md2Normal>(6, Md2Normal{{0, 0, 1}}),
                         std::vector<Md2Normal>(6, Md2Normal{{0, 0, -1}})};
    return content;
}

// Call it after setUpView: GL transforms a light position by the modelview matrix of that moment,
// and the identity set there keeps the light on the +z axis. The fourth component 0 makes it a
// direction, so the square is lit evenly.
void setUpLight() {
    const GLfloat direction[] = {0, 0, 1, 0};
    const GLfloat white[] = {1, 1, 1, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
}

}  // namespace

TEST(Md2Draw, StoredNormalsShadeTheDrawnFrame) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(litContent());
    ASSERT_TRUE(mesh);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    setUpView();
    setUpLight();
    // With two sets 0.2 gives 0.4 and so set 0, and 0.7 gives 1.4 and so set 1. Both frames are
    // frame 0, so the factor changes the shading but does not move the square.
    mesh->modelDrawFrame(0, 0, 0.2f, Korrin::kMd2NormalFlag);
    const Pixel facing = gl.pixel(8, 8);
    setUpView();
    mesh->modelDrawFrame(0, 0, 0.7f, Korrin::kMd2NormalFlag);
    const Pixel away = gl.pixel(8, 8);
    // GL's default material has diffuse 0.8 and a faint ambient share of 0.2 * 0.2 = 0.04. Facing
    // the light that is about 0.84 * 255 = 214, facing away only about 10, so both bounds leave
    // wide room for rounding.
    EXPECT_GT(facing.r, 150) << int(facing.r);
    EXPECT_LT(away.r, 40) << int(away.r);
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

TEST(Md2Draw, AMeshWithoutStoredNormalsNeverLetsGlReadAStaleNormalArray) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(drawContent());
    ASSERT_TRUE(mesh);
    // A stale normal array facing away from the light; the current normal faces it.
    const std::vector<GLfloat> stale(18, -1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, stale.data());
    setUpView();
    setUpLight();
    glNormal3f(0, 0, 1);
    // Normals are asked for although the mesh has none. The draw must then take the current normal
    // set above and not the array the caller left enabled.
    mesh->modelDrawFrame(0, 0, 0.0f, Korrin::kMd2NormalFlag);
    EXPECT_GT(gl.pixel(8, 8).r, 150);
    // The caller's state has to come back unchanged: the array is still enabled and still points
    // to the caller's data after the draw.
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(normalPointer(), stale.data());
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {

// drawContent with a texture seam: the second triangle samples vertex 0 at
// another texture coordinate, so 6 corners share 5 drawn vertices.
Md2Content seamContent() {
    Md2Content content = drawContent();
    content.texCoords = {{8, 8}, {0, 0}};
    // Corner 4 repeats vertex 2 with texture coordinate 0 and can share the drawn vertex of corner
    // 2. Corner 3 repeats vertex 0 but with texture coordinate 1, so it needs a drawn vertex of
    // its own.
    content.triangles = {{{{0, 1, 2}}, {{0, 0, 0}}}, {{{0, 2, 3}}, {{1, 0, 0}}}};
    return content;
}

}  // namespace

TEST(Md2Draw, IndexedDrawShowsExactlyThePlainDrawOfTheCorners) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(seamContent());
    ASSERT_TRUE(mesh);
    // 2 × 2 texture of four colours, so a wrong texture coordinate shows.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Linear filtering needs no mipmaps and gives a gradient across the second triangle, where a
    // small error in a texture coordinate changes pixels.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (float t : {0.0f, 0.3f, 0.5f, 1.7f}) {
        setUpView();
        mesh->modelDrawFrame(0, 1, t, 0);
        const std::vector<uint8_t> drawn = gl.frame();
        GLvoid* vertices = nullptr;
        GLvoid* coords = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &coords);
        // The draw must leave GL pointing at the full corner arrays. The glDrawArrays call below
        // relies on it, as it sets no pointers of its own and reads 6 corners from them.
        EXPECT_EQ(vertices, mesh->mCurrentFrame) << "t " << t;
        EXPECT_EQ(coords, mesh->mTexCoords) << "t " << t;
        setUpView();
        glDrawArrays(GL_TRIANGLES, 0, 6);
        // Comparing inside EXPECT_TRUE keeps gtest from printing two whole pixel buffers when they
        // differ.
        EXPECT_TRUE(drawn == gl.frame()) << "t " << t;
    }
    EXPECT_EQ(mesh->drawnVertexCount(), 5u);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

TEST(Md2Draw, ABlendIsReusedOnlyWithinOneFrameForTheSameFramesAndFactor) {
    OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    auto mesh = load(seamContent());
    ASSERT_TRUE(mesh);
    // Frame 0 moved by half of (32, 32), in corner order: the origin becomes (16, 16) and the far
    // corner (32, 32).
    const xyz_t halfway[6] = {{16, 16, 0}, {32, 16, 0}, {32, 32, 0}, {16, 16, 0}, {32, 32, 0}, {16, 32, 0}};
    struct Step {
        const char* what;
        std::function<void()> action;
        int newBlends;
    };
    Md2* m = mesh.get();
    // The steps build on each other and cannot be reordered: each expects the key, that is both
    // frames and the factor, left by the one before. Factors 1 and 3 share a key because the
    // factor is limited first, so two draws cost one blend. newFrame ends the reuse even for an
    // equal key.
    const Step steps[] = {
        {"first draw", [m] { m->modelDrawFrame(0, 1, 0.5f, 0); }, 1},
        {"same key, same frame", [m] { m->modelDrawFrame(0, 1, 0.5f, 0); }, 0},
        {"other factor", [m] { m->modelDrawFrame(0, 1, 0.25f, 0); }, 1},
        {"other frames", [m] { m->modelDrawFrame(1, 0, 0.25f, 0); }, 1},
        {"factors above 1 are 1", [m] { m->modelDrawFrame(1, 0, 1.0f, 0); m->modelDrawFrame(1, 0, 3.0f, 0); }, 1},
        {"next frame", [m] { Md2::newFrame(); m->modelDrawFrame(1, 0, 1.0f, 0); }, 1},
        {"corners overwritten", [m] {
             // Writes to mCurrentFrame without going through a draw. The corners may then no
             // longer match the remembered key; one new blend is expected over these two calls.
             m->prepareCurrenFrameWithOutNormal(0, 0, 0.0f, m->mCurrentFrame);
             m->modelDrawFrame(1, 0, 1.0f, 0);
         }, 1},
        {"back to the first", [m] { m->modelDrawFrame(0, 1, 0.5f, 0); }, 1},
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const Step& s : steps) {
        // The counter only grows over the life of the mesh, so each step is judged by the
        // difference.
        const uint64_t before = mesh->blendCount();
        s.action();
        EXPECT_EQ(mesh->blendCount() - before, static_cast<uint64_t>(s.newBlends)) << s.what;
    }
    // Whatever was reused, the corners hold the last blend.
    expectCorners(mesh->mCurrentFrame, halfway, 6, "reused");
    glDisableClientState(GL_VERTEX_ARRAY);
}
